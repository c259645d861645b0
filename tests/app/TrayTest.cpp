#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DesktopTestEnvironment.h"
#include "app/AppDelegate.h"
#include "app/SuperKeyName.h"
#include "app/TinkertentTrayController.h"
#include "app/TransparentWindow.h"
#include "app/TrayModel.h"
#include "panels/TinkertentDialogueInspector.h"
#include "panels/TinkertentInnerLifePanel.h"
#include "panels/TinkertentPanels.h"
#include "platform/desktop/ActionNames.h"
#include "platform/desktop/ActionRegistry.h"
#include "platform/desktop/StripScreen.h"
#include "platform/desktop/SystemTrayIcon.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Preferences.h"
#include "stage/TinkertentStage.h"
#include "stage/TinkertentView.h"
#include "support/BusMenuHost.h"
#include "support/FakeStatusNotifierWatcher.h"
#include "support/PrivateBus.h"
#include "support/TempPreferences.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::TrayHost;
using testsupport::XServer;

// The controller with every neighbour played by the fixture.
struct TrayFixture {
    ManualClock clock{Date::fromReference(800000000)};
    testsupport::TempPreferences prefs;
    NotificationCenter center;
    std::int64_t linesInLastMinute = 0;
    std::optional<std::string> attended;
    std::vector<std::string> actionsRun;
    std::vector<std::pair<std::string, std::string>> innerLifeShown;
    std::vector<CustomFlea> roster;
    int quits = 0;
    int trayChanges = 0;
    std::vector<std::pair<QWidget*, QSize>> stagesMade;
    std::function<bool()> trayAvailable;  // none: the real tray's presence
    std::optional<QString> busAddress;    // none: the session bus (none in these tests)

    std::unique_ptr<TinkertentTrayController> make() {
        return std::make_unique<TinkertentTrayController>(TinkertentTrayController::Init{
            .uiScale = 1.4,
            .makeStage = [this](QWidget* parent, const QSize& size) -> QWidget* {
                auto* stage = new QWidget(parent);
                stage->setAutoFillBackground(true);
                QPalette palette = stage->palette();
                palette.setColor(QPalette::Window, QColor(40, 25, 8));
                stage->setPalette(palette);
                stagesMade.emplace_back(parent, size);
                return stage;
            },
            .services =
                {
                    .linesInLast = [this](double seconds, Date now) -> std::int64_t {
                        EXPECT_EQ(seconds, 60);
                        EXPECT_EQ(now.secondsSinceReference, clock.now().secondsSinceReference);
                        return linesInLastMinute;
                    },
                    .attendedFleaID = [this] { return attended; },
                    .attendFlea = [this](const std::optional<std::string>& id) { attended = id; },
                    .showInnerLife = [this](const std::string& id,
                                            const std::string& name) { innerLifeShown.emplace_back(id, name); },
                    .customFleas = [this] { return roster; },
                    .hasAction = [](const std::string& name) { return name != TrayModel::kOpenDragDown; },
                    .runAction =
                        [this](const std::string& name) {
                            actionsRun.push_back(name);
                            return true;
                        },
                    .quit = [this] { ++quits; },
                },
            .clock = &clock,
            .preferences = &*prefs,
            .notifications = &center,
            .trayAvailable = trayAvailable,
            .trayChanged = [this] { ++trayChanges; },
            .busAddress = busAddress,
        });
    }
};

// A row's text without its access letter's mark ("&Quit Tinkertent" reads "Quit Tinkertent"); a
// doubled "&", which shows as itself, stays.
QString withoutAccessMark(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
            out += QLatin1String("&&");
            ++i;
        }
    }
    return out;
}

QAction* row(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions()) {
        if (withoutAccessMark(action->text()) == title) return action;
    }
    ADD_FAILURE() << "no row " << title.toStdString();
    return nullptr;
}

// The screen's pixels in a rectangle (of the whole root window).
QImage grab(const QRect& area) {
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

int pixelsLike(const QImage& image, const std::function<bool(const QColor&)>& like) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (like(image.pixelColor(x, y))) ++n;
        }
    }
    return n;
}

int redPixels(const QImage& image) {
    return pixelsLike(image, [](const QColor& c) { return c.red() > 170 && c.green() < 90 && c.blue() < 90; });
}

// The icon is in the tray where it says it is: the gold ticket shows at its place on the screen.
bool iconOnScreen(SystemTrayIcon* icon) {
    if (!icon->isVisible() || icon->geometry().isEmpty()) return false;
    return pixelsLike(grab(icon->geometry()), [](const QColor& c) {
               return c.red() > 220 && c.green() > 170 && c.green() < 230 && c.blue() < 100;
           }) > 20;
}

