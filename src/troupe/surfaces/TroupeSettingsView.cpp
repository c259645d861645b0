#include "TroupeSettingsView.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <type_traits>

#include "platform/cloud/PgConnectionSettings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/Text.h"
#include "troupe/surfaces/ElidingLabel.h"
#include "troupe/surfaces/RelativeTime.h"
#include "troupe/surfaces/TroupeBundleTransfer.h"
#include "troupe/surfaces/TroupeErrorCopy.h"
#include "troupe/surfaces/TroupeRedeemSheet.h"
#include "troupe/sync/TroupeSyncRunner.h"

namespace tinkertent {
namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    return label;
}

QLabel* secondary(QLabel* label) {
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel* sized(QLabel* label, double factor, bool bold = false, bool italic = false) {
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * factor);
    f.setBold(bold);
    f.setItalic(italic);
    label->setFont(f);
    return label;
}

// A title at the leading edge in the secondary colour, the value at the trailing edge: one line
// cut in the middle where the row is too narrow for it, or wrapped.
template <class Label = ElidingLabel>
QWidget* labeledRow(const QString& title, const QString& value, QWidget* parent, Label** valueLabel = nullptr) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* t = secondary(plainLabel(title, row));
    t->setWordWrap(false);
    t->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(t);
    auto* v = new Label(row);
    v->setTextFormat(Qt::PlainText);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if constexpr (std::is_same_v<Label, ElidingLabel>) {
        v->setFullText(value);
        layout->addStretch(1);
        layout->addWidget(v);
    } else {
        v->setWordWrap(true);
        v->setText(value);
        layout->addWidget(v, 1);  // all the room the title leaves
    }
    if (valueLabel != nullptr) *valueLabel = v;
    return row;
}

QGroupBox* section(const QString& header, QWidget* parent) {
    auto* box = new QGroupBox(header, parent);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(8);
    return box;
}

QPalette warningPalette(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, QColor(200, 40, 40));
    return p;
}

// An error text in the error copy's words: its title in red, its body, its hint.
struct ErrorLabels {
    QLabel* title;
    QLabel* body;
    QLabel* hint;
};
ErrorLabels errorLabels(QWidget* box, const char* prefix) {
    QLabel* title = sized(plainLabel(QString(), box), 1.0, true);
    title->setObjectName(QString(prefix) + "Title");
    title->setPalette(warningPalette(title));
    box->layout()->addWidget(title);
    QLabel* body = sized(secondary(plainLabel(QString(), box)), 0.8);
    body->setObjectName(QString(prefix) + "Body");
    box->layout()->addWidget(body);
    QLabel* hint = sized(secondary(plainLabel(QString(), box)), 0.8, false, true);
    box->layout()->addWidget(hint);
    return {title, body, hint};
}
void showError(const ErrorLabels& labels, const std::string& errorText,
               const std::optional<std::string>& serverAddress = std::nullopt) {
    const TroupeErrorCopy::Entry entry = TroupeErrorCopy::entry(errorText, serverAddress);
    labels.title->setText(qs(entry.title));
    labels.body->setText(qs(entry.body));
    labels.hint->setText(qs(entry.actionHint.value_or("")));
    labels.hint->setVisible(entry.actionHint.has_value());
}

QPushButton* button(const QString& text, const char* name, QWidget* parent, const char* icon = nullptr) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    if (icon != nullptr) b->setIcon(QIcon::fromTheme(icon));
    return b;
}

}  // namespace

