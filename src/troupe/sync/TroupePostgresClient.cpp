#include "TroupePostgresClient.h"

#include <nlohmann/json.hpp>

#include <chrono>

#include "platform/foundation/EnumNames.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClient.h"

namespace tinkertent {
namespace {

constexpr std::chrono::seconds kRequestTimeout{60};

Date readDate(JsonValue v) { return readISO8601Date(v); }

// The body of a refused answer as JSON, when it is an object.
std::optional<nlohmann::json> errorBody(const std::string& text) {
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

TroupePostgresError errorOf(const HttpError& e) {
    if (e.kind != HttpError::Kind::status || e.status < 400) {
        return TroupePostgresError::network(e.message);
    }
    if (e.status == 401) return TroupePostgresError::unauthenticated();
    const auto body = errorBody(e.body);
    if (e.status == 429) {
        // An integral number only: a text or a fraction means the default wait.
        if (body && body->contains("retryAfter")) {
            const auto& v = (*body)["retryAfter"];
            if (v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= INT32_MAX) {
                return TroupePostgresError::rateLimited(static_cast<int>(v.get<std::int64_t>()));
            }
            if (v.is_number_float()) {
                const double d = v.get<double>();
                if (d >= 0 && d <= INT32_MAX && d == static_cast<double>(static_cast<std::int64_t>(d))) {
                    return TroupePostgresError::rateLimited(static_cast<int>(d));
                }
            }
        }
        return TroupePostgresError::rateLimited(60);
    }
    if (body && body->contains("error") && (*body)["error"].is_string()) {
        return TroupePostgresError::server(e.status, (*body)["error"].get<std::string>());
    }
    return TroupePostgresError::server(e.status, "http_" + std::to_string(e.status));
}

std::string compact(const nlohmann::json& body) {
    auto text = writeJson(body);
    return text ? std::move(text.value()) : body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// ----- reply records -------------------------------------------------------------------------------

TroupePostgresClient::BootstrapResponse TroupePostgresClient::BootstrapResponse::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<bool>("ok"), r.required<Uuid>("troupeId"), r.required<std::string>("troupeToken"),
            r.required<std::string>("code"), r.required("expiresAt", readDate)};
}

TroupePostgresClient::CreateCodeResponse TroupePostgresClient::CreateCodeResponse::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<bool>("ok"), r.required<std::string>("code"), r.required("expiresAt", readDate)};
}

TroupePostgresClient::RedeemResponse TroupePostgresClient::RedeemResponse::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<bool>("ok"), r.required<Uuid>("troupeId"), r.optional<std::string>("troupeToken"),
            r.optional<Uuid>("redeemedForDeviceId")};
}

TroupePostgresClient::CodeStatusResponse TroupePostgresClient::CodeStatusResponse::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<bool>("ok"), r.required<std::string>("status"), r.optional<Uuid>("troupeId"),
            r.optional<std::string>("troupeToken"), r.optional<Uuid>("redeemedDeviceId")};
}

TroupePostgresClient::DeviceRow TroupePostgresClient::DeviceRow::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {
        r.required<Uuid>("deviceId"),     r.required<std::string>("deviceKind"), r.optional<std::string>("deviceName"),
        r.required("lastSeen", readDate), r.required<bool>("revoked"),           r.required("createdAt", readDate),
        r.required<bool>("isSelf")};
}

TroupePostgresClient::DevicesResponse TroupePostgresClient::DevicesResponse::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<bool>("ok"), r.required<Uuid>("troupeId"), r.required<Uuid>("selfDeviceId"),
            r.required<std::vector<DeviceRow>>("devices")};
}

TroupePostgresClient::R TroupePostgresClient::R::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<bool>("ok")};
}

TroupePostgresClient::PushResponse TroupePostgresClient::PushResponse::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<bool>("ok"), r.required<std::int64_t>("accepted"), r.optional<std::int64_t>("duplicates")};
}

