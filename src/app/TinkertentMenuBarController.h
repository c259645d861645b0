#pragma once
// Menu-bar mode's presence: a system-tray icon (a ticket with the count of lines spoken in the
// last minute drawn into it, and in its tool tip), a popup holding the second, smaller stage view
// (380 × 150 points whatever the interface scale), and the tray's context menu (the panels, the
// two Desktop exports, the spotlight and inner-life choosers, the troupe window, the mode switch
// and Quit).
//
// Made once at launch, whatever the mode, and kept until the process ends; the popup's stage is
// made with it, shown or not. A left click on the icon or "Show Tinkertent" toggles the popup; a
// right click opens the menu. Where no system tray exists the icon is not shown, and the shell
// keeps the strip on screen (MenuBarModel::stripShown). While the icon lives, closing a window
// never quits the program.
//
// The agent host, the panels and the roster are reached through `MenuBarServices`, so the
// controller does not depend on them; the popup's stage comes from a factory.
//
// Main thread only.

#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MenuBarModel.h"
#include "flea/CustomFlea.h"
#include "platform/foundation/Clock.h"

class QAction;
class QEvent;
class QMenu;
class QSize;
class QSystemTrayIcon;
class QWidget;

namespace tinkertent {

class NotificationCenter;
class Preferences;

struct MenuBarServices {
    // The agent host: lines spoken within the window (seconds) before `now`, the attended flea,
    // and attending one (none clears the spotlight). Absent: no count, no flea attended.
    std::function<std::int64_t(double seconds, Date now)> decisionsInLast{};
    std::function<std::optional<std::string>()> attendedFleaID{};
    std::function<void(const std::optional<std::string>& fleaID)> attendFlea{};
    // The inner-life panel for a flea id and display name.
    std::function<void(const std::string& fleaID, const std::string& displayName)> showInnerLife{};
    // The custom-flea roster; the shared store's when absent.
    std::function<std::vector<CustomFlea>()> customFleas{};
    // Whether a named panel or export action can run, and running it; the shared action registry
    // when absent.
    std::function<bool(const std::string& name)> hasAction{};
    std::function<bool(const std::string& name)> runAction{};
    // Quit; the application's quit when absent.
    std::function<void()> quit{};
};

class TinkertentMenuBarController : public QObject {
public:
    static constexpr int popoverWidth = 380;
    static constexpr int popoverHeight = 150;
    static constexpr std::chrono::seconds activityRefreshInterval{5};
    static constexpr double activityWindowSeconds = 60;

    // Makes the popup's stage view as a child of `parent`, of the given size.
    using StageFactory = std::function<QWidget*(QWidget* parent, const QSize& size)>;

    struct Init {
        double uiScale = 1.0;  // kept for the stage factory's sake; every size here is unscaled
        StageFactory makeStage{};             // a plain widget when absent
        MenuBarServices services{};
        const Clock* clock = nullptr;         // the system clock when absent
        Preferences* preferences = nullptr;   // the standard preferences when absent
        NotificationCenter* notifications = nullptr;  // the shared centre when absent
        std::function<bool()> trayAvailable{};        // QSystemTrayIcon's answer when absent
    };

    explicit TinkertentMenuBarController(Init init);
    ~TinkertentMenuBarController() override;

    // Whether a system tray exists to hold the circus (asked anew on every call).
    bool trayAvailable() const;
    // Shows the icon when a tray exists now (one may have started since launch); false when there
    // is none, and the strip must stay.
    bool showInTray();

    void togglePopover();
    void toggleMenuBarMode();
    // Runs a panel or export action by name after the current event.
    void runRegistryAction(const std::string& name);
    void spotlightFlea(const std::optional<std::string>& fleaID, const std::string& title);
    void showInnerLife(const std::optional<std::string>& fleaID, const std::string& title);
    // Before the context menu opens: the two submenus, the mode row's title, the rows' availability.
    void menuWillOpen();
    void refreshActivityTitle();
    // Takes the tray presence down: closes the popup and removes the icon.
    void dismantle();

    // For the shell and tests.
    QSystemTrayIcon* statusItem() const { return statusItem_; }
    QWidget* popover() const { return popover_.get(); }
    QWidget* circusView() const { return circusView_; }
    QMenu* contextMenu() const { return contextMenu_.get(); }
    QMenu* spotlightSubmenu() const { return spotlightSubmenu_; }
    QMenu* innerLifeSubmenu() const { return innerLifeSubmenu_; }
    const std::string& activityTitle() const { return title_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContextMenu();
    void fillSubmenu(QMenu& menu, const std::vector<MenuBarRow>& rows, bool spotlight);
    void showPopover();
    std::vector<CustomFlea> customFleas() const;
    bool hasAction(const std::string& name) const;

    MenuBarServices services_;
    const Clock& clock_;
    Preferences& preferences_;
    NotificationCenter& notifications_;
    std::function<bool()> trayAvailable_;

    QSystemTrayIcon* statusItem_ = nullptr;
    std::unique_ptr<QWidget> popover_;
    QPointer<QWidget> circusView_;
    std::unique_ptr<QMenu> contextMenu_;
    QMenu* spotlightSubmenu_ = nullptr;
    QMenu* innerLifeSubmenu_ = nullptr;
    QAction* modeSwitchRow_ = nullptr;
    std::vector<std::pair<QAction*, std::string>> registryRows_;
    std::string title_;
    std::int64_t shownCount_ = -1;
    std::chrono::steady_clock::time_point popoverHiddenAt_{};
};

}  // namespace tinkertent
