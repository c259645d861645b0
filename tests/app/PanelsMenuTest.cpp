// The tray menu's panel rows on a real X server: each opens its panel once and closes it again,
// and the "Inner Life" submenu opens the inner-life panel for the flea chosen.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <string>

#include "DesktopTestEnvironment.h"
#include "app/TinkertentTrayController.h"
#include "panels/PanelSources.h"
#include "panels/TinkertentDialogueInspector.h"
#include "panels/TinkertentDragDownLog.h"
#include "panels/TinkertentInnerLifePanel.h"
#include "panels/TinkertentPanels.h"
#include "panels/TinkertentRecentThoughtsPanel.h"
#include "panels/TinkertentSettingsPanel.h"
#include "panels/TinkertentWatchPanel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/input/InputMonitor.h"
#include "support/TempPreferences.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

QAction* menuRow(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions()) {
        if (action->text() == title) return action;
    }
    ADD_FAILURE() << "no row " << title.toStdString();
    return nullptr;
}

TEST(PanelsMenuTest, EachPanelRowOpensItsPanelAndAgainClosesIt) {
    testsupport::TempPreferences prefs;
    NotificationCenter center;
    const PanelSources sources;
    TinkertentPanels panels(sources, InputMonitor::shared(), *prefs, Paths::current());
    panels.registerActions();
    TinkertentTrayController controller(TinkertentTrayController::Init{
        .services = {.showInnerLife = [&panels](const std::string& id,
                                                const std::string& name) { panels.showInnerLife(id, name); },
                     .customFleas = [] { return std::vector<CustomFlea>{}; }},
        .preferences = &*prefs,
        .notifications = &center,
        .trayAvailable = [] { return false; },
    });
    controller.menuWillOpen();
    QMenu* menu = controller.contextMenu();

    const std::pair<const char*, PanelController*> rows[] = {{"Recent thoughts…", &panels.recentThoughts()},
                                                             {"Watch the Troupe…", &panels.watch()},
                                                             {"Drag-down log", &panels.dragDownLog()},
                                                             {"Dialogue inspector…", &panels.dialogueInspector()},
                                                             {"Agent settings…", &panels.settings()}};
    for (const auto& [title, panel] : rows) {
        SCOPED_TRACE(title);
        QAction* action = menuRow(menu, QString::fromUtf8(title));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << "the panel registered its action";
        action->trigger();
        ASSERT_TRUE(testsupport::waitUntil([&] { return panel->visible(); }));
        testsupport::screenshot(std::string("menu-") + title);
        action->trigger();
        EXPECT_TRUE(testsupport::waitUntil([&] { return !panel->visible(); }));
    }

    menuRow(controller.innerLifeSubmenu(), "Nova")->trigger();
    TinkertentInnerLifePanel& innerLife = panels.innerLife();
    ASSERT_TRUE(testsupport::waitUntil([&] { return innerLife.visible(); }));
    EXPECT_EQ(innerLife.window()->windowTitle(), "Inner Life — Nova");
    testsupport::screenshot("menu-inner-life");
    innerLife.hide();
}

TEST(PanelsMenuTest, TheDragDownLogChosenWithAClickComesDownAndStays) {
    testsupport::TempPreferences prefs;
    NotificationCenter center;
    const PanelSources sources;
    InputMonitor& input = InputMonitor::shared();
    ASSERT_TRUE(input.start()) << "the X server offers no raw input";
    // As while a stage view is on screen: the input is read at its frames. The first frame
    // comes after the menu has chosen its row, as when the frame is late or the program busy.
    input.beginReadingAtFrames();
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, [&input] { input.readPending(); });
    TinkertentPanels panels(sources, input, *prefs, Paths::current());
    panels.registerActions();
    TinkertentTrayController controller(TinkertentTrayController::Init{
        .services = {.customFleas = [] { return std::vector<CustomFlea>{}; }},
        .preferences = &*prefs,
        .notifications = &center,
        .trayAvailable = [] { return false; },
    });
    controller.menuWillOpen();
    QMenu* menu = controller.contextMenu();
    menu->popup(QPoint(200, 200));
    ASSERT_TRUE(testsupport::waitUntil([&] { return menu->isVisible(); }));
    QAction* row = menuRow(menu, "Drag-down log");
    ASSERT_NE(row, nullptr);
    const QPoint at = menu->mapToGlobal(menu->actionGeometry(row).center());
    ASSERT_EQ(testsupport::XServer::run(
                  {"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"}),
              0);

    // Down in its place under the screen's top edge, as from the hotkey.
    TinkertentDragDownLog& log = panels.dragDownLog();
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.window() != nullptr && log.window()->isVisible(); }));
    frames.start(16);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return log.visible() && log.window()->isVisible() &&
               log.window()->geometry().top() == screen.top() + TinkertentDragDownLog::belowTop;
    })) << (log.window() ? log.window()->geometry().top() : -1);
    testsupport::screenshot("menu-drag-down-clicked");
    // A click made after it came down still sends it up.
    ASSERT_EQ(testsupport::XServer::run({"xdotool", "mousemove", "700", "600", "click", "1"}), 0);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !log.window()->isVisible(); }));
    frames.stop();
    input.endReadingAtFrames();
}

}  // namespace
}  // namespace tinkertent
