#pragma once
// How the control menu lies on the screen as the strip's popup: where it opens from the close
// button, and one column of rows that scrolls where the menu is taller than its screen (as any
// menu too tall for its screen does), rather than columns side by side across the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

class QMenu;

namespace tinkertent::ControlMenuLayout {

// The top-left corner of a menu of `menu` size opened from the close `button`, on a strip whose
// top edge is at `stripTop`, in the screen area `area` (all in the same points). Where the room
// above the strip holds it, the menu stands on the strip's top edge with its right edge at the
// button's; otherwise it opens beside the button, its right edge at the button's left, as close
// to standing on the strip as the area lets it (at the area's top, reaching down over the strip),
// so that it never covers the button. Never left of the area's left edge.
QPoint topLeft(QSize menu, const QRect& button, int stripTop, const QRect& area);

// Lays `menu` and the submenus it holds now out in one column that scrolls where it is taller
// than its screen.
void scrollWhereTooTall(QMenu& menu);

}  // namespace tinkertent::ControlMenuLayout
