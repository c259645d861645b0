#include "HttpClient.h"

#include <qcoro/qcorosignal.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "LineSplitter.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/Text.h"

namespace tinkertent {
namespace {

constexpr int kMaxRedirects = 5;
constexpr std::size_t kExcerptCharacters = 200;
// Marks the replies a closing client aborted.
constexpr const char* kClosedByClient = "ttClosedByClient";

// Offers no cookie and keeps none.
class NoCookieJar final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

HttpError errorOf(HttpError::Kind kind, std::string message) {
    return HttpError{.kind = kind, .message = std::move(message), .status = 0, .bodyExcerpt = {}, .body = {}};
}

// "host:port" for messages: never the path or query, which may carry a key.
std::string hostText(const QUrl& url) {
    std::string host = url.host().toStdString();
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    if (url.port() >= 0) host += ":" + std::to_string(url.port());
    return host;
}

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

std::optional<HttpError> refusalOf(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return errorOf(HttpError::Kind::refused, "refused: not a usable web address");
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https")) return std::nullopt;
    if (scheme == QStringLiteral("http")) {
        if (isLoopbackHost(url.host())) return std::nullopt;
        return errorOf(HttpError::Kind::refused,
                       "refused: plain http goes only to this computer; " + hostText(url) + " needs https");
    }
    return errorOf(HttpError::Kind::refused, "refused: only http and https addresses are used");
}

int effectivePort(const QUrl& url) { return url.port(url.scheme().toLower() == QStringLiteral("https") ? 443 : 80); }

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Credentials a reply might echo back: each Authorization value and the token after its scheme.
std::vector<std::string> secretsOf(const HttpHeaders& headers) {
    std::vector<std::string> secrets;
    for (const auto& [name, value] : headers) {
        const std::string lower = text::lowercased(name);
        if (lower != "authorization" && lower != "proxy-authorization") continue;
        if (!value.empty()) secrets.push_back(value);
        if (const auto space = value.find(' '); space != std::string::npos) {
            std::string token = text::trimmed(std::string_view(value).substr(space + 1));
            if (!token.empty()) secrets.push_back(std::move(token));
        }
    }
    return secrets;
}

// Blanks the secrets in every string of a JSON value, keys included; true when one was found.
bool redactStrings(nlohmann::ordered_json& value, const std::vector<std::string>& secrets) {
    bool found = false;
    const auto clean = [&](const std::string& s) {
        std::string r = text::redacted(s, secrets);
        found = found || r != s;
        return r;
    };
    if (value.is_string()) {
        value = clean(value.get_ref<const std::string&>());
    } else if (value.is_array()) {
        for (auto& element : value) found = redactStrings(element, secrets) || found;
    } else if (value.is_object()) {
        nlohmann::ordered_json copy = nlohmann::ordered_json::object();
        for (auto& [key, member] : value.items()) {
            found = redactStrings(member, secrets) || found;
            copy[clean(key)] = std::move(member);
        }
        value = std::move(copy);
    }
    return found;
}

// A refused answer's body with the credentials blanked out as whoever reads it will see them:
// in the bytes, and in a JSON body also inside its decoded strings, where an escape ("\u0074")
// can spell a token that the bytes do not hold.
std::string redactedBody(std::string body, const std::vector<std::string>& secrets) {
    if (secrets.empty()) return body;
    body = text::redacted(std::move(body), secrets);
    auto json = nlohmann::ordered_json::parse(body, nullptr, false);
    if (json.is_discarded() || !redactStrings(json, secrets)) return body;
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool hasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

std::string networkErrorName(QNetworkReply::NetworkError error) {
    const char* key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return key != nullptr ? key : std::to_string(static_cast<int>(error));
}

// A failure below HTTP (connection, TLS, proxy, protocol), as opposed to one Qt derives from the
// status code.
// Errors below the HTTP layer (connection, TLS, proxy). A protocol error (300s) with an answered
// status is the server's answer: Qt files a 400, for one, under its protocol errors.
bool isTransportError(QNetworkReply::NetworkError error, int status) {
    const int code = static_cast<int>(error);
    return (code >= 1 && code < 200) || (code >= 300 && code < 400 && status == 0);
}

// A successful answer that announced its length and brought fewer bytes was cut: the connection
// broke. The toolkit does not always say so (a close it notices only after the last read ends the
// reply as done), so the bytes are counted here. A compressed body is counted after decoding and
// cannot be compared; a HEAD answer and a 204 carry no body whatever length they name.
bool cutShort(const QNetworkReply& reply, const std::string& method, int status, std::size_t received) {
    if (method == "HEAD" || status == 204 || status == 205) return false;
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") return false;
    bool known = false;
    const qulonglong announced = reply.header(QNetworkRequest::ContentLengthHeader).toULongLong(&known);
    return known && received < announced;
}

// One exchange: what came back, or why nothing usable did.
struct Exchange {
    int status = 0;
    HttpHeaders headers;
    std::string body;
    QUrl redirectTarget;  // set for a redirect status with a Location
    std::optional<HttpError> error;
};

struct Outgoing {
    QUrl url;
    std::string method;
    const HttpHeaders* headers;
    std::string body;
    std::size_t maxBodyBytes;
    std::chrono::milliseconds timeLeft;  // zero: no limit
};

// Takes its arguments by reference: the caller awaits it, and g++ 12 mishandles aggregates passed by
// value into a coroutine.
Task<Exchange> exchange(QNetworkAccessManager& network, const Outgoing& out, const HttpStreamHandler* handler,
                        HttpCancellation& cancellation, const std::vector<std::string>& secrets) {
    QNetworkRequest request(out.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    for (const auto& [name, value] : *out.headers) {
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }

    QNetworkReply* reply =
        network.sendCustomRequest(request, QByteArray::fromStdString(out.method), QByteArray::fromStdString(out.body));
    // Aborting from inside one of the reply's own signals would finish it under our feet: every
    // stop goes through the event loop.
    auto abortLater = [reply] { QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection); };
    cancellation.setAbortHook(abortLater);
    if (cancellation.isCancelled()) abortLater();

    const std::string host = hostText(out.url);
    Exchange result;
    std::size_t received = 0;
    bool stopped = false;
    bool tooLarge = false;
    bool timedOut = false;
    bool statusKnown = false;
    bool streaming = false;
    LineSplitter lines;
    ServerSentEventParser events;

    auto deliverLine = [&](std::string_view line) {
        if (cancellation.isCancelled()) return;
        if (handler->onLine) handler->onLine(line);
        if (handler->onEvent) {
            events.feedLine(line, [&](const ServerSentEvent& e) {
                if (!cancellation.isCancelled()) handler->onEvent(e);
            });
        }
    };
    auto stopAs = [&](bool& reason) {
        if (stopped) return;
        stopped = true;
        reason = true;
        abortLater();
    };
    auto onData = [&] {
        // An aborted reply is closed: it has nothing left to read.
        if (!reply->isOpen()) return;
        const QByteArray chunk = reply->readAll();
        if (stopped || chunk.isEmpty()) return;
        received += static_cast<std::size_t>(chunk.size());
        if (received > out.maxBodyBytes) {
            stopAs(tooLarge);
            return;
        }
        if (!statusKnown) {
            statusKnown = true;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            streaming = handler != nullptr && status >= 200 && status < 300;
        }
        const std::string_view bytes(chunk.constData(), static_cast<std::size_t>(chunk.size()));
        if (streaming) {
            lines.feed(bytes, deliverLine);
        } else {
            result.body.append(bytes);
        }
    };

    QObject context;  // ends every connection below when this exchange ends
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &context, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (out.method != "HEAD" && length.isValid() && length.toULongLong() > out.maxBodyBytes) stopAs(tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &context, onData);
    QTimer deadline;
    if (out.timeLeft.count() > 0) {
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &context, [&] { stopAs(timedOut); });
        deadline.start(out.timeLeft);
    }

    if (!reply->isFinished()) co_await qCoro(reply, &QNetworkReply::finished);
    onData();
    deadline.stop();
    cancellation.setAbortHook({});
    QObject::disconnect(reply, nullptr, &context, nullptr);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError networkError = reply->error();
    if (cancellation.isCancelled() || reply->property(kClosedByClient).toBool()) {
        result.error = errorOf(HttpError::Kind::cancelled, "cancelled: the request to " + host + " was cancelled");
    } else if (timedOut) {
        result.error = errorOf(HttpError::Kind::timeout, "timeout: no complete answer from " + host + " within " +
                                                             std::to_string(out.timeLeft.count()) + " ms");
    } else if (tooLarge) {
        result.error = errorOf(HttpError::Kind::tooLarge, "too large: the answer from " + host + " passed " +
                                                              std::to_string(out.maxBodyBytes) + " bytes");
    } else if (status == 0 || isTransportError(networkError, status)) {
        result.error = errorOf(HttpError::Kind::transport, "transport: the exchange with " + host + " failed (" +
                                                               networkErrorName(networkError) + ")");
    } else if (status >= 200 && status < 300 && cutShort(*reply, out.method, status, received)) {
        result.error = errorOf(HttpError::Kind::transport, "transport: the answer from " + host + " was cut short");
    } else {
        result.status = status;
        for (const auto& [name, value] : reply->rawHeaderPairs()) {
            result.headers.emplace_back(name.toStdString(), value.toStdString());
        }
        if (isRedirect(status)) {
            const QByteArray location = reply->rawHeader("Location");
            if (!location.isEmpty()) result.redirectTarget = out.url.resolved(QUrl::fromEncoded(location));
        }
        if (status < 200 || status >= 300) {
            std::string body = redactedBody(std::move(result.body), secrets);
            std::string excerpt = text::cleaned(body, kExcerptCharacters);
            result.error = HttpError{.kind = HttpError::Kind::status,
                                     .message = "status: " + host + " answered " + std::to_string(status),
                                     .status = status,
                                     .bodyExcerpt = std::move(excerpt),
                                     .body = std::move(body)};
            result.body.clear();
        } else if (streaming || (handler != nullptr && !statusKnown)) {
            lines.finish(deliverLine);
        }
    }
    reply->deleteLater();
    co_return result;
}

}  // namespace

const char* httpErrorKindName(HttpError::Kind kind) {
    switch (kind) {
        case HttpError::Kind::refused: return "refused";
        case HttpError::Kind::timeout: return "timeout";
        case HttpError::Kind::cancelled: return "cancelled";
        case HttpError::Kind::status: return "status";
        case HttpError::Kind::tooLarge: return "tooLarge";
        case HttpError::Kind::transport: return "transport";
    }
    return "transport";
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    const std::string wanted = text::lowercased(name);
    for (const auto& [n, v] : headers) {
        if (text::lowercased(n) == wanted) return v;
    }
    return std::nullopt;
}

struct HttpClient::Impl {
    std::unique_ptr<QNetworkAccessManager> manager;

