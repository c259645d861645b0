#pragma once
// The stage on screen: a Qt widget around the toolkit-free TinkertentStage and its renderer. It
// runs the frame clock at the stage's target rate, feeds each input event to the stage's energy
// reservoir, and paints every frame that ran. One lives in the strip window, one in the tray popup.
//
// Input arrives through the process's one InputMonitor; experience and hotkeys are the shell's
// business (once per process), so the view only winds its own reservoir.

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "stage/StageSettings.h"
#include "flea/paint/Colors.h"

class QTimer;

namespace tinkertent {

class StageAgentLink;
class StageAgentOverlays;
class StageRenderer;
class TinkertentStage;

class TinkertentView : public QWidget {
public:
    struct Init {
        QSize size;
        StageSettings settings{};
        StageAgentLink* agent = nullptr;          // none: the stage runs alone
        StageAgentOverlays* overlays = nullptr;   // none: no agent marks drawn
    };

    explicit TinkertentView(Init init, QWidget* parent = nullptr);
    ~TinkertentView() override;

    void configureDeterministicMode(bool enabled, std::int64_t seed, bool reset);
    void showStatusMessage(const std::string& text, const Rgba& color);
    void setUpdateAvailableVersion(const std::string& version);

    TinkertentStage& stage() { return *stage_; }
    // Runs one frame now (the timer calls it); true when the frame ran.
    bool frame();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleFrame();

    std::unique_ptr<TinkertentStage> stage_;
    std::unique_ptr<StageRenderer> renderer_;
    QTimer* timer_ = nullptr;
    std::uint64_t inputToken_ = 0;
};

}  // namespace tinkertent