void click(const QPoint& at, int button) {
    ASSERT_EQ(XServer::run({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click",
                            std::to_string(button)}),
              0);
}

TEST(TrayTest, WithoutATrayHostTheIconStaysAwayAndTheStageIsStillMade) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "no tray host runs in this test";
    TrayFixture f;
    auto controller = f.make();
    EXPECT_FALSE(controller->trayAvailable());
    EXPECT_FALSE(controller->followTray());
    EXPECT_FALSE(controller->trayIcon()->isVisible());
    ASSERT_EQ(f.stagesMade.size(), 1u) << "the popup's stage exists from launch, shown or not";
    EXPECT_EQ(f.stagesMade[0], std::make_pair(controller->popup(), QSize(380, 150)));
}

TEST(TrayTest, TheIconAppearsWhenATrayStartsLateAndGoesWithIt) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    TrayFixture f;
    auto controller = f.make();
    SystemTrayIcon* icon = controller->trayIcon();
    EXPECT_FALSE(icon->isVisible());
    // The trays heard from (the first word, about the session bus's, is news too).
    ASSERT_TRUE(testsupport::waitUntil([&] { return controller->traySettled(); }));
    const int heard = f.trayChanges;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        {
            TrayHost tray;
            ASSERT_TRUE(tray.ready());
            EXPECT_TRUE(testsupport::waitUntil([&] { return iconOnScreen(icon); })) << "no icon in the new tray";
            EXPECT_TRUE(controller->trayAvailable());
            EXPECT_EQ(f.trayChanges, heard + 2 * round + 1);
            if (round == 0) testsupport::screenshot("tray-late");
        }
        EXPECT_TRUE(testsupport::waitUntil([&] { return !controller->trayAvailable() && !icon->isVisible(); }));
        EXPECT_EQ(f.trayChanges, heard + 2 * round + 2);
    }
}

TEST(TrayTest, TheIconSitsInTheTrayWithTheCountDrawnIntoIt) {
    TrayHost tray;
    ASSERT_TRUE(tray.ready());
    TrayFixture f;
    auto controller = f.make();
    SystemTrayIcon* icon = controller->trayIcon();
    ASSERT_TRUE(testsupport::waitUntil([&] { return iconOnScreen(icon); }));
    EXPECT_EQ(controller->activityTitle(), "");
    EXPECT_EQ(icon->toolTip().toStdString(), "Tinkertent — open the tiny circus");
    ASSERT_TRUE(testsupport::waitUntil([&] { return redPixels(grab(icon->geometry())) == 0; }));

    f.linesInLastMinute = 3;
    controller->refreshActivityTitle();
    EXPECT_EQ(controller->activityTitle(), " 3");
    EXPECT_EQ(icon->toolTip().toStdString(), "Tinkertent — open the tiny circus (3)");
    // What the user sees: a red badge has appeared on the ticket in the tray.
    EXPECT_TRUE(testsupport::waitUntil([&] { return redPixels(grab(icon->geometry())) > 10; }));
    testsupport::screenshot("tray-count");
}

