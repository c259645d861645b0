// The Colony as a user meets it, on a private X server with a window manager: the window opened
// through the shell's action, the wizard driven end to end with xdotool's mouse and keyboard, the
// new flea in the list, in the saved roster and (dual-write on) in the troupe log, then drawn in
// its act on the stage; a tech-tree unlock spends its experience once. The program's own folders
// live in a fresh temporary home. Screenshots of each step: /tmp/colony-desktop-*.png.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "colony/ColonyView.h"
#include "colony/ColonyWindow.h"
#include "colony/FleaDetailView.h"
#include "colony/TechTreeView.h"
#include "colony/WizardView.h"
#include "flea/CustomFleaStore.h"
#include "flea/FleaArtSpec.h"
#include "flea/ProgressionSpec.h"
#include "platform/desktop/ActionNames.h"
#include "platform/desktop/ActionRegistry.h"
#include "platform/desktop/WindowPlacement.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Preferences.h"
#include "stage/TinkertentView.h"
#include "support/Wait.h"
#include "support/XServer.h"
#include "troupe/store/CustomFleaTroupeMirror.h"
#include "troupe/store/TroupeStore.h"

namespace tinkertent {
namespace {

using testsupport::waitUntil;
using testsupport::XServer;
using namespace std::chrono_literals;

std::filesystem::path home;

void screenshot(const std::string& name) {
    testsupport::runEventsFor(300ms);  // the windows repaint first
    XServer::run({"import", "-window", "root", "/tmp/colony-desktop-" + name + ".png"});
}

// What of the X server's input has reached the program's windows. Each step waits for its own
// input to arrive before the next one looks where to point: on a busy machine a click may still
// be on its way while the view it lands in is laid out anew.
class Arrivals : public QObject {
public:
    int releases = 0;  // mouse buttons let go
    int wheels = 0;    // wheel notches

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWindowType()) return false;  // each input event once, at its window
        if (event->type() == QEvent::MouseButtonRelease) ++releases;
        if (event->type() == QEvent::Wheel) ++wheels;
        return false;
    }
};
Arrivals* arrivals = nullptr;  // watches the application from its start in main

// Finds a widget afresh at each look: a view may make its widgets anew at any change.
using Find = std::function<QWidget*()>;

// Where a point of a widget (its middle by default) is on the screen once the program has caught
// up: the same widget at the same place on two looks with the events between them processed (a
// layout, a scroll or cards made afresh may move or replace it). None if it never settles.
std::optional<QPoint> settledPoint(const Find& find, std::optional<QPoint> local = std::nullopt) {
    QWidget* last = nullptr;
    std::optional<QPoint> lastAt;
    const bool settled = waitUntil([&] {
        QWidget* w = find();
        if (w == nullptr || !w->isVisible()) {
            last = nullptr;
            return false;
        }
        const QPoint at = w->mapToGlobal(local.value_or(w->rect().center()));
        const bool same = w == last && at == lastAt;
        last = w;
        lastAt = at;
        return same;
    });
    return settled ? lastAt : std::nullopt;
}

// Clicks at a point of the screen with the real pointer and waits until the click has arrived.
void clickAt(std::optional<QPoint> at) {
    ASSERT_TRUE(at.has_value()) << "nothing settled to click";
    const int before = arrivals->releases;
    ASSERT_EQ(XServer::run({"xdotool", "mousemove", std::to_string(at->x()), std::to_string(at->y()), "click", "1"}),
              0);
    ASSERT_TRUE(waitUntil([&] { return arrivals->releases > before; })) << "the click never arrived";
}

// Clicks a point of a widget (its middle by default) once it can take the click.
void click(const Find& find, std::optional<QPoint> point = std::nullopt) {
    clickAt(settledPoint(
        [&]() -> QWidget* {
            QWidget* w = find();
            return w != nullptr && w->isEnabled() ? w : nullptr;
        },
        point));
}

void click(QWidget* w, std::optional<QPoint> point = std::nullopt) {
    ASSERT_NE(w, nullptr);
    click([w] { return w; }, point);
}

// Types into the widget with keyboard focus; the caller waits for the text it expects.
void type(const std::string& keys) { ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "40", keys}), 0); }

