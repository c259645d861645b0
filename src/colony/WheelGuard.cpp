#include "WheelGuard.h"

#include <QEvent>
#include <QWidget>

namespace tinkertent::WheelGuard {
namespace {

class Filter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        auto* control = static_cast<QWidget*>(watched);
        if (control->hasFocus()) return false;
        // Ignored and kept from the control, the wheel goes on to the pane behind it.
        event->ignore();
        return true;
    }
};

Filter& filter() {
    static auto* one = new Filter();  // for every guarded control, as long as the process runs
    return *one;
}

}  // namespace

void install(QWidget* control) {
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(&filter());
}

}  // namespace tinkertent::WheelGuard
