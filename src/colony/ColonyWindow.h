#pragma once
// The one Colony window of the process, titled "Tinkertent Colony": made on the first
// openColonyWindow() (800 × 600, centred, resizable) and kept for the rest of the process.
// Closing it only hides it; the next opening brings the same window, with its size, position and
// selection, to the front and activates it. The shell registers the action that opens it at launch
// and fills in the chat seam before the first opening. Main thread only.

#include "colony/FleaDetailModel.h"

class QWidget;

namespace tinkertent {

class ColonyView;

namespace Colony {

// Registers ActionNames::openColony with the action registry.
void registerActions();

// How the detail pane's chat button opens the chat with a flea; until it is given (or when it is
// empty) the button is disabled. Read when the window is first made.
void setChatOpener(FleaDetailModel::ChatOpener opener);

}  // namespace Colony

// Shows the Colony window over the shared roster, the standard preferences, the shipped
// progression data and art.
void openColonyWindow();

// The window and its content once made; none before the first opening.
QWidget* colonyWindow();
ColonyView* colonyView();

}  // namespace tinkertent
