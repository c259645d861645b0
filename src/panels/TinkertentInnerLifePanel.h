#pragma once
// The inner-life panel: one flea from the inside — its name, latest intents, four mood bars, its
// strongest bonds and its last lines — in a floating panel left of the recent thoughts. `show`
// always shows it and points it at a flea; refreshed every second while shown.

#include <optional>
#include <string>

#include "PanelController.h"
#include "PanelSources.h"

class QLabel;
class QPushButton;

namespace tinkertent {

class MoodBarsView;
class PanelTextView;

class TinkertentInnerLifePanel : public FleaPanelController {
public:
    static constexpr int width = 320;
    static constexpr int height = 360;

    // `openTimeline` opens the timeline for a flea (the panels' own timeline window); the
    // timeline button does nothing without it.
    explicit TinkertentInnerLifePanel(const PanelSources& sources,
                                      std::function<void(const std::string&, const std::string&)> openTimeline = {},
                                      PanelScale scale = PanelScale());

    void refresh() override;

    QLabel* nameLabel() const { return name_; }
    QLabel* voiceLabel() const { return voice_; }
    QLabel* bondsLabel() const { return bonds_; }
    MoodBarsView* moodBars() const { return moodBars_; }
    QPushButton* timelineButton() const { return timelineButton_; }
    PanelTextView* linesText() const { return lines_; }

protected:
    std::unique_ptr<QWidget> makeWindow(const QRect& screenArea) override;
    std::string title(const std::string& displayName) const override;

private:
    const PanelSources& sources_;
    std::function<void(const std::string&, const std::string&)> openTimeline_;
    QLabel* name_ = nullptr;
    QLabel* voice_ = nullptr;
    MoodBarsView* moodBars_ = nullptr;
    QLabel* bonds_ = nullptr;
    QPushButton* timelineButton_ = nullptr;
    PanelTextView* lines_ = nullptr;
};

}  // namespace tinkertent