TroupeSettingsView::TroupeSettingsView(TroupeStore& store, std::optional<TroupePostgresEndpoint> endpoint,
                                       TroupeSettingsModel::Services services, QWidget* parent)
    : QWidget(parent), model_(TroupeSettingsModel::make(store, std::move(endpoint), std::move(services))) {
    setWindowTitle("Cross-device sync");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll_);
    connect(model_.get(), &TroupeSettingsModel::changed, this, [this] { scheduleRebuild(); });
    if (TroupeSyncRunner* runner = model_->runner()) {
        connect(runner, &TroupeSyncRunner::changed, this, [this] { scheduleSyncRefresh(); });
    }
    connect(&model_->transfer(), &TroupeBundleTransfer::progressed, this, [this] { scheduleSyncRefresh(); });
    connect(&model_->transfer(), &TroupeBundleTransfer::finished, this, [this] { scheduleRebuild(); });
    ticker_ = new QTimer(this);
    ticker_->setInterval(1000);
    connect(ticker_, &QTimer::timeout, this, [this] { refreshSyncRows(); });
    rebuild();
}

TroupeSettingsView::~TroupeSettingsView() {
    // The sheet and the dialog refer to the model; they go first.
    delete sheet_;
    delete confirm_;
}

void TroupeSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    detach(model_->bootstrap());  // its results come back through the model
    refreshSyncRows();
    ticker_->start();
}

void TroupeSettingsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ticker_->stop();
}

// Sync changes with every event while the user types: the rows follow at most once a frame.
void TroupeSettingsView::scheduleSyncRefresh() {
    if (syncRefreshPending_ || !isVisible()) return;
    syncRefreshPending_ = true;
    QTimer::singleShot(16, this, [this] {
        syncRefreshPending_ = false;
        refreshSyncRows();
    });
}

void TroupeSettingsView::refreshSyncRows() {
    TroupeSettingsModel& m = *model_;
    if (rows_.state) rows_.state->setText(qs(m.syncStateText()));
    if (rows_.database) rows_.database->setFullText(qs(m.databaseText()));
    if (rows_.lastPush) rows_.lastPush->setFullText(qs(m.lastSyncPushText()));
    if (rows_.lastPull) rows_.lastPull->setFullText(qs(m.lastSyncPullText()));
    if (rows_.waiting) rows_.waiting->setFullText(qs(m.waitingText()));
    if (rows_.syncNow) rows_.syncNow->setEnabled(m.canSyncNow());
    if (rows_.problem) {
        const auto problem = m.syncProblem();
        rows_.problem->setVisible(problem.has_value());
        if (problem) showError({rows_.problemTitle, rows_.problemBody, rows_.problemHint}, *problem);
    }
    if (rows_.progress) {
        const TroupeBundleTransfer& t = m.transfer();
        rows_.progress->setVisible(t.busy());
        rows_.progress->setValue(static_cast<int>(t.progress() * 100));
    }
    if (rows_.fleasOutsideLog) {
        const auto notice = m.fleasOutsideLogNotice();
        rows_.fleasOutsideLog->setVisible(notice.has_value());
        if (notice && rows_.fleasOutsideLog->text() != qs(*notice)) rows_.fleasOutsideLog->setText(qs(*notice));
    }
}

void TroupeSettingsView::act(QCoro::Task<> running) {
    revealError_ = true;
    detach(std::move(running));  // it reports through the model, which rebuilds the form
}

void TroupeSettingsView::scheduleRebuild() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    // After the current event: the control that caused the change may belong to the old content.
    QTimer::singleShot(0, this, [this] {
        rebuildPending_ = false;
        rebuild();
    });
}

void TroupeSettingsView::rebuild() {
    const int scrolled = scroll_->verticalScrollBar()->value();
    QWidget* old = scroll_->takeWidget();
    rows_ = {};
    scroll_->setWidget(buildContent());
    refreshSyncRows();
    scroll_->verticalScrollBar()->setValue(scrolled);
    // The words of a failure sit near the form's foot, out of sight of the button the user
    // pressed higher up: once the action has ended, they are scrolled into view.
    if (revealError_ && !model_->isWorking()) {
        revealError_ = false;
        // Once the new content is laid out, no further than it takes, so the rest stays in sight.
        QTimer::singleShot(0, this, [this] {
            if (errorSection_) scroll_->ensureWidgetVisible(errorSection_, 0, 12);
        });
    }
    if (old != nullptr) old->deleteLater();
    presentSheetOrDialog();
}

