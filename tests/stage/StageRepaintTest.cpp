// The stage kept as one picture and repainted only where it changed: frame after frame of a busy
// show (clicks, typing, the storm, props, words, the agent's marks, custom fleas, idle scenes and
// back) it stays the very picture a whole repaint gives, at several scales and pixel ratios; and
// a stage at rest repaints little of itself; and the frames of a typed-at show wake none of the
// toolkit's threads.
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "FakeAgentLink.h"
#include "StageRig.h"
#include "stage/AgentOverlays.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

using namespace stagetest;

// A stage with the agent's marks over it, its kept picture, and a second renderer for whole frames.
struct Repainted {
    FakeLink link;
    testsupport::TempPreferences prefs;
    AgentOverlays overlays{link, &*prefs};
    StageRig rig;
    QImage kept;
    SystemRandomSource wholeRandom{99};
    StageRenderer whole{&wholeRandom};

    Repainted(RigOptions options, double ratio) : rig((options.agent = &link, options)) {
        rig.renderer.setAgentOverlays(&overlays);
        whole.setAgentOverlays(&overlays);
        kept = QImage(static_cast<int>(std::ceil(options.width * ratio)),
                      static_cast<int>(std::ceil(options.height * ratio)), QImage::Format_ARGB32_Premultiplied);
        kept.setDevicePixelRatio(ratio);
    }

    QRegion repaint() { return rig.renderer.paintChanges(kept, rig.stage); }

    const QImage& wholeFrame() {
        if (wholeImage.size() != kept.size()) {
            wholeImage = QImage(kept.size(), QImage::Format_ARGB32_Premultiplied);
            wholeImage.setDevicePixelRatio(kept.devicePixelRatio());
        }
        wholeImage.fill(Qt::transparent);
        QPainter painter(&wholeImage);
        whole.draw(painter, rig.stage);
        painter.end();
        return wholeImage;
    }
    QImage wholeImage;
};

// Where two pictures first differ by more than two levels in a channel of their premultiplied
// pixels, as text; empty when they never do. (Clipped to different places, the toolkit's
// rasteriser may round an edge pixel a level apart; a place left unpainted differs by far more.)
std::string firstDifference(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int most = std::max({std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                       std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x]))});
            if (most > 0) {
                return "at (" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + QColor::fromRgba(p[x]).name(QColor::HexArgb).toStdString() + " kept, " +
                       QColor::fromRgba(q[x]).name(QColor::HexArgb).toStdString() + " whole (premultiplied)";
            }
        }
    }
    return {};
}

// How often each thread of the toolkit's pool (it names them so) has been woken, by thread. The
// raster engine hands a large fill to that pool, waking its threads from the frame.
std::map<std::string, long> toolkitPoolWakeups() {
    std::map<std::string, long> woken;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (!name.starts_with("Thread (pooled)")) continue;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("voluntary_ctxt_switches:"))
                woken[task.path().filename()] = std::stol(line.substr(24));
        }
    }
    return woken;
}

struct Show {
    const char* name;
    RigOptions options;
    double ratio;
};

void PrintTo(const Show& show, std::ostream* out) { *out << show.name; }

class StageRepaint : public ::testing::TestWithParam<Show> {};

TEST_P(StageRepaint, TheKeptPictureIsTheWholePictureFrameAfterFrame) {
    const Show& show = GetParam();
    Repainted s(show.options, show.ratio);
    TinkertentStage& stage = s.rig.stage;
    const std::vector<CustomFlea> roster{CustomFlea{
        .name = "Emerald", .bodyColorIndex = 3, .discoveredAct = "juggling", .createdAt = Date::fromReference(10)}};
    stage.setUpdateAvailableVersion("9.9.9");
    bool idled = false;
    int stormy = 0;
    // What a window shown only the places each frame reports would hold.
    QImage shown(s.kept.size(), QImage::Format_ARGB32_Premultiplied);
    for (int frame = 0; frame < 280; ++frame) {
        // Brisk typing with a click now and then; then quiet, the reservoir empty, until an idle
        // scene plays (the idle clock runs ten times fast); then typing again.
        const bool typing = frame < 100 || frame >= 240;
        if (typing && frame % 3 == 0) stage.addKeypress();
        if (typing && frame % 25 == 0) stage.addClick();
        if (frame == 100) stage.energy().value = stage.energy().smooth = 0;
        if (frame == 20) stage.showStatusMessage("Diagnostics exported", Colors::gold);
        if (frame == 30) s.link.lines["Nova"] = {"A wire is only a promise", s.rig.clock.now()};
        if (frame == 40) s.link.actions["Fizz"] = AgentAction::perform_signature;
        if (frame == 50) s.link.flickers.insert("Rex");
        if (frame == 60) s.link.moods["Pip"] = AgentMood{.confidence = 0.9, .nerves = 0.2, .joy = 0.7, .pride = 0.4};
        if (frame == 80) s.link.flickers.clear();
        if (frame == 90) s.link.actions.clear();
        s.rig.frame({.roster = frame < 150 ? &roster : nullptr, .progression = shippedProgression()});
        idled = idled || stage.idlePhase() >= 3;
        stormy += stage.energy().normalized() > 0.75 ? 1 : 0;
        const double ratio = s.kept.devicePixelRatio();
        for (const QRect& place : s.repaint()) {
            const QRect pixels =
                QTransform::fromScale(ratio, ratio).mapRect(QRectF(place)).toAlignedRect() & s.kept.rect();
            for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
                std::memcpy(shown.scanLine(y) + pixels.left() * 4, s.kept.constScanLine(y) + pixels.left() * 4,
                            static_cast<std::size_t>(pixels.width()) * 4);
            }
        }
        ASSERT_EQ(firstDifference(shown, s.kept), "") << "the places reported, frame " << frame;
        const std::string difference = firstDifference(s.kept, s.wholeFrame());
        if (!difference.empty()) {
            keep(s.kept, std::string("repaint-kept-") + show.name);
            keep(s.wholeFrame(), std::string("repaint-whole-") + show.name);
        }
        ASSERT_EQ(difference, "") << "frame " << frame << ", idle phase " << stage.idlePhase();
    }
    EXPECT_GT(stormy, 10) << "a sparkle storm blew";
    EXPECT_TRUE(idled) << "an idle scene played";
    EXPECT_EQ(stage.idlePhase(), 0) << "and typing ended it";
}

