#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

#include "flea/FleaSpeechTuning.h"
#include "platform/foundation/JsonWriter.h"

using namespace tinkertent;

TEST(FleaSpeechTuning, ConstructionClampsButDecodingDoesNot) {
    EXPECT_EQ(FleaSpeechTuning::make(-9, 2, -1), (FleaSpeechTuning{-7, 1.38, 0}));
    EXPECT_EQ(FleaSpeechTuning::make(9, 0.1, 1.7), (FleaSpeechTuning{7, 0.72, 1}));
    EXPECT_EQ(FleaSpeechTuning::kDefault, (FleaSpeechTuning{0, 1, 1}));
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FleaSpeechTuning::make(nan, nan, nan), (FleaSpeechTuning{7, 1.38, 1}));
    EXPECT_EQ(FleaSpeechTuning::make(-inf, inf, -inf), (FleaSpeechTuning{-7, 1.38, 0}));
    auto decoded = decodeJson<FleaSpeechTuning>(R"({"tempoScale":2,"pitchSemitones":-1.5,"textureBlend":0,"x":1})");
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value(), (FleaSpeechTuning{-1.5, 2, 0}));
    EXPECT_FALSE(decodeJson<FleaSpeechTuning>(R"({"tempoScale":1,"pitchSemitones":0})").ok());
}

TEST(FleaSpeechTuning, WritesItsThreeKeysInOrderAndHashesSignedZeroAlike) {
    EXPECT_EQ(writeJson(FleaSpeechTuning{0, 1.5, 1}.toJson()).valueOr(""),
              R"({"pitchSemitones":0,"tempoScale":1.5,"textureBlend":1})");
    const std::hash<FleaSpeechTuning> h;
    EXPECT_EQ(h(FleaSpeechTuning{0.0, 1, 1}), h(FleaSpeechTuning{-0.0, 1, 1}));
}
