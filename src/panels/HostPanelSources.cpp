#include "HostPanelSources.h"

#include "dialogue/DialogueCache.h"
#include "host/TinkertentAgentHost.h"

namespace tinkertent::HostPanelSources {

PanelSources make(TinkertentAgentHost& host, const Clock* clock) {
    PanelSources sources;
    TinkertentAgentHost* h = &host;
    // What the panels show of the lines: nothing while they are held back, nor after it what came then.
    sources.recentLines = [h] { return h->shownLines(); };
    sources.dialogueDebug = [h] { return h->shownDialogueCalls(); };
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
    // Nor do the exports while the lines are held back (the day's chapter written at quit among
    // them): no line, no diary, no signature moment.
    sources.recentLines = [h] { return h->shownLines(); };
    sources.attendedFleaID = [h] { return h->attendedFleaID(); };
    sources.channelStore = [h]() -> const DialogueChannelStore* {
        return h->linesHeld() ? nullptr : &h->channelStore();
    };
    sources.entryShown = [h](const Uuid& entry) { return h->shownEntry(entry); };
    sources.lastSignature = [h, lastSignature = std::move(lastSignature)] {
        return h->linesHeld() || !lastSignature ? SignatureMoment{} : lastSignature();
    };
    return sources;
}

}  // namespace tinkertent::HostPanelSources
