#include "PgConnection.h"

#include <arpa/inet.h>
#include <libpq-fe.h>

#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>

namespace tinkertent {
namespace {

// A setting's list; none for a setting that is not there.
std::vector<std::string> splitList(const std::optional<std::string>& text) {
    return text ? pgSplitList(*text) : std::vector<std::string>{};
}

bool isAddressLiteral(const std::string& host) {
    in6_addr buffer{};
    return ::inet_pton(AF_INET, host.c_str(), &buffer) == 1 || ::inet_pton(AF_INET6, host.c_str(), &buffer) == 1;
}

// A host entry libpq would have to look up itself (a name, not a socket or an address).
bool needsLookup(const std::string& host) {
    return !host.empty() && host.front() != '/' && host.front() != '@' && !isAddressLiteral(host);
}

std::string firstLine(std::string_view text) {
    while (!text.empty() && (text.front() == '\n' || text.front() == ' ')) text.remove_prefix(1);
    const auto end = text.find('\n');
    return std::string(text.substr(0, end));
}

bool isSqlStateChar(char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'Z'); }

PgResult readResult(const PGresult* r) {
    PgResult out;
    const int rows = ::PQntuples(r);
    const int columns = ::PQnfields(r);
    out.rows.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        PgResult::Row row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (::PQgetisnull(r, i, c)) {
                row.emplace_back(std::nullopt);
            } else {
                row.emplace_back(std::string(::PQgetvalue(r, i, c), static_cast<std::size_t>(::PQgetlength(r, i, c))));
            }
        }
        out.rows.push_back(std::move(row));
    }
    const char* affected = ::PQcmdTuples(const_cast<PGresult*>(r));
    if (affected != nullptr && *affected != '\0') {
        std::from_chars(affected, affected + std::char_traits<char>::length(affected), out.affectedRows);
    }
    return out;
}

PgError resultError(const PGresult* r) {
    PgError e;
    if (const char* state = ::PQresultErrorField(r, PG_DIAG_SQLSTATE)) e.sqlState = state;
    if (const char* primary = ::PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)) {
        e.message = primary;
    } else {
        e.message = firstLine(::PQresultErrorMessage(r));
    }
    return e;
}

struct FinishConnection {
    void operator()(pg_conn* conn) const { ::PQfinish(conn); }
};
using ConnectionHandle = std::unique_ptr<pg_conn, FinishConnection>;

// A login as libpq makes it, to its end: the connection made, or libpq's words why not.
struct Login {
    ConnectionHandle conn;
    std::string failure;
    bool needsPassword = false;
};

// Runs a login on a worker. Even with every host name looked up beforehand, libpq reads files for
// it (passwords, services, certificates), asks the system's Kerberos library for credentials and
// sets up TLS, each of which can take a while; the main thread must not. Gives up at `deadline`
// and when the connection no longer wants it.
Login logIn(const std::vector<std::pair<std::string, std::string>>& parameters,
            std::chrono::steady_clock::time_point deadline, const OffThreadWork::Token& token) {
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const auto& [k, v] : parameters) {
        keys.push_back(k.c_str());
        values.push_back(v.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    ConnectionHandle conn(::PQconnectStartParams(keys.data(), values.data(), 0));
    if (!conn) return Login{nullptr, "out of memory"};
    ::PQsetErrorVerbosity(conn.get(), PQERRORS_VERBOSE);  // puts the SQLSTATE into connection errors
    // Server notices (a shutdown warning, schema notes) are not the program's console lines.
    ::PQsetNoticeProcessor(
        conn.get(), [](void*, const char*) {}, nullptr);
    // libpq's rule: start as if polling asked to write.
    PostgresPollingStatusType status =
        ::PQstatus(conn.get()) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (token.cancelled() || left <= 0) return Login{nullptr, "the troupe database could not be reached in time"};
        // A short wait at a time, so that a connection that goes is heard of.
        pollfd socket{::PQsocket(conn.get()), static_cast<short>(status == PGRES_POLLING_READING ? POLLIN : POLLOUT),
                      0};
        const int ready = ::poll(&socket, 1, static_cast<int>(std::min<long long>(left, 100)));
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        status = ::PQconnectPoll(conn.get());
    }
    if (status == PGRES_POLLING_FAILED) {
        return Login{nullptr, ::PQerrorMessage(conn.get()), ::PQconnectionNeedsPassword(conn.get()) != 0};
    }
    return Login{std::move(conn), {}};
}

}  // namespace

