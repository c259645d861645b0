// Reading a moment: the outcomes of every kind of event at and around its thresholds, the trait
// adjustments and second pass, the leading outcome, tags, tone and importance.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "NarrativeTestSupport.h"

namespace tinkertent {
namespace {

using namespace narrativetest;
using O = FleaOutcome;
using T = TinkertentEventType;

struct Case {
    const char* name;
    T type;
    std::function<void(TinkertentEventRecord&)> set;
    std::vector<O> outcomes;
    O leading;
};

void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        auto e = moment(c.type, "Pip", "juggling");
        if (c.set) c.set(e);
        const auto i = FleaNarrativeEngine::interpret(e, FleaNarrativeState{});
        EXPECT_EQ(i.outcomes, c.outcomes) << c.name;
        EXPECT_EQ(i.dominantOutcome, c.leading) << c.name;
    }
}

TEST(Interpretation, PerformancesAtAndAroundTheirThresholds) {
    check({
        {"success, all middling", T::performanceSuccess, nullptr, {O::cleanSuccess}, O::cleanSuccess},
        {"success, every threshold met exactly",
         T::performanceSuccess,
         [](auto& e) {
             e.rawResult.precision = 0.65;
             e.context.playerAttention = 0.7;
             e.rawResult.heart = 0.68;
             e.context.wonder = 0.7;
             e.context.troupeReaction = 0.65;
         },
         {O::cleanSuccess, O::spotlightBloom, O::signatureMoment, O::strangeMagic, O::bondingMoment},
         O::signatureMoment},
        {"success, just below all",
         T::performanceSuccess,
         [](auto& e) {
             e.rawResult.precision = 0.6499;
             e.context.playerAttention = 0.6999;
             e.rawResult.heart = 0.6799;
         },
         {O::cleanSuccess},
         O::cleanSuccess},
        {"success, heart alone",
         T::performanceSuccess,
         [](auto& e) { e.rawResult.heart = 0.9; },
         {O::signatureMoment},
         O::signatureMoment},
        {"miss, tender recovery alone",
         T::performanceMiss,
         [](auto& e) {
             e.rawResult = {
                 .precision = 0.5, .daring = 0.3, .charm = 0.3, .heart = 0.5, .novelty = 0.5, .recovery = 0.7};
             e.context.playerAttention = 0.2;
         },
         {O::tenderRecovery},
         O::tenderRecovery},
        {"miss, recovery short",
         T::performanceMiss,
         [](auto& e) {
             e.rawResult = {
                 .precision = 0.5, .daring = 0.3, .charm = 0.3, .heart = 0.5, .novelty = 0.5, .recovery = 0.6};
             e.context.playerAttention = 0.2;
         },
         {O::softMiss, O::growthMoment},
         O::growthMoment},
        {"miss, warm tent too cold",
         T::performanceMiss,
         [](auto& e) {
             e.rawResult.recovery = 0.9;
             e.context.tentWarmth = 0.54;
         },
         {O::softMiss, O::growthMoment},
         O::growthMoment},
        {"miss, everything",
         T::performanceMiss,
         [](auto& e) {
             e.rawResult = {
                 .precision = 0.5, .daring = 0.65, .charm = 0.65, .heart = 0.5, .novelty = 0.7, .recovery = 0.65};
             e.context.tentWarmth = 0.55;
             e.context.playerAttention = 0.7;
         },
         {O::tenderRecovery, O::comicBit, O::braveAttempt, O::spotlightBloom, O::bondingMoment, O::strangeMagic},
         O::tenderRecovery},
        {"miss, wonder brings strange magic",
         T::performanceMiss,
         [](auto& e) { e.context.wonder = 0.65; },
         {O::strangeMagic},
         O::strangeMagic},
        {"near, nothing", T::nearSuccess, nullptr, {O::softMiss}, O::softMiss},
        {"near, everything",
         T::nearSuccess,
         [](auto& e) {
             e.rawResult.daring = 0.6;
             e.rawResult.heart = 0.65;
             e.context.playerAttention = 0.7;
             e.context.recurrenceCount = 1;
             e.rawResult.charm = 0.65;
         },
         {O::braveAttempt, O::quietResolve, O::bondingMoment, O::growthMoment, O::comicBit},
         O::braveAttempt},
        {"near, recurrence keeps the list from being empty",
         T::nearSuccess,
         [](auto& e) { e.context.recurrenceCount = 1; },
         {O::growthMoment},
         O::growthMoment},
        {"recovery", T::recovery, nullptr, {O::tenderRecovery, O::growthMoment}, O::tenderRecovery},
        {"signature performed, defaults",
         T::signaturePerformed,
         nullptr,
         {O::signatureMoment, O::spotlightBloom},
         O::signatureMoment},
        {"signature performed, all",
         T::signaturePerformed,
         [](auto& e) {
             e.context.troupeReaction = 0.55;
             e.context.wonder = 0.55;
         },
         {O::signatureMoment, O::spotlightBloom, O::bondingMoment, O::strangeMagic},
         O::signatureMoment},
        {"signature performed, attention below a half",
         T::signaturePerformed,
         [](auto& e) { e.context.playerAttention = 0.49; },
         {O::signatureMoment},
         O::signatureMoment},
    });
}

