#include "StatusNotifierItem.h"

#include <QtEndian>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QList>
#include <QTimer>
#include <QVariantMap>

#include <utility>

#include "platform/desktop/BusListener.h"
#include "platform/desktop/BusObjectCalls.h"
#include "platform/desktop/StatusNotifierMenu.h"

namespace tinkertent {
namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItem = QStringLiteral("org.kde.StatusNotifierItem");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kBus = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// An icon as the protocol carries it: its size and its pixels, each alpha, red, green and blue in
// that order (ARGB32 in network byte order).
struct ItemPixmap {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};
using ItemPixmaps = QList<ItemPixmap>;

// A tool tip: an icon by name, icons by pixels, a title and a longer text.
struct ItemToolTip {
    QString iconName;
    ItemPixmaps pixmaps;
    QString title;
    QString text;
};

}  // namespace
}  // namespace tinkertent

Q_DECLARE_METATYPE(tinkertent::ItemPixmap)
Q_DECLARE_METATYPE(tinkertent::ItemToolTip)

namespace tinkertent {
namespace {

QDBusArgument& operator<<(QDBusArgument& out, const ItemPixmap& pixmap) {
    out.beginStructure();
    out << pixmap.width << pixmap.height << pixmap.pixels;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ItemPixmap& pixmap) {
    in.beginStructure();
    in >> pixmap.width >> pixmap.height >> pixmap.pixels;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const ItemToolTip& tip) {
    out.beginStructure();
    out << tip.iconName << tip.pixmaps << tip.title << tip.text;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ItemToolTip& tip) {
    in.beginStructure();
    in >> tip.iconName >> tip.pixmaps >> tip.title >> tip.text;
    in.endStructure();
    return in;
}

// The sizes a host is offered (it picks the nearest to its own), from the picture drawn.
ItemPixmaps pixmapsOf(const QImage& image) {
    ItemPixmaps out;
    if (image.isNull()) return out;
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_ARGB32);
        QByteArray pixels(static_cast<qsizetype>(scaled.sizeInBytes()), Qt::Uninitialized);
        auto* into = reinterpret_cast<quint32*>(pixels.data());
        for (int y = 0; y < scaled.height(); ++y) {
            const auto* row = reinterpret_cast<const quint32*>(scaled.constScanLine(y));
            for (int x = 0; x < scaled.width(); ++x) *into++ = qToBigEndian(row[x]);
        }
        out.push_back({scaled.width(), scaled.height(), std::move(pixels)});
    }
    return out;
}

const char* const kItemInterfaceXml = R"xml( <interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconThemePath" type="s" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionMovieName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewAttentionIcon"/>
  <signal name="NewOverlayIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
 </interface>
)xml";

// The object a host reads and clicks. The toolkit hands it each call on the main thread (the
// thread it lives on), and it answers by sending, which never waits.
class ItemObject final : public QDBusVirtualObject {
public:
    // What the item made last shows and does.
    const void* owner = nullptr;
    StatusNotifierMenu* menu = nullptr;  // the run's, beside this object on every connection
    std::function<void(QPoint)> activated;
    std::function<void(QPoint)> menuAsked;
    ItemPixmaps pixmaps;
    QString toolTip;

    QString introspect(const QString&) const override { return description_; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString& member = message.member();
        const QVariantList arguments = message.arguments();
        if (BusObjectCalls::answer(
                message, connection, kItem, [this] { return properties(); }, description_)) {
            return true;
        } else if (member == QLatin1String("ContextMenu") && menu->menu() != nullptr &&
                   menu->readBy(connection, message.service())) {
            // The host shows the menu it was handed: a second one of ours would cover it.
            connection.send(message.createReply());
        } else if (member == QLatin1String("Activate") || member == QLatin1String("ContextMenu")) {
            connection.send(message.createReply());
            const QPoint at(arguments.value(0).toInt(), arguments.value(1).toInt());
            // After the call is answered, outside the toolkit's delivery of it.
            auto& handler = member == QLatin1String("Activate") ? activated : menuAsked;
            QTimer::singleShot(0, this, [handler = handler, at] {
                if (handler) handler(at);
            });
        } else if (member == QLatin1String("SecondaryActivate") || member == QLatin1String("Scroll")) {
            connection.send(message.createReply());
        } else {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                                     QStringLiteral("No such method")));
        }
        return true;
    }

private:
    const QString description_ = BusObjectCalls::introspection(kItemInterfaceXml);

    QVariantMap properties() const {
        QVariantMap all{{QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
                        {QStringLiteral("Id"), QStringLiteral("tinkertent")},
                        {QStringLiteral("Title"), QStringLiteral("Tinkertent")},
                        {QStringLiteral("Status"), QStringLiteral("Active")},
                        {QStringLiteral("WindowId"), 0},
                        {QStringLiteral("IconThemePath"), QString()},
                        {QStringLiteral("ItemIsMenu"), false},
                        {QStringLiteral("IconName"), QString()},
                        {QStringLiteral("IconPixmap"), QVariant::fromValue(pixmaps)},
                        {QStringLiteral("OverlayIconName"), QString()},
                        {QStringLiteral("OverlayIconPixmap"), QVariant::fromValue(ItemPixmaps())},
                        {QStringLiteral("AttentionIconName"), QString()},
                        {QStringLiteral("AttentionIconPixmap"), QVariant::fromValue(ItemPixmaps())},
                        {QStringLiteral("AttentionMovieName"), QString()},
                        {QStringLiteral("ToolTip"), QVariant::fromValue(ItemToolTip{{}, {}, toolTip, {}})}};
        // Named only while there is a menu: a host shows the menu it is handed rather than ask.
        if (menu->menu() != nullptr)
            all.insert(QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(StatusNotifierMenu::path())));
        return all;
    }
};