PgConnection::PgConnection(PgConnectionSettings settings) : PgConnection(std::move(settings), Timing()) {}

PgConnection::PgConnection(PgConnectionSettings settings, Timing timing, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), timing_(timing), relistenDelayMs_(timing.relistenFirstDelayMs) {
    deadline_ = new QTimer(this);
    deadline_->setSingleShot(true);
    connect(deadline_, &QTimer::timeout, this, [this] {
        failConnection(PgError{.sqlState = {},
                               .message = state_ == State::ready ? "the troupe database did not answer in time"
                                                                 : "the troupe database could not be reached in time",
                               .connectionLost = true});
    });
    relisten_ = new QTimer(this);
    relisten_->setSingleShot(true);
    // A coarse timer may fire a twentieth early, and the waits between logins are promised in full.
    relisten_->setTimerType(Qt::PreciseTimer);
    connect(relisten_, &QTimer::timeout, this, [this] {
        if (state_ == State::idle && !channels_.empty()) startConnect();
    });
}

PgConnection::~PgConnection() { closeConnection(); }

void PgConnection::query(std::string sql, Params params, Done done) {
    queue_.push_back(Pending{.sql = std::move(sql), .params = std::move(params), .done = std::move(done)});
    QTimer::singleShot(0, this, [this] { pump(); });
}

void PgConnection::listen(const std::string& quotedChannel, Done done) {
    if (std::find(channels_.begin(), channels_.end(), quotedChannel) == channels_.end()) {
        channels_.push_back(quotedChannel);
    }
    query("LISTEN " + quotedChannel, {}, std::move(done));
}

void PgConnection::disconnectFromServer() {
    if (state_ == State::idle) return;
    failConnection(PgError{.sqlState = {}, .message = "the connection was closed", .connectionLost = true});
}

void PgConnection::pump() {
    if (state_ == State::idle) {
        if (!queue_.empty()) startConnect();
        return;
    }
    if (state_ != State::ready || inFlight_ || queue_.empty()) return;
    Pending next = std::move(queue_.front());
    queue_.pop_front();
    send(std::move(next));
}

// ----- connecting ----------------------------------------------------------------------------------

void PgConnection::startConnect() {
    relisten_->stop();
    state_ = State::resolving;
    deadline_->start(timing_.connectTimeoutMs);
    resolvedAddresses_.assign(splitList(settings_.value("host")).size(), std::string());
    resolveNext(0);
}

void PgConnection::resolveNext(std::size_t index) {
    const auto hosts = splitList(settings_.value("host"));
    const auto addresses = splitList(settings_.value("hostaddr"));
    for (; index < hosts.size(); ++index) {
        const bool hasAddress = index < addresses.size() && !addresses[index].empty();
        if (!hasAddress && needsLookup(hosts[index])) break;
    }
    if (index >= hosts.size()) {
        beginLibpq();
        return;
    }
    QHostInfo::lookupHost(QString::fromStdString(hosts[index]), this, [this, index](const QHostInfo& info) {
        if (state_ != State::resolving) return;  // the attempt ended meanwhile
        const auto found = info.addresses();
        if (info.error() != QHostInfo::NoError || found.isEmpty()) {
            failConnection(PgError{.sqlState = {},
                                   .message = "the troupe database's host name could not be resolved",
                                   .connectionLost = true});
            return;
        }
        // An IPv4 address first, as libpq would try it.
        auto chosen = std::find_if(found.begin(), found.end(),
                                   [](const QHostAddress& a) { return a.protocol() == QAbstractSocket::IPv4Protocol; });
        const QHostAddress address = chosen != found.end() ? *chosen : found.front();
        // A name taken for this machine ("localhost") that leads elsewhere.
        if (!settings_.verifiesServer() && !address.isLoopback()) {
            failConnection(PgError{.sqlState = {},
                                   .message = "the troupe database's host name leads to another machine, which needs "
                                              "sslmode=verify-full",
                                   .connectionLost = false,
                                   .settingRefused = true});
            return;
        }
        resolvedAddresses_[index] = address.toString().toStdString();
        resolveNext(index + 1);
    });
}

