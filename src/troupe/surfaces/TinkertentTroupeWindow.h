#pragma once
// The "Cross-device troupe" window: a normal titled window whose whole content is the troupe
// settings form, at least 420 × 540. Made on the first show() and kept until its owner (the
// program's root) goes, before the application: closing only hides it, and the next show() brings the same window (and
// the form's state) back to the front and activates it. Main thread only.

#include <QWidget>

#include <memory>
#include <optional>

#include "troupe/surfaces/TroupeSettingsModel.h"
#include "troupe/sync/TroupePostgresEndpoint.h"

namespace tinkertent {

class TroupeSettingsView;
class TroupeStore;

class TinkertentTroupeWindow {
public:
    // The store must outlive the window.
    TinkertentTroupeWindow(TroupeStore& store,
                           std::optional<TroupePostgresEndpoint> endpoint = TroupePostgresEndpoint::production(),
                           TroupeSettingsModel::Services services = {});
    ~TinkertentTroupeWindow();
    TinkertentTroupeWindow(const TinkertentTroupeWindow&) = delete;
    TinkertentTroupeWindow& operator=(const TinkertentTroupeWindow&) = delete;

    void show();

    QWidget* window() const { return window_.get(); }
    TroupeSettingsView* form() const { return form_; }
    // The error text of the form's last failure, code and detail; none before the first show.
    std::optional<std::string> lastError() const;
    // The program quits: a bundle's export or import under way stops and leaves nothing half made
    // (TroupeBundleTransfer::stopAtQuit).
    void stopTransferAtQuit();

private:
    TroupeStore& store_;
    std::optional<TroupePostgresEndpoint> endpoint_;
    TroupeSettingsModel::Services services_;
    std::unique_ptr<QWidget> window_;
    TroupeSettingsView* form_ = nullptr;
};

}  // namespace tinkertent
