#pragma once
// The dialogue inspector, a tool for tuning the fleas' lines: a titled panel in the bottom-right
// corner of the primary screen showing how the latest lines were made (its text comes from
// DialogueInspectorModel). It rereads the host's calls every 1.5 seconds while shown and costs
// nothing while hidden.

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
