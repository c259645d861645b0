#pragma once
// The cross-device troupe form: the sync switch, this device's troupe link, a pairing code for
// another device, the code sheet, the device list with its refresh and unlink buttons, unlinking
// this device, deleting the server copy after a confirmation, and the current error in plain
// words. Everything it shows comes from its TroupeSettingsModel, made once with the form; every
// effect is a model action started in a task of its own. Each time the form comes on screen it
// runs the model's bootstrap().
//
// Texts that come from the server or another device (names, kinds, codes, errors) are shown as
// plain text. Main thread only.

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include "troupe/surfaces/TroupeSettingsModel.h"
#include "troupe/sync/TroupePostgresEndpoint.h"

#include <QMessageBox>

#include "troupe/surfaces/TroupeRedeemSheet.h"

class QScrollArea;
class QVBoxLayout;

namespace tinkertent {

class TroupeStore;

class TroupeSettingsView : public QWidget {
public:
    // `store` must outlive the view and its model.
    explicit TroupeSettingsView(TroupeStore& store,
                                std::optional<TroupePostgresEndpoint> endpoint = TroupePostgresEndpoint::production(),
                                TroupeSettingsModel::Services services = {}, QWidget* parent = nullptr);
    ~TroupeSettingsView() override;

    TroupeSettingsModel& model() { return *model_; }
    // The sheet while it is shown.
    TroupeRedeemSheet* redeemSheet() const { return sheet_; }
    QMessageBox* deleteConfirmation() const { return confirm_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void presentSheetOrDialog();
    QWidget* buildContent();

    std::shared_ptr<TroupeSettingsModel> model_;
    QScrollArea* scroll_ = nullptr;
    QPointer<TroupeRedeemSheet> sheet_;
    QPointer<QMessageBox> confirm_;
    bool rebuildPending_ = false;
};

}  // namespace tinkertent
