#include "SettingsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/desktop/WindowPlacement.h"
#include "platform/foundation/Text.h"
#include "platform/input/InputMonitor.h"

namespace tinkertent {
namespace {

constexpr int kTitleWidth = 150;    // the titles' column
constexpr int kTitleGap = 10;       // between a title and its control
constexpr int kControlWidth = 280;  // the controls' column, which sets the window's width
constexpr int kSwitchIndent = 24;   // a switch's note starts under its text, past the box

const QColor kCream(245, 232, 199);
const QColor kBrown(41, 26, 8);

const char* const kLabelStyle = "color: rgb(245, 232, 199); font-weight: bold; font-size: 12pt;";
const char* const kNoteStyle = "color: rgb(214, 200, 168); font-size: 9pt;";
const char* const kProblemStyle = "color: rgb(255, 168, 150); font-size: 9pt; font-weight: bold;";
const char* const kNoticeStyle = "color: rgb(245, 232, 199); font-size: 10pt; font-weight: bold;";
// The disclosure reads as a title in both states: no button face behind it.
const char* const kDisclosureStyle =
    "QToolButton { color: rgb(245, 232, 199); font-weight: bold; font-size: 12pt; border: none; background: "
    "transparent; }";

QString qText(const std::string& s) { return QString::fromStdString(s); }

QLabel* label(const QString& text, const char* style) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(style);
    l->setWordWrap(true);
    return l;
}

// A tick box in the labels' cream: a cream box on the brown window, its tick drawn in the brown,
// so both states read plainly.
QCheckBox* checkBox(const char* text, bool checked) {
    auto* box = new QCheckBox(QString::fromUtf8(text));
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, kCream);
    palette.setColor(QPalette::Base, kCream);
    palette.setColor(QPalette::Text, kBrown);
    // A switch that cannot be changed stays readable on the brown.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(190, 178, 150));
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(150, 140, 118));
    box->setPalette(palette);
    box->setChecked(checked);
    return box;
}

// A field a variable sets: its text shown on a paler ground, not to be edited.
void makeReadOnly(QLineEdit& edit) {
    edit.setReadOnly(true);
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base, QColor(200, 190, 168));
    edit.setPalette(palette);
}

std::string setByNote(const std::string& variable) { return "Set by " + variable + "; change it there."; }

// A note under a titled row's control.
QHBoxLayout* noteUnderTitledRow(QLabel* note) {
    auto* row = new QHBoxLayout;
    row->addSpacing(kTitleWidth + kTitleGap);
    row->addWidget(note, 1);
    return row;
}

// A row of a title on the left and its control on the right.
QHBoxLayout* titledRow(const char* title, QWidget* control) {
    auto* row = new QHBoxLayout;
    row->setSpacing(kTitleGap);
    auto* l = label(QString::fromUtf8(title), kLabelStyle);
    l->setWordWrap(false);
    l->setFixedWidth(kTitleWidth);
    row->addWidget(l);
    control->setMinimumWidth(kControlWidth);
    row->addWidget(control, 1);
    return row;
}

}  // namespace

