#pragma once
// For whoever tunes the fleas' lines: each recent line with the generator that wrote it, how long
// it took, whether the cache answered, and why a template stood in when one did.

#include "PanelController.h"
#include "PanelSources.h"

class QLabel;

namespace tinkertent {

class PanelTextView;

class TinkertentDialogueInspector : public PanelController {
public:
    static constexpr int width = 520;
    static constexpr int height = 420;
    // Its bottom-right corner's distance from the screen's.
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
