// Where the stage meets the agent: the resident nearest the pointer, the spotlight handed over only
// when it changes, clicks routed to a resident with Shift as the override, and the overlays drawn
// offscreen from a fake link (bubbles, marks, refusal pills, mood bars) and the sparkle storm.
#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "FakeAgentLink.h"
#include "StageRig.h"
#include "stage/AgentAnchors.h"
#include "stage/AgentBubble.h"
#include "stage/AgentOverlays.h"
#include "stage/StageAgentLink.h"
#include "stage/StageLandmarks.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

using namespace stagetest;

// A stage wired to a fake link, in a window whose frame the test sets (none: in no window).
struct AgentStage {
    ManualClock clock{Date::fromReference(5000)};
    SystemRandomSource random{3};
    FakeLink link;
    TinkertentStage::PointerSample pointer{};
    std::optional<StageWindowFrame> frame = StageWindowFrame{.minX = 100, .minY = 80, .maxX = 1100, .maxY = 230};
    int width = 1000;
    double scale = 1;
    TinkertentStage stage{TinkertentStage::Init{.width = static_cast<double>(width),
                                                .height = height(),
                                                .settings = {.uiScale = scale},
                                                .clock = &clock,
                                                .random = &random,
                                                .pointer = [this] { return pointer; },
                                                .windowFrame = [this] { return frame; },
                                                .art = &shippedArt(),
                                                .agent = &link,
                                                .report = [](const std::string&) {}}};
    testsupport::TempPreferences prefs;
    AgentOverlays overlays{link, &*prefs};

    // `stageWidth`: the strip's 1000 points, or a narrow stage such as the tray popup's; at the
    // interface scale `uiScale` the stage is 150 points times it high.
    explicit AgentStage(int stageWidth = 1000, double uiScale = 1) : width(stageWidth), scale(uiScale) {
        testsupport::ensureGuiApp();
    }
    double height() const { return 150 * scale; }