SettingsWindow::SettingsWindow(const SettingsForm& form, Actions actions)
    : QWidget(nullptr, WindowPlacement::kAskedForWindow) {
    setWindowTitle("Tinkertent Settings");
    setObjectName("settingsWindow");
    setStyleSheet("#settingsWindow { background-color: rgb(41, 26, 8); }");
    setAttribute(Qt::WA_StyledBackground);

    // The form scrolls above the buttons where the screen's room above the strip is smaller than
    // the form; elsewhere the window is as tall as what it shows, and opening "Advanced" makes it
    // taller.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_, 1);
    body_ = new QWidget;
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(24, 20, 24, 0);
    layout->setSpacing(8);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    scaleOverride_ = form.scaleOverride;
    if (scaleOverride_) {
        // The variable wins over anything stored: the scale in force, read-only as a field a
        // variable sets is.
        auto* inForce = new QLineEdit(qText(form.scaleInForce()));
        makeReadOnly(*inForce);
        layout->addLayout(titledRow("Display scale", inForce));
        layout->addLayout(noteUnderTitledRow(label(qText(form.scaleNote()), kNoteStyle)));
    } else {
        scale_ = new QComboBox;
        for (const auto& title : SettingsForm::scaleTitles()) scale_->addItem(qText(title));
        scale_->setCurrentIndex(form.scaleIndex);
        layout->addLayout(titledRow("Display scale", scale_));
    }

    modelServer_ = addTextRow(layout, "Model server", form.modelServer, "http://127.0.0.1:8080",
                              "Writes the fleas' lines and the chat; empty: no model.");
    modelName_ = addTextRow(layout, "Model name", form.modelName, "the server's own");
    troupeServer_ = addTextRow(layout, "Troupe server", form.troupeServer, "https://…",
                               "Read when the troupe window first opens; once it has, a change applies from the "
                               "next start.");
    checkTimer_ = new QTimer(this);
    checkTimer_->setSingleShot(true);
    checkTimer_->setInterval(checkPause);
    connect(checkTimer_, &QTimer::timeout, this, [this] { checkFields(); });
    for (const TextRow* row : {&modelServer_, &modelName_, &troupeServer_}) {
        connect(row->edit, &QLineEdit::textEdited, checkTimer_, qOverload<>(&QTimer::start));
    }

    trayMode_ = addSwitch(layout, "Menu-bar mode: the circus lives in the tray", form.trayMode);
    startAtLogin_ = addSwitch(layout, "Start at login", form.startAtLogin);
    startAtLoginProblem_ = label("", kProblemStyle);
    startAtLoginProblem_->hide();
    layout->addWidget(startAtLoginProblem_);
    updates_ = addSwitch(layout, "Check for updates on startup", form.checkForUpdates);
    updatesUnavailable_ = form.updatesUnavailable;
    if (!updatesUnavailable_.empty()) {
        // Nothing to ask: the switch shows off and cannot be changed, and says why.
        updates_->setChecked(false);
        updates_->setEnabled(false);
        auto* why = new QHBoxLayout;
        why->setContentsMargins(kSwitchIndent, 0, 0, 0);
        why->addWidget(label(qText(updatesUnavailable_), kNoteStyle), 1);
        layout->addLayout(why);
    }
    // What reading the input devices costs, and how to grant and take back the access, where the
    // choice is made.
    deviceInput_ = addSwitch(layout, DeviceSourceText::switchName, form.deviceInput);
    deviceInputOverriddenBy_ = form.deviceInputOverriddenBy;
    std::string deviceNote = std::string("For typing in native Wayland programs. ") + DeviceSourceText::risk +
                             "\nGrant: " + DeviceSourceText::grant + ".\nRevoke: switch this off, then " +
                             DeviceSourceText::revoke + ".";
    if (!deviceInputOverriddenBy_.empty()) {
        deviceInput_->setEnabled(false);
        deviceNote = setByNote(deviceInputOverriddenBy_) + " " + deviceNote;
    }
    auto* deviceNoteRow = new QHBoxLayout;
    deviceNoteRow->setContentsMargins(kSwitchIndent, 0, 0, 0);
    deviceNoteRow->addWidget(label(qText(deviceNote), kNoteStyle), 1);
    layout->addLayout(deviceNoteRow);

    advancedToggle_ = new QToolButton;
    advancedToggle_->setText("Advanced");
    advancedToggle_->setCheckable(true);
    advancedToggle_->setArrowType(Qt::RightArrow);
    advancedToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    advancedToggle_->setAutoRaise(true);
    advancedToggle_->setStyleSheet(kDisclosureStyle);
    layout->addWidget(advancedToggle_);

    advanced_ = new QWidget;
    auto* advanced = new QVBoxLayout(advanced_);
    advanced->setContentsMargins(16, 0, 0, 0);
    deterministic_ = addSwitch(advanced, "Deterministic timeline mode", form.deterministicMode);
    deterministicOverriddenBy_ = form.deterministicOverriddenBy;
    seedOverriddenBy_ = form.seedOverriddenBy;
    if (!deterministicOverriddenBy_.empty()) {
        deterministic_->setEnabled(false);
        auto* why = new QHBoxLayout;
        why->setContentsMargins(kSwitchIndent, 0, 0, 0);
        why->addWidget(label(qText(setByNote(deterministicOverriddenBy_)), kNoteStyle), 1);
        advanced->addLayout(why);
    }
    seed_ = new QLineEdit(qText(form.seedText));
    seed_->setEnabled(form.deterministicMode);
    if (!seedOverriddenBy_.empty()) makeReadOnly(*seed_);
    auto* seedRow = new QHBoxLayout;
    seedRow->setSpacing(kTitleGap);
    seedRow->addWidget(label("Timeline seed", kLabelStyle));
    seedRow->addWidget(seed_);
    seedRow->addStretch();
    seed_->setFixedWidth(140);
    advanced->addLayout(seedRow);
    if (!seedOverriddenBy_.empty()) {
        auto* why = new QHBoxLayout;
        why->setContentsMargins(kSwitchIndent, 0, 0, 0);
        why->addWidget(label(qText(setByNote(seedOverriddenBy_)), kNoteStyle), 1);
        advanced->addLayout(why);
    }
    advanced_->hide();
    layout->addWidget(advanced_);
    // The seed can be typed only while the timeline is deterministic, before any save.
    connect(deterministic_, &QCheckBox::toggled, seed_, &QLineEdit::setEnabled);
    connect(advancedToggle_, &QToolButton::toggled, this, [this](bool open) {
        advancedToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        advanced_->setVisible(open);
    });

    relaunchRow_ = new QWidget;
    auto* relaunchLayout = new QHBoxLayout(relaunchRow_);
    relaunchLayout->setContentsMargins(0, 6, 0, 0);
    relaunchText_ = label("", kNoticeStyle);
    auto* relaunchNow = new QPushButton("Relaunch now");
    relaunchLayout->addWidget(relaunchText_, 1);
    relaunchLayout->addWidget(relaunchNow);
    relaunchRow_->hide();
    layout->addWidget(relaunchRow_);

    scroll_->setWidget(body_);
    // The window's own background shows behind the form.
    scroll_->viewport()->setAutoFillBackground(false);
    body_->setAutoFillBackground(false);
    body_->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons_ = buttons;
    buttons->setContentsMargins(24, 16, 24, 20);
    auto* diagnostics = new QPushButton("Diagnostics");
    auto* cancel = new QPushButton("Cancel");
    auto* save = new QPushButton("Save");
    save->setDefault(true);
    buttons->addWidget(diagnostics);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    outer->addLayout(buttons);
    resize(sizeHint());

    connect(cancel, &QPushButton::clicked, this, [a = actions.cancel] {
        if (a) a();
    });
    connect(save, &QPushButton::clicked, this, [a = actions.save] {
        if (a) a();
    });
    connect(diagnostics, &QPushButton::clicked, this, [a = actions.diagnostics] {
        if (a) a();
    });
    connect(relaunchNow, &QPushButton::clicked, this, [a = actions.relaunch] {
        if (a) a();
    });
}

