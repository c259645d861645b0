#pragma once
// The settings form in a small floating window: the display scale, the model server and its model,
// the troupe server, the switches (tray mode, start at login, the update check, counting typing
// in every program from the input devices, with what that access costs), and under
// "Advanced" the deterministic timeline and its seed; Save, Cancel and the diagnostics export.
// A field an environment variable sets shows that value read-only and names the variable; what is
// wrong with a field shows under it, checked again a moment after each edit, so a mended field
// loses its complaint before Save. Closing the window with the title bar only hides it; the next
// open shows the controls as the user left them. On a screen whose room above the strip is shorter
// than the form, the form scrolls above its buttons.
//
// A switch is one row in its section (`addSwitch`): a new one is a field of the form, a row and a
// line in `form()`.

#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SettingsModel.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace tinkertent {

class SettingsWindow : public QWidget {
public:
    struct Actions {
        std::function<void()> save;  // reads form() and applies it
        std::function<void()> cancel;
        std::function<void()> diagnostics;
        std::function<void()> relaunch;  // starts the program again with what is stored
    };

    // How long typing rests before the fields are checked again.
    static constexpr std::chrono::milliseconds checkPause{600};

    SettingsWindow(const SettingsForm& form, Actions actions);

    SettingsForm form() const;

    // Each field's problem under it; a field without one shows its note again.
    void showProblems(const SettingsProblems& problems);
    // After a save whose settings the program takes up only when it starts again: says which and
    // offers to relaunch now.
    void offerRelaunch(const std::vector<std::string>& settings);

    // The whole form with its buttons; the window is shorter only where the screen's room is.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TextRow {
        QLineEdit* edit = nullptr;
        QLabel* note = nullptr;
        std::string overriddenBy;
        std::string hint;  // shown while there is neither a variable to name nor a problem
    };

    TextRow addTextRow(QVBoxLayout* section, const char* title, const SettingsTextField& field, const char* placeholder,
                       const char* hint = "");
    QCheckBox* addSwitch(QVBoxLayout* section, const char* text, bool checked);
    static void showNote(const TextRow& row, const std::string& problem);
    // The text fields' problems as they read now; the login switch's stays as Save left it.
    void checkFields();
    static SettingsTextField fieldOf(const TextRow& row);

    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;  // the form above the buttons
    QHBoxLayout* buttons_ = nullptr;
    QComboBox* scale_ = nullptr;  // none while a variable sets the scale
    std::optional<SettingsScaleOverride> scaleOverride_;
    TextRow modelServer_;
    TextRow modelName_;
    TextRow troupeServer_;
    QCheckBox* trayMode_ = nullptr;
    QCheckBox* startAtLogin_ = nullptr;
    QLabel* startAtLoginProblem_ = nullptr;
    QCheckBox* updates_ = nullptr;
    std::string updatesUnavailable_;
    QTimer* checkTimer_ = nullptr;
    QCheckBox* deviceInput_ = nullptr;
    std::string deviceInputOverriddenBy_;
    QToolButton* advancedToggle_ = nullptr;
    QWidget* advanced_ = nullptr;
    QCheckBox* deterministic_ = nullptr;
    QLineEdit* seed_ = nullptr;
    std::string deterministicOverriddenBy_;
    std::string seedOverriddenBy_;
    QWidget* relaunchRow_ = nullptr;
    QLabel* relaunchText_ = nullptr;
};

}  // namespace tinkertent
