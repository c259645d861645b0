#pragma once
// Where a window of ours opens and how it comes forward: the settings, Colony, troupe and chat
// windows open in the middle of the screen's area above the strip and, each time they are asked
// for, come to the front with the keyboard (out of their icon too); the panels keep to that area
// from their own places. The strip stands above other windows along the screen's bottom: a window
// opened under it would have its lower part (a wizard's "Find My Act") covered, and the strip's ×.
// A window placed while the strip was away (menu-bar mode) moves clear of it when it shows again.

#include <QtCore/qnamespace.h>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace tinkertent::WindowPlacement {

// The kind of every window of the program's that the user asks for (the Colony, the chat, the
// settings, the troupe window, a timeline), with its title bar and close button: a dialog above
// other programs' windows, as the panels are. Window managers keep a program's dialogs and utility
// windows (the panels) above its ordinary windows, whatever was asked for last: of one kind with
// the panels, a window comes up in front of them when it is asked for, as they do in front of it.
inline constexpr Qt::WindowFlags kAskedForWindow =
    Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The band the program's other windows keep clear of while it is shown (the strip). One at a
// time; a band that goes is forgotten. Each time it shows, every window placed here (shown or
// hidden) is kept within the opening area again, as keepWithinArea keeps it.
void keepClearOf(QWidget* band);
// Whether `window` is that band.
bool isBand(const QWidget& window);
// Where the band is on the screen while it is shown; none otherwise.
std::optional<QRect> bandPlace();
// A control of the band's (its ×) that no window placed here covers, not even one whose least size
// is more than the room above the band: such a window keeps to the control's left.
void keepUncovered(QWidget* control);

// The area our windows open in: the primary screen's available area, its bottom cut at the top of
// the band while the band is shown and reaches into it; none without a screen.
std::optional<QRect> openingArea();

// The least size a window keeps where the room above the band allows it; where the room is smaller
// (a small screen), the room, never less than its layout needs: its content scrolls there. With
// `fixed`, the window is of that one size, or the room's where that is smaller. Kept as the window
// is placed here (centreOnScreen, keepWithinArea), now and each time after.
void setLeastSize(QWidget& window, QSize least, bool fixed = false);

// Moves the window, at its present size, to the middle of the opening area, first shrinking it
// to the area where it is larger (never below its minimum size; one larger still keeps its title
// bar on the screen, and the band's control uncovered); without a screen it stays where it is.
void centreOnScreen(QWidget& window);

// Keeps a window already placed (a sheet over its parent) inside the opening area: shrunk to it
// as above, then moved the least that brings it inside (and clear of the band's control).
void keepWithinArea(QWidget& window);

// Whether a window asked for takes the keyboard: one with something to type into or move through
// does; a panel only to look at leaves it where it was.
enum class Keyboard { take, leave };

// The one way a window the user asked for (from the tray, the control menu, a hotkey or another
// window) comes up: shown, out of its icon where it was minimised, raised in front of the
// program's other windows, and given the keyboard unless told to leave it. On X11 both are asked
// of the window manager in the user's name: the user's last input may have been somewhere this
// program never hears of (a tray's menu that the desktop's panel draws), and a window manager
// that guards the focus would otherwise keep the window beneath the focused one, without the
// keyboard.
void bringToFront(QWidget& window, Keyboard keyboard = Keyboard::take);

// Asks a tiling desktop (sway) to float the window at its own size each time it shows, rather
// than tile it where a tile a share of the screen wide would cut its contents; called once,
// before the window first shows. On X11 (XWayland) the window's type says it is a dialog. A
// native Wayland window maps at a fixed size (its least size its greatest, which is what sway
// floats) and has its limits back once it is on the screen, resizable as ever.
void floatOnTilingDesktop(QWidget& window);

}  // namespace tinkertent::WindowPlacement
