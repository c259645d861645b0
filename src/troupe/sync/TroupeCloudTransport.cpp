#include "TroupeCloudTransport.h"

#include <QTimer>

#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/foundation/Base64.h"

namespace tinkertent {
namespace {

// The whole schema, made once under an advisory lock; nothing in it comes from outside.
constexpr const char* schemaSql = R"sql(
DO $schema$
BEGIN
  PERFORM pg_advisory_xact_lock(7402135923001);
  IF to_regclass('troupe_zones') IS NULL THEN
    CREATE TABLE troupe_zones (zone text PRIMARY KEY);
  END IF;
  IF to_regclass('troupe_records') IS NULL THEN
    CREATE TABLE troupe_records (
      zone text NOT NULL REFERENCES troupe_zones (zone) ON DELETE CASCADE,
      record_name text NOT NULL,
      record_type text NOT NULL,
      seq bigserial NOT NULL UNIQUE,
      event_id text,
      kind text,
      payload bytea,
      ts timestamptz,
      device_id text,
      schema_version bigint,
      PRIMARY KEY (zone, record_name));
    CREATE FUNCTION troupe_records_in_order() RETURNS trigger LANGUAGE plpgsql AS $f$
      BEGIN PERFORM pg_advisory_xact_lock(7402135923002); RETURN NULL; END $f$;
    CREATE TRIGGER troupe_records_in_order BEFORE INSERT ON troupe_records
      FOR EACH STATEMENT EXECUTE FUNCTION troupe_records_in_order();
    CREATE FUNCTION troupe_records_announce() RETURNS trigger LANGUAGE plpgsql AS $f$
      BEGIN PERFORM pg_notify('troupe-events-sub', NEW.zone); RETURN NULL; END $f$;
    CREATE TRIGGER troupe_records_announce AFTER INSERT ON troupe_records
      FOR EACH ROW EXECUTE FUNCTION troupe_records_announce();
  END IF;
  IF to_regclass('troupe_account') IS NULL THEN
    CREATE TABLE troupe_account (
      one boolean PRIMARY KEY DEFAULT true CHECK (one),
      id uuid NOT NULL DEFAULT gen_random_uuid());
    INSERT INTO troupe_account DEFAULT VALUES;
  END IF;
END
$schema$)sql";

constexpr const char* identitySql = "SELECT current_user, current_database(), id::text FROM troupe_account";

constexpr const char* ensureZoneSql = "INSERT INTO troupe_zones (zone) VALUES ($1) ON CONFLICT DO NOTHING";

constexpr const char* insertSql = R"sql(
INSERT INTO troupe_records (zone, record_name, record_type, event_id, kind, payload, ts, device_id, schema_version)
SELECT $1, r.n, r.t, r.e, r.k, decode(r.p, 'base64'), to_timestamp(r.s), r.d, r.v
FROM jsonb_to_recordset($2::jsonb) AS r(n text, t text, e text, k text, p text, s double precision, d text, v bigint)
ON CONFLICT (zone, record_name) DO NOTHING)sql";

constexpr const char* pullSql = R"sql(
SELECT seq, record_name, record_type, event_id, kind, encode(payload, 'hex'), extract(epoch FROM ts),
       device_id, schema_version
FROM troupe_records
WHERE zone = $1 AND record_type = $2 AND seq > $3
ORDER BY seq
LIMIT $4)sql";

constexpr const char* deleteZoneSql = "DELETE FROM troupe_zones WHERE zone = $1";

