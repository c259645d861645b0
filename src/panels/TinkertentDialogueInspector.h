#pragma once
// The dialogue inspector, for whoever tunes the fleas' lines: a panel with its own title bar in
// the bottom-right corner of the primary screen that shows how the latest lines were made
// (DialogueInspectorModel). While it is shown it reads the host's calls again every 1.5 seconds;
// hidden, it reads nothing.

#include "PanelController.h"
#include "PanelSources.h"

class QLabel;

namespace tinkertent {

class PanelTextView;

class TinkertentDialogueInspector : public PanelController {
public:
    static constexpr int width = 520;
    static constexpr int height = 420;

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
