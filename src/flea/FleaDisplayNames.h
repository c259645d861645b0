#pragma once
// A flea as a person reads it. Feeds, memories and logs key a flea by its id: a resident's name,
// or a custom flea's UUID text. Wherever a person (or the language model) reads a flea, it is
// shown by name instead:
// - an id that is not a UUID is a resident's name and stays as it is;
// - a custom flea in the roster: its name;
// - a custom flea no longer there: the name it had when it left the roster during this run,
//   else the last name the troupe knew (`LastKnownName`), else "a departed flea".
// Names pass the shared cleaning for one-line places.
//
// Thread contract: main thread, like the roster it reads.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "CustomFleaStore.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

class FleaDisplayNames {
public:
    using LastKnownName = std::function<std::optional<std::string>(const Uuid&)>;

    static constexpr std::string_view departed = "a departed flea";
    static constexpr std::size_t maxNameCharacters = 64;

    // The roster must outlive this object.
    explicit FleaDisplayNames(CustomFleaStore& roster, LastKnownName lastKnown = {});
    ~FleaDisplayNames();
    FleaDisplayNames(const FleaDisplayNames&) = delete;
    FleaDisplayNames& operator=(const FleaDisplayNames&) = delete;

    std::string name(std::string_view fleaID) const;
    // The text with every flea id in it (a UUID text in either case) replaced by the flea's name.
    std::string withNames(std::string_view text) const;

    // A function that names a flea through `names`, or gives the id back when there is none.
    static std::function<std::string(const std::string&)> namer(const FleaDisplayNames* names);

private:
    void rememberRoster();

    CustomFleaStore& roster_;
    LastKnownName lastKnown_;
    CustomFleaStore::ObserverToken token_;
    std::map<Uuid, std::string> seen_;  // every name the roster had this run
};

}  // namespace tinkertent
