#include "StatusNotifierMenu.h"

#include <QAction>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QStringList>
#include <QTimer>

#include <utility>
#include <vector>

#include "platform/desktop/BusObjectCalls.h"

namespace tinkertent {
namespace {

const QString kMenu = QStringLiteral("com.canonical.dbusmenu");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
// The protocol's version this object speaks.
constexpr std::uint32_t kVersion = 3;

// A row and the rows under it, as the layout carries them: its id, its properties, and each child
// in a variant of its own.
struct MenuLayoutNode {
    int id = 0;
    QVariantMap properties;
    std::vector<MenuLayoutNode> children;
};

// A row's id with what is said of it: its properties (those that changed), or the names of those
// back to their defaults.
template <typename Value>
struct MenuRowOf {
    int id = 0;
    Value value;
};
using MenuRowProperties = MenuRowOf<QVariantMap>;
using MenuRowRemovals = MenuRowOf<QStringList>;

}  // namespace
}  // namespace tinkertent

Q_DECLARE_METATYPE(tinkertent::MenuLayoutNode)
Q_DECLARE_METATYPE(tinkertent::MenuRowProperties)
Q_DECLARE_METATYPE(tinkertent::MenuRowRemovals)

namespace tinkertent {
namespace {

QDBusArgument& operator<<(QDBusArgument& out, const MenuLayoutNode& node) {
    out.beginStructure();
    out << node.id << node.properties;
    out.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const MenuLayoutNode& child : node.children) out << QDBusVariant(QVariant::fromValue(child));
    out.endArray();
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, MenuLayoutNode& node) {
    in.beginStructure();
    in >> node.id >> node.properties;
    in.beginArray();
    node.children.clear();
    while (!in.atEnd()) {
        QDBusVariant child;
        in >> child;
        node.children.push_back(qdbus_cast<MenuLayoutNode>(child.variant().value<QDBusArgument>()));
    }
    in.endArray();
    in.endStructure();
    return in;
}

template <typename Value>
QDBusArgument& operator<<(QDBusArgument& out, const MenuRowOf<Value>& row) {
    out.beginStructure();
    out << row.id << row.value;
    out.endStructure();
    return out;
}

template <typename Value>
const QDBusArgument& operator>>(const QDBusArgument& in, MenuRowOf<Value>& row) {
    in.beginStructure();
    in >> row.id >> row.value;
    in.endStructure();
    return in;
}

const char* const kMenuInterfaceXml = R"xml( <interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout"><arg name="parentId" type="i" direction="in"/><arg name="recursionDepth" type="i" direction="in"/><arg name="propertyNames" type="as" direction="in"/><arg name="revision" type="u" direction="out"/><arg name="layout" type="(ia{sv}av)" direction="out"/></method>
  <method name="GetGroupProperties"><arg name="ids" type="ai" direction="in"/><arg name="propertyNames" type="as" direction="in"/><arg name="properties" type="a(ia{sv})" direction="out"/></method>
  <method name="GetProperty"><arg name="id" type="i" direction="in"/><arg name="name" type="s" direction="in"/><arg name="value" type="v" direction="out"/></method>
  <method name="Event"><arg name="id" type="i" direction="in"/><arg name="eventId" type="s" direction="in"/><arg name="data" type="v" direction="in"/><arg name="timestamp" type="u" direction="in"/></method>
  <method name="EventGroup"><arg name="events" type="a(isvu)" direction="in"/><arg name="idErrors" type="ai" direction="out"/></method>
  <method name="AboutToShow"><arg name="id" type="i" direction="in"/><arg name="needUpdate" type="b" direction="out"/></method>
  <method name="AboutToShowGroup"><arg name="ids" type="ai" direction="in"/><arg name="updatesNeeded" type="ai" direction="out"/><arg name="idErrors" type="ai" direction="out"/></method>
  <signal name="ItemsPropertiesUpdated"><arg name="updatedProps" type="a(ia{sv})"/><arg name="removedProps" type="a(ias)"/></signal>
  <signal name="LayoutUpdated"><arg name="revision" type="u"/><arg name="parent" type="i"/></signal>
 </interface>
)xml";

// A row's text as the protocol writes it: the toolkit marks the access letter with "&" and writes
// a shown "&" twice; the protocol marks it with "_" and writes a shown "_" twice.
QString labelOf(const QString& text) {
    QString label;
    label.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('&')) {
            const bool shown = i + 1 < text.size() && text[i + 1] == QLatin1Char('&');
            label += shown ? QLatin1Char('&') : QLatin1Char('_');
            if (shown) ++i;
        } else if (c == QLatin1Char('_')) {
            label += QLatin1String("__");
        } else {
            label += c;
        }
    }
    return label;
}

