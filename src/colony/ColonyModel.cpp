#include "ColonyModel.h"

namespace tinkertent {

std::string ColonyModel::callingName(const ProgressionSpec& spec, const std::string& actKey) {
    const auto act = spec.acts.find(actKey);
    return act == spec.acts.end() ? actKey : act->second.callingName;
}

std::vector<ColonyRow> ColonyModel::rows() const {
    std::vector<ColonyRow> rows;
    rows.reserve(store_.fleas().size());
    for (const CustomFlea& flea : store_.fleas()) {
        rows.push_back({.id = flea.id,
                        .name = flea.name,
                        .calling = callingName(spec_, flea.discoveredAct),
                        .levelBadge = "Lv " + std::to_string(flea.level(spec_))});
    }
    return rows;
}

void ColonyModel::select(const Uuid& id) {
    for (const CustomFlea& flea : store_.fleas()) {
        if (flea.id == id) {
            selectedFlea_ = flea;
            return;
        }
    }
}

bool ColonyModel::forgetGoneSelection() {
    if (!selectedFlea_) return false;
    for (const CustomFlea& flea : store_.fleas()) {
        if (flea.id == selectedFlea_->id) return false;
    }
    selectedFlea_.reset();
    return true;
}

}  // namespace tinkertent
