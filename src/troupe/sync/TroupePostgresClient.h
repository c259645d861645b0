#pragma once
// The client of the troupe server, an HTTP service with a JSON API under "/api/troupe/" that
// stands outside this program: founding a troupe, pairing devices with a short code, listing and
// revoking devices, deleting the server copy, and pushing and pulling troupe events.
//
// Requests: JSON bodies written compactly, UUIDs the client writes in lower case, absent optionals
// left out; 60-second time limit; authorized requests carry "authorization: Bearer <token>". The
// HTTP client's rules hold: https only (http to this machine), no redirect to another host, the
// token never in an error text or a log line.
//
// Answers: 401 is `unauthenticated` (the body is not read); 429 is `rateLimited` with the body's
// integral "retryAfter", else 60; another status of 400 or more is `server` with the body's
// string "error", else "http_" and the status; a 2xx body that is not the expected reply is
// `decode`; no answer is `network`. The "ok" fields are never judged. An error's text (the
// server's code, the why of `network` and `decode`) has the tokens blanked out once decoded, and
// is cleaned to one line of at most maxErrorTextCharacters. Replies are read by one rule:
// keys are the field names, optional fields may be missing or null, unknown keys are ignored,
// UUIDs in either case, dates ISO 8601 with whole seconds and "Z" or an offset.
//
// Credentials live in memory only. A successful bootstrap, and a redeem whose reply has a token,
// take the reply's troupe and token; a successful deletion clears them; nothing else changes them
// (not a failure, not a 401, not a code-status answer's token, which came without authorization).
//
// Thread contract: main thread. Operations are QCoro tasks; several may be in flight at once and
// finish in any order. The client must outlive the operations it started.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeDeviceKind.h"
#include "troupe/model/TroupeEvent.h"
#include "troupe/sync/AnyJSON.h"
#include "troupe/sync/TroupePostgresCredentials.h"
#include "troupe/sync/TroupePostgresEndpoint.h"
#include "troupe/sync/TroupePostgresError.h"

namespace tinkertent {

class HttpClient;
struct HttpRequest;

class TroupePostgresClient {
public:
    template <class T>
    using Outcome = Result<T, TroupePostgresError>;

    // The phrase the server wants before it deletes a troupe; a setting, so that it can follow
    // the server: TINKERTENT_TROUPE_DELETE_PHRASE, then TinkertentTroupeDeletePhrase.
    static constexpr const char* defaultDeleteConfirmation = "delete-my-troupe";
    static constexpr const char* deleteConfirmationVariable = "TINKERTENT_TROUPE_DELETE_PHRASE";
    static constexpr const char* deleteConfirmationPreferenceKey = "TinkertentTroupeDeletePhrase";
    // The longest text an error carries (a server's code, a why); longer ones end in "…".
    static constexpr std::size_t maxErrorTextCharacters = 200;
    static std::string deleteConfirmation(const SettingSources& sources = SettingSources::process());

