#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>

#include "flea/FleaArtSpec.h"
#include "platform/foundation/JsonWriter.h"

using namespace tinkertent;
namespace fs = std::filesystem;

namespace {

using Primitive = FleaArtSpec::Primitive;
using Segment = Primitive::PathSegment;

constexpr const char* kPalette =
    R"("bodyPalette": [{"name": "A", "bodyRGB": [0.1, 0.2, 0.3], "headRGB": [0.4, 0.5, 0.6]}])";

// A file with one palette entry, the given hats and any further top-level members.
std::string doc(const std::string& hats, const std::string& more = "") {
    return std::string("{") + kPalette + R"(, "hatKinds": [)" + hats + "]" + (more.empty() ? "" : ", " + more) + "}";
}

// A hat holding the one given primitive.
std::string hatWith(const std::string& primitive) {
    return doc(R"({"id": "crown", "label": "Crown", "primitives": [)" + primitive + "]}");
}

}  // namespace

TEST(FleaArtSpec, DecodesEveryField) {
    const auto spec = FleaArtSpec::decode(R"({
      "artSchemaVersion": 3, "levels": {"thresholds": [0]}, "acts": {}, "propKinds": ["apple"],
      "bodyPalette": [{"name": "Gold", "bodyRGB": [1, 0.5], "headRGB": [], "auraRGB": null, "legRGB": [0.1, 0.1, 0.1]}],
      "hatKinds": [{"id": "crown", "label": "Crown", "anchorY": -0.3, "primitives": [
        {"shape": "path", "offsetX": 0.1, "offsetY": -0.2, "fill": "#fc0", "stroke": "shadow", "lineWidth": 0.05,
         "rotation": 15, "segments": [{"kind": "move", "pts": [0, 0]}, {"kind": "arc", "pts": [0, 0, 1, 0, 90, 1]},
                                      {"kind": "close"}]},
        {"shape": "roundedRectangle", "w": 0.5, "h": 0.2, "offsetX": 0, "offsetY": 0, "cornerRadius": 0.25}]}],
      "stageProps": [{"id": "apple", "primitives": [{"shape": "circle", "w": 0.6, "h": 0.6, "offsetX": 0, "offsetY": 0, "fill": "body"}]}],
      "art": {"signatureHalo": {"rgb": [0.5, 0.5, 0.5], "alpha": 0.2, "scale": 1.2, "blurRatio": 0.1}}
    })");
    ASSERT_TRUE(spec.ok()) << spec.error().message;
    EXPECT_EQ(spec->artSchemaVersion, 3);
    EXPECT_EQ(spec->bodyPalette, (std::vector<FleaArtSpec::PaletteEntry>{
                                     {"Gold", {1, 0.5}, {}, std::nullopt, std::vector<double>{0.1, 0.1, 0.1}}}));
    Primitive path;
    path.shape = Primitive::Shape::path;
    path.offsetX = 0.1;
    path.offsetY = -0.2;
    path.fill = "#fc0";
    path.stroke = "shadow";
    path.lineWidth = 0.05;
    path.rotation = 15;
    path.segments = std::vector<Segment>{
        {Segment::Kind::move, {0, 0}}, {Segment::Kind::arc, {0, 0, 1, 0, 90, 1}}, {Segment::Kind::close, {}}};
    Primitive rounded;
    rounded.shape = Primitive::Shape::roundedRectangle;
    rounded.w = 0.5;
    rounded.h = 0.2;
    rounded.cornerRadius = 0.25;
    EXPECT_EQ(
        spec->hatKinds,
        (std::vector<FleaArtSpec::HatDefinition>{{"crown", "Crown", -0.3, std::vector<Primitive>{path, rounded}}}));
    ASSERT_EQ(spec->stageProps.size(), 1u);
    EXPECT_EQ(spec->stageProps[0].primitives[0].fill, "body");
    EXPECT_EQ(spec->art.signatureHalo, (FleaArtSpec::SignatureHalo{{0.5, 0.5, 0.5}, 0.2, 1.2, 0.1}));
}

