#pragma once
// The recent-thoughts panel: a small floating panel near the top-right corner of the main screen
// listing the newest lines the fleas spoke, refreshed every second while it is shown.

#include "PanelController.h"
#include "PanelSources.h"

namespace tinkertent {

class PanelTextView;

class TinkertentRecentThoughtsPanel : public PanelController {
public:
    static constexpr int width = 340;
    static constexpr int height = 280;

    explicit TinkertentRecentThoughtsPanel(const PanelSources& sources, PanelScale scale = PanelScale());

    void refresh() override;
    PanelTextView* textView() const { return text_; }

protected:
    std::unique_ptr<QWidget> makeWindow(const QRect& screenArea) override;

private:
    const PanelSources& sources_;
    PanelTextView* text_ = nullptr;
};

}  // namespace tinkertent