    struct BootstrapResponse {
        bool ok = false;
        Uuid troupeId;
        std::string troupeToken;
        std::string code;
        Date expiresAt;
        bool operator==(const BootstrapResponse&) const = default;
        static BootstrapResponse fromJson(JsonValue v);
    };
    struct CreateCodeResponse {
        bool ok = false;
        std::string code;
        Date expiresAt;
        bool operator==(const CreateCodeResponse&) const = default;
        static CreateCodeResponse fromJson(JsonValue v);
    };
    struct RedeemResponse {
        bool ok = false;
        Uuid troupeId;
        std::optional<std::string> troupeToken;
        std::optional<Uuid> redeemedForDeviceId;
        bool operator==(const RedeemResponse&) const = default;
        static RedeemResponse fromJson(JsonValue v);
    };
    struct CodeStatusResponse {
        bool ok = false;
        std::string status;
        std::optional<Uuid> troupeId;
        std::optional<std::string> troupeToken;
        std::optional<Uuid> redeemedDeviceId;
        bool operator==(const CodeStatusResponse&) const = default;
        static CodeStatusResponse fromJson(JsonValue v);
    };
    struct DeviceRow {
        Uuid deviceId;
        std::string deviceKind;
        std::optional<std::string> deviceName;
        Date lastSeen;
        bool revoked = false;
        Date createdAt;
        bool isSelf = false;
        bool operator==(const DeviceRow&) const = default;
        static DeviceRow fromJson(JsonValue v);
    };
    struct DevicesResponse {
        bool ok = false;
        Uuid troupeId;
        Uuid selfDeviceId;
        std::vector<DeviceRow> devices;
        bool operator==(const DevicesResponse&) const = default;
        static DevicesResponse fromJson(JsonValue v);
    };
    struct R {
        bool ok = false;
        static R fromJson(JsonValue v);
    };
    struct PushResponse {
        bool ok = false;
        std::int64_t accepted = 0;
        std::optional<std::int64_t> duplicates;
        bool operator==(const PushResponse&) const = default;
        static PushResponse fromJson(JsonValue v);
    };
    // A pulled body: its JSON value written again as compact text.
    struct AnyCodable {
        std::string json;
        bool operator==(const AnyCodable&) const = default;
        static AnyCodable fromJson(JsonValue v);
    };
    struct PullPayload {
        std::string kind;
        AnyCodable body;
        bool operator==(const PullPayload&) const = default;
        static PullPayload fromJson(JsonValue v);
    };
    struct PullEnvelope {
        Uuid id;
        std::string kind;
        PullPayload payload;
        Date ts;
        Uuid deviceId;
        std::int64_t schemaVersion = 0;
        bool operator==(const PullEnvelope&) const = default;
        static PullEnvelope fromJson(JsonValue v);
    };
    struct PullResponse {
        bool ok = false;
        std::vector<PullEnvelope> events;
        std::optional<Date> cursor;
        bool hasMore = false;
        bool operator==(const PullResponse&) const = default;
        static PullResponse fromJson(JsonValue v);
    };

    // `endpoint`: none means the troupe server is not set, and every request fails with
    // network("no troupe server is set"). `session`: none means the shared HTTP client.
    explicit TroupePostgresClient(std::optional<TroupePostgresEndpoint> endpoint = TroupePostgresEndpoint::production(),
                                  std::optional<TroupePostgresCredentials> credentials = std::nullopt,
                                  HttpClient* session = nullptr,
                                  std::string deleteConfirmationPhrase = deleteConfirmation());

    const std::optional<TroupePostgresEndpoint>& endpoint() const { return endpoint_; }
    const std::optional<TroupePostgresCredentials>& credentials() const { return credentials_; }
    void setCredentials(std::optional<TroupePostgresCredentials> credentials) { credentials_ = std::move(credentials); }

    Task<Outcome<BootstrapResponse>> bootstrapPair(Uuid initiatorDeviceId, TroupeDeviceKind deviceKind,
                                                   std::optional<std::string> deviceName);
    Task<Outcome<CreateCodeResponse>> createPairCode();
    Task<Outcome<RedeemResponse>> redeem(std::string code, Uuid deviceId, TroupeDeviceKind deviceKind,
                                         std::optional<std::string> deviceName, std::optional<Uuid> targetDeviceId);
    Task<Outcome<CodeStatusResponse>> pollCodeStatus(std::string code);
    Task<Outcome<PushResponse>> push(std::vector<TroupeEvent> events);
    Task<Outcome<PullResponse>> pull(std::optional<Date> since, int limit = 100);
    Task<Outcome<DevicesResponse>> listDevices();
    Task<Outcome<Ok>> revokeDevice(Uuid deviceId);
    Task<Outcome<Ok>> deleteCloudCopy();

    // The push envelope of one event, and the body object of its payload (empty when the
    // payload has no JSON form or its form has no object "body").
    static nlohmann::json envelope(const TroupeEvent& event);
    static nlohmann::json payloadBody(const TroupePayload& payload);

    // A query value percent-encoded as a URL query component ("a b&c" as "a%20b%26c").
    static std::string encodeQueryValue(const std::string& value);

private:
    template <class T>
    Task<Outcome<T>> post(std::string path, nlohmann::json body);
    template <class T>
    Task<Outcome<T>> postUnauthenticated(std::string path, nlohmann::json body);
    template <class T>
    Task<Outcome<T>> get(std::string pathAndQuery, bool authorized);
    std::optional<TroupePostgresError> applyAuth(HttpRequest& request) const;
    template <class T>
    Task<Outcome<T>> perform(HttpRequest request);
    static TroupePostgresError outgoing(TroupePostgresError error, const std::vector<std::string>& tokens);

    std::optional<TroupePostgresEndpoint> endpoint_;
    std::optional<TroupePostgresCredentials> credentials_;
    HttpClient& session_;
    std::string deleteConfirmationPhrase_;
};

}  // namespace tinkertent
