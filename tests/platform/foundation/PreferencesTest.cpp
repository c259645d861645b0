#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "platform/foundation/Preferences.h"
#include "support/NamedPipe.h"
#include "support/TempDir.h"

using namespace tinkertent;
namespace fs = std::filesystem;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    fs::path file() const { return dir_ / "preferences.json"; }
    std::unique_ptr<Preferences> open() {
        return std::make_unique<Preferences>(file(), [this](const std::string& l) { reports_.push_back(l); });
    }
    static std::string read(const fs::path& p) { return testsupport::TempDir::readFile(p); }

    testsupport::TempDir temp_;
    const fs::path& dir_ = temp_.path();
    std::vector<std::string> reports_;
};

}  // namespace

TEST_F(PreferencesTest, EveryTypeSurvivesASaveAndReload) {
    PrefMap nested{{"$odd", PrefValue("dollar key")}, {"n", PrefValue(std::int64_t{5})}};
    const std::vector<std::pair<std::string, PrefValue>> values = {
        {"bool", true},
        {"int", std::int64_t{-9223372036854775807LL}},
        {"double", 2.0},
        {"nan", std::nan("")},
        {"text", "héllo \"/\" \n"},
        {"bytes", Bytes{0, 1, 2, 0xFF, '[', '"'}},
        {"bytes-empty", Bytes{}},
        {"date", Date::fromReference(123456.789)},
        {"date-far-future", Date::fromReference(HUGE_VAL)},
        {"date-nan", Date::fromReference(std::nan(""))},
        {"list", PrefList{PrefValue(1), PrefValue("two"), PrefValue(PrefList{})}},
        {"map", nested},
    };
    {
        auto prefs = open();
        for (const auto& [k, v] : values) prefs->set(k, v);
        ASSERT_TRUE(prefs->flush().ok());
    }
    auto prefs = open();
    EXPECT_FALSE(prefs->loadProblem());
    for (const auto& [k, v] : values) {
        auto got = prefs->object(k);
        ASSERT_TRUE(got) << k;
        if (k == "nan") {
            EXPECT_TRUE(got->is<double>() && std::isnan(*got->get<double>()));
        } else if (k == "date-nan") {
            EXPECT_TRUE(got->is<Date>() && std::isnan(got->get<Date>()->secondsSinceReference));
        } else {
            EXPECT_EQ(*got, v) << k;
        }
    }
    EXPECT_TRUE(prefs->object("double")->is<double>());  // 2.0 stays a double, not an integer
    // Nothing but the file is left in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(PreferencesTest, TypedReadsConvertLikePlatformPreferences) {
    auto prefs = open();
    prefs->set("t", true);
    prefs->set("zero", std::int64_t{0});
    prefs->set("two", std::int64_t{2});
    prefs->set("half", 0.5);
    prefs->set("big", 1e30);
    prefs->set("yes", "YES");
    prefs->set("no", "no");
    prefs->set("numtext", "  -0042abc");
    prefs->set("dtext", "3.75xyz");
    prefs->set("list", PrefList{PrefValue("a"), PrefValue("b")});
    prefs->set("mixed", PrefList{PrefValue("a"), PrefValue(1)});

    struct Row {
        const char* key;
        bool b;
        std::int64_t i;
        double d;
        std::optional<std::string> s;
    };
    const Row rows[] = {
        {"t", true, 1, 1.0, "1"},
        {"zero", false, 0, 0.0, "0"},
        {"two", true, 2, 2.0, "2"},
        {"half", true, 0, 0.5, "0.5"},
        {"big", true, INT64_MAX, 1e30, "1e+30"},
        {"yes", true, 0, 0.0, "YES"},
        {"no", false, 0, 0.0, "no"},
        {"numtext", true, -42, -42.0, "  -0042abc"},
        {"dtext", true, 3, 3.75, "3.75xyz"},
        {"absent", false, 0, 0.0, std::nullopt},
        {"list", false, 0, 0.0, std::nullopt},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(prefs->boolValue(r.key), r.b) << r.key;
        EXPECT_EQ(prefs->integer(r.key), r.i) << r.key;
        EXPECT_EQ(prefs->doubleValue(r.key), r.d) << r.key;
        EXPECT_EQ(prefs->string(r.key), r.s) << r.key;
    }
    EXPECT_TRUE(prefs->isBool("t"));
    EXPECT_FALSE(prefs->isBool("two"));
    EXPECT_FALSE(prefs->isBool("yes"));
    EXPECT_EQ(prefs->stringList("list"), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(prefs->stringList("mixed"));
    EXPECT_FALSE(prefs->data("yes"));
    EXPECT_FALSE(prefs->date("half"));
    EXPECT_FALSE(prefs->map("list"));

    prefs->remove("t");
    EXPECT_FALSE(prefs->contains("t"));
}

TEST_F(PreferencesTest, ADamagedFileIsKeptAsideAndReportedOnce) {
    const std::string damaged = R"({"tt_custom_fleas": {"$bytes": "AAA)";
    std::ofstream(file()) << damaged;
    {
        auto prefs = open();
        ASSERT_TRUE(prefs->loadProblem());
        EXPECT_EQ(reports_.size(), 1u);
        EXPECT_FALSE(prefs->contains("tt_custom_fleas"));
        // The damaged bytes are aside: every later save goes through, not only the first.
        for (int i = 1; i <= 6; ++i) {
            prefs->set("fresh", i);
            ASSERT_TRUE(prefs->flush().ok()) << "save " << i;
        }
    }
    int asideCount = 0;
    for (const auto& e : fs::directory_iterator(dir_)) {
        if (e.path().filename().string().starts_with("preferences.json.damaged-")) {
            ++asideCount;
            EXPECT_EQ(read(e.path()), damaged);
        }
    }
    EXPECT_EQ(asideCount, 1);
    auto again = open();
    EXPECT_FALSE(again->loadProblem());
    EXPECT_EQ(again->integer("fresh"), 6);
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(PreferencesTest, ValuesThatLookLikeTypedWrappersStayDamagedNotMisread) {
    // A one-key object with an unknown "$" key is not a map we wrote.
    EXPECT_FALSE(Preferences::decodeFile(R"({"k": {"$what": 1}})").ok());
    EXPECT_FALSE(Preferences::decodeFile(R"([1,2])").ok());
    EXPECT_FALSE(Preferences::decodeFile(R"({"k": {"$bytes": "!!!!"}})").ok());
    EXPECT_TRUE(Preferences::decodeFile(R"({"k": {"$$what": 1}})").ok());
}

TEST_F(PreferencesTest, ManyQuickWritesEndInTheLastValue) {
    {
        auto prefs = open();
        for (int i = 0; i < 500; ++i) prefs->set("counter", i);
    }  // the destructor saves what is pending
    EXPECT_EQ(open()->integer("counter"), 499);
}

TEST_F(PreferencesTest, TheSameValueSetAgainIsNotWrittenAgain) {
    // Each save replaces the file with a new one: its inode tells whether a save ran.
    const auto inode = [this] {
        struct stat s {};
        return ::stat(file().c_str(), &s) == 0 ? s.st_ino : 0;
    };
    auto prefs = open();
    prefs->set("k", PrefList{1, "two"});
    ASSERT_TRUE(prefs->flush().ok());
    const auto written = inode();
    ASSERT_NE(written, 0u);
    prefs->set("k", PrefList{1, "two"});
    ASSERT_TRUE(prefs->flush().ok());
    EXPECT_EQ(inode(), written);
    prefs->set("k", PrefList{1, "three"});
    ASSERT_TRUE(prefs->flush().ok());
    EXPECT_NE(inode(), written);
    EXPECT_EQ(open()->object("k"), PrefValue(PrefList{1, "three"}));
}

TEST_F(PreferencesTest, AFailedSaveIsReportedAndKept) {
    fs::create_directories(file());  // a folder where the file should be: unreadable, never replaced
    auto prefs = open();
    EXPECT_TRUE(prefs->loadProblem());
    prefs->set("k", 1);
    EXPECT_FALSE(prefs->flush().ok());
    EXPECT_TRUE(prefs->saveProblem());
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_EQ(prefs->integer("k"), 1);  // still there in memory
    fs::remove_all(file());
    EXPECT_TRUE(prefs->flush().ok());
    EXPECT_FALSE(prefs->saveProblem());
    EXPECT_EQ(open()->integer("k"), 1);
    // Once the unreadable file has gone, the file this suite saves is its own to replace.
    prefs->set("k", 2);
    EXPECT_TRUE(prefs->flush().ok());
    EXPECT_EQ(open()->integer("k"), 2);
}

// A named pipe in the file's place is not waited on: it cannot be read, is reported with what it
// is and stays untouched, as an unreadable file does.
TEST_F(PreferencesTest, ANamedPipeInTheFilesPlaceIsNotWaitedOn) {
    testsupport::NamedPipe pipe(file());
    ASSERT_TRUE(pipe.ok());
    std::unique_ptr<Preferences> prefs;
    EXPECT_TRUE(pipe.endsWithoutWaiting([&] { prefs = open(); }));
    ASSERT_TRUE(prefs && prefs->loadProblem());
    EXPECT_EQ(*prefs->loadProblem(), "preferences file " + file().string() + " cannot be read (it is a named pipe)");
    EXPECT_EQ(reports_, std::vector<std::string>{"⚠️ " + *prefs->loadProblem()});
    prefs->set("k", 1);
    EXPECT_FALSE(prefs->flush().ok());
    EXPECT_EQ(fs::status(file()).type(), fs::file_type::fifo);
}

// A file far larger than any suite (a sparse one of 64 GiB, which costs no disk) is never read:
// it is reported, kept aside whole, and the suite saves into a new file. A large suite (a roster
// of a megabyte and more) is read and kept.
TEST_F(PreferencesTest, AFileFarLargerThanAnySuiteIsKeptAsideUnreadAndALargeSuiteIsKept) {
    const std::string roster(1'150'000, 'f');
    {
        auto prefs = open();
        prefs->set("tt_custom_fleas", roster);
        ASSERT_TRUE(prefs->flush().ok());
    }
    ASSERT_GT(fs::file_size(file()), 1'100'000u);
    EXPECT_EQ(open()->string("tt_custom_fleas"), roster);
    EXPECT_EQ(reports_, std::vector<std::string>{});

    fs::remove(file());
    std::ofstream{file()};
    fs::resize_file(file(), std::uintmax_t{64} << 30);
    auto prefs = open();
    ASSERT_TRUE(prefs->loadProblem());
    const std::string said = "preferences file " + file().string() +
                             " cannot be read (it is larger than 64 MiB); kept aside as preferences.json.damaged-";
    EXPECT_TRUE(prefs->loadProblem()->starts_with(said)) << *prefs->loadProblem();
    EXPECT_EQ(reports_, std::vector<std::string>{"⚠️ " + *prefs->loadProblem()});
    EXPECT_TRUE(prefs->keys().empty());
    const fs::path aside = dir_ / prefs->loadProblem()->substr(prefs->loadProblem()->rfind(' ') + 1);
    EXPECT_EQ(fs::file_size(aside), std::uintmax_t{64} << 30);
    prefs->set("k", 1);
    ASSERT_TRUE(prefs->flush().ok());
    EXPECT_EQ(open()->integer("k"), 1);
}

TEST_F(PreferencesTest, AFileNestedTooDeeplyIsDamagedNotACrash) {
    const auto nested = [](int depth) {
        return "{\"k\": " + std::string(static_cast<std::size_t>(depth), '[') +
               std::string(static_cast<std::size_t>(depth), ']') + "}";
    };
    EXPECT_TRUE(Preferences::decodeFile(nested(Preferences::maxNesting - 1)).ok());
    // Brackets inside a text are no nesting.
    EXPECT_TRUE(Preferences::decodeFile("{\"k\": \"\\\"" + std::string(300, '[') + "\"}").ok());
    std::ofstream(file()) << nested(40000);
    auto prefs = open();
    ASSERT_TRUE(prefs->loadProblem());
    EXPECT_NE(prefs->loadProblem()->find("nested too deeply"), std::string::npos);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_FALSE(fs::exists(file()));  // set aside
}

TEST_F(PreferencesTest, TextThatIsNotUtf8IsStoredWithReplacementCharacters) {
    const std::string bad = std::string("a\xFF") + "b\xE2\x82";
    const std::string kept = "a\uFFFDb\uFFFD\uFFFD";
    {
        auto prefs = open();
        prefs->set("text", bad);
        prefs->set("list", PrefList{PrefValue(bad)});
        prefs->set(bad, PrefMap{{bad, PrefValue(1)}});
        EXPECT_EQ(prefs->string("text"), kept);  // what is read is what is saved
        ASSERT_TRUE(prefs->flush().ok());
        EXPECT_EQ(reports_.size(), 1u);
    }
    auto prefs = open();
    EXPECT_EQ(prefs->string("text"), kept);
    EXPECT_EQ(prefs->object("list"), PrefValue(PrefList{PrefValue(kept)}));
    EXPECT_EQ(prefs->object(kept), PrefValue(PrefMap{{kept, PrefValue(1)}}));
}

TEST(PreferencesSuites, SuiteNamesBecomeSafeFileNames) {
    EXPECT_EQ(Preferences::suiteFileName("group.com.example.tinkertent"), "group.com.example.tinkertent.json");
    EXPECT_EQ(Preferences::suiteFileName("../../etc/passwd"), ".._.._etc_passwd.json");
    EXPECT_EQ(Preferences::suiteFileName(".."), "_...json");
    EXPECT_EQ(Preferences::suiteFileName(""), "_.json");
}
