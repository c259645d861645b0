// The settings form on a real X server: its tick boxes read plainly in both states, a field an
// environment variable sets shows it read-only and names it, problems show under their fields, and
// the developer switches wait under "Advanced".

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "DesktopTestEnvironment.h"
#include "app/SettingsWindow.h"
#include "platform/input/InputMonitor.h"
#include "support/Wait.h"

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
    window.findChild<QToolButton*>()->click();  // "Advanced"
    ASSERT_TRUE(testsupport::waitUntil([&] { return box(window, "Deterministic timeline mode")->isVisible(); }));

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

// The labels the window shows now.
std::vector<std::string> shownLabels(const SettingsWindow& window) {
    std::vector<std::string> texts;
    for (const QLabel* l : window.findChildren<QLabel*>()) {
        if (l->isVisible() && !l->text().isEmpty()) texts.push_back(l->text().toStdString());
    }
    return texts;
}

bool shows(const SettingsWindow& window, const std::string& text) {
    const auto texts = shownLabels(window);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

QLineEdit* editShowing(SettingsWindow& window, const QString& text) {
    for (QLineEdit* e : window.findChildren<QLineEdit*>()) {
        if (e->text() == text) return e;
    }
    ADD_FAILURE() << "no field shows " << text.toStdString();
    return nullptr;
}

TEST(SettingsWindowTest, OverridesProblemsAndTheAdvancedSwitches) {
    SettingsForm form;
    form.modelServer = {.text = "http://127.0.0.1:9000", .overriddenBy = "TINKERTENT_MODEL_URL"};
    form.modelName = {.text = "tiny-model", .overriddenBy = ""};
    form.troupeServer = {.text = "http://troupe.example.org", .overriddenBy = ""};
    form.seedText = "7";
    int relaunches = 0;
    SettingsWindow window(form, {.relaunch = [&] { ++relaunches; }});
    window.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.isVisible(); }));

    // The variable's value, read-only, and the variable named; the stored name can be edited.
    QLineEdit* server = editShowing(window, "http://127.0.0.1:9000");
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(server->isReadOnly());
    EXPECT_TRUE(shows(window, "Set by TINKERTENT_MODEL_URL; change it there."));
    EXPECT_FALSE(editShowing(window, "tiny-model")->isReadOnly());

    // A problem shows under its field, and goes once it is mended.
    const std::string problem = "Plain http goes only to this computer; troupe.example.org needs https.";
    window.showProblems({.troupeServer = problem});
    EXPECT_TRUE(shows(window, problem));
    testsupport::screenshot("settings-problem");
    window.showProblems({});
    EXPECT_FALSE(shows(window, problem));

    // The developer switches are under "Advanced", closed at first.
    QCheckBox* deterministic = box(window, "Deterministic timeline mode");
    EXPECT_FALSE(deterministic->isVisible());
    const int closedHeight = window.height();
    window.findChild<QToolButton*>()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return deterministic->isVisible(); }));
    EXPECT_GT(window.height(), closedHeight);
    deterministic->click();
    box(window, "Start at login")->click();

    const SettingsForm read = window.form();
    EXPECT_TRUE(read.deterministicMode);
    EXPECT_TRUE(read.startAtLogin);
    EXPECT_EQ(read.seedText, "7");
    EXPECT_EQ(read.modelServer.overriddenBy, "TINKERTENT_MODEL_URL");
    EXPECT_EQ(read.troupeServer.text, "http://troupe.example.org");

    // After a save that waits for a relaunch, the window says so and offers it.
    window.offerRelaunch({"the troupe server"});
    EXPECT_TRUE(shows(window, "Saved: the troupe server applies from the next start."));
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (b->text() == "Relaunch now") b->click();
    }
    EXPECT_EQ(relaunches, 1);
    testsupport::screenshot("settings-relaunch");
}

// With the scale, the timeline and its seed set by variables: the scale in force in a pop-up that
// cannot be changed, the switch and the seed likewise, each naming its variable; what Save reads
// carries the variables on.
TEST(SettingsWindowTest, TheScaleAndTheTimelineAVariableSetsShowTheirValuesReadOnly) {
    SettingsForm form;
    form.scaleIndex = 3;
    form.scaleOverride = SettingsScaleOverride{.variable = "TINKERTENT_UI_SCALE", .text = "2", .scale = 1.8};
    form.deterministicMode = true;
    form.deterministicOverriddenBy = "TINKERTENT_DETERMINISTIC_MODE";
    form.seedText = "9";
    form.seedOverriddenBy = "TINKERTENT_TIMELINE_SEED";
    SettingsWindow window(form, {});
    window.show();
    window.findChild<QToolButton*>()->click();  // "Advanced"
    ASSERT_TRUE(testsupport::waitUntil([&] { return box(window, "Deterministic timeline mode")->isVisible(); }));

    EXPECT_EQ(window.findChild<QComboBox*>(), nullptr) << "a choice of scales that cannot be made";
    ASSERT_NE(editShowing(window, "180%"), nullptr);
    EXPECT_TRUE(editShowing(window, "180%")->isReadOnly());
    EXPECT_TRUE(shows(window, "Set by TINKERTENT_UI_SCALE (2, used as 180%); change it there."));
    EXPECT_FALSE(box(window, "Deterministic timeline mode")->isEnabled());
    EXPECT_TRUE(shows(window, "Set by TINKERTENT_DETERMINISTIC_MODE; change it there."));
    EXPECT_TRUE(editShowing(window, "9")->isReadOnly());
    EXPECT_TRUE(shows(window, "Set by TINKERTENT_TIMELINE_SEED; change it there."));
    testsupport::screenshot("settings-set-by-variables");

    const SettingsForm read = window.form();
    EXPECT_EQ(read.scaleOverride, form.scaleOverride);
    EXPECT_EQ(read.deterministicOverriddenBy, form.deterministicOverriddenBy);
    EXPECT_EQ(read.seedOverriddenBy, form.seedOverriddenBy);
}

