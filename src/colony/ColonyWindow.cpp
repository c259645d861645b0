#include "ColonyWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "colony/ColonyModel.h"
#include "colony/ColonyView.h"
#include "flea/CustomFleaStore.h"
#include "flea/FleaArtSpec.h"
#include "flea/ProgressionSpec.h"
#include "platform/desktop/ActionNames.h"
#include "platform/desktop/ActionRegistry.h"
#include "platform/foundation/Preferences.h"

namespace tinkertent {
namespace {

QWidget* theWindow = nullptr;
ColonyView* theView = nullptr;

FleaDetailModel::ChatOpener& chatOpener() {
    static FleaDetailModel::ChatOpener opener;
    return opener;
}

}  // namespace

namespace Colony {

void registerActions() { ActionRegistry::shared().add(ActionNames::openColony, [] { openColonyWindow(); }); }

void setChatOpener(FleaDetailModel::ChatOpener opener) { chatOpener() = std::move(opener); }

}  // namespace Colony

void openColonyWindow() {
    if (theWindow == nullptr) {
        // Kept for the process: closing only hides it.
        theWindow = new QWidget(nullptr, Qt::Window);
        theWindow->setObjectName("colonyWindow");
        theWindow->setWindowTitle(ColonyModel::title);
        auto* layout = new QVBoxLayout(theWindow);
        layout->setContentsMargins(0, 0, 0, 0);
        theView = new ColonyView({.store = &CustomFleaStore::shared(),
                                  .prefs = &Preferences::standard(),
                                  .spec = *shippedProgressionSpec(),
                                  .art = &FleaArtSpec::shared(),
                                  .chat = chatOpener()},
                                 theWindow);
        layout->addWidget(theView);
        theWindow->resize(800, 600);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            theWindow->move(screen->availableGeometry().center() - theWindow->rect().center());
        }
    }
    theWindow->show();
    theWindow->raise();
    theWindow->activateWindow();
}

QWidget* colonyWindow() { return theWindow; }
ColonyView* colonyView() { return theView; }

}  // namespace tinkertent
