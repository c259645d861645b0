#include "MenuShortcuts.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace tinkertent::MenuShortcuts {
namespace {

class Filter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* menu = static_cast<QMenu*>(watched);
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (QAction* action : menu->actions()) {
            if (!action->isEnabled() || !action->isVisible() || action->shortcut().isEmpty()) continue;
            if (action->shortcut().matches(pressed) != QKeySequence::ExactMatch) continue;
            // Closed first, as a click on the row would: the row may open a window of its own.
            menu->hide();
            action->trigger();
            return true;
        }
        return false;
    }
};

}  // namespace

void install(QMenu& menu) {
    static auto* filter = new Filter();  // one for every menu, as long as the process runs
    menu.installEventFilter(filter);
}

}  // namespace tinkertent::MenuShortcuts
