#include "WizardView.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

#include "colony/ColonyStyle.h"
#include "colony/TraitPicker.h"
#include "colony/WheelGuard.h"
#include "flea/paint/NameText.h"
#include "flea/paint/PaintColor.h"
#include "platform/desktop/WindowPlacement.h"

namespace tinkertent {
namespace {

using ColonyStyle::TextStyle;

constexpr int kSheetMargin = 24;
// A prominent button's padding and border across, and a little to spare.
constexpr int kWelcomePadding = 2 * 14 + 12;

// A 28-point round colour chip, ringed in yellow while chosen.
class ColorChip : public QPushButton {
public:
    ColorChip(QColor color, QWidget* parent) : QPushButton(parent), color_(color) {
        setFixedSize(28, 28);
        setCheckable(true);
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(QRectF(0, 0, 28, 28));
        if (isChecked()) {
            p.setPen(QPen(ColonyStyle::yellow(), 3));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(1.5, 1.5, 25, 25));  // inside the edge
        }
    }

private:
    QColor color_;
};

QString hatChipStyle(bool selected) {
    return selected ? "QPushButton { background: rgba(255,204,0,51); border: 2px solid rgb(255,204,0);"
                      " border-radius: 8px; padding: 6px 10px; }"
                    : "QPushButton { background: rgba(142,142,147,26); border: 2px solid transparent;"
                      " border-radius: 8px; padding: 6px 10px; }";
}

QString fromView(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// A small grey heading, note or counter.
QLabel* captionLabel(const char* text, QWidget* parent) {
    return ColonyStyle::label(text, TextStyle::caption, false, ColonyStyle::secondary(), parent);
}

void addCentred(QVBoxLayout* column, QWidget* widget) { column->addWidget(widget, 0, Qt::AlignHCenter); }

QHBoxLayout* centredRow(int spacing) {
    auto* row = new QHBoxLayout();
    row->setSpacing(spacing);
    row->addStretch(1);
    return row;
}

}  // namespace

WizardView::WizardView(std::unique_ptr<WizardModel> model, QWidget* parent)
    : QDialog(parent), model_(std::move(model)) {
    setObjectName("wizard");
    setWindowTitle("Create a Flea");
    setWindowModality(Qt::WindowModal);
    // Its full height where the screen above the strip has room; shorter (the first step scrolls) where not.
    setFixedWidth(sheetWidth);
    setMinimumHeight(minimumSheetHeight);
    resize(sheetWidth, sheetHeight);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(kSheetMargin, kSheetMargin, kSheetMargin, kSheetMargin);
    frame->setSpacing(20);
    steps_ = new QStackedWidget(this);
    frame->addWidget(steps_);

    auto* scroll = new QScrollArea(steps_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(buildCustomizeStep());
    steps_->addWidget(scroll);
    steps_->addWidget(buildQuizStep());
    steps_->addWidget(buildRevealStep());
    // Return in a field goes on ("Find My Act", later the welcome), never to a chip or an answer.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    findMyAct_->setDefault(true);
    refreshCustomize();
    showStep();
}

WizardView::~WizardView() = default;

void WizardView::reject() {
    // No cancel: the sheet closes only from the reveal step.
}

void WizardView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    WindowPlacement::keepWithinArea(*this);
    if (appeared_) return;
    appeared_ = true;
    model_->appear();
    name_->setText(QString::fromStdString(model_->name));
    refreshCustomize();
}

QWidget* WizardView::buildCustomizeStep() {
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 12, 0);
    column->setSpacing(16);
    addCentred(column, ColonyStyle::label("Create Your Flea", TextStyle::title2, true, QColor(), page));
    addNameRows(column);
    addColourChips(column);
    addHatChips(column);
    addInnerLifeHeading(column);
    addVoiceRows(column);
    addStoryFields(column);
    addTraitPicker(column);
    column->addStretch(1);
    addFindMyAct(column);
    return page;
}