TEST(FleaArtSpec, OptionalPartsFallBackWithoutFailing) {
    const auto minimal = FleaArtSpec::decode(doc(R"({"id": "none", "label": "No hat"})"));
    ASSERT_TRUE(minimal.ok()) << minimal.error().message;
    EXPECT_EQ(minimal->artSchemaVersion, 0);
    EXPECT_TRUE(minimal->stageProps.empty());
    EXPECT_EQ(minimal->art, FleaArtSpec::ArtMeta::defaults());
    EXPECT_EQ(minimal->art.signatureHalo, (FleaArtSpec::SignatureHalo{{1.0, 0.85, 0.0}, 0.35, 1.05, 0.06}));
    EXPECT_EQ(minimal->hatKinds[0].primitives, std::nullopt);
    EXPECT_EQ(minimal->hatKinds[0].anchorY, std::nullopt);

    const std::string lenient[] = {
        R"("art": {})",
        R"("art": null)",
        R"("art": {"signatureHalo": {"rgb": [1, 1, 1], "alpha": 1, "scale": 1}})",
        R"("artSchemaVersion": "2")",
        R"("artSchemaVersion": 1.5)",
    };
    for (const auto& more : lenient) {
        const auto spec = FleaArtSpec::decode(doc(R"({"id": "none", "label": "No hat"})", more));
        ASSERT_TRUE(spec.ok()) << more;
        EXPECT_EQ(spec->art, FleaArtSpec::ArtMeta::defaults()) << more;
        EXPECT_EQ(spec->artSchemaVersion, 0) << more;
    }
    // Points that are missing or cannot be read make an empty step.
    const auto segments = FleaArtSpec::decode(hatWith(
        R"({"shape": "path", "offsetX": 0, "offsetY": 0, "segments": [{"kind": "close"}, {"kind": "line", "pts": "1,2"},
            {"kind": "line", "pts": [1, "2"]}, {"kind": "move", "pts": null}]})"));
    ASSERT_TRUE(segments.ok()) << segments.error().message;
    for (const auto& s : *segments->hatKinds[0].primitives->at(0).segments) EXPECT_TRUE(s.pts.empty());
    // An empty primitive list is kept as given.
    const auto empty = FleaArtSpec::decode(doc(R"({"id": "none", "label": "No hat", "primitives": []})"));
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty->hatKinds[0].primitives, std::vector<Primitive>{});
}

TEST(FleaArtSpec, OneBadElementMakesTheFileUnusable) {
    const std::string bad[] = {
        "[]",
        R"({"hatKinds": []})",
        std::string("{") + kPalette + "}",
        std::string("{") + kPalette + R"(, "hatKinds": null})",
        doc("", R"("stageProps": null)"),
        doc("", R"("stageProps": [{"id": "apple"}])"),
        R"({"bodyPalette": [{"name": "A", "bodyRGB": [0, 0, 0]}], "hatKinds": []})",           // no headRGB
        R"({"bodyPalette": [{"bodyRGB": [0, 0, 0], "headRGB": [0, 0, 0]}], "hatKinds": []})",  // no name
        R"({"bodyPalette": [{"name": "A", "bodyRGB": [0, "0", 0], "headRGB": [0, 0, 0]}], "hatKinds": []})",
        doc(R"({"id": "crown"})"),  // no label
        doc(R"({"id": "crown", "label": "C", "anchorY": "-0.4"})"),
        hatWith(R"({"shape": "circle", "offsetX": 0})"),  // no offsetY
        hatWith(R"({"shape": "Circle", "offsetX": 0, "offsetY": 0})"),
        hatWith(R"({"shape": "star", "offsetX": 0, "offsetY": 0})"),
        hatWith(R"({"offsetX": 0, "offsetY": 0})"),
        hatWith(R"({"shape": "circle", "offsetX": 0, "offsetY": 0, "w": "big"})"),
        hatWith(R"({"shape": "circle", "offsetX": 0, "offsetY": 0, "fill": 7})"),
        hatWith(R"({"shape": "path", "offsetX": 0, "offsetY": 0, "segments": [{"kind": "spline", "pts": [0, 0]}]})"),
        hatWith(R"({"shape": "path", "offsetX": 0, "offsetY": 0, "segments": [{"pts": [0, 0]}]})"),
        "not json",
    };
    for (const auto& text : bad) EXPECT_FALSE(FleaArtSpec::decode(text).ok()) << text;
    // What the strict art decoder refuses, the forgiving progression reader may still accept:
    // a primitive without "w", "h", "fill" or "stroke" is fine here.
    EXPECT_TRUE(FleaArtSpec::decode(hatWith(R"({"shape": "circle", "offsetX": 0, "offsetY": 0})")).ok());
}

