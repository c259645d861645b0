#pragma once
// Answers "why did that flea say that?" while templates or a local model are being tuned: each
// recent line beside where it came from and what it cost. The text is rebuilt whole on every
// refresh; thirty short entries lay out faster than a diff against the last refresh would run.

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
