#include <gtest/gtest.h>

#include <array>
#include <string>

#include "dialogue/BannedWordLint.h"
#include "dialogue/TemplateLineBanks.h"
#include "platform/foundation/Text.h"

namespace tinkertent {
namespace {

using enum AgentDialogueTone;

constexpr std::array<std::string_view, 14> kOutcomes{
    "clean_success", "spotlight_bloom", "tender_recovery",   "comic_bit",      "brave_attempt",
    "growth_moment", "strange_magic",   "bonding_moment",    "soft_miss",      "player_gift",
    "return_event",  "refusal",         "pre_action_ritual", "wander_thought",
};
constexpr std::array<std::string_view, 4> kSeasons{"spring", "summer", "autumn", "winter"};

std::size_t lineCount(const TemplateBank& bank) {
    std::size_t n = 0;
    for (const auto& [key, lines] : bank) n += lines.size();
    return n;
}

std::vector<std::pair<std::string, const TemplateBank*>> allBanks() {
    return {{"generic", &TemplateLineBanks::generic()},
            {"resident", &TemplateLineBanks::resident()},
            {"seasonal", &TemplateLineBanks::seasonal()},
            {"trait", &TemplateLineBanks::trait()},
            {"trait-season", &TemplateLineBanks::traitSeason()}};
}

TEST(TemplateLineBanks, EachFamilyHasItsKeysAndLines) {
    struct Size {
        const TemplateBank& bank;
        std::size_t keys, lines;
    };
    const Size sizes[] = {{TemplateLineBanks::generic(), 14, 85},
                          {TemplateLineBanks::resident(), 21, 27},
                          {TemplateLineBanks::seasonal(), 56, 224},
                          {TemplateLineBanks::trait(), 23, 69},
                          {TemplateLineBanks::traitSeason(), 16, 34}};
    for (const auto& s : sizes) {
        EXPECT_EQ(s.bank.size(), s.keys);
        EXPECT_EQ(lineCount(s.bank), s.lines);
    }
    EXPECT_EQ(TemplateLineBanks::fallback(),
              (std::vector<CandidateLine>{{"...", cozy}, {"Mm.", wistful}, {"Hmm.", mysterious}}));
}

TEST(TemplateLineBanks, EveryLineIsShortNonEmptyAndPassesTheLint) {
    for (const auto& [family, bank] : allBanks()) {
        for (const auto& [key, lines] : *bank) {
            ASSERT_FALSE(lines.empty()) << family << " " << key;
            for (const auto& line : lines) {
                const auto length = text::characterCount(line.text);
                EXPECT_GE(length, 9u) << key << ": " << line.text;
                EXPECT_LE(length, 56u) << key << ": " << line.text;
                EXPECT_FALSE(BannedWordLint::violates(line.text)) << key << ": " << line.text;
            }
        }
    }
    for (const auto& line : TemplateLineBanks::fallback()) EXPECT_FALSE(BannedWordLint::violates(line.text));
}

TEST(TemplateLineBanks, OnlyTwoGenericBondingLinesCarryAToken) {
    const auto& bonding = TemplateLineBanks::generic().at("bonding_moment");
    EXPECT_EQ(bonding[1].text, "{partner} stayed close.");
    EXPECT_EQ(bonding[5].text, "Leaned in. {partner} leaned back.");
    std::size_t withBrace = 0;
    for (const auto& [family, bank] : allBanks()) {
        for (const auto& [key, lines] : *bank) {
            for (const auto& line : lines) withBrace += line.text.find('{') != std::string::npos;
        }
    }
    EXPECT_EQ(withBrace, 2u);
}

TEST(TemplateLineBanks, EverySeasonAndOutcomeHasFourLinesInTheOutcomesTones) {
    const std::map<std::string_view, std::array<AgentDialogueTone, 4>> mixed{
        {"spring_wander_thought", {cozy, cozy, wistful, cozy}},
        {"summer_wander_thought", {cozy, cozy, cozy, wistful}},
        {"autumn_wander_thought", {wistful, cozy, wistful, cozy}},
        {"winter_wander_thought", {cozy, cozy, wistful, cozy}},
        {"spring_refusal", {wistful, wistful, cozy, wistful}},
        {"summer_refusal", {wistful, wistful, cozy, cozy}},
        {"autumn_refusal", {wistful, cozy, wistful, cozy}},
        {"winter_refusal", {cozy, wistful, cozy, playful}},
    };
    const std::map<std::string_view, AgentDialogueTone> single{
        {"clean_success", proud},      {"spotlight_bloom", electric}, {"tender_recovery", tender},
        {"comic_bit", playful},        {"brave_attempt", brave},      {"growth_moment", wistful},
        {"strange_magic", mysterious}, {"bonding_moment", tender},    {"soft_miss", wistful},
        {"player_gift", tender},       {"return_event", cozy},        {"pre_action_ritual", mysterious},
    };
    for (const auto season : kSeasons) {
        for (const auto outcome : kOutcomes) {
            const std::string key = std::string(season) + "_" + std::string(outcome);
            const auto it = TemplateLineBanks::seasonal().find(key);
            ASSERT_NE(it, TemplateLineBanks::seasonal().end()) << key;
            ASSERT_EQ(it->second.size(), 4u) << key;
            for (std::size_t i = 0; i < 4; ++i) {
                const auto expected = mixed.contains(key) ? mixed.at(key)[i] : single.at(outcome);
                EXPECT_EQ(it->second[i].tone, expected) << key << " line " << i;
            }
        }
    }
    // The three rows that are given word for word, spot-checked at their ends.
    EXPECT_EQ(TemplateLineBanks::seasonal().at("spring_clean_success")[0].text,
              "Like the first warm Tuesday \u2014 easy.");
    EXPECT_EQ(TemplateLineBanks::seasonal().at("winter_refusal")[3].text, "Snow's busy. So am I.");
    EXPECT_EQ(TemplateLineBanks::seasonal().at("autumn_wander_thought")[3].text,
              "The tent smells like cardamom today.");
}

TEST(TemplateLineBanks, KeysAreBuiltFromKnownParts) {
    const std::set<std::string_view> names{"nova", "pip", "rex", "zing", "dot", "fizz", "blaze", "bugg"};
    const std::set<std::string_view> outcomes(kOutcomes.begin(), kOutcomes.end());
    for (const auto& [key, lines] : TemplateLineBanks::resident()) {
        const auto cut = key.find('_');
        EXPECT_TRUE(names.contains(key.substr(0, cut)) && outcomes.contains(key.substr(cut + 1))) << key;
    }
    for (const auto& [key, lines] : TemplateLineBanks::generic()) EXPECT_TRUE(outcomes.contains(key)) << key;
    EXPECT_TRUE(TemplateLineBanks::traitSeason().contains("social_duet_winter_bonding_moment"));
    EXPECT_FALSE(TemplateLineBanks::traitSeason().contains("social_duet_summer_bonding_moment"));
    EXPECT_EQ(TemplateLineBanks::resident().at("bugg_clean_success")[0].text,
              "Landed it. The tax forms survived emotionally.");
    EXPECT_EQ(TemplateLineBanks::trait().at("social_crowd_comic_bit")[2],
              (CandidateLine{"Read the room and rolled.", playful}));
}

}  // namespace
}  // namespace tinkertent
