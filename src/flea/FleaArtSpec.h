#pragma once
// The data-driven art: body palettes, hat drawings, stage-prop drawings and the signature halo,
// read from the shipped data file "flea_progression.json" (the same file as the progression data;
// each reader takes the keys it knows). Drawings are lists of primitives placed relative to an
// anchor; lengths are fractions of the flea size, angles degrees, colours red-green-blue in 0...1.
//
// The decoder is strict where the progression reader forgives: one bad palette entry, hat or prop
// makes the whole file unusable, and the shared instance then falls back to the built-in art.

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/EnumNames.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Result.h"

namespace tinkertent {

struct FleaArtSpec {
    struct PaletteEntry {
        std::string name;
        std::vector<double> bodyRGB;
        std::vector<double> headRGB;
        std::optional<std::vector<double>> auraRGB;  // absent: the signature halo's colour
        std::optional<std::vector<double>> legRGB;   // carried, drawn by nothing

        bool operator==(const PaletteEntry&) const = default;
        static PaletteEntry fromJson(JsonValue v);
        nlohmann::ordered_json toJson() const;
    };

    struct Primitive {
        enum class Shape { ellipse, rectangle, roundedRectangle, triangle, circle, path };

        struct PathSegment {
            enum class Kind { move, line, quad, cubic, arc, close };

            Kind kind = Kind::move;
            std::vector<double> pts;  // the step's numbers; points relative to the primitive's origin

            bool operator==(const PathSegment&) const = default;
            // A missing or unreadable "pts" reads as empty; an unknown kind fails.
            static PathSegment fromJson(JsonValue v);
            nlohmann::ordered_json toJson() const;
        };

        Shape shape = Shape::ellipse;
        std::optional<double> w;  // box width in flea sizes; absent counts as 0 (drawn at least 1 point)
        std::optional<double> h;
        double offsetX = 0;  // origin relative to the anchor, in flea sizes
        double offsetY = 0;
        std::optional<std::string> fill;  // "#rrggbb", "#rgb" or a role: body, head, signature, shadow, accent
        std::optional<std::string> stroke;
        std::optional<double> lineWidth;                   // in flea sizes; 0.03 when absent
        std::optional<std::vector<PathSegment>> segments;  // the outline of a path
        std::optional<double> rotation;                    // degrees about the origin
        std::optional<double> cornerRadius;  // of a rounded rectangle, a fraction of the box's smaller side

        bool operator==(const Primitive&) const = default;
        static Primitive fromJson(JsonValue v);
        nlohmann::ordered_json toJson() const;
    };

    struct HatDefinition {
        std::string id;  // "none", "topHat", "crown", "bowler", "propeller", "bandana", ...
        std::string label;
        std::optional<double> anchorY;  // shift of the drawing from the head top, in flea sizes; -0.42 when absent
        std::optional<std::vector<Primitive>> primitives;  // absent or empty draws nothing

        bool operator==(const HatDefinition&) const = default;
        static HatDefinition fromJson(JsonValue v);
        nlohmann::ordered_json toJson() const;
    };

    struct StagePropDefinition {
        std::string id;  // the prop kind it draws
        std::vector<Primitive> primitives;

        bool operator==(const StagePropDefinition&) const = default;
        static StagePropDefinition fromJson(JsonValue v);
        nlohmann::ordered_json toJson() const;
    };

    struct SignatureHalo {
        std::vector<double> rgb;  // also the aura of palette entries without their own
        double alpha = 0;
        double scale = 0;
        double blurRatio = 0;

        bool operator==(const SignatureHalo&) const = default;
        static SignatureHalo fromJson(JsonValue v);
        nlohmann::ordered_json toJson() const;
    };

    struct ArtMeta {
        SignatureHalo signatureHalo;

        // Used when "art" is absent or cannot be decoded: a halo of 1, 0.85, 0 at alpha 0.35,
        // scale 1.05, blur ratio 0.06.
        static const ArtMeta& defaults();