    AgentAnchor anchor(std::string_view name) const { return *AgentAnchors::anchor(stage, name); }
    // The pointer over a stage point, inside the window.
    void pointAt(double localX, double y = 150) { pointer = {.x = frame->minX + localX, .y = y, .screenHeight = 1000}; }
    void frameStep() {
        clock.advance(stage.minFrameDuration() + 1e-9);
        stage.update();
    }
    // The whole stage drawn by `renderer`; without one, only the overlays.
    QImage drawn(StageRenderer* renderer = nullptr) {
        QImage image(width, static_cast<int>(height()), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        if (renderer != nullptr) {
            renderer->draw(painter, stage);
        } else {
            overlays.draw(painter, stage);
        }
        painter.end();
        return image;
    }
    QImage overlaysOnly() { return drawn(); }
};

// The columns in which two images differ along one row: (first, last), or (-1, -1).
std::pair<int, int> changedColumns(const QImage& a, const QImage& b, int row) {
    int first = -1, last = -1;
    for (int x = 0; x < a.width(); ++x) {
        if (a.pixel(x, row) != b.pixel(x, row)) {
            if (first < 0) first = x;
            last = x;
        }
    }
    return {first, last};
}

TEST(AgentAnchors, ResidentsAnchorOverTheirActsAndOthersNowhere) {
    AgentStage s;
    EXPECT_EQ(s.anchor("Nova"),
              (AgentAnchor{s.stage.tightrope().x + s.stage.tightrope().width * 0.5, s.stage.groundY() - 60}));
    EXPECT_EQ(s.anchor("Pip"), (AgentAnchor{s.stage.strongman().x, s.stage.groundY() - 60}));
    EXPECT_EQ(s.anchor("Fizz").x, s.stage.juggling().x);
    EXPECT_EQ(s.anchor("Bugg").x, s.stage.motorcycle().x + s.stage.motorcycle().width * 0.5);
    EXPECT_FALSE(AgentAnchors::anchor(s.stage, "nova"));
    EXPECT_FALSE(AgentAnchors::anchor(s.stage, "6F1C2B9E-0000-4000-8000-000000000001"));
}

TEST(AgentAnchors, TheNearestResidentTiesToTheEarlierOneAndReachesLessThan120Points) {
    AgentStage s;
    const StageWindowFrame frame = *s.frame;
    const auto nearest = [&](double localX, double y = 150) {
        const auto hit = AgentAnchors::nearestResident(s.stage, frame, frame.minX + localX, y);
        return hit ? std::string(*hit) : std::string("outside");
    };
    // Exactly between two neighbouring anchors: the one earlier in the table wins.
    std::vector<std::pair<double, std::string_view>> byX;
    for (const auto name : AgentAnchors::residents) byX.emplace_back(s.anchor(name).x, name);
    std::sort(byX.begin(), byX.end());
    for (std::size_t i = 0; i + 1 < byX.size(); ++i) {
        const auto [leftX, left] = byX[i];
        const auto [rightX, right] = byX[i + 1];
        if (rightX - leftX >= 240) continue;  // the midpoint is out of reach of both
        const auto order = [](std::string_view n) {
            return std::find(AgentAnchors::residents.begin(), AgentAnchors::residents.end(), n) -
                   AgentAnchors::residents.begin();
        };
        EXPECT_EQ(nearest((leftX + rightX) / 2), order(left) < order(right) ? left : right) << left << "/" << right;
    }
    // The leftmost resident: reached from just under 120 points away, not from 120.
    const auto [leftmostX, leftmost] = byX.front();
    EXPECT_EQ(nearest(leftmostX - 119.9), leftmost);
    EXPECT_EQ(nearest(leftmostX - 120), "outside");
    // Above or below the window (its edges belong to it): outside.
    EXPECT_EQ(nearest(leftmostX, frame.minY), leftmost);
    EXPECT_EQ(nearest(leftmostX, frame.maxY), leftmost);
    EXPECT_EQ(nearest(leftmostX, frame.minY - 1), "outside");
    EXPECT_EQ(nearest(leftmostX, frame.maxY + 1), "outside");
}

TEST(AgentStageLink, TheSpotlightIsHandedOverOnlyWhenTheResidentUnderThePointerChanges) {
    AgentStage s;
    s.pointAt(-500);  // far from everyone
    for (int i = 0; i < 5; ++i) s.frameStep();
    EXPECT_TRUE(s.link.hovers.empty()) << "a pointer resting away from the fleas says nothing";
    EXPECT_GE(s.link.energy, 0) << "the energy goes over every frame";

    s.pointAt(s.anchor("Nova").x);
    for (int i = 0; i < 5; ++i) s.frameStep();
    s.pointAt(s.anchor("Rex").x);
    for (int i = 0; i < 5; ++i) s.frameStep();
    s.pointAt(-500);
    for (int i = 0; i < 5; ++i) s.frameStep();
    EXPECT_EQ(s.link.hovers, (std::vector<std::optional<std::string>>{"Nova", "Rex", std::nullopt}));

    // Out of any window, the pointer reaches no flea and nothing is said.
    const auto shown = s.frame;
    s.frame.reset();
    s.pointer = {.x = 100 + s.anchor("Dot").x, .y = 150, .screenHeight = 1000};
    for (int i = 0; i < 3; ++i) s.frameStep();
    EXPECT_EQ(s.link.hovers.size(), 3u);
    // A window hidden while the pointer is on a flea leaves it: said once.
    s.frame = shown;
    s.frameStep();
    s.frame.reset();
    for (int i = 0; i < 3; ++i) s.frameStep();
    EXPECT_EQ(s.link.hovers,
              (std::vector<std::optional<std::string>>{"Nova", "Rex", std::nullopt, "Dot", std::nullopt}));
    EXPECT_EQ(s.link.interactions, 0) << "hovering is no interaction";
}

// The host raises a signature notice only for a move the stage played: the stage tells it of its
// acts every frame they show, and never while the fleas sit by an idle scene.
TEST(AgentStageLink, TheStageTellsOfItsActsEveryFrameTheyShowAndNeverOfAnIdleScene) {
    AgentStage s;
    for (int i = 0; i < 10; ++i) s.frameStep();
    EXPECT_EQ(s.link.actFrames, 10);
    StageTestAccess::show(s.stage).idleSeconds = 60;  // by the campfire, asleep
    const int before = s.link.actFrames;
    for (int i = 0; i < 10; ++i) s.frameStep();
    ASSERT_GE(s.stage.idlePhase(), 3);
    EXPECT_EQ(s.link.actFrames, before);
}

TEST(AgentStageLink, AClickNearAResidentIsAPlayerActionAndShiftOverrides) {
    AgentStage s;
    s.pointAt(s.anchor("Dot").x + 10);
    s.stage.routeClickThroughAgent(false);
    s.stage.routeClickThroughAgent(true);
    EXPECT_EQ(s.link.interactions, 2);
    EXPECT_EQ(s.link.playerActions,
              (std::vector<std::tuple<std::string, std::string, bool>>{{"Dot", "tap", false}, {"Dot", "tap", true}}));

    s.pointAt(-500);
    s.stage.routeClickThroughAgent(false);
    s.frame.reset();
    s.pointAt(s.anchor("Dot").x);
    s.stage.routeClickThroughAgent(false);
    EXPECT_EQ(s.link.interactions, 2) << "away from the fleas, or in no window, a click is nobody's";
    EXPECT_EQ(s.link.playerActions.size(), 2u);
}

TEST(AgentOverlaysDraw, AThoughtBubbleShowsUntilFourSecondsAndCutsLongLines) {
    // Pip, in the middle of the stage: nothing there moves a bubble aside.
    AgentStage s;
    const QImage none = s.overlaysOnly();
    const int row = static_cast<int>(s.anchor("Pip").y);
    const Date said = s.clock.now();
    s.link.lines["Pip"] = {"Hup!", said};
    s.clock.set(said + 3.9);
    const QImage shown = s.overlaysOnly();
    const auto [left, right] = changedColumns(none, shown, row);
    ASSERT_GE(left, 0) << "a line said 3.9 s ago shows";
    EXPECT_NEAR((left + right) / 2.0, s.anchor("Pip").x, 2) << "centred on its anchor";
    s.clock.set(said + 4);
    EXPECT_EQ(s.overlaysOnly(), none) << "a line said 4 s ago does not";

    s.clock.set(said);
    const auto bubble = [&](const std::string& text) {
        s.link.lines["Pip"] = {text, said};
        return s.overlaysOnly();
    };
    const QImage cut = bubble(std::string(34, 'a') + "…");
    EXPECT_EQ(bubble(std::string(40, 'a')), cut);
    EXPECT_EQ(bubble(std::string(37, 'a')), cut);
    const QImage whole = bubble(std::string(36, 'a'));
    EXPECT_NE(whole, cut) << "36 characters are drawn whole";
    keep(whole, "agent-bubble");

    // The preference switches bubbles off; never written, they are on.
    s.prefs->set(AgentOverlays::showThoughtsKey, PrefValue(false));
    EXPECT_EQ(bubble("Hup!"), none);
    s.prefs->set(AgentOverlays::showThoughtsKey, PrefValue(true));
    EXPECT_NE(bubble("Hup!"), none);
    s.link.lines.clear();
    s.link.lines["6F1C2B9E-0000-4000-8000-000000000001"] = {"custom", said};
    EXPECT_EQ(s.overlaysOnly(), none) << "custom fleas get no bubble";
}

// Three scripted minutes of chatter, every resident saying lines of every length at random moments,
// on the strip (at two interface scales) and on the tray popup's narrow stage: bubbles centred over their fleas
// would often overlap, yet no two drawn bubbles ever do, none meets the sign, the bunting, a tent
// top or a gear, and each stays on the stage.
TEST(AgentOverlaysDraw, NoTwoBubblesOverlapOverALongScriptedRun) {
    for (const auto& [width, scale] : {std::pair{1000, 1.0}, std::pair{380, 1.0}, std::pair{1000, 1.8}}) {
        SCOPED_TRACE(std::to_string(width) + " at scale " + std::to_string(scale));
        AgentStage s(width, scale);
        std::mt19937 script(7);
        const QRectF onStage(0, 0, width, s.height());
        const std::vector<QRectF> landmarks = StageLandmarks::all(s.stage);
        int crowded = 0;      // frames whose bubbles would overlap, each centred over its flea
        int overlapping = 0;  // pairs of drawn bubbles that overlap
        int offStage = 0;
        int overScenery = 0;  // bubbles that meet a landmark
        std::size_t shown = 0;
        std::size_t raised = 0;
        const double anchorY = s.anchor("Nova").y;
        QImage canvas(width, static_cast<int>(s.height()), QImage::Format_ARGB32_Premultiplied);
        for (int frame = 0; frame < 1800; ++frame) {  // three minutes at ten frames a second
            s.clock.advance(0.1);
            if (script() % 4 == 0) {
                const std::string name(AgentAnchors::residents[script() % AgentAnchors::residents.size()]);
                s.link.lines[name] = {"line " + std::to_string(frame) + " " + std::string(script() % 40, 'o'),
                                      s.clock.now()};
            }
            canvas.fill(Qt::transparent);
            QPainter painter(&canvas);
            s.overlays.draw(painter, s.stage);
            painter.end();
            const std::vector<QRectF>& drawn = s.overlays.bubbleRects();
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                for (std::size_t j = i + 1; j < drawn.size(); ++j) overlapping += drawn[i].intersects(drawn[j]);
                offStage += !onStage.contains(drawn[i]);
                overScenery += std::any_of(landmarks.begin(), landmarks.end(),
                                           [&](const QRectF& landmark) { return landmark.intersects(drawn[i]); });
                raised += drawn[i].center().y() < anchorY - 1;
            }
            shown += drawn.size();
            std::vector<QRectF> centred;
            for (const auto name : AgentAnchors::residents) {
                if (const auto line = s.link.currentLine(std::string(name), s.clock.now())) {
                    const AgentAnchor at = s.anchor(name);
                    centred.push_back(agentBubble(*line).extent.translated(at.x, at.y));
                }
            }
            bool crowd = false;
            for (std::size_t i = 0; i < centred.size(); ++i) {
                for (std::size_t j = i + 1; j < centred.size(); ++j) crowd = crowd || centred[i].intersects(centred[j]);
            }
            crowded += crowd;
        }
        EXPECT_EQ(overlapping, 0) << "every bubble on screen is readable";
        EXPECT_EQ(offStage, 0);
        EXPECT_EQ(overScenery, 0) << "no bubble runs over the sign, the bunting or a tent top, or under a gear";
        EXPECT_GT(crowded, 150) << "the script crowds the stage";
        EXPECT_GT(shown, 1800u) << "bubbles still show";
        EXPECT_GT(raised, 0u) << "a bubble moves up a row rather than wait";
    }
}

