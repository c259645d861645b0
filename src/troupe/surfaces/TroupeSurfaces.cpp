#include "TroupeSurfaces.h"

#include "platform/desktop/ActionNames.h"
#include "platform/desktop/ActionRegistry.h"
#include "troupe/surfaces/TinkertentTroupeWindow.h"

namespace tinkertent::TroupeSurfaces {

void registerActions() {
    ActionRegistry::shared().add(ActionNames::openTroupeWindow, [] { TinkertentTroupeWindow::shared().show(); });
}

}  // namespace tinkertent::TroupeSurfaces
