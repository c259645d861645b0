#include "FleaArtSpec.h"
#include "platform/foundation/JsonFields.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "ShippedData.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/Text.h"

namespace tinkertent {
namespace {

using Primitive = FleaArtSpec::Primitive;
using PathSegment = Primitive::PathSegment;

template <class T>
nlohmann::ordered_json jsonArray(const std::vector<T>& items) {
    auto out = nlohmann::ordered_json::array();
    for (const auto& item : items) out.push_back(item.toJson());
    return out;
}

}  // namespace

// ----- decoding and encoding ----------------------------------------------------------------------

FleaArtSpec::PaletteEntry FleaArtSpec::PaletteEntry::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<std::string>("name"), r.required<std::vector<double>>("bodyRGB"),
            r.required<std::vector<double>>("headRGB"), r.optional<std::vector<double>>("auraRGB"),
            r.optional<std::vector<double>>("legRGB")};
}

nlohmann::ordered_json FleaArtSpec::PaletteEntry::toJson() const {
    nlohmann::ordered_json j;
    j["name"] = name;
    j["bodyRGB"] = bodyRGB;
    j["headRGB"] = headRGB;
    putOptional(j, "auraRGB", auraRGB);
    putOptional(j, "legRGB", legRGB);
    return j;
}

PathSegment PathSegment::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    PathSegment s;
    s.kind = r.required<Kind>("kind");
    try {
        s.pts = r.optionalOr<std::vector<double>>("pts", {});
    } catch (const JsonDecodeError&) {
        s.pts.clear();  // numbers that cannot be read make an empty step, which draws nothing
    }
    return s;
}

nlohmann::ordered_json PathSegment::toJson() const {
    nlohmann::ordered_json j;
    j["kind"] = std::string(enumName(kind));
    j["pts"] = pts;
    return j;
}

Primitive Primitive::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    Primitive p;
    p.shape = r.required<Shape>("shape");
    p.w = r.optional<double>("w");
    p.h = r.optional<double>("h");
    p.offsetX = r.required<double>("offsetX");
    p.offsetY = r.required<double>("offsetY");
    p.fill = r.optional<std::string>("fill");
    p.stroke = r.optional<std::string>("stroke");
    p.lineWidth = r.optional<double>("lineWidth");
    p.segments = r.optional<std::vector<PathSegment>>("segments");
    p.rotation = r.optional<double>("rotation");
    p.cornerRadius = r.optional<double>("cornerRadius");
    return p;
}

nlohmann::ordered_json Primitive::toJson() const {
    nlohmann::ordered_json j;
    j["shape"] = std::string(enumName(shape));
    putOptional(j, "w", w);
    putOptional(j, "h", h);
    j["offsetX"] = offsetX;
    j["offsetY"] = offsetY;
    putOptional(j, "fill", fill);
    putOptional(j, "stroke", stroke);
    putOptional(j, "lineWidth", lineWidth);
    if (segments) j["segments"] = jsonArray(*segments);
    putOptional(j, "rotation", rotation);
    putOptional(j, "cornerRadius", cornerRadius);
    return j;
}

FleaArtSpec::HatDefinition FleaArtSpec::HatDefinition::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<std::string>("id"), r.required<std::string>("label"), r.optional<double>("anchorY"),
            r.optional<std::vector<Primitive>>("primitives")};
}

nlohmann::ordered_json FleaArtSpec::HatDefinition::toJson() const {
    nlohmann::ordered_json j;
    j["id"] = id;
    j["label"] = label;
    putOptional(j, "anchorY", anchorY);
    if (primitives) j["primitives"] = jsonArray(*primitives);
    return j;
}

FleaArtSpec::StagePropDefinition FleaArtSpec::StagePropDefinition::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<std::string>("id"), r.required<std::vector<Primitive>>("primitives")};
}

nlohmann::ordered_json FleaArtSpec::StagePropDefinition::toJson() const {
    nlohmann::ordered_json j;
    j["id"] = id;
    j["primitives"] = jsonArray(primitives);
    return j;
}

FleaArtSpec::SignatureHalo FleaArtSpec::SignatureHalo::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<std::vector<double>>("rgb"), r.required<double>("alpha"), r.required<double>("scale"),
            r.required<double>("blurRatio")};
}

nlohmann::ordered_json FleaArtSpec::SignatureHalo::toJson() const {
    nlohmann::ordered_json j;
    j["rgb"] = rgb;
    j["alpha"] = alpha;
    j["scale"] = scale;
    j["blurRatio"] = blurRatio;
    return j;
}

const FleaArtSpec::ArtMeta& FleaArtSpec::ArtMeta::defaults() {
    static const ArtMeta meta{SignatureHalo{{1.0, 0.85, 0.0}, 0.35, 1.05, 0.06}};
    return meta;
}

FleaArtSpec::ArtMeta FleaArtSpec::ArtMeta::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    return {r.required<SignatureHalo>("signatureHalo")};
}

nlohmann::ordered_json FleaArtSpec::ArtMeta::toJson() const {
    nlohmann::ordered_json j;
    j["signatureHalo"] = signatureHalo.toJson();
    return j;
}

FleaArtSpec FleaArtSpec::fromJson(JsonValue root) {
    JsonObjectReader r(root);
    FleaArtSpec spec;
    // A version that is missing or no integer is version 0, never an error.
    if (auto v = root.find("artSchemaVersion")) spec.artSchemaVersion = v->getInt64().value_or(0);
    spec.bodyPalette = r.required<std::vector<PaletteEntry>>("bodyPalette");
    spec.hatKinds = r.required<std::vector<HatDefinition>>("hatKinds");
    // Present (even as null) it must be a list of valid props; absent it is empty.
    if (root.find("stageProps")) spec.stageProps = r.required<std::vector<StagePropDefinition>>("stageProps");
    try {
        spec.art = r.required<ArtMeta>("art");
    } catch (const JsonDecodeError&) {
        spec.art = ArtMeta::defaults();
    }
    return spec;
}

