#pragma once
// The recent-thoughts panel: a small floating panel near the top-right corner of the main screen
// listing the newest lines the fleas spoke, refreshed every second while it is shown. Its close
// button and Escape (once a click has given it the keyboard) close it.

#include "PanelController.h"
#include "PanelSources.h"

class QToolButton;

namespace tinkertent {

class PanelTextView;

class TinkertentRecentThoughtsPanel : public PanelController {
public:
    static constexpr int width = 340;
    static constexpr int height = 280;

    explicit TinkertentRecentThoughtsPanel(const PanelSources& sources, PanelScale scale = PanelScale());

    void refresh() override;
    PanelTextView* textView() const { return text_; }
    QToolButton* closeButton() const { return close_; }

protected:
    std::unique_ptr<QWidget> makeWindow(const QRect& screenArea) override;

private:
    const PanelSources& sources_;
    PanelTextView* text_ = nullptr;
    QToolButton* close_ = nullptr;
};

}  // namespace tinkertent