TEST(TrayTest, ALeftClickTogglesThePopupWithItsStageAndARightClickOpensTheMenu) {
    TrayHost tray;
    ASSERT_TRUE(tray.ready());
    TrayFixture f;
    auto controller = f.make();
    SystemTrayIcon* icon = controller->trayIcon();
    ASSERT_TRUE(testsupport::waitUntil([&] { return iconOnScreen(icon); }));
    QWidget* popup = controller->popup();
    EXPECT_FALSE(popup->isVisible());

    click(icon->geometry().center(), 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return popup->isVisible(); }));
    EXPECT_EQ(popup->size(), QSize(380, 150)) << "whatever the interface scale";
    EXPECT_EQ(controller->circusView()->parentWidget(), popup);
    EXPECT_EQ(controller->circusView()->size(), QSize(380, 150));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.contains(popup->frameGeometry())) << "inside the screen";
    EXPECT_GE(popup->y(), icon->geometry().bottom()) << "hanging below the tray at the top";
    testsupport::screenshot("tray-popup");

    // The click on the icon that closes the popup does not open it again.
    click(icon->geometry().center(), 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !popup->isVisible(); }));
    testsupport::runEventsFor(400ms);
    EXPECT_FALSE(popup->isVisible());

    click(icon->geometry().center(), 3);
    QMenu* menu = controller->contextMenu();
    ASSERT_TRUE(testsupport::waitUntil([&] { return menu->isVisible(); }));
    EXPECT_FALSE(popup->isVisible()) << "a right click never opens the popup";
    EXPECT_EQ(controller->spotlightSubmenu()->actions().size(), 10) << "filled as the menu opened";
    EXPECT_EQ(row(menu, "Turn on Menu Bar Mode")->isEnabled(), true);
    testsupport::screenshot("tray-menu");
    ASSERT_EQ(XServer::run({"xdotool", "key", "Escape"}), 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !menu->isVisible(); }));

    // "Show Tinkertent" toggles the popup too.
    testsupport::runEventsFor(400ms);
    row(menu, "Show Tinkertent")->trigger();
    ASSERT_TRUE(testsupport::waitUntil([&] { return popup->isVisible(); }));
    controller->togglePopup();
    EXPECT_FALSE(popup->isVisible());

    // The access letter the menu underlines in "Quit Tinkertent" works while it is open. A menu
    // mapped before it has the keyboard lets the key go by on a busy machine: then it is asked again.
    for (int attempt = 0; attempt < 3 && f.quits == 0; ++attempt) {
        testsupport::runEventsFor(400ms);
        click(icon->geometry().center(), 3);
        ASSERT_TRUE(testsupport::waitUntil([&] { return menu->isVisible(); }));
        testsupport::runEventsFor(200ms);
        ASSERT_EQ(XServer::run({"xdotool", "key", "q"}), 0);
        if (testsupport::waitUntil([&] { return f.quits == 1; }, 10s)) break;
        XServer::run({"xdotool", "key", "Escape"});
    }
    EXPECT_EQ(f.quits, 1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !menu->isVisible(); }));
}

TEST(TrayTest, MenuRowsReachTheHostThePanelsAndTheModeSwitch) {
    TrayFixture f;
    CustomFlea pip;
    pip.id = Uuid::fromHalves(1, 1);
    pip.name = "Pip";
    CustomFlea gone;
    gone.id = Uuid::fromHalves(2, 2);
    gone.name = "Rose & Thorn";
    f.roster = {pip, gone};
    auto controller = f.make();
    QMenu* menu = controller->contextMenu();
    controller->menuWillOpen();

    row(menu, "Recent thoughts…")->trigger();
    EXPECT_TRUE(f.actionsRun.empty()) << "the work follows after the action returns";
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.actionsRun.size() == 1; }));
    EXPECT_EQ(f.actionsRun[0], ActionNames::toggleRecentThoughts);
    EXPECT_FALSE(row(menu, "Drag-down log")->isEnabled()) << "nobody registered it";
    EXPECT_EQ(row(menu, "Agent settings…")->shortcut(), QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_Comma));

    // Spotlight: the custom Pip is its UUID, never the resident; the next opening ticks it alone.
    row(controller->spotlightSubmenu(), "Pip (custom)")->trigger();
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.attended.has_value(); }));
    EXPECT_EQ(f.attended, pip.id.toString());
    controller->menuWillOpen();
    std::vector<QString> ticked;
    for (QAction* a : controller->spotlightSubmenu()->actions()) {
        if (a->isChecked()) ticked.push_back(a->text());
    }
    EXPECT_EQ(ticked, std::vector<QString>{"Pip (custom)"});
    row(controller->spotlightSubmenu(), "(none)")->trigger();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !f.attended.has_value(); }));

    // Inner life of a flea deleted after the menu opened: its id, and the name "Flea". A name with
    // "&" shows as it is.
    QAction* roseRow = row(controller->innerLifeSubmenu(), "Rose && Thorn (custom)");
    f.roster = {pip};
    roseRow->trigger();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !f.innerLifeShown.empty(); }));
    EXPECT_EQ(f.innerLifeShown[0], std::make_pair(gone.id.toString(), std::string("Flea")));

    // The mode switch stores the negation, posts the change and names the next switch.
    int changes = 0;
    f.center.addObserver(TRAY_MODE_CHANGED_NOTIFICATION, [&](const Notification&) { ++changes; });
    row(menu, "Turn on Menu Bar Mode")->trigger();
    EXPECT_TRUE(f.prefs->boolValue(TRAY_MODE_PREF_KEY));
    EXPECT_EQ(changes, 1);
    controller->menuWillOpen();
    EXPECT_NE(row(menu, "Turn off Menu Bar Mode"), nullptr);

    row(menu, "Quit Tinkertent")->trigger();
    EXPECT_EQ(f.quits, 1);
}

