#pragma once
// A tool for whoever tunes the line templates or the local model: when a flea says something odd,
// this is where to see what made the line. Each refresh sets the whole text again; so few short
// entries lay out faster than working out what changed since the last one would.

#include "PanelController.h"
#include "PanelSources.h"

class QLabel;

namespace tinkertent {

class PanelTextView;

class TinkertentDialogueInspector : public PanelController {
public:
    static constexpr int width = 520;
    static constexpr int height = 420;
    // How far it keeps from the screen area's right and bottom edges.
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
