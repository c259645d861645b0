#pragma once
// What the stage shows and moves: the reservoir, the eight acts on the ground line, what input
// leaves behind (particles, click rings, words, props, the ground's and the banner's flash), the
// scenery (gears, stars, audience) and the idle state.
//
// A plain record. TinkertentStage holds it and hands it to its parts that move it (its frame
// step, the scripted timeline's step, the reactions to input); everyone else reads it through
// the stage's accessors.
//
// Laid out by the constructor: acts at fixed fractions of the width on the ground line
// height − 15 × scale, four gears near the corners, fifteen stars at random (at fractions of the
// bounds). The audience is laid out by the first frame. `layOut` lays it all out again for new
// bounds.

#include <cstdint>
#include <optional>
#include <vector>

#include "CannonAct.h"
#include "EnergySystem.h"
#include "FireBreatherAct.h"
#include "FloatingText.h"
#include "Gear.h"
#include "IdleStory.h"
#include "JugglingAct.h"
#include "MotorcycleAct.h"
#include "ParticleSystem.h"
#include "RandomSource.h"
#include "Shockwave.h"
#include "StageProp.h"
#include "StageScenery.h"
#include "StrongFleaAct.h"
#include "TightropeAct.h"
#include "TrapezeAct.h"
#include "UnicycleAct.h"
#include "platform/foundation/ConsoleReporter.h"

namespace tinkertent {

struct StageShow {
    // `random` draws the stars and is the particles' source from then on.
    StageShow(double width, double height, double uiScale, ConsoleReporter report, RandomSource& random);
    StageShow(const StageShow&) = delete;
    StageShow& operator=(const StageShow&) = delete;

    // Lays the acts, the ground line and the gears out anew for new bounds (the window changed
    // size with its screen), each act going on with its routine where it now stands; the audience
    // is laid out again by the next frame.
    void layOut(double newWidth, double newHeight);

    // The bounds the stage is laid out for.
    double width;
    double height;

    EnergySystem energy;

    double groundY;
    TightropeAct tightrope;
    TrapezeAct trapeze;
    CannonAct cannon;
    StrongFleaAct strongman;
    UnicycleAct unicycle;
    JugglingAct juggling;
    FireBreatherAct firebreather;
    MotorcycleAct motorcycle;

    ParticleSystem particles;
    std::vector<Shockwave> shockwaves;
    std::vector<FloatingText> floaters;
    std::vector<StageProp> stageProps;
    double groundFlash = 0;  // 0 to 1
    double bannerGlow = 0;   // 0 to 1

    std::vector<Gear> gears;
    std::vector<AmbientStar> ambientStars;
    std::vector<AudienceGroup> audienceGroups;
    bool audienceInitialized = false;

    double idleSeconds = 0;
    int idlePhase = 0;
    double idleScenePhase = 0;
    std::optional<IdleStory> idleStory;
};

}  // namespace tinkertent