template <class T>
std::optional<T> number(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    T value{};
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<std::string> fromHex(const std::optional<std::string>& hex) {
    if (!hex || hex->size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex->size() / 2);
    for (std::size_t i = 0; i < hex->size(); i += 2) {
        unsigned value = 0;
        auto [ptr, ec] = std::from_chars(hex->data() + i, hex->data() + i + 2, value, 16);
        if (ec != std::errc() || ptr != hex->data() + i + 2) return std::nullopt;
        out.push_back(static_cast<char>(value));
    }
    return out;
}

TroupeSyncRecord readRecord(const PgResult::Row& row) {
    TroupeSyncRecord r;
    r.position = number<std::int64_t>(row[0]).value_or(0);
    r.recordName = row[1].value_or("");
    r.recordType = row[2].value_or("");
    r.eventId = row[3];
    r.kind = row[4];
    r.payload = fromHex(row[5]);
    if (auto seconds = number<double>(row[6])) r.ts = Date::fromUnix(*seconds);
    r.deviceId = row[7];
    r.schemaVersion = number<std::int64_t>(row[8]);
    return r;
}

std::string recordsJson(const std::vector<TroupeSyncRecord>& records) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& r : records) {
        nlohmann::json o;
        o["n"] = r.recordName;
        o["t"] = r.recordType;
        o["e"] = r.eventId ? nlohmann::json(*r.eventId) : nlohmann::json();
        o["k"] = r.kind ? nlohmann::json(*r.kind) : nlohmann::json();
        o["p"] =
            r.payload ? nlohmann::json(base64Encode(Bytes(r.payload->begin(), r.payload->end()))) : nlohmann::json();
        o["s"] = r.ts ? nlohmann::json(r.ts->unixSeconds()) : nlohmann::json();
        o["d"] = r.deviceId ? nlohmann::json(*r.deviceId) : nlohmann::json();
        o["v"] = r.schemaVersion ? nlohmann::json(*r.schemaVersion) : nlohmann::json();
        list.push_back(std::move(o));
    }
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

TroupeCloudTransport::TroupeCloudTransport(std::optional<PgConnectionSettings> settings)
    : TroupeCloudTransport(std::move(settings), PgConnection::Timing()) {}

TroupeCloudTransport::TroupeCloudTransport(std::optional<PgConnectionSettings> settings, PgConnection::Timing timing)
    : context_(std::make_unique<QObject>()) {
    if (!settings) return;
    connection_ = std::make_unique<PgConnection>(std::move(*settings), timing);
    connection_->setSessionSetup({
        PgConnection::SetupStep{.sql = schemaSql, .check = {}},
        PgConnection::SetupStep{.sql = identitySql,
                                .check = [this](const PgResult& r) -> std::optional<PgError> {
                                    if (r.rows.size() != 1 || r.rows[0].size() != 3) {
                                        return PgError{.sqlState = {}, .message = "the troupe_account row is missing"};
                                    }
                                    const auto& row = r.rows[0];
                                    const std::string identity =
                                        row[0].value_or("") + "/" + row[1].value_or("") + "/" + row[2].value_or("");
                                    if (identityObserver_) identityObserver_(identity);
                                    return std::nullopt;
                                }},
    });
    QObject::connect(connection_.get(), &PgConnection::notified, context_.get(), [this] {
        if (changeObserver_) changeObserver_();
    });
    QObject::connect(connection_.get(), &PgConnection::resubscribed, context_.get(), [this] {
        if (changeObserver_) changeObserver_();
    });
}

TroupeCloudTransport::~TroupeCloudTransport() = default;

std::shared_ptr<TroupeCloudTransport> TroupeCloudTransport::fromConfiguration() {
    return fromSettingText(PgConnectionSettings::resolve());
}

std::shared_ptr<TroupeCloudTransport> TroupeCloudTransport::fromSettingText(const std::optional<std::string>& text) {
    if (!text) return std::make_shared<TroupeCloudTransport>(std::nullopt);
    auto settings = PgConnectionSettings::parse(*text);
    if (!settings) {
        auto transport = std::make_shared<TroupeCloudTransport>(std::nullopt);
        transport->settingProblem_ = settings.error().message;
        return transport;
    }
    return std::make_shared<TroupeCloudTransport>(std::move(settings.value()));
}

std::string TroupeCloudTransport::description() const {
    return connection_ ? connection_->settings().description : std::string();
}

void TroupeCloudTransport::observeDatabaseIdentity(std::function<void(const std::string&)> observer) {
    identityObserver_ = std::move(observer);
}

void TroupeCloudTransport::observeChanges(std::function<void()> observer) { changeObserver_ = std::move(observer); }