TroupePostgresClient::AnyCodable TroupePostgresClient::AnyCodable::fromJson(JsonValue v) {
    auto text = writeJson(AnyJSON::fromJson(v).toJson());
    if (!text) throw JsonDecodeError(text.error().message);
    return {std::move(text.value())};
}

TroupePostgresClient::PullPayload TroupePostgresClient::PullPayload::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    std::string kind = r.required<std::string>("kind");
    // The body may be any JSON value, null included; only a missing key fails.
    const auto body = v.find("body");
    if (!body) {
        JsonDecodeError e("missing");
        e.addPathPrefix("body");
        throw e;
    }
    try {
        return {std::move(kind), AnyCodable::fromJson(*body)};
    } catch (JsonDecodeError& e) {
        e.addPathPrefix("body");
        throw;
    }
}

TroupePostgresClient::PullEnvelope TroupePostgresClient::PullEnvelope::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<Uuid>("id"),     r.required<std::string>("kind"), r.required<PullPayload>("payload"),
            r.required("ts", readDate), r.required<Uuid>("deviceId"),    r.required<std::int64_t>("schemaVersion")};
}

TroupePostgresClient::PullResponse TroupePostgresClient::PullResponse::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<bool>("ok"), r.required<std::vector<PullEnvelope>>("events"), r.optional("cursor", readDate),
            r.required<bool>("hasMore")};
}

// ----- the client ----------------------------------------------------------------------------------

std::string TroupePostgresClient::deleteConfirmation(const SettingSources& sources) {
    return settings::text(sources, deleteConfirmationVariable, deleteConfirmationPreferenceKey)
        .value_or(defaultDeleteConfirmation);
}

TroupePostgresClient::TroupePostgresClient(std::optional<TroupePostgresEndpoint> endpoint,
                                           std::optional<TroupePostgresCredentials> credentials, HttpClient* session,
                                           std::string deleteConfirmationPhrase)
    : endpoint_(std::move(endpoint)),
      credentials_(std::move(credentials)),
      session_(session ? *session : HttpClient::shared()),
      deleteConfirmationPhrase_(std::move(deleteConfirmationPhrase)) {}