TEST(AgentOverlaysDraw, ABubbleKeepsItsPlaceAndALaterOneMovesUpOrWaits) {
    AgentStage s(380);
    const Date now = s.clock.now();
    // Neighbours on the narrow stage, each line long enough to reach over the other's anchor, and
    // short enough to fit between the tent tops a row up.
    const std::string first(AgentAnchors::residents[3]);
    const std::string second(AgentAnchors::residents[4]);
    s.link.lines[first] = {std::string(20, 'a'), now};
    s.overlaysOnly();
    ASSERT_EQ(s.overlays.bubbleRects().size(), 1u);
    const QRectF kept = s.overlays.bubbleRects()[0];
    s.clock.advance(0.5);
    s.link.lines[second] = {std::string(20, 'b'), s.clock.now()};
    s.overlaysOnly();
    const auto& both = s.overlays.bubbleRects();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], kept) << "the first line keeps its place";
    EXPECT_LT(both[1].bottom(), kept.top()) << "the later one goes up a row";
    keep(s.overlaysOnly(), "agent-bubbles-rows");
    // Everyone speaking at once: the narrow stage has room for a few; the others wait unseen, and
    // show once the earlier lines have ended.
    s.link.lines.clear();
    s.clock.advance(5);
    const Date start = s.clock.now();
    for (std::size_t i = 0; i < AgentAnchors::residents.size(); ++i) {
        s.clock.advance(0.1);
        s.link.lines[std::string(AgentAnchors::residents[i])] = {std::string(34, 'c'), s.clock.now()};
        s.overlaysOnly();
    }
    const std::size_t room = s.overlays.bubbleRects().size();
    EXPECT_GE(room, 1u);
    EXPECT_LE(room, 4u);
    s.clock.set(start + 0.1 * static_cast<double>(room) + 4.05);  // those shown have ended
    s.overlaysOnly();
    EXPECT_GE(s.overlays.bubbleRects().size(), 1u) << "a waiting line shows once there is room";
}

