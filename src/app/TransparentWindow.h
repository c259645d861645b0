#pragma once
// The strip window: borderless, translucent, above other windows on every workspace, out of the
// task bar and the pager, and never taking focus from the window the user types into.

#include <QWidget>

namespace tinkertent {

class TransparentWindow : public QWidget {
public:
    // `geometry` in the primary screen's logical coordinates (top-left origin).
    explicit TransparentWindow(const QRect& geometry);

    // Shows the window with its window-manager states. Says once, plainly, when transparency or
    // the X11 states are not to be had.
    void present();
};

}  // namespace tinkertent
