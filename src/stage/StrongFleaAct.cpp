#include "StrongFleaAct.h"

#include <algorithm>

namespace tinkertent {

void StrongFleaAct::onKeystroke() {
    pump = 6;
    if (up) lift = std::min(lift + 0.08, 1.0);
}

void StrongFleaAct::update(double dt, double energy, RandomSource&) {
    phase += dt * 2;
    pump *= 0.8;
    const double rate = std::max(energy, 0.01);
    if (up) {
        lift += dt * rate;
        if (lift >= 1) {
            lift = 1;
            up = false;
        }
    } else if (lift > 0) {
        lift -= dt * rate * 0.4;
    } else {
        lift = 0;
        up = true;
    }
}

}  // namespace tinkertent