TEST(AgentOverlaysDraw, MoodBarsRiseFromTheBottomToTheirLevels) {
    AgentStage s;
    s.link.moods["Pip"] = AgentMood{.confidence = 1, .nerves = 0.5, .joy = 0, .pride = 0.25};
    const QImage image = s.overlaysOnly();
    const AgentAnchor a = s.anchor("Pip");
    const double u = a.x - 22, v = a.y + 24;
    const auto at = [&](int bar, double fromBottom) { return pixel(image, u + 12 * bar + 3, v + 16 - fromBottom); };
    const Rgba confidence{0.4, 0.85, 0.95, 0.85}, pride{0.96, 0.78, 0.2, 0.85}, nerves{0.95, 0.32, 0.36, 0.85};
    const Rgba track{1, 1, 1, 0.1};
    EXPECT_TRUE(near(at(0, 0.5), confidence, 8));
    EXPECT_TRUE(near(at(0, 15.5), confidence, 8)) << "confidence 1 fills the bar";
    EXPECT_TRUE(near(at(1, 0.5), track, 8)) << "joy 0 leaves the track empty";
    EXPECT_TRUE(near(at(2, 3.5), pride, 8));
    EXPECT_TRUE(near(at(2, 4.5), track, 8)) << "pride 0.25 is 4 points high";
    EXPECT_TRUE(near(at(3, 7.5), nerves, 8));
    EXPECT_TRUE(near(at(3, 8.5), track, 8)) << "nerves 0.5 is 8 points high";
    EXPECT_EQ(pixel(image, u + 3, v - 2).alpha(), 0) << "nothing above the bars";

    s.prefs->set(AgentOverlays::showMoodBarsKey, PrefValue(false));
    EXPECT_EQ(pixel(s.overlaysOnly(), u + 3, v + 8).alpha(), 0);
}