INSTANTIATE_TEST_SUITE_P(
    Shows, StageRepaint,
    ::testing::Values(
        Show{"strip", {.width = 800, .height = 150, .settings = {.idleFast = true}}, 1.0},
        Show{"hidpi", {.width = 400, .height = 188, .settings = {.uiScale = 1.25, .idleFast = true}}, 2.0},
        Show{"fractional", {.width = 600, .height = 150, .settings = {.idleFast = true}}, 1.25},
        Show{"campfire",
             {.width = 380, .height = 150, .settings = {.idleFast = true, .idleStory = IdleStory::campfire}},
             1.0}),
    [](const ::testing::TestParamInfo<Show>& info) { return std::string(info.param.name); });

TEST(StageRepaint, OnlyWhatChangesIsRepainted) {
    Repainted s({.width = 1000, .height = 150}, 1.0);
    EXPECT_EQ(s.repaint(), QRegion(0, 0, 1000, 150)) << "the first picture is painted whole";
    EXPECT_TRUE(s.repaint().isEmpty()) << "nothing moved, nothing to paint";

    // At rest the acts still stir, the stars twinkle: a small part of the strip changes.
    s.rig.run(2.0);
    s.repaint();
    s.rig.frame();
    const QRegion resting = s.repaint();
    long area = 0;
    for (const QRect& r : resting) area += static_cast<long>(r.width()) * r.height();
    EXPECT_GT(area, 0);
    EXPECT_LT(area, 1000 * 150 / 3) << "a resting frame repaints under a third of the strip";

    // A drawing that moves by less than its pixels show is painted again, and nothing is reported.
    s.rig.stage.energy().value = s.rig.stage.energy().smooth = 30;
    s.repaint();
    EXPECT_TRUE(s.repaint().isEmpty());
    s.rig.stage.energy().smooth += 1e-7;
    EXPECT_TRUE(s.repaint().isEmpty()) << "the meter's bar a ten-millionth longer";
    s.rig.stage.energy().smooth += 1;
    EXPECT_FALSE(s.repaint().isEmpty()) << "and a whole point longer";

    // In a sparkle storm a frame that shows nothing new repaints nothing, frame after frame; the
    // first one after it is painted whole.
    s.rig.stage.energy().value = s.rig.stage.energy().smooth = s.rig.stage.energy().maxValue;
    s.rig.frame();
    s.repaint();
    EXPECT_TRUE(s.repaint().isEmpty()) << "the storm's second look at the same frame";
    EXPECT_TRUE(s.repaint().isEmpty()) << "and its third";
    s.rig.stage.energy().value = s.rig.stage.energy().smooth = 0;
    EXPECT_EQ(s.repaint(), QRegion(0, 0, 1000, 150)) << "the marks renewed after the storm";
    EXPECT_TRUE(s.repaint().isEmpty());

    // A click's rings and burst reach far wider.
    s.rig.stage.addClick();
    s.rig.frame();
    long clicked = 0;
    for (const QRect& r : s.repaint()) clicked += static_cast<long>(r.width()) * r.height();
    EXPECT_GT(clicked, area);
}

TEST(StageRepaint, TypingFramesWakeNoneOfTheToolkitsThreads) {
    for (const double ratio : {1.0, 2.0}) {
        Repainted s({.width = 1000, .height = 150}, ratio);
        TinkertentStage& stage = s.rig.stage;
        stage.energy().value = stage.energy().smooth = stage.energy().maxValue;
        // The first frames paint the pictures kept for later ones (rigging, props), once.
        for (int frame = 0; frame < 30; ++frame) {
            s.rig.frame();
            s.repaint();
        }
        const std::map<std::string, long> before = toolkitPoolWakeups();
        bool flashed = false;
        for (int frame = 0; frame < 120; ++frame) {
            if (frame % 6 == 0) stage.addKeypress();
            if (frame % 40 == 0) StageTestAccess::show(stage).cannon.flash = 1;
            s.rig.frame();
            flashed = flashed || stage.cannon().flash > 0;
            s.repaint();
        }
        EXPECT_TRUE(flashed) << "the cannon's flash was drawn, ratio " << ratio;
        for (const auto& [thread, woken] : toolkitPoolWakeups()) {
            const auto was = before.find(thread);
            EXPECT_TRUE(was != before.end()) << "a pool thread started, ratio " << ratio;
            if (was != before.end()) {
                EXPECT_EQ(woken, was->second) << "a pool thread woken, ratio " << ratio;
            }
        }
    }
}

}  // namespace
}  // namespace tinkertent
