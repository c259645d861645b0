#include "FleaDetailView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "colony/ColonyStyle.h"
#include "colony/FleaPreviewWidget.h"
#include "colony/NameLabel.h"
#include "colony/RosterWatcher.h"
#include "colony/TechTreeView.h"
#include "colony/TraitPicker.h"
#include "colony/WheelGuard.h"

namespace tinkertent {
namespace {

using ColonyStyle::TextStyle;

// A rounded rectangle behind its children: the preview's backdrop and the inner-life card.
class RoundedPanel : public QWidget {
public:
    RoundedPanel(QColor fill, QColor outline, double radius, QWidget* parent)
        : QWidget(parent), fill_(fill), outline_(outline), radius_(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(fill_);
        if (outline_.isValid()) {
            p.setPen(QPen(outline_, 1));
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
        } else {
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(rect()), radius_, radius_);
        }
    }

private:
    QColor fill_;
    QColor outline_;
    double radius_;
};

int sliderPosition(double value, double lo, double hi) {
    const double t = (value - lo) / (hi - lo);
    return static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * FleaDetailView::sliderSteps));
}

}  // namespace

FleaDetailView::FleaDetailView(FleaDetailModel model, const FleaArtSpec* art, QWidget* parent)
    : QScrollArea(parent), model_(std::move(model)) {
    setObjectName("fleaDetail");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    // Header.
    auto* header = new QVBoxLayout();
    header->setSpacing(4);
    name_ = new NameLabel(content);
    name_->setFont(ColonyStyle::font(TextStyle::largeTitle, true));
    name_->setObjectName("fleaName");
    calling_ = ColonyStyle::label("", TextStyle::title3, false, ColonyStyle::secondary(), content);
    header->addWidget(name_);
    header->addWidget(calling_);
    column->addLayout(header);

    // Preview on its backdrop, clipped to the same rounded rectangle.
    auto* backdrop = new RoundedPanel(QColor::fromRgbF(0.12f, 0.12f, 0.12f), QColor(), 12, content);
    backdrop->setFixedHeight(120);
    auto* backdropLayout = new QVBoxLayout(backdrop);
    backdropLayout->setContentsMargins(0, 0, 0, 0);
    preview_ = new FleaPreviewWidget(art, backdrop);
    preview_->setClipRadius(12);
    backdropLayout->addWidget(preview_);
    column->addWidget(backdrop);

    // Level bar.
    auto* levelColumn = new QVBoxLayout();
    levelColumn->setSpacing(6);
    auto* levelRow = new QHBoxLayout();
    level_ = ColonyStyle::label("", TextStyle::headline, true, ColonyStyle::accentText(), content);
    level_->setObjectName("levelText");
    xp_ = ColonyStyle::label("", TextStyle::subheadline, false, ColonyStyle::secondary(), content);
    xp_->setObjectName("xpText");
    xp_->setFont([] {
        QFont f = ColonyStyle::font(TextStyle::subheadline);
        f.setFamily("DejaVu Sans Mono");
        return f;
    }());
    levelRow->addWidget(level_);
    levelRow->addStretch(1);
    levelRow->addWidget(xp_);
    levelColumn->addLayout(levelRow);
    bar_ = new QProgressBar(content);
    bar_->setRange(0, sliderSteps);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    bar_->setStyleSheet(
        "QProgressBar { background: rgba(142,142,147,50); border: none; border-radius: 3px; }"
        "QProgressBar::chunk { background: rgb(255,204,0); border-radius: 3px; }");
    levelColumn->addWidget(bar_);
    column->addLayout(levelColumn);

    // Practice.
    practice_ = new QPushButton(content);
    practice_->setObjectName("practice");
    practice_->setIcon(ColonyStyle::dialIcon(Qt::black));
    ColonyStyle::makeProminent(practice_, true);
    connect(practice_, &QPushButton::clicked, this, [this] { model_.practice(); });
    column->addWidget(practice_, 0, Qt::AlignLeft);

    column->addWidget(buildInnerLifeCard(content));

    techTree_ = new TechTreeView([this](const std::string& id) { model_.unlock(id); }, content);
    column->addWidget(techTree_);
    column->addStretch(1);
    setWidget(content);

    watcher_ = new RosterWatcher(
        model_.store(),
        [this] {
            if (isVisible()) refresh();
        },
        this);
    refresh();
}

void FleaDetailView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    refresh();
}

void FleaDetailView::addSliderRow(QVBoxLayout* into, const char* label, double lo, double hi,
                                  void (FleaDetailModel::*set)(double)) {
    const ColonyStyle::SliderRow row = ColonyStyle::addSliderRow(into, label, sliderSteps);
    QSlider* slider = row.slider;
    sliders_[label] = {slider, row.value, lo, hi};
    connect(slider, &QSlider::valueChanged, this,
            [this, lo, hi, set](int position) { (model_.*set)(lo + (hi - lo) * position / sliderSteps); });
}