TEST(FleaArtSpec, EncodingRoundTrips) {
    const auto spec = FleaArtSpec::decode(hatWith(
        R"({"shape": "path", "offsetX": 0.5, "offsetY": -0.25, "fill": "head", "segments": [{"kind": "close"}]})"));
    ASSERT_TRUE(spec.ok());
    const auto shipped = FleaArtSpec::loadBundled(fs::path(TT_RESOURCES_DIR) / "flea_progression.json");
    ASSERT_TRUE(shipped.has_value());
    for (const FleaArtSpec& original : {*spec, FleaArtSpec::fallback(), *shipped}) {
        const auto text = writeJson(original.toJson());
        ASSERT_TRUE(text.ok());
        const auto again = FleaArtSpec::decode(*text);
        ASSERT_TRUE(again.ok()) << *text;
        EXPECT_EQ(*again, original);
    }
    // Absent optionals leave no key; the five top-level keys are always written.
    const auto text = writeJson(spec->toJson()).valueOr("");
    EXPECT_EQ(text.find("\"w\""), std::string::npos);
    EXPECT_EQ(text.find("\"anchorY\""), std::string::npos);
    EXPECT_NE(text.find(R"("stageProps":[])"), std::string::npos);
    EXPECT_NE(text.find(R"("art":{"signatureHalo")"), std::string::npos);
}

TEST(FleaArtSpec, FallbackContents) {
    const auto& f = FleaArtSpec::fallback();
    EXPECT_EQ(f.artSchemaVersion, 1);
    std::vector<std::string> names;
    for (const auto& p : f.bodyPalette) {
        names.push_back(p.name);
        EXPECT_TRUE(p.auraRGB.has_value());
        EXPECT_FALSE(p.legRGB.has_value());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Classic", "Midnight", "Gold", "Ocean", "Coral", "Emerald", "Rose",
                                               "Lavender"}));
    EXPECT_EQ(
        f.bodyPalette[4],
        (FleaArtSpec::PaletteEntry{
            "Coral", {0.85, 0.35, 0.32}, {0.98, 0.55, 0.48}, std::vector<double>{1.0, 0.65, 0.55}, std::nullopt}));
    EXPECT_EQ(f.hatKinds,
              (std::vector<FleaArtSpec::HatDefinition>{{"none", "No hat", -0.42, std::vector<Primitive>{}}}));
    EXPECT_TRUE(f.stageProps.empty());
    EXPECT_EQ(f.art, FleaArtSpec::ArtMeta::defaults());
}

TEST(FleaArtSpec, PaletteIndicesAreClampedNeverWrapped) {
    const auto& f = FleaArtSpec::fallback();
    const std::pair<std::int64_t, const char*> cases[] = {
        {-5, "Classic"},        {0, "Classic"},          {3, "Ocean"}, {7, "Lavender"}, {100, "Lavender"},
        {INT64_MIN, "Classic"}, {INT64_MAX, "Lavender"},
    };
    for (const auto& [index, name] : cases) EXPECT_EQ(f.palette(index).name, name) << index;
    // An empty palette still answers a usable entry.
    FleaArtSpec empty = f;
    empty.bodyPalette.clear();
    EXPECT_EQ(empty.palette(2), f.bodyPalette[0]);
}

