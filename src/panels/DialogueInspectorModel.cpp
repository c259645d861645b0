#include "DialogueInspectorModel.h"

#include "PanelFeed.h"
#include "dialogue/FleaDialogueFallbackReason.h"
#include "platform/foundation/Text.h"

namespace tinkertent::DialogueInspectorModel {

namespace {

using W = PanelFont::Weight;

bool tookFallback(const DialogueDebugEntry& call) {
    return !call.fallback.empty() && call.fallback != enumName(FleaDialogueFallbackReason::noFallbackNeeded);
}

}  // namespace

Content build(const std::vector<DialogueDebugEntry>& ring, Date now, const FleaNamer& name) {
    const auto recent = PanelFeed::newestFirst(ring, maxEntries);
    std::size_t llm = 0, hits = 0, fallbacks = 0;
    for (const auto& call : recent) {
        if (call.generator == "llm") ++llm;
        if (call.cacheHit) ++hits;
        if (tookFallback(call)) ++fallbacks;
    }
    Content content;
    content.stats = std::to_string(recent.size()) + " recent · " + std::to_string(llm) + " llm · " +
                    text::counted(static_cast<long long>(hits), "cache hit", "cache hits") + " · " +
                    text::counted(static_cast<long long>(fallbacks), "fallback", "fallbacks");
    if (recent.empty()) {
        content.list.append(emptyText, PanelFont::system(12), PanelColor::white(0.5));
        return content;
    }
    for (const auto& call : recent) {
        const std::string head = fleaNameOf(name, call.flea) + "  ·  " + call.outcomeKind + "  ·  " + call.channel +
                                 "  ·  " + call.generator + " (" + std::to_string(call.latencyMs) + "ms" +
                                 (call.cacheHit ? " · cache" : "") + ")  ·  " + PanelFeed::wholeAge(now - call.at, "") +
                                 "\n";
        content.list.append(head, PanelFont::mono(10, W::semibold),
                            call.generator == "llm" ? PanelColor::yellow(0.85) : templateBlue(0.7));
        content.list.append("  \"" + call.line + "\"\n", PanelFont::system(12), PanelColor::white(0.92));
        if (tookFallback(call)) {
            content.list.append("  ↳ fallback: " + call.fallback + "\n", PanelFont::mono(9), fallbackPink(0.8));
        }
        content.list.append("\n", PanelFont{}, PanelColor{});
    }
    return content;
}

}  // namespace tinkertent::DialogueInspectorModel
