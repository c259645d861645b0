#pragma once
// A read-only text area for the text panels: no background, no frame, an inset around the text,
// a vertical scroller when needed. `setPanelText` replaces its whole text in one step; every run
// goes in as plain text.

#include <QColor>
#include <QFont>
#include <QTextEdit>

#include "PanelScale.h"
#include "PanelText.h"

namespace tinkertent {

// The font at its size times `scale`.
QFont panelQFont(const PanelFont& font, double scale);
QColor panelQColor(const PanelColor& color);

class PanelTextView : public QTextEdit {
public:
    PanelTextView(double insetX, double insetY, bool selectable, PanelScale scale, QWidget* parent = nullptr);
    void setPanelText(const PanelText& text);

private:
    PanelScale scale_;
};

}  // namespace tinkertent
