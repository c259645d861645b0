#pragma once
// The tech tree section of the flea detail pane: "TECH TREE", the tier-1 grid (as many columns
// of at least 180 points as fit), a divider, and the Branch A and Branch B columns. Each node is
// a card button drawn by hand whose colours, icon and outline follow its state; only a ready card
// responds, and pressing it asks the model to unlock the node. Rebuilt from a layout on every
// change of the roster.

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "colony/TechTreeModel.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace tinkertent {

class TechNodeCardButton : public QAbstractButton {
public:
    TechNodeCardButton(TechNodeCard card, QWidget* parent = nullptr);
    const TechNodeCard& card() const { return card_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TechNodeCard card_;
};

class TechTreeView : public QWidget {
public:
    static constexpr int minimumColumnWidth = 180;

    using Unlock = std::function<void(const std::string& nodeID)>;
    TechTreeView(Unlock unlock, QWidget* parent = nullptr);

    void showTree(const TechTreeLayout& layout);
    // Every card, tier 1 first, then Branch A, then Branch B.
    std::vector<TechNodeCardButton*> cards() const;
    QLabel* branchAHeader() const { return branchAHeader_; }
    QLabel* branchBHeader() const { return branchBHeader_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeGrid();
    TechNodeCardButton* makeCard(const TechNodeCard& card, QWidget* parent);

    Unlock unlock_;
    QGridLayout* grid_ = nullptr;
    QVBoxLayout* columnA_ = nullptr;
    QVBoxLayout* columnB_ = nullptr;
    QLabel* branchAHeader_ = nullptr;
    QLabel* branchBHeader_ = nullptr;
    std::vector<TechNodeCardButton*> tierOne_;
    std::vector<TechNodeCardButton*> branchCards_;
    int gridColumns_ = 0;
};

}  // namespace tinkertent
