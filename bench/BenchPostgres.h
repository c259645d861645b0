#pragma once
// The PostgreSQL server a benchmark runs beside: started without one, the program runs itself
// again through tests/support/with-postgres.sh (so `make bench` needs nothing more); fresh
// databases owned by a role with a password, as the program would use them; counting records.

#include <libpq-fe.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace tinkertent::bench {

inline std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Runs the program again beside a server of its own unless it has one; returns only when it has.
inline void besidePostgres(int argc, char** argv, const char* wrapperScript) {
    if (std::getenv("TT_PG_PORT") != nullptr) return;
    std::vector<char*> args;
    std::string wrapper = wrapperScript;
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    args.push_back(wrapper.data());
    args.push_back(self.data());
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    ::execv(wrapper.c_str(), args.data());
    std::_Exit(127);
}

inline void superuser(const std::string& sql, const std::string& database = "postgres") {
    const std::string conninfo =
        "host=" + env("TT_PG_SOCKET_DIR") + " port=" + env("TT_PG_PORT") + " dbname=" + database + " user=postgres";
    PGconn* c = PQconnectdb(conninfo.c_str());
    PQclear(PQexec(c, sql.c_str()));
    PQfinish(c);
}

// A fresh database; its connection string for the application's role, over TCP with a password.
inline std::string freshSetting(const std::string& prefix) {
    static int counter = 0;
    if (counter == 0) superuser("CREATE ROLE troupe_bench LOGIN PASSWORD 'bench-pw'");
    const std::string db = prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    superuser("CREATE DATABASE " + db + " OWNER troupe_bench");
    return "host=127.0.0.1 port=" + env("TT_PG_PORT") + " dbname=" + db + " user=troupe_bench password=bench-pw";
}

inline int rowsIn(const std::string& setting) {
    const auto at = setting.find("dbname=") + 7;
    const std::string db = setting.substr(at, setting.find(' ', at) - at);
    const std::string conninfo =
        "host=" + env("TT_PG_SOCKET_DIR") + " port=" + env("TT_PG_PORT") + " dbname=" + db + " user=postgres";
    PGconn* c = PQconnectdb(conninfo.c_str());
    PGresult* r = PQexec(c, "SELECT count(*) FROM troupe_records");
    const int n = PQresultStatus(r) == PGRES_TUPLES_OK ? std::atoi(PQgetvalue(r, 0, 0)) : -1;
    PQclear(r);
    PQfinish(c);
    return n;
}

}  // namespace tinkertent::bench
