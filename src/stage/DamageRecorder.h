#pragma once
// A paint device that paints nothing: it notes, for every drawing a painter makes on it, the
// device pixels the drawing may touch and a key of everything that decides those pixels (shape,
// place, transform, pen, brush, opacity, composition, hints, image, text). Two runs of the same
// draw pass over two states of the stage differ exactly where their pictures can differ, so the
// stage repaints only there.
//
// The device stands in for a target image: it reports that image's size, pixel ratio and
// resolution, so fonts and cached images come out as they would on it. Bounds are generous by a
// pixel or two for antialiasing and pen joins. Drawings are grouped by the caller into numbered
// parts (an act, the overlays, the ground), each with the bounds of all it drew.
//
// Not thread-safe; one painter at a time.

#include <QPaintDevice>
#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

class QImage;

namespace tinkertent {

class DamageRecorder final : public QPaintDevice {
public:
    struct Mark {
        QRect rect;  // device pixels
        std::uint64_t key = 0;
        bool operator==(const Mark&) const = default;
    };

    // A device like `target`: its size, pixel ratio and resolution.
    explicit DamageRecorder(const QImage& target);
    ~DamageRecorder() override;

    // Forgets what was noted.
    void clear();
    // Drawings from now on belong to part `part` (0 when never set); parts come in rising order.
    void setPart(int part);
    // Notes a drawing the caller blends itself, with the key that decides its pixels.
    void note(const QRect& rect, std::uint64_t key);

    const std::vector<Mark>& marks() const { return marks_; }
    // Each part's drawings, by part number: their bounds (empty for a part that drew nothing) and
    // the run of marks they made.
    struct Part {
        QRect bounds;
        std::size_t firstMark = 0;
        std::size_t endMark = 0;
    };
    const std::vector<Part>& parts() const { return parts_; }

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
    std::vector<Mark> marks_;
    std::vector<Part> parts_;
    int part_ = 0;
    int width_ = 0;
    int height_ = 0;
    double ratio_ = 1;
    int dpiX_ = 96;
    int dpiY_ = 96;
    int physicalDpiX_ = 96;
    int physicalDpiY_ = 96;
};

// Keys built from the bits of what is hashed.
class KeyHasher {
public:
    KeyHasher& add(std::uint64_t v) {
        h_ = (h_ ^ v) * 0x100000001B3ULL;
        h_ ^= h_ >> 29;
        return *this;
    }
    KeyHasher& add(double v);
    KeyHasher& add(int v) { return add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xCBF29CE484222325ULL;
};

}  // namespace tinkertent
