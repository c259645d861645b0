// Spatial bodies: transforms of any length as 32-bit numbers, exact surface kinds, required keys.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

#include "PayloadTestSupport.h"
#include "troupe/model/TroupeSpatialPayloads.h"

namespace tinkertent {
namespace {

using namespace payloadtest;

const std::string kIds =
    R"("fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","roomId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6")";

TEST(TroupeSpatialPayloads, TransformsOfAnyLengthRoundTrip) {
    const auto empty = decoded<TroupeFleaSpatialAnchorSet>("{" + kIds + R"(,"transform":[],"surfaceKind":"other"})");
    EXPECT_TRUE(empty.transform.empty());
    EXPECT_EQ(empty.surfaceKind, TroupeSpatialSurfaceKind::other);
    EXPECT_EQ(encoded(empty),
              R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","roomId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6",)"
              R"("surfaceKind":"other","transform":[]})");

    const auto three =
        decoded<TroupeFleaSpatialAnchorSet>("{" + kIds + R"(,"transform":[1,2,3],"surfaceKind":"edge_pair"})");
    EXPECT_EQ(three.transform, (std::vector<float>{1, 2, 3}));
    std::string sixteen = "{" + kIds + R"(,"surfaceKind":"horizontal_table","transform":[)";
    for (int i = 0; i < 16; ++i) sixteen += (i ? "," : "") + std::to_string(i % 5 == 0 ? 1 : 0);
    EXPECT_EQ(decoded<TroupeFleaSpatialAnchorSet>(sixteen + "]}").transform.size(), 16u);

    // Each element keeps its 32-bit value and is written in that value's shortest form.
    expectExactRoundTrip<TroupeFleaSpatialAnchorSet>(
        R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","roomId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6",)"
        R"("surfaceKind":"horizontal_shelf","transform":[0.1,-2.5,0,1e-7,3.4028235e+38,0.33333334]})");
    const auto rounded =
        decoded<TroupeFleaSpatialAnchorSet>("{" + kIds + R"(,"transform":[0.333333333333],"surfaceKind":"concavity"})");
    EXPECT_EQ(rounded.transform, (std::vector<float>{0.333333333333f}));
}

TEST(TroupeSpatialPayloads, RejectsMalformedKeysAndUnknownSurfaceKinds) {
    expectRejections<TroupeFleaSpatialAnchorSet>({
        {"{" + kIds + R"(,"transform":[],"surfaceKind":"Other"})", "surfaceKind"},
        {"{" + kIds + R"(,"transform":[],"surfaceKind":"table"})", "surfaceKind"},
        {"{" + kIds + R"(,"transform":[],"surfaceKind":"edge-pair"})", "surfaceKind"},
        {"{" + kIds + R"(,"transform":[]})", "surfaceKind"},
        {"{" + kIds + R"(,"surfaceKind":"other"})", "transform"},
        {"{" + kIds + R"(,"transform":null,"surfaceKind":"other"})", "transform"},
        {"{" + kIds + R"(,"transform":[1,"2"],"surfaceKind":"other"})", "transform[1]"},
        {"{" + kIds + R"(,"transform":[0,1e39],"surfaceKind":"other"})", "transform[1]"},
        {R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","transform":[],"surfaceKind":"other"})", "roomId"},
    });
    expectRejections<TroupeFleaSpatialAnchorCleared>({
        {R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF"})", "roomId"},
        {R"({"roomId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6","fleaId":""})", "fleaId"},
    });
    const std::string room = R"("roomId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6","name":"Den")";
    expectRejections<TroupeSpatialRoomRegistered>({
        {"{" + room + R"(,"actKeysForRoom":["a"]})", "rotationDateUTC"},
        {"{" + room + R"(,"actKeysForRoom":["a"],"rotationDateUTC":"2025-03-01T00:00:00.000Z"})", "rotationDateUTC"},
        {"{" + room + R"(,"actKeysForRoom":"a","rotationDateUTC":"2025-03-01T00:00:00Z"})", "actKeysForRoom"},
        {R"({"roomId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6","actKeysForRoom":[],"rotationDateUTC":"2025-03-01T00:00:00Z"})",
         "name"},
    });
}

TEST(TroupeSpatialPayloads, RoomsAndClearsRoundTripUnchanged) {
    expectExactRoundTrip<TroupeSpatialRoomRegistered>(
        R"({"actKeysForRoom":[],"name":"","roomId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6",)"
        R"("rotationDateUTC":"2025-03-01T00:00:00Z"})");
    expectExactRoundTrip<TroupeSpatialRoomRegistered>(
        R"({"actKeysForRoom":["cannon","cannon","unknown_act"],"name":"Kitchen","roomId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6",)"
        R"("rotationDateUTC":"2025-03-01T06:30:00Z"})");
    expectExactRoundTrip<TroupeFleaSpatialAnchorCleared>(
        R"({"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","roomId":"0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6"})");
}

TEST(TroupeSpatialPayloads, NonFiniteElementCannotBeWrittenAndEqualBodiesHashAlike) {
    const TroupeFleaSpatialAnchorSet bad{
        uuid(kFlea), uuid(kOther), {1, std::numeric_limits<float>::infinity()}, TroupeSpatialSurfaceKind::overhang};
    EXPECT_FALSE(writeJson(bad.toJson()).ok());
    const TroupeFleaSpatialAnchorSet a{uuid(kFlea), uuid(kOther), {0.0f, 1}, TroupeSpatialSurfaceKind::overhang};
    const TroupeFleaSpatialAnchorSet b{uuid(kFlea), uuid(kOther), {-0.0f, 1}, TroupeSpatialSurfaceKind::overhang};
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<TroupeFleaSpatialAnchorSet>{}(a), std::hash<TroupeFleaSpatialAnchorSet>{}(b));
    EXPECT_NE(a, (TroupeFleaSpatialAnchorSet{uuid(kFlea), uuid(kOther), {0.0f, 1}, TroupeSpatialSurfaceKind::other}));
}

}  // namespace
}  // namespace tinkertent
