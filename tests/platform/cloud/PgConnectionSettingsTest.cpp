#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "platform/cloud/PgConnectionSettings.h"
#include "support/TempDir.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

PgConnectionSettings::Environment envOf(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

TEST(PgConnectionSettings, TheEnvironmentVariableComesBeforeThePreferenceAndBlankMeansUnset) {
    testsupport::TempPreferences prefs;
    const auto resolve = [&](std::map<std::string, std::string> env) {
        return PgConnectionSettings::resolve(SettingSources{envOf(std::move(env)), &*prefs});
    };
    EXPECT_EQ(resolve({}), std::nullopt);
    prefs->set("TinkertentTroupeDatabase", std::string("dbname=from_pref"));
    EXPECT_EQ(resolve({}), "dbname=from_pref");
    EXPECT_EQ(resolve({{"TINKERTENT_TROUPE_DATABASE", "  "}}), "dbname=from_pref");
    EXPECT_EQ(resolve({{"TINKERTENT_TROUPE_DATABASE", "dbname=from_env"}}), "dbname=from_env");
}

struct HostCase {
    const char* setting;
    std::map<std::string, std::string> env;
    bool accepted;
    const char* sslmode;  // expected sslmode after parsing; "" for none
};

TEST(PgConnectionSettings, AnotherMachineIsReachedOnlyOverVerifiedTls) {
    const HostCase cases[] = {
        {"host=127.0.0.1 dbname=t", {}, true, ""},
        {"host=localhost dbname=t", {}, true, ""},
        {"host=::1 dbname=t", {}, true, ""},
        {"host=/run/postgresql dbname=t", {}, true, ""},
        {"dbname=t", {}, true, ""},  // libpq's default socket
        {"host=db.example.org dbname=t", {}, true, "verify-full"},
        {"host=db.example.org dbname=t sslmode=verify-full", {}, true, "verify-full"},
        {"host=db.example.org dbname=t sslmode=require", {}, false, ""},
        {"host=db.example.org dbname=t sslmode=disable", {}, false, ""},
        {"postgresql://u@10.1.2.3/t?sslmode=prefer", {}, false, ""},
        {"host=127.0.0.1,db.example.org dbname=t", {}, true, "verify-full"},
        {"host=db.example.org hostaddr=127.0.0.1 dbname=t", {}, true, ""},
        // The environment cannot move a checked setting to another machine in the clear.
        {"dbname=t", {{"PGHOST", "db.example.org"}, {"PGSSLMODE", "disable"}}, true, "verify-full"},
        {"hostaddr=10.1.2.3 dbname=t", {}, true, "verify-full"},
        {"dbname=t", {{"PGHOSTADDR", "10.1.2.3"}}, true, "verify-full"},
        // An empty value is none to libpq, which then takes the variable.
        {"host='' dbname=t", {{"PGHOST", "db.example.org"}}, true, "verify-full"},
        {"host=/run/postgresql,db.example.org dbname=t sslmode=prefer", {}, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        auto parsed = PgConnectionSettings::parse(c.setting, envOf(c.env));
        ASSERT_EQ(parsed.ok(), c.accepted);
        if (!parsed) {
            EXPECT_EQ(parsed.error().message, "a troupe database on another machine needs sslmode=verify-full");
            continue;
        }
        EXPECT_EQ(parsed->value("sslmode").value_or(""), c.sslmode);
        EXPECT_EQ(parsed->local, std::string(c.sslmode).empty());
    }
}

// Service files in a folder of their own, and the variables that lead libpq to them.
class PgServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "home");
        std::filesystem::create_directories(dir / "system");
        testsupport::TempDir::writeFile(dir / "home" / ".pg_service.conf", R"(# the user's services
[remote]
host=db.example.org
dbname=troupe

[remote_weak]
host=db.example.org
sslmode=prefer

[remote_verified]
host=db.example.org
sslmode=verify-full

[socket]
host=/run/postgresql

[pinned]
host=db.example.org
hostaddr=127.0.0.1
sslmode=disable

[looked_up]
ldap://ldap.example.org/dc=example?troupe?sub?(cn=troupe)

[nested]
service=remote
)");
        testsupport::TempDir::writeFile(dir / "system" / "pg_service.conf", R"([remote]
host=127.0.0.1

[system_only]
host=10.0.0.5
sslmode=require

[system_socket]
host=/run/system
port=5999
)");
    }
    std::map<std::string, std::string> env(std::map<std::string, std::string> more = {}) const {
        more.emplace("HOME", (dir / "home").string());
        more.emplace("PGSYSCONFDIR", (dir / "system").string());
        return more;
    }

    testsupport::TempDir dir;
};

