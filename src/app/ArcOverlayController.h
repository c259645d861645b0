#pragma once
// The story-arc card near the top-right corner of the screen: shown while the arc file names an
// active arc with a headline and a body line, hidden otherwise. The card follows the file: the
// data folder and the file are watched and every change re-reads it on the next turn of the event
// loop, and it is re-read every 30 seconds besides.
//
// Main thread only. The card is a frameless window above other windows that never takes focus.

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QRect>

#include "app/StoryArcFile.h"

class QFileSystemWatcher;
class QTimer;
class QWidget;

namespace tinkertent {

class ArcOverlayView;

class ArcOverlayController : public QObject {
public:
    static constexpr std::chrono::seconds refreshInterval{30};
    static constexpr int margin = 24;  // from the top and right edges of the screen's free area

    struct Init {
        const StoryArcFile* reader = nullptr;                // the data folder's file when absent
        std::function<std::optional<QRect>()> screenArea{};  // the primary screen's available area when absent
    };

    ArcOverlayController();
    explicit ArcOverlayController(Init init);
    ~ArcOverlayController() override;

    // Begins watching and showing: the watch, the 30-second timer, then a refresh at once.
    void start();
    // Ends all of it; no later change shows the card again.
    void stop();

    // The card window while it is shown, else null.
    QWidget* panel() const { return panel_.get(); }
    ArcOverlayView* view() const { return view_; }
    // Refreshes done so far (tests wait on it).
    int refreshCount() const { return refreshes_; }

private:
    void refresh();
    void handleArcFileChange();
    void watchFile();

    const StoryArcFile reader_;
    std::function<std::optional<QRect>()> screenArea_;
    std::unique_ptr<QWidget> panel_;
    ArcOverlayView* view_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    bool refreshQueued_ = false;
    int refreshes_ = 0;
};

}  // namespace tinkertent