void PgConnection::beginLibpq() {
    std::vector<std::pair<std::string, std::string>> parameters;
    const bool anyResolved = std::any_of(resolvedAddresses_.begin(), resolvedAddresses_.end(),
                                         [](const std::string& a) { return !a.empty(); });
    if (anyResolved) {
        // Connect to the addresses Qt found; the names stay for TLS's check of the certificate.
        const auto given = splitList(settings_.value("hostaddr"));
        std::string list;
        for (std::size_t i = 0; i < resolvedAddresses_.size(); ++i) {
            if (i > 0) list += ',';
            list += (i < given.size() && !given[i].empty()) ? given[i] : resolvedAddresses_[i];
        }
        for (const auto& kv : settings_.parameters) {
            if (kv.first != "hostaddr") parameters.push_back(kv);
        }
        parameters.emplace_back("hostaddr", list);
    } else {
        parameters = settings_.parameters;
    }
    state_ = State::connecting;
    const std::uint64_t attempt = ++attempt_;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(deadline_->remainingTime(), 0));
    logins_.run([parameters = std::move(parameters),
                 deadline](const OffThreadWork::Token& token) { return logIn(parameters, deadline, token); },
                [this, attempt](Login login) {
                    // A login given up meanwhile (its deadline, a close) is closed as it goes.
                    if (attempt != attempt_ || state_ != State::connecting) return;
                    if (!login.conn) {
                        failConnection(connectionError(login.failure, login.needsPassword));
                        return;
                    }
                    conn_ = login.conn.release();
                    connected();
                });
}

void PgConnection::connected() {
    deadline_->stop();
    ::PQsetnonblocking(conn_, 1);
    ::PQsetErrorVerbosity(conn_, PQERRORS_DEFAULT);
    state_ = State::ready;
    ++generation_;
    watchSocket(true, false);

    std::vector<Pending> first;
    for (const SetupStep& step : setup_) first.push_back(Pending{.sql = step.sql, .setup = true, .check = step.check});
    const bool restored = hadListeningConnection_ && !channels_.empty();
    for (const std::string& channel : channels_) first.push_back(Pending{.sql = "LISTEN " + channel, .setup = true});
    if (restored) {
        first.back().done = [this](const Result<PgResult, PgError>& r) {
            if (r) emit resubscribed();
        };
    }
    if (!channels_.empty()) hadListeningConnection_ = true;
    queue_.insert(queue_.begin(), std::make_move_iterator(first.begin()), std::make_move_iterator(first.end()));
    if (first.empty()) roundSucceeded();
    pump();
}

// The login, the setup and the LISTENs all went through: the next break waits the first delay again.
void PgConnection::roundSucceeded() { relistenDelayMs_ = timing_.relistenFirstDelayMs; }

// The libpq text of a failed connection, as an error: the SQLSTATE that verbose messages carry
// ("FATAL:  28P01: password authentication failed ..."), and the line that says what happened.
PgError PgConnection::connectionError(const std::string& text, bool needsPassword) const {
    PgError e{.sqlState = {}, .message = {}, .connectionLost = true};
    for (std::size_t at = text.find(":  "); at != std::string::npos; at = text.find(":  ", at + 1)) {
        const std::size_t code = at + 3;
        if (code + 6 <= text.size() &&
            std::all_of(text.begin() + static_cast<long>(code), text.begin() + static_cast<long>(code + 5),
                        isSqlStateChar) &&
            text[code + 5] == ':') {
            e.sqlState = text.substr(code, 5);
            e.message = firstLine(std::string_view(text).substr(code + 6));
            break;
        }
    }
    if (e.message.empty()) e.message = firstLine(text);
    if (e.sqlState.empty() && needsPassword) {
        e.sqlState = "28000";  // the server wants a password the setting does not give
    }
    e.message = settings_.redact(e.message);
    return e;
}

// ----- statements ----------------------------------------------------------------------------------

void PgConnection::send(Pending p) {
    std::vector<const char*> values;
    values.reserve(p.params.size());
    for (const auto& v : p.params) values.push_back(v ? v->c_str() : nullptr);
    inFlight_ = std::move(p);
    collected_ = {};
    collectedError_.reset();
    if (!::PQsendQueryParams(conn_, inFlight_->sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                             nullptr, nullptr, 0)) {
        failConnection(connectionError(::PQerrorMessage(conn_)));
        return;
    }
    deadline_->start(timing_.statementTimeoutMs);
    onWritable();
}

void PgConnection::onWritable() {
    const int flushed = ::PQflush(conn_);
    if (flushed < 0) {
        failConnection(connectionError(::PQerrorMessage(conn_)));
        return;
    }
    watchSocket(true, flushed == 1);
}

void PgConnection::onReadable() {
    if (!::PQconsumeInput(conn_) || ::PQstatus(conn_) == CONNECTION_BAD) {
        failConnection(connectionError(::PQerrorMessage(conn_)));
        return;
    }
    QPointer<PgConnection> self(this);
    if (inFlight_) finishStatement();
    // Reading a statement's answer can also take in notifications that came behind it; the
    // socket then has nothing more to say, so they are handed on now.
    if (self && conn_ != nullptr) drainNotifications();
}

