#pragma once
// The window that shows DialogueInspectorModel's text: a stats label above a scrolling text view,
// both rebuilt on every tick of the panel controller's timer.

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
