#include "TinkertentPanels.h"

#include "ExportSources.h"
#include "HostPanelSources.h"
#include "PanelWindow.h"
#include "TinkertentDialogueInspector.h"
#include "TinkertentDragDownLog.h"
#include "TinkertentInnerLifePanel.h"
#include "TinkertentRecentThoughtsPanel.h"
#include "TinkertentSettingsPanel.h"
#include "TinkertentSignatureToast.h"
#include "TinkertentWatchPanel.h"
#include "platform/desktop/ActionNames.h"
#include "platform/desktop/ActionRegistry.h"

namespace tinkertent::TinkertentPanels {

void setInterfaceScale(double uiScale) { setPanelScale(uiScale); }

void registerActions() {
    ActionRegistry& registry = ActionRegistry::shared();
    registry.add(ActionNames::toggleRecentThoughts, [] { TinkertentRecentThoughtsPanel::shared().toggle(); });
    registry.add(ActionNames::toggleWatchPanel, [] { TinkertentWatchPanel::shared().toggle(); });
    registry.add(ActionNames::toggleDragDownLog, [] { TinkertentDragDownLog::shared().toggle(); });
    registry.add(ActionNames::toggleDialogueInspector, [] { TinkertentDialogueInspector::shared().toggle(); });
    registry.add(ActionNames::toggleAgentSettings, [] { TinkertentSettingsPanel::shared().toggle(); });
    ExportSources::shared().lastSignature = [] { return TinkertentSignatureToast::shared().lastMoment(); };
}

void connectHost(TinkertentAgentHost& host) { HostPanelSources::connect(host); }

void showInnerLife(const std::string& fleaID, const std::string& displayName) {
    TinkertentInnerLifePanel::shared().show(fleaID, displayName);
}

}  // namespace tinkertent::TinkertentPanels
