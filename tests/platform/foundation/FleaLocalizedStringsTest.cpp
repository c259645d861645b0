// The string facade: the default comes back with its placeholders filled in one pass; the
// catalog lookups answer nothing; the catalog reader takes the JSON format and refuses damage.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/FleaLocalizedStrings.h"
#include "support/TempDir.h"

namespace tinkertent {
namespace {

namespace strings = FleaLocalizedStrings;

TEST(FleaLocalizedStrings, FillsEveryTokenOfTheDefaultAndIgnoresTheKey) {
    EXPECT_EQ(strings::string("a.key", {{"name", "Pip"}}, "Hello {name}"), "Hello Pip");
    EXPECT_EQ(strings::string("another.key", {{"name", "Pip"}}, "Hello {name}"), "Hello Pip");
    EXPECT_EQ(strings::string("k", {{"x", "1"}}, "{x}+{x}={x}{x}"), "1+1=11");
    EXPECT_EQ(strings::string("k", {{"a", "A"}, {"b", "B"}}, "{b}{a}"), "BA");
}

TEST(FleaLocalizedStrings, LeavesWhatHasNoEntryAsWritten) {
    const struct {
        const char* text;
        std::vector<strings::Placeholder> map;
        const char* expected;
    } cases[] = {
        {"no braces at all", {{"x", "1"}}, "no braces at all"},
        {"Hello {name}", {}, "Hello {name}"},
        {"Hello {who}", {{"name", "Pip"}}, "Hello {who}"},
        {"Hello {Name}", {{"name", "Pip"}}, "Hello {Name}"},
        {"{name", {{"name", "Pip"}}, "{name"},
        {"{{name}}", {{"name", "Pip"}}, "{Pip}"},
    };
    for (const auto& c : cases) EXPECT_EQ(strings::string("k", c.map, c.text), c.expected) << c.text;
}

// A value is never read as a placeholder, whatever the order of the entries.
TEST(FleaLocalizedStrings, NeverFillsTextThatCameFromAValue) {
    EXPECT_EQ(strings::string("k", {{"primary", "{other}"}, {"other", "Rex"}}, "{primary} and {other}"),
              "{other} and Rex");
    EXPECT_EQ(strings::string("k", {{"other", "Rex"}, {"primary", "{other}"}}, "{primary} and {other}"),
              "{other} and Rex");
    EXPECT_EQ(strings::substitute("{a}", {{"a", "{a}"}}), "{a}");
}

TEST(FleaLocalizedStrings, CatalogLookupsAnswerNothingWhileNoCatalogIsInstalled) {
    EXPECT_EQ(strings::string("narrative.tone.clean_success", {{"x", "y"}}), std::nullopt);
    EXPECT_EQ(strings::lines("narrative.hooks.cleanSuccess"), std::nullopt);
    EXPECT_TRUE(strings::bankKeys("dialogue.").empty());
    EXPECT_FALSE(strings::catalog().has_value());
    EXPECT_EQ(strings::availableLocales(), std::vector<std::string>{"en"});
    EXPECT_EQ(strings::sourceLanguage, "en");
}

TEST(FleaLocalizedStrings, PreferredLocaleIsEnglishUntilOneIsSet) {
    EXPECT_EQ(strings::preferredLocale(), "en");
    strings::setPreferredLocale("de");
    EXPECT_EQ(strings::preferredLocale(), "de");
    strings::setPreferredLocale(std::nullopt);
    EXPECT_EQ(strings::preferredLocale(), "en");
}

TEST(FleaLocalizedStrings, ReadsStringEntriesAndLineBanks) {
    const auto catalog = strings::parseCatalog(R"({
      "schema_version": 2,
      "source_language": "en",
      "namespaces": {
        "greeting": {"value": "Hello {name}", "placeholders": ["name"], "comment": "hi",
                     "locales": {"de": "Hallo {name}", "fr": 3, "es": ""}},
        "both": {"value": "text wins", "lines": [{"text": "a line"}]},
        "bad.placeholders": {"value": "v", "placeholders": ["ok", 1]},
        "bank": {"comment": "lines", "lines": [{"text": "one", "tone": "proud"}, {"tone": "brave"}, {"text": "two", "tone": 5}],
                 "locales": {"de": [{"text": "eins"}], "fr": [{"tone": "x"}], "es": "nope"}},
        "empty.bank": {"lines": [{"tone": "x"}]},
        "skipped.number": {"value": 5},
        "skipped.lines": {"lines": [1, 2]}
      }
    })");
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->sourceLanguage, "en");