void WizardView::addNameRows(QVBoxLayout* column) {
    QWidget* page = column->parentWidget();
    name_ = new QLineEdit(page);
    name_->setObjectName("name");
    name_->setPlaceholderText("Name");
    name_->setFont(ColonyStyle::font(TextStyle::title3));
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_->setName(text.toStdString());
        // Past the limit the field keeps what the model took, the cursor at its end.
        if (const QString kept = QString::fromStdString(model_->name); kept != text) name_->setText(kept);
        refreshCustomize();
    });
    column->addWidget(name_);
    nameCounter_ = captionLabel("", page);
    nameCounter_->setObjectName("nameCounter");
    nameCounter_->setAlignment(Qt::AlignRight);
    column->addWidget(nameCounter_);

    randomize_ = new QPushButton("Randomize", page);
    randomize_->setObjectName("randomize");
    connect(randomize_, &QPushButton::clicked, this, [this] {
        model_->randomizeName();
        name_->setText(QString::fromStdString(model_->name));
        refreshCustomize();
    });
    addCentred(column, randomize_);
}

void WizardView::addColourChips(QVBoxLayout* column) {
    QWidget* page = column->parentWidget();
    addCentred(column, captionLabel("Body Colour", page));
    auto* colours = centredRow(8);
    for (std::size_t i = 0; i < model_->spec().bodyPalette.size(); ++i) {
        const QColor color = paintColor(model_->chipColor(i));
        auto* chip = new ColorChip(color, page);
        chip->setObjectName(QString("colour:%1").arg(i));
        connect(chip, &QPushButton::clicked, this, [this, i] {
            model_->bodyColorIndex = static_cast<std::int64_t>(i);
            refreshCustomize();
        });
        colorChips_.push_back(chip);
        colours->addWidget(chip);
    }
    colours->addStretch(1);
    column->addLayout(colours);
}

void WizardView::addHatChips(QVBoxLayout* column) {
    QWidget* page = column->parentWidget();
    addCentred(column, captionLabel("Hat", page));
    // The chips wrap into centred rows so the sheet never scrolls sideways.
    constexpr std::size_t kHatsPerRow = 4;
    QHBoxLayout* hats = nullptr;
    const auto& hatKinds = model_->spec().hatKinds;
    for (std::size_t i = 0; i < hatKinds.size(); ++i) {
        if (i % kHatsPerRow == 0) {
            if (hats != nullptr) hats->addStretch(1);
            hats = centredRow(8);
            column->addLayout(hats);
        }
        const auto& hat = hatKinds[i];
        auto* chip = new QPushButton(QString::fromStdString(hat.label), page);
        chip->setObjectName(QString::fromStdString("hat:" + hat.id));
        chip->setFont(ColonyStyle::font(TextStyle::caption));
        const std::string id = hat.id;
        connect(chip, &QPushButton::clicked, this, [this, id] {
            model_->hatKindID = id;
            refreshCustomize();
        });
        hatChips_.push_back(chip);
        hats->addWidget(chip);
    }
    if (hats != nullptr) hats->addStretch(1);
}

void WizardView::addInnerLifeHeading(QVBoxLayout* column) {
    QWidget* page = column->parentWidget();
    auto* divider = new QFrame(page);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);
    addCentred(column, captionLabel("Inner Life", page));
}

void WizardView::addVoiceRows(QVBoxLayout* column) {
    QWidget* page = column->parentWidget();
    auto* voiceRow = new QHBoxLayout();
    voiceRow->addWidget(ColonyStyle::label("Voice", TextStyle::body, false, QColor(), page));
    voice_ = new QComboBox(page);
    voice_->setObjectName("voice");
    WheelGuard::install(voice_);
    for (const FleaVoiceStyle style : enumAllCases<FleaVoiceStyle>()) voice_->addItem(fromView(label(style)));
    voice_->setCurrentIndex(static_cast<int>(model_->voiceStyle));
    connect(voice_, &QComboBox::activated, this, [this](int index) {
        model_->voiceStyle = enumAllCases<FleaVoiceStyle>()[static_cast<std::size_t>(index)];
        refreshCustomize();
    });
    voiceRow->addWidget(voice_, 1);
    column->addLayout(voiceRow);
    sample_ = captionLabel("", page);
    column->addWidget(sample_);

    auto* sliders = new QVBoxLayout();
    sliders->setSpacing(8);
    addSliderRow(sliders, "Pitch", -7, 7, &model_->voicePitchSemitones, "%.1f");
    addSliderRow(sliders, "Tempo", 0.72, 1.38, &model_->voiceTempo, "%.2f");
    addSliderRow(sliders, "Texture", 0, 1, &model_->voiceTexture, "%.2f");
    column->addLayout(sliders);
}

