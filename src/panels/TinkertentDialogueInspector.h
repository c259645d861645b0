#pragma once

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