void key(const std::string& name) { ASSERT_EQ(XServer::run({"xdotool", "key", name}), 0); }

// Rolls the mouse wheel down `notches` times with the pointer over the middle of a widget, and
// waits until every notch has arrived.
void rollDown(QWidget* w, int notches) {
    const auto at = settledPoint([w] { return w; });
    ASSERT_TRUE(at.has_value());
    const int before = arrivals->wheels;
    ASSERT_EQ(XServer::run({"xdotool", "mousemove", std::to_string(at->x()), std::to_string(at->y()), "click",
                            "--repeat", std::to_string(notches), "--delay", "60", "5"}),
              0);
    ASSERT_TRUE(waitUntil([&] { return arrivals->wheels >= before + notches; })) << "the wheel never arrived";
}

// Scrolls a widget inside a scroll area into view once the view has caught up.
void reveal(QScrollArea* area, const Find& find) {
    ASSERT_TRUE(settledPoint(find).has_value());
    area->ensureWidgetVisible(find(), 20, 40);
    ASSERT_TRUE(settledPoint(find).has_value());
}

void reveal(QScrollArea* area, QWidget* w) {
    reveal(area, [w] { return w; });
}

int pixelsNear(const QImage& image, QColor colour, int tolerance = 6) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    }
    return count;
}

