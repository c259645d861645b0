#include "StageRig.h"

#include <cmath>
#include <cstdlib>

namespace tinkertent::stagetest {

const FleaArtSpec& shippedArt() {
    static const FleaArtSpec art = FleaArtSpec::loadBundled(TT_RESOURCES_DIR "/flea_progression.json").value();
    return art;
}

std::shared_ptr<const ProgressionSpec> shippedProgression() {
    static const auto spec =
        std::make_shared<const ProgressionSpec>(loadProgressionSpec(TT_RESOURCES_DIR "/flea_progression.json"));
    return spec;
}

StageRig::StageRig(RigOptions options)
    : random(options.seed),
      stage(TinkertentStage::Init{.width = options.width,
                                  .height = options.height,
                                  .settings = options.settings,
                                  .clock = &clock,
                                  .random = &random,
                                  .pointer = [this] { return pointer; },
                                  .art = options.art != nullptr ? options.art : &shippedArt(),
                                  .agent = options.agent,
                                  .report = [this](const std::string& line) { lines.push_back(line); }}) {
    testsupport::ensureGuiApp();
}

bool StageRig::frame(const TinkertentStage::FrameInput& input) {
    clock.advance(stage.minFrameDuration());
    return stage.update(input);
}

void StageRig::run(double seconds, const TinkertentStage::FrameInput& input) {
    const int frames = static_cast<int>(std::ceil(seconds / stage.minFrameDuration()));
    for (int i = 0; i < frames; ++i) frame(input);
}

QImage StageRig::render() {
    QImage image(static_cast<int>(std::ceil(stage.width())), static_cast<int>(std::ceil(stage.height())),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.draw(painter, stage);
    painter.end();
    return image;
}

void keep(const QImage& image, const std::string& name) {
    const char* dir = std::getenv("TT_STAGE_PNG_DIR");
    if (dir == nullptr) return;
    QImage shown(image.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(QColor(38, 48, 72));
    QPainter painter(&shown);
    painter.drawImage(0, 0, image);
    painter.end();
    shown.save(QString::fromStdString(std::string(dir) + "/stage-" + name + ".png"));
}

QColor pixel(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

bool near(const QColor& actual, const Rgba& expected, int tolerance) {
    const auto channel = [](double v) { return static_cast<int>(std::lround(v * 255)); };
    return std::abs(actual.red() - channel(expected.r)) <= tolerance &&
           std::abs(actual.green() - channel(expected.g)) <= tolerance &&
           std::abs(actual.blue() - channel(expected.b)) <= tolerance &&
           std::abs(actual.alpha() - channel(expected.a)) <= tolerance;
}

}  // namespace tinkertent::stagetest

// Fontconfig keeps its caches until the process ends; they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