Result<FleaArtSpec> FleaArtSpec::decode(std::string_view json) { return decodeJson<FleaArtSpec>(json); }

nlohmann::ordered_json FleaArtSpec::toJson() const {
    nlohmann::ordered_json j;
    j["artSchemaVersion"] = artSchemaVersion;
    j["bodyPalette"] = jsonArray(bodyPalette);
    j["hatKinds"] = jsonArray(hatKinds);
    j["stageProps"] = jsonArray(stageProps);
    j["art"] = art.toJson();
    return j;
}

// ----- loading, fallback and lookups --------------------------------------------------------------

std::optional<FleaArtSpec> FleaArtSpec::loadBundled(const std::filesystem::path& file) {
    const auto bytes = readShippedFile(file);
    if (!bytes) return std::nullopt;
    auto spec = decode(*bytes);
    if (!spec) return std::nullopt;
    return std::move(spec).value();
}

std::optional<FleaArtSpec> FleaArtSpec::loadBundled() {
    // Only the file shipped with the program, found from its own folder; never one found through
    // the working directory.
    const auto file = shippedDataFile();
    if (!file) return std::nullopt;
    return loadBundled(*file);
}

const FleaArtSpec& shippedFleaArtSpec() {
    // Filled once, thread-safely, on first use; a failed load is not retried.
    static const FleaArtSpec spec = FleaArtSpec::loadBundled().value_or(FleaArtSpec::fallback());
    return spec;
}

const FleaArtSpec& FleaArtSpec::fallback() {
    static const FleaArtSpec spec = [] {
        const auto entry = [](const char* name, std::vector<double> body, std::vector<double> head,
                              std::vector<double> aura) {
            return PaletteEntry{name, std::move(body), std::move(head), std::move(aura), std::nullopt};
        };
        FleaArtSpec s;
        s.artSchemaVersion = 1;
        s.bodyPalette = {
            entry("Classic", {0.18, 0.09, 0.06}, {0.29, 0.19, 0.13}, {1.0, 0.85, 0.4}),
            entry("Midnight", {0.12, 0.08, 0.26}, {0.28, 0.22, 0.48}, {0.65, 0.55, 1.0}),
            entry("Gold", {0.68, 0.5, 0.12}, {0.88, 0.72, 0.25}, {1.0, 0.92, 0.4}),
            entry("Ocean", {0.08, 0.32, 0.48}, {0.2, 0.52, 0.7}, {0.5, 0.85, 1.0}),
            entry("Coral", {0.85, 0.35, 0.32}, {0.98, 0.55, 0.48}, {1.0, 0.65, 0.55}),
            entry("Emerald", {0.1, 0.48, 0.3}, {0.22, 0.68, 0.42}, {0.45, 1.0, 0.65}),
            entry("Rose", {0.7, 0.22, 0.45}, {0.92, 0.48, 0.68}, {1.0, 0.7, 0.85}),
            entry("Lavender", {0.42, 0.28, 0.65}, {0.68, 0.52, 0.88}, {0.85, 0.75, 1.0}),
        };
        s.hatKinds = {HatDefinition{"none", "No hat", -0.42, std::vector<Primitive>{}}};
        s.art = ArtMeta::defaults();
        return s;
    }();
    return spec;
}

FleaArtSpec::PaletteEntry FleaArtSpec::palette(std::int64_t index) const {
    // An empty palette still answers a usable entry: the classic flea colours.
    if (bodyPalette.empty()) return fallback().bodyPalette.front();
    const auto last = static_cast<std::int64_t>(bodyPalette.size()) - 1;
    return bodyPalette[static_cast<std::size_t>(std::max<std::int64_t>(std::min(index, last), 0))];
}

std::optional<FleaArtSpec::HatDefinition> FleaArtSpec::hat(std::string_view id) const {
    for (const auto& h : hatKinds) {
        if (text::canonicallyEquivalent(h.id, id)) return h;
    }
    return std::nullopt;
}

}  // namespace tinkertent

// ----- hashing ------------------------------------------------------------------------------------

using tinkertent::FleaArtSpec;
namespace hashing = tinkertent::hashing;

std::size_t std::hash<FleaArtSpec::PaletteEntry>::operator()(const FleaArtSpec::PaletteEntry& v) const noexcept {
    return hashing::fields(v.name, v.bodyRGB, v.headRGB, v.auraRGB, v.legRGB);
}

std::size_t std::hash<FleaArtSpec::Primitive::PathSegment>::operator()(
    const FleaArtSpec::Primitive::PathSegment& v) const noexcept {
    return hashing::fields(std::string(tinkertent::enumName(v.kind)), v.pts);
}

std::size_t std::hash<FleaArtSpec::Primitive>::operator()(const FleaArtSpec::Primitive& v) const noexcept {
    return hashing::fields(std::string(tinkertent::enumName(v.shape)), v.w, v.h, v.offsetX, v.offsetY, v.fill, v.stroke,
                           v.lineWidth, v.segments, v.rotation, v.cornerRadius);
}

std::size_t std::hash<FleaArtSpec::HatDefinition>::operator()(const FleaArtSpec::HatDefinition& v) const noexcept {
    return hashing::fields(v.id, v.label, v.anchorY, v.primitives);
}

std::size_t std::hash<FleaArtSpec::StagePropDefinition>::operator()(
    const FleaArtSpec::StagePropDefinition& v) const noexcept {
    return hashing::fields(v.id, v.primitives);
}