TEST(AgentOverlaysDraw, InitiativeMarksAndRefusalPillsForResidentsOnly) {
    AgentStage s;
    const QImage none = s.overlaysOnly();
    s.link.actions["nova"] = AgentAction::attempt_bit;  // not a resident
    s.link.actions["6F1C2B9E-0000-4000-8000-000000000001"] = AgentAction::perform_signature;
    s.link.actions["Rex"] = AgentAction::sit;  // no initiative
    EXPECT_EQ(s.overlaysOnly(), none);

    s.link.actions["Zing"] = AgentAction::pre_action_ritual;
    const QImage marked = s.overlaysOnly();
    const AgentAnchor z = s.anchor("Zing");
    bool inked = false;
    for (int dx = 0; dx < 16; ++dx) {
        for (int dy = 0; dy < 16; ++dy) inked = inked || pixel(marked, z.x - 60 + dx, z.y - 8 + dy).alpha() > 0;
    }
    EXPECT_TRUE(inked) << "a sparkle left of the anchor";

    s.link.actions.clear();
    s.link.flickers.insert("Blaze");
    const QImage pill = s.overlaysOnly();
    const AgentAnchor b = s.anchor("Blaze");
    const QColor inside = pixel(pill, b.x + 60 + 3, b.y);
    EXPECT_GT(inside.alpha(), 100);
    EXPECT_GT(inside.red(), inside.blue()) << "the pink pill";
    EXPECT_EQ(pixel(pill, b.x + 58, b.y).alpha(), 0) << "it starts 60 points right of the anchor";
}

TEST(AgentOverlaysDraw, AnInitiativeSparkleStaysOffItsFleasBubble) {
    AgentStage s;
    s.link.lines["Zing"] = {"A long line that reaches well past the sparkle", s.clock.now()};
    const QImage bubble = s.overlaysOnly();
    ASSERT_EQ(s.overlays.bubbleRects().size(), 1u);
    const QRect words = s.overlays.bubbleRects()[0].toAlignedRect();
    s.link.actions["Zing"] = AgentAction::pre_action_ritual;
    const QImage marked = s.overlaysOnly();
    int inside = 0;
    int beside = 0;
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
            if (marked.pixel(x, y) == bubble.pixel(x, y)) continue;
            ++(words.contains(x, y) ? inside : beside);
        }
    }
    EXPECT_EQ(inside, 0) << "nothing drawn over the words";
    EXPECT_GT(beside, 0) << "the sparkle shows beside them";
    keep(marked, "agent-initiative-beside-bubble");
}

