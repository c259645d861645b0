// Where a console line goes: to the component's own reporter when it has one, else through the
// sink the program installs, else warnings to standard error, info lines to standard output and
// debug lines nowhere; each line whole, with its line feed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "platform/foundation/ConsoleReporter.h"
#include "support/CapturedOutput.h"

namespace tinkertent {
namespace {

using testsupport::CapturedOutput;

TEST(ConsoleReporterTest, WithoutASinkWarningsGoToStandardErrorInfoToStandardOutputDebugNowhere) {
    CapturedOutput output;
    printConsoleLine(ConsoleCategory::troupe, ConsoleLevel::warning, "⚠️ Troupe sync: down");
    printConsoleLine(ConsoleCategory::app, ConsoleLevel::info, "🎪  ** Tinkertent is starting! **");
    printConsoleLine(ConsoleCategory::stage, ConsoleLevel::debug, "🔔 Click added! Energy now: 64.2");
    reportLine({}, ConsoleCategory::flea, ConsoleLevel::warning, "⚠️ Custom fleas: unreadable");
    reportLine({}, ConsoleCategory::stage, ConsoleLevel::debug, "💥 Particles created: 60 (total: 60)");
    EXPECT_EQ(output.out(), "🎪  ** Tinkertent is starting! **\n");
    EXPECT_EQ(output.err(), "⚠️ Troupe sync: down\n⚠️ Custom fleas: unreadable\n");
}

std::vector<std::tuple<ConsoleCategory, ConsoleLevel, std::string>> sunk;

TEST(ConsoleReporterTest, AnInstalledSinkHearsEveryLineWithItsCategoryAndLevelAndAReporterWinsOverIt) {
    sunk.clear();
    installConsoleSink([](ConsoleCategory category, ConsoleLevel level, std::string_view line) {
        sunk.emplace_back(category, level, std::string(line));
    });
    std::vector<std::string> collected;
    {
        CapturedOutput output;
        printConsoleLine(ConsoleCategory::input, ConsoleLevel::info, "⌨️ read from 2 input devices");
        reportLine({}, ConsoleCategory::stage, ConsoleLevel::debug, "🖱️ Global click detected");
        reportLine([&](const std::string& line) { collected.push_back(line); }, ConsoleCategory::troupe,
                   ConsoleLevel::warning, "[Troupe] rewrite failure: disk full");
        installConsoleSink(nullptr);
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::info, "back on the stream");
        EXPECT_EQ(output.out(), "back on the stream\n");
        EXPECT_EQ(output.err(), "");
    }
    using Line = std::tuple<ConsoleCategory, ConsoleLevel, std::string>;
    EXPECT_EQ(sunk, (std::vector<Line>{
                        {ConsoleCategory::input, ConsoleLevel::info, "⌨️ read from 2 input devices"},
                        {ConsoleCategory::stage, ConsoleLevel::debug, "🖱️ Global click detected"},
                    }));
    EXPECT_EQ(collected, std::vector<std::string>{"[Troupe] rewrite failure: disk full"});
}

TEST(ConsoleReporterTest, EveryCategoryHasItsOwnNameUnderTheProgramsPrefix) {
    std::vector<std::string> names;
    for (const ConsoleCategory c : kConsoleCategories) {
        const std::string name = consoleCategoryName(c);
        EXPECT_TRUE(name.starts_with("tinkertent.")) << name;
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
        names.push_back(name);
    }
}

}  // namespace
}  // namespace tinkertent
