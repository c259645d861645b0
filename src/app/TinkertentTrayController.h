#pragma once
// The program's tray presence: a tray icon (a ticket with the count of lines spoken in the
// last minute drawn into it, and in its tool tip), a popup holding the second, smaller stage view
// (380 × 150 points whatever the interface scale), and the tray's context menu (the panels, the
// two Desktop exports, the spotlight and inner-life choosers, the troupe window, the mode switch
// and Quit).
//
// Made once at launch, whatever the mode, and kept until the process ends; the popup's stage is
// made with it, shown or not. A left click on the icon or "Show Tinkertent" toggles the popup; a
// right click opens the menu. The icon follows the tray (SystemTrayIcon: an X11 tray, or a tray
// host on the session bus, asked only off the main thread): it shows whenever a tray runs, started
// before the program or after it, and goes when the tray goes. `trayChanged` tells the shell, which
// keeps the strip on screen while there is no tray (TrayModel::stripShown) and has the strip's
// control menu carry this menu's rows (appendMenuRows) so that nothing is out of reach. While the
// fonts are still being read at start, the menu and the popup open once they are read. A tray host
// on the session bus is handed the menu to show itself (one that shows only such menus would show
// none otherwise): its rows are this menu's, filled as the host opens it, and a row it clicks runs
// here as from the menu; its rows follow a switch of the mode as it happens, so a host that
// opens the menu next shows them as they are.
//
// A change of the strip's screen (its size, its place, another screen made the primary one)
// closes every menu and popup the program has open, this one's and any other's (a submenu, a
// list's drop-down, a field's own menu): one left open keeps the keyboard and the pointer, and
// stands where the screen was.
//
// The agent host, the panels and the roster are reached through `TrayServices`, so the
// controller does not depend on them; the popup's stage comes from a factory.
//
// Main thread only.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TrayModel.h"
#include "flea/CustomFlea.h"
#include "platform/foundation/Clock.h"

class QAction;
class QEvent;
class QMenu;
class QSize;
class QWidget;

namespace tinkertent {

class NotificationCenter;
class Preferences;
class SystemTrayIcon;

struct TrayServices {
    // The agent host: lines spoken within the window (seconds) before `now`, the attended flea,
    // and attending one (none clears the spotlight). Absent: no count, no flea attended.
    std::function<std::int64_t(double seconds, Date now)> linesInLast{};
    std::function<std::optional<std::string>()> attendedFleaID{};
    std::function<void(const std::optional<std::string>& fleaID)> attendFlea{};
    // The inner-life panel for a flea id and display name.
    std::function<void(const std::string& fleaID, const std::string& displayName)> showInnerLife{};
    // The custom-flea roster; none when absent.
    std::function<std::vector<CustomFlea>()> customFleas{};
    // Whether a named panel or export action can run, and running it; the shared action registry
    // when absent.
    std::function<bool(const std::string& name)> hasAction{};
    std::function<bool(const std::string& name)> runAction{};
    // Quit; the application's quit when absent.
    std::function<void()> quit{};
};

class TinkertentTrayController : public QObject {
public:
    static constexpr int popupWidth = 380;
    static constexpr int popupHeight = 150;
    static constexpr std::chrono::seconds activityRefreshInterval{5};
    static constexpr double activityWindowSeconds = 60;

    // Makes the popup's stage view as a child of `parent`, of the given size.
    using StageFactory = std::function<QWidget*(QWidget* parent, const QSize& size)>;

    struct Init {
        double uiScale = 1.0;      // kept for the stage factory's sake; every size here is unscaled
        StageFactory makeStage{};  // a plain widget when absent
        TrayServices services{};
        const Clock* clock = nullptr;                 // the system clock when absent
        Preferences* preferences = nullptr;           // the standard preferences when absent
        NotificationCenter* notifications = nullptr;  // the shared centre when absent
        // Whether a tray runs; when absent, the trays the icon follows.
        std::function<bool()> trayAvailable{};
        std::function<void()> trayChanged{};  // after the icon followed a tray's start or end
        std::optional<QString> busAddress{};  // a bus of the test's own; the session bus when absent
    };

    explicit TinkertentTrayController(Init init);
    ~TinkertentTrayController() override;

    // Whether a system tray exists to hold the circus now.
    bool trayAvailable() const;
    // Whether the trays have been heard from: the X11 one at once, a host on the session bus once
    // the bus has answered (a second at most). Until then a tray may yet be found.
    bool traySettled() const;
    // Shows the icon while a tray exists and takes it away while none does; whether one exists.
    bool followTray();
    // The context menu's rows, after what `into` holds already, with the submenus filled and the
    // rows' state as of now. The strip's control menu carries them while there is no tray.
    void appendMenuRows(QMenu& into);

    // Beside the icon, or where it was clicked when the tray does not say where the icon is.
    void togglePopup(std::optional<QPoint> clickedAt = std::nullopt);
    // Opens the context menu at `at` (once the fonts are read).
    void showMenu(const QPoint& at);
    void toggleTrayMode();
    // Runs a panel or export action by name after the current event.
    void runRegistryAction(const std::string& name);
    void spotlightFlea(const std::optional<std::string>& fleaID, const std::string& title);
    void showInnerLife(const std::optional<std::string>& fleaID, const std::string& title);
    // Before the context menu opens: the two submenus, the mode row's title, the rows' availability.
    void menuWillOpen();
    void refreshActivityTitle();
    // Closes every menu and popup of the application's that is open, the innermost first.
    static void closeOpenPopups();

    // For the shell and tests.
    SystemTrayIcon* trayIcon() const { return trayIcon_.get(); }
    QWidget* popup() const { return popup_.get(); }
    QWidget* circusView() const { return circusView_; }
    QMenu* contextMenu() const { return contextMenu_.get(); }
    QMenu* spotlightSubmenu() const { return rows_.spotlight; }
    QMenu* innerLifeSubmenu() const { return rows_.innerLife; }
    const std::string& activityTitle() const { return title_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rows of one menu whose state changes as the menu opens.
    struct MenuRows {
        QMenu* spotlight = nullptr;
        QMenu* innerLife = nullptr;
        QAction* modeSwitch = nullptr;
        std::vector<std::pair<QAction*, std::string>> registry;
        std::vector<QAction*> whileStripHidden;
    };

    MenuRows addMenuRows(QMenu& into);
    // The two submenus, the mode row's title, the rows' availability.
    void refreshMenuRows(const MenuRows& rows);
    void fillSubmenu(QMenu& menu, const std::vector<TrayMenuRow>& rows, bool spotlight);
    void showPopup(std::optional<QPoint> clickedAt);
    std::vector<CustomFlea> customFleas() const;
    bool hasAction(const std::string& name) const;

    TrayServices services_;
    const Clock& clock_;
    Preferences& preferences_;
    NotificationCenter& notifications_;
    std::function<bool()> trayAvailable_;
    std::function<void()> trayChanged_;

    std::unique_ptr<QWidget> popup_;
    QPointer<QWidget> circusView_;
    std::unique_ptr<QMenu> contextMenu_;
    MenuRows rows_;
    std::string title_;
    std::int64_t shownCount_ = -1;
    std::chrono::steady_clock::time_point popupHiddenAt_{};
    std::uint64_t modeObserver_ = 0;
    std::unique_ptr<SystemTrayIcon> trayIcon_;  // last: what it tells reaches the rest
};

}  // namespace tinkertent
