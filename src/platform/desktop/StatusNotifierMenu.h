#pragma once
// A menu of the program's handed to a tray host over the session bus (com.canonical.dbusmenu), for
// the hosts that show only the menus they are handed (the GNOME Shell AppIndicator extension, and
// others) and never ask the program to open one of its own. The host reads the rows, each an id and
// its properties (its label with its access letter, whether it is enabled and visible, a separator,
// a check mark and its state, a submenu), draws the menu itself, and sends back the row clicked,
// which is triggered here as a click in the program's own menu would trigger it.
//
// The rows are the program's QMenu's, read when the host asks and when the menu changes: nothing is
// kept in two places. A row keeps its id while its action lives. Each change of the menu (a row
// added, removed or changed) is told at the next turn of the event loop, all of it at once: a new
// layout revision where rows came or went, the changed properties otherwise. Before a host shows a
// menu it says so (AboutToShow); the menu then hears aboutToShow, as before it opens itself, so that
// rows filled as it opens are filled for the host too.
//
// Nothing here waits on the bus: the toolkit hands each call to this object on the thread it lives
// on (the main one), and the answers and signals are only sent, which never waits. Putting it on a
// connection (registerVirtualObject, which takes the connection's lock) is left to the caller, off
// the main thread; a connection keeps it for the run, so the object must outlive every connection
// it is on.
//
// Main thread only.

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <optional>

class QAction;
class QMenu;

namespace tinkertent {

class StatusNotifierMenu final : public QDBusVirtualObject {
public:
    // The object path an item names its menu by.
    static QString path();

    StatusNotifierMenu();
    ~StatusNotifierMenu() override;
    StatusNotifierMenu(const StatusNotifierMenu&) = delete;
    StatusNotifierMenu& operator=(const StatusNotifierMenu&) = delete;

    // The menu shown to hosts; none: an empty one. Told as a change of layout.
    void setMenu(QMenu* menu);
    QMenu* menu() const;
    // The connection the signals go on: the one this object is on, once it is known to be made.
    void setConnection(const QDBusConnection& connection);

    // Whether the host with this unique name on `connection` has read the menu to show it itself.
    bool readBy(const QDBusConnection& connection, const QString& host) const;
    // The layout's revision as last told.
    std::uint32_t revision() const { return revision_; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QVariantMap properties;  // those whose value is not the protocol's default
        QList<int> children;
    };
    using Rows = QHash<int, Row>;

    // The rows as the menu has them now, the root (0) among them.
    Rows read();
    void readChildren(QMenu& menu, QList<int>& children, Rows& rows, QSet<const QObject*>& seen);
    int idOf(QAction* action);
    QMenu* menuOf(int id) const;
    // Tells the host what changed since it was last told; whether anything did.
    bool announce();
    void changeSoon();
    void signal(const char* member, const QVariantList& arguments) const;
    void answerMenuCall(const QDBusMessage& message, const QDBusConnection& connection);
    // A click or another event on a row of the layout as told; false when it has no such row.
    bool rowEvent(int id, const QString& kind);

    const QString description_;
    QPointer<QMenu> menu_;
    std::optional<QDBusConnection> connection_;
    QHash<QAction*, int> ids_;
    QHash<int, QPointer<QAction>> actions_;
    QSet<QMenu*> watched_;
    int nextId_ = 1;
    Rows told_;
    std::uint32_t revision_ = 0;
    bool changeQueued_ = false;
    QSet<QString> readers_;  // each as its connection's name and the host's unique name
};

}  // namespace tinkertent
