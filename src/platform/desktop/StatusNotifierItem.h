#pragma once
// The program's icon in a tray that lives on the session bus: a StatusNotifierItem host (KDE's,
// the GNOME extensions', waybar's, and the other panels that find their icons through
// org.kde.StatusNotifierWatcher). While a watcher runs and says a host is registered, the item is
// offered to it: an object of the program's at /StatusNotifierItem on its own connection (its
// unique name), with the icon, its tool tip, and the clicks the host passes on (a left click
// activates it, a right click asks for its menu).
//
// The item's menu is handed to the host too (StatusNotifierMenu, named by the item's Menu
// property), for the hosts that show only the menus they are handed. A host that has read it shows
// it itself: its right click opens nothing more here, so the menu shows once. A host that never
// reads it asks for the menu on a right click instead, and the program opens its own there.
//
// Nothing here waits on the bus on the main thread, where a bus that has stopped answering would
// hold the frames 25 s a call: asking whether a host runs, registering the item and subscribing to
// the watcher's comings and goings run off the main thread (BusListener), and what they learn
// comes back here. The main thread only sends (the item's signals, its answers to the host), which
// never waits. The first answer is awaited a second at most (`settled`); a bus that answers later
// is heard then.
//
// The exported object is the run's: made once and never destroyed, as taking an object off a
// connection waits for the bus's thread. It answers for the item made last. Main thread only.

#include <QImage>
#include <QPoint>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace tinkertent {

class BusListener;

class StatusNotifierItem {
public:
    // How long the first answer is awaited before the item counts as settled without a host.
    static constexpr std::chrono::milliseconds settleWithin{1000};

    struct Init {
        std::function<void()> changed{};             // a host came or went, or the first answer came
        std::function<void(QPoint at)> activated{};  // the host's left click, where it was
        std::function<void(QPoint at)> menuAsked{};  // the host's right click, where it was
        QMenu* menu = nullptr;                       // handed to the host to show itself; none when absent
        std::optional<QString> busAddress{};         // a bus of the test's own; the session bus when absent
    };

    explicit StatusNotifierItem(Init init);
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // A host shows items now, as last heard.
    bool hostPresent() const { return hostPresent_; }
    // The item is registered with that host.
    bool registered() const { return registered_; }
    // The first answer came, or its second has passed.
    bool settled() const { return settled_; }

    void setIcon(const QImage& image);
    void setToolTip(const QString& text);

private:
    struct Heard;
    void ask();
    void answered(std::uint64_t question, const Heard& heard);
    void settle();
    void announce(const char* signal) const;

    std::function<void()> changed_;
    std::optional<QString> busAddress_;
    bool hostPresent_ = false;
    bool registered_ = false;
    bool settled_ = false;
    bool subscribed_ = false;
    std::uint64_t asked_ = 0;
    struct Bus;
    std::shared_ptr<Bus> bus_;               // once the connection is known to be made
    std::unique_ptr<BusListener> listener_;  // last: goes first, and with it what its workers post
};

}  // namespace tinkertent
