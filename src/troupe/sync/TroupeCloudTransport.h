#pragma once
// The sync transport on the cloud database, PostgreSQL.
//
// Layout (every name a constant here, every value a statement parameter):
// - troupe_zones(zone): one row per record zone; creating a zone is an insert that ignores an
//   existing row, deleting one removes its records with it (foreign key, on delete cascade);
// - troupe_records: one row per record, keyed by (zone, record_name): the zone is a key column,
//   not a partition, so zones need no statements of their own; with record_type, the six fields,
//   and `seq`, a bigserial giving each row its position. A statement trigger takes one advisory
//   lock for each inserting transaction, so positions become visible in the order they were
//   given and a reader that has seen position n has seen everything before it;
// - an insert trigger announces new records with NOTIFY on the channel "troupe-events-sub",
//   which the subscription LISTENs to;
// - troupe_account: one row with a random id, made with the schema. The database's identity is
//   the role, the database and that id: pointing the setting elsewhere, or recreating the
//   database, changes it.
//
// The schema is created on first use, under an advisory lock (two devices may start together).
// A push is two statements: the zone's insert, then all records in one insert (one transaction)
// that skips records already stored: the same event sent twice, after a lost answer, is one row.

#include <QObject>

#include <memory>
#include <optional>
#include <string>

#include "platform/cloud/PgConnection.h"
#include "platform/cloud/PgConnectionSettings.h"
#include "troupe/sync/TroupeSyncTransport.h"

namespace tinkertent {

class TroupeCloudTransport final : public TroupeSyncTransport {
public:
    static constexpr const char* zoneName = "Troupe";
    static constexpr const char* recordType = "TroupeEvent";
    static constexpr const char* subscriptionId = "troupe-events-sub";

    // A transport on these settings; without settings every operation fails with notAvailable.
    explicit TroupeCloudTransport(std::optional<PgConnectionSettings> settings);
    TroupeCloudTransport(std::optional<PgConnectionSettings> settings, PgConnection::Timing timing);
    // From the configured setting: none gives notAvailable, a setting that breaks a rule gives
    // `setting` with the rule (and nothing of the setting's text).
    static std::shared_ptr<TroupeCloudTransport> fromConfiguration();
    static std::shared_ptr<TroupeCloudTransport> fromSettingText(const std::optional<std::string>& text);
    ~TroupeCloudTransport() override;

    void push(std::vector<TroupeSyncRecord> records, Done<Ok> done) override;
    void pullSince(std::optional<std::int64_t> position, int limit, Done<std::vector<TroupeSyncRecord>> done) override;
    void ensureSubscription(Done<Ok> done) override;
    void deleteZone(Done<Ok> done) override;
    void observeDatabaseIdentity(std::function<void(const std::string&)> observer) override;
    void observeChanges(std::function<void()> observer) override;

    // The class of a database failure.
    static TroupeSyncError mapError(const PgError& error);

    // "user@host:port/database" (never the password); empty without settings.
    std::string description() const;
    // For tests: the connection, when there are settings.
    PgConnection* connection() const { return connection_.get(); }

private:
    bool unavailable(const std::function<void(TroupeSyncError)>& failWith);
    void ensureZone(std::function<void(std::optional<TroupeSyncError>)> then);

    std::unique_ptr<PgConnection> connection_;
    std::optional<std::string> settingProblem_;
    std::function<void(const std::string&)> identityObserver_;
    std::function<void()> changeObserver_;
    std::unique_ptr<QObject> context_;  // completions without a connection run in its name
};

}  // namespace tinkertent