std::string TroupePostgresClient::encodeQueryValue(const std::string& value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          std::string_view("-._~:@/?!$'()*,").find(static_cast<char>(c)) != std::string_view::npos;
        if (keep) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

std::optional<TroupePostgresError> TroupePostgresClient::applyAuth(HttpRequest& request) const {
    if (!credentials_) return TroupePostgresError::unauthenticated();
    request.headers.emplace_back("authorization", "Bearer " + credentials_->troupeToken);
    return std::nullopt;
}

// Every text of an error as it leaves the client (to the user, the usage events, the logs): the
// tokens blanked out of the decoded text, then cleaned to one bounded line.
TroupePostgresError TroupePostgresClient::outgoing(TroupePostgresError error, const std::vector<std::string>& tokens) {
    if (error.message.empty()) return error;
    error.message = text::cleaned(text::redacted(std::move(error.message), tokens), maxErrorTextCharacters);
    return error;
}

template <class T>
Task<TroupePostgresClient::Outcome<T>> TroupePostgresClient::perform(HttpRequest request) {
    // The token this request carries and the one held now (a reply may quote either).
    std::vector<std::string> tokens;
    if (credentials_) tokens.push_back(credentials_->troupeToken);
    for (const auto& [name, value] : request.headers) {
        if (name == "authorization" && value.starts_with("Bearer ")) tokens.push_back(value.substr(7));
    }
    HttpResult answer = co_await session_.send(std::move(request));
    if (!answer) co_return fail(outgoing(errorOf(answer.error()), tokens));
    auto decoded = decodeJson(answer->body, [](JsonValue v) { return jsonRead<T>(v); });
    if (!decoded) co_return fail(outgoing(TroupePostgresError::decode(decoded.error().message), tokens));
    co_return std::move(decoded.value());
}

namespace {

// Request bodies, built outside the coroutines (g++ 12 miscompiles brace lists inside them).
nlohmann::json bootstrapBody(const Uuid& id, TroupeDeviceKind kind, const std::optional<std::string>& name) {
    nlohmann::json body = nlohmann::json::object();
    body["initiatorDeviceId"] = id.toLowerString();
    body["initiatorDeviceKind"] = std::string(enumName(kind));
    if (name) body["initiatorDeviceName"] = *name;
    return body;
}

nlohmann::json redeemBody(const std::string& code, const Uuid& id, TroupeDeviceKind kind,
                          const std::optional<std::string>& name, const std::optional<Uuid>& target) {
    nlohmann::json body = nlohmann::json::object();
    body["code"] = code;
    body["deviceId"] = id.toLowerString();
    body["deviceKind"] = std::string(enumName(kind));
    if (name) body["deviceName"] = *name;
    if (target) body["targetDeviceId"] = target->toLowerString();
    return body;
}

nlohmann::json pushBody(const std::vector<TroupeEvent>& events) {
    nlohmann::json list = nlohmann::json::array();
    for (const TroupeEvent& e : events) list.push_back(TroupePostgresClient::envelope(e));
    nlohmann::json body = nlohmann::json::object();
    body["events"] = std::move(list);
    return body;
}

nlohmann::json confirmationBody(const std::string& phrase) {
    nlohmann::json body = nlohmann::json::object();
    body["confirm"] = phrase;
    return body;
}

HttpRequest newRequest(const std::string& url, const char* method) {
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.limits.timeout = kRequestTimeout;
    return request;
}

}  // namespace

template <class T>
Task<TroupePostgresClient::Outcome<T>> TroupePostgresClient::post(std::string path, nlohmann::json body) {
    if (!endpoint_) co_return fail(TroupePostgresError::network("no troupe server is set"));
    HttpRequest request = newRequest(endpoint_->baseURL + path, "POST");
    request.headers.emplace_back("content-type", "application/json");
    if (auto refused = applyAuth(request)) co_return fail(*refused);
    request.body = compact(body);
    co_return co_await perform<T>(std::move(request));
}

template <class T>
Task<TroupePostgresClient::Outcome<T>> TroupePostgresClient::postUnauthenticated(std::string path,
                                                                                 nlohmann::json body) {
    if (!endpoint_) co_return fail(TroupePostgresError::network("no troupe server is set"));
    HttpRequest request = newRequest(endpoint_->baseURL + path, "POST");
    request.headers.emplace_back("content-type", "application/json");
    request.body = compact(body);
    co_return co_await perform<T>(std::move(request));
}

template <class T>
Task<TroupePostgresClient::Outcome<T>> TroupePostgresClient::get(std::string pathAndQuery, bool authorized) {
    if (!endpoint_) co_return fail(TroupePostgresError::network("no troupe server is set"));
    HttpRequest request = newRequest(endpoint_->baseURL + pathAndQuery, "GET");
    if (authorized) {
        if (auto refused = applyAuth(request)) co_return fail(*refused);
    }
    co_return co_await perform<T>(std::move(request));
}

// ----- pairing, devices, deletion ------------------------------------------------------------------

Task<TroupePostgresClient::Outcome<TroupePostgresClient::BootstrapResponse>> TroupePostgresClient::bootstrapPair(
    Uuid initiatorDeviceId, TroupeDeviceKind deviceKind, std::optional<std::string> deviceName) {
    auto reply = co_await postUnauthenticated<BootstrapResponse>(
        "/api/troupe/pair/bootstrap", bootstrapBody(initiatorDeviceId, deviceKind, deviceName));
    if (reply) credentials_ = TroupePostgresCredentials{reply->troupeId, reply->troupeToken};
    co_return reply;
}

Task<TroupePostgresClient::Outcome<TroupePostgresClient::CreateCodeResponse>> TroupePostgresClient::createPairCode() {
    co_return co_await post<CreateCodeResponse>("/api/troupe/pair/create", nlohmann::json::object());
}

Task<TroupePostgresClient::Outcome<TroupePostgresClient::RedeemResponse>> TroupePostgresClient::redeem(
    std::string code, Uuid deviceId, TroupeDeviceKind deviceKind, std::optional<std::string> deviceName,
    std::optional<Uuid> targetDeviceId) {
    auto reply = co_await postUnauthenticated<RedeemResponse>(
        "/api/troupe/pair/redeem", redeemBody(code, deviceId, deviceKind, deviceName, targetDeviceId));
    if (reply && reply->troupeToken) credentials_ = TroupePostgresCredentials{reply->troupeId, *reply->troupeToken};
    co_return reply;
}

Task<TroupePostgresClient::Outcome<TroupePostgresClient::CodeStatusResponse>> TroupePostgresClient::pollCodeStatus(
    std::string code) {
    // Sent without authorization; a token in the answer is not taken.
    co_return co_await get<CodeStatusResponse>("/api/troupe/pair/code-status?code=" + encodeQueryValue(code), false);
}

Task<TroupePostgresClient::Outcome<TroupePostgresClient::DevicesResponse>> TroupePostgresClient::listDevices() {
    co_return co_await get<DevicesResponse>("/api/troupe/devices", true);
}

Task<TroupePostgresClient::Outcome<Ok>> TroupePostgresClient::revokeDevice(Uuid deviceId) {
    auto reply =
        co_await post<R>("/api/troupe/devices/" + deviceId.toLowerString() + "/revoke", nlohmann::json::object());
    if (!reply) co_return fail(reply.error());
    co_return Ok{};
}

Task<TroupePostgresClient::Outcome<Ok>> TroupePostgresClient::deleteCloudCopy() {
    auto reply = co_await post<R>("/api/troupe/delete", confirmationBody(deleteConfirmationPhrase_));
    if (!reply) co_return fail(reply.error());
    credentials_.reset();
    co_return Ok{};
}

// ----- push and pull -------------------------------------------------------------------------------

nlohmann::json TroupePostgresClient::payloadBody(const TroupePayload& payload) {
    // Through the writer and back, so a payload without a JSON form (a non-finite number) gives
    // the empty body rather than a value no peer could read.
    auto text = writeJson(payload.toJson());
    if (!text) return nlohmann::json::object();
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return nlohmann::json::object();
    auto body = parsed.find("body");
    if (body == parsed.end() || !body->is_object()) return nlohmann::json::object();
    return *body;
}

nlohmann::json TroupePostgresClient::envelope(const TroupeEvent& event) {
    const std::string kind(enumName(event.kind));
    return {{"id", event.id.toLowerString()},
            {"kind", kind},
            {"payload", {{"kind", kind}, {"body", payloadBody(event.payload)}}},
            {"ts", formatISO8601(event.ts).value_or("")},
            {"deviceId", event.deviceId.toLowerString()},
            {"schemaVersion", event.schemaVersion}};
}

Task<TroupePostgresClient::Outcome<TroupePostgresClient::PushResponse>> TroupePostgresClient::push(
    std::vector<TroupeEvent> events) {
    if (events.empty()) co_return PushResponse{.ok = true, .accepted = 0, .duplicates = 0};
    co_return co_await post<PushResponse>("/api/troupe/push", pushBody(events));
}

Task<TroupePostgresClient::Outcome<TroupePostgresClient::PullResponse>> TroupePostgresClient::pull(
    std::optional<Date> since, int limit) {
    std::string query = "/api/troupe/pull?limit=" + std::to_string(limit);
    if (since) query += "&since=" + encodeQueryValue(formatISO8601(*since).value_or(""));
    co_return co_await get<PullResponse>(std::move(query), true);
}

}  // namespace tinkertent
