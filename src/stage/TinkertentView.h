#pragma once
// The stage on screen: a Qt widget around the toolkit-free TinkertentStage and its renderer. It
// runs the frame clock at the stage's target rate and feeds each input event to the stage's energy
// reservoir. Each frame that ran brings a kept picture of the stage up to date where it changed,
// and only those places are handed to the window, which is shown from the picture. One lives in
// the strip window, one in the tray popup.
//
// Input arrives through the process's one InputMonitor; experience and hotkeys are the shell's
// business (once per process), so the view only winds its own reservoir.

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

#include "stage/StageSettings.h"
#include "flea/paint/Colors.h"

class QTimer;

namespace tinkertent {

class CustomFleaStore;
struct FleaArtSpec;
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
        const CustomFleaStore* roster = nullptr;  // none: no custom fleas on the stage
        const FleaArtSpec* art = nullptr;         // the shipped art when absent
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
    // Brings the kept picture up to date with the stage; the places that changed, in points.
    QRegion paintPicture();

    const CustomFleaStore* roster_;
    std::unique_ptr<TinkertentStage> stage_;
    std::unique_ptr<StageRenderer> renderer_;
    QImage picture_;  // the stage as last painted, which the window is shown from
    QTimer* timer_ = nullptr;
    std::uint64_t inputToken_ = 0;
};

}  // namespace tinkertent