QSize SettingsWindow::sizeHint() const {
    // The whole form and the buttons, as tall as that takes.
    const QSize form = body_->sizeHint();
    const QSize foot = buttons_->sizeHint();
    return {std::max(form.width(), foot.width()), form.height() + foot.height()};
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    // The form grew or shrank (a note, "Advanced", the relaunch offer): the window follows it, inside
    // the room above the strip.
    if (watched == body_ && event->type() == QEvent::Resize) {
        resize(sizeHint());
        WindowPlacement::keepWithinArea(*this);
    }
    return QWidget::eventFilter(watched, event);
}

SettingsWindow::TextRow SettingsWindow::addTextRow(QVBoxLayout* section, const char* title,
                                                   const SettingsTextField& field, const char* placeholder,
                                                   const char* hint) {
    TextRow row{.edit = new QLineEdit(qText(field.text)),
                .note = label("", kNoteStyle),
                .overriddenBy = field.overriddenBy,
                .hint = hint};
    row.edit->setPlaceholderText(QString::fromUtf8(placeholder));
    // The variable wins over anything stored, so the field shows it and cannot be changed here.
    if (field.overridden()) makeReadOnly(*row.edit);
    section->addLayout(titledRow(title, row.edit));
    section->addLayout(noteUnderTitledRow(row.note));
    showNote(row, "");
    return row;
}

QCheckBox* SettingsWindow::addSwitch(QVBoxLayout* section, const char* text, bool checked) {
    QCheckBox* box = checkBox(text, checked);
    section->addWidget(box);
    return box;
}

void SettingsWindow::showNote(const TextRow& row, const std::string& problem) {
    if (!problem.empty()) {
        row.note->setStyleSheet(kProblemStyle);
        row.note->setText(qText(problem));
    } else {
        row.note->setStyleSheet(kNoteStyle);
        row.note->setText(row.overriddenBy.empty() ? QString::fromUtf8(row.hint.c_str())
                                                   : qText(setByNote(row.overriddenBy)));
    }
    row.note->setVisible(!row.note->text().isEmpty());
}

SettingsTextField SettingsWindow::fieldOf(const TextRow& row) {
    return {.text = row.edit->text().toStdString(), .overriddenBy = row.overriddenBy};
}

SettingsForm SettingsWindow::form() const {
    SettingsForm f;
    f.scaleOverride = scaleOverride_;
    if (scale_ != nullptr) f.scaleIndex = scale_->currentIndex() < 0 ? 0 : scale_->currentIndex();
    f.modelServer = fieldOf(modelServer_);
    f.modelName = fieldOf(modelName_);
    f.troupeServer = fieldOf(troupeServer_);
    f.trayMode = trayMode_->isChecked();
    f.startAtLogin = startAtLogin_->isChecked();
    f.checkForUpdates = updates_->isChecked();
    f.updatesUnavailable = updatesUnavailable_;
    f.deviceInput = deviceInput_->isChecked();
    f.deviceInputOverriddenBy = deviceInputOverriddenBy_;
    f.deterministicMode = deterministic_->isChecked();
    f.seedText = seed_->text().toStdString();
    f.deterministicOverriddenBy = deterministicOverriddenBy_;
    f.seedOverriddenBy = seedOverriddenBy_;
    return f;
}

void SettingsWindow::checkFields() {
    const SettingsProblems problems = SettingsModel::problems(form());
    showNote(modelServer_, problems.modelServer);
    showNote(troupeServer_, problems.troupeServer);
}

void SettingsWindow::showProblems(const SettingsProblems& problems) {
    checkTimer_->stop();
    showNote(modelServer_, problems.modelServer);
    showNote(modelName_, "");
    showNote(troupeServer_, problems.troupeServer);
    startAtLoginProblem_->setText(qText(problems.startAtLogin));
    startAtLoginProblem_->setVisible(!problems.startAtLogin.empty());
}

void SettingsWindow::offerRelaunch(const std::vector<std::string>& settings) {
    const char* verb = settings.size() > 1 ? " apply" : " applies";
    relaunchText_->setText(qText("Saved: " + text::joined(settings, " and ") + verb + " from the next start."));
    relaunchRow_->show();
}

}  // namespace tinkertent
