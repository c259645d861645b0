// The main thread looks up no font for what a start shows: the stages' texts, the close button's
// and the tray icon's are set off the main thread, and the windows' fonts (a window's texts are
// the toolkit's to set on the main thread) are made ready after the launch, one a turn of the
// loop. With thousands of fonts installed, each look-up on the main thread costs milliseconds.
// Counted where fontconfig is called (support/FontconfigCalls.h).

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QMessageBox>
#include <QPainter>

#include <memory>

#include "DesktopTestEnvironment.h"
#include "app/AppDelegate.h"
#include "app/TicketIcon.h"
#include "flea/paint/UIFonts.h"
#include "panels/TinkertentDragDownLog.h"
#include "panels/TinkertentPanels.h"
#include "panels/TinkertentSignatureToast.h"
#include "platform/desktop/StartupFonts.h"
#include "stage/AgentAnchors.h"
#include "stage/AgentOverlays.h"
#include "stage/FakeAgentLink.h"
#include "stage/TinkertentStage.h"
#include "stage/TinkertentView.h"
#include "support/FontconfigCalls.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using testsupport::waitUntil;
namespace FontconfigCalls = testsupport::FontconfigCalls;

// What the first seconds can show besides the strip's own frames: the overlays over every
// resident (a line with an emoji, a refusal, an initiative's sparkle), the tray icon with each
// size of badge, the signature toast and a message box (as yesterday's banner asks).
void drawWhatTheStartShows(AppDelegate& delegate, TinkertentView& strip) {
    stagetest::FakeLink link;
    const Date now = SystemClock::shared().now();
    for (const std::string_view resident : AgentAnchors::residents) {
        const std::string flea(resident);
        link.lines[flea] = {"What a night under the big top! 🎪", now};
        link.flickers.insert(flea);
        link.actions[flea] = AgentAction::perform_signature;
    }
    AgentOverlays overlays(link);
    QImage picture(strip.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    overlays.draw(painter, strip.stage());
    painter.end();

    for (const std::int64_t count : {7, 42, 120}) (void)TicketIcon::draw(count);
    delegate.panels()->signatureToast().surface("Pip", AgentAction::perform_signature, "Ta-da! ✨ Did you see that?");
    QMessageBox box(QMessageBox::Question, "Tinkertent", "Yesterday's chapter: the big top 🎪. Open it?");
    (void)box.sizeHint();
}

TEST(StartupFonts, AfterTheFirstFrameTheMainThreadLooksUpOnlyTheWindowsFontsAndThenNone) {
    FontconfigCalls::watch();
    // As the program's main does, right after the application is made.
    AppDelegate::warmUpFonts();
    auto delegate = std::make_unique<AppDelegate>();
    delegate->launch();
    TinkertentView* strip = delegate->circusView();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(testsupport::waitForFirstFrame(*strip));
    const std::uint64_t atFirstFrame = FontconfigCalls::onMainThread();

    // The rest of the launch: panels, chat, Colony, the agents, the tray; then the windows' fonts.
    ASSERT_TRUE(waitUntil([&] { return delegate->launchFinished() && delegate->windowFontsReady(); }));
    const std::uint64_t launched = FontconfigCalls::onMainThread();
    // The toast's and the drag-down log's fonts as drawn and as measured, and the application's
    // (its family looked up first).
    const std::size_t windowFonts = TinkertentSignatureToast::fontSamples(PanelScale(1)).size() +
                                    TinkertentDragDownLog::fontSamples(PanelScale(1)).size() + 2;
    EXPECT_LE(launched - atFirstFrame, windowFonts * 4)
        << "an engine and an emoji engine for each of the windows' fonts";
    EXPECT_EQ(FontconfigCalls::sortsOnMainThread(), 0u) << "fallback lists are made off the main thread";

    // Clicks that raise words of every size as they shrink, a status message, and what else the
    // first seconds can show.
    for (int click = 0; click < 4; ++click) strip->stage().onClick();
    strip->showStatusMessage("Settings saved", Rgba{0.62, 1.0, 0.62});
    drawWhatTheStartShows(*delegate, *strip);
    ASSERT_FALSE(strip->stage().floaters().empty());
    ASSERT_TRUE(waitUntil([&] { return strip->stage().floaters().empty(); })) << "the words rise and fade";

    EXPECT_EQ(FontconfigCalls::onMainThread(), launched)
        << "the main thread called " << FontconfigCalls::lastOnMainThread() << " after the launch";

    // The count does see the main thread's look-ups: a size nothing shows is looked up here.
    (void)QFontMetricsF(UIFonts::systemOfSize(97)).height();
    EXPECT_GT(FontconfigCalls::onMainThread(), launched);
}

}  // namespace
}  // namespace tinkertent