void WizardView::addStoryFields(QVBoxLayout* column) {
    QWidget* page = column->parentWidget();
    auto* ambition = new QLineEdit(page);
    ambition->setObjectName("ambition");
    ambition->setPlaceholderText("Ambition, e.g. to nail the impossible landing");
    connect(ambition, &QLineEdit::textEdited, this,
            [this](const QString& t) { model_->ambitionText = t.toStdString(); });
    column->addWidget(ambition);
    auto* superstition = new QLineEdit(page);
    superstition->setObjectName("superstition");
    superstition->setPlaceholderText("Lucky ritual or superstition");
    connect(superstition, &QLineEdit::textEdited, this,
            [this](const QString& t) { model_->superstitionText = t.toStdString(); });
    column->addWidget(superstition);
}

void WizardView::addTraitPicker(QVBoxLayout* column) {
    QWidget* page = column->parentWidget();
    auto* traits = new QVBoxLayout();
    traits->setSpacing(8);
    traits->addWidget(captionLabel("Traits", page));
    traits_ = new TraitPicker(
        70,
        [this](const FleaTraitOption& option) {
            model_->pickTrait(option);
            refreshCustomize();
        },
        page);
    traits->addWidget(traits_);
    column->addLayout(traits);
}

void WizardView::addFindMyAct(QVBoxLayout* column) {
    findMyAct_ = new QPushButton("Find My Act", column->parentWidget());
    findMyAct_->setObjectName("findMyAct");
    ColonyStyle::makeProminent(findMyAct_);
    connect(findMyAct_, &QPushButton::clicked, this, [this] {
        model_->findMyAct();
        showStep();
    });
    addCentred(column, findMyAct_);
}

void WizardView::addSliderRow(QVBoxLayout* into, const char* label, double lo, double hi, double* value,
                              const char* format) {
    const ColonyStyle::SliderRow row = ColonyStyle::addSliderRow(into, label, sliderSteps);
    QSlider* slider = row.slider;
    QLabel* shown = row.value;
    slider->setValue(static_cast<int>(std::lround(std::clamp((*value - lo) / (hi - lo), 0.0, 1.0) * sliderSteps)));
    shown->setText(QString::fromStdString(WizardModel::formatValue(*value, format)));
    connect(slider, &QSlider::valueChanged, this, [value, lo, hi, shown, format](int position) {
        *value = lo + (hi - lo) * position / sliderSteps;
        shown->setText(QString::fromStdString(WizardModel::formatValue(*value, format)));
    });
}

QWidget* WizardView::buildQuizStep() {
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addStretch(1);
    counter_ = captionLabel("", page);
    counter_->setAlignment(Qt::AlignHCenter);
    column->addWidget(counter_);
    question_ = ColonyStyle::label("", TextStyle::title3, true, QColor(), page);
    question_->setObjectName("question");
    question_->setAlignment(Qt::AlignHCenter);
    question_->setWordWrap(true);
    column->addWidget(question_);
    auto* answers = new QVBoxLayout();
    answers->setSpacing(8);
    for (std::size_t i = 0; i < 8; ++i) {
        auto* button = new QPushButton(page);
        button->setObjectName(QString("answer:%1").arg(i));
        button->setMinimumHeight(32);
        connect(button, &QPushButton::clicked, this, [this, i] {
            const auto* q = model_->currentQuestion();
            if (q == nullptr) return;
            model_->answer(q->answers[i].act);
            showStep();
        });
        answers_.push_back(button);
        answers->addWidget(button);
    }
    column->addLayout(answers);
    column->addStretch(1);
    return page;
}

