#pragma once
// The settings form: display scale, deterministic timeline and its seed, the update check, and
// the diagnostics export, in a small floating window. Closing it with the title bar only hides
// it; the next open shows the controls as the user left them.

#include <QWidget>

#include <functional>

#include "SettingsModel.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tinkertent {

class SettingsWindow : public QWidget {
public:
    struct Actions {
        std::function<void()> save;         // reads form() and applies it
        std::function<void()> cancel;
        std::function<void()> diagnostics;
    };

    SettingsWindow(const SettingsForm& form, Actions actions);

    SettingsForm form() const;

private:
    QComboBox* scale_ = nullptr;
    QCheckBox* deterministic_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QCheckBox* updates_ = nullptr;
};

}  // namespace tinkertent
