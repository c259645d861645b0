#include "StageReactions.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "flea/paint/Colors.h"
#include "platform/foundation/NumberText.h"

namespace tinkertent {
namespace {

template <class T>
void keepNewest(std::vector<T>& list, std::size_t limit) {
    if (list.size() > limit) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - limit));
}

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

const std::vector<std::string>& StageReactions::tossableProps() {
    static const std::vector<std::string> kinds{"apple",  "balloon",   "cake",   "trophy", "ball", "bigHeart",
                                                "flower", "musicNote", "banana", "fish",   "pie",  "rubberDuck"};
    return kinds;
}

void StageReactions::onClick() {
    StageShow& show = parts_.show;
    DeterministicTimeline& timeline = parts_.timeline;
    const ConsoleReporter& report = parts_.report;
    reportLine(report, ConsoleCategory::stage, ConsoleLevel::debug, "🎪 CLICK detected! Creating explosion...");
    const double x = timeline.randDouble(0.2 * show.width, 0.8 * show.width);
    const double y = show.groundY * 0.6;
    show.shockwaves.push_back({.x = x, .y = y, .radius = 5, .maxRadius = 180, .speed = 300, .alive = true});
    show.shockwaves.push_back({.x = x, .y = y, .radius = 10, .maxRadius = 120, .speed = 250, .alive = true});
    keepNewest(show.shockwaves, maxShockwaves);
    spawnStageProp();

    constexpr int kBurst = 40;
    constexpr int kConfetti = 20;
    show.particles.clickBurst(x, y, kBurst);
    show.particles.confetti(x, y - 20, kConfetti);
    reportLine(report, ConsoleCategory::stage, ConsoleLevel::debug,
               "💥 Particles created: " + std::to_string(kBurst + kConfetti) +
                   " (total: " + std::to_string(show.particles.particles.size()) + ")");

    const auto words = std::min<int>(2 + static_cast<int>(std::floor(2 * timeline.randDouble(0, 1))), 3);
    for (int i = 0; i < words; ++i) {
        const char* word = kClickWords[scaledIndex(timeline.randDouble(0, 1), kClickWords.size())];
        const Rgba color = kClickWordColors[scaledIndex(timeline.randDouble(0, 1), kClickWordColors.size())];
        const double dx = timeline.randDouble(-80, 80);
        const double dy = timeline.randDouble(5, 40);
        const double size = timeline.randDouble(0.8, 1.4);
        FloatingText text{.x = x + dx,
                          .y = y - dy,
                          .text = word,
                          .color = color,
                          .life = 1.5,
                          .maxLife = 1.2,
                          .vy = -45,
                          .sizeMultiplier = size,
                          .alive = true};
        reportLine(report, ConsoleCategory::stage, ConsoleLevel::debug,
                   std::string("📝 Text spawned: '") + word + "' at (" + std::to_string(static_cast<long long>(text.x)) +
                       ", " + std::to_string(static_cast<long long>(text.y)) + ") size:" + formatC("%.1f", size) + "x");
        show.floaters.push_back(std::move(text));
    }
    keepNewest(show.floaters, maxClickWords);

    show.groundFlash = 1;
    show.bannerGlow = 1;
    show.cannon.fire();
    show.tightrope.onInput(1, parts_.random);
    show.juggling.onClickNearby(1);
    show.firebreather.onClickNearby(1);
    show.motorcycle.onClickNearby(1);
    for (auto& gear : show.gears) gear.onInput(1.5);
}

void StageReactions::onKeystrokes(std::int64_t count) {
    StageShow& show = parts_.show;
    const std::int64_t reactions = std::clamp<std::int64_t>(count, 0, maxKeystrokeReactionsPerFrame);
    for (std::int64_t k = 0; k < reactions; ++k) {
        const std::array<double, 8> anchors{show.tightrope.x + show.tightrope.width * show.tightrope.position,
                                            show.trapeze.x + show.trapeze.width * 0.5,
                                            show.cannon.x + 30,
                                            show.strongman.x,
                                            show.unicycle.x,
                                            show.juggling.x,
                                            show.firebreather.x + 20,
                                            show.motorcycle.x + show.motorcycle.width * 0.5};
        const std::size_t index = scaledIndex(parts_.timeline.randDouble(0, 1), anchors.size());
        const double height = parts_.timeline.randDouble(20, 60);
        show.particles.sparkle(anchors[index], show.groundY - height, 5);
        show.strongman.onKeystroke();
        show.juggling.onInput(0.3);
        show.firebreather.onInput(0.3);
        show.motorcycle.onInput(0.3);
        for (auto& gear : show.gears) gear.onInput(0.3);
    }
    show.groundFlash = std::max(show.groundFlash, 0.4);
    show.bannerGlow = std::max(show.bannerGlow, 0.3);
}

void StageReactions::spawnStageProp() {
    if (parts_.art.stageProps.empty()) return;
    StageShow& show = parts_.show;
    DeterministicTimeline& timeline = parts_.timeline;
    const auto& kinds = tossableProps();
    const std::string kind = kinds.empty() ? "ball" : kinds[parts_.random.index(kinds.size())];
    const double x = timeline.randDouble(0.25 * show.width, 0.75 * show.width);
    const double vx = timeline.randDouble(-70, 70);
    const double speed = timeline.randDouble(150, 210);
    const double rotationVel = timeline.randDouble(-3, 3);
    const double scale = timeline.randDouble(0.9, 1.3);
    show.stageProps.push_back(StageProp{.kind = kind,
                                        .x = x,
                                        .y = show.groundY - 8,
                                        .vx = vx,
                                        .vy = -speed,
                                        .gravity = 230,
                                        .rotation = 0,
                                        .rotationVel = rotationVel,
                                        .scale = scale,
                                        .life = 2.4,
                                        .maxLife = 2.4});
    keepNewest(show.stageProps, maxStageProps);
}

}  // namespace tinkertent
