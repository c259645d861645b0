#include "TroupeRedeemSheet.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/Text.h"
#include "troupe/surfaces/TroupeErrorCopy.h"
#include "troupe/surfaces/TroupeSettingsModel.h"

namespace tinkertent {
namespace {

Task<> attempt(QPointer<TroupeRedeemSheet> sheet, TroupeSettingsModel& model, std::string code,
               std::function<void(const Result<Ok, std::string>&)> finish) {
    auto outcome = co_await model.redeem(std::move(code));
    // The sheet may have been closed meanwhile: then there is nothing left to show.
    if (sheet) finish(outcome);
}

// The words for a failure, as the form shows them: title, body and hint, one to a line.
std::string shownWords(const std::string& error, const std::optional<std::string>& serverAddress) {
    const TroupeErrorCopy::Entry words = TroupeErrorCopy::entry(error, serverAddress);
    return words.title + "\n" + words.body + (words.actionHint ? "\n" + *words.actionHint : std::string());
}

}  // namespace

TroupeRedeemSheet::TroupeRedeemSheet(TroupeSettingsModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setWindowTitle("Pair this device");
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);

    auto* entry = new QGroupBox("Enter the 6-digit code", this);
    auto* entryLayout = new QVBoxLayout(entry);
    field_ = new QLineEdit(entry);
    field_->setObjectName("codeField");
    field_->setPlaceholderText("000000");
    field_->setAlignment(Qt::AlignCenter);
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(32);
    f.setBold(true);
    field_->setFont(f);
    entryLayout->addWidget(field_);
    errorLine_ = new QLabel(entry);
    errorLine_->setObjectName("sheetError");
    errorLine_->setTextFormat(Qt::PlainText);
    errorLine_->setWordWrap(true);
    QPalette p = errorLine_->palette();
    p.setColor(QPalette::WindowText, QColor(200, 40, 40));
    errorLine_->setPalette(p);
    entryLayout->addWidget(errorLine_);
    layout->addWidget(entry);

    link_ = new QPushButton(this);
    link_->setObjectName("linkDevice");
    link_->setAutoDefault(false);
    layout->addWidget(link_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelSheet");
    buttons->button(QDialogButtonBox::Cancel)->setAutoDefault(false);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(field_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(link_, &QPushButton::clicked, this, [this] { link(); });
    // Return in the field does nothing.
    connect(field_, &QLineEdit::returnPressed, this, [] {});
    refresh();
}

void TroupeRedeemSheet::refresh() {
    link_->setText(isRedeeming_ ? "Linking…" : "Link this device");
    const std::string code = field_->text().toStdString();
    link_->setEnabled(text::characterCount(code) == 6 && !isRedeeming_);
    errorLine_->setVisible(error_.has_value());
    errorLine_->setText(error_ ? QString::fromStdString(shownWords(*error_, model_.serverAddress())) : QString());
    // The sheet grows to hold the words of a failure, wrapped at the field's width.
    errorLine_->setMinimumHeight(error_ ? errorLine_->heightForWidth(field_->width()) : 0);
    if (layout() != nullptr) layout()->activate();
    if (const int needed = sizeHint().height(); needed > height()) resize(width(), needed);
}

void TroupeRedeemSheet::link() {
    if (!link_->isEnabled()) return;
    isRedeeming_ = true;
    refresh();
    QPointer<TroupeRedeemSheet> self(this);
    detach(attempt(self, model_, field_->text().toStdString(), [self](const Result<Ok, std::string>& outcome) {
        if (outcome) {
            self->accept();
        } else {
            self->error_ = outcome.error();
        }
        self->isRedeeming_ = false;
        self->refresh();
    }));
}

}  // namespace tinkertent