        bool operator==(const ArtMeta&) const = default;
        static ArtMeta fromJson(JsonValue v);
        nlohmann::ordered_json toJson() const;
    };

    std::int64_t artSchemaVersion = 0;
    std::vector<PaletteEntry> bodyPalette;
    std::vector<HatDefinition> hatKinds;
    std::vector<StagePropDefinition> stageProps;
    ArtMeta art = ArtMeta::defaults();

    bool operator==(const FleaArtSpec&) const = default;

    // The top-level object of the data file. Throws JsonDecodeError when the file is unusable.
    static FleaArtSpec fromJson(JsonValue root);
    static Result<FleaArtSpec> decode(std::string_view json);
    // Every key; optional fields only when present.
    nlohmann::ordered_json toJson() const;

    // The file shipped with the program (ShippedData.h), or a given file; absent when it is
    // missing, unreadable or not decodable.
    static std::optional<FleaArtSpec> loadBundled();
    static std::optional<FleaArtSpec> loadBundled(const std::filesystem::path& file);

    // The built-in art: eight palettes, the empty hat "none", no props, the default halo.
    static const FleaArtSpec& fallback();

    // The palette for a body colour index, clamped into the palette (never wrapped). An empty
    // palette answers the fallback's first entry.
    PaletteEntry palette(std::int64_t index) const;
    // The first hat with the id (canonically equivalent spellings match), or absent.
    std::optional<HatDefinition> hat(std::string_view id) const;
};

template <>
struct EnumNames<FleaArtSpec::Primitive::Shape> {
    using E = FleaArtSpec::Primitive::Shape;
    static constexpr std::array<std::pair<E, std::string_view>, 6> table{{{E::ellipse, "ellipse"},
                                                                          {E::rectangle, "rectangle"},
                                                                          {E::roundedRectangle, "roundedRectangle"},
                                                                          {E::triangle, "triangle"},
                                                                          {E::circle, "circle"},
                                                                          {E::path, "path"}}};
};

template <>
struct EnumNames<FleaArtSpec::Primitive::PathSegment::Kind> {
    using E = FleaArtSpec::Primitive::PathSegment::Kind;
    static constexpr std::array<std::pair<E, std::string_view>, 6> table{{{E::move, "move"},
                                                                          {E::line, "line"},
                                                                          {E::quad, "quad"},
                                                                          {E::cubic, "cubic"},
                                                                          {E::arc, "arc"},
                                                                          {E::close, "close"}}};
};

// The art shipped with this run: the file shipped with the program, read on the first call, or the
// fallback when it cannot be used; the same immutable value on every later call (from any
// thread), never reloaded. A constant of the run, not a hub: the application hands it to the
// stages, the Colony window and the chat; tests build their own.
const FleaArtSpec& shippedFleaArtSpec();

}  // namespace tinkertent

template <>
struct std::hash<tinkertent::FleaArtSpec::PaletteEntry> {
    std::size_t operator()(const tinkertent::FleaArtSpec::PaletteEntry& v) const noexcept;
};
template <>
struct std::hash<tinkertent::FleaArtSpec::Primitive::PathSegment> {
    std::size_t operator()(const tinkertent::FleaArtSpec::Primitive::PathSegment& v) const noexcept;
};
template <>
struct std::hash<tinkertent::FleaArtSpec::Primitive> {
    std::size_t operator()(const tinkertent::FleaArtSpec::Primitive& v) const noexcept;
};
template <>
struct std::hash<tinkertent::FleaArtSpec::HatDefinition> {
    std::size_t operator()(const tinkertent::FleaArtSpec::HatDefinition& v) const noexcept;
};
template <>
struct std::hash<tinkertent::FleaArtSpec::StagePropDefinition> {
    std::size_t operator()(const tinkertent::FleaArtSpec::StagePropDefinition& v) const noexcept;
};