TEST(FleaArtSpec, HatLookupTakesTheFirstExactMatch) {
    const auto spec = FleaArtSpec::decode(doc(R"({"id": "crown", "label": "First"}, {"id": "crown", "label": "Second"},
                                                 {"id": "caf\u00e9", "label": "Composed"})"));
    ASSERT_TRUE(spec.ok());
    EXPECT_EQ(spec->hat("crown")->label, "First");
    EXPECT_EQ(spec->hat("Crown"), std::nullopt);
    EXPECT_EQ(spec->hat("crown "), std::nullopt);
    EXPECT_EQ(spec->hat("cafe\u0301")->label, "Composed");  // the same name, spelled decomposed
    EXPECT_EQ(FleaArtSpec::fallback().hat("topHat"), std::nullopt);
    EXPECT_EQ(FleaArtSpec::fallback().hat("none")->primitives, std::vector<Primitive>{});
}

TEST(FleaArtSpec, LoadingAFile) {
    const fs::path dir = fs::temp_directory_path() / ("tt-art-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto put = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    };
    EXPECT_EQ(FleaArtSpec::loadBundled(dir / "missing.json"), std::nullopt);
    EXPECT_EQ(FleaArtSpec::loadBundled(dir), std::nullopt);
    EXPECT_EQ(FleaArtSpec::loadBundled(put("nohats.json", std::string("{") + kPalette + "}")), std::nullopt);
    const auto plain = FleaArtSpec::loadBundled(put("plain.json", doc(R"({"id": "none", "label": "No hat"})")));
    ASSERT_TRUE(plain.has_value());
    EXPECT_NE(*plain, FleaArtSpec::fallback());
    EXPECT_TRUE(plain->stageProps.empty());
    fs::remove_all(dir);
}

TEST(FleaArtSpec, AByteOrderMarkAndIntegersBeyond64BitsAreRead) {
    const fs::path file = fs::temp_directory_path() / ("tt-art-bom-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file, std::ios::binary)
        << "\xEF\xBB\xBF"
        << doc(R"({"id": "none", "label": "No hat"})",
               R"("artSchemaVersion": 36893488147419103232, "seed": -99999999999999999999)");
    const auto spec = FleaArtSpec::loadBundled(file);
    fs::remove(file);
    ASSERT_TRUE(spec.has_value());
    EXPECT_EQ(spec->artSchemaVersion, 0);  // a number, but no 64-bit integer
    EXPECT_EQ(spec->hat("none")->label, "No hat");
}

TEST(FleaArtSpec, ColoursOfAnyMagnitudeSurviveTheirOwnText) {
    FleaArtSpec spec = FleaArtSpec::fallback();
    spec.bodyPalette[0].bodyRGB = {9.876543210987654e19, -0.0, 1e-7};
    spec.art.signatureHalo.rgb = {1e21, 18446744073709551616.0, 0.0001};
    const auto text = writeJson(spec.toJson());
    ASSERT_TRUE(text.ok());
    const auto back = FleaArtSpec::decode(*text);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, spec);
    EXPECT_TRUE(std::signbit(back->bodyPalette[0].bodyRGB[1]));
    EXPECT_EQ(writeJson(back->toJson()).valueOr(""), *text);
}

TEST(FleaArtSpec, TheShippedArtIsTheShippedFileReadOnce) {
    const auto shipped = FleaArtSpec::loadBundled(fs::path(TT_RESOURCES_DIR) / "flea_progression.json");
    ASSERT_TRUE(shipped.has_value());
    EXPECT_EQ(shippedFleaArtSpec(), *shipped);
    EXPECT_EQ(&shippedFleaArtSpec(), &shippedFleaArtSpec());
}

TEST(FleaArtSpec, EqualValuesHashAlike) {
    Primitive a;
    a.offsetX = 0.0;
    a.w = 0.5;
    Primitive b = a;
    b.offsetX = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Primitive>{}(a), std::hash<Primitive>{}(b));
    b.h = 0.0;  // an absent optional differs from every present value
    EXPECT_NE(a, b);
    std::unordered_set<FleaArtSpec::HatDefinition> hats{FleaArtSpec::fallback().hatKinds[0]};
    EXPECT_EQ(hats.count(FleaArtSpec::fallback().hatKinds[0]), 1u);
}
