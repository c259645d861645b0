#pragma once
// Many small antialiased shapes (the particles' stars, bars and dots, the storm's sparkles, sky
// stars, the audience, click rings) drawn cheaply: each shape's coverage is rasterised once by the
// painter into an 8-bit mask, per shape (a star's four strokes are four masks, blended one after
// the other as the painter draws them), radius (in eighths of a pixel) and position within the
// pixel (in quarters), and every later shape of that kind is blended from its mask, in order,
// with the raster engine's own arithmetic for a solid fill. The shapes go straight into the pixels
// the painter paints when it paints an image through its raster engine (an image, or a widget's
// backing store) without turning, fading or clipping to more than one rectangle; otherwise into
// an image of the stage that is composited onto the painter in a few strips and cleared again. The
// result matches painting each shape with the painter to within an eighth of a pixel of placement
// and a level or two of rounding. On a DamageRecorder each shape is noted with the pixels it
// covers and what decides them, and nothing is blended.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ParticleSystem.h"

class QPainter;
class QRectF;

namespace tinkertent {

class DamageRecorder;

class ParticleLayer {
public:
    // Starts a batch for a stage of width × height points painted through `painter`.
    void begin(QPainter& painter, double width, double height);
    // A shape centred on (x, y) in stage points, drawn as the particles draw it: a star is four
    // 2-point strokes of half-length r (the diagonals 0.7 r), a rectangle 2r × 1.2r, a circle of radius r.
    void add(ParticleShape shape, double x, double y, double r, const QColor& color);
    // A filled ellipse in the box, in stage points.
    void addEllipse(const QRectF& box, const QColor& color);
    // A circle's outline `width` points wide centred on radius r, its coverage worked out per pixel
    // (a large ring costs the painter's stroker far more).
    void addRing(double x, double y, double r, double width, const QColor& color);
    // The band between two rectangles (`outer` holding `inner`), in stage points: a rectangle's
    // outline as a square-cornered pen draws it, each pixel covered by the area of the band it holds.
    void addFrame(const QRectF& outer, const QRectF& inner, const QColor& color);
    // Composites the batch onto the painter and clears the layer for the next one.
    void end(QPainter& painter);

private:
    // A mask's rows lie one after the other in its sprite's bytes, each as its covered columns
    // [first, end) (two 16-bit numbers) followed by their coverage: a sprite is one block of
    // memory, read front to back, and blending a few hundred of them a frame after other
    // programs have had the caches costs few misses.
    struct Mask {
        int left = 0;  // of the first column from the pixel holding the centre
        int top = 0;
        int width = 0;
        int height = 0;
        std::size_t offset = 0;  // of its first row in the sprite's bytes
    };
    // What one shape blends, in order: a star's four strokes, or a single mask.
    struct Sprite {
        std::array<Mask, 4> parts{};
        int count = 0;
        QRect bounds;  // of all its parts, from the pixel holding the centre
        std::vector<std::uint8_t> bytes;
    };
    // Blends the sprite of `kind` at `size` (and `height`) eighths of a device pixel, centred on (x, y).
    void place(int kind, double x, double y, int size, int height, const QColor& color);
    const Sprite& sprite(int kind, int size, int height, int fracX, int fracY);
    // Adds the covered part of `image`, a mask drawn around its centre `margin` pixels in, to `sprite`.
    static void addTrimmed(Sprite& sprite, const QImage& image, int margin);
    void blend(const Mask& mask, const std::uint8_t* bytes, int x, int y, std::uint32_t premultiplied);
    // A shape too large for a mask, painted straight into the layer; `reach` bounds it around (x, y).
    void addWithPainter(const std::function<void(QPainter&)>& paint, double x, double y, double reachX, double reachY);
    void markDirty(int left, int top, int right, int bottom);

    static constexpr int kStrip = 64;  // device pixels per column strip of the dirty record
    struct Rows {
        int top = 0;
        int bottom = 0;  // exclusive; empty when bottom <= top
    };

    // Where the batch goes: the painter's own pixels, or the layer image; or a recorder.
    QPainter* painter_ = nullptr;
    bool direct_ = false;
    DamageRecorder* recorder_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    std::size_t stride_ = 0;
    QRect clip_;
    QPointF offset_;
    double ratio_ = 1;  // device pixels per point

    QImage layer_;
    std::vector<Rows> dirty_;
    std::vector<std::unique_ptr<Sprite>> table_;  // stars, rectangles and circles by radius and position
    std::unordered_map<std::uint64_t, std::unique_ptr<Sprite>> sprites_;  // the rest
    std::size_t spriteCount_ = 0;
    int maskRatio_ = 0;  // device pixel ratio in hundredths the masks were made for
};

}  // namespace tinkertent
