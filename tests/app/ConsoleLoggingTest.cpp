// The program's console on the toolkit's logging: lines keep their text, warnings go to standard
// error and the rest to standard output, debug lines stay off until TINKERTENT_DEBUG or a
// logging rule turns them on, and the toolkit's own messages still reach standard error.

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QtGlobal>

#include "app/ConsoleLogging.h"
#include "platform/foundation/ConsoleReporter.h"
#include "support/CapturedOutput.h"

namespace tinkertent {
namespace {

using testsupport::CapturedOutput;

void speak() {
    printConsoleLine(ConsoleCategory::app, ConsoleLevel::info, "🎪  ** Tinkertent is starting! **");
    printConsoleLine(ConsoleCategory::troupe, ConsoleLevel::warning, "⚠️ Troupe sync: database_unreachable");
    printConsoleLine(ConsoleCategory::stage, ConsoleLevel::debug, "🔔 Click added! Energy now: 64.25472329999866");
    printConsoleLine(ConsoleCategory::input, ConsoleLevel::debug, "an input debug line");
}

TEST(ConsoleLoggingTest, DebugLinesAreOffUntilARuleOrTheSwitchTurnsThemOn) {
    struct Step {
        const char* rules;  // null: the debug switch instead
        std::string out;
    };
    const std::string start = "🎪  ** Tinkertent is starting! **\n";
    const Step steps[] = {
        {"", start},
        {"tinkertent.stage.debug=true", start + "🔔 Click added! Energy now: 64.25472329999866\n"},
        {"tinkertent.*.debug=true\ntinkertent.app.info=false",
         "🔔 Click added! Energy now: 64.25472329999866\nan input debug line\n"},
        {nullptr, start + "🔔 Click added! Energy now: 64.25472329999866\nan input debug line\n"},
    };
    ConsoleLogging::install(std::nullopt);
    for (const Step& step : steps) {
        if (step.rules != nullptr) {
            QLoggingCategory::setFilterRules(QString::fromUtf8(step.rules));
        } else {
            QLoggingCategory::setFilterRules({});
            ConsoleLogging::install(true);
        }
        CapturedOutput output;
        speak();
        EXPECT_EQ(output.out(), step.out) << (step.rules ? step.rules : "TINKERTENT_DEBUG");
        EXPECT_EQ(output.err(), "⚠️ Troupe sync: database_unreachable\n");
    }
    QLoggingCategory::setFilterRules({});
    installConsoleSink(nullptr);
}

TEST(ConsoleLoggingTest, TheToolkitsOwnMessagesStillReachStandardError) {
    ConsoleLogging::install(std::nullopt);
    CapturedOutput output;
    qWarning("QXcbConnection: a message of the toolkit's");
    EXPECT_NE(output.err().find("QXcbConnection: a message of the toolkit's"), std::string::npos) << output.err();
    EXPECT_EQ(output.out(), "");
    installConsoleSink(nullptr);
}

}  // namespace
}  // namespace tinkertent
