#pragma once
// What the Colony window shows beside its detail pane: one row per custom flea in the roster's
// order (name, the act's calling name or the raw act key when the progression data has no such
// act, the level badge), the selection, and whether the create-a-flea sheet is up. The rows are
// read from the store at each call; the selection is the record chosen in the list, kept by value
// (the detail pane finds the live record by its id).

#include <optional>
#include <string>
#include <vector>

#include "flea/CustomFlea.h"
#include "flea/CustomFleaStore.h"
#include "flea/ProgressionSpec.h"

namespace tinkertent {

struct ColonyRow {
    Uuid id;
    std::string name;
    std::string calling;     // the act's calling name, or its key
    std::string levelBadge;  // "Lv 3"
    bool operator==(const ColonyRow&) const = default;
};

class ColonyModel {
public:
    static constexpr const char* title = "Tinkertent Colony";
    static constexpr const char* sidebarTitle = "Colony";
    static constexpr const char* fleasHeader = "Your Fleas";
    static constexpr const char* joinLabel = "Join the Circus";
    static constexpr const char* emptyDetail = "Select a flea or create one";

    ColonyModel(CustomFleaStore& store, ProgressionSpec spec) : store_(store), spec_(std::move(spec)) {}

    CustomFleaStore& store() const { return store_; }
    const ProgressionSpec& spec() const { return spec_; }

    std::vector<ColonyRow> rows() const;
    // The subtitle of a row: the calling name of the act, else the act key itself.
    static std::string callingName(const ProgressionSpec& spec, const std::string& actKey);

    const std::optional<CustomFlea>& selectedFlea() const { return selectedFlea_; }
    // Choosing a row; an id the roster does not hold changes nothing.
    void select(const Uuid& id);
    // Drops the selection of a flea the roster no longer holds (deleted on another computer);
    // true when it did.
    bool forgetGoneSelection();

    bool showWizard() const { return showWizard_; }
    void setShowWizard(bool shown) { showWizard_ = shown; }

private:
    CustomFleaStore& store_;
    ProgressionSpec spec_;
    std::optional<CustomFlea> selectedFlea_;
    bool showWizard_ = false;
};

}  // namespace tinkertent
