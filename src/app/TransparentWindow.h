#pragma once
// The strip window: borderless, translucent, above other windows on every workspace, out of the
// task bar and the pager, and never taking focus from the window the user types into.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tinkertent {

class TransparentWindow : public QWidget {
public:
    // `geometry` in the toolkit's logical coordinates (top-left origin).
    explicit TransparentWindow(const QRect& geometry);

    // From now on the window keeps the place `place` gives for the geometry of the screen it is on
    // (StripScreen: the primary screen, or the output its layer surface shows on), now and
    // whenever that screen changes size or scale (a new resolution, a docked laptop) or it is on
    // another screen.
    void followScreen(std::function<QRect(const QRect& screen)> place);
    // The child that fills the window at every size (the stage).
    void setContent(QWidget* content);

    // Shows the window with its window-manager states. Says once, plainly, when the X11 states
    // are not to be had.
    void present();

    // Whether the screen is composited, as told first and then at each change (a compositing
    // manager started or quit): without, the strip cannot be transparent. The console says so
    // when the first word is no, and again each time a change has held for a second: a manager
    // replaced or restarted says nothing, one that quits and one that starts say so once each.
    void followCompositing(bool composited);
    static constexpr std::chrono::milliseconds compositingSettles{1000};

    ~TransparentWindow() override;

    // Decides what closing the window does (the window manager's close, Alt+F4, a panel's close
    // button, or the application's quit closing every window): true lets it close; false keeps it,
    // the handler having quit or hidden the strip instead. Without one it closes as any other.
    // Another client destroying the X window outright counts as a close that cannot be refused.
    void setCloseHandler(std::function<bool()> handler) { onClose_ = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class GoneWatch;
    void nativeWindowGone();
    // Takes the place the screen now asks for.
    void placeOnScreen();
    void tellCompositing();

    std::function<bool()> onClose_;
    std::unique_ptr<GoneWatch> goneWatch_;
    std::function<QRect(const QRect&)> place_;
    QPointer<QWidget> content_;
    bool composited_ = false;
    std::optional<bool> toldComposited_;  // what the console last heard, or the first word
    QTimer compositingSettle_;
};

}  // namespace tinkertent
