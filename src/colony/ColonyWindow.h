#pragma once
// The Colony window, titled "Tinkertent Colony": made on the first open() (800 × 600, centred,
// resizable) and kept until its owner goes. Closing it only hides it; the next opening brings the
// same window, with its size, position and selection, to the front and activates it. Main thread
// only; the owner destroys it before the application.

#include <memory>

#include "colony/ColonyView.h"

class QWidget;

namespace tinkertent {

class ColonyWindow {
public:
    // The view's services: the roster, where the wizard remembers the voice, the progression data
    // and art, and how the detail pane's chat button opens the chat (none: the button is disabled).
    // `floating`: the desktop tiles its windows (as sway does), and the window asks to float at its
    // own size, as a tile a share of the screen wide would cut its contents.
    explicit ColonyWindow(ColonyView::Services services, bool floating = false);
    ~ColonyWindow();
    ColonyWindow(const ColonyWindow&) = delete;
    ColonyWindow& operator=(const ColonyWindow&) = delete;

    void open();

    // The window and its content once made; none before the first opening.
    QWidget* window() const { return window_.get(); }
    ColonyView* view() const { return view_; }

private:
    ColonyView::Services services_;
    bool floating_ = false;
    std::unique_ptr<QWidget> window_;
    ColonyView* view_ = nullptr;  // owned by window_
};

}  // namespace tinkertent
