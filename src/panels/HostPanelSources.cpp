#include "HostPanelSources.h"

#include <qcoro/qcorotask.h>

#include "TinkertentSignatureToast.h"
#include "agent/host/TinkertentAgentHost.h"
#include "dialogue/DialogueCache.h"

namespace tinkertent::HostPanelSources {
namespace {

std::vector<SpokenLine> spokenLines(const TinkertentAgentHost& host) {
    std::vector<SpokenLine> out;
    out.reserve(host.recentLines().size());
    for (const auto& l : host.recentLines()) out.push_back({l.fleaName, l.actionRaw, l.line, l.at});
    return out;
}

// Awaits the host's bond query and hands its answer on; a task nobody awaits runs to its end.
QCoro::Task<> answerBonds(TinkertentAgentHost& host, std::string flea, int limit,
                          std::function<void(std::vector<BondCount>)> done) {
    const auto bonds = co_await host.topBonds(std::move(flea), limit);
    std::vector<BondCount> out;
    out.reserve(bonds.size());
    for (const auto& b : bonds) out.push_back({b.partner, b.count});
    done(std::move(out));
}

}  // namespace

PanelSources make(TinkertentAgentHost& host, const Clock* clock) {
    PanelSources sources;
    TinkertentAgentHost* h = &host;
    sources.recentLines = [h] { return spokenLines(*h); };
    sources.dialogueDebug = [h] {
        std::vector<DialogueCallRecord> out;
        out.reserve(h->dialogueDebug().size());
        for (const auto& e : h->dialogueDebug()) {
            out.push_back({e.flea, e.outcomeKind, e.channel, e.generator, e.cacheHit, e.latencyMs, e.fallback, e.line,
                           e.at});
        }
        return out;
    };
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
    sources.recentLines = [h] { return spokenLines(*h); };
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
