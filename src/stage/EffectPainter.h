#pragma once
// Drawing of the stage's small effects: particles, click rings, floating words and gears.

#include "FloatingText.h"
#include "Gear.h"
#include "ParticleSystem.h"
#include "Shockwave.h"

class QPainter;

namespace tinkertent {
class ParticleLayer;
}

namespace tinkertent::EffectPainter {

// Each particle at opacity life ÷ maxLife (at most 1) and radius size × max(fade, 0.3); a radius
// below 0.4 is skipped. Stars are four 2-point strokes, rectangles 2r × 1.2r, the rest dots.
// They go into the layer's batch, in order; the caller composites it.
void draw(ParticleLayer& layer, const ParticleSystem& particles);
// A click-ring circle fading as it grows, with an inner gold ring while fade > 0.4, into the
// layer's batch; the caller composites it.
void draw(ParticleLayer& layer, const Shockwave& ring);
// Bold text with a black outline and drop shadow, from (x, y) to the right.
void draw(QPainter& painter, const FloatingText& text);
// Brass teeth, a dark hub, a gold axle and a rim, turned by the gear's angle.
void draw(QPainter& painter, const Gear& gear);

}  // namespace tinkertent::EffectPainter