void TroupeSettingsView::presentSheetOrDialog() {
    TroupeSettingsModel& m = *model_;
    if (m.showRedeemSheet() && !sheet_) {
        sheet_ = new TroupeRedeemSheet(m, this);
        connect(sheet_, &QDialog::finished, this, [this](int result) {
            // Linked: a failure to list the troupe's devices afterwards lands in the form.
            if (result == QDialog::Accepted) revealError_ = true;
            if (sheet_) sheet_->deleteLater();
            sheet_ = nullptr;  // a new presentation makes a new sheet at once
            model_->setShowRedeemSheet(false);
        });
        sheet_->open();
    }
    if (m.showDeleteConfirm() && !confirm_) {
        confirm_ = new QMessageBox(QMessageBox::Warning, "Delete the cloud copy?",
                                   "Every event stored on the server for this troupe will be removed. Each device "
                                   "keeps its local circus exactly as it is. There is no undo.",
                                   QMessageBox::NoButton, this);
        confirm_->setTextFormat(Qt::PlainText);
        confirm_->setWindowModality(Qt::WindowModal);
        QPushButton* del = confirm_->addButton("Delete", QMessageBox::DestructiveRole);
        del->setObjectName("confirmDelete");
        confirm_->addButton("Cancel", QMessageBox::RejectRole)->setObjectName("cancelDelete");
        connect(confirm_, &QMessageBox::finished, this, [this, del] {
            const bool confirmed = confirm_ && confirm_->clickedButton() == del;
            if (confirm_) confirm_->deleteLater();
            confirm_ = nullptr;
            model_->setShowDeleteConfirm(false);
            if (confirmed) act(model_->deleteCloudCopy());
        });
        confirm_->open();
    }
}

QWidget* TroupeSettingsView::buildContent() {
    const Date now = SystemClock::shared().now();
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(12);
    layout->addWidget(buildSyncSection(content));
    layout->addWidget(buildDatabaseSection(content));
    layout->addWidget(buildBundleSection(content));
    layout->addWidget(buildTroupeSection(content));
    layout->addWidget(buildPairingSection(content, now));
    layout->addWidget(buildDevicesSection(content, now));
    layout->addWidget(buildLinkActionsSection(content));
    errorSection_ = nullptr;
    if (const auto& error = model_->lastError()) {
        errorSection_ = buildErrorSection(content, *error);
        layout->addWidget(errorSection_);
    }
    layout->addWidget(buildPrivacyNote(content));
    layout->addStretch(1);
    return content;
}

// This device's troupe link and its name, and why the link is not kept when it is not.
QWidget* TroupeSettingsView::buildTroupeSection(QWidget* content) {
    TroupeSettingsModel& m = *model_;
    QGroupBox* box = section("Troupe", content);
    if (!m.troupeId()) {
        box->layout()->addWidget(secondary(plainLabel("This device is not paired to a cross-device troupe yet.", box)));
    } else {
        box->layout()->addWidget(labeledRow("Troupe id", qs(m.troupeId()->toLowerString().substr(0, 8)), box));
    }
    box->layout()->addWidget(labeledRow("This device", qs(m.thisDeviceLabel()), box));
    if (auto notice = m.credentialNotice()) {
        QLabel* n = sized(plainLabel(qs(*notice), box), 0.85);
        n->setObjectName("credentialNotice");
        n->setPalette(warningPalette(n));
        box->layout()->addWidget(n);
    }
    return box;
}

