#pragma once
// A read-only text area for the text panels: no background, no frame, an inset around the text,
// a vertical scroller when needed. `setPanelText` replaces its whole text in one step; every run
// goes in as plain text.

#include <QColor>
#include <QFont>
#include <QTextEdit>

#include "PanelText.h"

namespace tinkertent {

// The font at its size times `scale` (the panels' interface scale unless given).
QFont panelQFont(const PanelFont& font, double scale = -1);
QColor panelQColor(const PanelColor& color);

class PanelTextView : public QTextEdit {
public:
    PanelTextView(double insetX, double insetY, bool selectable, QWidget* parent = nullptr);
    void setPanelText(const PanelText& text);
};

}  // namespace tinkertent
