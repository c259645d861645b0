#include "TinkertentStage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/foundation/NumberText.h"

namespace tinkertent {
namespace {

template <class T>
void keepNewest(std::vector<T>& list, std::size_t limit) {
    if (list.size() > limit) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - limit));
}

constexpr double kTimelineStep = 1.0 / 60;

constexpr std::array<const char*, 6> kClickWords{"BANG!", "POW!", "SNAP!", "WHEE!", "BOOM!", "CRACK!"};
constexpr std::array<Rgba, 4> kClickWordColors{SystemColors::yellow, Rgba{1.0, 0.41, 0.71, 1.0}, SystemColors::orange,
                                               Colors::gold};

// ⌊n × r⌋ kept within 0...n − 1.
std::size_t scaledIndex(double r, std::size_t n) {
    const double v = std::floor(static_cast<double>(n) * r);
    if (!(v > 0)) return 0;
    return std::min(static_cast<std::size_t>(v), n - 1);
}

}  // namespace

TinkertentStage::TinkertentStage(Init init)
    : width_(init.width),
      height_(init.height),
      settings_(init.settings),
      clock_(init.clock != nullptr ? init.clock : &SystemClock::shared()),
      ownedRandom_(init.random != nullptr ? nullptr : std::make_unique<SystemRandomSource>()),
      random_(init.random != nullptr ? init.random : ownedRandom_.get()),
      pointer_(std::move(init.pointer)),
      windowFrame_(std::move(init.windowFrame)),
      art_(init.art != nullptr ? init.art : &shippedFleaArtSpec()),
      agent_(init.agent),
      report_(std::move(init.report)),
      energy(report_),
      particles(*random_),
      groundY(scaledGround(init.height, init.settings.uiScale)),
      tightrope(0.3 * init.width / 10, groundY, init.width / 10),
      trapeze(1.5 * init.width / 10, groundY, 0.8 * init.width / 10),
      cannon(2.8 * init.width / 10, groundY, 1.3 * init.width / 10),
      strongman(4.2 * init.width / 10, groundY),
      unicycle(5.2 * init.width / 10, groundY),
      juggling(6.25 * init.width / 10, groundY),
      firebreather(7.35 * init.width / 10, groundY, init.width / 10),
      motorcycle(8.55 * init.width / 10, groundY, 0.95 * init.width / 10) {
    settings_.targetFPS = std::clamp(settings_.targetFPS, 24, 120);
    lastTime = lastRenderTime = lastDebugTime = frameSlot_ = clock_->monotonicSeconds();

    ambientStars.reserve(15);
    for (int i = 0; i < 15; ++i) {
        AmbientStar star;
        star.x = random_->uniform(0, 1);
        star.y = random_->uniform(0, 0.6);
        star.phase = random_->uniformHalfOpen(0, kTwoPi);
        ambientStars.push_back(star);
    }

    const double s = uiScale();
    const double w = width_;
    gears = {Gear{.x = 30 * s, .y = 50 * s, .radius = 18 * s, .teeth = 8},
             Gear{.x = w - 30 * s, .y = 50 * s, .radius = 18 * s, .teeth = 8},
             Gear{.x = 60 * s, .y = 80 * s, .radius = 12 * s, .teeth = 6},
             Gear{.x = w - 60 * s, .y = 80 * s, .radius = 12 * s, .teeth = 6}};
}

const std::vector<std::string>& TinkertentStage::tossableProps() {
    static const std::vector<std::string> kinds{"apple",  "balloon",   "cake",   "trophy", "ball", "bigHeart",
                                                "flower", "musicNote", "banana", "fish",   "pie",  "rubberDuck"};
    return kinds;
}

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

// ----- frame ----------------------------------------------------------------------------------------

bool TinkertentStage::update() { return update(FrameInput{}); }

