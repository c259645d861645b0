#include <gtest/gtest.h>

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <string>
#include <vector>

#include "flea/paint/FleaArtPainter.h"

using namespace tinkertent;

namespace {

using Primitive = FleaArtSpec::Primitive;
using Shape = Primitive::Shape;
using Segment = Primitive::PathSegment;
using Kind = Segment::Kind;

// Records every path the renderer paints, with the pen, brush and transform in force: exact
// geometry without rasterising.
struct Stroke {
    QPainterPath path;
    QPen pen;
    QBrush brush;
    QTransform transform;
    bool antialiased = false;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& s) override {
        if (s.state() & DirtyPen) pen_ = s.pen();
        if (s.state() & DirtyBrush) brush_ = s.brush();
        if (s.state() & DirtyTransform) transform_ = s.transform();
        if (s.state() & DirtyHints) antialiased_ = s.renderHints().testFlag(QPainter::Antialiasing);
    }
    void drawPath(const QPainterPath& path) override {
        calls.push_back({path, pen_, brush_, transform_, antialiased_});
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }

    std::vector<Stroke> calls;

private:
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    bool antialiased_ = false;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
            case PdmHeight: return 400;
            case PdmWidthMM:
            case PdmHeightMM: return 100;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
            default: return 32;
        }
    }
};

const FleaArtDescriptor kDescriptor{Uuid(), "", {0.2, 0.4, 0.6}, {0.8, 0.1, 0.1}, {1, 0.85, 0}, std::nullopt, false, 1};

std::vector<Stroke> record(const std::vector<Primitive>& primitives, QPointF anchor, double fleaSize) {
    RecordingDevice device;
    QPainter painter(&device);
    FleaArtPainter::drawPrimitives(primitives, kDescriptor, painter, anchor, fleaSize);
    painter.end();
    return device.engine.calls;
}

Primitive box(Shape shape, std::optional<double> w, std::optional<double> h, double x = 0, double y = 0) {
    Primitive p;
    p.shape = shape;
    p.w = w;
    p.h = h;
    p.offsetX = x;
    p.offsetY = y;
    p.fill = "#ff0000";
    return p;
}

Primitive pathOf(std::vector<Segment> segments) {
    Primitive p;
    p.shape = Shape::path;
    p.stroke = "#000000";
    p.segments = std::move(segments);
    return p;
}

