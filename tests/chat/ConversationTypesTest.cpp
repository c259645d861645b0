#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chat/FleaConversationContext.h"
#include "chat/FleaConversationModelTier.h"
#include "chat/FleaConversationResponse.h"
#include "platform/foundation/JsonWriter.h"

namespace tinkertent {
namespace {

TEST(ConversationTypes, TheContextKeepsAtMost36InnerLifeLines) {
    std::vector<std::string> forty;
    for (int i = 0; i < 40; ++i) forty.push_back("line " + std::to_string(i));
    const auto cut = FleaConversationContext::make({.fleaName = "Pip",
                                                    .voiceStyle = "earnest",
                                                    .ambition = "",
                                                    .superstitions = {},
                                                    .act = "",
                                                    .traits = {},
                                                    .memories = {},
                                                    .history = {},
                                                    .innerLifeLines = forty});
    ASSERT_EQ(cut.innerLifeLines.size(), 36u);
    EXPECT_EQ(cut.innerLifeLines.back(), "line 35");
    const auto plain = FleaConversationContext::make({.fleaName = "Pip",
                                                      .voiceStyle = "earnest",
                                                      .ambition = "",
                                                      .superstitions = {},
                                                      .act = "",
                                                      .traits = {},
                                                      .memories = {},
                                                      .history = {}});
    EXPECT_TRUE(plain.innerLifeLines.empty());
    EXPECT_EQ(plain.promptVariant, FleaPromptVariant::strict);
}

TEST(ConversationTypes, TurnsCodeAsJsonAndCompareEveryField) {
    const FleaConversationTurn turn{.id = *Uuid::parse("6F9619FF-8B86-D011-B42D-00C04FC964FF"),
                                    .role = FleaConversationTurn::Role::flea,
                                    .body = "Hup!",
                                    .ts = Date::fromReference(12.5)};
    const auto text = writeJson(turn.toJson()).value();
    EXPECT_EQ(text, R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","role":"flea","body":"Hup!","ts":12.5})");
    EXPECT_EQ(decodeJson<FleaConversationTurn>(text).value(), turn);

    for (const char* bad : {R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","role":"flea","body":"Hup!"})",
                            R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","role":"ringmaster","body":"x","ts":1})",
                            R"({"role":"user","body":"x","ts":1})"}) {
        EXPECT_FALSE(decodeJson<FleaConversationTurn>(bad)) << bad;
    }
    auto later = turn;
    later.ts = Date::fromReference(13);
    EXPECT_NE(later, turn);
    EXPECT_NE(std::hash<FleaConversationTurn>{}(later), std::hash<FleaConversationTurn>{}(turn));
}

TEST(ConversationTypes, RawValues) {
    EXPECT_EQ(enumName(FleaConversationModelTier::template_), "template");
    EXPECT_EQ(enumFromName<FleaConversationModelTier>("manual"), FleaConversationModelTier::manual);
    EXPECT_EQ(enumFromName<FleaPromptVariant>("Strict"), std::nullopt);
    EXPECT_EQ(enumAllCases<FleaPromptVariant>(),
              (std::array{FleaPromptVariant::strict, FleaPromptVariant::baseline, FleaPromptVariant::tight}));
}

}  // namespace
}  // namespace tinkertent