bool TinkertentStage::update(const FrameInput& input) {
    const double now = clock_->monotonicSeconds();
    if (now < nextFrameDue() - frameTolerance()) return false;
    // A tick within a frame of its slot keeps the grid (a late one lets the next come sooner).
    frameSlot_ = now - frameSlot_ < 2 * minFrameDuration() ? frameSlot_ + minFrameDuration() : now;
    lastRenderTime = now;

    progression = input.progression;
    customFleaByAct = input.roster != nullptr ? customFleasByAct(*input.roster) : CustomFleaByAct{};

    const double elapsed = std::min(now - lastTime, 0.1);
    lastTime = now;
    if (!deterministicMode) {
        step(elapsed, now);
        return true;
    }
    // The scripted show moves in steps of exactly 1/60 s, so it repeats at any frame rate, and
    // takes as many as the time calls for: rounding to the nearest step keeps a steady rate from
    // flickering between none and two under a timer's jitter.
    timelineLag_ += elapsed;
    const auto steps = static_cast<int>(std::floor(timelineLag_ / kTimelineStep + 0.5));
    timelineLag_ -= steps * kTimelineStep;
    for (int i = 0; i < steps; ++i) step(kTimelineStep, now);
    return steps > 0;
}

double TinkertentStage::secondsToNextFrame() const {
    return std::max(0.0, nextFrameDue() - clock_->monotonicSeconds());
}

void TinkertentStage::step(double dt, double now) {
    frameCount += 1;

    double e = 0;
    if (deterministicMode) {
        runDeterministicTimeline(dt);
        e = energy.normalized();
    } else {
        const PointerSample mouse = pointer_ ? pointer_() : PointerSample{};
        energy.poll(dt, {mouse.x, mouse.screenHeight - mouse.y});
        e = energy.normalized();
        if (agent_ != nullptr) {
            agent_->setEnergyFraction(e);
            updateCursorSpotlight(mouse.x, mouse.y);
        }
    }

    if (now - lastDebugTime > 2) {
        printConsoleLines();
        lastDebugTime = now;
    }

    if (!deterministicMode) {
        if (energy.clicked) onClick();
        if (energy.newKeys >= 1) onKeystrokes(energy.newKeys);
    }
    frameClicked_ = energy.clicked;
    frameNewKeys_ = energy.newKeys;
    energy.clearEvents();

    RandomSource& random = *random_;
    tightrope.update(dt, e, random);
    trapeze.update(dt, e, random);
    cannon.update(dt, e, random);
    strongman.update(dt, e, random);
    unicycle.update(dt, e, random);
    juggling.update(dt, e, random);
    firebreather.update(dt, e, random);
    motorcycle.update(dt, e, random);

    particles.update(dt);
    updateStageProps(dt);
    if (settings_.propDemo) {
        idleSeconds = 0;
        if (frameCount % 28 == 0) spawnStageProp();
    }

    for (auto& star : ambientStars) star.phase += 1.2 * dt;
    if (!audienceInitialized) {
        audienceInitialized = true;
        layOutAudience();
    }
    for (auto& group : audienceGroups) group.update(dt);

    for (auto& gear : gears) gear.update(dt, e);

    ageRingsAndWords(dt);

    groundFlash *= 0.88;
    bannerGlow *= 0.92;

    if (e > 0.35) {
        const double r = randDouble(0, 1);
        if (r < e * 0.35) {
            const double x = randDouble(60, width_ - 60);
            const double y = randDouble(15, groundY - 25);
            particles.sparkle(x, y, 1);
        }
    }

    updateIdle(dt, e);
    // What the juggler, the fire-breather and the rider throw off while they are shown: spawned
    // here, at the end of the frame, so that drawing never changes the stage.
    if (idlePhase < 3) emitActSparkles();
}

void TinkertentStage::ageRingsAndWords(double dt) {
    std::vector<Shockwave> rings;
    rings.reserve(shockwaves.size());
    for (const auto& ring : shockwaves) {
        const double r = ring.radius + dt * ring.speed;
        if (!ring.alive || r > ring.maxRadius) continue;
        Shockwave kept = ring;
        kept.radius = r;
        rings.push_back(kept);
    }
    shockwaves = std::move(rings);

    std::vector<FloatingText> words;
    words.reserve(floaters.size());
    for (auto& word : floaters) {
        const double l = word.life - dt;
        if (l <= 0 || !word.alive) continue;
        FloatingText kept = std::move(word);
        kept.y += dt * kept.vy;
        kept.vy *= 0.96;
        kept.life = l;
        words.push_back(std::move(kept));
    }
    floaters = std::move(words);
}