// The whole frame, with everything that flies across the stage heaped on a bubble: click words,
// a burst of sparkles, the sparkle storm, and another flea's initiative sparkle and refusal pill.
// Under the bubble's dark pill they show through only as its translucency lets the acts show
// through (at most 22 % of a level), never over the words.
TEST(AgentOverlaysDraw, NothingOnTheStageIsDrawnOverABubblesWords) {
    AgentStage s;
    SystemRandomSource colours{11};
    StageRenderer renderer(&colours);
    renderer.setAgentOverlays(&s.overlays);
    const auto frame = [&] { return s.drawn(&renderer); };
    // A speaker whose long line reaches over where a neighbour's marks go.
    const Date now = s.clock.now();
    const std::string line = "Snowfall on the wire, and anyway I keep going";
    std::string speaker, neighbour;
    QRectF words;
    for (const auto name : AgentAnchors::residents) {
        s.link.lines = {{std::string(name), {line, now}}};
        s.overlaysOnly();
        ASSERT_EQ(s.overlays.bubbleRects().size(), 1u);
        const QRectF pill = s.overlays.bubbleRects()[0];
        for (const auto other : AgentAnchors::residents) {
            const AgentAnchor at = s.anchor(other);
            if (other == name || !QRectF(at.x - 60, at.y - 8, 16, 16).intersects(pill.adjusted(8, 4, -8, -4))) continue;
            speaker = std::string(name);
            neighbour = std::string(other);
            words = pill.adjusted(8, 4, -8, -4);
        }
        if (!speaker.empty()) break;
    }
    ASSERT_FALSE(speaker.empty()) << "some neighbour's sparkle lands on a long bubble";

    StageShow& show = StageTestAccess::show(s.stage);
    const auto heapEffects = [&] {
        for (const char* word : {"BOOM!", "WHEE!", "CRACK!"}) {
            show.floaters.push_back(FloatingText{.x = words.left() + 40 * static_cast<double>(show.floaters.size()),
                                                 .y = words.center().y(),
                                                 .text = word,
                                                 .color = SystemColors::yellow,
                                                 .life = 1.2,
                                                 .maxLife = 1.2,
                                                 .sizeMultiplier = 1.4});
        }
        for (double x = words.left(); x < words.right(); x += 20) show.particles.sparkle(x, words.center().y(), 4);
        s.stage.energy().value = s.stage.energy().smooth = 100;
        s.link.actions[neighbour] = AgentAction::perform_signature;
        s.link.flickers.insert(speaker);
    };
    const auto inWords = [&](const QImage& a, const QImage& b) {
        int most = 0;
        for (int y = static_cast<int>(std::ceil(words.top())); y < static_cast<int>(words.bottom()); ++y) {
            for (int x = static_cast<int>(std::ceil(words.left())); x < static_cast<int>(words.right()); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                most = std::max({most, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                 std::abs(p.blue() - q.blue()), std::abs(p.alpha() - q.alpha())});
            }
        }
        return most;
    };

    // The effects alone really land where the words go.
    s.link.lines.clear();
    const QImage bare = frame();
    heapEffects();
    const QImage effects = frame();
    ASSERT_GT(inWords(bare, effects), 200) << "the fixture heaps the effects on the bubble's place";

    s.link.lines = {{speaker, {line, now}}};
    const QImage heaped = frame();
    show.floaters.clear();
    show.particles.particles.clear();
    s.stage.energy().value = s.stage.energy().smooth = 0;
    s.link.actions.clear();
    s.link.flickers.clear();
    const QImage alone = frame();
    ASSERT_EQ(s.overlays.bubbleRects().size(), 1u);
    EXPECT_LE(inWords(alone, heaped), 60) << "nothing drawn over the words";
    keep(heaped, "bubble-under-effects");
}

