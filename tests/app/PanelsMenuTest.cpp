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
#include "panels/TinkertentDialogueInspector.h"
#include "panels/TinkertentDragDownLog.h"
#include "panels/TinkertentInnerLifePanel.h"
#include "panels/TinkertentPanels.h"
#include "panels/TinkertentRecentThoughtsPanel.h"
#include "panels/TinkertentSettingsPanel.h"
#include "panels/TinkertentWatchPanel.h"
#include "platform/foundation/NotificationCenter.h"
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
    TinkertentPanels::registerActions();
    TinkertentMenuBarController controller(TinkertentMenuBarController::Init{
        .services = {.showInnerLife = [](const std::string& id, const std::string& name) {
                         TinkertentPanels::showInnerLife(id, name);
                     },
                     .customFleas = [] { return std::vector<CustomFlea>{}; }},
        .preferences = &*prefs,
        .notifications = &center,
        .trayAvailable = [] { return false; },
    });
    controller.menuWillOpen();
    QMenu* menu = controller.contextMenu();

    const std::pair<const char*, PanelController*> rows[] = {
        {"Recent thoughts…", &TinkertentRecentThoughtsPanel::shared()},
        {"Watch the Troupe…", &TinkertentWatchPanel::shared()},
        {"Drag-down log", &TinkertentDragDownLog::shared()},
        {"Dialogue inspector…", &TinkertentDialogueInspector::shared()},
        {"Agent settings…", &TinkertentSettingsPanel::shared()}};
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
    TinkertentInnerLifePanel& innerLife = TinkertentInnerLifePanel::shared();
    ASSERT_TRUE(testsupport::waitUntil([&] { return innerLife.visible(); }));
    EXPECT_EQ(innerLife.window()->windowTitle(), "Inner Life — Nova");
    testsupport::screenshot("menu-inner-life");
    innerLife.hide();
}

}  // namespace
}  // namespace tinkertent