TEST(Interpretation, PlayerMoments) {
    check({
        {"attention that lingered",
         T::playerAttention,
         [](auto& e) { e.context.attentionLingerSeconds = 5; },
         {O::playerSeen},
         O::playerSeen},
        {"attention that lingered again",
         T::playerAttention,
         [](auto& e) {
             e.context.attentionLingerSeconds = 7;
             e.context.recurrenceCount = 1;
         },
         {O::playerSeen, O::bondingMoment},
         O::playerSeen},
        {"attention after a miss",
         T::playerAttention,
         [](auto& e) { e.context.previousEventType = T::performanceMiss; },
         {O::tenderRecovery, O::playerSeen},
         O::playerSeen},
        {"attention after a near success",
         T::playerAttention,
         [](auto& e) { e.context.previousEventType = T::nearSuccess; },
         {O::tenderRecovery, O::playerSeen},
         O::playerSeen},
        {"attention after a success",
         T::playerAttention,
         [](auto& e) { e.context.previousEventType = T::performanceSuccess; },
         {O::signatureMoment, O::spotlightBloom},
         O::spotlightBloom},
        {"attention after a signature",
         T::playerAttention,
         [](auto& e) { e.context.previousEventType = T::signaturePerformed; },
         {O::spotlightBloom, O::playerSeen, O::signatureMoment},
         O::spotlightBloom},
        {"attention out of nowhere",
         T::playerAttention,
         nullptr,
         {O::spotlightBloom, O::playerSeen},
         O::spotlightBloom},
        {"attention again out of nowhere",
         T::playerAttention,
         [](auto& e) { e.context.recurrenceCount = 2; },
         {O::bondingMoment, O::playerSeen},
         O::playerSeen},
        {"lingering after a miss",
         T::playerAttention,
         [](auto& e) {
             e.context.attentionLingerSeconds = 6;
             e.context.previousEventType = T::performanceMiss;
         },
         {O::playerSeen, O::tenderRecovery},
         O::playerSeen},
        {"encouragement before a risky trick",
         T::playerEncouragement,
         [](auto& e) { e.context.riskyTrickPending = true; },
         {O::bondingMoment, O::braveAttempt},
         O::bondingMoment},
        {"encouragement", T::playerEncouragement, nullptr, {O::tenderRecovery, O::bondingMoment}, O::tenderRecovery},
        {"gift", T::playerGift, nullptr, {O::spotlightBloom, O::signatureMoment}, O::signatureMoment},
        {"gift of a strange thing",
         T::playerGift,
         [](auto& e) { e.rawResult.novelty = 0.6; },
         {O::spotlightBloom, O::signatureMoment, O::strangeMagic},
         O::signatureMoment},
        {"return", T::returnEvent, nullptr, {O::bondingMoment, O::spotlightBloom}, O::bondingMoment},
    });
}

