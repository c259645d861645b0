#pragma once
// The cross-device troupe form: the sync switch with the running sync's status (on or off and
// why, the database, the last push and pull, what waits, the current problem in the error copy's
// words, "Sync now"), the troupe database's setting, the export and import of troupe bundles
// (file dialogs, merge or replace, progress, the outcome), this device's troupe link, a pairing
// code for another device, the code sheet, the device list with its refresh and unlink buttons,
// unlinking this device, deleting the server copy after a confirmation, and the current error in
// plain words (scrolled into view when an action the user started fails). Everything it shows
// comes from its TroupeSettingsModel, made once with the form; every effect is a model action
// started in a task of its own. Each time the form comes on screen it runs the model's
// bootstrap(). The sync rows and the progress are updated in place, at most once a frame and
// every second while the form is shown.
//
// Texts that come from the server or another device (names, kinds, codes, errors) are shown as
// plain text. Main thread only.

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorofwd.h>

#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "troupe/surfaces/ElidingLabel.h"
#include "troupe/surfaces/TroupeSettingsModel.h"
#include "troupe/sync/TroupePostgresEndpoint.h"

#include <QFileDialog>
#include <QMessageBox>

#include "troupe/surfaces/TroupeRedeemSheet.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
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
    // The export's or import's file dialog, and the import's merge-or-replace question, while shown.
    QFileDialog* fileDialog() const { return fileDialog_; }
    QMessageBox* importQuestion() const { return importQuestion_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct SyncRows {
        QPointer<QLabel> state;
        QPointer<ElidingLabel> database, lastPush, lastPull, waiting;
        QPointer<QWidget> problem;
        QPointer<QLabel> problemTitle, problemBody, problemHint;
        QPointer<QPushButton> syncNow;
        QPointer<QProgressBar> progress;
        QPointer<QLabel> fleasOutsideLog;
    };

    // Starts a server action the user asked for: should it fail, the form scrolls to its words.
    void act(QCoro::Task<> running);
    void scheduleRebuild();
    void rebuild();
    void presentSheetOrDialog();
    QWidget* buildContent();
    QWidget* buildSyncSection(QWidget* content);
    QWidget* buildDatabaseSection(QWidget* content);
    QWidget* buildBundleSection(QWidget* content);
    QWidget* buildTroupeSection(QWidget* content);
    QWidget* buildPairingSection(QWidget* content, Date now);
    QWidget* buildDevicesSection(QWidget* content, Date now);
    QWidget* buildLinkActionsSection(QWidget* content);
    QWidget* buildErrorSection(QWidget* content, const std::string& error);
    QWidget* buildPrivacyNote(QWidget* content);
    void scheduleSyncRefresh();
    void refreshSyncRows();
    void chooseExportFile();
    void chooseImportFile();
    void askImportMode(const QString& file);

    std::shared_ptr<TroupeSettingsModel> model_;
    QScrollArea* scroll_ = nullptr;
    QPointer<TroupeRedeemSheet> sheet_;
    QPointer<QMessageBox> confirm_;
    QPointer<QFileDialog> fileDialog_;
    QPointer<QMessageBox> importQuestion_;
    SyncRows rows_;
    QTimer* ticker_ = nullptr;  // the relative times, while shown
    std::optional<std::string> databaseMessage_;
    bool rebuildPending_ = false;
    bool syncRefreshPending_ = false;
    QPointer<QWidget> errorSection_;  // while the form shows the last failure
    bool revealError_ = false;        // the user started an action: its failure is to be brought into view
};

}  // namespace tinkertent
