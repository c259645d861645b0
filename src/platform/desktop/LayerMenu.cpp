#include "LayerMenu.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

#include "LayerPopup.h"
#include "LayerSurface.h"

// The toolkit's entry for a mouse event from the window system, exported for its test library
// (whose header, QtTest/qtestmouse.h, declares it the same way). Delivered so, an event also moves
// the toolkit's idea of where the pointer is, which its menus read: a submenu stays open while the
// pointer rests on its row. Not public API: see LayerMenu.h and src/README.md for what to check
// when the toolkit changes.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace tinkertent::wayland {

bool LayerMenu::popUp(LayerSurface& surface, std::unique_ptr<QMenu>& menu, QPoint at, QPoint origin, QObject* owner) {
    if (!menu || !surface.canPopUp()) return false;
    QMenu* raw = menu.get();
    auto* self = new LayerMenu(surface, std::move(menu), origin, owner);
    raw->popup(at);
    self->surface_ = nullptr;
    // Refused after all: the menu closes, and with it this.
    if (self->shown_.empty()) QTimer::singleShot(0, self, [self] { self->dismissAll(); });
    return true;
}

LayerMenu::LayerMenu(LayerSurface& surface, std::unique_ptr<QMenu> menu, QPoint origin, QObject* owner)
    : QObject(owner), surface_(&surface), menu_(std::move(menu)), origin_(origin) {
    clock_.start();
    watch(menu_.get());
}

LayerMenu::~LayerMenu() {
    // The popups go before the menus, the last opened first; the menus' going is not watched.
    gone_ = true;
    while (!shown_.empty()) shown_.pop_back();
    menu_.reset();
}

void LayerMenu::watch(QMenu* menu) {
    if (menu == nullptr || menu->testAttribute(Qt::WA_DontShowOnScreen)) return;
    menu->setAttribute(Qt::WA_DontShowOnScreen);
    menu->installEventFilter(this);
}

bool LayerMenu::eventFilter(QObject* watched, QEvent* event) {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (menu == nullptr || gone_) return false;
    switch (event->type()) {
        case QEvent::Show: shown(menu); break;
        case QEvent::Hide: hidden(menu); break;
        // The toolkit would paint the menu now: its picture goes to the popup instead, once the
        // changes of this turn of the loop are in.
        case QEvent::UpdateRequest:
            changed_.emplace_back(menu);
            if (!drawQueued_) {
                drawQueued_ = true;
                QTimer::singleShot(0, this, [this] { drawChanged(); });
            }
            break;
        default: break;
    }
    return false;
}

void LayerMenu::shown(QMenu* menu) {
    if (std::any_of(shown_.begin(), shown_.end(), [menu](const Shown& s) { return s.menu == menu; })) return;
    // Its submenus, known by now (a menu fills them as it is about to show), never mapped either.
    for (QMenu* sub : menu->findChildren<QMenu*>()) watch(sub);
    for (QAction* action : menu->actions()) watch(action->menu());

    // A submenu is a popup of the popup on top, placed relative to its menu.
    const QPoint parentOrigin = shown_.empty() ? origin_ : shown_.back().menu->pos();
    const QRect place = menu->geometry().translated(-parentOrigin);
    std::unique_ptr<LayerPopup> popup;
    if (shown_.empty()) {
        if (surface_ != nullptr) popup = surface_->popup(place);
    } else {
        // Beside the row it opens from, as the toolkit would place it on a screen it knows.
        const QMenu* from = shown_.back().menu;
        QRect row;
        for (QAction* action : from->actions())
            if (action->menu() == menu) row = from->actionGeometry(action);
        popup = shown_.back().popup->open(place, row);
    }
    if (!popup) {
        QTimer::singleShot(0, menu, [menu] { menu->hide(); });
        return;
    }
    const QPointer<QMenu> guarded(menu);
    popup->setPlacedHandler([guarded, parentOrigin](QRect at) {
        // Where the compositor put it is where the toolkit takes it to be.
        if (guarded && guarded->pos() != parentOrigin + at.topLeft()) guarded->move(parentOrigin + at.topLeft());
    });
    popup->setInputHandler({
        .button = [this, guarded](QPointF at, Qt::MouseButton which,
                                  bool pressed) { pointer(guarded, at, which, pressed); },
        .moved = [this, guarded](std::optional<QPointF> at) { pointer(guarded, at, Qt::NoButton, false); },
    });
    popup->setDismissedHandler([this] { dismissAll(); });
    if (shown_.empty()) popup->setKeyHandler([this](QKeyEvent& event) { key(event); });
    shown_.push_back({.menu = menu, .popup = std::move(popup)});
    draw(menu);
}

void LayerMenu::hidden(QMenu* menu) {
    const auto it = std::find_if(shown_.begin(), shown_.end(), [menu](const Shown& s) { return s.menu == menu; });
    if (it == shown_.end()) return;
    const auto from = static_cast<std::size_t>(it - shown_.begin());
    // Those above it first: a popup goes before the one it was made from.
    while (shown_.size() > from) {
        Shown top = std::move(shown_.back());
        shown_.pop_back();
        top.popup.reset();
        if (top.menu && top.menu != menu && top.menu->isVisible()) top.menu->hide();
    }
    if (shown_.empty()) deleteLater();
}

void LayerMenu::dismissAll() {
    if (shown_.empty()) {
        deleteLater();
        return;
    }
    // The first menu's going closes every one above it.
    shown_.front().menu->hide();
}

void LayerMenu::drawChanged() {
    drawQueued_ = false;
    std::vector<QMenu*> drawn;
    for (const QPointer<QMenu>& menu : std::exchange(changed_, {})) {
        // Each once, however often it changed.
        if (!menu || std::find(drawn.begin(), drawn.end(), menu.data()) != drawn.end()) continue;
        drawn.push_back(menu);
        draw(menu);
    }
}

void LayerMenu::draw(QMenu* menu) {
    const auto it = std::find_if(shown_.begin(), shown_.end(), [menu](const Shown& s) { return s.menu == menu; });
    if (it == shown_.end()) return;
    const double ratio = it->popup->pixelRatio();
    QImage picture(static_cast<int>(std::ceil(menu->width() * ratio)),
                   static_cast<int>(std::ceil(menu->height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    menu->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    it->popup->show(picture);
}

void LayerMenu::pointer(QMenu* menu, std::optional<QPointF> at, Qt::MouseButton button, bool pressed) {
    QWindow* window = menu != nullptr ? menu->windowHandle() : nullptr;
    if (window == nullptr) return;
    if (!at) {
        // Off the menu on top: its row under the pointer is no longer picked. (The menus beneath
        // hear of the pointer only through the one on top, as where the toolkit grabs it.)
        if (menu == QApplication::activePopupWidget()) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(menu, &leave);
        }
        return;
    }
    QEvent::Type type = QEvent::MouseMove;
    if (button != Qt::NoButton) {
        held_.setFlag(button, pressed);
        type = pressed ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease;
    }
    qt_handleMouseEvent(window, *at, menu->mapToGlobal(*at), held_, button, type, QGuiApplication::keyboardModifiers(),
                        static_cast<int>(clock_.elapsed()));
}

void LayerMenu::key(QKeyEvent& event) {
    // The menu on top answers, as it would with the keyboard on X11.
    QWidget* top = QApplication::activePopupWidget();
    if (top == nullptr && !shown_.empty()) top = shown_.back().menu;
    if (top != nullptr) QCoreApplication::sendEvent(top, &event);
}

}  // namespace tinkertent::wayland