TEST(Interpretation, SocialAndOtherMoments) {
    check({
        {"support", T::socialSupport, nullptr, {O::bondingMoment}, O::bondingMoment},
        {"support with a recovery",
         T::socialSupport,
         [](auto& e) { e.rawResult.recovery = 0.55; },
         {O::bondingMoment, O::tenderRecovery},
         O::bondingMoment},
        {"support a third time",
         T::socialSupport,
         [](auto& e) { e.context.recurrenceCount = 2; },
         {O::mentorBond},
         O::mentorBond},
        {"support from a rival",
         T::socialSupport,
         [](auto& e) { e.context.supporterIsRival = true; },
         {O::duetSpark, O::bondingMoment},
         O::duetSpark},
        {"support from a rival again",
         T::socialSupport,
         [](auto& e) {
             e.context.supporterIsRival = true;
             e.context.recurrenceCount = 1;
         },
         {O::warmRivalry, O::bondingMoment},
         O::bondingMoment},
        {"rivalry", T::socialRivalry, nullptr, {O::warmRivalry, O::braveAttempt}, O::warmRivalry},
        {"duet", T::duetMoment, nullptr, {O::duetSpark, O::bondingMoment}, O::duetSpark},
        {"prop, charming", T::propEvent, [](auto& e) { e.rawResult.charm = 0.6; }, {O::comicBit}, O::comicBit},
        {"prop, plain but wondrous",
         T::propEvent,
         [](auto& e) { e.context.wonder = 0.65; },
         {O::signatureMoment, O::strangeMagic},
         O::signatureMoment},
        {"strange, full of wonder",
         T::strangeEvent,
         [](auto& e) { e.context.wonder = 0.7; },
         {O::strangeMagic},
         O::strangeMagic},
        {"strange, seen and recurring",
         T::strangeEvent,
         [](auto& e) {
             e.context.playerAttention = 0.65;
             e.context.recurrenceCount = 1;
         },
         {O::signatureMoment, O::spotlightBloom, O::mythSeed},
         O::mythSeed},
        {"promotion", T::promotionEvent, nullptr, {O::signatureMoment, O::spotlightBloom}, O::signatureMoment},
        {"nickname", T::nicknameEvent, nullptr, {O::signatureMoment, O::spotlightBloom}, O::signatureMoment},
        {"practice, precise",
         T::quietPractice,
         [](auto& e) { e.rawResult.precision = 0.65; },
         {O::growthMoment},
         O::growthMoment},
        {"practice", T::quietPractice, nullptr, {O::quietResolve}, O::quietResolve},
    });
}

TEST(Interpretation, TraitsAdjustTheOutcomes) {
    const auto with = [](std::set<FleaTrait> traits, std::function<void(TinkertentEventRecord&)> more = nullptr) {
        return [traits, more](TinkertentEventRecord& e) {
            e.context.primaryFleaTraits = traits;
            if (more) more(e);
        };
    };
    check({
        {"competitive success",
         T::performanceSuccess,
         with({FleaTrait::ambitionCompetitive}),
         {O::cleanSuccess, O::signatureMoment},
         O::signatureMoment},
        {"competitive practice",
         T::quietPractice,
         with({FleaTrait::ambitionCompetitive}),
         {O::quietResolve},
         O::quietResolve},
        {"curious first attempt",
         T::quietPractice,
         with({FleaTrait::ambitionCurious}, [](auto& e) { e.context.isFirstAttemptOnAct = true; }),
         {O::quietResolve, O::discoveryMemory},
         O::quietResolve},
        {"omenist strange moment",
         T::strangeEvent,
         with({FleaTrait::superstitionOmenist}),
         {O::signatureMoment, O::omenMemory},
         O::signatureMoment},
        {"omenist strange moment full of wonder",
         T::strangeEvent,
         with({FleaTrait::superstitionOmenist}, [](auto& e) { e.context.wonder = 0.55; }),
         {O::signatureMoment, O::omenMemory},
         O::signatureMoment},
        {"loner duet", T::duetMoment, with({FleaTrait::socialLoner}), {O::quietResolve}, O::quietResolve},
        {"loner helped by a rival",
         T::socialSupport,
         with({FleaTrait::socialLoner}, [](auto& e) { e.context.supporterIsRival = true; }),
         {O::quietResolve, O::duetSpark, O::bondingMoment},
         O::duetSpark},
        {"loner who was seen",
         T::playerAttention,
         with({FleaTrait::socialLoner},
              [](auto& e) {
                  e.context.attentionLingerSeconds = 5;
                  e.context.recurrenceCount = 1;
              }),
         {O::playerSeen, O::bondingMoment},
         O::playerSeen},
        {"duet flea with company",
         T::performanceSuccess,
         with({FleaTrait::socialDuet}, [](auto& e) { e.involvedFleas = {flea("Zing")}; }),
         {O::cleanSuccess, O::duetSpark},
         O::cleanSuccess},
        {"duet flea alone", T::performanceSuccess, with({FleaTrait::socialDuet}), {O::cleanSuccess}, O::cleanSuccess},
    });
}