// The pending code while there is one, else a button that asks for one; and the code sheet's button.
QWidget* TroupeSettingsView::buildPairingSection(QWidget* content, Date now) {
    TroupeSettingsModel& m = *model_;
    const bool working = m.isWorking();
    QGroupBox* box = section("Pair another device", content);
    if (const auto& code = m.pendingCode()) {
        box->layout()->addWidget(
            sized(secondary(plainLabel("Enter this code on the other device within 5 minutes:", box)), 0.95));
        QLabel* c = plainLabel(qs(*code), box);
        c->setObjectName("pendingCode");
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPointSize(36);
        f.setBold(true);
        c->setFont(f);
        c->setAlignment(Qt::AlignCenter);
        c->setContentsMargins(0, 8, 0, 8);
        c->setTextInteractionFlags(Qt::TextSelectableByMouse);
        box->layout()->addWidget(c);
        if (const auto& expires = m.codeExpiresAt()) {
            QLabel* e = sized(secondary(plainLabel(qs("Expires " + RelativeTime::phrase(*expires, now)), box)), 0.8);
            e->setAlignment(Qt::AlignCenter);
            box->layout()->addWidget(e);
        }
    } else {
        QPushButton* generate = button("Generate pairing code", "generateCode", box, "view-barcode-qr");
        generate->setEnabled(!working);
        connect(generate, &QPushButton::clicked, this, [this] { act(model_->generateCode()); });
        box->layout()->addWidget(generate);
    }
    QPushButton* enter = button("Enter code from another device", "enterCode", box, "input-keyboard");
    enter->setEnabled(!working);
    connect(enter, &QPushButton::clicked, this, [this] { model_->setShowRedeemSheet(true); });
    box->layout()->addWidget(enter);
    return box;
}

// The troupe's devices as the server last listed them, each other live one with its unlink
// button, and the list's refresh.
QWidget* TroupeSettingsView::buildDevicesSection(QWidget* content, Date now) {
    TroupeSettingsModel& m = *model_;
    const bool linked = m.troupeId().has_value();
    QGroupBox* box = section("Other devices", content);
    if (m.devices().empty() && linked) {
        box->layout()->addWidget(secondary(plainLabel("Tap “Refresh” to load the list.", box)));
    }
    for (const auto& device : m.devices()) {
        auto* row = new QWidget(box);
        row->setObjectName(qs("device-" + device.deviceId.toLowerString()));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* column = new QVBoxLayout;
        column->addWidget(plainLabel(qs(TroupeSettingsModel::deviceLabel(device)), row));
        column->addWidget(sized(secondary(plainLabel(qs(RelativeTime::phrase(device.lastSeen, now)), row)), 0.8));
        h->addLayout(column);
        h->addStretch(1);
        if (device.isSelf) {
            h->addWidget(sized(secondary(plainLabel("This device", row)), 0.8));
        } else if (device.revoked) {
            h->addWidget(sized(secondary(plainLabel("Revoked", row)), 0.8));
        } else {
            QPushButton* unlink = button("Unlink", "unlinkDevice", row);
            const Uuid id = device.deviceId;
            connect(unlink, &QPushButton::clicked, this, [this, id] { act(model_->revokeDevice(id)); });
            h->addWidget(unlink);
        }
        box->layout()->addWidget(row);
    }
    QPushButton* refresh = button("Refresh", "refresh", box);
    refresh->setEnabled(linked && !m.isWorking());
    connect(refresh, &QPushButton::clicked, this, [this] { act(model_->refreshDevices()); });
    box->layout()->addWidget(refresh);
    return box;
}

// Unlinking this device and deleting the cloud copy: an untitled section of two buttons.
QWidget* TroupeSettingsView::buildLinkActionsSection(QWidget* content) {
    TroupeSettingsModel& m = *model_;
    const bool enabled = m.troupeId().has_value() && !m.isWorking();
    QGroupBox* box = section(QString(), content);
    QPushButton* unlink = button("Unlink this device", "unlinkSelf", box, "network-wireless-disconnected");
    unlink->setEnabled(enabled);
    connect(unlink, &QPushButton::clicked, this, [this] { act(model_->unlinkSelf()); });
    QPushButton* del = button("Delete cloud copy", "deleteCloudCopy", box, "edit-delete");
    del->setEnabled(enabled);
    connect(del, &QPushButton::clicked, this, [this] { model_->setShowDeleteConfirm(true); });
    for (QPushButton* b : {unlink, del}) {
        // Red only while they can be pressed; disabled, they grey like any other button.
        QPalette p = b->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(group, QPalette::ButtonText, QColor(200, 40, 40));
        }
        b->setPalette(p);
        box->layout()->addWidget(b);
    }
    return box;
}

