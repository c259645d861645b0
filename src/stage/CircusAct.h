#pragma once
// What every act of the stage offers: a step per frame from the time step (seconds, at most 0.1)
// and the stage's normalized energy (0 to 1). Acts stand on the ground line `y` in flipped stage
// points; their lengths are not scaled by the interface scale. Constant multipliers apply once per
// update whatever dt. Drawing is the renderer's (ActPainter.h).

#include <concepts>

#include "RandomSource.h"
#include "flea/ActKey.h"

namespace tinkertent {

template <class A>
concept CircusAct = requires(A act, double dt, double energy, RandomSource& random) {
    {act.update(dt, energy, random)};
};

}  // namespace tinkertent
