#pragma once
// The places of a stage's window where a click does something: around each resident's performer
// (where a click becomes a tap, within the reach the click routing answers) and the controls over
// the stage (the close button). The window takes clicks only there; a click anywhere else on the
// strip, on the empty sky, reaches the window beneath. Energy is no business of this: the global
// input source counts every click wherever it lands.
//
// The places move with the performers, so they are gathered again a few times a second while
// the view is on screen (never in the frame) and handed on only when they changed: on X11 to the
// window's input shape, or to whatever surface shows the stage instead. Main thread only.

#include <QObject>
#include <QRegion>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWidget;

namespace tinkertent {

namespace x11 {
class InputRegion;
}

class TinkertentStage;

class ClickPlaces : public QObject {
public:
    // How often the places are gathered while the view is shown.
    static constexpr int kUpdatesPerSecond = 4;
    // How far around a performer a click still finds it, in points.
    static constexpr double kReach = 32;

    // Takes the places in window points; none given: the window's X11 input shape, where there is one.
    using Sink = std::function<void(const QRegion& windowPoints)>;

    // `controls` gives the places of the controls over the stage, in the view's points.
    ClickPlaces(QWidget& view, const TinkertentStage& stage, std::function<QRegion()> controls);
    ~ClickPlaces() override;

    // Where the places go from now on (they are handed over again at the next update).
    void setSink(Sink sink);
    // Whether a click at `screenPoint` (the toolkit's screen coordinates) landed in the window,
    // as far as the places last handed on tell; true before any were.
    bool takes(QPoint screenPoint) const;

    // Each resident's performer's neighbourhood, in stage points, clipped to the stage and to the
    // horizontal reach within which the click routing answers for that resident.
    static QRegion fleaNeighbourhoods(const TinkertentStage& stage);

    // Gathers the places now and hands them on when they changed (the timer calls it).
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& view_;
    const TinkertentStage& stage_;
    std::function<QRegion()> controls_;
    Sink sink_;
    std::unique_ptr<x11::InputRegion> shape_;
    bool shapeTried_ = false;
    std::optional<QRegion> handed_;  // in window points
    QTimer* timer_ = nullptr;
};

}  // namespace tinkertent
