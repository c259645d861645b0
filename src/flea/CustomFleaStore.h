#pragma once
// The one roster of custom fleas: a list of records kept in preferences under "tt_custom_fleas"
// as bytes holding the UTF-8 JSON array of the records, with the operations that change it.
// Each operation that changes the roster saves the whole list and then, while the preference
// "tt_troupe_dual_write_enabled" is on, reports the change to the troupe mirror.
//
// Experience comes with every key press and click, so once the store is given a way to run work
// later (`batchExperienceSaves`) the saves of experience awards that follow each other within a
// second become one; the troupe mirror still hears of every award as it is made. Other changes
// save at once, with any experience still waiting. `flush` (at quit, and the destructor) saves
// what waits: a kill loses at most the last second of experience.
//
// Main thread only: the store takes no lock. Observers are told before every change of the list
// (a change of one flea counts) and must not change the store while they are being told; one may
// remove itself.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CustomFlea.h"
#include "CustomFleaChange.h"
#include "ProgressionSpec.h"
#include "TroupeDualWrite.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/ObserverList.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/SaveThrottle.h"

namespace tinkertent {

class CustomFleaStore {
public:
    using Observer = std::function<void()>;
    using ObserverToken = ObserverList<>::Token;
    using TroupeMirror = std::function<void(const CustomFleaChange&)>;
    using Reporter = ConsoleReporter;

    static constexpr const char* key = "tt_custom_fleas";
    // Where a stored roster that cannot be read is kept before a save replaces it (further
    // unreadable rosters go to ".2", ".3", ...).
    static constexpr const char* unreadableKey = "tt_custom_fleas.unreadable";
    static constexpr const char* dualWriteKey = troupeDualWriteKey;

    // Loads the roster from `prefs`. `report` receives the one-line notice of an unreadable
    // roster; by default it is a warning on the console.
    explicit CustomFleaStore(Preferences& prefs, const Clock& clock = SystemClock::shared(), Reporter report = {});
    ~CustomFleaStore();  // saves what waits
    CustomFleaStore(const CustomFleaStore&) = delete;
    CustomFleaStore& operator=(const CustomFleaStore&) = delete;

    // The roster in insertion order. A direct write tells the observers but does not save.
    const std::vector<CustomFlea>& fleas() const { return fleas_; }
    void setFleas(std::vector<CustomFlea> fleas);

    ObserverToken addObserver(Observer observer);
    void removeObserver(ObserverToken token);

    // Called after the save of each change, on the caller's thread, while dual-write is on.
    void setTroupeMirror(TroupeMirror mirror);
    // Whether a change made now reaches the troupe mirror.
    bool mirrorsToTroupe() const;

    // Saves of experience awards within a second of the last save wait for that second to end;
    // `later` runs the waiting save then. None: every award saves at once (the default).
    static constexpr double experienceSaveWindowSeconds = 1;
    void batchExperienceSaves(SaveThrottle::Later later);
    // Saves a waiting save now.
    void flush();

    // Appends the flea (an id already present is kept twice).
    void add(CustomFlea flea);
    // Removes every flea with the given flea's id; an id that matches none changes nothing.
    void remove(const CustomFlea& flea);
    // Adds to the first flea with the id (negative amounts lower it); experience saturates at
    // the 64-bit bounds. Only a positive amount is mirrored. Both awards save as said above.
    void addXP(std::int64_t amount, const Uuid& fleaID);
    // Adds to every flea and saves, even an empty roster; an amount of at least 1 is mirrored.
    void addXPToAll(std::int64_t amount);
    // Spends the node's cost and records the node when the flea may take it: the node is in the
    // tree of the flea's act, not taken yet, affordable, its prerequisites taken, and its branch
    // (if any) is the flea's committed branch (if any). A negative cost counts as 0.
    bool unlock(std::string_view nodeID, const Uuid& fleaID, const ProgressionSpec& spec);
    // Rebuilds the flea with new inner-life values through the normalising initializer; an
    // update that changes nothing is not saved or mirrored. An empty ambition means none.
    void updateInnerLife(const Uuid& fleaID, std::vector<std::string> customTraits, std::string voiceStyleRaw,
                         double voicePitchSemitones, double voiceTempo, double voiceTexture,
                         std::optional<std::string> ambition, std::vector<std::string> superstitions);

    // Takes the roster as a change made elsewhere left it (another computer's, through the troupe
    // log): the observers are told, the roster is saved (with the experience batch when only
    // experience changed) and nothing is reported to the troupe mirror, which wrote it already.
    void applyRemoteChange(std::vector<CustomFlea> fleas, bool experienceOnly);

    // The branch of the first node of `tree` (tree order, not unlock order) that the flea has
    // unlocked and that has a branch.
    static std::optional<std::string> committedBranch(const CustomFlea& flea,
                                                      const std::vector<ProgressionSpec::TechNode>& tree);

private:
    void willChange();
    CustomFlea* find(const Uuid& fleaID);
    void load();
    void keepAside(const PrefValue& stored, const std::string& problem);
    void save();
    void troupeEmit(const CustomFleaChange& change);

    Preferences& prefs_;
    const Clock& clock_;
    Reporter report_;
    std::vector<CustomFlea> fleas_;
    // Each flea's JSON text as last saved, beside the flea it was made from (by position).
    std::vector<std::pair<std::optional<CustomFlea>, std::string>> savedTexts_;
    ObserverList<> observers_;
    TroupeMirror mirror_;
    SaveThrottle experienceSaves_{experienceSaveWindowSeconds, [this] { save(); }};
};

}  // namespace tinkertent