// A private session bus whose watcher says a tray host runs, and that host's side of the menu of
// the item registered there.
struct HostOnBus {
    testsupport::PrivateBus bus;
    testsupport::FakeStatusNotifierWatcher watcher;

    HostOnBus() {
        registered = bus.ok() && bus.services().registerVirtualObject("/StatusNotifierWatcher", &watcher) &&
                     bus.services().registerService("org.kde.StatusNotifierWatcher");
    }
    ~HostOnBus() { bus.services().unregisterObject("/StatusNotifierWatcher"); }
    bool ok() const { return registered; }

    // The host of the one item registered; none when there is not exactly one.
    std::unique_ptr<testsupport::BusMenuHost> hostOfItem() {
        if (watcher.items.size() != 1) return nullptr;
        return std::make_unique<testsupport::BusMenuHost>(
            bus.services(), watcher.items[0], testsupport::BusMenuHost::menuPathOf(bus.services(), watcher.items[0]));
    }

    bool registered = false;
};

// A tray host on the session bus that shows only the menus it is handed: it is handed this one,
// filled, kept up to date as it opens, and its clicks run the rows here.
TEST(TrayTest, AHostOnTheBusIsHandedTheMenuAndItsClicksRunTheRows) {
    HostOnBus onBus;
    ASSERT_TRUE(onBus.ok());
    TrayFixture f;
    f.busAddress = onBus.bus.address();
    CustomFlea pip;
    pip.id = Uuid::fromHalves(1, 1);
    pip.name = "Pip_2";
    f.roster = {pip};
    auto controller = f.make();
    ASSERT_TRUE(testsupport::waitUntil([&] { return controller->trayIcon()->isVisible(); }));
    const auto hostPointer = onBus.hostOfItem();
    ASSERT_NE(hostPointer, nullptr);
    testsupport::BusMenuHost& host = *hostPointer;

    // Its rows, the submenus filled before it ever opened.
    testsupport::BusMenuRow menu = host.layout();
    EXPECT_EQ(menu.children.size(), static_cast<std::size_t>(controller->contextMenu()->actions().size()));
    EXPECT_EQ(menu.labels().front(), "Show Tinkertent");
    EXPECT_EQ(menu.labels().back(), "_Quit Tinkertent");
    ASSERT_NE(menu.find("Drag-down log"), nullptr);
    EXPECT_EQ(menu.find("Drag-down log")->properties.value("enabled"), QVariant(false)) << "nobody registered it";
    ASSERT_NE(menu.find("Spotlight"), nullptr);
    const testsupport::BusMenuRow* pipRow = menu.find("Spotlight")->find("Pip__2 (custom)");
    ASSERT_NE(pipRow, nullptr);
    EXPECT_EQ(pipRow->properties.value("toggle-state"), QVariant(0));
    EXPECT_NE(menu.find("Inner Life")->find("Pip__2 (custom)"), nullptr);

    // Its clicks run the rows.
    ASSERT_TRUE(host.click(menu.find("Recent thoughts…")->id));
    ASSERT_TRUE(host.click(pipRow->id));
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.actionsRun.size() == 1 && f.attended.has_value(); }));
    EXPECT_EQ(f.actionsRun[0], ActionNames::toggleRecentThoughts);
    EXPECT_EQ(f.attended, pip.id.toString());

    // Opened again: the same rows, the tick moved, and the host told of it alone.
    const std::uint32_t revision = host.revision;
    host.aboutToShow(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !host.heard("ItemsPropertiesUpdated").empty(); }));
    menu = host.layout();
    EXPECT_EQ(host.revision, revision) << "no row made anew";
    EXPECT_EQ(menu.find("Spotlight")->find("Pip__2 (custom)")->properties.value("toggle-state"), QVariant(1));
    EXPECT_EQ(menu.find("Spotlight")->find("(none)")->properties.value("toggle-state"), QVariant(0));

    // A new flea and the mode switched elsewhere: as it opens, the host has them.
    CustomFlea rose;
    rose.id = Uuid::fromHalves(2, 2);
    rose.name = "Rose";
    f.roster.push_back(rose);
    f.prefs->set(TRAY_MODE_PREF_KEY, true);
    EXPECT_TRUE(host.aboutToShow(0));
    menu = host.layout();
    EXPECT_GT(host.revision, revision);
    EXPECT_NE(menu.find("Spotlight")->find("Rose (custom)"), nullptr);
    EXPECT_NE(menu.find("Turn off Menu Bar Mode"), nullptr);

    ASSERT_TRUE(host.click(menu.find("_Quit Tinkertent")->id));
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.quits == 1; }));
    EXPECT_FALSE(controller->contextMenu()->isVisible()) << "the host shows the menu, not the program";
}

