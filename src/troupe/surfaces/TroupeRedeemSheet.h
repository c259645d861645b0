#pragma once
// The sheet in which the user types the pairing code shown on another device. The link button
// takes exactly six characters (as the user sees them), whatever they are, and hands the code as
// typed to the model's redeem(code); a failure shows the error copy's words for its error text
// (title, body and hint; never the code or its detail) in red under the field and keeps the code, a success closes the
// sheet. "Cancel" closes it at once; an attempt under way still completes in the model. A window-modal dialog over the
// form; main thread only.

#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tinkertent {

class TroupeSettingsModel;

class TroupeRedeemSheet : public QDialog {
public:
    TroupeRedeemSheet(TroupeSettingsModel& model, QWidget* parent);

    QLineEdit* codeField() const { return field_; }
    QPushButton* linkButton() const { return link_; }
    bool isRedeeming() const { return isRedeeming_; }
    const std::optional<std::string>& error() const { return error_; }  // the error text, not shown

    // What the link button does.
    void link();

private:
    void refresh();

    TroupeSettingsModel& model_;
    QLineEdit* field_ = nullptr;
    QLabel* errorLine_ = nullptr;
    QPushButton* link_ = nullptr;
    bool isRedeeming_ = false;
    std::optional<std::string> error_;
};

}  // namespace tinkertent
