#pragma once
// The drag-down log: a full-width strip that slides down from the top of the strip's screen with
// chips of the newest lines; as that screen changes, it lies across it anew, at rest or sliding.
// It never takes a click (the mouse goes through it), and a left click anywhere made after it came
// down sends it back up, in another program or in one of this program's windows; one on a menu of
// this program's chooses a row instead (the click on the row that opened the log came before).
// Where the program cannot see the clicks of every other window (under Wayland, the native ones),
// it also goes up by itself a few seconds after it came down, and its hint says which holds.
// Refreshed every second while shown.
//
// The strip is at least 86 points high, taller where its fonts need it: every line of every chip
// is whole, descenders included. Only as many chips as fit the screen's width are shown (the
// newest), each narrowed to fit if need be, with its text cut at a word.

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPointer>

#include <chrono>
#include <optional>

#include "DragDownLogModel.h"
#include "PanelController.h"
#include "PanelSources.h"
#include "platform/desktop/StartupFonts.h"

class QHBoxLayout;
class QLabel;
class QTimer;

namespace tinkertent {

class InputMonitor;

class TinkertentDragDownLog : public PanelController {
public:
    static constexpr int height = 86;  // the least height
    static constexpr int belowTop = 28;
    static constexpr int chipMinWidth = DragDownLogModel::chipMinWidth;
    static constexpr int chipMaxWidth = DragDownLogModel::chipMaxWidth;

    TinkertentDragDownLog(const PanelSources& sources, InputMonitor& input, PanelScale scale = PanelScale());
    ~TinkertentDragDownLog() override;

    // The strip's height at the scale, in pixels, and how far below the top of the screen its
    // band reaches once down.
    static int stripHeight(PanelScale scale);
    static int bandBottom(PanelScale scale) { return scale.scaled(belowTop) + stripHeight(scale); }
    // Its fonts as drawn and as measured (the signature toast's place measures them too).
    static StartupFonts::Samples fontSamples(PanelScale scale);

    void show() override;
    void hide() override;
    void refresh() override;
    // Shown and not sliding away.
    bool visible() const override;

    // Whether the global click monitor is installed.
    bool monitoring() const { return monitor_.has_value(); }
    // Whether it is to go up by itself.
    bool goingUpByItself() const;
    // The chips' widgets, leftmost first (the quiet sentence when there are none).
    QHBoxLayout* chipsContainer() const { return chips_; }
    QLabel* hintLabel() const { return hint_; }

protected:
    std::unique_ptr<QWidget> makeWindow(const QRect& screenArea) override;

private:
    struct Texts;
    static int stripHeight(const Texts& texts);
    void clicked();
    void stopMotion();
    // Adds to the motion a slide from where the strip is to `offset`.
    void slideTo(int offset, std::chrono::milliseconds duration, QEasingCurve::Type curve);
    // Lays the strip across the screen's area as it is now, `offset` points below its place down
    // (above it where negative): a slide under way follows a change of the screen as a strip at
    // rest does.
    void placeAt(int offset);

    const PanelSources& sources_;
    InputMonitor& input_;
    QHBoxLayout* chips_ = nullptr;
    QLabel* hint_ = nullptr;
    QTimer* upByItself_ = nullptr;
    std::unique_ptr<Texts> texts_;
    std::optional<std::uint64_t> monitor_;
    QPointer<QParallelAnimationGroup> motion_;
    int offset_ = 0;  // as last placed
    bool leaving_ = false;
};

}  // namespace tinkertent