TEST(ColonyDesktopTest, AUserCreatesAFleaWithMouseAndKeyboardAndSeesItPerform) {
    // Dual-write on, the roster and the troupe log (made when first needed) owned and the mirror
    // plugged in as the program does at start.
    Preferences::standard().set(CustomFleaStore::dualWriteKey, true);
    CustomFleaStore fleas(Preferences::standard());
    std::optional<TroupeStore> troupe;
    const auto troupeStore = [&troupe]() -> TroupeStore& {
        if (!troupe)
            troupe.emplace(
                TroupeStore::Services{Preferences::standard(), SystemClock::shared(), NotificationCenter::shared()});
        return *troupe;
    };
    CustomFleaTroupeMirror::connect(fleas, troupeStore);
    ASSERT_TRUE(fleas.fleas().empty());
    // Owned and registered as the program does.
    ColonyWindow colonyWindow({.store = &fleas,
                               .prefs = &Preferences::standard(),
                               .spec = *shippedProgressionSpec(),
                               .art = &shippedFleaArtSpec()});
    ActionRegistry::shared().add(ActionNames::openColony, [&colonyWindow] { colonyWindow.open(); });

    // The control menu's item runs the registered action.
    ASSERT_TRUE(ActionRegistry::shared().run(ActionNames::openColony));
    QWidget* window = colonyWindow.window();
    ColonyView* colony = colonyWindow.view();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && window->isActiveWindow(); }));
    EXPECT_EQ(window->windowTitle(), "Tinkertent Colony");
    EXPECT_TRUE(colony->placeholder()->isVisible());
    screenshot("1-empty");

    // Join the Circus: the sheet opens with a name already filled in.
    click(colony->joinButton());
    ASSERT_TRUE(waitUntil([&] { return colony->wizard() != nullptr && colony->wizard()->isActiveWindow(); }));
    WizardView* wizard = colony->wizard();
    EXPECT_FALSE(wizard->nameField()->text().isEmpty());

    // A name of one's own, typed; the Emerald colour, the crown, Mellow and Crowd-pleaser.
    click(wizard->nameField());
    key("ctrl+a");
    key("BackSpace");
    ASSERT_TRUE(waitUntil([&] { return wizard->nameField()->text().isEmpty(); }));
    EXPECT_FALSE(wizard->findMyActButton()->isEnabled()) << "an empty name holds the wizard back";
    type("Pippa");
    ASSERT_TRUE(waitUntil([&] { return wizard->nameField()->text() == "Pippa"; }))
        << wizard->nameField()->text().toStdString();
    EXPECT_TRUE(wizard->findMyActButton()->isEnabled());
    click(wizard->colorChips()[5]);
    click(wizard->findChild<QPushButton*>("hat:crown"));
    auto* customize = qobject_cast<QScrollArea*>(wizard->steps()->widget(0));
    ASSERT_NE(customize, nullptr);
    auto* ambition = wizard->findChild<QLineEdit*>("ambition");
    reveal(customize, ambition);
    click(ambition);
    type("  to breathe a dragon  ");
    ASSERT_TRUE(waitUntil([&] { return ambition->text() == "  to breathe a dragon  "; }))
        << ambition->text().toStdString();
    reveal(customize, wizard->traitButton("ambition_mellow"));
    click(wizard->traitButton("ambition_mellow"));
    reveal(customize, wizard->traitButton("social_crowd"));
    click(wizard->traitButton("social_crowd"));
    screenshot("2-customize");

    // Rolling the wheel down the sheet over the voice picker and a slider scrolls the sheet and
    // leaves the voice as it was.
    auto* voice = wizard->findChild<QComboBox*>("voice");
    auto* tempo = wizard->findChild<QSlider*>("slider:Tempo");
    ASSERT_NE(voice, nullptr);
    ASSERT_NE(tempo, nullptr);
    const int voiceIndex = voice->currentIndex();
    const int tempoPosition = tempo->value();
    for (QWidget* control : {static_cast<QWidget*>(voice), static_cast<QWidget*>(tempo)}) {
        SCOPED_TRACE(control->objectName().toStdString());
        customize->verticalScrollBar()->setValue(0);
        reveal(customize, control);
        const int before = customize->verticalScrollBar()->value();
        rollDown(control, 3);
        EXPECT_GT(customize->verticalScrollBar()->value(), before) << "the sheet scrolls";
    }
    EXPECT_EQ(voice->currentIndex(), voiceIndex);
    EXPECT_EQ(tempo->value(), tempoPosition);
    reveal(customize, wizard->findMyActButton());
    click(wizard->findMyActButton());

    // Three questions, answered with the fire-breather's answers.
    for (const char* question :
         {"When you're nervous, you...", "Your ideal way to travel is...", "What do people love about you?"}) {
        ASSERT_TRUE(waitUntil([&] { return wizard->questionLabel()->text() == question; }));
        screenshot(std::string("3-question-") + std::to_string(wizard->model().step()));
        click(wizard->answerButtons()[6]);
    }
    ASSERT_TRUE(waitUntil([&] { return wizard->welcomeButton()->isVisible(); }));
    EXPECT_EQ(wizard->findChild<QLabel*>("calling")->text(), "THE FIRE-BREATHER");
    EXPECT_EQ(wizard->welcomeButton()->text(), "Welcome \u2068Pippa\u2069 to the Circus");
    screenshot("4-reveal");
    click(wizard->welcomeButton());

    // In the list, last and unselected.
    ASSERT_TRUE(waitUntil([&] { return colony->wizard() == nullptr && colony->list()->count() == 1; }));
    EXPECT_TRUE(colony->list()->selectedItems().isEmpty());
    ASSERT_EQ(fleas.fleas().size(), 1u);
    const CustomFlea created = fleas.fleas()[0];
    EXPECT_EQ(created.name, "Pippa");
    EXPECT_EQ(created.bodyColorIndex, 5);
    EXPECT_EQ(created.hatKind, "crown");
    EXPECT_EQ(created.discoveredAct, "firebreather");
    EXPECT_EQ(created.ambition, "to breathe a dragon");
    EXPECT_EQ(created.customTraits,
              (std::vector<std::string>{"ambition_mellow", "social_crowd", "superstition_skeptic"}));
    screenshot("5-listed");

    // In the saved roster, read back from the preferences file by a store of its own.
    ASSERT_TRUE(Preferences::standard().flush().ok());
    {
        Preferences reread(Preferences::standard().file());
        CustomFleaStore saved(reread);
        ASSERT_EQ(saved.fleas().size(), 1u);
        EXPECT_EQ(saved.fleas()[0], created);
    }
    // In the troupe log.
    ASSERT_TRUE(troupeStore().flush().ok());
    const auto fleaEvents = [&troupeStore] {
        int created = 0, unlocked = 0;
        for (const TroupeEvent& e : troupeStore().allLoggedEvents()) {
            if (e.kind == TroupeEventKind::fleaCreated) ++created;
            if (e.kind == TroupeEventKind::nodeUnlocked) ++unlocked;
        }
        return std::pair(created, unlocked);
    };
    EXPECT_EQ(fleaEvents().first, 1);
    ASSERT_EQ(troupeStore().snapshot().fleas.count(created.id), 1u);
    EXPECT_EQ(troupeStore().snapshot().fleas.at(created.id).name, "Pippa");

    // The detail pane: practise twice, then unlock the first node (15 XP) once.
    click(colony->list()->viewport(), colony->list()->visualItemRect(colony->list()->item(0)).center());
    ASSERT_TRUE(waitUntil([&] { return colony->detail() != nullptr && colony->detail()->isVisible(); }));
    FleaDetailView* detail = colony->detail();
    click(detail->practiceButton());
    ASSERT_TRUE(waitUntil([&] { return detail->xpLabel()->text() == "10 XP"; }));
    click(detail->practiceButton());
    ASSERT_TRUE(waitUntil([&] { return detail->xpLabel()->text() == "20 XP"; }));
    EXPECT_EQ(detail->levelLabel()->text(), "Level 2");
    ASSERT_TRUE(waitUntil([&] { return !detail->techTree()->cards().empty(); }));

    // The wheel rolled over the detail pane's Tempo slider scrolls the pane and edits nothing;
    // once the slider is chosen, the wheel moves it.
    QSlider* detailTempo = detail->slider("Tempo");
    detail->verticalScrollBar()->setValue(0);
    reveal(detail, detailTempo);
    const double savedTempo = fleas.fleas()[0].voiceTempo;
    const int paneBefore = detail->verticalScrollBar()->value();
    rollDown(detailTempo, 3);
    EXPECT_GT(detail->verticalScrollBar()->value(), paneBefore) << "the pane scrolls";
    EXPECT_EQ(fleas.fleas()[0].voiceTempo, savedTempo);
    reveal(detail, detailTempo);
    detailTempo->setFocus();
    ASSERT_TRUE(waitUntil([&] { return detailTempo->hasFocus(); }));
    rollDown(detailTempo, 1);
    EXPECT_TRUE(waitUntil([&] { return fleas.fleas()[0].voiceTempo != savedTempo; }));

    const Find firstCard = [detail]() -> QWidget* {
        const auto cards = detail->techTree()->cards();
        return cards.empty() ? nullptr : cards[0];
    };
    reveal(detail, firstCard);
    screenshot("6-detail");
    click(firstCard);
    ASSERT_TRUE(waitUntil([&] { return detail->xpLabel()->text() == "5 XP"; }));
    ASSERT_TRUE(waitUntil([&] { return detail->techTree()->cards()[0]->card().state == TechNodeState::unlocked; }));
    // An unlocked card does not respond to the pointer.
    clickAt(settledPoint(firstCard));
    EXPECT_EQ(fleas.fleas()[0].xp, 5);
    EXPECT_EQ(fleas.fleas()[0].unlockedNodeIDs, std::vector<std::string>{"b.hotBreath"});
    ASSERT_TRUE(troupeStore().flush().ok());
    EXPECT_EQ(fleaEvents().second, 1) << "one unlock, one event";
    screenshot("7-unlocked");

    // The stage draws the new flea in its act, in its Emerald colours.
    TinkertentView stage({.size = QSize(1440, 150), .roster = &fleas});
    stage.setWindowFlag(Qt::FramelessWindowHint);
    stage.move(0, 750);
    stage.show();
    ASSERT_TRUE(waitUntil([&] { return stage.isVisible(); }));
    const QColor emeraldBody = QColor::fromRgbF(0.1f, 0.48f, 0.3f);
    QImage frame;
    ASSERT_TRUE(waitUntil([&] {
        frame = stage.grab().toImage();
        return pixelsNear(frame, emeraldBody) > 20;
    })) << "no Emerald flea on the stage";
    frame.save("/tmp/colony-desktop-8-stage-widget.png");
    screenshot("8-stage");

    // A second opening brings back the same window with its selection.
    window->close();
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    ASSERT_TRUE(ActionRegistry::shared().run(ActionNames::openColony));
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }));
    EXPECT_EQ(colonyWindow.window(), window);
    ASSERT_TRUE(colony->model().selectedFlea());
    EXPECT_EQ(colony->model().selectedFlea()->id, created.id);
    ActionRegistry::shared().remove(ActionNames::openColony);
}