QWidget* WizardView::buildRevealStep() {
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addStretch(1);
    revealHeading_ =
        ColonyStyle::label("Your calling is...", TextStyle::headline, true, ColonyStyle::secondary(), page);
    column->addWidget(revealHeading_, 0, Qt::AlignHCenter);
    revealEmoji_ = ColonyStyle::label("", TextStyle::body, false, QColor(), page);
    QFont emoji = revealEmoji_->font();
    emoji.setPixelSize(64);
    revealEmoji_->setFont(emoji);
    column->addWidget(revealEmoji_, 0, Qt::AlignHCenter);
    revealCalling_ = ColonyStyle::label("", TextStyle::title, true, ColonyStyle::accentText(), page);
    revealCalling_->setObjectName("calling");
    column->addWidget(revealCalling_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    welcome_ = new QPushButton(page);
    welcome_->setObjectName("welcome");
    ColonyStyle::makeProminent(welcome_, true);
    welcome_->setMaximumWidth(sheetWidth - 2 * kSheetMargin);
    connect(welcome_, &QPushButton::clicked, this, [this] {
        model_->welcome();
        if (model_->finished()) accept();
    });
    column->addWidget(welcome_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QPushButton* WizardView::traitButton(const std::string& traitID) const { return traits_->button(traitID); }

void WizardView::refreshCustomize() {
    for (std::size_t i = 0; i < colorChips_.size(); ++i) {
        colorChips_[i]->setChecked(static_cast<std::int64_t>(i) == model_->bodyColorIndex);
        colorChips_[i]->update();
    }
    const auto& hats = model_->spec().hatKinds;
    for (std::size_t i = 0; i < hatChips_.size(); ++i)
        hatChips_[i]->setStyleSheet(hatChipStyle(hats[i].id == model_->hatKindID));
    sample_->setText(fromView(model_->sampleLine()));
    nameCounter_->setText(QString::fromStdString(model_->nameCounter()));
    traits_->showPicked([this](std::string_view id) { return model_->isTraitPicked(id); });
    findMyAct_->setEnabled(model_->canFindAct());
}

void WizardView::showStep() {
    const int step = model_->step();
    if (step == 0) {
        steps_->setCurrentIndex(0);
        return;
    }
    if (const auto* q = model_->currentQuestion()) {
        counter_->setText(QString::fromStdString(model_->questionCounter()));
        question_->setText(fromView(q->text));
        for (std::size_t i = 0; i < answers_.size(); ++i) answers_[i]->setText(fromView(q->answers[i].text));
        steps_->setCurrentIndex(1);
        return;
    }
    // The calling shows only when the progression data knows the act; the welcome button always.
    const auto* act = model_->revealedActSpec();
    revealHeading_->setVisible(act != nullptr);
    revealEmoji_->setVisible(act != nullptr);
    revealCalling_->setVisible(act != nullptr);
    if (act != nullptr) {
        revealEmoji_->setText(QString::fromStdString(act->emoji));
        revealCalling_->setText(QString::fromStdString(model_->revealedCallingName()));
    }
    // The name is cut to the room the sheet leaves beside the words around it.
    welcome_->ensurePolished();
    const QFont font = welcome_->font();
    const QString before = fromView(WizardModel::welcomeBefore);
    const QString after = fromView(WizardModel::welcomeAfter);
    const double room =
        welcome_->maximumWidth() - kWelcomePadding - QFontMetricsF(font).horizontalAdvance(before + after);
    welcome_->setText(before + NameText::elided(model_->name, font, room) + after);
    findMyAct_->setDefault(false);
    welcome_->setDefault(true);
    steps_->setCurrentIndex(2);
}

}  // namespace tinkertent