// The last failure in the error copy's words.
QWidget* TroupeSettingsView::buildErrorSection(QWidget* content, const std::string& error) {
    QGroupBox* box = section("Something went wrong", content);
    box->layout()->setSpacing(6);
    showError(errorLabels(box, "error"), error, model_->serverAddress());
    return box;
}

// What travels between devices and what never leaves this one.
QWidget* TroupeSettingsView::buildPrivacyNote(QWidget* content) {
    QGroupBox* box = section(QString(), content);
    box->layout()->addWidget(
        sized(secondary(plainLabel(
                  "What syncs: your custom fleas (their looks, acts and traits), their experience and unlocked tech "
                  "nodes, deleted fleas, when each computer ran Tinkertent, and which milestones were already "
                  "celebrated. Not synced: narrative memories, diaries, dialogues and chats, preferences, window "
                  "positions, and per-device legal consent. No email or user account name is sent to the server.",
                  box)),
              0.85));
    return box;
}

QWidget* TroupeSettingsView::buildSyncSection(QWidget* content) {
    TroupeSettingsModel& m = *model_;
    QGroupBox* box = section("Sync", content);
    auto* toggle = new QCheckBox("Cross-device sync (beta)", box);
    toggle->setObjectName("dualWrite");
    toggle->setChecked(m.dualWriteEnabled());
    connect(toggle, &QCheckBox::toggled, this, [this](bool on) { model_->setDualWriteEnabled(on); });
    box->layout()->addWidget(toggle);
    box->layout()->addWidget(sized(
        secondary(plainLabel(
            "On, every change to your fleas is written to this computer's troupe log and, while a troupe database "
            "is named, shared with your other computers through it. Off keeps everything on this computer.",
            box)),
        0.85));
    QLabel* state = nullptr;
    box->layout()->addWidget(labeledRow<QLabel>("Status", QString(), box, &state));
    state->setObjectName("syncState");
    rows_.state = state;
    ElidingLabel* value = nullptr;
    const auto row = [&](const char* title, const char* name, QPointer<ElidingLabel>& into) {
        box->layout()->addWidget(labeledRow(title, QString(), box, &value));
        value->setObjectName(name);
        into = value;
    };
    row("Database", "syncDatabase", rows_.database);
    row("Last push", "syncLastPush", rows_.lastPush);
    row("Last pull", "syncLastPull", rows_.lastPull);
    row("Waiting to send", "syncWaiting", rows_.waiting);
    auto* problem = new QWidget(box);
    problem->setObjectName("syncProblem");
    auto* problemLayout = new QVBoxLayout(problem);
    problemLayout->setContentsMargins(0, 4, 0, 0);
    problemLayout->setSpacing(4);
    const ErrorLabels labels = errorLabels(problem, "syncProblem");
    rows_.problem = problem;
    rows_.problemTitle = labels.title;
    rows_.problemBody = labels.body;
    rows_.problemHint = labels.hint;
    box->layout()->addWidget(problem);
    QPushButton* now = button("Sync &now", "syncNow", box, "view-refresh");
    connect(now, &QPushButton::clicked, this, [this] { model_->syncNow(); });
    rows_.syncNow = now;
    box->layout()->addWidget(now);
    return box;
}

