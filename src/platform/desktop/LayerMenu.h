#pragma once
// A menu of the toolkit's shown on popups of a layer surface. A window of the toolkit's cannot sit
// above a surface on the layer shell's top layer: an XWayland window is drawn beneath it, and a
// native client's menu without a mapped parent becomes a window the compositor tiles and focuses.
// So the menu is laid out, run and painted by the toolkit as ever but never mapped: each time it
// changes, its picture goes to a popup of the layer surface (LayerPopup), and what the pointer and
// the keys do on the popups comes back to it as the toolkit's own events. A submenu is a popup of
// its menu's popup, where the toolkit places it. The compositor draws the popups above the
// surface, ends them at a click in another program, and gives the keyboard back once they close.
//
// The pointer's events reach the menu through `qt_handleMouseEvent`, which libQt6Gui exports for
// the toolkit's test library (QtTest/qtestmouse.h) and no public header declares: it is declared
// in LayerMenu.cpp and linked as a plain undefined reference. It is used because an event sent to
// the widget would leave the toolkit's idea of where the pointer is unchanged, and a menu reads
// that to pick the row under the pointer and to keep a submenu open while the pointer rests on
// its row. On a toolkit upgrade, check that the symbol is still exported with the same signature
// (a build without it fails to link; a program run against a library without it stops at the
// first pointer event over the menu) and that the sway tests choosing a row by the pointer pass;
// src/README.md says how.
//
// Main thread only.

#include <QElapsedTimer>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>
#include <vector>

namespace tinkertent::wayland {

class LayerPopup;
class LayerSurface;

class LayerMenu : public QObject {
public:
    // Opens `menu` with its top-left at `at` (the toolkit's global points, moved onto the screen
    // as the toolkit moves any menu) as a popup of `surface`, whose top-left lies at `origin` in
    // the same points. The menu is kept until it closes, and goes then, or with `owner` (which
    // goes before the surface). False, with `menu` left unopened with the caller, when the
    // surface can show no popup.
    static bool popUp(LayerSurface& surface, std::unique_ptr<QMenu>& menu, QPoint at, QPoint origin, QObject* owner);

    ~LayerMenu() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Shown {
        QPointer<QMenu> menu;
        std::unique_ptr<LayerPopup> popup;
    };

    LayerMenu(LayerSurface& surface, std::unique_ptr<QMenu> menu, QPoint origin, QObject* owner);
    // Watched from now on, and never mapped: the menu and its submenus.
    void watch(QMenu* menu);
    void shown(QMenu* menu);
    // The menu's popup and those above it go, their menus closed.
    void hidden(QMenu* menu);
    // Every menu closed (a click in another program, or the surface gone).
    void dismissAll();
    void draw(QMenu* menu);
    void drawChanged();
    void pointer(QMenu* menu, std::optional<QPointF> at, Qt::MouseButton button, bool pressed);
    void key(QKeyEvent& event);

    LayerSurface* surface_;  // only while the first menu opens
    std::unique_ptr<QMenu> menu_;
    QPoint origin_;
    std::vector<Shown> shown_;  // the open menus, first first
    std::vector<QPointer<QMenu>> changed_;
    bool drawQueued_ = false;
    bool gone_ = false;  // being destroyed
    Qt::MouseButtons held_;
    QElapsedTimer clock_;  // the pointer events' times
};

}  // namespace tinkertent::wayland
