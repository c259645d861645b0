#pragma once
// The right-hand pane of the Colony window for one custom flea: header, animated preview, level
// bar, Practice, the inner-life card (voice, sliders, ambition, superstition, chat, traits) and
// the act's tech tree, in one scrolling column. A thin view over FleaDetailModel: every control
// writes through the model at once, and every change of the roster redraws the pane from the
// store's record. A control the user is working in (a slider held down, a text field whose text
// already stands for the stored value) is left as it is. Hidden, it skips the roster's changes and
// catches up when it is shown.

#include <QScrollArea>

#include <map>
#include <string>

#include "colony/FleaDetailModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace tinkertent {

class FleaPreviewWidget;
class NameLabel;
class RosterWatcher;
class TechTreeView;
class TraitPicker;

class FleaDetailView : public QScrollArea {
public:
    // A slider's range, mapped onto this many steps so it moves continuously.
    static constexpr int sliderSteps = 1000;

    FleaDetailView(FleaDetailModel model, const FleaArtSpec* art, QWidget* parent = nullptr);

    FleaDetailModel& model() { return model_; }
    // Redraws everything from the store's record.
    void refresh();

    // For tests and the window.
    NameLabel* nameLabel() const { return name_; }
    QLabel* callingLabel() const { return calling_; }
    QLabel* levelLabel() const { return level_; }
    QLabel* xpLabel() const { return xp_; }
    QProgressBar* levelBar() const { return bar_; }
    QPushButton* practiceButton() const { return practice_; }
    QPushButton* chatButton() const { return chat_; }
    QComboBox* voicePicker() const { return voice_; }
    QLabel* sampleLineLabel() const { return sample_; }
    QSlider* slider(const std::string& label) const;
    QLabel* sliderValue(const std::string& label) const;
    QLineEdit* ambitionField() const { return ambition_; }
    QLineEdit* superstitionField() const { return superstition_; }
    QPushButton* traitButton(const std::string& traitID) const;
    FleaPreviewWidget* preview() const { return preview_; }
    TechTreeView* techTree() const { return techTree_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct SliderRow {
        QSlider* slider;
        QLabel* value;
        double lo;
        double hi;
    };
    QWidget* buildInnerLifeCard(QWidget* parent);
    void addSliderRow(QVBoxLayout* into, const char* label, double lo, double hi, void (FleaDetailModel::*set)(double));
    void refreshSlider(const std::string& label, double value, const std::string& text);

    FleaDetailModel model_;
    RosterWatcher* watcher_ = nullptr;
    NameLabel* name_ = nullptr;
    QLabel* calling_ = nullptr;
    FleaPreviewWidget* preview_ = nullptr;
    QLabel* level_ = nullptr;
    QLabel* xp_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* practice_ = nullptr;
    QLabel* sample_ = nullptr;
    QComboBox* voice_ = nullptr;
    std::map<std::string, SliderRow> sliders_;
    QLineEdit* ambition_ = nullptr;
    QLineEdit* superstition_ = nullptr;
    QPushButton* chat_ = nullptr;
    TraitPicker* traits_ = nullptr;
    TechTreeView* techTree_ = nullptr;
};

}  // namespace tinkertent
