#include "ColonyView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "colony/ColonyStyle.h"
#include "colony/FleaDetailView.h"
#include "colony/NameLabel.h"
#include "colony/RosterWatcher.h"
#include "colony/WizardView.h"

namespace tinkertent {
namespace {

using ColonyStyle::TextStyle;

constexpr int kIdRole = Qt::UserRole + 1;

// One row: name over calling, a flexible space, the level badge. A long name is cut to the room
// the badge leaves.
QWidget* rowWidget(const ColonyRow& row) {
    auto* w = new QWidget();
    auto* line = new QHBoxLayout(w);
    line->setContentsMargins(8, 4, 8, 4);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* name = new NameLabel(w);
    name->setObjectName("rowName");
    name->setFont(ColonyStyle::font(TextStyle::headline, true));
    name->setName(row.name);
    texts->addWidget(name);
    texts->addWidget(ColonyStyle::label(row.calling, TextStyle::caption, false, ColonyStyle::secondary(), w));
    line->addLayout(texts, 1);
    QLabel* badge = ColonyStyle::label(row.levelBadge, TextStyle::caption, true, QColor(), w);
    badge->setObjectName("levelBadge");
    badge->setStyleSheet(
        QString("QLabel { color: %1; background: rgba(255,204,0,38); border-radius: 8px; padding: 2px 6px; }")
            .arg(ColonyStyle::accentText().name()));
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    line->addWidget(badge);
    return w;
}

}  // namespace

ColonyView::ColonyView(Services services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), model_(*services_.store, services_.spec) {
    setObjectName("colony");
    // Its least height is its window's, which gives way on a short screen (ColonyWindow).
    setMinimumWidth(leastSize.width());
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal, this);
    root->addWidget(split);

    auto* sidebar = new QWidget(split);
    sidebar->setObjectName("sidebar");
    auto* side = new QVBoxLayout(sidebar);
    side->setContentsMargins(10, 12, 10, 12);
    side->setSpacing(8);
    side->addWidget(ColonyStyle::label(ColonyModel::sidebarTitle, TextStyle::title2, true, QColor(), sidebar));
    side->addWidget(
        ColonyStyle::label(ColonyModel::fleasHeader, TextStyle::caption, true, ColonyStyle::secondary(), sidebar));
    list_ = new QListWidget(sidebar);
    list_->setObjectName("fleaList");
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A light selection, so the row's texts and badge keep their colours.
    list_->setStyleSheet("QListWidget::item:selected { background: rgba(142,142,147,70); border-radius: 6px; }");
    side->addWidget(list_, 1);
    join_ = new QPushButton(ColonyStyle::plusCircleIcon(ColonyStyle::yellow()), ColonyModel::joinLabel, sidebar);
    join_->setObjectName("joinTheCircus");
    join_->setFlat(true);
    side->addWidget(join_, 0, Qt::AlignLeft);
    connect(join_, &QPushButton::clicked, this, [this] { openWizard(); });
    // The chosen row is the selected one (focus alone may move the current row without choosing).
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const auto chosen = list_->selectedItems();
        if (chosen.isEmpty()) return;
        QListWidgetItem* item = chosen.front();
        const auto id = Uuid::parse(item->data(kIdRole).toString().toStdString());
        if (id) model_.select(*id);
        showSelection();
    });

    detailPane_ = new QStackedWidget(split);
    placeholder_ =
        ColonyStyle::label(ColonyModel::emptyDetail, TextStyle::body, false, ColonyStyle::secondary(), detailPane_);
    placeholder_->setAlignment(Qt::AlignCenter);
    detailPane_->addWidget(placeholder_);
    split->addWidget(sidebar);
    split->addWidget(detailPane_);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({240, 560});

    // Hidden, it skips the roster's changes (experience comes with every key press) and catches
    // up when it is shown.
    watcher_ = new RosterWatcher(
        *services_.store,
        [this] {
            if (isVisible()) refreshList();
        },
        this);
    refreshList();
}

void ColonyView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshList();
}

ColonyView::~ColonyView() = default;

void ColonyView::refreshList() {
    // A flea shown in the detail pane may have been deleted elsewhere meanwhile.
    if (model_.forgetGoneSelection()) showSelection();
    const QSignalBlocker quiet(list_);
    const auto rows = model_.rows();
    list_->clear();
    for (const ColonyRow& row : rows) {
        auto* item = new QListWidgetItem(list_);
        item->setData(kIdRole, QString::fromStdString(row.id.toString()));
        QWidget* w = rowWidget(row);
        // As narrow as the row can be: the list gives every row its whole width, and the name is cut to it.
        item->setSizeHint(QSize(w->minimumSizeHint().width(), w->sizeHint().height()));
        list_->setItemWidget(item, w);
        if (model_.selectedFlea() && model_.selectedFlea()->id == row.id) item->setSelected(true);
    }
}

void ColonyView::showSelection() {
    const auto& selected = model_.selectedFlea();
    if (!selected) {
        detailPane_->setCurrentWidget(placeholder_);
        return;
    }
    if (detail_ != nullptr && detail_->model().fleaID() == selected->id) return;
    if (detail_ != nullptr) {
        detailPane_->removeWidget(detail_);
        detail_->deleteLater();
    }
    detail_ = new FleaDetailView(FleaDetailModel(*selected, model_.spec(), *services_.store, services_.chat),
                                 services_.art, detailPane_);
    detailPane_->addWidget(detail_);
    detailPane_->setCurrentWidget(detail_);
}

void ColonyView::openWizard() {
    if (wizard_ != nullptr) {
        // Still under way (the window was closed over it): the same sheet comes back.
        wizard_->open();
        wizard_->raise();
        return;
    }
    model_.setShowWizard(true);
    const Clock& clock = services_.clock != nullptr ? *services_.clock : SystemClock::shared();
    wizard_ = new WizardView(std::make_unique<WizardModel>(model_.spec(), *services_.store, *services_.prefs, clock),
                             window());
    connect(wizard_, &QDialog::finished, this, [this] {
        model_.setShowWizard(false);
        wizard_->deleteLater();
        wizard_ = nullptr;
    });
    wizard_->open();
}

}  // namespace tinkertent
