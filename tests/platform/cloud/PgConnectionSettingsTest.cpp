#include <gtest/gtest.h>

#include <map>

#include "platform/cloud/PgConnectionSettings.h"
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
