#pragma once
// For whoever tunes the fleas' talk: how the latest lines came about (which flea, which generator,
// how long it took, whether the cache answered or a fallback stepped in), under a line of counts.
// Both are rebuilt on each refresh; thirty entries cost less to redraw than to diff.

#include "PanelController.h"
#include "PanelSources.h"

class QLabel;

namespace tinkertent {

class PanelTextView;

class TinkertentDialogueInspector : public PanelController {
public:
    static constexpr int width = 520;
    static constexpr int height = 420;
    // Margins to the screen area's right and bottom edges.
    static constexpr int rightInset = 24;
    static constexpr int bottomInset = 80;

    explicit TinkertentDialogueInspector(const PanelSources& sources, PanelScale scale = PanelScale());

    void refresh() override;
    PanelTextView* textView() const { return text_; }
    QLabel* statsLabel() const { return stats_; }

protected:
    std::unique_ptr<QWidget> makeWindow(const QRect& screenArea) override;

private:
    const PanelSources& sources_;
    PanelTextView* text_ = nullptr;
    QLabel* stats_ = nullptr;
};

}  // namespace tinkertent
