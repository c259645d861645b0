#include "FleaEffects.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_set>

namespace tinkertent {
namespace {

std::optional<Rgba> colourOf(const std::optional<std::vector<double>>& rgb) {
    if (!rgb || rgb->size() < 3) return std::nullopt;
    return Rgba{(*rgb)[0], (*rgb)[1], (*rgb)[2], 1};
}

}  // namespace

std::optional<double> scaleUpValue(std::string_view text) {
    // A leading plus sign reads as the number it signs; from_chars itself refuses it.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

FleaEffectFlags resolveEffects(const CustomFlea& flea, const ProgressionSpec* spec) {
    FleaEffectFlags flags;
    if (spec == nullptr) return flags;
    const auto act = spec->acts.find(flea.discoveredAct);
    if (act == spec->acts.end() || act->second.techTree.empty()) return flags;

    const std::unordered_set<std::string> unlocked(flea.unlockedNodeIDs.begin(), flea.unlockedNodeIDs.end());
    double scaleSum = 0;
    for (const auto& node : act->second.techTree) {
        if (!unlocked.contains(node.id)) continue;
        const std::string& type = node.effectType;
        if (type == "sparkleTrail") {
            flags.hasSparkleTrail = true;
        } else if (type == "goldAccents") {
            flags.hasGoldAccents = true;
        } else if (type == "scaleUp") {
            if (const auto value = node.effectValue ? scaleUpValue(*node.effectValue) : std::nullopt) {
                scaleSum += *value;
                flags.scaleMultiplier =
                    std::clamp(1 + scaleSum, FleaEffectFlags::minScaleMultiplier, FleaEffectFlags::maxScaleMultiplier);
            }
        } else if (type == "colorTint") {
            if (const auto c = colourOf(node.effectRGB)) flags.tint = c;
        } else if (type == "auraGlow") {
            if (const auto c = colourOf(node.effectRGB)) flags.auraColor = c;
        } else if (type == "hat") {
            if (node.effectValue) flags.overrideHat = fleaHatKind(*node.effectValue);
        }
    }
    return flags;
}

}  // namespace tinkertent
