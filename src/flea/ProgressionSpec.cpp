#include "ProgressionSpec.h"

#include "FleaLevels.h"
#include "ShippedData.h"

namespace tinkertent {
namespace {

// The forgiving type rules: each getter answers absent when the value is missing or of another
// kind, and the caller puts the field's default in its place. A list with one element of the
// wrong kind is wrong as a whole.

std::optional<JsonValue> member(JsonValue object, std::string_view key) { return object.find(key); }

std::optional<std::string> stringAt(JsonValue object, std::string_view key) {
    auto v = member(object, key);
    if (!v) return std::nullopt;
    auto s = v->getString();
    if (!s) return std::nullopt;
    return std::string(*s);
}

std::optional<std::int64_t> integerAt(JsonValue object, std::string_view key) {
    auto v = member(object, key);
    return v ? v->getInt64() : std::nullopt;
}

std::optional<bool> boolAt(JsonValue object, std::string_view key) {
    auto v = member(object, key);
    return v ? v->getBool() : std::nullopt;
}

// Every element read by `get`; absent when the value is no array or one element does not read.
template <class T, class Get>
std::optional<std::vector<T>> listOf(std::optional<JsonValue> v, Get get) {
    if (!v || !v->isArray()) return std::nullopt;
    std::vector<T> out;
    out.reserve(v->size());
    bool ok = true;
    v->forEachElement([&](JsonValue e) {
        if (!ok) return;
        if (auto x = get(e)) {
            out.push_back(std::move(*x));
        } else {
            ok = false;
        }
    });
    if (!ok) return std::nullopt;
    return out;
}

std::optional<std::vector<double>> numbersAt(JsonValue object, std::string_view key) {
    return listOf<double>(member(object, key), [](JsonValue e) { return e.getDouble(); });
}

std::optional<std::vector<std::string>> stringsAt(JsonValue object, std::string_view key) {
    return listOf<std::string>(member(object, key), [](JsonValue e) -> std::optional<std::string> {
        auto s = e.getString();
        if (!s) return std::nullopt;
        return std::string(*s);
    });
}

std::optional<std::vector<JsonValue>> objectsAt(JsonValue object, std::string_view key) {
    return listOf<JsonValue>(member(object, key), [](JsonValue e) -> std::optional<JsonValue> {
        return e.isObject() ? std::optional(e) : std::nullopt;
    });
}

ProgressionSpec::BodyColor readBodyColor(JsonValue o) {
    return {stringAt(o, "name").value_or(""), numbersAt(o, "bodyRGB").value_or(std::vector<double>{0.18, 0.09, 0.06}),
            numbersAt(o, "headRGB").value_or(std::vector<double>{0.29, 0.19, 0.13})};
}

ProgressionSpec::HatKind readHatKind(JsonValue o) {
    return {stringAt(o, "id").value_or("none"), stringAt(o, "label").value_or("")};
}

ProgressionSpec::TechNode readTechNode(JsonValue o) {
    ProgressionSpec::TechNode node;
    node.id = stringAt(o, "id").value_or("");
    node.title = stringAt(o, "title").value_or("");
    node.description = stringAt(o, "description").value_or("");
    node.cost = integerAt(o, "cost").value_or(0);
    node.tier = integerAt(o, "tier").value_or(1);
    node.branch = stringAt(o, "branch");
    node.prerequisites = stringsAt(o, "prerequisites").value_or(std::vector<std::string>{});
    // A missing or mistyped "effect" reads like an empty object.
    if (auto effect = member(o, "effect"); effect && effect->isObject()) {
        node.effectType = stringAt(*effect, "type").value_or("none");
        node.effectValue = stringAt(*effect, "value");
        node.effectRGB = numbersAt(*effect, "rgb");
    }
    return node;
}

// Entries of "actions" and the "signatureAction" differ only in the defaults of "emoji" and "windsUp".
ProgressionSpec::Action readAction(JsonValue o, const char* defaultEmoji, bool defaultWindsUp) {
    return {stringAt(o, "id").value_or(""), stringAt(o, "emoji").value_or(defaultEmoji),
            stringAt(o, "label").value_or(""), stringAt(o, "reaction").value_or(""),
            boolAt(o, "windsUp").value_or(defaultWindsUp)};
}

ProgressionSpec::ActSpec readAct(std::string_view key, JsonValue o) {
    ProgressionSpec::ActSpec act;
    act.callingName = stringAt(o, "callingName").value_or(std::string(key));
    act.emoji = stringAt(o, "emoji").value_or("\U0001F3AA");  // 🎪
    for (JsonValue n : objectsAt(o, "techTree").value_or(std::vector<JsonValue>{}))
        act.techTree.push_back(readTechNode(n));
    for (JsonValue a : objectsAt(o, "actions").value_or(std::vector<JsonValue>{})) {
        act.actions.push_back(readAction(a, "", false));
    }
    if (auto sig = member(o, "signatureAction"); sig && sig->isObject()) {
        act.signatureAction = readAction(*sig, "\u2B50", true);  // ⭐
    }
    return act;
}

// One act per key, or none at all when any value is not an object. A repeated key keeps its first value.
std::map<std::string, ProgressionSpec::ActSpec> readActs(JsonValue root) {
    auto acts = member(root, "acts");
    if (!acts || !acts->isObject()) return {};
    const auto members = acts->members();
    for (const auto& [key, value] : members) {
        if (!value.isObject()) return {};
    }
    std::map<std::string, ProgressionSpec::ActSpec> out;
    for (const auto& [key, value] : members) {
        if (!out.contains(std::string(key))) out.emplace(std::string(key), readAct(key, value));
    }
    return out;
}

}  // namespace

std::optional<std::vector<std::int64_t>> progressionLevelThresholds(JsonValue root) {
    auto levels = member(root, "levels");
    if (!levels || !levels->isObject()) return std::nullopt;
    return listOf<std::int64_t>(member(*levels, "thresholds"), [](JsonValue e) { return e.getInt64(); });
}

ProgressionSpec ProgressionSpec::fromJson(JsonValue root) {
    if (!root.isObject()) return {};
    ProgressionSpec spec;
    for (JsonValue o : objectsAt(root, "bodyPalette").value_or(std::vector<JsonValue>{})) {
        spec.bodyPalette.push_back(readBodyColor(o));
    }
    for (JsonValue o : objectsAt(root, "hatKinds").value_or(std::vector<JsonValue>{}))
        spec.hatKinds.push_back(readHatKind(o));
    spec.acts = readActs(root);
    spec.propKinds = stringsAt(root, "propKinds").value_or(std::vector<std::string>{});
    const auto thresholds = progressionLevelThresholds(root);
    spec.levelThresholds = thresholds.value_or(std::vector<std::int64_t>{});
    spec.hasLevelThresholds = thresholds.has_value();
    return spec;
}

const std::vector<std::int64_t>& ProgressionSpec::levelTable() const {
    return hasLevelThresholds ? levelThresholds : FleaLevels::builtInThresholds();
}

ProgressionSpec loadProgressionSpec(const std::filesystem::path& file) {
    const auto bytes = readShippedFile(file);
    if (!bytes) return {};
    JsonParser parser;
    const auto root = parser.parse(*bytes);
    if (!root || !root->isObject()) return {};
    return ProgressionSpec::fromJson(*root);
}

ProgressionSpec loadProgressionSpec() {
    // Only the copy shipped with the program, found from its own folder, is read: a file chosen by
    // the working directory would let whoever starts the program decide its data.
    const auto file = shippedDataFile();
    if (!file) return {};
    return loadProgressionSpec(*file);
}

std::shared_ptr<const ProgressionSpec> shippedProgressionSpec() {
    static const std::shared_ptr<const ProgressionSpec> spec =
        std::make_shared<const ProgressionSpec>(loadProgressionSpec());
    return spec;
}

}  // namespace tinkertent
