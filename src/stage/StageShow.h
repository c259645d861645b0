#pragma once
// What the stage shows and moves: the reservoir, the eight acts on the ground line, what input
// leaves behind (particles, click rings, words, props, the ground's and the banner's flash), the
// scenery (gears, stars, audience) and the idle state.
//
// A plain record. TinkertentStage holds it and hands it to its parts that move it (its frame
// step, the scripted timeline's step, the reactions to input); everyone else reads it through
// the stage's accessors.
//
// Laid out once by the constructor: acts at fixed fractions of the width on the ground line
// height − 15 × scale, four gears near the corners, fifteen stars at random. The audience is laid
// out by the first frame.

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

    // The bounds: later ones move the click burst, sparkles and props, not the laid-out acts and gears.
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
