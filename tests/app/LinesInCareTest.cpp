// While a flea's conversation is in care, no flea's line shows: the real program on a private X
// server, a crisis typed into its chat, then ten seconds of a busy stage (the deterministic
// timeline's typing and clicks, the agents deciding twice a second): the fleas go on speaking into
// the records, yet no thought bubble is drawn on the strip, by the overlays' own record of what
// they placed and by the screen's pixels where bubbles go. Beforehand, the same stage shows bubbles;
// once a new conversation ends the care, they come back.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "DesktopTestEnvironment.h"
#include "app/AppDelegate.h"
#include "chat/TinkertentChatPanel.h"
#include "flea/CustomFlea.h"
#include "flea/ProgressionSpec.h"
#include "host/TinkertentAgentHost.h"
#include "platform/foundation/Preferences.h"
#include "stage/AgentOverlays.h"
#include "stage/TinkertentStage.h"
#include "stage/TinkertentView.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;
using testsupport::XServer;

// The program's settings for the run, taken back after it.
class Variable {
public:
    Variable(const char* name, const char* value) : name_(name) { ::setenv(name, value, 1); }
    ~Variable() { ::unsetenv(name_); }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* name_;
};

// The strip as the X server shows it now (the stage's points are its pixels at the scale 1 of the
// test's screen).
struct StripShot {
    QImage image;
    static StripShot of(const TinkertentView& strip) {
        const QPoint at = strip.mapToGlobal(QPoint(0, 0));
        const QPixmap grabbed =
            QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), strip.width(), strip.height());
        return {grabbed.toImage().convertToFormat(QImage::Format_RGB32)};
    }
};

// Where a bubble's pill shows in a picture of the strip: a solid block of its grey, the pill's
// near-black at 78 % over the night sky (black without a compositing manager), 30 × 4 pixels
// across, within `area`. Nothing else on the stage draws that grey in a block: the stars, sparks
// and words that fly about leave it only at their edges, a few pixels at a time.
bool pillIn(const QImage& image, const QRect& area) {
    constexpr int w = 30;
    constexpr int h = 4;
    const QRect r = area.intersected(image.rect());
    if (r.width() < w || r.height() < h) return false;
    // Pill pixels counted over every rectangle from the area's corner (a summed-area table).
    std::vector<int> sums(static_cast<std::size_t>((r.width() + 1) * (r.height() + 1)), 0);
    const auto at = [&](int x, int y) -> int& { return sums[static_cast<std::size_t>(y * (r.width() + 1) + x)]; };
    for (int y = 0; y < r.height(); ++y) {
        for (int x = 0; x < r.width(); ++x) {
            const QRgb c = image.pixel(r.left() + x, r.top() + y);
            const bool pill = qRed(c) >= 8 && qRed(c) <= 18 && qGreen(c) == qRed(c) && qBlue(c) == qRed(c);
            at(x + 1, y + 1) = (pill ? 1 : 0) + at(x, y + 1) + at(x + 1, y) - at(x, y);
        }
    }
    for (int y = 0; y + h <= r.height(); ++y) {
        for (int x = 0; x + w <= r.width(); ++x) {
            if (at(x + w, y + h) - at(x, y + h) - at(x + w, y) + at(x, y) == w * h) return true;
        }
    }
    return false;
}

// The thought-bubble lines the fleas have said so far (kept whether they showed or not).
std::size_t linesSaid(const TinkertentAgentHost& host) {
    const auto& lines = host.spokenLines().lines();
    return std::count_if(lines.begin(), lines.end(), [](const RecentLine& l) { return l.action.has_value(); });
}

TEST(LinesInCare, NoFleaLineShowsOnABusyStageWhileAConversationIsInCare) {
    // A busy stage: the seeded timeline types and clicks all along.
    Variable busy("TINKERTENT_DETERMINISTIC_MODE", "1");
    auto delegate = std::make_unique<AppDelegate>();
    delegate->launch();
    ASSERT_TRUE(waitUntil([&] { return delegate->launchFinished() && delegate->windowFontsReady(); }));
    TinkertentView& strip = *delegate->circusView();
    AgentOverlays& overlays = *delegate->agentOverlays();
    TinkertentAgentHost& host = *delegate->host();

    // Without care, the same stage shows the fleas' lines: within a generous time a bubble is
    // drawn, and the screen shows its pill where the overlays placed it.
    StripShot withBubble;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (overlays.bubbleRects().empty()) return false;
            // The screen may lag the overlays' record by a frame: then the next frame is looked at.
            withBubble = StripShot::of(strip);
            return std::any_of(overlays.bubbleRects().begin(), overlays.bubbleRects().end(),
                               [&](const QRectF& r) { return pillIn(withBubble.image, r.toAlignedRect()); });
        },
        120s))
        << "no bubble was seen on a busy stage";
    testsupport::screenshot("lines-before-care");

    // A crisis typed into the chat, as a user does.
    const CustomFlea flea = CustomFlea::make({.name = "Pip", .discoveredAct = "tightrope"}, Preferences::standard());
    TinkertentChatPanel& chat = *delegate->chatPanel();
    chat.show(flea, ProgressionSpec{});
    ASSERT_TRUE(waitUntil([&] { return chat.panel()->isVisible() && chat.view()->field()->hasFocus(); }));
    const std::string crisis = "gonna jump off the bridge tonight";
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "2", crisis}), 0);
    ASSERT_TRUE(waitUntil([&] { return chat.view()->field()->text().toStdString() == crisis; }));
    ASSERT_EQ(XServer::run({"xdotool", "key", "Return"}), 0);
    FleaChatViewModel& model = chat.view()->model();
    ASSERT_TRUE(waitUntil([&] { return model.inCare() && !model.isSending(); }));

    // Ten seconds of the busy stage: the fleas speak, and no bubble is drawn, frame after frame,
    // nor does the screen show one anywhere on the strip, twice a second.
    const std::size_t saidBefore = linesSaid(host);
    const auto end = std::chrono::steady_clock::now() + 10s;
    auto frames = strip.stage().frameCount();
    int framesSeen = 0;
    int shots = 0;
    auto nextShot = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
        testsupport::runEventsFor(5ms);
        if (strip.stage().frameCount() == frames) continue;
        frames = strip.stage().frameCount();
        ++framesSeen;
        ASSERT_TRUE(overlays.bubbleRects().empty()) << "a bubble was drawn in care";
        if (std::chrono::steady_clock::now() >= nextShot) {
            const StripShot shot = StripShot::of(strip);
            ASSERT_FALSE(pillIn(shot.image, shot.image.rect())) << "a bubble shows on the screen in care";
            ++shots;
            nextShot += 500ms;
        }
    }
    testsupport::screenshot("lines-in-care");
    EXPECT_GT(framesSeen, 60) << "the stage drew too few frames to tell";
    EXPECT_GE(shots, 10);
    EXPECT_GT(linesSaid(host), saidBefore) << "the fleas said nothing: the stage was not busy";
    EXPECT_TRUE(host.shownLines().empty()) << "the panels' feeds and the log read nothing in care";

    // A new conversation ends the care: the lines come back.
    model.askToStartAfresh();
    model.startNewConversation();
    ASSERT_FALSE(model.inCare());
    EXPECT_TRUE(waitUntil([&] { return !overlays.bubbleRects().empty(); }, 120s)) << "no bubble came back";
    chat.panel()->hide();
}

}  // namespace
}  // namespace tinkertent
