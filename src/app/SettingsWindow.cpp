#include "SettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tinkertent {
namespace {

constexpr int kWidth = 440;
constexpr int kHeight = 290;

// The form is laid out from its bottom edge up; Qt counts from the top.
QRect frame(int x, int y, int w, int h) { return QRect(x, kHeight - y - h, w, h); }

const char* const kLabelStyle = "color: rgb(245, 232, 199); font-weight: bold; font-size: 12pt;";

const QColor kCream(245, 232, 199);
const QColor kBrown(41, 26, 8);

// A tick box in the labels' cream: a cream box on the brown window, its tick drawn in the brown,
// so both states read plainly.
QCheckBox* checkBox(QWidget* parent, const char* text, bool checked, QRect at) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, kCream);
    palette.setColor(QPalette::Base, kCream);
    palette.setColor(QPalette::Text, kBrown);
    box->setPalette(palette);
    box->setChecked(checked);
    box->setGeometry(at);
    return box;
}

QLabel* label(QWidget* parent, const char* text, QRect at) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(kLabelStyle);
    l->setGeometry(at);
    return l;
}

}  // namespace

SettingsWindow::SettingsWindow(const SettingsForm& form, Actions actions) : QWidget(nullptr, Qt::Window) {
    setWindowTitle("Tinkertent Settings");
    setFixedSize(kWidth, kHeight);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setObjectName("settingsWindow");
    setStyleSheet("#settingsWindow { background-color: rgb(41, 26, 8); }");
    setAttribute(Qt::WA_StyledBackground);

    label(this, "Display scale", frame(24, 230, 180, 20));
    scale_ = new QComboBox(this);
    for (const auto& title : SettingsForm::scaleTitles()) scale_->addItem(QString::fromStdString(title));
    scale_->setCurrentIndex(form.scaleIndex);
    scale_->setGeometry(frame(220, 226, 190, 26));

    deterministic_ = checkBox(this, "Deterministic timeline mode", form.deterministicMode, frame(24, 148, 270, 24));

    label(this, "Timeline seed", frame(24, 120, 140, 20));
    seed_ = new QLineEdit(QString::fromStdString(form.seedText), this);
    seed_->setEnabled(form.deterministicMode);
    seed_->setGeometry(frame(220, 116, 120, 24));
    // The seed can be typed only while the timeline is deterministic, before any save.
    connect(deterministic_, &QCheckBox::toggled, seed_, &QLineEdit::setEnabled);

    updates_ = checkBox(this, "Check for updates on startup", form.checkForUpdates, frame(24, 76, 270, 24));

    auto* cancel = new QPushButton("Cancel", this);
    cancel->setGeometry(frame(132, 24, 80, 28));
    auto* save = new QPushButton("Save", this);
    save->setGeometry(frame(220, 24, 80, 28));
    save->setDefault(true);
    auto* diagnostics = new QPushButton("Diagnostics", this);
    diagnostics->setGeometry(frame(308, 24, 100, 28));

    connect(cancel, &QPushButton::clicked, this, [a = actions.cancel] { if (a) a(); });
    connect(save, &QPushButton::clicked, this, [a = actions.save] { if (a) a(); });
    connect(diagnostics, &QPushButton::clicked, this, [a = actions.diagnostics] { if (a) a(); });
}

SettingsForm SettingsWindow::form() const {
    SettingsForm f;
    f.scaleIndex = scale_->currentIndex() < 0 ? 0 : scale_->currentIndex();
    f.deterministicMode = deterministic_->isChecked();
    f.seedText = seed_->text().toStdString();
    f.checkForUpdates = updates_->isChecked();
    return f;
}

}  // namespace tinkertent