TEST(AgentOverlaysDraw, MarksLaidAgainLookAsDrawnAfreshWhereverThePainterIs) {
    AgentStage s;
    s.link.lines["Nova"] = {"A wire is only a promise", s.clock.now()};
    s.link.moods["Pip"] = AgentMood{.confidence = 0.9, .nerves = 0.2, .joy = 0.7, .pride = 0.4};
    s.link.flickers.insert("Rex");
    s.link.actions["Zing"] = AgentAction::perform_signature;
    // The overlays through a painter shifted by `shift` at pixel ratio `ratio`.
    const auto drawn = [&](AgentOverlays& overlays, double ratio, QPointF shift) {
        QImage image(static_cast<int>(1020 * ratio), static_cast<int>(170 * ratio),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.translate(shift);
        overlays.draw(painter, s.stage);
        painter.end();
        return image;
    };
    const QImage first = drawn(s.overlays, 1, {});
    EXPECT_EQ(drawn(s.overlays, 1, {}), first) << "laid again as they were";
    for (const auto& [ratio, shift] :
         {std::pair{1.0, QPointF(7, 3)}, std::pair{2.0, QPointF()}, std::pair{1.25, QPointF(0.5, 0)}}) {
        AgentOverlays afresh{s.link, &*s.prefs};
        EXPECT_EQ(drawn(s.overlays, ratio, shift), drawn(afresh, ratio, shift))
            << "ratio " << ratio << ", shifted " << shift.x();
    }
    s.link.moods["Pip"].joy = 0.1;
    AgentOverlays afresh{s.link, &*s.prefs};
    EXPECT_EQ(drawn(s.overlays, 1, {}), drawn(afresh, 1, {})) << "a changed mood";
    EXPECT_NE(drawn(s.overlays, 1, {}), first);
}

TEST(AgentOverlaysDraw, TheSparkleStormGrowsFrom24To60Sparkles) {
    AgentStage s;
    SystemRandomSource fieldSource{11};
    StageRenderer renderer(&fieldSource);
    const auto& field = renderer.stormField();
    const double now = s.stage.clock().now().secondsSinceReference;
    const auto frame = [&](double energy) { return StageRenderer::stormFrame(field, 1000, 150, now, energy); };
    EXPECT_EQ(frame(1.0).count, 60u);
    EXPECT_EQ(frame(0.7501).count, 24u);
    EXPECT_EQ(frame(0.85).count, static_cast<std::size_t>((0.4 * 0.6 + 0.4) * 60));
    // Faint just above 0.75, between 0.3 and 0.8 of full at 1.
    const auto faint = frame(0.7501);
    const auto full = frame(1.0);
    for (std::size_t i = 0; i < 24; ++i) EXPECT_LT(faint.sparkles[i].opacity, 0.001);
    for (std::size_t i = 0; i < 60; ++i) {
        const auto& sparkle = full.sparkles[i];
        EXPECT_GE(sparkle.opacity, 0.3 - 1e-9);
        EXPECT_LE(sparkle.opacity, 0.8 + 1e-9);
        EXPECT_NEAR(sparkle.x, field[i].x * 1000, 24 + 1e-9);
        EXPECT_NEAR(sparkle.y, field[i].y * 150, 6 + 1e-9);
    }

    // In the frame: at full energy the sky lights up where the sparkles are; at 0.75 it does not.
    const auto render = [&](double smooth) {
        s.stage.energy().smooth = smooth;
        QImage image(1000, 150, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.draw(painter, s.stage);
        painter.end();
        return image;
    };
    const QImage calm = render(75);
    const QImage stormy = render(100);
    int lit = 0;
    for (const auto& sparkle : full.sparkles) {
        const int x = static_cast<int>(sparkle.x), y = static_cast<int>(sparkle.y);
        if (x < 0 || y < 0 || x >= 1000 || y >= 150) continue;
        if (stormy.pixel(x, y) != calm.pixel(x, y)) ++lit;
    }
    EXPECT_GE(lit, 45) << "most of the 60 sparkles show in the frame";
}

TEST(AgentOverlaysDraw, FrameToLookAt) {
    AgentStage s;
    const Date now = s.clock.now();
    s.link.lines["Nova"] = {"The rope hums under me tonight, and I hum back at it.", now};
    s.link.lines["Fizz"] = {"Three pins, four pins!", now};
    s.link.actions["Rex"] = AgentAction::perform_signature;
    s.link.flickers.insert("Dot");
    for (const auto name : AgentAnchors::residents) {
        s.link.moods[std::string(name)] = AgentMood{.confidence = 0.8, .nerves = 0.3, .joy = 0.6, .pride = 0.45};
    }
    s.stage.energy().value = s.stage.energy().smooth = 100;
    SystemRandomSource colours{11};
    StageRenderer renderer(&colours);
    const auto frame = [&] { return s.drawn(&renderer); };
    const QImage plain = frame();
    renderer.setAgentOverlays(&s.overlays);
    const QImage image = frame();
    keep(image, "agent-overlays");
    keep(image.scaled(2000, 300), "agent-overlays-zoom");
    // Everyone speaking: the later lines go up a row, below the bunting and the sign.
    for (const auto name : AgentAnchors::residents) {
        s.clock.advance(0.1);
        s.link.lines[std::string(name)] = {"Crowd held its breath. Good, good, good!", s.clock.now()};
        frame();
    }
    keep(frame().scaled(2000, 300), "agent-overlays-crowded-zoom");
    EXPECT_NE(changedColumns(plain, image, static_cast<int>(s.anchor("Nova").y)).first, -1) << "drawn after the acts";
}

}  // namespace
}  // namespace tinkertent
