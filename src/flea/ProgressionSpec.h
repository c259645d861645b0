#pragma once
// The progression data of custom fleas: the body palette, the hats, each act's calling, actions
// and tech tree, the prop kinds and the level thresholds. Read from the shipped data file
// "flea_progression.json" by a forgiving reader: a missing key or a value of the wrong type gives
// that field's default, and a missing or broken file gives empty progression data.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/JsonReader.h"

namespace tinkertent {

struct ProgressionSpec {
    struct BodyColor {
        std::string name;
        std::vector<double> bodyRGB;  // red, green, blue in 0...1, as the file gives them (any length)
        std::vector<double> headRGB;
        bool operator==(const BodyColor&) const = default;
    };

    struct HatKind {
        std::string id;     // becomes a flea's hatKind text
        std::string label;  // shown to the user
        bool operator==(const HatKind&) const = default;
    };

    struct Action {
        std::string id;
        std::string emoji;
        std::string label;
        std::string reaction;
        bool windsUp = false;
        bool operator==(const Action&) const = default;
    };

    struct TechNode {
        std::string id;
        std::string title;
        std::string description;
        std::int64_t cost = 0;  // experience spent to unlock it
        std::int64_t tier = 1;
        std::optional<std::string> branch;       // a flea committed to one branch cannot take another's nodes
        std::vector<std::string> prerequisites;  // node ids unlocked first
        std::string effectType = "none";  // "sparkleTrail", "goldAccents", "scaleUp", "colorTint", "auraGlow", "hat"
        std::optional<std::string> effectValue;        // a decimal number for "scaleUp", a hat kind for "hat"
        std::optional<std::vector<double>> effectRGB;  // the colour of "colorTint" and "auraGlow"
        bool operator==(const TechNode&) const = default;
    };

    struct ActSpec {
        std::string callingName;
        std::string emoji;
        std::vector<TechNode> techTree;  // in file order
        std::vector<Action> actions;
        std::optional<Action> signatureAction;
        bool operator==(const ActSpec&) const = default;
    };

    std::vector<BodyColor> bodyPalette{};  // a flea's bodyColorIndex indexes it
    std::vector<HatKind> hatKinds{};
    std::map<std::string, ActSpec> acts{};  // by act key ("tightrope", "trapeze", ...)
    std::vector<std::string> propKinds{};
    std::vector<std::int64_t> levelThresholds{};  // empty when the file gives none
    bool hasLevelThresholds = false;              // the file gives them (an empty list included)

    bool operator==(const ProgressionSpec&) const = default;

    // The level table this data puts in force: the file's thresholds when it gives them, else
    // the built-in table.
    const std::vector<std::int64_t>& levelTable() const;

    // Reads the top-level object of the data file by the forgiving rules; anything but an object
    // gives empty progression data. Never throws.
    static ProgressionSpec fromJson(JsonValue root);
};

// The file's "levels" → "thresholds" list, when it is a list of integers (an empty list included).
std::optional<std::vector<std::int64_t>> progressionLevelThresholds(JsonValue root);

// The data file shipped with the running executable (ShippedData.h). Never fails: a file that is missing,
// unreadable or not JSON gives empty progression data. Loading changes nothing else: whoever
// needs the data (levels included) is handed it.
ProgressionSpec loadProgressionSpec();
// The same for a given file.
ProgressionSpec loadProgressionSpec(const std::filesystem::path& file);

// The shipped progression data of this run: read on the first call, the same immutable value on
// every later one (from any thread). The application hands it to the stage, the Colony window and
// the store's unlocking; tests build their own.
std::shared_ptr<const ProgressionSpec> shippedProgressionSpec();

}  // namespace tinkertent
