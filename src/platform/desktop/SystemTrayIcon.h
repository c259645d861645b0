#pragma once
// The program's icon in the desktop's system tray, whichever kind runs: a tray host on the session
// bus (StatusNotifierItem), or an X11 tray (the XEmbed system tray protocol: the tray owns the
// screen's _NET_SYSTEM_TRAY_S selection and takes the icon's window into its own). A host on the
// bus is preferred where both run (a desktop that shows X11 icons through its bus host would show
// the icon twice); the X11 tray is used once the bus has answered, or has not within a second.
// The icon follows the trays by itself: it goes into one as it starts and leaves with it.
//
// The toolkit's own tray icon would ask the session bus on the main thread, waiting 25 s a call
// for a bus that has stopped answering, as it is made, shown, hidden and asked whether a tray
// runs; here the bus is asked only off the main thread (StatusNotifierItem), and the X11 tray
// through the X server.
//
// A left click on the icon (or the host's activation) and a right click (the host's request for
// a menu) are passed on with where they were on the screen. A host on the bus is handed the menu
// too, to show itself (StatusNotifierItem); one that does so asks for no menu. Main thread only.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace tinkertent {

class SystemTrayIcon {
public:
    struct Init {
        std::function<void(QPoint at)> activated{};
        std::function<void(QPoint at)> menuAsked{};
        QMenu* menu = nullptr;  // the icon's menu, handed to a host on the bus that shows menus itself
        // A tray came or went, or the first word about the bus's came (`settled`).
        std::function<void()> changed{};
        std::optional<QString> busAddress{};  // a bus of the test's own; the session bus when absent
    };

    explicit SystemTrayIcon(Init init);
    ~SystemTrayIcon();
    SystemTrayIcon(const SystemTrayIcon&) = delete;
    SystemTrayIcon& operator=(const SystemTrayIcon&) = delete;

    // A tray runs now, of either kind.
    bool trayAvailable() const;
    // Whether the bus has said whether a tray host runs there (or has not within a second).
    bool settled() const;

    void setImage(const QImage& image);
    void setToolTip(const QString& text);
    QString toolTip() const { return toolTip_; }

    // The icon is in a tray now: taken into the X11 tray, or registered with the bus's host.
    bool isVisible() const;
    // Where it is on the screen, where the tray lets the program know (the X11 tray's); empty
    // otherwise.
    QRect geometry() const;

private:
    class X11Icon;
    // Puts the icon in the tray that runs, and takes it out of one that does not.
    void place();

    Init init_;
    QImage image_;
    QString toolTip_;
    std::unique_ptr<X11Icon> x11_;
    std::uint32_t dockedIn_ = 0;
    struct Trays;
    std::unique_ptr<Trays> trays_;  // last: its word goes to what is above
};

}  // namespace tinkertent
