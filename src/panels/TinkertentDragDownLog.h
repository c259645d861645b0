#pragma once
// The drag-down log: a full-width strip 86 points high that slides down from the top of the main
// screen with chips of the newest lines. It never takes a click (the mouse goes through it), and
// a left click in another application made after it came down sends it back up (so the click on a
// menu row that opened it does not). Refreshed every second while shown.

#include <QParallelAnimationGroup>
#include <QPointer>

#include <optional>

#include "PanelController.h"
#include "PanelSources.h"

class QHBoxLayout;

namespace tinkertent {

class InputMonitor;

class TinkertentDragDownLog : public PanelController {
public:
    static constexpr int height = 86;
    static constexpr int belowTop = 28;
    static constexpr int chipMinWidth = 180;
    static constexpr int chipMaxWidth = 280;
    static inline const std::string hintText = "Super+Shift+L close · click anywhere to dismiss";

    TinkertentDragDownLog(const PanelSources& sources, InputMonitor& input, PanelScale scale = PanelScale());
    ~TinkertentDragDownLog() override;

    void show() override;
    void hide() override;
    void refresh() override;
    // Shown and not sliding away.
    bool visible() const override;

    // Whether the global click monitor is installed.
    bool monitoring() const { return monitor_.has_value(); }
    // The chips' widgets, leftmost first (the quiet sentence when there are none).
    QHBoxLayout* chipsContainer() const { return chips_; }

protected:
    std::unique_ptr<QWidget> makeWindow(const QRect& screenArea) override;

private:
    void clicked();
    void stopMotion();

    const PanelSources& sources_;
    InputMonitor& input_;
    QHBoxLayout* chips_ = nullptr;
    std::optional<std::uint64_t> monitor_;
    QPointer<QParallelAnimationGroup> motion_;
    bool leaving_ = false;
};

}  // namespace tinkertent
