#pragma once
// The Colony window's content: a sidebar ("Colony") listing the custom fleas under "Your Fleas"
// with their calling and level badge, the "Join the Circus" button that opens the wizard sheet,
// and the detail pane of the chosen flea ("Select a flea or create one" until one is chosen).
// Redrawn whenever the roster changes while it is shown (and when it is shown again); the
// selection stays on its flea. Main thread only.

#include <QSize>
#include <QWidget>

#include <memory>

#include "colony/ColonyModel.h"
#include "colony/FleaDetailModel.h"
#include "flea/FleaArtSpec.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Preferences.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace tinkertent {

class FleaDetailView;
class RosterWatcher;
class WizardView;

class ColonyView : public QWidget {
public:
    struct Services {
        CustomFleaStore* store = nullptr;
        Preferences* prefs = nullptr;  // where the wizard remembers the voice
        ProgressionSpec spec{};
        const FleaArtSpec* art = nullptr;
        FleaDetailModel::ChatOpener chat{};
        const Clock* clock = nullptr;  // none: the system clock
    };

    // The least size of the Colony's window where the screen has room: small enough to fit above
    // the strip on a screen 768 pixels high. The list and the detail pane scroll.
    static constexpr QSize leastSize{640, 360};

    explicit ColonyView(Services services, QWidget* parent = nullptr);
    ~ColonyView() override;

    ColonyModel& model() { return model_; }

    // "Join the Circus": the wizard as a window-modal sheet.
    void openWizard();

    // For tests.
    QListWidget* list() const { return list_; }
    QPushButton* joinButton() const { return join_; }
    WizardView* wizard() const { return wizard_; }
    FleaDetailView* detail() const { return detail_; }
    QLabel* placeholder() const { return placeholder_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshList();
    void showSelection();

    Services services_;
    ColonyModel model_;
    RosterWatcher* watcher_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* join_ = nullptr;
    QStackedWidget* detailPane_ = nullptr;
    QLabel* placeholder_ = nullptr;
    FleaDetailView* detail_ = nullptr;
    WizardView* wizard_ = nullptr;
};

}  // namespace tinkertent
