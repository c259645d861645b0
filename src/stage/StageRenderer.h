#pragma once
// The stage's draw pass: paints a whole frame of a TinkertentStage into any painter (a widget, or
// an image in tests and benchmarks), from scratch, in a fixed layer order:
//
//   1 the painter · 2 clear · 3 ground top strip · 4 ground body · 5 sky stars · 6 bunting ·
//   7 rope · 8 tent tops · 9 banner · 10 click rings · 11 the eight acts and the sparkle storm, or
//   (idle) the starfield and a night scene · 12 audience · 13 gears · 14 stage props ·
//   15 particles · 16 floating words · 17 energy meter · 18 update notice · 19 (acts only) the
//   agent overlays
//
// The pass reads the stage and changes nothing in it. The agent overlays (thought bubbles,
// initiative marks, refusal flickers, mood bars) come from whoever plugs into StageAgentOverlays;
// they come last, so a bubble's words are never drawn over.
//
// Drawn frame after frame into one kept image (`paintChanges`), only the places whose picture
// changed are painted again; StageChangeTracker decides which.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegion>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ParticleLayer.h"
#include "RandomSource.h"
#include "StageChangeTracker.h"
#include "TinkertentStage.h"

class QPainter;

namespace tinkertent {

// Draws the agent's marks over the stage; called last of all, only while the acts are on stage.
class StageAgentOverlays {
public:
    virtual ~StageAgentOverlays() = default;
    virtual void draw(QPainter& painter, const TinkertentStage& stage) = 0;
};

class StageRenderer {
public:
    // The sparkle storm's field of 60 points: x in [0, 1], y in [0.05, 0.85] (fractions of the
    // view), phase in [0, 2π). Each renderer makes its own once, as it is built, so a stage's storm
    // never depends on another stage's renderer (the strip's and the tray popup's each draw their own).
    struct StormPoint {
        double x = 0;
        double y = 0;
        double phase = 0;
    };

    // `random` makes the storm field; a fresh system source when absent.
    explicit StageRenderer(RandomSource* random = nullptr);
    ~StageRenderer();

    void setAgentOverlays(StageAgentOverlays* overlays) { overlays_ = overlays; }

    // One full frame into the painter, whose coordinates are the stage's points.
    void draw(QPainter& painter, const TinkertentStage& stage);

    // Brings `image`, the picture of the stage the caller keeps between frames, up to date with
    // the stage: whole at the first call and after the image's size or pixel ratio changed, else
    // only where the picture changed since the previous call. Returns the places whose pixels
    // changed, in stage points, as runs of cells along their rows; empty when nothing changed.
    QRegion paintChanges(QImage& image, const TinkertentStage& stage);
    // The next `paintChanges` paints the whole picture (the caller's image is a new one).
    void forgetPicture() { changes_.forgetPicture(); }

    // Side of the square cells, in stage points, that changes are gathered into: a place to
    // repaint is a run of cells along a row.
    static constexpr int cellSize = StageChangeTracker::cellSize;

    // Sixty points drawn from `random`, three numbers each: x, y, phase.
    static std::vector<StormPoint> makeStormField(RandomSource& random);
    const std::vector<StormPoint>& stormField() const { return stormField_; }

    // One frame of the sparkle storm for a normalized energy: the first n points of the field,
    // n = ⌊(intensity × 0.6 + 0.4) × 60⌋ with intensity = (energy − 0.75) × 4 in [0, 1], each
    // wandering with the wall time `seconds`, in the view's points, with its opacity. Callers
    // draw it only for energy above 0.75.
    struct StormSparkle {
        double x = 0;
        double y = 0;
        double opacity = 0;
    };
    struct StormFrame {
        std::array<StormSparkle, 60> sparkles{};
        std::size_t count = 0;
    };
    static StormFrame stormFrame(const std::vector<StormPoint>& field, double width, double height, double seconds,
                                 double energy);

private:
    // Everything after the clear, in layer order, part by part.
    void drawLayers(QPainter& painter, const TinkertentStage& stage);
    // Whether to draw the next part in this pass.
    bool nextPart();
    static void clear(QPainter& painter, const QRectF& area);
    static void fillWithin(QPainter& painter, const QRectF& box, const Rgba& color);
    void drawBanner(QPainter& painter, const TinkertentStage& stage);
    void drawShow(QPainter& painter, const TinkertentStage& stage);
    // Whether the sparkle storm is up: the acts on stage and the energy above 0.75.
    static bool stormBlowing(const TinkertentStage& stage);
    // White sparkles over the stage for energy above 0.75, moving with the stage clock's wall time;
    // they join the open batch of small shapes.
    void drawEnergySparkleStorm(const TinkertentStage& stage, double energy);
    void drawStageProps(QPainter& painter, const TinkertentStage& stage);
    void drawMeterAndNotice(QPainter& painter, const TinkertentStage& stage);

    const QImage& canopy(const TinkertentStage& stage, double ratio);

    struct BannerImage {
        QImage image;
        QPointF origin;  // of the image's top-left corner, on a device pixel
        QRectF box;      // the banner's box, which the glow outlines
    };
    const BannerImage& banner(const TinkertentStage& stage, double ratio);

    struct PropImage {
        QImage image;
        QPointF origin;  // of the image's top-left corner from the prop's anchor
    };
    struct PropKey {
        std::string kind;
        int size = 0;   // flea size in eighths of a point
        int ratio = 0;  // device pixel ratio in hundredths
        auto operator<=>(const PropKey&) const = default;
    };
    const PropImage& propImage(const FleaArtSpec& art, const FleaArtSpec::StagePropDefinition& drawing, double fleaSize,
                               double ratio);

    struct LayoutKey {
        double width = 0;
        double scale = 0;
        double ratio = 0;
        bool operator==(const LayoutKey&) const = default;
    };

    StageChangeTracker changes_;
    int part_ = 0;  // the number of the next part in the pass over the layers

    ParticleLayer particleLayer_;  // the sky stars; the click rings; the storm and the audience; the particles
    std::vector<StormPoint> stormField_;
    QImage canopy_;
    BannerImage banner_;
    LayoutKey bannerKey_{};
    std::map<PropKey, PropImage> propImages_;
    LayoutKey canopyKey_{};
    StageAgentOverlays* overlays_ = nullptr;
};

}  // namespace tinkertent
