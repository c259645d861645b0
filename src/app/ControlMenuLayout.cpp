#include "ControlMenuLayout.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>

#include <algorithm>

namespace tinkertent::ControlMenuLayout {
namespace {

// The application's style, but menus taller than their screen scroll.
class ScrollingMenus : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == QStyle::SH_Menu_Scrollable) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// One for the application, gone with it (after its menus).
QStyle* scrollingMenus() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new ScrollingMenus();
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

}  // namespace

QPoint topLeft(QSize menu, const QRect& button, int stripTop, const QRect& area) {
    // Standing on the strip, right edges together.
    if (stripTop - menu.height() >= area.top())
        return QPoint(std::max(area.left(), button.right() + 1 - menu.width()), stripTop - menu.height());
    // Beside the button, from the area's top down.
    return QPoint(std::max(area.left(), button.left() - menu.width()), area.top());
}

void scrollWhereTooTall(QMenu& menu) {
    QStyle* style = scrollingMenus();
    menu.setStyle(style);
    for (QMenu* sub : menu.findChildren<QMenu*>()) sub->setStyle(style);
}

}  // namespace tinkertent::ControlMenuLayout