TEST_F(PgServiceTest, AServiceIsResolvedAsLibpqResolvesItAndThenChecked) {
    struct Case {
        const char* setting;
        std::map<std::string, std::string> env;
        const char* refusal;  // "" when accepted
        const char* host;     // the host handed to libpq
        const char* sslmode;
    };
    const Case cases[] = {
        {"service=remote", {}, "", "db.example.org", "verify-full"},
        {"service=remote_verified", {}, "", "db.example.org", "verify-full"},
        {"service=remote_weak", {}, "a troupe database on another machine needs sslmode=verify-full", "", ""},
        {"dbname=t",
         {{"PGSERVICE", "remote_weak"}},
         "a troupe database on another machine needs sslmode=verify-full",
         "",
         ""},
        {"postgresql:///t?service=remote_weak",
         {},
         "a troupe database on another machine needs sslmode=verify-full",
         "",
         ""},
        // The service's host beats libpq's variable, as it does in libpq.
        {"service=remote_weak",
         {{"PGHOST", "127.0.0.1"}},
         "a troupe database on another machine needs sslmode=verify-full",
         "",
         ""},
        // What the string names beats the service.
        {"service=remote_weak host=127.0.0.1", {}, "", "127.0.0.1", "prefer"},
        {"service=remote sslmode=require",
         {},
         "a troupe database on another machine needs sslmode=verify-full",
         "",
         ""},
        {"service=socket", {}, "", "/run/postgresql", ""},
        {"service=pinned", {}, "", "db.example.org", "disable"},
        // The system's file, and the user's file first.
        {"service=system_only", {}, "a troupe database on another machine needs sslmode=verify-full", "", ""},
        {"service=remote",
         {{"PGSERVICEFILE", "/nonexistent/services"}},
         "the service file that PGSERVICEFILE names is not there",
         "",
         ""},
        {"service=unknown",
         {},
         "the connection service that the troupe database setting (or PGSERVICE) names is not defined",
         "",
         ""},
        {"service=looked_up",
         {},
         "the user's connection service file looks the troupe database's service up in LDAP, which cannot be checked "
         "before connecting",
         "",
         ""},
        {"service=nested", {}, "the user's connection service file nests one service in another", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        auto parsed = PgConnectionSettings::parse(c.setting, envOf(env(c.env)));
        if (*c.refusal != '\0') {
            ASSERT_FALSE(parsed.ok()) << parsed->value("host").value_or("");
            EXPECT_EQ(parsed.error().message, c.refusal);
            continue;
        }
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        EXPECT_EQ(parsed->value("host").value_or(""), c.host);
        EXPECT_EQ(parsed->value("sslmode").value_or(""), c.sslmode);
    }
    // Without PGSERVICEFILE the user's file is found through HOME; the system's file gives what it has.
    auto system = PgConnectionSettings::parse(
        "service=remote", envOf({{"HOME", (dir / "nobody").string()}, {"PGSYSCONFDIR", (dir / "system").string()}}));
    ASSERT_TRUE(system.ok());
    EXPECT_EQ(system->value("host"), "127.0.0.1");
    EXPECT_TRUE(system->local);
}

// Sets process variables for the length of a test, as libpq reads them.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::string>& values) {
        for (const char* name :
             {"HOME", "PGSERVICE", "PGSERVICEFILE", "PGSYSCONFDIR", "PGHOST", "PGHOSTADDR", "PGPORT", "PGDATABASE"}) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(name);
        }
        for (const auto& [name, value] : values) ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// What libpq itself makes of the variables (and the service they name), without connecting.
std::map<std::string, std::string> libpqDefaults() {
    std::map<std::string, std::string> values;
    PQconninfoOption* options = ::PQconndefaults();
    for (PQconninfoOption* o = options; o != nullptr && o->keyword != nullptr; ++o) {
        if (o->val != nullptr) values[o->keyword] = o->val;
    }
    ::PQconninfoFree(options);
    return values;
}

