#include "TechTreeView.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "colony/ColonyStyle.h"

namespace tinkertent {
namespace {

using ColonyStyle::TextStyle;

constexpr int kMargin = 10;
constexpr int kSpacing = 4;
constexpr int kColumnSpacing = 8;

struct CardColours {
    QColor title;
    QColor icon;  // invalid: no icon
    QColor cost;
    QColor fill;
    QColor outline;
    double outlineWidth;
};

CardColours coloursFor(TechNodeState state, const QColor& primary) {
    using ColonyStyle::gray;
    using ColonyStyle::yellow;
    switch (state) {
        case TechNodeState::unlocked: return {yellow(), yellow(), QColor(), yellow(0.1), yellow(), 2};
        case TechNodeState::blockedByBranch: return {gray(), gray(), gray(), gray(0.05), gray(0.2), 1};
        case TechNodeState::missingPrerequisite:
        case TechNodeState::tooExpensive: return {primary, QColor(), gray(), gray(0.05), gray(0.2), 1};
        case TechNodeState::ready: return {primary, QColor(), yellow(), gray(0.05), yellow(0.5), 1};
    }
    return {};
}

QFont titleFont() {
    QFont f = ColonyStyle::font(TextStyle::body, true);
    f.setPointSizeF(10);  // 13 stage points
    return f;
}

QFont costFont() {
    QFont f = ColonyStyle::font(TextStyle::caption, true);
    f.setFamily("DejaVu Sans Mono");
    return f;
}

QString elidedLines(const QString& text, const QFontMetrics& metrics, int width, int maxLines, int* lines) {
    // Word-wrapped into at most maxLines; the last line elided.
    QStringList words = text.split(' ', Qt::SkipEmptyParts);
    QStringList out;
    QString line;
    while (!words.isEmpty()) {
        const QString candidate = line.isEmpty() ? words.front() : line + ' ' + words.front();
        if (metrics.horizontalAdvance(candidate) <= width || line.isEmpty()) {
            line = candidate;
            words.pop_front();
            continue;
        }
        out << line;
        line.clear();
        if (out.size() == maxLines - 1) break;
    }
    if (!words.isEmpty()) line = (line.isEmpty() ? QString() : line + ' ') + words.join(' ');
    if (!line.isEmpty()) out << metrics.elidedText(line, Qt::ElideRight, width);
    *lines = static_cast<int>(out.size());
    return out.join('\n');
}

}  // namespace

TechNodeCardButton::TechNodeCardButton(TechNodeCard card, QWidget* parent)
    : QAbstractButton(parent), card_(std::move(card)) {
    setEnabled(card_.responds());
    setObjectName(QString::fromStdString("node:" + card_.node.id));
    setToolTip(QString());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCursor(card_.responds() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QSize TechNodeCardButton::minimumSizeHint() const { return {120, heightForWidth(120)}; }

QSize TechNodeCardButton::sizeHint() const {
    return {TechTreeView::minimumColumnWidth, heightForWidth(TechTreeView::minimumColumnWidth)};
}

int TechNodeCardButton::heightForWidth(int width) const {
    const QFontMetrics title(titleFont());
    const QFontMetrics caption(ColonyStyle::font(TextStyle::caption));
    int lines = 0;
    elidedLines(QString::fromStdString(card_.node.description), caption, width - 2 * kMargin, 2, &lines);
    int h = kMargin + title.height() + kSpacing + std::max(lines, 1) * caption.lineSpacing();
    if (card_.costText()) h += kSpacing + QFontMetrics(costFont()).height();
    return h + kMargin;
}

void TechNodeCardButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The primary text colour even while the card does not respond (a disabled palette would gray it).
    const CardColours c = coloursFor(card_.state, palette().color(QPalette::Active, QPalette::WindowText));
    const QRectF box =
        QRectF(rect()).adjusted(c.outlineWidth / 2, c.outlineWidth / 2, -c.outlineWidth / 2, -c.outlineWidth / 2);
    p.setBrush(c.fill);
    p.setPen(QPen(c.outline, c.outlineWidth));
    p.drawRoundedRect(box, 8, 8);

    const int inner = width() - 2 * kMargin;
    int y = kMargin;
    const QFontMetrics title(titleFont());
    const int iconSize = c.icon.isValid() ? 14 : 0;
    p.setFont(titleFont());
    p.setPen(c.title);
    p.drawText(QRect(kMargin, y, inner - iconSize - 4, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
               title.elidedText(QString::fromStdString(card_.node.title), Qt::ElideRight, inner - iconSize - 4));
    if (c.icon.isValid()) {
        const QIcon icon =
            card_.state == TechNodeState::unlocked ? ColonyStyle::sealCheckIcon(c.icon) : ColonyStyle::lockIcon(c.icon);
        icon.paint(&p, QRect(width() - kMargin - iconSize, y + (title.height() - iconSize) / 2, iconSize, iconSize));
    }
    y += title.height() + kSpacing;

    const QFont captionFont = ColonyStyle::font(TextStyle::caption);
    const QFontMetrics caption(captionFont);
    int lines = 0;
    const QString description = elidedLines(QString::fromStdString(card_.node.description), caption, inner, 2, &lines);
    p.setFont(captionFont);
    p.setPen(ColonyStyle::secondary());
    p.drawText(QRect(kMargin, y, inner, std::max(lines, 1) * caption.lineSpacing()), Qt::AlignLeft | Qt::AlignTop,
               description);
    y += std::max(lines, 1) * caption.lineSpacing();

    if (const auto cost = card_.costText()) {
        y += kSpacing;
        p.setFont(costFont());
        p.setPen(c.cost);
        p.drawText(QRect(kMargin, y, inner, QFontMetrics(costFont()).height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(*cost));
    }
}

TechTreeView::TechTreeView(Unlock unlock, QWidget* parent) : QWidget(parent), unlock_(std::move(unlock)) {
    setObjectName("techTree");
}

TechNodeCardButton* TechTreeView::makeCard(const TechNodeCard& card, QWidget* parent) {
    auto* button = new TechNodeCardButton(card, parent);
    const std::string id = card.node.id;
    connect(button, &QAbstractButton::clicked, this, [this, id] {
        if (unlock_) unlock_(id);
    });
    return button;
}

void TechTreeView::showTree(const TechTreeLayout& tree) {
    // A fresh column each time: the section keeps no state of its own.
    delete QWidget::layout();
    const QObjectList kids = children();
    for (QObject* child : kids) {
        if (child->isWidgetType()) delete child;
    }
    tierOne_.clear();
    branchCards_.clear();
    gridColumns_ = 0;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    QLabel* heading =
        ColonyStyle::label(TechTreeLayout::heading, TextStyle::caption, true, ColonyStyle::secondary(), this);
    QFont spaced = heading->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    heading->setFont(spaced);
    column->addWidget(heading);
    column->addWidget(
        ColonyStyle::label(TechTreeLayout::tierOneHeading, TextStyle::caption, false, ColonyStyle::secondary(), this));

    grid_ = new QGridLayout();
    grid_->setVerticalSpacing(10);
    grid_->setHorizontalSpacing(kColumnSpacing);
    column->addLayout(grid_);
    for (const auto& card : tree.tierOne) tierOne_.push_back(makeCard(card, this));
    placeGrid();

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    auto* branches = new QHBoxLayout();
    branches->setSpacing(16);
    const auto branchColumn = [&](const char* title, bool highlighted, const std::vector<TechNodeCard>& cards,
                                  QLabel** header) {
        auto* col = new QVBoxLayout();
        col->setSpacing(8);
        *header = ColonyStyle::label(title, TextStyle::caption, true,
                                     highlighted ? ColonyStyle::accentText() : ColonyStyle::secondary(), this);
        col->addWidget(*header);
        for (const auto& card : cards) {
            auto* button = makeCard(card, this);
            branchCards_.push_back(button);
            col->addWidget(button);
        }
        col->addStretch(1);
        branches->addLayout(col, 1);
        return col;
    };
    columnA_ = branchColumn(TechTreeLayout::branchATitle, tree.branchAHighlighted(), tree.branchA, &branchAHeader_);
    columnB_ = branchColumn(TechTreeLayout::branchBTitle, tree.branchBHighlighted(), tree.branchB, &branchBHeader_);
    column->addLayout(branches);
}

std::vector<TechNodeCardButton*> TechTreeView::cards() const {
    std::vector<TechNodeCardButton*> all = tierOne_;
    all.insert(all.end(), branchCards_.begin(), branchCards_.end());
    return all;
}

void TechTreeView::placeGrid() {
    if (grid_ == nullptr) return;
    const int columns = std::max(1, (width() + kColumnSpacing) / (minimumColumnWidth + kColumnSpacing));
    if (columns == gridColumns_) return;
    gridColumns_ = columns;
    for (auto* card : tierOne_) grid_->removeWidget(card);
    for (int c = 0; c < grid_->columnCount(); ++c) grid_->setColumnStretch(c, 0);
    for (std::size_t i = 0; i < tierOne_.size(); ++i) {
        grid_->addWidget(tierOne_[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    }
    for (int c = 0; c < columns; ++c) grid_->setColumnStretch(c, 1);
}

void TechTreeView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeGrid();
}

}  // namespace tinkertent
