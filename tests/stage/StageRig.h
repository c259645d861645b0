#pragma once
// A stage built for a test: a manual clock, a seeded system source, collected console lines, a
// fixed pointer and the shipped art and progression data. Frames are stepped by advancing the
// clock; `render` paints the current stage into an image.

#include <QImage>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

#include "stage/StageRenderer.h"
#include "stage/TinkertentStage.h"
#include "support/GuiApp.h"

namespace tinkertent {

// Sets up a scene on a stage directly, past its accessors.
struct StageTestAccess {
    static StageShow& show(TinkertentStage& stage) { return stage.show_; }
};

}  // namespace tinkertent

namespace tinkertent::stagetest {

// The shipped data file's art and progression (the file is copied beside the test program).
const FleaArtSpec& shippedArt();
std::shared_ptr<const ProgressionSpec> shippedProgression();

struct RigOptions {
    double width = 1000;
    double height = 150;
    StageSettings settings{};
    std::uint64_t seed = 7;
    const FleaArtSpec* art = nullptr;  // the shipped art when absent
    StageAgentLink* agent = nullptr;   // the stage runs alone when absent
};

class StageRig {
public:
    explicit StageRig(RigOptions options = {});

    // Advances the clock by exactly one frame of the target rate and runs it.
    bool frame(const TinkertentStage::FrameInput& input = {});
    // Runs frames until `seconds` of frame time have passed.
    void run(double seconds, const TinkertentStage::FrameInput& input = {});

    QImage render();

    ManualClock clock{Date::fromReference(1000)};
    SystemRandomSource random;
    SystemRandomSource paintRandom{99};
    std::vector<std::string> lines;
    TinkertentStage::PointerSample pointer{};
    TinkertentStage stage;
    StageRenderer renderer{&paintRandom};
};

// Writes the image as "stage-<name>.png", over a dark desktop as the transparent strip would be
// seen, into the folder TT_STAGE_PNG_DIR names; nothing when it names none.
void keep(const QImage& image, const std::string& name);

// The colour at a point, and whether it lies within `tolerance` (0...255 per channel) of a colour.
QColor pixel(const QImage& image, double x, double y);
bool near(const QColor& actual, const Rgba& expected, int tolerance = 6);

}  // namespace tinkertent::stagetest
