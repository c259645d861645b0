#include "HostPanelSources.h"

#include <qcoro/qcorotask.h>

#include "TinkertentSignatureToast.h"
#include "agent/host/TinkertentAgentHost.h"
#include "dialogue/DialogueCache.h"

namespace tinkertent::HostPanelSources {
namespace {

// Awaits the host's bond query and hands its answer on; a task nobody awaits runs to its end.
QCoro::Task<> answerBonds(TinkertentAgentHost& host, std::string flea, int limit,
                          std::function<void(std::vector<BondCount>)> done) {
    done(co_await host.topBonds(std::move(flea), limit));
}

}  // namespace

PanelSources make(TinkertentAgentHost& host, const Clock* clock) {
    PanelSources sources;
    TinkertentAgentHost* h = &host;
    sources.recentLines = [h] { return h->recentLines(); };
    sources.dialogueDebug = [h] { return h->dialogueDebug(); };
    sources.diagnostics = [h] { return h->agentScheduler().diagnostics(); };
    sources.attendedFleaID = [h] { return h->attendedFleaID(); };
    sources.topBonds = [h](const std::string& flea, int limit, std::function<void(std::vector<BondCount>)> done) {
        (void)answerBonds(*h, flea, limit, std::move(done));
    };
    sources.dialogueCacheCount = [h](std::function<void(std::size_t)> done) { done(h->dialogueCache().count()); };
    sources.setAutoSpotlight = [h](bool on) { h->setAutoSpotlightEnabled(on); };
    sources.clock = clock;
    return sources;
}

ExportSources makeExportSources(TinkertentAgentHost& host) {
    ExportSources sources;
    TinkertentAgentHost* h = &host;
    sources.recentLines = [h] { return h->recentLines(); };
    sources.attendedFleaID = [h] { return h->attendedFleaID(); };
    sources.channelStore = [h]() -> const DialogueChannelStore* { return &h->channelStore(); };
    sources.lastSignature = [] { return TinkertentSignatureToast::shared().lastMoment(); };
    return sources;
}

void connect(TinkertentAgentHost& host) {
    PanelSources::shared() = make(host);
    ExportSources::shared() = makeExportSources(host);
    host.setSignatureToast([](const std::string& flea, const std::string& actionRaw, const std::string& line) {
        TinkertentSignatureToast::shared().surface(flea, actionRaw, line);
    });
}

}  // namespace tinkertent::HostPanelSources
