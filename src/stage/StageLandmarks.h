#pragma once
// The fixed things drawn over the sky that the flea's speech bubbles keep clear of, in stage
// points: the rope with the bunting hanging from it along the top, the sign "~ TINKERTENT ~" in
// its box under it, the striped tent top near each end and the four gears. Worked out from the
// stage's width and interface scale, as the renderer draws them.

#include <QRectF>

#include <array>
#include <vector>

namespace tinkertent {

class TinkertentStage;

namespace StageLandmarks {

// The sign's box (its 2-point border is drawn on its edge), centred across the stage.
QRectF signBox(const TinkertentStage& stage);

// The left edges of the two tent tops, each 60 points (times the scale) wide.
std::array<double, 2> tentLefts(double width, double scale);

// Each landmark's extent: the rope and bunting band across the whole stage, the sign's box with its
// border, the two tent tops with their gold knobs, and each gear with its teeth.
std::vector<QRectF> all(const TinkertentStage& stage);

}  // namespace StageLandmarks
}  // namespace tinkertent
