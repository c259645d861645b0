#pragma once
// A control in a scrolling pane (a slider, a picker) takes the mouse wheel only once the user has
// chosen it, by clicking it or tabbing to it; until then the wheel scrolls the pane, so rolling
// past a control on the way down never edits a flea.

class QWidget;

namespace tinkertent::WheelGuard {

// Keeps the wheel from `control` while it has no keyboard focus, and from giving it focus.
void install(QWidget* control);

}  // namespace tinkertent::WheelGuard
