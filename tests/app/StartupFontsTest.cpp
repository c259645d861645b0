// The fonts a start shows are looked up before the strip's first frame, so no frame after it
// waits for fontconfig: with thousands of fonts installed, each look-up on the main thread costs
// a frame's time or more. Counted where fontconfig is called (support/FontconfigCalls.h).

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <memory>

#include "DesktopTestEnvironment.h"
#include "app/AppDelegate.h"
#include "app/TicketIcon.h"
#include "flea/paint/UIFonts.h"
#include "panels/TinkertentPanels.h"
#include "panels/TinkertentSignatureToast.h"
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
// size of badge, and the signature toast.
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
}

TEST(StartupFonts, AfterTheFirstFrameTheMainThreadLooksUpNoFont) {
    FontconfigCalls::watch();
    auto delegate = std::make_unique<AppDelegate>();
    delegate->launch();
    TinkertentView* strip = delegate->circusView();
    ASSERT_NE(strip, nullptr);
    bool shown = false;
    strip->afterFirstFrame([&] { shown = true; });
    ASSERT_TRUE(waitUntil([&] { return shown; }));
    const std::uint64_t atFirstFrame = FontconfigCalls::onMainThread();

    // The rest of the launch (panels, chat, Colony, tray, the agents on stage), clicks that raise
    // words of every size as they shrink, and a status message.
    ASSERT_TRUE(waitUntil([&] { return delegate->launchFinished(); }));
    for (int click = 0; click < 4; ++click) strip->stage().onClick();
    strip->showStatusMessage("Settings saved", Rgba{0.62, 1.0, 0.62});
    drawWhatTheStartShows(*delegate, *strip);
    ASSERT_FALSE(strip->stage().floaters().empty());
    ASSERT_TRUE(waitUntil([&] { return strip->stage().floaters().empty(); })) << "the words rise and fade";

    EXPECT_EQ(FontconfigCalls::onMainThread(), atFirstFrame)
        << "the main thread called " << FontconfigCalls::lastOnMainThread() << " after the first frame";

    // The count does see the main thread's look-ups: a size nothing shows is looked up here.
    (void)QFontMetricsF(UIFonts::systemOfSize(97)).height();
    EXPECT_GT(FontconfigCalls::onMainThread(), atFirstFrame);
}

}  // namespace
}  // namespace tinkertent
