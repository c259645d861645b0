// The tray menu's panel rows on a real X server: each opens its panel once and closes it again,
// and the "Inner Life" submenu opens the inner-life panel for the flea chosen.

#include <gtest/gtest.h>

#include <QMenu>
#include <QWidget>

#include <chrono>
#include <memory>
#include <string>

#include "DesktopTestEnvironment.h"
#include "app/TinkertentMenuBarController.h"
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
#include "support/EventLoopWait.h"
#include "support/TempPreferences.h"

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
    TinkertentMenuBarController controller(TinkertentMenuBarController::Init{
        .services = {.showInnerLife = [&panels](const std::string& id, const std::string& name) {
                         panels.showInnerLife(id, name);
                     },
                     .customFleas = [] { return std::vector<CustomFlea>{}; }},
        .preferences = &*prefs,
        .notifications = &center,
        .trayAvailable = [] { return false; },
    });
    controller.menuWillOpen();
    QMenu* menu = controller.contextMenu();

    const std::pair<const char*, PanelController*> rows[] = {
        {"Recent thoughts…", &panels.recentThoughts()},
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
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return panel->visible(); }));
        testsupport::screenshot(std::string("menu-") + title);
        action->trigger();
        EXPECT_TRUE(testsupport::processEventsUntil([&] { return !panel->visible(); }));
    }

    menuRow(controller.innerLifeSubmenu(), "Nova")->trigger();
    TinkertentInnerLifePanel& innerLife = panels.innerLife();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return innerLife.visible(); }));
    EXPECT_EQ(innerLife.window()->windowTitle(), "Inner Life — Nova");
    testsupport::screenshot("menu-inner-life");
    innerLife.hide();
}

}  // namespace
}  // namespace tinkertent
