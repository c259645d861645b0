#pragma once
// Where a window of ours opens and how it comes forward: the settings, Colony, troupe and chat
// windows open in the middle of the screen's area above the strip and, each time they are asked
// for, come to the front with the keyboard (out of their icon too); the panels keep to that area
// from their own places. The strip stands above other windows along the screen's bottom: a window
// opened under it would have its lower part (a wizard's "Find My Act") covered, and the strip's ×.
// A window placed while the strip was away (menu-bar mode) moves clear of it when it shows again.

#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace tinkertent::WindowPlacement {

// The band the program's other windows keep clear of while it is shown (the strip). One at a
// time; a band that goes is forgotten. Each time it shows, every window placed here (shown or
// hidden) is kept within the opening area again, as keepWithinArea keeps it.
void keepClearOf(QWidget* band);
// Whether `window` is that band.
bool isBand(const QWidget& window);

// The area our windows open in: the primary screen's available area, its bottom cut at the top of
// the band while the band is shown and reaches into it; none without a screen.
std::optional<QRect> openingArea();

// The largest size the window can have inside the opening area, its frame and a margin taken off;
// none without a screen.
std::optional<QSize> roomFor(const QWidget& window);

// Moves the window, at its present size, to the middle of the opening area, first shrinking it
// to the area where it is larger (never below its minimum size; one larger still keeps its title
// bar on the screen); without a screen it stays where it is.
void centreOnScreen(QWidget& window);

// Keeps a window already placed (a sheet over its parent) inside the opening area: shrunk to it
// as above, then moved the least that brings it inside.
void keepWithinArea(QWidget& window);

// Shows the window, out of its icon where it was minimised, raises it above the others and
// activates it, as asked for by the user.
void bringToFront(QWidget& window);

// Asks a tiling desktop (sway) to float the window at its own size each time it shows, rather
// than tile it where a tile a share of the screen wide would cut its contents; called once,
// before the window first shows. On X11 (XWayland) the window's type says it is a dialog. A
// native Wayland window maps at a fixed size (its least size its greatest, which is what sway
// floats) and has its limits back once it is on the screen, resizable as ever.
void floatOnTilingDesktop(QWidget& window);

}  // namespace tinkertent::WindowPlacement
