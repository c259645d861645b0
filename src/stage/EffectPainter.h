#pragma once
// Drawing of the stage's small effects: particles, click rings, floating words and gears.
//
// A word and a gear are painted once into an image and drawn from it afterwards. The images are
// kept in caches shared by every stage drawn on the thread (the strip's and the tray popup's
// draw the same words and gears), one set per thread, emptied when full. An image is keyed by
// everything that decides its pixels, exactly (text, pixel size, colour and pixel ratio; a gear's
// shape, radius, turn and place within a device pixel), so a frame's pixels never depend on
// which stage painted an image first.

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
