#pragma once
// The fleas the agent loop runs and the voice each speaks with: the eight residents, each under
// its name, and the custom fleas of the roster store, each under its UUID text.
//
// Rules:
// - A resident's card: its name as id and name, no traits, its voice hint (Residents), no
//   ambition, no superstitions. Any other id that is no present custom flea gets the same kind of
//   card, with the hint "warm and steady".
// - A custom flea's act key: its act in lower case, "strongflea" and "powerlifter" as
//   "strongman". It is registered under that key, and its voice hint (when it has no stored voice
//   style) is the one of that key.
// - A custom flea's card: its UUID text and name; its own traits, else those of its hat
//   ("topHat" theatrical, "crown" proud, "bowler" earnest, "propeller" playful, "bandana"
//   daring); the label of its stored voice style, else the hint of its act key; its normalised
//   ambition, else "to be remembered after the show" from level 5; its superstitions as stored.
// - The fingerprint: name, act as stored, hat, traits sorted and joined with ",", voice style,
//   pitch, tempo and texture with two decimals, ambition, superstitions joined with "|", level,
//   all joined with "#". It changes exactly when something the agent loop takes changes.
// - `pickUp` compares the store with what it handed out last: new and changed fleas (by
//   fingerprint) in store order, then removed ones in UUID order. An unchanged roster gives
//   nothing, so nobody is registered again (which would reset the flea's mood and intents).
//
// Thread contract: main thread, like the roster store it reads.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "agent/VoiceCard.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

class CustomFleaStore;
struct CustomFlea;
struct ProgressionSpec;

class AgentRoster {
public:
    // One flea as the scheduler and the stage-state store register it.
    struct Entry {
        std::string fleaID;
        VoiceCard card;
        std::string act;  // the act key
        bool operator==(const Entry&) const = default;
    };
    struct Changes {
        std::vector<Entry> registered;     // to register (again), in store order
        std::vector<std::string> removed;  // ids to unregister
        bool operator==(const Changes&) const = default;
    };

    AgentRoster(const CustomFleaStore& fleas, std::shared_ptr<const ProgressionSpec> progression);

    // The residents in rotation order, the order they are registered in.
    static std::vector<Entry> residents();
    // What changed in the roster store since the last pick-up (the first gives every flea).
    Changes pickUp();

    static std::string actKey(const CustomFlea& flea);
    static VoiceCard residentCard(const std::string& name);
    std::string fingerprint(const CustomFlea& flea) const;
    VoiceCard customFleaVoiceCard(const CustomFlea& flea) const;
    // A present custom flea's card by its UUID text, else a resident-style card.
    VoiceCard voiceCard(const std::string& fleaID) const;

private:
    struct Handed {
        std::string fingerprint;
        std::string id;  // the UUID's text, the flea id
    };

    const CustomFleaStore& fleas_;
    std::shared_ptr<const ProgressionSpec> progression_;
    std::map<Uuid, Handed> handed_;
};

}  // namespace tinkertent
