#pragma once
// The painted background of a panel's content: a fill with an alpha, optionally with rounded
// corners and a one-point border. Labels on it are plain text.

#include <QColor>
#include <QWidget>

#include <optional>
#include <string>

#include "PanelScale.h"
#include "PanelText.h"

class QLabel;
class QVBoxLayout;

namespace tinkertent {

class PanelSurface : public QWidget {
public:
    PanelSurface(PanelColor fill, PanelScale scale, QWidget* parent = nullptr);
    void setCorners(double radius, std::optional<PanelColor> border = std::nullopt);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    PanelScale scale_;
    double radius_ = 0;
    std::optional<QColor> border_;
};

// A label of plain text in a panel's font (times the scale) and colour, on no background.
QLabel* panelLabel(const std::string& text, PanelFont font, PanelColor color, PanelScale scale, QWidget* parent);

// Adds `top` points of space to the column, then the widget with `side` points left and right.
void addInsetRow(QVBoxLayout& column, QWidget* widget, int top, int side);

}  // namespace tinkertent
