#include "TinkertentPanels.h"

#include "TinkertentDialogueInspector.h"
#include "TinkertentDragDownLog.h"
#include "TinkertentInnerLifePanel.h"
#include "TinkertentRecentThoughtsPanel.h"
#include "TinkertentSettingsPanel.h"
#include "TinkertentSignatureToast.h"
#include "TinkertentTimelineWindow.h"
#include "TinkertentWatchPanel.h"
#include "platform/desktop/ActionNames.h"
#include "platform/desktop/ActionRegistry.h"

namespace tinkertent {

TinkertentPanels::TinkertentPanels(const PanelSources& sources, InputMonitor& input, Preferences& preferences,
                                   Paths paths, PanelScale scale)
    : recentThoughts_(std::make_unique<TinkertentRecentThoughtsPanel>(sources, scale)),
      watch_(std::make_unique<TinkertentWatchPanel>(sources, scale)),
      dragDownLog_(std::make_unique<TinkertentDragDownLog>(sources, input, scale)),
      dialogueInspector_(std::make_unique<TinkertentDialogueInspector>(sources, scale)),
      settings_(std::make_unique<TinkertentSettingsPanel>(sources, preferences, std::move(paths), scale)),
      timeline_(std::make_unique<TinkertentTimelineWindow>(sources, scale)),
      innerLife_(std::make_unique<TinkertentInnerLifePanel>(
          sources, [this](const std::string& id, const std::string& name) { timeline_->show(id, name); }, scale)),
      signatureToast_(std::make_unique<TinkertentSignatureToast>(TinkertentSignatureToast::Init{
          .clock = nullptr, .preferences = &preferences, .chime = {}, .scale = scale})) {}

TinkertentPanels::~TinkertentPanels() {
    if (!registered_) return;
    ActionRegistry& registry = ActionRegistry::shared();
    for (const std::string* name :
         {&ActionNames::toggleRecentThoughts, &ActionNames::toggleWatchPanel, &ActionNames::toggleDragDownLog,
          &ActionNames::toggleDialogueInspector, &ActionNames::toggleAgentSettings}) {
        registry.remove(*name);
    }
}

void TinkertentPanels::registerActions() {
    ActionRegistry& registry = ActionRegistry::shared();
    registry.add(ActionNames::toggleRecentThoughts, [this] { recentThoughts_->toggle(); });
    registry.add(ActionNames::toggleWatchPanel, [this] { watch_->toggle(); });
    registry.add(ActionNames::toggleDragDownLog, [this] { dragDownLog_->toggle(); });
    registry.add(ActionNames::toggleDialogueInspector, [this] { dialogueInspector_->toggle(); });
    registry.add(ActionNames::toggleAgentSettings, [this] { settings_->toggle(); });
    registered_ = true;
}

void TinkertentPanels::showInnerLife(const std::string& fleaID, const std::string& displayName) {
    innerLife_->show(fleaID, displayName);
}

}  // namespace tinkertent