TEST_F(PgServiceTest, TheResolutionAgreesWithLibpqsOwnOnTheWaysAServiceFileIsWritten) {
    testsupport::TempDir::writeFile(dir / "tricky.conf",
                                    "  # comment\n"
                                    "[spaced]   \n"
                                    "   host=/run/spaced   \n"
                                    "port=6001\n"
                                    "port=6002\n"
                                    "[other]\n"
                                    "host=/run/other\n"
                                    "[suffix]and more\n"
                                    "host=/run/suffix\n"
                                    "[SPACED]\n"
                                    "host=/run/upper\n");
    struct Case {
        std::map<std::string, std::string> env;
    };
    const Case cases[] = {
        {{{"PGSERVICE", "remote"}}},
        {{{"PGSERVICE", "socket"}, {"PGHOST", "/run/from-the-variable"}}},
        {{{"PGSERVICE", "system_socket"}}},
        {{{"PGSERVICE", "remote"}, {"HOME", (dir / "nobody").string()}}},
        {{{"PGSERVICE", "spaced"}, {"PGSERVICEFILE", (dir / "tricky.conf").string()}}},
        {{{"PGSERVICE", "SPACED"}, {"PGSERVICEFILE", (dir / "tricky.conf").string()}}},
        {{{"PGSERVICE", "suffix"}, {"PGSERVICEFILE", (dir / "tricky.conf").string()}}},
        {{{"PGSERVICE", "other"}, {"PGSERVICEFILE", (dir / "tricky.conf").string()}, {"PGPORT", "7000"}}},
    };
    for (const auto& c : cases) {
        const auto variables = env(c.env);
        SCOPED_TRACE(variables.at("PGSERVICE") + (c.env.count("HOME") ? " without the user's file" : ""));
        ScopedEnvironment scoped(variables);
        const auto libpq = libpqDefaults();
        auto ours = PgConnectionSettings::parse("application_name=probe", envOf(variables));
        ASSERT_TRUE(ours.ok()) << ours.error().message;
        for (const char* keyword : {"host", "hostaddr", "port", "dbname"}) {
            // libpq's own default port is where we name none.
            if (std::string(keyword) == "port" && !ours->value("port")) continue;
            EXPECT_EQ(ours->value(keyword), libpq.count(keyword) ? std::optional(libpq.at(keyword)) : std::nullopt)
                << keyword;
        }
    }
}

TEST(PgConnectionSettings, ASettingLongerThanTheLimitIsRefusedNotCut) {
    const std::string longest = "dbname=" + std::string(PgConnectionSettings::maxSettingCharacters - 7, 'x');
    EXPECT_TRUE(PgConnectionSettings::parse(longest, envOf({})).ok());
    for (const std::string& tooLong : {longest + "x", "dbname=" + std::string(100'000, 'x')}) {
        auto parsed = PgConnectionSettings::parse(tooLong, envOf({}));
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().message, "the troupe database setting is longer than 4096 characters");
    }
    // Characters, not bytes: 3,007 characters in 5,007 bytes.
    std::string accented = "dbname=" + std::string(1000, 'x');
    for (int i = 0; i < 2000; ++i) accented += "\xc3\xa9";
    EXPECT_TRUE(PgConnectionSettings::parse(accented, envOf({})).ok());
}

TEST(PgConnectionSettings, ThePasswordAppearsInNoDescriptionOrError) {
    auto parsed =
        PgConnectionSettings::parse("host=127.0.0.1 port=5433 dbname=troupe user=flea password=s3cr3t-pw", envOf({}));
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->description, "flea@127.0.0.1:5433/troupe");
    EXPECT_EQ(parsed->redact("auth for s3cr3t-pw failed (s3cr3t-pw)"), "auth for *** failed (***)");

    // libpq's own parse error would quote the text around the mistake.
    auto broken = PgConnectionSettings::parse("host=127.0.0.1 password=s3cr3t-pw 'oops", envOf({}));
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().message.find("s3cr3t"), std::string::npos);
    auto uri = PgConnectionSettings::parse("postgresql://flea:s3cr3t-pw@db.example.org/troupe", envOf({}));
    ASSERT_TRUE(uri.ok());
    EXPECT_EQ(uri->description.find("s3cr3t"), std::string::npos);
    EXPECT_EQ(uri->value("password"), "s3cr3t-pw");  // still given to libpq
}

}  // namespace
}  // namespace tinkertent