// ----- off screen ---------------------------------------------------------------------------------

void TinkertentStage::pause() {
    if (paused_) return;
    paused_ = true;
    coastedTo_ = lastTime;
}

void TinkertentStage::coastTo(double now) {
    // Frame by frame, as a running stage would drain. Ten seconds empty any reservoir; past them
    // only the idle clock goes on.
    constexpr double kLongestCoast = 10;
    const double period = minFrameDuration();
    const double span = now - coastedTo_;
    if (!(span >= period)) return;
    const auto frames = static_cast<long>(std::floor(std::min(span, kLongestCoast) / period));
    for (long i = 0; i < frames; ++i) {
        energy.coast(period);
        idleSeconds = energy.normalized() > 0.04 ? 0 : idleSeconds + period;
    }
    coastedTo_ += static_cast<double>(frames) * period;
    if (span > kLongestCoast) {
        if (energy.normalized() <= 0.04) idleSeconds += now - coastedTo_;
        coastedTo_ = now;
    }
}

void TinkertentStage::addKeypress() {
    if (paused_) coastTo(clock_->monotonicSeconds());
    energy.addKeypress();
    if (paused_) idleSeconds = 0;
}

void TinkertentStage::addClick() {
    if (paused_) coastTo(clock_->monotonicSeconds());
    energy.addClick();
    if (paused_) idleSeconds = 0;
}

void TinkertentStage::resume() {
    if (!paused_) return;
    paused_ = false;
    const double now = clock_->monotonicSeconds();
    coastTo(now);
    // The reactions to input that came while away would have played and faded long since, and
    // the effects of before have run on for the time away.
    energy.clearEvents();
    const double away = now - lastTime;
    if (away > 0) {
        particles.update(away);
        updateStageProps(away);
        ageRingsAndWords(away);
        const double frames = away / minFrameDuration();
        groundFlash *= std::pow(0.88, frames);
        bannerGlow *= std::pow(0.92, frames);
        for (auto& group : audienceGroups) {
            for (auto& flea : group.fleas) flea.jump *= std::pow(0.87, frames);
        }
        for (auto& star : ambientStars) star.phase += 1.2 * away;
        idlePhase = idlePhaseFor(idleSeconds);
    }
    // The first frame back falls due at once and steps from now.
    lastTime = now;
    frameSlot_ = now - minFrameDuration();
}

void TinkertentStage::emitActSparkles() {
    juggling.emitSparkles(particles, *random_);
    firebreather.emitSparkles(particles, *random_);
    motorcycle.emitSparkles(particles, *random_);
}

void TinkertentStage::layOutAudience() {
    const double w = width_;
    const double y = groundY - 4;
    const auto group = [&](double left, int members, double spacing) {
        AudienceGroup g;
        for (int i = 0; i < members; ++i) g.fleas.push_back({left + spacing * i, y, 0});
        return g;
    };
    audienceGroups = {group(0.12 * w, 5, 8), group(0.48 * w, 6, 8), group(0.76 * w, 4, 9)};
}

