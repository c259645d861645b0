#include "HostPanelSources.h"

#include "dialogue/DialogueCache.h"
#include "host/TinkertentAgentHost.h"

namespace tinkertent::HostPanelSources {

PanelSources make(TinkertentAgentHost& host, const Clock* clock) {
    PanelSources sources;
    TinkertentAgentHost* h = &host;
    sources.recentLines = [h] { return h->spokenLines().lines(); };
    sources.dialogueDebug = [h] { return h->dialogueDebug(); };
    sources.diagnostics = [h] { return h->agentScheduler().diagnostics(); };
    sources.attendedFleaID = [h] { return h->attendedFleaID(); };
    sources.topBonds = [h](const std::string& flea, int limit, std::function<void(std::vector<BondCount>)> done) {
        done(h->topBonds(flea, limit));
    };
    sources.dialogueCacheCount = [h](std::function<void(std::size_t)> done) { done(h->dialogueCache().count()); };
    sources.setAutoSpotlight = [h](bool on) { h->setAutoSpotlightEnabled(on); };
    sources.clock = clock;
    return sources;
}

ExportSources makeExportSources(TinkertentAgentHost& host, std::function<SignatureMoment()> lastSignature) {
    ExportSources sources;
    TinkertentAgentHost* h = &host;
    sources.recentLines = [h] { return h->spokenLines().lines(); };
    sources.attendedFleaID = [h] { return h->attendedFleaID(); };
    sources.channelStore = [h]() -> const DialogueChannelStore* { return &h->channelStore(); };
    sources.lastSignature = std::move(lastSignature);
    return sources;
}

}  // namespace tinkertent::HostPanelSources
