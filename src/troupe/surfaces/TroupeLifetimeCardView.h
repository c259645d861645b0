#pragma once
// "My troupe — a brief history": one TroupeLifetimeStats value as a card with a header naming the
// headline flea, eight figures in two columns and up to three sentences about notable fleas and
// anniversaries. It shows what it is given; a new value means a new card. Flea names are plain
// text.

#include <QWidget>

#include <string>
#include <vector>

#include "troupe/surfaces/TroupeLifetimeStats.h"

namespace tinkertent {

class TroupeLifetimeCardView : public QWidget {
public:
    explicit TroupeLifetimeCardView(TroupeLifetimeStats stats, QWidget* parent = nullptr);

    const TroupeLifetimeStats& stats() const { return stats_; }

    // The texts the card shows, for whoever wants them without drawing.
    static std::string subtitle(const TroupeLifetimeStats& stats);
    struct Tile {
        std::string label;
        std::string value;
    };
    static std::vector<Tile> tiles(const TroupeLifetimeStats& stats);
    static std::vector<std::string> footer(const TroupeLifetimeStats& stats);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TroupeLifetimeStats stats_;
};

}  // namespace tinkertent
