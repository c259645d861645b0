#include "TinkertentTrayController.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "app/MenuShortcuts.h"
#include "app/TicketIcon.h"
#include "platform/desktop/ActionRegistry.h"
#include "platform/desktop/StartupFonts.h"
#include "platform/desktop/StripScreen.h"
#include "platform/desktop/SystemTrayIcon.h"
#include "platform/desktop/TextPictures.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Preferences.h"

namespace tinkertent {
namespace {

// A click on the icon that closes the open popup (a click outside it) must not open it again.
constexpr std::chrono::milliseconds kReopenGuard{300};

// Menu texts treat "&" as a mnemonic mark: names from users must show it as it is.
QString menuText(const std::string& title) { return MenuShortcuts::rowText(title); }

// The submenu holds these rows already, each the same flea under the same title (ticked or not).
bool showsRows(const QMenu& menu, const std::vector<TrayMenuRow>& rows) {
    const QList<QAction*> actions = menu.actions();
    if (static_cast<std::size_t>(actions.size()) != rows.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QAction& action = *actions[static_cast<qsizetype>(i)];
        const TrayMenuRow& row = rows[i];
        if (action.isSeparator() != (row.kind == TrayMenuRow::Kind::separator)) return false;
        if (action.isSeparator()) continue;
        const QString fleaID = row.fleaID ? QString::fromStdString(*row.fleaID) : QString();
        if (action.text() != menuText(row.title) || action.data().toString() != fleaID) return false;
    }
    return true;
}

}  // namespace

TinkertentTrayController::TinkertentTrayController(Init init)
    : services_(std::move(init.services)),
      clock_(init.clock != nullptr ? *init.clock : SystemClock::shared()),
      preferences_(init.preferences != nullptr ? *init.preferences : Preferences::standard()),
      notifications_(init.notifications != nullptr ? *init.notifications : NotificationCenter::shared()),
      trayAvailable_(std::move(init.trayAvailable)),
      trayChanged_(std::move(init.trayChanged)) {
    // The count, every 5 seconds, and once right after start.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { refreshActivityTitle(); });
    timer->start(activityRefreshInterval);
    QTimer::singleShot(0, this, [this] { refreshActivityTitle(); });

    // The popup and its stage, made now whether or not it is ever shown: a transient window that
    // closes on a click elsewhere. Its size is fixed in points.
    popup_ = std::make_unique<QWidget>(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    popup_->setWindowTitle("Tinkertent");
    popup_->setFixedSize(popupWidth, popupHeight);
    popup_->setAttribute(Qt::WA_NoMouseReplay);
    // The stage draws no sky of its own: the popup gives it a night behind it.
    QPalette night = popup_->palette();
    night.setColor(QPalette::Window, QColor(14, 9, 3));
    popup_->setPalette(night);
    popup_->setAutoFillBackground(true);
    popup_->installEventFilter(this);
    auto* layout = new QVBoxLayout(popup_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    const QSize stageSize(popupWidth, popupHeight);
    QWidget* stage = init.makeStage ? init.makeStage(popup_.get(), stageSize) : new QWidget(popup_.get());
    if (stage != nullptr) {
        stage->setFixedSize(stageSize);
        layout->addWidget(stage);
    }
    circusView_ = stage;

    contextMenu_ = std::make_unique<QMenu>();
    rows_ = addMenuRows(*contextMenu_);
    connect(contextMenu_.get(), &QMenu::aboutToShow, this, [this] { menuWillOpen(); });
    // The rows that hang on the mode follow it at once: a host on the bus that shows the menu
    // itself lays it out from the rows it was last told of, before it asks whether they changed.
    modeObserver_ =
        notifications_.addObserver(TRAY_MODE_CHANGED_NOTIFICATION, [this](const Notification&) { menuWillOpen(); });
    // Where the screen changes under them, the menus and the popup close, as the strip's own
    // menu does (the strip is laid out anew on the same word).
    connect(&StripScreen::shared(), &StripScreen::changed, this, [] { closeOpenPopups(); });

    // The tray icon: the ticket, its tool tip, a left click toggling the popup, a right click
    // opening the menu. It goes into whichever tray runs, and tells when one comes or goes.
    trayIcon_ = std::make_unique<SystemTrayIcon>(SystemTrayIcon::Init{
        .activated = [this](QPoint at) { togglePopup(at); },
        .menuAsked = [this](QPoint at) { showMenu(at); },
        .menu = contextMenu_.get(),
        .changed =
            [this] {
                followTray();
                // Whether the strip shows, and so which rows the menu holds, hangs on the tray.
                menuWillOpen();
                if (trayChanged_) trayChanged_();
            },
        .busAddress = std::move(init.busAddress),
    });
    trayIcon_->setImage(TicketIcon::draw(0));
    trayIcon_->setToolTip(QString::fromStdString(TrayModel::toolTip(0)));
    followTray();
    // Filled from the start: a host on the bus may read the menu before it ever opens it.
    menuWillOpen();
}

TinkertentTrayController::~TinkertentTrayController() { notifications_.removeObserver(modeObserver_); }

void TinkertentTrayController::closeOpenPopups() {
    // The innermost first: a submenu goes before its menu. One that will not close ends it.
    for (QWidget* open = QApplication::activePopupWidget(); open != nullptr;) {
        open->close();
        QWidget* next = QApplication::activePopupWidget();
        if (next == open) break;
        open = next;
    }
}

bool TinkertentTrayController::trayAvailable() const {
    if (trayAvailable_) return trayAvailable_();
    return trayIcon_->trayAvailable();
}

bool TinkertentTrayController::traySettled() const { return trayAvailable_ || trayIcon_->settled(); }

bool TinkertentTrayController::followTray() {
    // The icon itself goes into a tray as one starts and leaves with it.
    if (!trayAvailable()) return false;
    // The tray holds the program: closing its last window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    return true;
}

void TinkertentTrayController::appendMenuRows(QMenu& into) { refreshMenuRows(addMenuRows(into)); }

TinkertentTrayController::MenuRows TinkertentTrayController::addMenuRows(QMenu& into) {
    MenuRows built;
    const bool modeOn = preferences_.boolValue(TRAY_MODE_PREF_KEY);
    for (const auto& row : TrayModel::contextRows(modeOn, [this](const std::string& n) { return hasAction(n); })) {
        switch (row.kind) {
            case TrayMenuRow::Kind::separator: into.addSeparator(); continue;
            case TrayMenuRow::Kind::submenu: {
                QMenu* sub = into.addMenu(menuText(row.title));
                (row.title == TrayModel::kSpotlightSubmenu ? built.spotlight : built.innerLife) = sub;
                continue;
            }
            case TrayMenuRow::Kind::item: break;
        }
        QAction* action = into.addAction(MenuShortcuts::rowText(row.title, row.accessLetter));
        if (!row.shortcut.empty()) action->setShortcut(QKeySequence::fromString(QString::fromStdString(row.shortcut)));
        action->setEnabled(row.enabled);
        if (row.whileStripHidden) built.whileStripHidden.push_back(action);
        const std::string name = row.action;
        if (name == TrayModel::kTogglePopup) {
            connect(action, &QAction::triggered, this, [this] { togglePopup(); });
        } else if (name == TrayModel::kToggleTrayMode) {
            built.modeSwitch = action;
            connect(action, &QAction::triggered, this, [this] { toggleTrayMode(); });
        } else if (name == TrayModel::kQuit) {
            connect(action, &QAction::triggered, this, [this] {
                if (services_.quit) services_.quit();
                else QCoreApplication::quit();
            });
        } else {
            built.registry.emplace_back(action, name);
            connect(action, &QAction::triggered, this, [this, name] { runRegistryAction(name); });
        }
    }
    return built;
}

void TinkertentTrayController::menuWillOpen() { refreshMenuRows(rows_); }

void TinkertentTrayController::refreshMenuRows(const MenuRows& rows) {
    if (rows.spotlight != nullptr) {
        const auto attended = services_.attendedFleaID ? services_.attendedFleaID() : std::nullopt;
        fillSubmenu(*rows.spotlight, TrayModel::spotlightRows(attended, customFleas()), true);
    }
    if (rows.innerLife != nullptr) fillSubmenu(*rows.innerLife, TrayModel::innerLifeRows(customFleas()), false);
    if (rows.modeSwitch != nullptr) {
        rows.modeSwitch->setText(menuText(TrayModel::modeSwitchTitle(preferences_.boolValue(TRAY_MODE_PREF_KEY))));
    }
    // A panel registered after start becomes available without a rebuild.
    for (const auto& [action, name] : rows.registry) action->setEnabled(hasAction(name));
    const bool stripHidden = !TrayModel::stripShown(preferences_.boolValue(TRAY_MODE_PREF_KEY), trayAvailable());
    for (QAction* action : rows.whileStripHidden) action->setVisible(stripHidden);
}

void TinkertentTrayController::fillSubmenu(QMenu& menu, const std::vector<TrayMenuRow>& rows, bool spotlight) {
    // The same rows are kept, their ticks brought up to date: a host on the bus holds them by
    // their ids, which new rows would not have.
    if (showsRows(menu, rows)) {
        const QList<QAction*> actions = menu.actions();
        for (qsizetype i = 0; i < actions.size(); ++i)
            actions[i]->setChecked(rows[static_cast<std::size_t>(i)].checked);
        return;
    }
    menu.clear();
    for (const auto& row : rows) {
        if (row.kind == TrayMenuRow::Kind::separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(menuText(row.title));
        if (row.fleaID) action->setData(QString::fromStdString(*row.fleaID));
        // Until the agent host or the inner-life panel is wired in, its rows cannot be chosen.
        action->setEnabled(spotlight ? static_cast<bool>(services_.attendFlea)
                                     : static_cast<bool>(services_.showInnerLife));
        if (spotlight) {
            action->setCheckable(true);
            action->setChecked(row.checked);
        }
        const std::optional<std::string> fleaID = row.fleaID;
        const std::string title = row.title;
        connect(action, &QAction::triggered, this, [this, spotlight, fleaID, title] {
            if (spotlight) spotlightFlea(fleaID, title);
            else showInnerLife(fleaID, title);
        });
    }
}

void TinkertentTrayController::spotlightFlea(const std::optional<std::string>& fleaID, const std::string& title) {
    const auto target = TrayModel::spotlightTarget(fleaID, title);
    QTimer::singleShot(0, this, [this, target] {
        if (services_.attendFlea) services_.attendFlea(target);
    });
}

void TinkertentTrayController::showInnerLife(const std::optional<std::string>& fleaID, const std::string& title) {
    const auto [id, displayName] = TrayModel::innerLifeTarget(fleaID, title, customFleas());
    QTimer::singleShot(0, this, [this, id = id, displayName = displayName] {
        if (services_.showInnerLife) services_.showInnerLife(id, displayName);
    });
}

void TinkertentTrayController::runRegistryAction(const std::string& name) {
    QTimer::singleShot(0, this, [this, name] {
        if (services_.runAction) services_.runAction(name);
        else ActionRegistry::shared().run(name);
    });
}

void TinkertentTrayController::toggleTrayMode() { tinkertent::toggleTrayMode(preferences_, notifications_); }

void TinkertentTrayController::togglePopup(std::optional<QPoint> clickedAt) {
    if (!popup_) return;
    if (popup_->isVisible()) {
        popup_->hide();
        return;
    }
    if (std::chrono::steady_clock::now() - popupHiddenAt_ < kReopenGuard) return;
    // Its stage sets no text on this thread, but the popup's window is laid out here: once the
    // fonts are read.
    StartupFonts::whenWindowFontsReady(this, [this, clickedAt] {
        if (!popup_->isVisible()) showPopup(clickedAt);
    });
}

void TinkertentTrayController::showMenu(const QPoint& at) {
    // The menu sets its rows' texts here.
    StartupFonts::whenWindowFontsReady(this, [this, at] {
        if (!contextMenu_->isVisible()) contextMenu_->popup(at);
    });
}

void TinkertentTrayController::showPopup(std::optional<QPoint> clickedAt) {
    // Below the icon when the tray is in the upper half of the screen, above it otherwise, and
    // always inside the screen's free area. A tray that does not say where the icon is said
    // where it was clicked.
    QScreen* screen = QGuiApplication::primaryScreen();
    QRect icon = trayIcon_ ? trayIcon_->geometry() : QRect();
    if (icon.isEmpty() && clickedAt) icon = QRect(*clickedAt, QSize(1, 1));
    if (!icon.isEmpty()) {
        if (QScreen* at = QGuiApplication::screenAt(icon.center())) screen = at;
    }
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, popupWidth, popupHeight);
    QPoint origin;
    if (icon.isEmpty()) {
        origin = QPoint(area.right() + 1 - popupWidth, area.top());
    } else if (icon.center().y() < area.center().y()) {
        origin = QPoint(icon.center().x() - popupWidth / 2, icon.bottom() + 1);
    } else {
        origin = QPoint(icon.center().x() - popupWidth / 2, icon.top() - popupHeight);
    }
    origin.setX(std::clamp(origin.x(), area.left(), std::max(area.left(), area.right() + 1 - popupWidth)));
    origin.setY(std::clamp(origin.y(), area.top(), std::max(area.top(), area.bottom() + 1 - popupHeight)));
    popup_->move(origin);
    popup_->show();
    popup_->raise();
}

bool TinkertentTrayController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == popup_.get() && event->type() == QEvent::Hide) popupHiddenAt_ = std::chrono::steady_clock::now();
    return QObject::eventFilter(watched, event);
}

void TinkertentTrayController::refreshActivityTitle() {
    if (!trayIcon_) return;
    const std::int64_t count = services_.linesInLast ? services_.linesInLast(activityWindowSeconds, clock_.now()) : 0;
    title_ = TrayModel::activityTitle(count);
    if (count == shownCount_) return;
    const TextPictures::StandInCheck texts;
    trayIcon_->setImage(TicketIcon::draw(count));
    trayIcon_->setToolTip(QString::fromStdString(TrayModel::toolTip(count)));
    shownCount_ = count;
    // A badge drawn before its number was set is drawn again a moment later.
    if (!texts.allReal()) {
        shownCount_ = -1;
        QTimer::singleShot(TextPictures::standInRedraw, this, [this] { refreshActivityTitle(); });
    }
}

std::vector<CustomFlea> TinkertentTrayController::customFleas() const {
    if (services_.customFleas) return services_.customFleas();
    return {};
}

bool TinkertentTrayController::hasAction(const std::string& name) const {
    if (services_.hasAction) return services_.hasAction(name);
    return ActionRegistry::shared().has(name);
}

}  // namespace tinkertent