std::string TinkertentStage::energyConsoleLine() const {
    const auto percent = static_cast<long long>(energy.normalized() * 100);
    return "⚡ Energy: " + std::to_string(percent) + "% | Particles: " + std::to_string(particles.particles.size()) +
           " | Floaters: " + std::to_string(floaters.size()) + " | Shockwaves: " + std::to_string(shockwaves.size());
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

// ----- deterministic timeline --------------------------------------------------------------------

void TinkertentStage::configureDeterministicMode(bool enabled, std::int64_t seed, bool reset) {
    deterministicMode = enabled;
    deterministicSeed = seed;
    generator.seed(seed);
    timelineLag_ = 0;
    if (reset) {
        timelineElapsed = 0;
        nextTimelineClick = 2.8;
        nextTimelineKeys = 0.9;
    }
}

double TinkertentStage::randDouble(double lo, double hi) {
    // A reversed range (a view narrower than its margins) is read the other way round.
    if (hi < lo) std::swap(lo, hi);
    if (!deterministicMode) return random_->uniform(lo, hi);
    return lo + (hi - lo) * generator.nextUnit();
}

void TinkertentStage::runDeterministicTimeline(double dt) {
    timelineElapsed += dt;
    const double t = timelineElapsed;

    const double target = std::clamp(0.55 + 0.25 * std::sin(0.8 * t) + 0.15 * std::sin(2.6 * t + 0.4), 0.12, 0.96);
    energy.value = target * energy.maxValue;
    energy.smooth += std::min(4.5 * dt, 1.0) * (energy.value - energy.smooth);

    while (nextTimelineKeys <= timelineElapsed) {
        const double r = randDouble(0, 1);
        const auto n = std::clamp<std::int64_t>(static_cast<std::int64_t>(3 * r) + 1, 1, 3);
        onKeystrokes(n);
        nextTimelineKeys += 0.8 + 0.8 * randDouble(0, 1);
    }
    while (nextTimelineClick <= timelineElapsed) {
        onClick();
        nextTimelineClick += 2.8 + 2 * randDouble(0, 1);
    }

    const double g = (std::sin(1.7 * t) * 0.5 + 0.5) * 42 + 12;
    bannerGlow = std::max(bannerGlow, std::min(g / 100, 0.5));
    for (auto& gear : gears) {
        gear.jolt = std::min(g / 200, 0.5) * 15;
        gear.angle += gear.jolt;
    }
}

void TinkertentStage::showStatusMessage(const std::string& text, const Rgba& color) {
    floaters.push_back(FloatingText{.x = width_ * 0.5,
                                    .y = groundY - 30 * uiScale(),
                                    .text = text,
                                    .color = color,
                                    .life = 1.5,
                                    .maxLife = 1.2,
                                    .vy = -45,
                                    .sizeMultiplier = 1,
                                    .alive = true});
}

// ----- reactions ---------------------------------------------------------------------------------------

void TinkertentStage::onClick() {
    reportLine(report_, ConsoleCategory::stage, ConsoleLevel::debug, "🎪 CLICK detected! Creating explosion...");
    const double x = randDouble(0.2 * width_, 0.8 * width_);
    const double y = groundY * 0.6;
    shockwaves.push_back({.x = x, .y = y, .radius = 5, .maxRadius = 180, .speed = 300, .alive = true});
    shockwaves.push_back({.x = x, .y = y, .radius = 10, .maxRadius = 120, .speed = 250, .alive = true});
    keepNewest(shockwaves, maxShockwaves);
    spawnStageProp();

    constexpr int kBurst = 40;
    constexpr int kConfetti = 20;
    particles.clickBurst(x, y, kBurst);
    particles.confetti(x, y - 20, kConfetti);
    reportLine(report_, ConsoleCategory::stage, ConsoleLevel::debug,
               "💥 Particles created: " + std::to_string(kBurst + kConfetti) +
                   " (total: " + std::to_string(particles.particles.size()) + ")");

    const auto words = std::min<int>(2 + static_cast<int>(std::floor(2 * randDouble(0, 1))), 3);
    for (int i = 0; i < words; ++i) {
        const char* word = kClickWords[scaledIndex(randDouble(0, 1), kClickWords.size())];
        const Rgba color = kClickWordColors[scaledIndex(randDouble(0, 1), kClickWordColors.size())];
        const double dx = randDouble(-80, 80);
        const double dy = randDouble(5, 40);
        const double size = randDouble(0.8, 1.4);
        FloatingText text{.x = x + dx,
                          .y = y - dy,
                          .text = word,
                          .color = color,
                          .life = 1.5,
                          .maxLife = 1.2,
                          .vy = -45,
                          .sizeMultiplier = size,
                          .alive = true};
        reportLine(report_, ConsoleCategory::stage, ConsoleLevel::debug,
                   std::string("📝 Text spawned: '") + word + "' at (" + std::to_string(static_cast<long long>(text.x)) +
                       ", " + std::to_string(static_cast<long long>(text.y)) + ") size:" + formatC("%.1f", size) + "x");
        floaters.push_back(std::move(text));
    }
    keepNewest(floaters, maxClickWords);

    groundFlash = 1;
    bannerGlow = 1;
    cannon.fire();
    tightrope.onInput(1, *random_);
    juggling.onClickNearby(1);
    firebreather.onClickNearby(1);
    motorcycle.onClickNearby(1);
    for (auto& gear : gears) gear.onInput(1.5);
}

void TinkertentStage::onKeystrokes(std::int64_t count) {
    const std::int64_t reactions = std::clamp<std::int64_t>(count, 0, maxKeystrokeReactionsPerFrame);
    for (std::int64_t k = 0; k < reactions; ++k) {
        const std::array<double, 8> anchors{tightrope.x + tightrope.width * tightrope.position,
                                            trapeze.x + trapeze.width * 0.5,
                                            cannon.x + 30,
                                            strongman.x,
                                            unicycle.x,
                                            juggling.x,
                                            firebreather.x + 20,
                                            motorcycle.x + motorcycle.width * 0.5};
        const std::size_t index = scaledIndex(randDouble(0, 1), anchors.size());
        const double height = randDouble(20, 60);
        particles.sparkle(anchors[index], groundY - height, 5);
        strongman.onKeystroke();
        juggling.onInput(0.3);
        firebreather.onInput(0.3);
        motorcycle.onInput(0.3);
        for (auto& gear : gears) gear.onInput(0.3);
    }
    groundFlash = std::max(groundFlash, 0.4);
    bannerGlow = std::max(bannerGlow, 0.3);
}

// ----- idle ---------------------------------------------------------------------------------------------

int TinkertentStage::idlePhaseFor(double seconds) const {
    const double s = settings_.idleFast ? 0.1 : 1.0;
    if (seconds >= 40 * s) return 4;
    if (seconds >= 20 * s) return 3;
    if (seconds >= 14 * s) return 2;
    if (seconds >= 8 * s) return 1;
    return 0;
}

void TinkertentStage::updateIdle(double dt, double e) {
    const bool active = e > 0.04 || frameClicked_ || frameNewKeys_ > 0 || energy.mouseSpeed > 3;
    idleSeconds = active ? 0 : idleSeconds + dt;
    idlePhase = idlePhaseFor(idleSeconds);
    if (idlePhase == 0) {
        idleScenePhase = 0;
        idleStory.reset();
        return;
    }
    idleScenePhase += dt;
    if (idlePhase >= 3 && !idleStory) {
        idleStory = settings_.idleStory ? *settings_.idleStory
                                        : enumAllCases<IdleStory>()[random_->index(enumAllCases<IdleStory>().size())];
    }
}

// ----- props ---------------------------------------------------------------------------------------------

void TinkertentStage::spawnStageProp() {
    if (art_->stageProps.empty()) return;
    const auto& kinds = tossableProps();
    const std::string kind = kinds.empty() ? "ball" : kinds[random_->index(kinds.size())];
    const double x = randDouble(0.25 * width_, 0.75 * width_);
    const double vx = randDouble(-70, 70);
    const double speed = randDouble(150, 210);
    const double rotationVel = randDouble(-3, 3);
    const double scale = randDouble(0.9, 1.3);
    stageProps.push_back(StageProp{.kind = kind,
                                   .x = x,
                                   .y = groundY - 8,
                                   .vx = vx,
                                   .vy = -speed,
                                   .gravity = 230,
                                   .rotation = 0,
                                   .rotationVel = rotationVel,
                                   .scale = scale,
                                   .life = 2.4,
                                   .maxLife = 2.4});
    keepNewest(stageProps, maxStageProps);
}

void TinkertentStage::updateStageProps(double dt) {
    for (auto& p : stageProps) {
        p.x += p.vx * dt;
        p.y += p.vy * dt;
        p.vy += p.gravity * dt;
        p.rotation += p.rotationVel * dt;
        p.life -= dt;
    }
    std::erase_if(stageProps, [](const StageProp& p) { return p.life <= 0; });
}

}  // namespace tinkertent