// Every row's properties as a host holds them that read the layout once and then follows what it
// is told, as a host that lays the menu out before it asks whether it changed: each change of
// properties heard since `from` applied, the layout read anew where it was told of a new one.
std::map<int, QVariantMap> rowsAsTold(testsupport::BusMenuHost& host, const testsupport::BusMenuRow& read,
                                      std::size_t from) {
    std::map<int, QVariantMap> rows;
    const auto add = [&rows](const testsupport::BusMenuRow& row, const auto& self) -> void {
        rows[row.id] = row.properties;
        for (const auto& child : row.children) self(child, self);
    };
    add(read, add);
    for (std::size_t i = from; i < host.heard().size(); ++i) {
        const QDBusMessage signal = host.heard()[i];
        if (signal.member() == "LayoutUpdated") {
            rows.clear();
            add(host.layout(), add);
            continue;
        }
        const auto update = testsupport::propertiesUpdateOf(signal);
        for (const auto& [id, properties] : update.updated) rows[id].insert(properties);
        for (const auto& [id, names] : update.removed)
            for (const QString& name : names) rows[id].remove(name);
    }
    return rows;
}

// The mode switched from the host's own menu: before the host opens the menu again (and asks
// whether it changed), it has been told of the rows that come and go with the mode and of the
// mode row's new title, so the menu it lays out has every row and no gap.
TEST(TrayTest, AHostOnTheBusIsToldOfTheModesRowsBeforeItOpensTheMenuAgain) {
    HostOnBus onBus;
    ASSERT_TRUE(onBus.ok());
    TrayFixture f;
    f.busAddress = onBus.bus.address();
    auto controller = f.make();
    ASSERT_TRUE(testsupport::waitUntil([&] { return controller->trayIcon()->isVisible(); }));
    const auto hostPointer = onBus.hostOfItem();
    ASSERT_NE(hostPointer, nullptr);
    testsupport::BusMenuHost& host = *hostPointer;
    ASSERT_TRUE(controller->trayAvailable());

    struct Case {
        const char* name;
        const char* switchRow;  // the mode row as the host shows it before the switch
        const char* nextTitle;
        bool stripRowsShown;
    };
    const Case cases[] = {
        {"turned on", "Turn on Menu Bar Mode", "Turn off Menu Bar Mode", true},
        {"turned off", "Turn off Menu Bar Mode", "Turn on Menu Bar Mode", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::BusMenuRow menu = host.layout();
        const std::size_t heard = host.heard().size();
        const testsupport::BusMenuRow* modeRow = menu.find(c.switchRow);
        const testsupport::BusMenuRow* colony = menu.find("_Colony (Create a Flea)…");
        const testsupport::BusMenuRow* settings = menu.find("Settings…");
        ASSERT_NE(modeRow, nullptr);
        ASSERT_NE(colony, nullptr);
        ASSERT_NE(settings, nullptr);
        const bool modeWas = f.prefs->boolValue(TRAY_MODE_PREF_KEY);
        const auto shown = [](const QVariantMap& row) { return row.value("visible", true).toBool(); };
        ASSERT_NE(shown(colony->properties), c.stripRowsShown) << "the fault is met: the rows change with the mode";

        ASSERT_TRUE(host.click(modeRow->id));
        ASSERT_TRUE(testsupport::waitUntil([&] { return f.prefs->boolValue(TRAY_MODE_PREF_KEY) != modeWas; }));
        const int modeID = modeRow->id;
        const int colonyID = colony->id;
        const int settingsID = settings->id;
        EXPECT_TRUE(testsupport::waitUntil([&] {
            auto rows = rowsAsTold(host, menu, heard);
            return rows[modeID].value("label").toString() == c.nextTitle && shown(rows[colonyID]) == c.stripRowsShown &&
                   shown(rows[settingsID]) == c.stripRowsShown;
        })) << "the host, not asking again, still holds the rows as they were";
    }
}

TEST(TrayTest, WhileTheStripIsHiddenTheTrayMenuCarriesTheColonyAndTheSettings) {
    TrayFixture f;
    bool tray = true;
    f.trayAvailable = [&tray] { return tray; };
    auto controller = f.make();
    QMenu* menu = controller->contextMenu();
    const auto shown = [&](const char* title) {
        controller->menuWillOpen();
        return row(menu, title)->isVisible();
    };
    // Mode off: the strip's own menu has them.
    EXPECT_FALSE(shown("Colony (Create a Flea)…"));
    EXPECT_FALSE(shown("Settings…"));

    f.prefs->set(TRAY_MODE_PREF_KEY, true);
    EXPECT_TRUE(shown("Colony (Create a Flea)…"));
    EXPECT_TRUE(shown("Settings…"));
    row(menu, "Colony (Create a Flea)…")->trigger();
    row(menu, "Settings…")->trigger();
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.actionsRun.size() == 2; }));
    EXPECT_EQ(f.actionsRun, (std::vector<std::string>{ActionNames::openColony, ActionNames::openSettings}));

    // The tray goes: the strip is back, and its menu has them again.
    tray = false;
    EXPECT_FALSE(shown("Colony (Create a Flea)…"));
}