// The strip stands along the screen's bottom above other windows: at 125 % it is 188 points tall
// and 100 above the bottom edge. The Colony and its wizard open wholly above it, so nothing of the
// wizard ("Find My Act" at its foot) lies under the strip's sign.
TEST(ColonyDesktopTest, AtScale125TheColonyAndItsWizardOpenAboveTheStrip) {
    QWidget strip(nullptr,
                  Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    strip.setGeometry(screen.x(), screen.bottom() + 1 - 100 - 188, screen.width(), 188);
    strip.setAttribute(Qt::WA_ShowWithoutActivating);
    strip.show();
    ASSERT_TRUE(waitUntil([&] { return strip.isVisible(); }));
    WindowPlacement::keepClearOf(&strip);
    const int stripTop = strip.mapToGlobal(QPoint(0, 0)).y();

    CustomFleaStore fleas(Preferences::standard());
    ColonyWindow colonyWindow({.store = &fleas,
                               .prefs = &Preferences::standard(),
                               .spec = *shippedProgressionSpec(),
                               .art = &shippedFleaArtSpec()});
    colonyWindow.open();
    QWidget* window = colonyWindow.window();
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && window->isActiveWindow(); }));
    const auto bottomOf = [](QWidget* w) { return w->mapToGlobal(QPoint(0, w->height())).y(); };
    EXPECT_LE(bottomOf(window), stripTop) << "the Colony's foot is above the strip";
    EXPECT_GE(window->frameGeometry().top(), screen.top());

    click(colonyWindow.view()->joinButton());
    WizardView* wizard = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        wizard = colonyWindow.view()->wizard();
        return wizard != nullptr && wizard->isActiveWindow();
    }));
    testsupport::runEventsFor(300ms);  // the window manager has placed it
    EXPECT_LE(bottomOf(wizard), stripTop) << "the wizard's foot is above the strip";
    // Scrolled down to it, Find My Act shows inside the sheet, and so above the strip.
    auto* customize = qobject_cast<QScrollArea*>(wizard->steps()->widget(0));
    ASSERT_NE(customize, nullptr);
    reveal(customize, wizard->findMyActButton());
    screenshot("scale125-wizard");
    EXPECT_LE(bottomOf(wizard->findMyActButton()), std::min(stripTop, bottomOf(customize->viewport())))
        << "Find My Act is in sight";
    EXPECT_GE(wizard->frameGeometry().top(), screen.top());
    WindowPlacement::keepClearOf(nullptr);
}

}  // namespace
}  // namespace tinkertent

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);

    char pattern[] = "/tmp/tt-colony-XXXXXX";
    const char* root = ::mkdtemp(pattern);
    if (root == nullptr) return 1;
    tinkertent::home = root;
    ::setenv("HOME", root, 1);
    ::setenv("XDG_CONFIG_HOME", (tinkertent::home / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (tinkertent::home / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", root, 1);

    static tinkertent::testsupport::XServer x(1440, 900);
    if (!x.ok()) {
        std::fprintf(stderr, "no private X server (Xvfb) could be started\n");
        return 1;
    }
    // No session bus: nothing of the desktop's outside this server takes part.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (tinkertent::home / "no-bus").string()).c_str(), 1);
    if (!x.startWindowManager()) std::fprintf(stderr, "the window manager did not start\n");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);

    int status = 0;
    {
        QApplication app(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        tinkertent::Arrivals arrivals;
        app.installEventFilter(&arrivals);
        tinkertent::arrivals = &arrivals;
        tinkertent::mainthread::install([](tinkertent::mainthread::Task work) {
            QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
        });
        status = RUN_ALL_TESTS();
    }
    std::error_code ec;
    std::filesystem::remove_all(tinkertent::home, ec);
    return status;
}
