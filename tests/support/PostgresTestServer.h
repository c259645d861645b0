#pragma once
// The PostgreSQL server that tests/support/with-postgres.sh started for this test program: fresh
// databases for a test, statements run as the superuser, and stopping and starting the server.
// Blocking libpq calls are fine here: this is test code, not the program.

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/MainThreadLoop.h"
#include "support/TempDir.h"

namespace tinkertent::testsupport {

class PostgresTestServer {
public:
    static constexpr const char* role = "troupe_app";
    static constexpr const char* password = "pw-Secret-4711";

    static bool available() { return std::getenv("TT_PG_PORT") != nullptr; }
    static std::string env(const char* name) {
        const char* v = std::getenv(name);
        return v ? v : "";
    }

    // A libpq connection string for the application role over TCP (scram password).
    static std::string tcpSetting(const std::string& database, const std::string& pass = password,
                                  const std::string& user = role) {
        return "host=127.0.0.1 port=" + env("TT_PG_PORT") + " dbname=" + database + " user=" + user +
               " password=" + pass;
    }

    // Runs statements as the superuser over the socket; fails the test on an error.
    static void execute(const std::string& sql, const std::string& database = "postgres") {
        const std::string conninfo =
            "host=" + env("TT_PG_SOCKET_DIR") + " port=" + env("TT_PG_PORT") + " dbname=" + database + " user=postgres";
        PGconn* c = PQconnectdb(conninfo.c_str());
        ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
        PGresult* r = PQexec(c, sql.c_str());
        const auto status = PQresultStatus(r);
        EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << PQresultErrorMessage(r);
        PQclear(r);
        PQfinish(c);
    }

    // The first column of the first row of a query, as text ("" when there is none).
    static std::string scalar(const std::string& sql, const std::string& database) {
        const std::string conninfo =
            "host=" + env("TT_PG_SOCKET_DIR") + " port=" + env("TT_PG_PORT") + " dbname=" + database + " user=postgres";
        PGconn* c = PQconnectdb(conninfo.c_str());
        std::string out;
        if (PQstatus(c) == CONNECTION_OK) {
            PGresult* r = PQexec(c, sql.c_str());
            if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) out = PQgetvalue(r, 0, 0);
            PQclear(r);
        }
        PQfinish(c);
        return out;
    }

    // A new, empty database owned by the application role (made once).
    static std::string freshDatabase() {
        static bool roleMade = false;
        if (!roleMade) {
            execute(std::string("CREATE ROLE ") + role + " LOGIN PASSWORD '" + password + "'");
            roleMade = true;
        }
        static std::atomic<int> counter{0};
        const std::string name = "tt_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        execute("CREATE DATABASE " + name + " OWNER " + role);
        return name;
    }

    // Stops the server at once, as a crash would (no goodbye to clients).
    static void stopImmediately() {
        ASSERT_EQ(std::system((env("TT_PG_CTL") + " -m immediate -w stop >/dev/null 2>&1").c_str()), 0);
    }
    // Stops the server's processes where they stand, as a server that hangs: connections stay open,
    // new ones are taken by the system, and nothing answers. `resume` lets them go on.
    static void stall() { signalServer(SIGSTOP); }
    static void resume() { signalServer(SIGCONT); }
    static void signalServer(int signal) {
        std::ifstream pidFile(env("TT_PG_SOCKET_DIR") + "/data/postmaster.pid");
        pid_t postmaster = 0;
        pidFile >> postmaster;
        ASSERT_GT(postmaster, 0) << "no postmaster.pid";
        ::kill(postmaster, signal);
        // Its children: the backends, the writers.
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            std::getline(stat, line);
            const auto nameEnd = line.rfind(')');  // "pid (name) state ppid ..."
            if (nameEnd == std::string::npos) continue;
            std::istringstream rest(line.substr(nameEnd + 1));
            char state = 0;
            pid_t parent = 0;
            rest >> state >> parent;
            if (parent == postmaster) ::kill(static_cast<pid_t>(std::stol(entry.path().filename())), signal);
        }
    }
    static void start() {
        const std::string command = env("TT_PG_CTL") + " -o '" + env("TT_PG_START_OPTIONS") + "' -l " +
                                    env("TT_PG_LOG") + " -w -t 60 start >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
};

// A test on a fresh database of the server, with the application role's connection string and
// a folder of its own; what finishes off the main thread (a login, a read of the log) comes back
// to the test's loop, as in the program.
class PostgresDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PostgresTestServer::available()) << "run through tests/support/with-postgres.sh";
        database = PostgresTestServer::freshDatabase();
        setting = PostgresTestServer::tcpSetting(database);
    }
    // The records the cloud copy holds (-1 when they cannot be counted).
    int rows() const { return count("SELECT count(*) FROM troupe_records"); }
    int distinctRows() const { return count("SELECT count(DISTINCT event_id) FROM troupe_records"); }
    int count(const std::string& sql) const {
        const std::string n = PostgresTestServer::scalar(sql, database);
        return n.empty() ? -1 : std::stoi(n);
    }

    MainThreadLoop mainThread;
    TempDir temp;
    std::string database;
    std::string setting;
};

}  // namespace tinkertent::testsupport