QWidget* TroupeSettingsView::buildDatabaseSection(QWidget* content) {
    TroupeSettingsModel& m = *model_;
    QGroupBox* box = section("Troupe database", content);
    if (m.databaseFromEnvironment()) {
        box->layout()->addWidget(sized(secondary(plainLabel(qs(std::string("The environment variable ") +
                                                               PgConnectionSettings::environmentVariable +
                                                               " names the database; unset it to name one here."),
                                                            box)),
                                       0.85));
        return box;
    }
    auto* field = new QLineEdit(box);
    field->setObjectName("databaseSetting");
    // One character past the longest setting, so that a longer paste is refused, never cut short.
    field->setMaxLength(static_cast<int>(PgConnectionSettings::maxSettingCharacters) + 1);
    field->setPlaceholderText("host=db.example.org dbname=troupe user=me");
    auto* use = button("Use", "useDatabase", box);
    auto* line = new QWidget(box);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(field, 1);
    h->addWidget(use);
    box->layout()->addWidget(line);
    const auto apply = [this, field] {
        auto set = model_->setDatabaseSetting(field->text().toStdString());
        databaseMessage_ = set ? std::nullopt : std::optional<std::string>("Not used: " + set.error());
        scheduleRebuild();
    };
    connect(use, &QPushButton::clicked, this, apply);
    connect(field, &QLineEdit::returnPressed, this, apply);
    if (databaseMessage_) {
        QLabel* message = sized(plainLabel(qs(text::cleaned(*databaseMessage_, 400)), box), 0.85);
        message->setObjectName("databaseMessage");
        message->setPalette(warningPalette(message));
        box->layout()->addWidget(message);
    }
    box->layout()->addWidget(
        sized(secondary(plainLabel(
                  "A PostgreSQL connection string that both computers can reach (key=value pairs or a postgresql:// "
                  "address). The password goes in ~/.pgpass, never here. Empty, and “Use”, stops sharing.",
                  box)),
              0.85));
    return box;
}

QWidget* TroupeSettingsView::buildBundleSection(QWidget* content) {
    TroupeSettingsModel& m = *model_;
    const TroupeBundleTransfer& transfer = m.transfer();
    QGroupBox* box = section("Troupe bundles", content);
    auto* line = new QWidget(box);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    QPushButton* exporting = button("&Export troupe…", "exportTroupe", line, "document-save-as");
    QPushButton* importing = button("&Import troupe…", "importTroupe", line, "document-open");
    exporting->setEnabled(!transfer.busy());
    importing->setEnabled(!transfer.busy());
    connect(exporting, &QPushButton::clicked, this, [this] { chooseExportFile(); });
    connect(importing, &QPushButton::clicked, this, [this] { chooseImportFile(); });
    h->addWidget(exporting);
    h->addWidget(importing);
    h->addStretch(1);
    box->layout()->addWidget(line);
    auto* progress = new QProgressBar(box);
    progress->setObjectName("transferProgress");
    progress->setRange(0, 100);
    rows_.progress = progress;
    box->layout()->addWidget(progress);
    if (const auto& outcome = transfer.lastOutcome(); outcome && !transfer.busy()) {
        QLabel* said = sized(plainLabel(qs(outcome->message), box), 0.85);
        said->setObjectName("transferOutcome");
        if (!outcome->ok) said->setPalette(warningPalette(said));
        box->layout()->addWidget(said);
    }
    // Which of the user's fleas a bundle would leave out, kept up to date with the roster and the log.
    QLabel* outside = sized(plainLabel(QString(), box), 0.85);
    outside->setObjectName("fleasOutsideLog");
    outside->setPalette(warningPalette(outside));
    outside->setVisible(false);
    rows_.fleasOutsideLog = outside;
    box->layout()->addWidget(outside);
    box->layout()->addWidget(
        sized(secondary(plainLabel(
                  "A bundle holds this computer's whole troupe log in one file: a copy of it to keep, or a way to "
                  "bring the troupe to a computer that does not share a database with this one. The log holds your "
                  "fleas as Cross-device sync wrote them: what changed while it was off is not in it.",
                  box)),
              0.85));
    return box;
}