QWidget* FleaDetailView::buildInnerLifeCard(QWidget* parent) {
    auto* card = new RoundedPanel(ColonyStyle::gray(0.06), ColonyStyle::yellow(0.18), 10, parent);
    card->setObjectName("innerLife");
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(14);

    auto* header = new QHBoxLayout();
    QLabel* heading =
        ColonyStyle::label(FleaDetailModel::innerLifeHeading, TextStyle::caption, true, ColonyStyle::secondary(), card);
    QFont spaced = heading->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    heading->setFont(spaced);
    sample_ = ColonyStyle::label("", TextStyle::caption, false, ColonyStyle::secondary(), card);
    header->addWidget(heading);
    header->addStretch(1);
    header->addWidget(sample_);
    column->addLayout(header);

    auto* voiceRow = new QHBoxLayout();
    voiceRow->addWidget(ColonyStyle::label(FleaDetailModel::voiceTitle, TextStyle::body, false, QColor(), card));
    voice_ = new QComboBox(card);
    voice_->setObjectName("voice");
    WheelGuard::install(voice_);
    for (const FleaVoiceStyle style : enumAllCases<FleaVoiceStyle>()) {
        voice_->addItem(QString::fromUtf8(label(style).data(), static_cast<int>(label(style).size())));
    }
    connect(voice_, &QComboBox::activated, this, [this](int index) {
        model_.setVoiceStyle(enumAllCases<FleaVoiceStyle>()[static_cast<std::size_t>(index)]);
    });
    voiceRow->addWidget(voice_, 1);
    column->addLayout(voiceRow);

    auto* sliders = new QVBoxLayout();
    sliders->setSpacing(8);
    addSliderRow(sliders, "Pitch", -7, 7, &FleaDetailModel::setPitch);
    addSliderRow(sliders, "Tempo", 0.72, 1.38, &FleaDetailModel::setTempo);
    addSliderRow(sliders, "Texture", 0, 1, &FleaDetailModel::setTexture);
    column->addLayout(sliders);

    ambition_ = new QLineEdit(card);
    ambition_->setObjectName("ambition");
    ambition_->setPlaceholderText(FleaDetailModel::ambitionPlaceholder);
    connect(ambition_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.setAmbition(text.toStdString()); });
    column->addWidget(ambition_);
    superstition_ = new QLineEdit(card);
    superstition_->setObjectName("superstition");
    superstition_->setPlaceholderText(FleaDetailModel::superstitionPlaceholder);
    connect(superstition_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.setSuperstition(text.toStdString()); });
    column->addWidget(superstition_);

    chat_ = new QPushButton(card);
    chat_->setObjectName("chat");
    chat_->setIcon(ColonyStyle::messageIcon(Qt::black));
    ColonyStyle::makeProminent(chat_);
    chat_->setEnabled(model_.canChat());
    connect(chat_, &QPushButton::clicked, this, [this] { model_.openChat(); });
    column->addWidget(chat_, 0, Qt::AlignLeft);

    traits_ = new TraitPicker(
        76, [this](const FleaTraitOption& option) { model_.setTrait(option.id, option.family); }, card);
    column->addWidget(traits_);
    return card;
}

QSlider* FleaDetailView::slider(const std::string& label) const {
    const auto it = sliders_.find(label);
    return it == sliders_.end() ? nullptr : it->second.slider;
}

QLabel* FleaDetailView::sliderValue(const std::string& label) const {
    const auto it = sliders_.find(label);
    return it == sliders_.end() ? nullptr : it->second.value;
}

QPushButton* FleaDetailView::traitButton(const std::string& traitID) const { return traits_->button(traitID); }

void FleaDetailView::refreshSlider(const std::string& label, double value, const std::string& text) {
    SliderRow& row = sliders_.at(label);
    row.value->setText(QString::fromStdString(text));
    if (row.slider->isSliderDown()) return;  // the user's hand decides while it is held
    const QSignalBlocker quiet(row.slider);
    row.slider->setValue(sliderPosition(value, row.lo, row.hi));
}

void FleaDetailView::refresh() {
    const CustomFlea flea = model_.currentFlea();
    name_->setName(flea.name);
    const auto calling = model_.callingName();
    calling_->setVisible(calling.has_value());
    calling_->setText(QString::fromStdString(calling.value_or("")));

    preview_->setLook(model_.previewLook());

    level_->setText(QString::fromStdString(model_.levelText()));
    xp_->setText(QString::fromStdString(model_.xpText()));
    bar_->setValue(static_cast<int>(std::lround(model_.levelBarValue() * sliderSteps)));
    practice_->setText(QString::fromStdString(model_.practiceLabel()));

    const std::string_view sample = model_.sampleLine();
    sample_->setText(QString::fromUtf8(sample.data(), static_cast<int>(sample.size())));
    {
        const QSignalBlocker quiet(voice_);
        voice_->setCurrentIndex(static_cast<int>(model_.voiceStyle()));
    }
    refreshSlider("Pitch", flea.voicePitchSemitones, model_.pitchText());
    refreshSlider("Tempo", flea.voiceTempo, model_.tempoText());
    refreshSlider("Texture", flea.voiceTexture, model_.textureText());

    // A field whose text already stands for the stored value keeps it (and its cursor): a
    // trailing space or characters past the limit are the user's until the next real change.
    const std::string ambition = model_.ambitionText();
    if (CustomFlea::normalizeAmbition(ambition_->text().toStdString()).value_or("") != ambition) {
        ambition_->setText(QString::fromStdString(ambition));
    }
    const std::string superstition = model_.superstitionText();
    const auto typed = CustomFlea::normalizeSuperstitions({superstition_->text().toStdString()});
    if ((typed.empty() ? std::string() : typed.front()) != superstition) {
        superstition_->setText(QString::fromStdString(superstition));
    }

    chat_->setText(QString::fromStdString(model_.chatLabel()));
    traits_->showPicked([this](std::string_view id) { return model_.isTraitSelected(id); });

    const auto tree = model_.techTree();
    techTree_->setVisible(tree.has_value());
    if (tree) techTree_->showTree(*tree);
}

}  // namespace tinkertent