// A row's properties, each only where it differs from the protocol's default (a standard row,
// enabled, visible, no label, no check mark, no submenu), as the protocol asks.
QVariantMap propertiesOf(const QAction& action) {
    QVariantMap properties;
    if (action.isSeparator()) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        const QString label = labelOf(action.text());
        if (!label.isEmpty()) properties.insert(QStringLiteral("label"), label);
        if (!action.isEnabled()) properties.insert(QStringLiteral("enabled"), false);
        if (action.isCheckable()) {
            properties.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
            properties.insert(QStringLiteral("toggle-state"), action.isChecked() ? 1 : 0);
        }
        if (action.menu() != nullptr) properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    }
    if (!action.isVisible()) properties.insert(QStringLiteral("visible"), false);
    return properties;
}

// What a property is when a row does not say: the defaults of those a row here may have.
QVariant defaultOf(const QString& name) {
    if (name == QLatin1String("type")) return QStringLiteral("standard");
    if (name == QLatin1String("label") || name == QLatin1String("toggle-type") ||
        name == QLatin1String("children-display")) {
        return QString();
    }
    if (name == QLatin1String("enabled") || name == QLatin1String("visible")) return true;
    return {};
}

QVariantMap only(const QVariantMap& properties, const QStringList& names) {
    if (names.isEmpty()) return properties;
    QVariantMap kept;
    for (const QString& name : names) {
        if (const auto found = properties.constFind(name); found != properties.constEnd()) kept.insert(name, *found);
    }
    return kept;
}

QList<int> intsOf(const QVariant& argument) {
    QList<int> ints;
    const auto array = argument.value<QDBusArgument>();
    array.beginArray();
    while (!array.atEnd()) {
        int value = 0;
        array >> value;
        ints.push_back(value);
    }
    array.endArray();
    return ints;
}

QVariantMap menuProperties() {
    return {{QStringLiteral("Version"), QVariant::fromValue(kVersion)},
            {QStringLiteral("TextDirection"),
             QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr")},
            {QStringLiteral("Status"), QStringLiteral("normal")},
            {QStringLiteral("IconThemePath"), QStringList()}};
}

}  // namespace

QString StatusNotifierMenu::path() { return QStringLiteral("/MenuBar"); }

StatusNotifierMenu::StatusNotifierMenu() : description_(BusObjectCalls::introspection(kMenuInterfaceXml)) {
    qDBusRegisterMetaType<MenuLayoutNode>();
    qDBusRegisterMetaType<MenuRowProperties>();
    qDBusRegisterMetaType<QList<MenuRowProperties>>();
    qDBusRegisterMetaType<MenuRowRemovals>();
    qDBusRegisterMetaType<QList<MenuRowRemovals>>();
    qDBusRegisterMetaType<QList<int>>();
    told_ = read();
}

StatusNotifierMenu::~StatusNotifierMenu() = default;

void StatusNotifierMenu::setMenu(QMenu* menu) {
    for (QMenu* watched : std::as_const(watched_)) {
        watched->removeEventFilter(this);
        disconnect(watched, nullptr, this, nullptr);
    }
    watched_.clear();
    menu_ = menu;
    announce();
}

QMenu* StatusNotifierMenu::menu() const { return menu_; }

void StatusNotifierMenu::setConnection(const QDBusConnection& connection) { connection_ = connection; }

bool StatusNotifierMenu::readBy(const QDBusConnection& connection, const QString& host) const {
    return readers_.contains(connection.name() + QLatin1Char('\n') + host);
}

QString StatusNotifierMenu::introspect(const QString&) const { return description_; }

bool StatusNotifierMenu::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (BusObjectCalls::answer(message, connection, kMenu, menuProperties, description_)) return true;
    if (message.interface().isEmpty() || message.interface() == kMenu) {
        answerMenuCall(message, connection);
    } else {
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                                 QStringLiteral("No such method")));
    }
    return true;
}

