#pragma once
// The pattern every observation panel follows: one controller per panel owns its window, made
// once on the first show (nothing is made while there is no screen) and kept; a toggle hides a
// visible window or refreshes and shows it; the content is refreshed on a timer that runs only
// while the window is visible. Main thread only.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "PanelScale.h"
#include "PanelWindow.h"

class QRect;
class QWidget;

namespace tinkertent {

class PanelController {
public:
    virtual ~PanelController();
    PanelController(const PanelController&) = delete;
    PanelController& operator=(const PanelController&) = delete;

    // Hides the window when it is visible; shows it otherwise.
    void toggle();
    // Creates the window once (there must be a screen), refreshes it and shows it.
    virtual void show();
    virtual void hide();

    virtual bool visible() const;
    // The window, once made.
    QWidget* window() const { return window_.get(); }
    // Whether the refresh timer runs.
    bool refreshing() const;
    // Rebuilds the content from the sources.
    virtual void refresh() = 0;

protected:
    PanelController(PanelWindowStyle style, std::chrono::milliseconds interval, PanelScale scale);
    // The window for the given screen area, with its content.
    virtual std::unique_ptr<QWidget> makeWindow(const QRect& screenArea) = 0;
    // Makes the window when it does not exist yet; false when there is no screen.
    bool ensureWindow();

    // A length in points times the panel's scale, rounded.
    int scaled(double points) const { return scale_.scaled(points); }

    PanelWindowStyle style_;
    PanelScale scale_;

private:
    std::chrono::milliseconds interval_;
    std::unique_ptr<QWidget> window_;
    PanelRefresher* refresher_ = nullptr;
};

// A panel pointed at one flea: `show` remembers the flea's id and the name to show, makes the
// window once, titles it, refreshes it for that flea and shows it (there is no toggle).
class FleaPanelController : public PanelController {
public:
    void show(const std::string& fleaID, const std::string& displayName);

protected:
    using PanelController::PanelController;
    // The window title for the name.
    virtual std::string title(const std::string& displayName) const = 0;

    std::optional<std::string> fleaID_;
    std::optional<std::string> displayName_;

private:
    using PanelController::show;
};

}  // namespace tinkertent
