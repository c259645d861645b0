// Where the strip takes clicks: around every performer on the stage that the click routing can
// reach, only where the routing answers (so a click the strip takes taps some flea), nowhere
// else (the sky lets clicks through), and nowhere while an idle scene holds the stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "StageRig.h"
#include "stage/AgentAnchors.h"
#include "stage/ClickPlaces.h"

namespace tinkertent {
namespace {

using namespace stagetest;

TEST(ClickPlaces, AroundEveryPerformerAndOnlyWhereTheRoutingAnswers) {
    // A wide screen spreads the acts (the rope walker strays far from his anchor) and a narrow one
    // crowds them.
    for (const double width : {800.0, 1440.0, 3840.0}) {
        StageRig rig({.width = width});
        const StageWindowFrame frame{.minX = 0, .minY = 0, .maxX = width, .maxY = 150};
        for (int moment = 0; moment < 6; ++moment) {
            // Typing keeps the acts busy: the cannon fires, the walker crosses, the bike loops.
            for (int k = 0; k < 8; ++k) rig.stage.addKeypress();
            rig.stage.addClick();
            rig.run(0.7);
            const QRegion places = ClickPlaces::fleaNeighbourhoods(rig.stage);
            const std::string at = "width " + std::to_string(width) + ", moment " + std::to_string(moment);

            std::vector<AgentAnchor> performers;
            for (const auto name : AgentAnchors::residents) {
                const auto p = AgentAnchors::performer(rig.stage, name);
                ASSERT_TRUE(p) << name;
                performers.push_back(*p);
                // A performer out of its anchor's reach (a rope walker far out on a wide screen)
                // cannot be tapped; nor can a flea flown above the strip.
                const bool reachable =
                    std::fabs(p->x - AgentAnchors::anchor(rig.stage, name)->x) < AgentAnchors::nearestResidentRange - 1;
                if (!reachable || p->y < 0 || p->y >= 150) continue;
                EXPECT_TRUE(places.contains(QPoint(static_cast<int>(p->x), static_cast<int>(p->y))))
                    << name << " at " << p->x << "," << p->y << ", " << at;
            }
            int untapped = 0, stray = 0;
            for (const QRect& r : places) {
                for (int y = r.top(); y <= r.bottom(); y += 3) {
                    for (int x = r.left(); x <= r.right(); x += 3) {
                        // The pointer's coordinates have a bottom-left origin.
                        if (!AgentAnchors::nearestResident(rig.stage, frame, x + 0.5, 150 - y - 0.5)) ++untapped;
                        const auto near = [&](const AgentAnchor& p) {
                            return std::fabs(p.x - x) <= ClickPlaces::kReach + 1 &&
                                   std::fabs(p.y - y) <= ClickPlaces::kReach + 1;
                        };
                        if (std::none_of(performers.begin(), performers.end(), near)) ++stray;
                    }
                }
            }
            EXPECT_EQ(untapped, 0) << "places the routing does not answer, " << at;
            EXPECT_EQ(stray, 0) << "places far from every performer, " << at;
        }
    }
}

TEST(ClickPlaces, NoneWhileAnIdleSceneHoldsTheStage) {
    StageRig rig;
    rig.run(0.2);
    EXPECT_FALSE(ClickPlaces::fleaNeighbourhoods(rig.stage).isEmpty());
    StageTestAccess::show(rig.stage).idlePhase = 3;
    EXPECT_TRUE(ClickPlaces::fleaNeighbourhoods(rig.stage).isEmpty());
}

}  // namespace
}  // namespace tinkertent
