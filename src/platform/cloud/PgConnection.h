#pragma once
// One connection to the cloud database (PostgreSQL), driven from the Qt main loop so that nothing
// waits for the server: host names looked up by Qt before libpq is asked to connect (libpq would
// otherwise resolve them synchronously), the login run by libpq on a worker (OffThreadWork: it
// reads files, asks the system's Kerberos library and sets up TLS, and a server that stalls holds
// only that worker), then libpq's non-blocking calls on the made connection, its socket watched by a
// QSocketNotifier.
//
// Thread contract: create, use and destroy on the main thread (the thread of its event loop). The
// login's worker gets the connection's parameters and its deadline, and hands back the connection
// made (or libpq's words why not); a login the connection has given up meanwhile is closed.
//
// Statements run one at a time in the order they were queued. Every value goes in as a text
// parameter ($1, $2, ...); the statement text itself is always a constant of the caller's.
// A connection is made when the first statement is queued; when it breaks, the statement in
// flight and the queued ones fail (nothing is sent twice by this class) and the next statement
// makes a new one. Channels being listened to are listened to again on every new connection, and
// a broken connection that listens is made again by itself, with a capped back-off that doubles
// after every failed attempt and starts again only once a whole round has succeeded: the login,
// every setup step and every LISTEN (a server that takes the login and then refuses the setup is
// not asked again and again).
//
// A host name is looked up before libpq connects; where the settings do not check the server's
// certificate, a name that leads to another machine is refused then, with nothing sent to it.
//
// Completion callbacks run on the main thread, never inside `query`. A callback may destroy the
// connection; callbacks not yet called are then dropped.

#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloud/PgConnectionSettings.h"
#include "platform/foundation/OffThreadWork.h"
#include "platform/foundation/Result.h"

class QSocketNotifier;
class QTimer;
struct pg_conn;

namespace tinkertent {

struct PgError {
    std::string sqlState = {};    // the server's five-character code; empty when there is none
    std::string message = {};     // one line, without the password
    bool connectionLost = false;  // no connection could be made, or it broke under the statement
    bool settingRefused = false;  // the settings' rules refused the host before anything was sent

    bool operator==(const PgError&) const = default;
};

struct PgResult {
    using Row = std::vector<std::optional<std::string>>;  // text form of each column; none for NULL
    std::vector<Row> rows;
    std::int64_t affectedRows = 0;
};

class PgConnection : public QObject {
    Q_OBJECT

public:
    using Params = std::vector<std::optional<std::string>>;
    using Done = std::function<void(Result<PgResult, PgError>)>;
    // A statement run first on every new connection; `check` may refuse its answer, which fails
    // the connection attempt with that error.
    struct SetupStep {
        std::string sql = {};
        std::function<std::optional<PgError>(const PgResult&)> check = {};
    };
    struct Timing {
        int connectTimeoutMs = 10'000;
        int statementTimeoutMs = 30'000;
        int relistenFirstDelayMs = 5'000;  // doubles after every failed attempt ...
        int relistenMaxDelayMs = 300'000;  // ... up to this
    };

    explicit PgConnection(PgConnectionSettings settings);
    PgConnection(PgConnectionSettings settings, Timing timing, QObject* parent = nullptr);
    ~PgConnection() override;

    const PgConnectionSettings& settings() const { return settings_; }

    void query(std::string sql, Params params, Done done);

    void setSessionSetup(std::vector<SetupStep> steps) { setup_ = std::move(steps); }

    // Listens on a channel (a quoted identifier, a constant of the caller's) from now on.
    void listen(const std::string& quotedChannel, Done done);

    bool isConnected() const { return state_ == State::ready; }
    // Counts the connections made so far.
    std::uint64_t generation() const { return generation_; }

    // Closes the connection; queued statements fail as if it had broken.
    void disconnectFromServer();

signals:
    // A NOTIFY on a channel listened to.
    void notified(const QString& channel, const QString& payload);
    // Listening started again on a new connection after a broken one: notifications sent in
    // between were missed.
    void resubscribed();

private:
    enum class State { idle, resolving, connecting, ready };
    struct Pending {
        std::string sql = {};
        Params params = {};
        Done done = {};
        bool setup = false;  // a setup step: a failure fails the connection attempt
        std::function<std::optional<PgError>(const PgResult&)> check = {};
    };

    void pump();
    void startConnect();
    void resolveNext(std::size_t index);
    void beginLibpq();
    void connected();
    void roundSucceeded();
    void send(Pending p);
    void onReadable();
    void onWritable();
    void finishStatement();
    void drainNotifications();
    void dropNotifiers();
    void failConnection(PgError error);
    void watchSocket(bool read, bool write);
    void closeConnection();
    PgError connectionError(const std::string& libpqMessage, bool needsPassword = false) const;

    PgConnectionSettings settings_;
    Timing timing_;
    std::vector<SetupStep> setup_;
    std::vector<std::string> channels_;
    std::vector<std::string> resolvedAddresses_;  // one per host entry; empty when not looked up

    State state_ = State::idle;
    pg_conn* conn_ = nullptr;
    int socketFd_ = -1;
    QSocketNotifier* readNotifier_ = nullptr;   // children; dropped with deleteLater, since they
    QSocketNotifier* writeNotifier_ = nullptr;  // may be dropped from their own signal
    QTimer* deadline_ = nullptr;
    QTimer* relisten_ = nullptr;
    int relistenDelayMs_ = 0;
    bool hadListeningConnection_ = false;

    std::deque<Pending> queue_;
    std::optional<Pending> inFlight_;
    PgResult collected_;  // the answer to the statement in flight, so far
    std::optional<PgError> collectedError_;
    std::uint64_t generation_ = 0;
    std::uint64_t attempt_ = 0;                        // counts the logins begun; only the latest one's outcome counts
    OffThreadWork logins_{"a troupe database login"};  // last: goes first
};

}  // namespace tinkertent
