#pragma once
// The strip's only visible control: a small dark-red square with a gold "×" in the top-right
// corner. A plain click quits when the button is released; a right-click or a Control-click
// opens the control menu instead.
//
// It sits over the stage, so it is painted again whenever the stage changes beneath it (in brisk
// play, most frames): its look is painted once into an image and drawn from there.

#include <QFont>
#include <QImage>
#include <QWidget>

#include <functional>

namespace tinkertent {

class CloseButton : public QWidget {
public:
    CloseButton(QWidget* parent, double uiScale, std::function<void()> quit, std::function<void(QWidget*)> showMenu);

    // Puts the button at its place in a strip of that size; done again by itself whenever the
    // strip's size changes.
    void placeIn(const QSize& parentSize);

    // The font of its "×": `base` (the button's own font) in bold, 16 points times the scale and
    // never smaller.
    static QFont glyphFont(QFont base, double uiScale);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The button's look at its size and pixel ratio, painted on first use.
    const QImage& face();

    double scale_;
    QImage face_;
    bool faceFinal_ = false;  // its "×" was set, not a stand-in
    std::function<void()> quit_;
    std::function<void(QWidget*)> showMenu_;
};

}  // namespace tinkertent