TEST(Interpretation, ActsLeadByTheirOwnPriorities) {
    const std::vector<O> outcomes{O::cleanSuccess, O::signatureMoment, O::bondingMoment};
    const struct {
        const char* act;
        T type;
        O leading;
    } cases[] = {
        {"cannon", T::performanceSuccess, O::signatureMoment},
        {"strongflea", T::performanceSuccess, O::bondingMoment},
        {"strongman", T::performanceSuccess, O::signatureMoment},
        {"tightrope", T::performanceSuccess, O::signatureMoment},  // no tightrope list for successes
        {"juggling", T::signaturePerformed, O::cleanSuccess},      // no list: the first outcome
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FleaNarrativeEngine::dominantOutcome(outcomes, moment(c.type, "Pip", c.act)), c.leading) << c.act;
    }
    EXPECT_EQ(FleaNarrativeEngine::dominantOutcome({O::braveAttempt, O::tenderRecovery},
                                                   moment(T::performanceMiss, "Pip", "cannon")),
              O::braveAttempt);
    EXPECT_EQ(FleaNarrativeEngine::dominantOutcome({O::braveAttempt, O::tenderRecovery},
                                                   moment(T::nearSuccess, "Pip", "tightrope")),
              O::tenderRecovery);
    EXPECT_EQ(
        FleaNarrativeEngine::dominantOutcome({O::mythSeed, O::omenMemory}, moment(T::strangeEvent, "Pip", "tightrope")),
        O::omenMemory);
    EXPECT_EQ(FleaNarrativeEngine::dominantOutcome({}, moment(T::returnEvent)), O::softMiss);
    EXPECT_EQ(FleaNarrativeEngine::dominantOutcome({O::playerSeen}, moment(T::performanceSuccess)), O::playerSeen);
}

TEST(Interpretation, TagsFollowOutcomesContextAndType) {
    auto e = moment(T::signaturePerformed);
    e.rawResult.daring = 0.8;
    EXPECT_EQ(
        FleaNarrativeEngine::tags({O::signatureMoment, O::braveAttempt}, e),
        (std::vector<std::string>{"signature_moment", "brave_attempt", "signature_move", "electric", "title_seed"}));

    auto busy = moment(T::performanceMiss);
    busy.involvedFleas = {flea("Zing")};
    busy.context.playerAttention = 0.6;
    busy.context.tentWarmth = 0.7;
    busy.context.wonder = 0.65;
    busy.context.troupeReaction = 0.65;
    busy.context.playerPinned = true;
    busy.rawResult.heart = 0.65;
    busy.context.primaryFleaTraits = {FleaTrait::superstitionOmenist};
    EXPECT_EQ(FleaNarrativeEngine::tags({O::playerSeen, O::comicBit, O::tenderRecovery, O::spotlightBloom,
                                         O::warmRivalry, O::mentorBond, O::strangeMagic, O::signatureMoment},
                                        busy),
              (std::vector<std::string>{"player_seen",     "comic_bit",        "tender_recovery",
                                        "spotlight_bloom", "warm_rivalry",     "mentor_bond",
                                        "strange_magic",   "signature_moment", "togetherness",
                                        "bonding",         "mysterious",       "soft_miss",
                                        "signature_move",  "backstage_love",   "cozy",
                                        "electric",        "legend_seed",      "superstition_reinforced",
                                        "rival_noticed",   "mentor_support",   "affectionate_teasing",
                                        "admiration",      "protective_bond"}));

    const struct {
        T type;
        const char* tag;
    } byType[] = {{T::performanceSuccess, "clean_success"},
                  {T::performanceMiss, "soft_miss"},
                  {T::nearSuccess, "near_success"},
                  {T::recovery, "recovery"},
                  {T::playerGift, "gift_received"},
                  {T::strangeEvent, "omen"},
                  {T::nicknameEvent, "title_seed"},
                  {T::quietPractice, "quiet_practice"},
                  {T::returnEvent, "cozy"}};
    for (const auto& c : byType) {
        EXPECT_EQ(FleaNarrativeEngine::tags({}, moment(c.type)), std::vector<std::string>{c.tag}) << c.tag;
    }
    EXPECT_TRUE(FleaNarrativeEngine::tags({}, moment(T::duetMoment)).empty());
}

