#include "TinkertentStage.h"

#include <algorithm>
#include <cmath>

namespace tinkertent {

StageSettings TinkertentStage::clamped(StageSettings settings) {
    settings.targetFPS = std::clamp(settings.targetFPS, 24, 120);
    return settings;
}

TinkertentStage::TinkertentStage(Init init)
    : settings_(clamped(init.settings)),
      clock_(init.clock != nullptr ? init.clock : &SystemClock::shared()),
      ownedRandom_(init.random != nullptr ? nullptr : std::make_unique<SystemRandomSource>()),
      random_(init.random != nullptr ? init.random : ownedRandom_.get()),
      pointer_(std::move(init.pointer)),
      windowFrame_(std::move(init.windowFrame)),
      art_(init.art != nullptr ? init.art : &shippedFleaArtSpec()),
      agent_(init.agent),
      report_(std::move(init.report)),
      show_(init.width, init.height, settings_.uiScale, report_, *random_),
      frameClock_(settings_.targetFPS, clock_->monotonicSeconds()),
      timeline_(*random_),
      reactions_({.show = show_, .timeline = timeline_, .random = *random_, .report = report_, .art = *art_}) {}

CustomFleaByAct TinkertentStage::customFleasByAct(const std::vector<CustomFlea>& roster) {
    std::vector<const CustomFlea*> newestFirst;
    newestFirst.reserve(roster.size());
    for (const auto& f : roster) newestFirst.push_back(&f);
    std::stable_sort(newestFirst.begin(), newestFirst.end(), [](const CustomFlea* a, const CustomFlea* b) {
        return a->createdAt.secondsSinceReference > b->createdAt.secondsSinceReference;
    });
    CustomFleaByAct map;
    for (const CustomFlea* f : newestFirst) map.try_emplace(f->discoveredAct, *f);
    return map;
}

// ----- the frame -------------------------------------------------------------------------------------

bool TinkertentStage::update() { return update(FrameInput{}); }

bool TinkertentStage::update(const FrameInput& input) {
    const double now = clock_->monotonicSeconds();
    const std::optional<double> elapsed = frameClock_.tick(now);
    if (!elapsed) return false;

    progression_ = input.progression;
    customFleaByAct_ = input.roster != nullptr ? customFleasByAct(*input.roster) : CustomFleaByAct{};

    if (!timeline_.enabled()) {
        step(*elapsed, now);
        return true;
    }
    // The scripted show moves in whole steps of its own, so it repeats at any frame rate.
    const int steps = timeline_.stepsFor(*elapsed);
    for (int i = 0; i < steps; ++i) step(DeterministicTimeline::step, now);
    return steps > 0;
}

void TinkertentStage::step(double dt, double now) {
    StageShow& show = show_;
    frameClock_.countStep();

    double e = 0;
    if (timeline_.enabled()) {
        runDeterministicTimeline(dt);
        e = show.energy.normalized();
    } else {
        const PointerSample mouse = pointer_ ? pointer_() : PointerSample{};
        show.energy.poll(dt, {mouse.x, mouse.screenHeight - mouse.y});
        e = show.energy.normalized();
        if (agent_ != nullptr) {
            agent_->setEnergyFraction(e);
            updateCursorSpotlight(mouse.x, mouse.y);
        }
    }

    if (frameClock_.consoleLinesDue(now)) printConsoleLines();

    if (!timeline_.enabled()) {
        if (show.energy.clicked) reactions_.onClick();
        if (show.energy.newKeys >= 1) reactions_.onKeystrokes(show.energy.newKeys);
    }
    frameClicked_ = show.energy.clicked;
    frameNewKeys_ = show.energy.newKeys;
    show.energy.clearEvents();

    RandomSource& random = *random_;
    show.tightrope.update(dt, e, random);
    show.trapeze.update(dt, e, random);
    show.cannon.update(dt, e, random);
    show.strongman.update(dt, e, random);
    show.unicycle.update(dt, e, random);
    show.juggling.update(dt, e, random);
    show.firebreather.update(dt, e, random);
    show.motorcycle.update(dt, e, random);

    show.particles.update(dt);
    updateStageProps(dt);
    if (settings_.propDemo) {
        show.idleSeconds = 0;
        if (frameClock_.frameCount() % 28 == 0) reactions_.spawnStageProp();
    }

    for (auto& star : show.ambientStars) star.phase += 1.2 * dt;
    if (!show.audienceInitialized) {
        show.audienceInitialized = true;
        layOutAudience();
    }
    for (auto& group : show.audienceGroups) group.update(dt);

    for (auto& gear : show.gears) gear.update(dt, e);

    ageRingsAndWords(dt);

    show.groundFlash *= 0.88;
    show.bannerGlow *= 0.92;

    if (e > 0.35) {
        const double r = randDouble(0, 1);
        if (r < e * 0.35) {
            const double x = randDouble(60, show.width - 60);
            const double y = randDouble(15, show.groundY - 25);
            show.particles.sparkle(x, y, 1);
        }
    }

    updateIdle(dt, e);
    // What the juggler, the fire-breather and the rider throw off while they are shown: spawned
    // here, at the end of the frame, so that drawing never changes the stage.
    if (show.idlePhase < 3) emitActSparkles();
    if (show.idlePhase < 3 && agent_ != nullptr) agent_->noteActsOnStage();
}

void TinkertentStage::ageRingsAndWords(double dt) {
    std::vector<Shockwave> rings;
    rings.reserve(show_.shockwaves.size());
    for (const auto& ring : show_.shockwaves) {
        const double r = ring.radius + dt * ring.speed;
        if (!ring.alive || r > ring.maxRadius) continue;
        Shockwave kept = ring;
        kept.radius = r;
        rings.push_back(kept);
    }
    show_.shockwaves = std::move(rings);

    std::vector<FloatingText> words;
    words.reserve(show_.floaters.size());
    for (auto& word : show_.floaters) {
        const double l = word.life - dt;
        if (l <= 0 || !word.alive) continue;
        FloatingText kept = std::move(word);
        kept.y += dt * kept.vy;
        kept.vy *= 0.96;
        kept.life = l;
        words.push_back(std::move(kept));
    }
    show_.floaters = std::move(words);
}

void TinkertentStage::emitActSparkles() {
    show_.juggling.emitSparkles(show_.particles, *random_);
    show_.firebreather.emitSparkles(show_.particles, *random_);
    show_.motorcycle.emitSparkles(show_.particles, *random_);
}

void TinkertentStage::layOutAudience() {
    const double w = show_.width;
    const double y = show_.groundY - 4;
    const auto group = [&](double left, int members, double spacing) {
        AudienceGroup g;
        for (int i = 0; i < members; ++i) g.fleas.push_back({left + spacing * i, y, 0});
        return g;
    };
    show_.audienceGroups = {group(0.12 * w, 5, 8), group(0.48 * w, 6, 8), group(0.76 * w, 4, 9)};
}

// ----- off screen ---------------------------------------------------------------------------------

void TinkertentStage::coastTo(double now) {
    // Frame by frame, as a running stage would drain.
    const StageFrameClock::Coast coast = frameClock_.coastTo(now);
    for (long i = 0; i < coast.frames; ++i) {
        show_.energy.coast(coast.period);
        show_.idleSeconds = show_.energy.normalized() > 0.04 ? 0 : show_.idleSeconds + coast.period;
    }
    if (coast.beyond && show_.energy.normalized() <= 0.04) show_.idleSeconds += *coast.beyond;
}

void TinkertentStage::addKeypress() {
    if (paused()) coastTo(clock_->monotonicSeconds());
    show_.energy.addKeypress();
    if (paused()) show_.idleSeconds = 0;
}

void TinkertentStage::addClick() {
    if (paused()) coastTo(clock_->monotonicSeconds());
    show_.energy.addClick();
    if (paused()) show_.idleSeconds = 0;
}

void TinkertentStage::resume() {
    if (!paused()) return;
    const double now = clock_->monotonicSeconds();
    coastTo(now);
    // The reactions to input that came while away would have played and faded long since, and
    // the effects of before have run on for the time away.
    show_.energy.clearEvents();
    const double away = frameClock_.resume(now);
    if (away > 0) {
        show_.particles.update(away);
        updateStageProps(away);
        ageRingsAndWords(away);
        const double frames = away / minFrameDuration();
        show_.groundFlash *= std::pow(0.88, frames);
        show_.bannerGlow *= std::pow(0.92, frames);
        for (auto& group : show_.audienceGroups) {
            for (auto& flea : group.fleas) flea.jump *= std::pow(0.87, frames);
        }
        for (auto& star : show_.ambientStars) star.phase += 1.2 * away;
        show_.idlePhase = idlePhaseFor(show_.idleSeconds);
    }
}

// ----- the agent and the console ------------------------------------------------------------------

std::string TinkertentStage::energyConsoleLine() const {
    const auto percent = static_cast<long long>(show_.energy.normalized() * 100);
    return "⚡ Energy: " + std::to_string(percent) +
           "% | Particles: " + std::to_string(show_.particles.particles.size()) +
           " | Floaters: " + std::to_string(show_.floaters.size()) +
           " | Shockwaves: " + std::to_string(show_.shockwaves.size());
}

void TinkertentStage::updateCursorSpotlight(double pointerX, double pointerY) {
    if (agent_ == nullptr || !windowFrame_) return;
    // In no shown window the pointer is on no flea of this stage.
    std::optional<std::string> hit;
    if (const auto frame = windowFrame_()) {
        if (const auto name = AgentAnchors::nearestResident(*this, *frame, pointerX, pointerY))
            hit = std::string(*name);
    }
    // Only a change reaches the agent: a call every frame would keep re-spotlighting.
    if (hit == hoveredResident_) return;
    hoveredResident_ = hit;
    agent_->hoverFlea(hit);
}

void TinkertentStage::routeClickThroughAgent(bool shiftHeld) {
    if (agent_ == nullptr || !windowFrame_) return;
    const auto frame = windowFrame_();
    if (!frame) return;
    const PointerSample mouse = pointer_ ? pointer_() : PointerSample{};
    const auto hit = AgentAnchors::nearestResident(*this, *frame, mouse.x, mouse.y);
    if (!hit) return;
    agent_->noteUserInteraction();
    agent_->requestPlayerAction(std::string(*hit), "tap", shiftHeld);
}

void TinkertentStage::printConsoleLines() {
    reportLine(report_, ConsoleCategory::stage, ConsoleLevel::debug, energyConsoleLine());
    reportLine(report_, ConsoleCategory::stage, ConsoleLevel::debug,
               agentConsoleLine(agent_ != nullptr ? agent_->consoleSummary() : AgentConsoleSummary{}));
}

// ----- the scripted timeline ------------------------------------------------------------------------

void TinkertentStage::runDeterministicTimeline(double dt) {
    EnergySystem& energy = show_.energy;
    energy.value = timeline_.advance(dt) * energy.maxValue;
    energy.smooth += std::min(4.5 * dt, 1.0) * (energy.value - energy.smooth);

    timeline_.playDueCues([this](std::int64_t keys) { reactions_.onKeystrokes(keys); },
                          [this] { reactions_.onClick(); });

    const double g = timeline_.swell();
    show_.bannerGlow = std::max(show_.bannerGlow, std::min(g / 100, 0.5));
    for (auto& gear : show_.gears) {
        gear.jolt = std::min(g / 200, 0.5) * 15;
        gear.angle += gear.jolt;
    }
}

void TinkertentStage::showStatusMessage(const std::string& text, const Rgba& color) {
    show_.floaters.push_back(FloatingText{.x = show_.width * 0.5,
                                          .y = show_.groundY - 30 * uiScale(),
                                          .text = text,
                                          .color = color,
                                          .life = 1.5,
                                          .maxLife = 1.2,
                                          .vy = -45,
                                          .sizeMultiplier = 1,
                                          .alive = true});
}

// ----- idle and props -------------------------------------------------------------------------------

int TinkertentStage::idlePhaseFor(double seconds) const {
    const double s = settings_.idleFast ? 0.1 : 1.0;
    if (seconds >= 40 * s) return 4;
    if (seconds >= 20 * s) return 3;
    if (seconds >= 14 * s) return 2;
    if (seconds >= 8 * s) return 1;
    return 0;
}

void TinkertentStage::updateIdle(double dt, double e) {
    StageShow& show = show_;
    const bool active = e > 0.04 || frameClicked_ || frameNewKeys_ > 0 || show.energy.mouseSpeed > 3;
    show.idleSeconds = active ? 0 : show.idleSeconds + dt;
    show.idlePhase = idlePhaseFor(show.idleSeconds);
    if (show.idlePhase == 0) {
        show.idleScenePhase = 0;
        show.idleStory.reset();
        return;
    }
    show.idleScenePhase += dt;
    if (show.idlePhase >= 3 && !show.idleStory) {
        show.idleStory = settings_.idleStory
                             ? *settings_.idleStory
                             : enumAllCases<IdleStory>()[random_->index(enumAllCases<IdleStory>().size())];
    }
}

void TinkertentStage::updateStageProps(double dt) {
    for (auto& p : show_.stageProps) {
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.vy += p.gravity * dt;
        p.rotation += p.rotationVel * dt;
        p.life -= dt;
    }
    std::erase_if(show_.stageProps, [](const StageProp& p) { return p.life <= 0; });
}

}  // namespace tinkertent
