#pragma once
// The night scenes of an idle stage: the starfield and the three scenes (stargazing, campfire,
// sandwich), each with fleas drawn in the looks of the acts they come from and, asleep, rising
// "z z Z" marks. `p` is the scene clock in seconds; w the stage width, G its ground line.

#include <vector>

#include "StageScenery.h"
#include "flea/paint/FleaFigure.h"

class QPainter;

namespace tinkertent {
class ParticleLayer;
}

namespace tinkertent::IdleScenePainter {

struct Scene {
    double width = 0;
    double groundY = 0;
    double p = 0;
    bool sleeping = false;
    ActPerformers performers{};
};

// Into the layer's batch of small shapes; the caller composites it.
void drawStarfield(ParticleLayer& layer, const std::vector<AmbientStar>& stars, const Scene& scene);
void drawStargazing(QPainter& painter, const Scene& scene);
void drawCampfire(QPainter& painter, const Scene& scene);
void drawSandwich(QPainter& painter, const Scene& scene);
// The three Z marks over a sleeping flea at (fx, fy) facing f.
void drawZMarks(QPainter& painter, double fx, double fy, double facing, double p);

}  // namespace tinkertent::IdleScenePainter