// Made on the main thread at the first item, and kept for the run.
ItemObject& itemObject() {
    static ItemObject* const object = [] {
        qDBusRegisterMetaType<ItemPixmap>();
        qDBusRegisterMetaType<ItemPixmaps>();
        qDBusRegisterMetaType<ItemToolTip>();
        auto* object = new ItemObject();
        object->menu = new StatusNotifierMenu();
        return object;
    }();
    return *object;
}

// Off the main thread: whether a watcher runs that says a host is registered.
std::optional<QString> hostingWatcher(const QDBusConnection& bus) {
    QDBusMessage owner = QDBusMessage::createMethodCall(kBus, kBusPath, kBus, QStringLiteral("GetNameOwner"));
    owner << kWatcher;
    const QDBusMessage ownerReply = bus.call(owner);
    const QString unique = ownerReply.arguments().value(0).toString();
    if (ownerReply.type() != QDBusMessage::ReplyMessage || unique.isEmpty()) return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(unique, kWatcherPath, kProperties, QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get);
    const bool hosted = reply.type() == QDBusMessage::ReplyMessage &&
                        reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
    if (!hosted) return std::nullopt;
    return unique;
}

}  // namespace

// What a question off the main thread learnt.
struct StatusNotifierItem::Heard {
    std::optional<QDBusConnection> bus;  // when connected
    bool host = false;
    bool registered = false;
};

struct StatusNotifierItem::Bus {
    QDBusConnection connection;
};

StatusNotifierItem::StatusNotifierItem(Init init)
    : changed_(std::move(init.changed)),
      busAddress_(std::move(init.busAddress)),
      listener_(std::make_unique<BusListener>([this](const QDBusMessage&) {
          // The watcher came, went, or has a host now or none: asked again.
          ask();
      })) {
    ItemObject& object = itemObject();
    object.owner = this;
    object.activated = std::move(init.activated);
    object.menuAsked = std::move(init.menuAsked);
    object.menu->setMenu(init.menu);
    object.pixmaps.clear();
    object.toolTip.clear();
    QTimer::singleShot(settleWithin, listener_.get(), [this] { settle(); });
    ask();
}

StatusNotifierItem::~StatusNotifierItem() {
    ItemObject& object = itemObject();
    if (object.owner != this) return;
    object.owner = nullptr;
    object.activated = nullptr;
    object.menuAsked = nullptr;
    object.menu->setMenu(nullptr);
}

void StatusNotifierItem::ask() {
    const std::uint64_t question = ++asked_;
    const bool subscribe = !subscribed_;
    subscribed_ = true;
    listener_->setUpOffThread(
        [this, question, subscribe, address = busAddress_, object = &itemObject()](BusListener::Setup& setup) {
            // Everything here may wait for the bus: a worker's time, never the frames'.
            QDBusConnection bus = address ? QDBusConnection::connectToBus(*address, "tinkertent-tray " + *address)
                                          : QDBusConnection::sessionBus();
            Heard heard;
            if (bus.isConnected()) {
                heard.bus = bus;
                if (subscribe) {
                    // From the bus itself, and from any sender: the toolkit would otherwise ask the
                    // bus (and wait) who owns the watcher's name. A false word only has us ask again.
                    setup.subscribe(bus, kBus, kBusPath, kBus, QStringLiteral("NameOwnerChanged"), {kWatcher});
                    for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
                        setup.subscribe(bus, QString(), kWatcherPath, kWatcher, QString::fromLatin1(signal));
                }
                // Taken already (an earlier question put them there) is as good.
                bus.registerVirtualObject(kItemPath, object);
                bus.registerVirtualObject(StatusNotifierMenu::path(), object->menu);
                if (const auto watcher = hostingWatcher(bus)) {
                    heard.host = true;
                    QDBusMessage item =
                        QDBusMessage::createMethodCall(*watcher, kWatcherPath, kWatcher, "RegisterStatusNotifierItem");
                    item << bus.baseService();
                    heard.registered = bus.call(item).type() == QDBusMessage::ReplyMessage;
                }
            }
            setup.post([this, question, heard] { answered(question, heard); });
        });
}

void StatusNotifierItem::answered(std::uint64_t question, const Heard& heard) {
    // A later question's answer is the one that counts.
    if (question != asked_) return;
    if (heard.bus && !bus_) {
        bus_ = std::make_shared<Bus>(Bus{*heard.bus});
        itemObject().menu->setConnection(*heard.bus);
    }
    const bool changed = heard.host != hostPresent_ || !settled_;
    hostPresent_ = heard.host;
    registered_ = heard.registered;
    settled_ = true;
    if (changed && changed_) changed_();
}

void StatusNotifierItem::settle() {
    if (settled_) return;
    settled_ = true;
    if (changed_) changed_();
}

void StatusNotifierItem::setIcon(const QImage& image) {
    itemObject().pixmaps = pixmapsOf(image);
    announce("NewIcon");
}

void StatusNotifierItem::setToolTip(const QString& text) {
    itemObject().toolTip = text;
    announce("NewToolTip");
}

void StatusNotifierItem::announce(const char* signal) const {
    if (!bus_ || !registered_) return;
    bus_->connection.send(QDBusMessage::createSignal(kItemPath, kItem, QString::fromLatin1(signal)));
}

}  // namespace tinkertent
