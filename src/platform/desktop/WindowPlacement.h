#pragma once
// Where a window of ours opens and how it comes forward: the settings, Colony and troupe windows
// open in the middle of the screen and, each time they are asked for, come to the front with the
// keyboard.

class QWidget;

namespace tinkertent::WindowPlacement {

// Moves the window, at its present size, to the middle of the primary screen's available area;
// without a screen it stays where it is.
void centreOnScreen(QWidget& window);

// Shows the window, raises it above the others and activates it.
void bringToFront(QWidget& window);

}  // namespace tinkertent::WindowPlacement
