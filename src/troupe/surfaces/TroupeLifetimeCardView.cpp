#include "TroupeLifetimeCardView.h"

#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tinkertent {
namespace {

QLabel* label(const std::string& text, QWidget* parent, double pointFactor, int alpha, bool bold = false) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(QString::fromStdString(text));
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * pointFactor);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QString("color: rgba(255,255,255,%1); background: transparent;").arg(alpha));
    return l;
}

}  // namespace

std::string TroupeLifetimeCardView::subtitle(const TroupeLifetimeStats& s) {
    if (!s.headlineFlea) return "No fleas in the troupe yet";
    return s.headlineFlea->name + " headlines, " + std::to_string(s.activeFleaCount) + " flea" +
           (s.activeFleaCount == 1 ? "" : "s") + " on the stage today";
}

std::vector<TroupeLifetimeCardView::Tile> TroupeLifetimeCardView::tiles(const TroupeLifetimeStats& s) {
    return {
        {"Days together", std::to_string(s.troupeAgeDays)},
        {"Total XP", std::to_string(s.totalXP)},
        {"Unlocks", std::to_string(s.totalUnlockedNodes)},
        {"Milestones", std::to_string(s.milestoneCount)},
        {"Rare events", std::to_string(s.rareSurpriseFires)},
        {"Time wound", s.totalHoursHuman()},
        {"Messages sent", std::to_string(s.totalMessagesSent)},
        {"Letters received", std::to_string(s.totalLettersWritten)},
    };
}

std::vector<std::string> TroupeLifetimeCardView::footer(const TroupeLifetimeStats& s) {
    std::vector<std::string> lines;
    if (s.longestRunningFlea) lines.push_back(s.longestRunningFlea->name + " has been with the troupe longest.");
    if (s.mostTalkedToFlea && s.totalMessagesSent >= 1) {
        lines.push_back("You talk to " + s.mostTalkedToFlea->name + " more than anyone.");
    }
    if (s.anniversariesEarned >= 1)
        lines.push_back(std::to_string(s.anniversariesEarned) + " anniversaries celebrated.");
    return lines;
}

TroupeLifetimeCardView::TroupeLifetimeCardView(TroupeLifetimeStats stats, QWidget* parent)
    : QWidget(parent), stats_(std::move(stats)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(18);

    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    for (QLabel* l : {label("🎪", this, 3.2, 255), label("My troupe — a brief history", this, 1.3, 255, true),
                      label(subtitle(stats_), this, 0.85, stats_.headlineFlea ? 178 : 153)}) {
        l->setAlignment(Qt::AlignHCenter);
        header->addWidget(l);
    }
    layout->addLayout(header);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(12);
    const auto all = tiles(stats_);
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto* tile = new QWidget(this);
        tile->setMinimumWidth(10);
        tile->setAttribute(Qt::WA_StyledBackground);
        tile->setStyleSheet("background: rgba(255,255,255,20); border-radius: 12px;");
        auto* column = new QVBoxLayout(tile);
        column->setContentsMargins(12, 10, 12, 10);
        column->setSpacing(4);
        column->addWidget(label(all[i].value, tile, 1.5, 255, true));
        column->addWidget(label(QString::fromStdString(all[i].label).toUpper().toStdString(), tile, 0.7, 140));
        grid->addWidget(tile, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* foot = new QVBoxLayout;
    foot->setSpacing(4);
    for (const auto& line : footer(stats_)) {
        QLabel* l = label(line, this, 0.7, 166);
        l->setAlignment(Qt::AlignHCenter);
        foot->addWidget(l);
    }
    layout->addLayout(foot);
}

void TroupeLifetimeCardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect(), 28, 28);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor::fromRgbF(0.16f, 0.08f, 0.04f));
    gradient.setColorAt(1, QColor::fromRgbF(0.32f, 0.13f, 0.06f));
    p.fillPath(clip, gradient);
}

}  // namespace tinkertent