void StatusNotifierMenu::answerMenuCall(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString& member = message.member();
    const QVariantList arguments = message.arguments();
    // What a host sends is checked before it is read.
    static const QHash<QString, QString> kSignatures = {
        {QStringLiteral("GetLayout"), QStringLiteral("iias")},
        {QStringLiteral("GetGroupProperties"), QStringLiteral("aias")},
        {QStringLiteral("GetProperty"), QStringLiteral("is")},
        {QStringLiteral("Event"), QStringLiteral("isvu")},
        {QStringLiteral("EventGroup"), QStringLiteral("a(isvu)")},
        {QStringLiteral("AboutToShow"), QStringLiteral("i")},
        {QStringLiteral("AboutToShowGroup"), QStringLiteral("ai")},
    };
    const auto expected = kSignatures.constFind(member);
    if (expected == kSignatures.constEnd()) {
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                                 QStringLiteral("No such method")));
        return;
    }
    if (message.signature() != *expected) {
        connection.send(message.createErrorReply(kInvalidArgs, QStringLiteral("Expected arguments ") + *expected));
        return;
    }
    const auto noRow = [&] { connection.send(message.createErrorReply(kInvalidArgs, QStringLiteral("No such row"))); };
    // A host that asks for the menu shows it itself.
    readers_.insert(connection.name() + QLatin1Char('\n') + message.service());
    // What changed is told first: the answer is of the layout as told, its revision and its rows
    // (a host may still hold an older one; a row gone since is no row).
    announce();

    if (member == QLatin1String("GetLayout")) {
        const int parent = arguments[0].toInt();
        if (!told_.contains(parent)) return noRow();
        const int depth = arguments[1].toInt();
        const QStringList names = arguments[2].toStringList();
        const auto layout = [&](const auto& self, int id, int levels) -> MenuLayoutNode {
            const Row& row = told_[id];
            MenuLayoutNode node{id, only(row.properties, names), {}};
            // A negative depth is the whole tree, 0 the row alone.
            if (levels != 0) {
                for (const int child : row.children) node.children.push_back(self(self, child, levels - 1));
            }
            return node;
        };
        connection.send(message.createReply(
            {QVariant::fromValue(revision_), QVariant::fromValue(layout(layout, parent, depth < 0 ? -1 : depth))}));
    } else if (member == QLatin1String("GetGroupProperties")) {
        QList<int> ids = intsOf(arguments[0]);
        // None named: every row.
        if (ids.isEmpty()) ids = told_.keys();
        const QStringList names = arguments[1].toStringList();
        QList<MenuRowProperties> rows;
        for (const int id : ids) {
            if (const auto row = told_.constFind(id); row != told_.constEnd())
                rows.push_back({id, only(row->properties, names)});
        }
        connection.send(message.createReply(QVariant::fromValue(rows)));
    } else if (member == QLatin1String("GetProperty")) {
        const auto row = told_.constFind(arguments[0].toInt());
        if (row == told_.constEnd()) return noRow();
        const QString name = arguments[1].toString();
        QVariant value = row->properties.value(name);
        if (!value.isValid()) value = defaultOf(name);
        if (!value.isValid()) {
            connection.send(message.createErrorReply(kInvalidArgs, QStringLiteral("No such property")));
            return;
        }
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
    } else if (member == QLatin1String("Event")) {
        if (!rowEvent(arguments[0].toInt(), arguments[1].toString())) return noRow();
        connection.send(message.createReply());
    } else if (member == QLatin1String("EventGroup")) {
        QList<int> errors;
        int events = 0;
        const auto group = arguments[0].value<QDBusArgument>();
        group.beginArray();
        while (!group.atEnd()) {
            int id = 0;
            QString kind;
            QDBusVariant data;
            uint timestamp = 0;
            group.beginStructure();
            group >> id >> kind >> data >> timestamp;
            group.endStructure();
            ++events;
            if (!rowEvent(id, kind)) errors.push_back(id);
        }
        group.endArray();
        // None of them had a row: an error, as for a single event.
        if (events > 0 && errors.size() == events) return noRow();
        connection.send(message.createReply(QVariant::fromValue(errors)));
    } else if (member == QLatin1String("AboutToShow")) {
        const int id = arguments[0].toInt();
        if (!told_.contains(id)) return noRow();
        // As before the menu opens here: what it fills as it opens, it fills now.
        if (QMenu* menu = menuOf(id)) Q_EMIT menu->aboutToShow();
        connection.send(message.createReply(announce()));
    } else {
        QList<int> shown;
        QList<int> errors;
        QSet<QMenu*> opened;  // each once, however often it is named
        for (const int id : intsOf(arguments[0])) {
            if (!told_.contains(id)) {
                errors.push_back(id);
                continue;
            }
            shown.push_back(id);
            QMenu* menu = menuOf(id);
            if (menu != nullptr && !opened.contains(menu)) {
                opened.insert(menu);
                Q_EMIT menu->aboutToShow();
            }
        }
        const bool changed = announce();
        connection.send(
            message.createReply({QVariant::fromValue(changed ? shown : QList<int>()), QVariant::fromValue(errors)}));
    }
}