void TroupeSettingsView::chooseExportFile() {
    if (fileDialog_ || model_->transfer().busy()) return;
    const QString name = "Tinkertent troupe " + QDate::currentDate().toString("yyyy-MM-dd") + ".json";
    fileDialog_ = new QFileDialog(this, "Export troupe", QDir::home().filePath(name), "Troupe bundles (*.json)");
    fileDialog_->setObjectName("exportDialog");
    fileDialog_->setAcceptMode(QFileDialog::AcceptSave);
    fileDialog_->setOption(QFileDialog::DontUseNativeDialog);
    fileDialog_->setDefaultSuffix("json");
    fileDialog_->setWindowModality(Qt::WindowModal);
    fileDialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(fileDialog_, &QFileDialog::fileSelected, this, [this](const QString& file) {
        if (model_->transfer().exportTo(file.toStdString(), model_->troupeId())) scheduleRebuild();
    });
    fileDialog_->open();
}

void TroupeSettingsView::chooseImportFile() {
    if (fileDialog_ || model_->transfer().busy()) return;
    fileDialog_ = new QFileDialog(this, "Import troupe", QDir::homePath(), "Troupe bundles (*.json);;All files (*)");
    fileDialog_->setObjectName("importDialog");
    fileDialog_->setAcceptMode(QFileDialog::AcceptOpen);
    fileDialog_->setFileMode(QFileDialog::ExistingFile);
    fileDialog_->setOption(QFileDialog::DontUseNativeDialog);
    fileDialog_->setWindowModality(Qt::WindowModal);
    fileDialog_->setAttribute(Qt::WA_DeleteOnClose);
    // The question comes once the dialog has gone.
    connect(fileDialog_, &QFileDialog::fileSelected, this,
            [this](const QString& file) { QTimer::singleShot(0, this, [this, file] { askImportMode(file); }); });
    fileDialog_->open();
}

void TroupeSettingsView::askImportMode(const QString& file) {
    if (importQuestion_ || model_->transfer().busy()) return;
    const std::string name = text::cleaned(std::filesystem::path(file.toStdString()).filename().string(), 120);
    std::string replaceText =
        "Replace makes the bundle's events this computer's whole troupe log; the current log is kept beside it in "
        "the troupe folder (events-before-import-….jsonl).";
    if (model_->canSyncNow()) replaceText += " While sync is on, the troupe shared through the database comes back in.";
    importQuestion_ = new QMessageBox(QMessageBox::Question, "Merge or replace?", qs("Import “" + name + "”?"),
                                      QMessageBox::NoButton, this);
    importQuestion_->setTextFormat(Qt::PlainText);
    importQuestion_->setInformativeText(
        qs("Merge adds the events this computer does not have yet and keeps everything it has.\n\n" + replaceText));
    importQuestion_->setWindowModality(Qt::WindowModal);
    QPushButton* merge = importQuestion_->addButton("&Merge", QMessageBox::AcceptRole);
    merge->setObjectName("importMerge");
    QPushButton* replace = importQuestion_->addButton("&Replace", QMessageBox::DestructiveRole);
    replace->setObjectName("importReplace");
    importQuestion_->addButton(QMessageBox::Cancel)->setObjectName("importCancel");
    importQuestion_->setDefaultButton(merge);
    connect(importQuestion_, &QMessageBox::finished, this, [this, merge, replace, file] {
        QAbstractButton* chosen = importQuestion_ ? importQuestion_->clickedButton() : nullptr;
        if (importQuestion_) importQuestion_->deleteLater();
        importQuestion_ = nullptr;
        std::optional<TroupeExport::ImportMode> mode;
        if (chosen == merge) mode = TroupeExport::ImportMode::merge;
        if (chosen == replace) mode = TroupeExport::ImportMode::replace;
        if (mode && model_->transfer().importFrom(file.toStdString(), *mode)) scheduleRebuild();
    });
    importQuestion_->open();
}

}  // namespace tinkertent
