#pragma once
// The actions the troupe surfaces offer the shell: opening the cross-device troupe window
// (ActionNames::openTroupeWindow). Called once at launch, on the main thread.

namespace tinkertent::TroupeSurfaces {

void registerActions();

}  // namespace tinkertent::TroupeSurfaces
