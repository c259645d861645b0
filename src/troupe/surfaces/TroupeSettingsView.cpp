#include "TroupeSettingsView.h"

#include <QCheckBox>
#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DetachedTask.h"
#include "troupe/surfaces/RelativeTime.h"
#include "troupe/surfaces/TroupeErrorCopy.h"
#include "troupe/surfaces/TroupeRedeemSheet.h"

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

// A title at the leading edge in the secondary colour, the value at the trailing edge.
QWidget* labeledRow(const QString& title, const QString& value, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(secondary(plainLabel(title, row)));
    layout->addStretch(1);
    auto* v = plainLabel(value, row);
    v->setWordWrap(false);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(v);
    return row;
}

QGroupBox* section(const QString& header, QWidget* parent) {
    auto* box = new QGroupBox(header, parent);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(8);
    return box;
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
    : QWidget(parent),
      model_(TroupeSettingsModel::make(store, std::move(endpoint), std::move(services))) {
    setWindowTitle("Cross-device sync");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll_);
    connect(model_.get(), &TroupeSettingsModel::changed, this, [this] { scheduleRebuild(); });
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
    scroll_->setWidget(buildContent());
    scroll_->verticalScrollBar()->setValue(scrolled);
    if (old != nullptr) old->deleteLater();
    presentSheetOrDialog();
}

void TroupeSettingsView::presentSheetOrDialog() {
    TroupeSettingsModel& m = *model_;
    if (m.showRedeemSheet() && !sheet_) {
        sheet_ = new TroupeRedeemSheet(m, this);
        connect(sheet_, &QDialog::finished, this, [this] {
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
            if (confirmed) detach(model_->deleteCloudCopy());
        });
        confirm_->open();
    }
}

QWidget* TroupeSettingsView::buildContent() {
    TroupeSettingsModel& m = *model_;
    const Date now = SystemClock::shared().now();
    const bool linked = m.troupeId().has_value();
    const bool working = m.isWorking();

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(12);

    {
        QGroupBox* box = section("Sync", content);
        auto* toggle = new QCheckBox("Cross-device sync (beta)", box);
        toggle->setObjectName("dualWrite");
        toggle->setChecked(m.dualWriteEnabled());
        connect(toggle, &QCheckBox::toggled, this, [this](bool on) { model_->setDualWriteEnabled(on); });
        box->layout()->addWidget(toggle);
        box->layout()->addWidget(sized(secondary(plainLabel(
            "Experimental — your circus is shared between devices via your own troupe database and an opt-in "
            "server. Off keeps everything local; on starts populating the troupe event log.",
            box)), 0.85));
        layout->addWidget(box);
    }
    {
        QGroupBox* box = section("Troupe", content);
        if (!linked) {
            box->layout()->addWidget(secondary(plainLabel("This device is not paired to a cross-device troupe yet.", box)));
        } else {
            box->layout()->addWidget(labeledRow("Troupe id", qs(m.troupeId()->toLowerString().substr(0, 8)), box));
        }
        box->layout()->addWidget(
            labeledRow("This device", qs(m.thisDeviceLabel()), box));
        if (auto push = m.lastPushDescription()) box->layout()->addWidget(labeledRow("Last push", qs(*push), box));
        if (auto pull = m.lastPullDescription()) box->layout()->addWidget(labeledRow("Last pull", qs(*pull), box));
        if (auto notice = m.credentialNotice()) {
            QLabel* n = sized(plainLabel(qs(*notice), box), 0.85);
            n->setObjectName("credentialNotice");
            QPalette p = n->palette();
            p.setColor(QPalette::WindowText, QColor(200, 40, 40));
            n->setPalette(p);
            box->layout()->addWidget(n);
        }
        layout->addWidget(box);
    }
    // The pending code while there is one, else a button that asks for one.
    {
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
            connect(generate, &QPushButton::clicked, this, [this] { detach(model_->generateCode()); });
            box->layout()->addWidget(generate);
        }
        QPushButton* enter = button("Enter code from another device", "enterCode", box, "input-keyboard");
        enter->setEnabled(!working);
        connect(enter, &QPushButton::clicked, this, [this] { model_->setShowRedeemSheet(true); });
        box->layout()->addWidget(enter);
        layout->addWidget(box);
    }
    {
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
                connect(unlink, &QPushButton::clicked, this, [this, id] { detach(model_->revokeDevice(id)); });
                h->addWidget(unlink);
            }
            box->layout()->addWidget(row);
        }
        QPushButton* refresh = button("Refresh", "refresh", box);
        refresh->setEnabled(linked && !working);
        connect(refresh, &QPushButton::clicked, this, [this] { detach(model_->refreshDevices()); });
        box->layout()->addWidget(refresh);
        layout->addWidget(box);
    }
    // Unlinking this device and deleting the cloud copy: an untitled section of two buttons.
    {
        QGroupBox* box = section(QString(), content);
        QPushButton* unlink = button("Unlink this device", "unlinkSelf", box, "network-wireless-disconnected");
        unlink->setEnabled(linked && !working);
        connect(unlink, &QPushButton::clicked, this, [this] { detach(model_->unlinkSelf()); });
        QPushButton* del = button("Delete cloud copy", "deleteCloudCopy", box, "edit-delete");
        del->setEnabled(linked && !working);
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
        layout->addWidget(box);
    }
    // The last failure in words, while there is one.
    if (const auto& error = m.lastError()) {
        QGroupBox* box = section("Something went wrong", content);
        box->layout()->setSpacing(6);
        const TroupeErrorCopy::Entry entry = TroupeErrorCopy::entry(*error, m.serverAddress());
        QLabel* title = sized(plainLabel(qs(entry.title), box), 1.0, true);
        title->setObjectName("errorTitle");
        QPalette p = title->palette();
        p.setColor(QPalette::WindowText, QColor(200, 40, 40));
        title->setPalette(p);
        box->layout()->addWidget(title);
        QLabel* body = sized(secondary(plainLabel(qs(entry.body), box)), 0.8);
        body->setObjectName("errorBody");
        box->layout()->addWidget(body);
        if (entry.actionHint) box->layout()->addWidget(sized(secondary(plainLabel(qs(*entry.actionHint), box)), 0.8, false, true));
        layout->addWidget(box);
    }
    // What travels between devices and what never leaves this one.
    {
        QGroupBox* box = section(QString(), content);
        box->layout()->addWidget(sized(secondary(plainLabel(
            "What syncs: custom fleas, XP, unlocked tech nodes, surprises, milestones, portable settings. Not "
            "synced: narrative memories, dialogues, window position, and per-device legal consent. No email or "
            "user account name is sent to the server.",
            box)), 0.85));
        layout->addWidget(box);
    }
    layout->addStretch(1);
    return content;
}

}  // namespace tinkertent
