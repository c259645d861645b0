// The residents' table: the three orders its readers rely on, and the voice hint by name or act.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "agent/Residents.h"

namespace tinkertent {
namespace {

std::vector<std::string_view> namesOf(const Residents::Order& order) {
    const auto names = Residents::names(order);
    return {names.begin(), names.end()};
}

TEST(Residents, EachReaderGetsItsOwnOrderOfTheSameEight) {
    using Names = std::vector<std::string_view>;
    EXPECT_EQ(namesOf(Residents::rollCall), (Names{"Nova", "Pip", "Rex", "Zing", "Dot", "Fizz", "Blaze", "Bugg"}));
    EXPECT_EQ(namesOf(Residents::rotationOrder), (Names{"Pip", "Zing", "Nova", "Dot", "Rex", "Fizz", "Blaze", "Bugg"}));
    EXPECT_EQ(namesOf(Residents::stageOrder), (Names{"Nova", "Zing", "Rex", "Pip", "Dot", "Fizz", "Blaze", "Bugg"}));
    // Stage order is the order in which the acts stand.
    std::vector<std::string_view> acts;
    for (const Resident& r : Residents::stageOrder) acts.push_back(r.act);
    EXPECT_EQ(acts, (Names{"tightrope", "trapeze", "cannon", "strongman", "unicycle", "juggling", "firebreather",
                           "motorcycle"}));
}

TEST(Residents, AVoiceHintByNameOrActKeyExactly) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Rex", "swagger and dry humor"},
        {"cannon", "swagger and dry humor"},
        {"Bugg", "reckless, funny, delighted by danger"},
        {"rex", "warm and steady"},
        {"Tightrope", "warm and steady"},
        {"", "warm and steady"},
    };
    for (const auto& [key, hint] : cases) EXPECT_EQ(Residents::voiceStyle(key), hint) << key;
    EXPECT_EQ(Residents::find("Dot")->act, "unicycle");
    EXPECT_FALSE(Residents::isResident("dot"));
}

}  // namespace
}  // namespace tinkertent