TEST(TrayTest, MenusNameTheLogoKeySuper) {
    SuperKeyName::install();
    TrayFixture f;
    auto controller = f.make();
    QMenu* menu = controller->contextMenu();
    controller->menuWillOpen();
    // What a menu writes in its shortcut column.
    const auto column = [&](const char* title) {
        return row(menu, title)->shortcut().toString(QKeySequence::NativeText);
    };
    EXPECT_EQ(column("Recent thoughts…"), "Super+Shift+T");
    EXPECT_EQ(column("Agent settings…"), "Super+Shift+,");
    // A key that works only while the menu is open is no shortcut: it is the underlined letter.
    EXPECT_EQ(column("Colony (Create a Flea)…"), "");
    EXPECT_EQ(column("Quit Tinkertent"), "");
    EXPECT_EQ(row(menu, "Quit Tinkertent")->text(), "&Quit Tinkertent");
    // The stored, portable form is unchanged.
    EXPECT_EQ(row(menu, "Recent thoughts…")->shortcut().toString(QKeySequence::PortableText), "Meta+Shift+T");
}

// Whatever menu or popup of the program's is open as the strip's screen changes closes, the
// innermost first: the tray's menu with its submenu, its popup, another window's drop-down list.
TEST(TrayTest, AScreenChangeClosesEveryOpenMenuAndPopup) {
    TrayFixture f;
    auto controller = f.make();
    QComboBox list;
    list.addItems({"one", "two", "three"});
    list.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return list.isVisible(); }));
    const auto openAll = [&](bool menu) {
        list.showPopup();
        if (menu) {
            controller->contextMenu()->popup(QPoint(300, 200));
            controller->spotlightSubmenu()->popup(QPoint(500, 240));
        } else {
            controller->togglePopup(QPoint(300, 200));
        }
        return testsupport::waitUntil(
            [&] { return menu ? controller->spotlightSubmenu()->isVisible() : controller->popup()->isVisible(); });
    };
    for (const bool menu : {true, false}) {
        SCOPED_TRACE(menu ? "the menu" : "the popup");
        ASSERT_TRUE(openAll(menu));
        ASSERT_NE(QApplication::activePopupWidget(), nullptr);
        // The strip's screen: an output of a compositor's, then the primary screen again.
        StripScreen::shared().setOutput(StripScreen::Output{.name = "test", .area = QRect(0, 0, 1024, 768)});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu or popup is still open";
        EXPECT_FALSE(controller->contextMenu()->isVisible());
        EXPECT_FALSE(controller->popup()->isVisible());
        StripScreen::forgetOutput();
        testsupport::runEventsFor(400ms);  // past the guard against a click reopening the popup
    }
}

// Counts the application's quit requests and swallows them, so the test program goes on.
class QuitCounter : public QObject {
public:
    QuitCounter() { qApp->installEventFilter(this); }
    ~QuitCounter() override { qApp->removeEventFilter(this); }
    int quits = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::Quit) {
            ++quits;
            return true;
        }
        return false;
    }
};

void showThenClose(QWidget& window) {
    window.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.isVisible(); }));
    window.close();
    testsupport::runEventsFor(200ms);
}

