#include "DamageRecorder.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace tinkertent {

KeyHasher& KeyHasher::add(double v) {
    // -0 and 0 paint alike; so do the NaNs.
    if (v == 0) v = 0;
    if (std::isnan(v)) v = std::numeric_limits<double>::quiet_NaN();
    return add(std::bit_cast<std::uint64_t>(v));
}

namespace {

enum class Op : std::uint64_t { rects = 1, lines, ellipse, path, points, polygon, image, pixmap, tiled, text };

void addTransform(KeyHasher& h, const QTransform& t) {
    h.add(t.m11()).add(t.m12()).add(t.m13()).add(t.m21()).add(t.m22()).add(t.m23()).add(t.m31()).add(t.m32()).add(
        t.m33());
}

// All sixteen bits of each channel: the raster engine premultiplies from them.
void addColor(KeyHasher& h, const QColor& c) { h.add(static_cast<std::uint64_t>(c.rgba64())); }

void addBrush(KeyHasher& h, const QBrush& b) {
    h.add(static_cast<int>(b.style()));
    if (b.style() == Qt::NoBrush) return;
    addColor(h, b.color());
    if (b.style() == Qt::TexturePattern) h.add(static_cast<std::uint64_t>(b.textureImage().cacheKey()));
    if (const QGradient* g = b.gradient()) {
        h.add(static_cast<int>(g->type())).add(static_cast<int>(g->spread()));
        for (const auto& [at, color] : g->stops()) {
            h.add(at);
            addColor(h, color);
        }
    }
    if (!b.transform().isIdentity()) addTransform(h, b.transform());
}

void addPen(KeyHasher& h, const QPen& p) {
    h.add(static_cast<int>(p.style()));
    if (p.style() == Qt::NoPen) return;
    h.add(p.widthF()).add(static_cast<int>(p.capStyle())).add(static_cast<int>(p.joinStyle())).add(p.miterLimit());
    h.add(p.isCosmetic() ? 1 : 0);
    addBrush(h, p.brush());
    if (p.style() == Qt::CustomDashLine) {
        for (const double d : p.dashPattern()) h.add(d);
        h.add(p.dashOffset());
    }
}

void addPath(KeyHasher& h, const QPainterPath& path) {
    h.add(static_cast<int>(path.fillRule())).add(path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        h.add(static_cast<int>(e.type)).add(e.x).add(e.y);
    }
}

// The device pixels a rectangle in the painter's coordinates covers, grown by `pad` device pixels.
QRect deviceRect(const QTransform& t, const QRectF& r, double pad) {
    const QRectF mapped = t.mapRect(r.normalized()).adjusted(-pad, -pad, pad, pad);
    const auto clampToInt = [](double v) { return static_cast<int>(std::clamp(v, -1e8, 1e8)); };
    const int left = clampToInt(std::floor(mapped.left()));
    const int top = clampToInt(std::floor(mapped.top()));
    const int right = clampToInt(std::ceil(mapped.right()));
    const int bottom = clampToInt(std::ceil(mapped.bottom()));
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

class DamageRecorder::Engine final : public QPaintEngine {
public:
    explicit Engine(DamageRecorder& owner) : QPaintEngine(AllFeatures), owner_(owner) {}

    bool begin(QPaintDevice*) override {
        transform_ = QTransform();
        pen_ = QPen();
        brush_ = QBrush();
        opacity_ = 256;
        composition_ = QPainter::CompositionMode_SourceOver;
        hints_ = {};
        clip_ = 0;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyTransform) transform_ = state.transform();
        if (dirty & DirtyPen) pen_ = state.pen();
        if (dirty & DirtyBrush) brush_ = state.brush();
        // The raster engine cuts the opacity to 256ths, dropping the rest, and blends with that.
        if (dirty & DirtyOpacity) opacity_ = static_cast<int>(state.opacity() * 256);
        if (dirty & DirtyCompositionMode) composition_ = state.compositionMode();
        if (dirty & DirtyHints) hints_ = state.renderHints();
        if (dirty & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled)) {
            KeyHasher h;
            h.add(state.isClipEnabled() ? 1 : 0).add(static_cast<int>(state.clipOperation()));
            const QRectF clip = state.clipPath().boundingRect() | QRectF(state.clipRegion().boundingRect());
            h.add(clip.x()).add(clip.y()).add(clip.width()).add(clip.height());
            clip_ = h.value();
        }
    }

    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            KeyHasher h = shape(Op::rects, true, true);
            h.add(rects[i].x()).add(rects[i].y()).add(rects[i].width()).add(rects[i].height());
            mark(rects[i], penPad(), h);
        }
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            KeyHasher h = shape(Op::lines, true, false);
            h.add(lines[i].x1()).add(lines[i].y1()).add(lines[i].x2()).add(lines[i].y2());
            mark(QRectF(lines[i].p1(), lines[i].p2()), penPad(), h);
        }
    }
    void drawLines(const QLine* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            const QLineF l(lines[i]);
            drawLines(&l, 1);
        }
    }
    void drawEllipse(const QRectF& r) override {
        KeyHasher h = shape(Op::ellipse, true, true);
        h.add(r.x()).add(r.y()).add(r.width()).add(r.height());
        mark(r, penPad(), h);
    }
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
    void drawPath(const QPainterPath& path) override {
        KeyHasher h = shape(Op::path, true, true);
        addPath(h, path);
        mark(path.controlPointRect(), penPad(), h);
    }
    void drawPoints(const QPointF* points, int count) override {
        for (int i = 0; i < count; ++i) {
            KeyHasher h = shape(Op::points, true, false);
            h.add(points[i].x()).add(points[i].y());
            mark(QRectF(points[i], points[i]), penPad(), h);
        }
    }
    void drawPoints(const QPoint* points, int count) override {
        for (int i = 0; i < count; ++i) {
            const QPointF p(points[i]);
            drawPoints(&p, 1);
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (count <= 0) return;
        KeyHasher h = shape(Op::polygon, true, mode != PolylineMode);
        h.add(static_cast<int>(mode)).add(count);
        QRectF bounds(points[0], points[0]);
        for (int i = 0; i < count; ++i) {
            h.add(points[i].x()).add(points[i].y());
            bounds |= QRectF(points[i], points[i]);
        }
        mark(bounds, penPad(), h);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        std::vector<QPointF> converted(points, points + std::max(count, 0));
        drawPolygon(converted.data(), count, mode);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override {
        KeyHasher h = shape(Op::image, false, false);
        h.add(static_cast<std::uint64_t>(image.cacheKey())).add(static_cast<int>(flags));
        addPicture(h, r, source);
        mark(r, 1, h);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
        KeyHasher h = shape(Op::pixmap, false, false);
        h.add(static_cast<std::uint64_t>(pixmap.cacheKey()));
        addPicture(h, r, source);
        mark(r, 1, h);
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& offset) override {
        KeyHasher h = shape(Op::tiled, false, false);
        h.add(static_cast<std::uint64_t>(pixmap.cacheKey())).add(offset.x()).add(offset.y());
        addPicture(h, r, QRectF());
        mark(r, 1, h);
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        KeyHasher h = shape(Op::text, true, false);
        h.add(at.x()).add(at.y()).add(static_cast<std::uint64_t>(qHash(item.text())));
        h.add(static_cast<std::uint64_t>(qHash(item.font().key()))).add(static_cast<int>(item.renderFlags()));
        // Glyphs may reach past their advance and line (italics, emoji): half the ascent more each way.
        const double reach = item.ascent() / 2 + 2;
        const QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        mark(box.adjusted(-reach, -reach, reach, reach), 1, h);
    }

private:
    // The key of everything the state adds to a drawing.
    KeyHasher shape(Op op, bool pen, bool brush) const {
        KeyHasher h;
        h.add(static_cast<std::uint64_t>(op)).add(opacity_).add(static_cast<int>(composition_));
        h.add(static_cast<int>(hints_.toInt())).add(clip_);
        addTransform(h, transform_);
        if (pen) addPen(h, pen_);
        if (brush) addBrush(h, brush_);
        return h;
    }
    void addPicture(KeyHasher& h, const QRectF& r, const QRectF& source) const {
        h.add(r.x()).add(r.y()).add(r.width()).add(r.height());
        h.add(source.x()).add(source.y()).add(source.width()).add(source.height());
    }
    // Device pixels the pen may reach past the shape's outline, with room for antialiasing.
    double penPad() const {
        if (pen_.style() == Qt::NoPen) return 2;
        double width = pen_.widthF();
        if (width <= 0 || pen_.isCosmetic()) return std::max(width, 1.0) + 2;
        const double scale =
            std::max(std::hypot(transform_.m11(), transform_.m12()), std::hypot(transform_.m21(), transform_.m22()));
        // A miter join reaches up to miterLimit × width ÷ 2 from the line.
        return width * scale * std::max(1.0, pen_.miterLimit()) + 2;
    }
    void mark(const QRectF& r, double pad, const KeyHasher& h) {
        owner_.note(deviceRect(transform_, r, pad), h.value());
    }

    DamageRecorder& owner_;
    QTransform transform_;
    QPen pen_;
    QBrush brush_;
    int opacity_ = 256;
    QPainter::CompositionMode composition_ = QPainter::CompositionMode_SourceOver;
    QPainter::RenderHints hints_{};
    std::uint64_t clip_ = 0;
};

DamageRecorder::DamageRecorder(const QImage& target)
    : engine_(std::make_unique<Engine>(*this)),
      width_(target.width()),
      height_(target.height()),
      ratio_(target.devicePixelRatio()),
      dpiX_(target.logicalDpiX()),
      dpiY_(target.logicalDpiY()),
      physicalDpiX_(target.physicalDpiX()),
      physicalDpiY_(target.physicalDpiY()) {}

DamageRecorder::~DamageRecorder() = default;

QPaintEngine* DamageRecorder::paintEngine() const { return engine_.get(); }

void DamageRecorder::clear() {
    marks_.clear();
    parts_.clear();
    part_ = 0;
}

void DamageRecorder::setPart(int part) { part_ = std::max(part, 0); }

void DamageRecorder::note(const QRect& rect, std::uint64_t key) {
    if (rect.isEmpty()) return;
    KeyHasher h;
    h.add(key).add(rect.x()).add(rect.y()).add(rect.width()).add(rect.height());
    const auto part = static_cast<std::size_t>(part_);
    while (parts_.size() <= part) parts_.push_back({.firstMark = marks_.size(), .endMark = marks_.size()});
    parts_[part].bounds |= rect;
    marks_.push_back({rect, h.value()});
    parts_[part].endMark = marks_.size();
}

int DamageRecorder::metric(PaintDeviceMetric metric) const {
    switch (metric) {
        // In device pixels, as an image gives them; the painter scales by the pixel ratio.
        case PdmWidth: return width_;
        case PdmHeight: return height_;
        case PdmWidthMM: return static_cast<int>(width_ * 25.4 / dpiX_);
        case PdmHeightMM: return static_cast<int>(height_ * 25.4 / dpiY_);
        case PdmNumColors: return 0;
        case PdmDepth: return 32;
        case PdmDpiX: return dpiX_;
        case PdmDpiY: return dpiY_;
        case PdmPhysicalDpiX: return physicalDpiX_;
        case PdmPhysicalDpiY: return physicalDpiY_;
        case PdmDevicePixelRatio: return static_cast<int>(ratio_);
        case PdmDevicePixelRatioScaled: return static_cast<int>(ratio_ * devicePixelRatioFScale());
    }
    return 0;
}

}  // namespace tinkertent
