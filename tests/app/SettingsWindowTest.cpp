// The settings form as drawn on a real X server: its tick boxes read plainly in both states.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QStyle>
#include <QStyleOptionButton>

#include <string>

#include "app/SettingsWindow.h"
#include "support/EventLoopWait.h"

namespace tinkertent {
namespace {

QCheckBox* box(SettingsWindow& window, const char* text) {
    for (QCheckBox* b : window.findChildren<QCheckBox*>()) {
        if (b->text() == QString::fromUtf8(text)) return b;
    }
    ADD_FAILURE() << "no box " << text;
    return nullptr;
}

// The tick box's square as drawn.
QImage indicator(QCheckBox* b) {
    QStyleOptionButton option;
    option.initFrom(b);
    const QRect square = b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, b);
    return b->grab().toImage().copy(square);
}

double lightness(const QColor& c) { return 0.3 * c.red() + 0.59 * c.green() + 0.11 * c.blue(); }

// How many pixels of the image are at least `apart` lighter or darker than `reference`.
int standingOut(const QImage& image, double reference, double apart, bool darker) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double l = lightness(image.pixelColor(x, y));
            if (darker ? l < reference - apart : l > reference + apart) ++n;
        }
    }
    return n;
}

TEST(SettingsWindowTest, TheTickBoxesReadPlainlyTickedOrNot) {
    SettingsForm form;
    form.deterministicMode = true;
    form.checkForUpdates = false;
    SettingsWindow window(form, {});
    window.show();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return window.isVisible(); }));

    const double brown = lightness(QColor(41, 26, 8));
    const QImage ticked = indicator(box(window, "Deterministic timeline mode"));
    const QImage empty = indicator(box(window, "Check for updates on startup"));
    ASSERT_FALSE(ticked.isNull());
    ASSERT_FALSE(empty.isNull());
    const int area = empty.width() * empty.height();
    // Either box stands out from the brown window around it.
    EXPECT_GT(standingOut(empty, brown, 120, false), area / 3);
    EXPECT_GT(standingOut(ticked, brown, 120, false), area / 4);
    // The tick is dark on the light box: many more dark pixels inside than in the empty box.
    const double cream = lightness(QColor(245, 232, 199));
    EXPECT_GT(standingOut(ticked, cream, 120, true), standingOut(empty, cream, 120, true) + area / 10);
}

}  // namespace
}  // namespace tinkertent