// Runs `body` inside the application's own event loop: only there does closing the last window
// ask the application to quit.
void insideExec(const std::function<void()>& body) {
    QTimer::singleShot(0, qApp, [&body] {
        body();
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
}

TEST(TrayTest, ClosingTheLastWindowNeverQuitsWhileTheProgramLivesInTheTray) {
    QuitCounter counter;
    QApplication::setQuitOnLastWindowClosed(true);
    insideExec([&] {
        // Without a tray the toolkit's rule holds: closing the last window asks to quit.
        QWidget window;
        showThenClose(window);
        EXPECT_EQ(counter.quits, 1);
    });
    TrayHost tray;
    ASSERT_TRUE(tray.ready());
    TrayFixture f;
    auto controller = f.make();
    ASSERT_TRUE(testsupport::waitUntil([&] { return iconOnScreen(controller->trayIcon()); }));
    insideExec([&] {
        QWidget window;
        showThenClose(window);
        controller->togglePopup();
        ASSERT_TRUE(testsupport::waitUntil([&] { return controller->popup()->isVisible(); }));
        controller->popup()->close();
        testsupport::runEventsFor(200ms);
    });
    EXPECT_EQ(counter.quits, 1) << "no further quit";
    QApplication::setQuitOnLastWindowClosed(false);
}

// ----- the delegate's part: hiding and showing the strip --------------------------------------

class DelegateModeTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::standard().remove(TRAY_MODE_PREF_KEY); }
    void TearDown() override {
        delegate.reset();
        Preferences::standard().remove(TRAY_MODE_PREF_KEY);
    }
    void launch() {
        delegate = std::make_unique<AppDelegate>();
        delegate->launch();
        // The tray and the panels come after the strip's first frame.
        ASSERT_TRUE(testsupport::waitUntil([this] { return delegate->launchFinished(); }));
    }
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(DelegateModeTest, TheModeSwitchHidesAndShowsTheStripWhileTheTrayHoldsTheCircus) {
    TrayHost tray;
    ASSERT_TRUE(tray.ready());
    Preferences::standard().set(TRAY_MODE_PREF_KEY, true);
    launch();
    TransparentWindow* strip = delegate->window();
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->isVisible()) << "the strip is made but not shown";
    ASSERT_NE(delegate->circusView(), nullptr);
    TinkertentTrayController* controller = delegate->tray();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(testsupport::waitUntil([&] { return controller->trayIcon()->isVisible(); }));
    auto* popupStage = dynamic_cast<TinkertentView*>(controller->circusView());
    ASSERT_NE(popupStage, nullptr) << "the popup holds the second stage view";
    EXPECT_EQ(popupStage->size(), QSize(380, 150));

    ASSERT_TRUE(testsupport::waitUntil([&] { return iconOnScreen(controller->trayIcon()); }));
    controller->togglePopup();
    ASSERT_TRUE(testsupport::waitUntil([&] { return controller->popup()->isVisible(); }));
    testsupport::runEventsFor(500ms);  // a few frames of the circus
    testsupport::screenshot("mode-on-popup");
    EXPECT_TRUE(popupStage->framesRunning());
    controller->togglePopup();
    EXPECT_FALSE(popupStage->framesRunning()) << "a closed popup's stage stops its frame timer";
    const auto popupFrames = popupStage->stage().frameCount();
    EXPECT_GT(popupFrames, 0);

    // The dialogue inspector, opened from the tray while the strip is away, stands where the strip
    // shows; it moves clear of the strip, and of its ×, when the mode is turned off.
    controller->contextMenu()->aboutToShow();
    row(controller->contextMenu(), "Dialogue inspector…")->trigger();
    QWidget* inspector = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        inspector = delegate->panels()->dialogueInspector().window();
        return inspector != nullptr && inspector->isVisible();
    }));
    ASSERT_TRUE(inspector->frameGeometry().intersects(strip->geometry()));

    controller->contextMenu()->aboutToShow();
    row(controller->contextMenu(), "Turn off Menu Bar Mode")->trigger();
    ASSERT_TRUE(testsupport::waitUntil([&] { return strip->isVisible(); }));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !inspector->frameGeometry().intersects(strip->geometry()); }))
        << inspector->frameGeometry().bottom() << " below the strip's top " << strip->geometry().top();
    EXPECT_TRUE(controller->trayIcon()->isVisible()) << "the tray stays in both modes";
    testsupport::runEventsFor(500ms);
    EXPECT_EQ(popupStage->stage().frameCount(), popupFrames) << "and runs no frame while closed";
    testsupport::screenshot("mode-off-strip");

    controller->contextMenu()->aboutToShow();
    row(controller->contextMenu(), "Turn on Menu Bar Mode")->trigger();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !strip->isVisible(); }));
}