    // Requests still running end as cancelled, so no awaiting caller is left hanging. Their
    // coroutines resume from the event loop, through signals of replies the manager owns: the
    // manager goes only after that.
    ~Impl() {
        if (!manager) return;
        for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>()) {
            if (reply->isFinished()) continue;
            reply->setProperty(kClosedByClient, true);
            reply->abort();
        }
        if (QCoreApplication::instance() != nullptr) manager.release()->deleteLater();
    }

    // Made on first use, on the thread that sends.
    QNetworkAccessManager& network() {
        if (!manager) {
            manager = std::make_unique<QNetworkAccessManager>();
            manager->setCookieJar(new NoCookieJar(manager.get()));
            manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        }
        return *manager;
    }

    Task<HttpResult> run(HttpRequest request, const HttpStreamHandler* handler, HttpCancellation cancellation) {
        QUrl url(QString::fromStdString(request.url), QUrl::StrictMode);
        if (auto refusal = refusalOf(url)) co_return HttpResult(fail(*refusal));
        for (const auto& [name, value] : request.headers) {
            if (hasLineBreak(name) || hasLineBreak(value)) {
                co_return HttpResult(fail(errorOf(HttpError::Kind::refused, "refused: a header holds a line break")));
            }
        }
        if (cancellation.isCancelled()) {
            co_return HttpResult(fail(
                errorOf(HttpError::Kind::cancelled, "cancelled: the request to " + hostText(url) + " was cancelled")));
        }
        const auto secrets = secretsOf(request.headers);
        const auto limit = request.limits.timeout;
        QElapsedTimer elapsed;
        elapsed.start();
        for (int redirects = 0;; ++redirects) {
            std::chrono::milliseconds timeLeft{0};
            if (limit.count() > 0) {
                timeLeft = limit - std::chrono::milliseconds(elapsed.elapsed());
                if (timeLeft.count() <= 0) {
                    co_return HttpResult(fail(
                        errorOf(HttpError::Kind::timeout, "timeout: no complete answer from " + hostText(url) +
                                                              " within " + std::to_string(limit.count()) + " ms")));
                }
            }
            const Outgoing out{.url = url,
                               .method = request.method,
                               .headers = &request.headers,
                               .body = request.body,
                               .maxBodyBytes = request.limits.maxBodyBytes,
                               .timeLeft = timeLeft};
            Exchange answer = co_await exchange(network(), out, handler, cancellation, secrets);
            if (!answer.redirectTarget.isValid() || answer.redirectTarget.isEmpty()) {
                if (answer.error) co_return HttpResult(fail(std::move(*answer.error)));
                co_return HttpResponse{
                    .status = answer.status, .headers = std::move(answer.headers), .body = std::move(answer.body)};
            }
            const QUrl& target = answer.redirectTarget;
            if (!sameOrigin(target, url)) {
                co_return HttpResult(
                    fail(errorOf(HttpError::Kind::refused,
                                 "refused: " + hostText(url) + " redirects to another host, " + hostText(target))));
            }
            if (!request.limits.followSameHostRedirects) co_return HttpResult(fail(std::move(*answer.error)));
            if (redirects >= kMaxRedirects) {
                co_return HttpResult(
                    fail(errorOf(HttpError::Kind::transport, "transport: " + hostText(url) + " redirects more than " +
                                                                 std::to_string(kMaxRedirects) + " times")));
            }
            if (auto refusal = refusalOf(target)) co_return HttpResult(fail(*refusal));
            // "See other" asks for a GET of the new address; the older 301 and 302 do the same
            // for a POST in every client that matters.
            if (answer.status == 303 || ((answer.status == 301 || answer.status == 302) && request.method == "POST")) {
                request.method = "GET";
                request.body.clear();
            }
            url = target;
        }
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

HttpClient& HttpClient::shared() {
    // Never destroyed: its network manager must not outlive the application object at exit.
    static HttpClient* client = new HttpClient();
    return *client;
}

bool HttpClient::isOnThisComputer(std::string_view url) {
    return isLoopbackHost(QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size()))).host());
}

std::optional<HttpError> HttpClient::refusalFor(std::string_view url) {
    return refusalOf(QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode));
}

Task<HttpResult> HttpClient::send(HttpRequest request, HttpCancellation cancellation) {
    co_return co_await impl_->run(std::move(request), nullptr, std::move(cancellation));
}

Task<HttpResult> HttpClient::stream(HttpRequest request, HttpStreamHandler handler, HttpCancellation cancellation) {
    co_return co_await impl_->run(std::move(request), &handler, std::move(cancellation));
}

}  // namespace tinkertent