TroupeSyncError TroupeCloudTransport::mapError(const PgError& e) {
    const std::string& s = e.sqlState;
    if (e.settingRefused) return TroupeSyncError::setting(e.message);
    if (s == "3D000") return TroupeSyncError::missing(e.message);  // no database of that name
    if (s == "53100") return TroupeSyncError::quota();             // disk full
    // Authentication, and privileges the role lacks.
    if (s.starts_with("28") || s == "42501") return TroupeSyncError::auth();
    // The connection, the server going down or busy, and conflicts that a new attempt resolves.
    if (s.starts_with("08") || s == "40001" || s == "40P01" || s == "55P03" || s == "57014" || s == "57P01" ||
        s == "57P02" || s == "57P03" || s == "53200" || s == "53300") {
        return TroupeSyncError::transient(e.message);
    }
    if (e.connectionLost) return TroupeSyncError::transient(e.message);
    return TroupeSyncError::permanent(e.message);
}

// Answers at once (on the next turn of the loop) when there is no database to ask.
bool TroupeCloudTransport::unavailable(const std::function<void(TroupeSyncError)>& failWith) {
    if (connection_) return false;
    const TroupeSyncError error =
        settingProblem_ ? TroupeSyncError::setting(*settingProblem_) : TroupeSyncError::notAvailable();
    QTimer::singleShot(0, context_.get(), [failWith, error] { failWith(error); });
    return true;
}

void TroupeCloudTransport::ensureZone(std::function<void(std::optional<TroupeSyncError>)> then) {
    connection_->query(ensureZoneSql, {zoneName}, [then = std::move(then)](Result<PgResult, PgError> r) {
        then(r ? std::nullopt : std::optional<TroupeSyncError>(mapError(r.error())));
    });
}

void TroupeCloudTransport::push(std::vector<TroupeSyncRecord> records, Done<Ok> done) {
    if (records.empty()) {
        QTimer::singleShot(0, context_.get(), [done] { done(Ok{}); });
        return;
    }
    if (unavailable([done](TroupeSyncError e) { done(fail(e)); })) return;
    std::string json = recordsJson(records);
    ensureZone([this, done, json = std::move(json)](std::optional<TroupeSyncError> zoneError) mutable {
        if (zoneError) {
            done(fail(*zoneError));
            return;
        }
        connection_->query(insertSql, {zoneName, std::move(json)}, [done](Result<PgResult, PgError> r) {
            if (r) {
                done(Ok{});
            } else {
                done(fail(mapError(r.error())));
            }
        });
    });
}

void TroupeCloudTransport::pullSince(std::optional<std::int64_t> position, int limit,
                                     Done<std::vector<TroupeSyncRecord>> done) {
    if (unavailable([done](TroupeSyncError e) { done(fail(e)); })) return;
    ensureZone([this, done, position, limit](std::optional<TroupeSyncError> zoneError) {
        if (zoneError) {
            done(fail(*zoneError));
            return;
        }
        connection_->query(
            pullSql, {zoneName, recordType, std::to_string(position.value_or(0)), std::to_string(std::max(limit, 0))},
            [done](Result<PgResult, PgError> r) {
                if (!r) {
                    done(fail(mapError(r.error())));
                    return;
                }
                std::vector<TroupeSyncRecord> records;
                records.reserve(r->rows.size());
                for (const auto& row : r->rows) records.push_back(readRecord(row));
                done(std::move(records));
            });
    });
}

void TroupeCloudTransport::ensureSubscription(Done<Ok> done) {
    if (unavailable([done](TroupeSyncError e) { done(fail(e)); })) return;
    connection_->listen(std::string("\"") + subscriptionId + "\"", [done](Result<PgResult, PgError> r) {
        if (r) {
            done(Ok{});
        } else {
            done(fail(mapError(r.error())));
        }
    });
}

void TroupeCloudTransport::deleteZone(Done<Ok> done) {
    if (unavailable([done](TroupeSyncError e) { done(fail(e)); })) return;
    connection_->query(deleteZoneSql, {zoneName}, [done](Result<PgResult, PgError> r) {
        if (r) {
            done(Ok{});
        } else {
            done(fail(mapError(r.error())));
        }
    });
}

}  // namespace tinkertent