void PgConnection::drainNotifications() {
    QPointer<PgConnection> self(this);
    while (conn_ != nullptr) {
        PGnotify* n = ::PQnotifies(conn_);
        if (n == nullptr) return;
        const QString channel = QString::fromUtf8(n->relname);
        const QString payload = QString::fromUtf8(n->extra);
        ::PQfreemem(n);
        emit notified(channel, payload);
        if (!self) return;
    }
}

void PgConnection::finishStatement() {
    while (!::PQisBusy(conn_)) {
        PGresult* r = ::PQgetResult(conn_);
        if (r == nullptr) break;
        const ExecStatusType status = ::PQresultStatus(r);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            if (!collectedError_) collected_ = readResult(r);
        } else if (!collectedError_) {
            collectedError_ = resultError(r);
        }
        ::PQclear(r);
    }
    if (::PQisBusy(conn_)) return;  // the rest of the answer is still on its way
    if (::PQstatus(conn_) == CONNECTION_BAD) {
        PgError e = collectedError_ ? *collectedError_ : connectionError(::PQerrorMessage(conn_));
        e.connectionLost = true;
        failConnection(std::move(e));
        return;
    }
    deadline_->stop();
    Pending done = std::move(*inFlight_);
    inFlight_.reset();
    std::optional<PgError> error = std::move(collectedError_);
    collectedError_.reset();
    if (error) error->message = settings_.redact(error->message);

    QPointer<PgConnection> self(this);
    if (done.setup) {
        std::optional<PgError> refused = error;
        if (!refused && done.check) refused = done.check(collected_);
        if (!self) return;
        if (refused) {
            failConnection(*refused);
            return;
        }
        if (std::none_of(queue_.begin(), queue_.end(), [](const Pending& p) { return p.setup; })) roundSucceeded();
        if (done.done) done.done(std::move(collected_));
    } else if (done.done) {
        if (error) {
            done.done(fail(std::move(*error)));
        } else {
            done.done(std::move(collected_));
        }
    }
    if (!self) return;
    pump();
}

// ----- the socket and failures ---------------------------------------------------------------------

void PgConnection::watchSocket(bool read, bool write) {
    const int fd = ::PQsocket(conn_);
    if (fd != socketFd_) {
        dropNotifiers();
        socketFd_ = fd;
        if (fd < 0) return;
        readNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(readNotifier_, &QSocketNotifier::activated, this, [this] {
            if (state_ == State::ready) onReadable();
        });
        writeNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        connect(writeNotifier_, &QSocketNotifier::activated, this, [this] {
            if (state_ == State::ready) onWritable();
        });
    }
    readNotifier_->setEnabled(read);
    writeNotifier_->setEnabled(write);
}

void PgConnection::dropNotifiers() {
    for (QSocketNotifier** n : {&readNotifier_, &writeNotifier_}) {
        if (*n == nullptr) continue;
        (*n)->setEnabled(false);
        (*n)->disconnect(this);
        (*n)->deleteLater();
        *n = nullptr;
    }
    socketFd_ = -1;
}

void PgConnection::closeConnection() {
    dropNotifiers();
    // A made connection's socket does not block: its goodbye is sent, or dropped, without waiting.
    if (conn_ != nullptr) ::PQfinish(conn_);
    conn_ = nullptr;
    ++attempt_;  // a login under way is given up
    state_ = State::idle;
    deadline_->stop();
}

void PgConnection::failConnection(PgError error) {
    closeConnection();
    error.message = settings_.redact(error.message);
    std::vector<Pending> failed;
    if (inFlight_) failed.push_back(std::move(*inFlight_));
    inFlight_.reset();
    collectedError_.reset();
    for (auto& p : queue_) failed.push_back(std::move(p));
    queue_.clear();
    if (!channels_.empty()) {
        relisten_->start(relistenDelayMs_);
        relistenDelayMs_ = std::min(relistenDelayMs_ * 2, timing_.relistenMaxDelayMs);
    }
    QPointer<PgConnection> self(this);
    for (Pending& p : failed) {
        if (p.done) p.done(fail(error));
        if (!self) return;
    }
}

}  // namespace tinkertent

// PgConnection's meta-object code, compiled here: the headers it needs are read once, with this file's.
#include "moc_PgConnection.cpp"