bool StatusNotifierMenu::rowEvent(int id, const QString& kind) {
    // Only a row of the layout as last told.
    if (!told_.contains(id)) return false;
    const QPointer<QAction> action = actions_.value(id);
    if (kind == QLatin1String("clicked") && action) {
        // After the call is answered, outside the toolkit's delivery of it; as the menu would, only
        // a row that can be chosen.
        QTimer::singleShot(0, this, [action] {
            if (action && action->isEnabled() && action->isVisible() && !action->isSeparator() &&
                action->menu() == nullptr) {
                action->trigger();
            }
        });
    }
    return true;
}

bool StatusNotifierMenu::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::ActionAdded:
        case QEvent::ActionRemoved:
        case QEvent::ActionChanged: changeSoon(); break;
        default: break;
    }
    return false;
}

void StatusNotifierMenu::changeSoon() {
    if (changeQueued_) return;
    changeQueued_ = true;
    // One word for all the changes of this turn (a submenu filled anew is many).
    QTimer::singleShot(0, this, [this] {
        if (changeQueued_) announce();
    });
}

StatusNotifierMenu::Rows StatusNotifierMenu::read() {
    Rows rows;
    Row root;
    root.properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    if (menu_) {
        QSet<const QObject*> seen{menu_.data()};
        readChildren(*menu_, root.children, rows, seen);
    }
    rows.insert(0, std::move(root));
    return rows;
}

void StatusNotifierMenu::readChildren(QMenu& menu, QList<int>& children, Rows& rows, QSet<const QObject*>& seen) {
    if (!watched_.contains(&menu)) {
        watched_.insert(&menu);
        menu.installEventFilter(this);
        QMenu* const gone = &menu;
        connect(&menu, &QObject::destroyed, this, [this, gone] {
            watched_.remove(gone);
            changeSoon();
        });
    }
    for (QAction* action : menu.actions()) {
        // A row shown twice, or a submenu holding itself, is read once.
        if (seen.contains(action)) continue;
        seen.insert(action);
        const int id = idOf(action);
        Row row{propertiesOf(*action), {}};
        if (QMenu* submenu = action->menu(); submenu != nullptr && !seen.contains(submenu)) {
            seen.insert(submenu);
            readChildren(*submenu, row.children, rows, seen);
        }
        children.push_back(id);
        rows.insert(id, std::move(row));
    }
}

int StatusNotifierMenu::idOf(QAction* action) {
    if (const auto known = ids_.constFind(action); known != ids_.constEnd()) return *known;
    const int id = nextId_++;
    ids_.insert(action, id);
    actions_.insert(id, action);
    connect(action, &QObject::destroyed, this, [this, action] { actions_.remove(ids_.take(action)); });
    return id;
}

QMenu* StatusNotifierMenu::menuOf(int id) const {
    if (id == 0) return menu_;
    const QPointer<QAction> action = actions_.value(id);
    return action ? action->menu() : nullptr;
}

bool StatusNotifierMenu::announce() {
    changeQueued_ = false;
    Rows now = read();
    bool layoutChanged = now.size() != told_.size();
    for (auto row = now.cbegin(); !layoutChanged && row != now.cend(); ++row) {
        const auto was = told_.constFind(row.key());
        layoutChanged = was == told_.cend() || was->children != row->children;
    }
    if (layoutChanged) {
        // The rows' properties come with the layout the host then asks for.
        told_ = std::move(now);
        ++revision_;
        signal("LayoutUpdated", {QVariant::fromValue(revision_), 0});
        return true;
    }
    QList<MenuRowProperties> updated;
    QList<MenuRowRemovals> removed;
    for (auto row = now.cbegin(); row != now.cend(); ++row) {
        const QVariantMap& before = told_[row.key()].properties;
        MenuRowProperties changed{row.key(), {}};
        for (auto p = row->properties.cbegin(); p != row->properties.cend(); ++p) {
            if (before.value(p.key()) != p.value()) changed.value.insert(p.key(), p.value());
        }
        MenuRowRemovals gone{row.key(), {}};
        for (auto p = before.cbegin(); p != before.cend(); ++p) {
            if (!row->properties.contains(p.key())) gone.value.push_back(p.key());
        }
        if (!changed.value.isEmpty()) updated.push_back(std::move(changed));
        if (!gone.value.isEmpty()) removed.push_back(std::move(gone));
    }
    if (updated.isEmpty() && removed.isEmpty()) return false;
    told_ = std::move(now);
    signal("ItemsPropertiesUpdated", {QVariant::fromValue(updated), QVariant::fromValue(removed)});
    return true;
}

void StatusNotifierMenu::signal(const char* member, const QVariantList& arguments) const {
    if (!connection_) return;
    QDBusMessage message = QDBusMessage::createSignal(path(), kMenu, QString::fromLatin1(member));
    message.setArguments(arguments);
    connection_->send(message);
}

}  // namespace tinkertent