void expectRect(const QRectF& actual, const QRectF& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.left(), expected.left(), tolerance);
    EXPECT_NEAR(actual.top(), expected.top(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

void expectPoint(QPointF actual, QPointF expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

QImage render(const std::vector<Primitive>& primitives, QPointF anchor, double fleaSize) {
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    FleaArtPainter::drawPrimitives(primitives, kDescriptor, painter, anchor, fleaSize);
    painter.end();
    return image;
}

}  // namespace

TEST(FleaArtPainter, BoxShapesAreCentredOnTheirOrigin) {
    // An ellipse 0.5 × 0.25 flea sizes at flea size 14 fills a 7 × 3.5 box around the anchor.
    auto calls = record({box(Shape::ellipse, 0.5, 0.25)}, {100, 50}, 14);
    ASSERT_EQ(calls.size(), 1u);
    expectRect(calls[0].path.boundingRect(), {96.5, 48.25, 7, 3.5});
    EXPECT_EQ(calls[0].path.fillRule(), Qt::WindingFill);
    EXPECT_EQ(calls[0].brush.color(), QColor::fromRgbF(1, 0, 0, 1));
    EXPECT_EQ(calls[0].pen.style(), Qt::NoPen);
    EXPECT_TRUE(calls[0].antialiased);

    // Offsets move the origin; sizes below one point are raised to one point.
    calls = record({box(Shape::rectangle, 1, 0.5, 0.5, -1), box(Shape::circle, std::nullopt, std::nullopt),
                    box(Shape::rectangle, 0.01, -2)},
                   {100, 50}, 20);
    ASSERT_EQ(calls.size(), 3u);
    expectRect(calls[0].path.boundingRect(), {100, 25, 20, 10});
    expectRect(calls[1].path.boundingRect(), {99.5, 49.5, 1, 1});
    expectRect(calls[2].path.boundingRect(), {99.5, 49.5, 1, 1});
}

TEST(FleaArtPainter, TrianglePointsUpAndCornersStayInRange) {
    auto calls = record({box(Shape::triangle, 1, 1)}, {50, 50}, 20);
    ASSERT_EQ(calls.size(), 1u);
    const auto& t = calls[0].path;
    ASSERT_GE(t.elementCount(), 3);
    expectPoint(t.elementAt(0), {40, 60});
    expectPoint(t.elementAt(1), {50, 40});
    expectPoint(t.elementAt(2), {60, 60});

    // Corner radius: half of the smaller side by default, a fraction of it when given, and
    // never beyond the range a rounded rectangle accepts. A corner point tells them apart.
    const auto cornerInk = [](std::optional<double> radius) {
        Primitive p = box(Shape::roundedRectangle, 0.5, 0.2);  // 10 × 4 points at flea size 20
        p.cornerRadius = radius;
        const auto calls = record({p}, {50, 50}, 20);
        expectRect(calls.at(0).path.boundingRect(), {45, 48, 10, 4});
        return calls.at(0).path.contains(QPointF(45.3, 48.3));
    };
    EXPECT_FALSE(cornerInk(std::nullopt));  // radius 2: the corner point lies outside the arc
    EXPECT_FALSE(cornerInk(3.0));           // kept at half the smaller side
    EXPECT_TRUE(cornerInk(0.0));
    EXPECT_TRUE(cornerInk(-1.0));   // kept at a square corner
    EXPECT_TRUE(cornerInk(0.125));  // radius 0.5
}

TEST(FleaArtPainter, StrokesAndColours) {
    Primitive stroked = box(Shape::rectangle, 1, 1);
    stroked.fill.reset();
    stroked.stroke = "body";
    auto calls = record({stroked}, {50, 50}, 14);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_DOUBLE_EQ(calls[0].pen.widthF(), 0.5);  // 14 × 0.03 = 0.42 is raised to 0.5
    EXPECT_EQ(calls[0].pen.joinStyle(), Qt::RoundJoin);
    EXPECT_EQ(calls[0].pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(calls[0].brush.style(), Qt::NoBrush);
    EXPECT_EQ(calls[0].pen.color(), QColor::fromRgbF(0.2f, 0.4f, 0.6f, 1));
    EXPECT_NEAR(record({stroked}, {50, 50}, 28).at(0).pen.widthF(), 0.84, 1e-12);
    stroked.lineWidth = 0.1;
    stroked.fill = "signature";
    calls = record({stroked}, {50, 50}, 30);
    EXPECT_NEAR(calls.at(0).pen.widthF(), 3, 1e-12);
    EXPECT_EQ(calls[0].brush.color(), QColor::fromRgbF(1, 0.85f, 0, 1));

    // Neither fill nor stroke: nothing is painted.
    Primitive bare = box(Shape::ellipse, 1, 1);
    bare.fill.reset();
    EXPECT_TRUE(record({bare}, {50, 50}, 14).empty());
}

TEST(FleaArtPainter, RotationTurnsOnePrimitiveAboutItsOrigin) {
    Primitive turned = box(Shape::rectangle, 1, 0.2, 1, 0);
    turned.rotation = 90;
    const auto calls = record({turned, box(Shape::rectangle, 1, 0.2)}, {50, 50}, 10);
    ASSERT_EQ(calls.size(), 2u);
    // The origin (60, 50) stays put and the long side now runs down.
    const QRectF onScreen = calls[0].transform.map(calls[0].path).boundingRect();
    EXPECT_NEAR(onScreen.center().x(), 60, 1e-9);
    EXPECT_NEAR(onScreen.center().y(), 50, 1e-9);
    EXPECT_NEAR(onScreen.width(), 2, 1e-9);
    EXPECT_NEAR(onScreen.height(), 10, 1e-9);
    EXPECT_TRUE(calls[1].transform.isIdentity());
}

TEST(FleaArtPainter, PathSegments) {
    // At flea size 10 about the anchor (50, 50) a point (px, py) is (50 + 10 px, 50 + 10 py).
    auto calls = record({pathOf({{Kind::move, {0, 0}},
                                 {Kind::line, {1, 0, 99}},        // extra numbers are ignored
                                 {Kind::cubic, {1, 1, 2, 2, 3}},  // five numbers: skipped
                                 {Kind::quad, {1, 1, 0, 1}},
                                 {Kind::cubic, {0, 2, 1, 2, 1, 3}},
                                 {Kind::close, {}}})},
                        {50, 50}, 10);
    ASSERT_EQ(calls.size(), 1u);
    const auto& p = calls[0].path;
    // Qt keeps a curve as three elements (quads become cubics); closing adds the line back.
    ASSERT_EQ(p.elementCount(), 1 + 1 + 3 + 3 + 1);
    expectPoint(p.elementAt(0), {50, 50});
    EXPECT_EQ(p.elementAt(0).type, QPainterPath::MoveToElement);
    expectPoint(p.elementAt(1), {60, 50});
    expectPoint(p.elementAt(4), {50, 60});  // the quad's end
    expectPoint(p.elementAt(7), {60, 80});  // the cubic's end
    expectPoint(p.elementAt(8), {50, 50});  // closed

    // Lines and curves before any move have no current point and draw nothing (no line from 0, 0).
    calls = record({pathOf({{Kind::line, {1, 1}}, {Kind::quad, {1, 1, 2, 2}}, {Kind::close, {}}})}, {50, 50}, 10);
    for (const auto& call : calls) {
        for (int i = 0; i < call.path.elementCount(); ++i)
            EXPECT_EQ(call.path.elementAt(i).type, QPainterPath::MoveToElement);
    }
}

TEST(FleaArtPainter, ArcsFollowTheFlippedAnglesAndTheClockwiseFlag) {
    const auto arc = [](std::vector<double> pts) {
        const auto calls = record({pathOf({{Kind::arc, std::move(pts)}})}, {50, 50}, 10);
        return calls.empty() ? QPainterPath() : calls[0].path;
    };
    // From 0° to 90° with increasing angles: from the right, through the lower right, to the bottom.
    const auto down = arc({0, 0, 1, 0, 90});
    expectPoint(down.elementAt(0), {60, 50});  // an arc starts its own subpath
    expectPoint(down.currentPosition(), {50, 60});
    expectPoint(down.pointAtPercent(0.5), {50 + 10 * M_SQRT1_2, 50 + 10 * M_SQRT1_2}, 1e-3);
    expectPoint(arc({0, 0, 1, 0, 90, 0}).pointAtPercent(0.5), {50 + 10 * M_SQRT1_2, 50 + 10 * M_SQRT1_2}, 1e-3);
    // The clockwise flag takes the long way round, through the top left.
    const auto around = arc({0, 0, 1, 0, 90, 1});
    expectPoint(around.elementAt(0), {60, 50});
    expectPoint(around.currentPosition(), {50, 60});
    expectPoint(around.pointAtPercent(0.5), {50 - 10 * M_SQRT1_2, 50 - 10 * M_SQRT1_2}, 1e-3);
    // A half disc from 180° to 360° lies above its centre line.
    const QRectF top = arc({0, 0, 1, 180, 360}).boundingRect();
    EXPECT_NEAR(top.top(), 40, 1e-6);
    EXPECT_NEAR(top.bottom(), 50, 1e-6);
    // After a move, the arc is joined to the current point by a line.
    const auto joined =
        record({pathOf({{Kind::move, {-2, 0}}, {Kind::arc, {0, 0, 1, 180, 360}}})}, {50, 50}, 10).at(0).path;
    expectPoint(joined.elementAt(0), {30, 50});
    expectPoint(joined.elementAt(1), {40, 50});
    EXPECT_EQ(joined.elementAt(1).type, QPainterPath::LineToElement);
    // Too few numbers: skipped.
    EXPECT_TRUE(arc({0, 0, 1, 0}).isEmpty());
}

TEST(FleaArtPainter, HatsAndProps) {
    FleaArtSpec::HatDefinition hat{"crown", "Crown", std::nullopt, std::vector<Primitive>{box(Shape::circle, 1, 1)}};
    RecordingDevice device;
    QPainter painter(&device);
    // Without anchorY the drawing sits 0.42 flea sizes above the anchor: (100, 50) becomes (100, 44.12).
    FleaArtPainter::drawHat(hat, kDescriptor, painter, {100, 50}, 14);
    hat.anchorY = 0.5;
    FleaArtPainter::drawHat(hat, kDescriptor, painter, {100, 50}, 14);
    hat.primitives = std::vector<Primitive>{};
    FleaArtPainter::drawHat(hat, kDescriptor, painter, {100, 50}, 14);
    hat.primitives.reset();
    FleaArtPainter::drawHat(hat, kDescriptor, painter, {100, 50}, 14);
    FleaArtPainter::drawProp({"apple", {box(Shape::circle, 1, 1)}}, kDescriptor, painter, {100, 50}, 20);
    painter.end();
    const auto& calls = device.engine.calls;
    ASSERT_EQ(calls.size(), 3u);
    expectPoint(calls[0].path.boundingRect().center(), {100, 44.12}, 1e-9);
    expectPoint(calls[1].path.boundingRect().center(), {100, 57}, 1e-9);
    expectRect(calls[2].path.boundingRect(), {90, 40, 20, 20});  // props are not shifted
}

TEST(FleaArtPainter, PaintsInListOrderWithResolvedColours) {
    Primitive under = box(Shape::rectangle, 1, 1);
    under.fill = "body";
    Primitive over = box(Shape::rectangle, 0.5, 1);
    over.fill = "#00ff00";
    Primitive outline = box(Shape::rectangle, 1, 1);
    outline.fill.reset();
    outline.stroke = "#0000ff";
    outline.lineWidth = 0.1;
    const QImage image = render({under, over, outline}, {50, 50}, 40);   // a 40-point square from 30 to 70
    EXPECT_EQ(image.pixelColor(35, 50), QColor::fromRgb(51, 102, 153));  // body (0.2, 0.4, 0.6)
    EXPECT_EQ(image.pixelColor(50, 50), QColor::fromRgb(0, 255, 0));     // painted over it
    EXPECT_EQ(image.pixelColor(30, 50), QColor::fromRgb(0, 0, 255));     // the stroke on the edge
    EXPECT_EQ(image.pixelColor(20, 50).alpha(), 0);
    EXPECT_EQ(image.pixelColor(50, 20).alpha(), 0);
}