TEST_F(DelegateModeTest, ATrayThatComesAndGoesHidesAndShowsTheStripInTrayMode) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    Preferences::standard().set(TRAY_MODE_PREF_KEY, true);
    launch();
    TransparentWindow* strip = delegate->window();
    ASSERT_NE(strip, nullptr);
    // The strip waits for the bus's word about a tray host (a second at most), which a loaded
    // machine may give after the launch's last step.
    ASSERT_TRUE(testsupport::waitUntil([&] { return delegate->tray()->traySettled(); }));
    EXPECT_TRUE(strip->isVisible()) << "without a tray the strip is the circus";
    {
        TrayHost tray;
        ASSERT_TRUE(tray.ready());
        EXPECT_TRUE(testsupport::waitUntil([&] { return !strip->isVisible(); }));
        EXPECT_TRUE(testsupport::waitUntil([&] { return iconOnScreen(delegate->tray()->trayIcon()); }));
    }
    EXPECT_TRUE(testsupport::waitUntil([&] { return strip->isVisible(); })) << "the tray left: the strip is back";
    EXPECT_FALSE(delegate->tray()->trayIcon()->isVisible());
}

std::vector<QString> titles(QMenu& menu) {
    std::vector<QString> out;
    for (QAction* a : menu.actions()) out.push_back(a->isSeparator() ? QString("—") : a->text());
    return out;
}

TEST_F(DelegateModeTest, WithoutATrayTheControlMenuCarriesTheTrayMenusRows) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    launch();
    QMenu menu;
    delegate->fillControlMenu(menu);
    const std::vector<QString> rows = titles(menu);
    ASSERT_GT(rows.size(), 9u);
    EXPECT_EQ(rows[0], "&Colony (Create a Flea)...");  // C, its access letter, underlined
    EXPECT_EQ(rows[7], "Deterministic timeline: OFF");
    EXPECT_EQ(rows[8], "—");
    // After its own rows, the tray's, built as the tray builds them.
    QMenu trayMenu;
    delegate->tray()->appendMenuRows(trayMenu);
    EXPECT_EQ(std::vector<QString>(rows.begin() + 9, rows.end()), titles(trayMenu));
    EXPECT_EQ(rows[9], "Show Tinkertent");

    // Its Inner Life rows open the panel; its troupe row the troupe window.
    QMenu* innerLife = row(&menu, "Inner Life")->menu();
    ASSERT_NE(innerLife, nullptr);
    EXPECT_EQ(innerLife->actions().size(), 8) << "filled as the menu was made";
    row(innerLife, "Rex")->trigger();
    ASSERT_TRUE(testsupport::waitUntil([this] { return delegate->panels()->innerLife().visible(); }));
    EXPECT_EQ(delegate->panels()->innerLife().window()->windowTitle(), "Inner Life — Rex");
    delegate->panels()->innerLife().hide();
    row(&menu, "Cross-device troupe…")->trigger();
    const auto troupeWindow = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->windowTitle() == "Cross-device troupe" && w->isVisible()) return w;
        }
        return static_cast<QWidget*>(nullptr);
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return troupeWindow() != nullptr; }));
    QPointer<QWidget> opened = troupeWindow();

    // With a tray, the control menu is its own again.
    TrayHost tray;
    ASSERT_TRUE(tray.ready());
    ASSERT_TRUE(testsupport::waitUntil([&] { return delegate->tray()->trayAvailable(); }));
    QMenu again;
    delegate->fillControlMenu(again);
    EXPECT_EQ(titles(again).size(), 8u);

    // The windows the program made go with it, and so do the actions that open them.
    delegate.reset();
    EXPECT_TRUE(opened.isNull());
    EXPECT_FALSE(ActionRegistry::shared().has(ActionNames::openTroupeWindow));
    EXPECT_FALSE(ActionRegistry::shared().has(ActionNames::openColony));
}

TEST_F(DelegateModeTest, WithoutATrayTheModeIsRefusedAndTheStripStays) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    Preferences::standard().set(TRAY_MODE_PREF_KEY, true);
    ::testing::internal::CaptureStderr();
    launch();
    testsupport::runEventsFor(100ms);
    // A warning: on standard error.
    const std::string out = ::testing::internal::GetCapturedStderr();
    TransparentWindow* strip = delegate->window();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible()) << "nothing would show the circus otherwise";
    EXPECT_FALSE(delegate->tray()->trayIcon()->isVisible());
    EXPECT_NE(out.find(TrayModel::kTrayRefusal), std::string::npos) << out;
    EXPECT_TRUE(Preferences::standard().boolValue(TRAY_MODE_PREF_KEY)) << "the user's choice is kept";

    // Switching (by the preference and its notice, as the tray's menu would) still keeps it shown.
    toggleTrayMode(Preferences::standard(), NotificationCenter::shared());
    toggleTrayMode(Preferences::standard(), NotificationCenter::shared());
    testsupport::runEventsFor(100ms);
    EXPECT_TRUE(strip->isVisible());
    testsupport::screenshot("no-tray-strip");
}

}  // namespace
}  // namespace tinkertent
