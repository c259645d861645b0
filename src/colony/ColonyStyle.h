#pragma once
// The Colony window's text styles, colours and small icons, in one place so the list, the wizard
// and the detail pane agree. Every label made here shows plain text.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

#include <string>
#include <vector>

class QLabel;
class QSlider;
class QVBoxLayout;
class QWidget;

namespace tinkertent::ColonyStyle {

// The accent ("yellow") and the dimmed text colour.
QColor yellow(double opacity = 1.0);
QColor secondary();
// The accent for text on the window's background: the yellow on a dark window, a deep amber on a
// light one (the yellow on light grey is too faint to read); at least 4.5:1 against either.
QColor accentText();
QColor gray(double opacity = 1.0);

enum class TextStyle { largeTitle, title, title2, title3, headline, subheadline, body, caption, caption2 };

// The application font at the style's size; bold when asked.
QFont font(TextStyle style, bool bold = false);
// Every style's font, plain and bold, each once: the fonts of most of the Colony's and the detail
// pane's texts, for a start to make ready ahead.
std::vector<QFont> everyFont();

// A plain-text label in the style and colour (none: the palette's text colour).
QLabel* label(const std::string& text, TextStyle style, bool bold = false, const QColor& color = QColor(),
              QWidget* parent = nullptr);
void setColor(QLabel* label, const QColor& color);

// "plus.circle.fill", "dial.high.fill", "message.fill", "checkmark.seal.fill", "lock.fill".
QIcon plusCircleIcon(const QColor& color);
QIcon dialIcon(const QColor& color);
QIcon messageIcon(const QColor& color);
QIcon sealCheckIcon(const QColor& color);
QIcon lockIcon(const QColor& color);

// A row of the voice sliders, added to `into`: the name, a horizontal slider from 0 to `steps`
// that the wheel moves only once it has focus, and a narrow column for the value in a mono font.
struct SliderRow {
    QSlider* slider;
    QLabel* value;
};
SliderRow addSliderRow(QVBoxLayout* into, const char* label, int steps);

// A filled accent button ("prominent"); `large` for the large control size.
void makeProminent(QWidget* button, bool large = false);

}  // namespace tinkertent::ColonyStyle