TEST(Interpretation, ToneOfEveryLeadingOutcome) {
    const std::pair<O, const char*> cases[] = {
        {O::cleanSuccess, "proud"},      {O::signatureMoment, "proud"}, {O::comicBit, "playful"},
        {O::warmRivalry, "playful"},     {O::braveAttempt, "brave"},    {O::duetSpark, "brave"},
        {O::growthMoment, "wistful"},    {O::quietResolve, "wistful"},  {O::softMiss, "wistful"},
        {O::strangeMagic, "mysterious"}, {O::omenMemory, "mysterious"}, {O::mythSeed, "mysterious"},
        {O::discoveryMemory, "curious"}, {O::spotlightBloom, "tender"}, {O::tenderRecovery, "tender"},
        {O::bondingMoment, "tender"},    {O::playerSeen, "tender"},     {O::mentorBond, "tender"},
    };
    for (const auto& [o, tone] : cases) EXPECT_EQ(FleaNarrativeEngine::tone(o), tone) << enumName(o);
}

TEST(Interpretation, ImportanceWeighsTheMoment) {
    FleaNarrativeState seen;
    seen.recentEvents.push_back(moment(T::performanceSuccess, "Zing"));

    // 0.15 x 0.74 + 0.2 x 0.5 + 0.25 x 0.5 + 0.2 x 0.4 + 0.15 x 0.5 = 0.491; a first of its kind adds 0.15.
    const auto plain = moment(T::performanceSuccess);
    EXPECT_NEAR(FleaNarrativeEngine::importance(plain, {O::cleanSuccess}, FleaNarrativeState{}), 0.641, 1e-12);
    EXPECT_NEAR(FleaNarrativeEngine::importance(plain, {O::cleanSuccess}, seen), 0.491, 1e-12);
    // No outcome weighs 0.4; with the attention low as well the moment loses 0.18.
    auto unseen = plain;
    unseen.context.playerAttention = 0.2;
    EXPECT_NEAR(FleaNarrativeEngine::importance(unseen, {}, seen), 0.06 + 0.1 + 0.05 + 0.08 + 0.075 - 0.18, 1e-12);

    // Pinned: the 0.88 floor comes before the -0.18.
    auto pinned = moment(T::performanceMiss);
    pinned.context.playerPinned = true;
    pinned.context.playerAttention = 0.2;
    FleaNarrativeState missed;
    missed.recentEvents.push_back(moment(T::performanceMiss, "Zing"));
    EXPECT_NEAR(FleaNarrativeEngine::importance(pinned, {O::softMiss}, missed), 0.70, 1e-12);

    // Company, a brave or quiet outcome, a strange one and a first: all add; the total stops at 1.
    auto rich = pinned;
    rich.involvedFleas = {flea("Dot")};
    EXPECT_EQ(
        FleaNarrativeEngine::importance(rich, {O::braveAttempt, O::quietResolve, O::omenMemory}, FleaNarrativeState{}),
        1.0);
    EXPECT_NEAR(FleaNarrativeEngine::importance(pinned, {O::braveAttempt, O::quietResolve}, missed), 0.88 + 0.1, 1e-12);

    // A signature is worth at least 0.88 before the traits.
    auto signature = moment(T::signaturePerformed);
    signature.context.primaryFleaTraits = {FleaTrait::ambitionMellow};
    FleaNarrativeState signed_;
    signed_.recentEvents.push_back(moment(T::signaturePerformed));
    EXPECT_NEAR(FleaNarrativeEngine::importance(signature, {O::signatureMoment}, signed_), 0.83, 1e-12);

    // Recurrence: 0.05 x min(0.15 x n, 1).
    auto recurring = plain;
    recurring.context.recurrenceCount = 4;
    EXPECT_NEAR(FleaNarrativeEngine::importance(recurring, {O::cleanSuccess}, seen), 0.491 + 0.03, 1e-12);
    recurring.context.recurrenceCount = 100;
    EXPECT_NEAR(FleaNarrativeEngine::importance(recurring, {O::cleanSuccess}, seen), 0.491 + 0.05, 1e-12);
}