// Types into the field as a keyboard would: every character a key press, after selecting what
// is there when `replace`.
void type(QLineEdit* edit, const QString& text, bool replace) {
    if (replace) edit->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

TEST(SettingsWindowTest, AFieldIsCheckedAsItIsTypedAndItsComplaintGoesOnceItIsMended) {
    SettingsForm form;
    SettingsWindow window(form, {});
    window.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.isVisible(); }));
    const std::string noScheme = "An address starts with http:// or https://.";
    for (const char* placeholder : {"http://127.0.0.1:8080", "https://…"}) {
        QLineEdit* edit = nullptr;
        for (QLineEdit* e : window.findChildren<QLineEdit*>()) {
            if (e->placeholderText() == QString::fromUtf8(placeholder)) edit = e;
        }
        ASSERT_NE(edit, nullptr) << placeholder;
        type(edit, "127.0.0.1:18101", true);
        EXPECT_EQ(edit->text(), "127.0.0.1:18101");
        ASSERT_TRUE(testsupport::waitUntil([&] { return shows(window, noScheme); }))
            << "a wrong address is told without a Save";
        testsupport::screenshot("settings-typed-problem");
        type(edit, "http://127.0.0.1:18101", true);
        EXPECT_TRUE(testsupport::waitUntil([&] { return !shows(window, noScheme); }))
            << "the mended field loses its complaint before Save";
        edit->clear();
    }
}

TEST(SettingsWindowTest, WithoutAnUpdateFeedTheUpdateSwitchIsOffUnavailableAndSaysWhy) {
    SettingsForm form;
    form.checkForUpdates = true;
    form.updatesUnavailable = "Unavailable: no update feed is set.";
    SettingsWindow window(form, {});
    window.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.isVisible(); }));
    QCheckBox* updates = box(window, "Check for updates on startup");
    ASSERT_NE(updates, nullptr);
    EXPECT_FALSE(updates->isChecked());
    EXPECT_FALSE(updates->isEnabled());
    EXPECT_TRUE(shows(window, "Unavailable: no update feed is set."));
    EXPECT_EQ(window.form().updatesUnavailable, form.updatesUnavailable);
    testsupport::screenshot("settings-updates-unavailable");

    form.updatesUnavailable.clear();
    SettingsWindow available(form, {});
    EXPECT_TRUE(box(available, "Check for updates on startup")->isEnabled());
    EXPECT_TRUE(box(available, "Check for updates on startup")->isChecked());
}

// The one label that holds all of `parts`, as shown now.
std::string labelHolding(const SettingsWindow& window, std::initializer_list<std::string> parts) {
    for (const std::string& text : shownLabels(window)) {
        if (std::all_of(parts.begin(), parts.end(),
                        [&](const std::string& p) { return text.find(p) != std::string::npos; }))
            return text;
    }
    return {};
}

TEST(SettingsWindowTest, TheDeviceSwitchSaysWhatReadAccessCostsAndHowToGrantAndRevokeIt) {
    for (const bool overridden : {false, true}) {
        SCOPED_TRACE(overridden ? "set by its variable" : "the user's");
        SettingsForm form;
        form.deviceInput = overridden;
        if (overridden) form.deviceInputOverriddenBy = DeviceSourceText::variable;
        SettingsWindow window(form, {});
        window.show();
        ASSERT_TRUE(testsupport::waitUntil([&] { return window.isVisible(); }));

        QCheckBox* devices = box(window, DeviceSourceText::switchName);
        ASSERT_NE(devices, nullptr);
        EXPECT_EQ(devices->isChecked(), overridden);
        const std::string note = labelHolding(window, {"/dev/input", "any program you run can read your keystrokes",
                                                       "Grant: sudo usermod -aG input $USER",
                                                       "Revoke: switch this off, then sudo gpasswd -d $USER input"});
        EXPECT_FALSE(note.empty()) << "the note under the switch";
        EXPECT_EQ(note.find("Set by TINKERTENT_DEVICE_INPUT; change it there.") != std::string::npos, overridden);
        EXPECT_EQ(devices->isEnabled(), !overridden);
        if (!overridden) {
            testsupport::screenshot("settings-device-source");
            devices->click();
            EXPECT_TRUE(window.form().deviceInput);
        }
        EXPECT_EQ(window.form().deviceInputOverriddenBy, form.deviceInputOverriddenBy);
    }
}

}  // namespace
}  // namespace tinkertent