    const auto& greeting = catalog->strings.at("greeting");
    EXPECT_EQ(greeting.value, "Hello {name}");
    EXPECT_EQ(greeting.placeholders, std::vector<std::string>{"name"});
    EXPECT_EQ(greeting.comment, "hi");
    EXPECT_EQ(greeting.localizedValues, (std::map<std::string, std::string>{{"de", "Hallo {name}"}, {"es", ""}}));
    EXPECT_EQ(greeting.valueForLocale("de"), "Hallo {name}");
    EXPECT_EQ(greeting.valueForLocale("es"), "");
    EXPECT_EQ(greeting.valueForLocale("it"), "Hello {name}");
    EXPECT_EQ(catalog->strings.at("both").value, "text wins");
    EXPECT_EQ(catalog->lineBanks.count("both"), 0u);
    EXPECT_TRUE(catalog->strings.at("bad.placeholders").placeholders.empty());

    const auto& bank = catalog->lineBanks.at("bank");
    EXPECT_EQ(bank.lines, (std::vector<strings::LineEntry>{{"one", "proud"}, {"two", std::nullopt}}));
    EXPECT_EQ(bank.comment, "lines");
    EXPECT_EQ(bank.localizedLines.size(), 1u);
    EXPECT_EQ(bank.linesForLocale("de"), (std::vector<strings::LineEntry>{{"eins", std::nullopt}}));
    EXPECT_EQ(bank.linesForLocale("fr"), bank.lines);
    EXPECT_TRUE(catalog->lineBanks.at("empty.bank").lines.empty());
    EXPECT_EQ(catalog->strings.count("skipped.number") + catalog->lineBanks.count("skipped.lines"), 0u);
    EXPECT_EQ(catalog->allLocales(), (std::set<std::string>{"de", "en", "es"}));
}

TEST(FleaLocalizedStrings, RefusesWhatIsNoCatalog) {
    for (const char* json : {"not json", "[]", "{}", R"({"source_language": "en"})", R"({"namespaces": []})",
                             R"({"namespaces": {"a": {"value": "x"}, "b": "text"}})"}) {
        EXPECT_FALSE(strings::parseCatalog(json)) << json;
    }
    const auto empty = strings::parseCatalog(R"({"namespaces": {}, "source_language": "fr"})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->sourceLanguage, "fr");
    EXPECT_TRUE(empty->strings.empty() && empty->lineBanks.empty());
    EXPECT_EQ(strings::parseCatalog(R"({"namespaces": {}, "source_language": 7})")->sourceLanguage, "en");
}

// A missing or damaged file leaves the built-in texts, with one notice that names the file.
TEST(FleaLocalizedStrings, AMissingOrDamagedCatalogFileReportsOnceAndGivesNone) {
    testsupport::TempDir dir;
    std::ofstream(dir / "damaged.json") << "{\"namespaces\": ";
    std::ofstream(dir / "good.json") << R"({"schema_version": 1, "namespaces": {"k": {"value": "v"}}})";
    for (const char* name : {"missing.json", "damaged.json"}) {
        std::vector<std::string> lines;
        EXPECT_FALSE(strings::parseCatalogAt(dir / name, [&](const std::string& l) { lines.push_back(l); }));
        ASSERT_EQ(lines.size(), 1u) << name;
        EXPECT_NE(lines[0].find(name), std::string::npos);
    }
    std::vector<std::string> lines;
    const auto good = strings::parseCatalogAt(dir / "good.json", [&](const std::string& l) { lines.push_back(l); });
    ASSERT_TRUE(good);
    EXPECT_EQ(good->strings.at("k").value, "v");
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace tinkertent