TEST(Interpretation, TraitsWeighTheMoment) {
    FleaNarrativeState seen;
    for (auto t : {T::performanceSuccess, T::strangeEvent}) seen.recentEvents.push_back(moment(t, "Zing"));
    const struct {
        FleaTrait trait;
        std::vector<O> outcomes;
        double shift;
    } cases[] = {
        {FleaTrait::ambitionCompetitive, {O::omenMemory, O::spotlightBloom}, 0.08},
        {FleaTrait::ambitionMellow, {O::omenMemory, O::spotlightBloom}, -0.05},
        {FleaTrait::ambitionCurious, {O::omenMemory, O::discoveryMemory}, 0.1},
        {FleaTrait::superstitionOmenist, {O::omenMemory}, 0.12},
        {FleaTrait::superstitionSkeptic, {O::omenMemory}, -0.08},
        {FleaTrait::socialCrowd, {O::omenMemory}, 0},
    };
    for (const auto& c : cases) {
        auto e = moment(T::strangeEvent);
        const auto without = FleaNarrativeEngine::importance(e, c.outcomes, seen);
        e.context.primaryFleaTraits = {c.trait};
        EXPECT_NEAR(FleaNarrativeEngine::importance(e, c.outcomes, seen) - without, c.shift, 1e-12)
            << enumName(c.trait);
    }
}

TEST(Interpretation, ARepeatedFactOfTheSameFleaMattersMore) {
    FleaNarrativeState state;
    state.recentEvents.push_back(moment(T::strangeEvent, "Zing"));
    auto e = moment(T::strangeEvent, "Pip");
    e.fact = "The bell rang";
    const double plain = FleaNarrativeEngine::importance(e, {O::strangeMagic}, state);
    const auto withRepeats = [&](int n, const FleaReference& who) {
        FleaNarrativeState s = state;
        for (int i = 0; i < n; ++i) {
            auto r = moment(T::strangeEvent);
            r.primaryFlea = who;
            r.fact = "The bell rang";
            s.recentEvents.push_back(r);
        }
        s.recentEvents.push_back(e);  // the moment itself never counts
        return FleaNarrativeEngine::importance(e, {O::strangeMagic}, s) - plain;
    };
    EXPECT_NEAR(withRepeats(1, flea("Pip")), 0.05, 1e-12);
    EXPECT_NEAR(withRepeats(3, flea("Pip")), 0.15, 1e-12);
    EXPECT_NEAR(withRepeats(6, flea("Pip")), 0.2, 1e-12);
    EXPECT_NEAR(withRepeats(2, fleaWithId(1, "Pip")), 0.1, 1e-12);  // the same name
    // Two references without ids count as the same flea, whatever their names.
    EXPECT_NEAR(withRepeats(2, flea("Dot")), 0.1, 1e-12);
    EXPECT_NEAR(withRepeats(2, fleaWithId(2, "Dot")), 0.0, 1e-12);
}

// Weights set by hand cannot push the importance out of [0, 1] or make it undefined.
TEST(Interpretation, ImportanceStaysANumberWhateverTheWeights) {
    TuningGuard guard;
    auto tuning = FleaNarrativeTuning::defaults();
    tuning.outcomeWeights.cleanSuccess = std::numeric_limits<double>::infinity();
    tuning.outcomeWeights.comicBit = std::numeric_limits<double>::quiet_NaN();
    tuning.outcomeWeights.softMiss = -std::numeric_limits<double>::max();
    FleaNarrativeTuning::setCurrent(tuning);
    const auto e = moment(T::performanceSuccess);
    EXPECT_EQ(FleaNarrativeEngine::importance(e, {O::cleanSuccess}, FleaNarrativeState{}), 1.0);
    EXPECT_EQ(FleaNarrativeEngine::importance(e, {O::comicBit}, FleaNarrativeState{}), 0.0);
    EXPECT_EQ(FleaNarrativeEngine::importance(e, {O::softMiss}, FleaNarrativeState{}), 0.0);
    EXPECT_EQ(FleaNarrativeEngine::outcomeWeight(O::softMiss), -std::numeric_limits<double>::max());
}

TEST(Interpretation, OutcomeWeightsAreTheTuningFields) {
    const std::pair<O, double> cases[] = {{O::signatureMoment, 0.95}, {O::mythSeed, 0.95},   {O::duetSpark, 0.82},
                                          {O::warmRivalry, 0.74},     {O::omenMemory, 0.66}, {O::softMiss, 0.42}};
    for (const auto& [o, w] : cases) EXPECT_EQ(FleaNarrativeEngine::outcomeWeight(o), w) << enumName(o);
}

}  // namespace
}  // namespace tinkertent
