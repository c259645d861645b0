#pragma once
// The create-a-flea wizard as a window-modal sheet of 500 × 600 over the Colony window: the
// customize step in a scrolling column, the three calling questions, and the reveal. A thin view
// over WizardModel; it closes itself (accepted) once the welcome button has created the flea.
// It offers no cancel: Escape and the window's close button leave it open, as the wizard ends
// only on its reveal step.

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "colony/WizardModel.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QComboBox;
class QSlider;
class QStackedWidget;
class QVBoxLayout;

namespace tinkertent {

class TraitPicker;

class WizardView : public QDialog {
public:
    static constexpr int sheetWidth = 500;
    static constexpr int sheetHeight = 600;
    static constexpr int minimumSheetHeight = 360;
    static constexpr int sliderSteps = 1000;

    WizardView(std::unique_ptr<WizardModel> model, QWidget* parent);
    ~WizardView() override;

    WizardModel& model() { return *model_; }

    // For tests.
    QLineEdit* nameField() const { return name_; }
    QLabel* nameCounterLabel() const { return nameCounter_; }
    QPushButton* findMyActButton() const { return findMyAct_; }
    QPushButton* randomizeButton() const { return randomize_; }
    const std::vector<QPushButton*>& colorChips() const { return colorChips_; }
    const std::vector<QPushButton*>& hatChips() const { return hatChips_; }
    QPushButton* traitButton(const std::string& traitID) const;
    const std::vector<QPushButton*>& answerButtons() const { return answers_; }
    QLabel* questionLabel() const { return question_; }
    QPushButton* welcomeButton() const { return welcome_; }
    QStackedWidget* steps() const { return steps_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The customise step, top to bottom: the name, the looks, the inner life, the traits and the
    // button that goes on to the questions.
    QWidget* buildCustomizeStep();
    void addNameRows(QVBoxLayout* column);
    void addColourChips(QVBoxLayout* column);
    void addHatChips(QVBoxLayout* column);
    void addInnerLifeHeading(QVBoxLayout* column);
    void addVoiceRows(QVBoxLayout* column);
    void addStoryFields(QVBoxLayout* column);
    void addTraitPicker(QVBoxLayout* column);
    void addFindMyAct(QVBoxLayout* column);
    QWidget* buildQuizStep();
    QWidget* buildRevealStep();
    void addSliderRow(QVBoxLayout* into, const char* label, double lo, double hi, double* value, const char* format);
    void refreshCustomize();
    void showStep();

    std::unique_ptr<WizardModel> model_;
    bool appeared_ = false;
    QStackedWidget* steps_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* nameCounter_ = nullptr;
    QPushButton* randomize_ = nullptr;
    std::vector<QPushButton*> colorChips_;
    std::vector<QPushButton*> hatChips_;
    QComboBox* voice_ = nullptr;
    QLabel* sample_ = nullptr;
    TraitPicker* traits_ = nullptr;
    QPushButton* findMyAct_ = nullptr;
    QLabel* counter_ = nullptr;
    QLabel* question_ = nullptr;
    std::vector<QPushButton*> answers_;
    QLabel* revealHeading_ = nullptr;
    QLabel* revealEmoji_ = nullptr;
    QLabel* revealCalling_ = nullptr;
    QPushButton* welcome_ = nullptr;
};

}  // namespace tinkertent
