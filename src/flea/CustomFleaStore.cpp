#include "CustomFleaStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/Saturating.h"

namespace tinkertent {
namespace {

bool contains(const std::vector<std::string>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

CustomFleaStore::CustomFleaStore(Preferences& prefs, const Clock& clock, Reporter report)
    : prefs_(prefs), clock_(clock), report_(std::move(report)) {
    load();
}

CustomFleaStore::~CustomFleaStore() { flush(); }

void CustomFleaStore::setFleas(std::vector<CustomFlea> fleas) {
    willChange();
    fleas_ = std::move(fleas);
}

CustomFleaStore::ObserverToken CustomFleaStore::addObserver(Observer observer) {
    return observers_.add(std::move(observer));
}

void CustomFleaStore::removeObserver(ObserverToken token) { observers_.remove(token); }

void CustomFleaStore::setTroupeMirror(TroupeMirror mirror) { mirror_ = std::move(mirror); }

bool CustomFleaStore::mirrorsToTroupe() const { return mirror_ && prefs_.boolValue(dualWriteKey); }

void CustomFleaStore::batchExperienceSaves(SaveThrottle::Later later) { experienceSaves_.setLater(std::move(later)); }

void CustomFleaStore::flush() { experienceSaves_.flush(); }

void CustomFleaStore::willChange() { observers_.notify(); }

CustomFlea* CustomFleaStore::find(const Uuid& fleaID) {
    const auto it = std::find_if(fleas_.begin(), fleas_.end(), [&](const CustomFlea& f) { return f.id == fleaID; });
    return it == fleas_.end() ? nullptr : &*it;
}

// Both take a copy first: the given flea may be an element of the roster itself.
void CustomFleaStore::add(CustomFlea flea) {
    willChange();
    fleas_.push_back(flea);
    experienceSaves_.saveNow();
    troupeEmit(CustomFleaCreated{std::move(flea)});
}

void CustomFleaStore::remove(const CustomFlea& flea) {
    const Uuid id = flea.id;
    // Nothing to delete: no save and no delete event for a flea this roster never held.
    if (!find(id)) return;
    willChange();
    std::erase_if(fleas_, [&](const CustomFlea& f) { return f.id == id; });
    experienceSaves_.saveNow();
    troupeEmit(CustomFleaDeleted{id});
}

void CustomFleaStore::addXP(std::int64_t amount, const Uuid& fleaID) {
    CustomFlea* flea = find(fleaID);
    if (!flea) return;
    willChange();
    flea->xp = saturatingAdd(flea->xp, amount);
    experienceSaves_.request();
    if (amount > 0) troupeEmit(CustomFleaXPEarned{fleaID, amount, CustomFleaXPSource::practice});
}

void CustomFleaStore::addXPToAll(std::int64_t amount) {
    for (auto& flea : fleas_) {
        willChange();
        flea.xp = saturatingAdd(flea.xp, amount);
    }
    experienceSaves_.request();
    if (amount >= 1) troupeEmit(CustomFleaXPEarned{std::nullopt, amount, CustomFleaXPSource::click});
}

bool CustomFleaStore::unlock(std::string_view nodeID, const Uuid& fleaID, const ProgressionSpec& spec) {
    CustomFlea* flea = find(fleaID);
    if (!flea) return false;

    static const std::vector<ProgressionSpec::TechNode> noTree;
    const auto act = spec.acts.find(flea->discoveredAct);
    const auto& tree = act == spec.acts.end() ? noTree : act->second.techTree;
    const auto node = std::find_if(tree.begin(), tree.end(), [&](const auto& n) { return n.id == nodeID; });
    if (node == tree.end()) return false;
    if (contains(flea->unlockedNodeIDs, nodeID)) return false;

    // A negative cost in the data file would mint experience: it counts as a free node instead.
    const std::int64_t cost = std::max<std::int64_t>(node->cost, 0);
    if (flea->xp < cost) return false;
    for (const auto& prerequisite : node->prerequisites) {
        if (!contains(flea->unlockedNodeIDs, prerequisite)) return false;
    }
    if (node->branch) {
        const auto committed = committedBranch(*flea, tree);
        if (committed && *committed != *node->branch) return false;
    }

    willChange();
    flea->xp -= cost;  // cannot overflow: 0 <= cost <= xp
    flea->unlockedNodeIDs.emplace_back(nodeID);
    const CustomFleaNodeUnlocked change{fleaID, flea->discoveredAct, std::string(nodeID), cost};
    experienceSaves_.saveNow();
    troupeEmit(change);
    return true;
}

void CustomFleaStore::updateInnerLife(const Uuid& fleaID, std::vector<std::string> customTraits,
                                      std::string voiceStyleRaw, double voicePitchSemitones, double voiceTempo,
                                      double voiceTexture, std::optional<std::string> ambition,
                                      std::vector<std::string> superstitions) {
    CustomFlea* flea = find(fleaID);
    if (!flea) return;
    CustomFlea updated = CustomFlea::make(
        {
            .id = flea->id,
            .name = flea->name,
            .bodyColorIndex = flea->bodyColorIndex,
            .hatKind = flea->hatKind,
            .discoveredAct = flea->discoveredAct,
            .createdAt = flea->createdAt,
            .customTraits = std::move(customTraits),
            .voiceStyleRaw = std::move(voiceStyleRaw),
            .voicePitchSemitones = voicePitchSemitones,
            .voiceTempo = voiceTempo,
            .voiceTexture = voiceTexture,
            .ambition = std::move(ambition),
            .superstitions = std::move(superstitions),
            .xp = flea->xp,
            .unlockedNodeIDs = flea->unlockedNodeIDs,
        },
        prefs_, clock_);
    if (updated == *flea) return;
    willChange();
    *flea = updated;
    experienceSaves_.saveNow();
    auto normalizedAmbition = updated.normalizedAmbition();
    troupeEmit(CustomFleaRecustomized{std::move(updated), std::move(normalizedAmbition)});
}

void CustomFleaStore::applyRemoteChange(std::vector<CustomFlea> fleas, bool experienceOnly) {
    willChange();
    fleas_ = std::move(fleas);
    if (experienceOnly) {
        experienceSaves_.request();
    } else {
        experienceSaves_.saveNow();
    }
}

std::optional<std::string> CustomFleaStore::committedBranch(const CustomFlea& flea,
                                                            const std::vector<ProgressionSpec::TechNode>& tree) {
    for (const auto& node : tree) {
        if (node.branch && contains(flea.unlockedNodeIDs, node.id)) return node.branch;
    }
    return std::nullopt;
}

void CustomFleaStore::load() {
    const auto stored = prefs_.object(key);
    if (!stored) return;
    const Bytes* bytes = stored->get<Bytes>();
    if (!bytes) {
        keepAside(*stored, "it is not a data value");
        return;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    auto decoded = decodeJson(text, [this](JsonValue root) {
        if (!root.isArray()) throwJsonType("an array");
        std::vector<CustomFlea> fleas;
        root.forEachElement([&](JsonValue element) {
            fleas.push_back(
                readJsonElement(fleas.size(), [&] { return CustomFlea::fromJson(element, prefs_, clock_); }));
        });
        return fleas;
    });
    if (!decoded) {
        keepAside(*stored, decoded.error().message);
        return;
    }
    fleas_ = std::move(decoded).value();
}

// The roster starts empty, and its next save would replace what could not be read: keep the
// stored value under a key of its own first, never over an earlier kept value, and say so once.
void CustomFleaStore::keepAside(const PrefValue& stored, const std::string& problem) {
    std::string asideKey = unreadableKey;
    for (int n = 2; prefs_.contains(asideKey) && prefs_.object(asideKey) != stored; ++n) {
        asideKey = std::string(unreadableKey) + "." + std::to_string(n);
    }
    prefs_.set(asideKey, stored);
    const std::string line = "⚠️ Custom fleas: the saved roster could not be read (" + problem +
                             "); it was kept under \"" + asideKey + "\" and the roster starts empty.";
    reportLine(report_, ConsoleCategory::flea, ConsoleLevel::warning, line);
}

void CustomFleaStore::save() {
    // Only the fleas that changed since the last save are encoded again (an award of experience
    // touches one flea of the roster); the text is the same as encoding the whole list at once.
    savedTexts_.resize(fleas_.size());
    std::string text = "[";
    for (std::size_t i = 0; i < fleas_.size(); ++i) {
        auto& [kept, piece] = savedTexts_[i];
        if (!(kept && *kept == fleas_[i])) {
            auto encoded = writeJson(fleas_[i].toJson());
            if (!encoded) {
                // The stored roster stays as it was; the one in memory goes on.
                reportLine(report_, ConsoleCategory::flea, ConsoleLevel::warning,
                           "⚠️ Custom fleas: the roster could not be saved (" + encoded.error().message + ").");
                return;
            }
            piece = std::move(encoded).value();
            kept = fleas_[i];
        }
        if (i > 0) text += ',';
        text += piece;
    }
    text += ']';
    prefs_.set(key, Bytes(text.begin(), text.end()));
}

void CustomFleaStore::troupeEmit(const CustomFleaChange& change) {
    if (mirrorsToTroupe()) mirror_(change);
}

}  // namespace tinkertent
