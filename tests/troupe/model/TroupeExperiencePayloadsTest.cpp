// Experience and unlock bodies: the optional flea id, the exact source strings, carried integers.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "PayloadTestSupport.h"
#include "troupe/model/TroupeExperiencePayloads.h"

namespace tinkertent {
namespace {

using namespace payloadtest;

TEST(TroupeExperiencePayloads, MissingOrNullFleaIdMeansEveryFlea) {
    const auto missing = decoded<TroupeXPEarned>(R"({"amount":5,"source":"click"})");
    const auto null = decoded<TroupeXPEarned>(R"({"fleaId":null,"amount":5,"source":"click"})");
    EXPECT_EQ(missing, (TroupeXPEarned{std::nullopt, 5, TroupeXPSource::click}));
    EXPECT_EQ(null, missing);
    EXPECT_EQ(std::hash<TroupeXPEarned>{}(null), std::hash<TroupeXPEarned>{}(missing));
    EXPECT_EQ(encoded(null), R"({"amount":5,"source":"click"})");
    EXPECT_NE(missing, (TroupeXPEarned{uuid(kFlea), 5, TroupeXPSource::click}));
}

TEST(TroupeExperiencePayloads, RoundTripsEverySourceAndAnyAmount) {
    expectExactRoundTrip<TroupeXPEarned>(
        R"({"amount":12,"fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","source":"practice"})");
    for (const char* text : {R"({"amount":0,"source":"keystroke"})", R"({"amount":-3,"source":"milestone"})",
                             R"({"amount":9223372036854775807,"source":"manual"})"}) {
        expectExactRoundTrip<TroupeXPEarned>(text);
    }
    expectExactRoundTrip<TroupeNodeUnlocked>(
        R"({"actKey":"tightrope","fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","nodeId":"balance_1","xpCost":-40})");
}

TEST(TroupeExperiencePayloads, RejectsMalformedKeys) {
    expectRejections<TroupeXPEarned>({
        {R"({"amount":5,"source":"Click"})", "source"},
        {R"({"amount":5,"source":"clicks"})", "source"},
        {R"({"amount":5,"source":""})", "source"},
        {R"({"amount":5,"source":null})", "source"},
        {R"({"amount":5})", "source"},
        {R"({"source":"click"})", "amount"},
        {R"({"amount":"5","source":"click"})", "amount"},
        {R"({"amount":2.5,"source":"click"})", "amount"},
        {R"({"amount":9223372036854775808,"source":"click"})", "amount"},
        {R"({"fleaId":"not-a-uuid","amount":5,"source":"click"})", "fleaId"},
        {R"({"fleaId":7,"amount":5,"source":"click"})", "fleaId"},
    });
    const std::string id = R"("fleaId":"6F9619FF-8B86-D011-B42D-00C04FC964FF")";
    expectRejections<TroupeNodeUnlocked>({
        {R"({"actKey":"a","nodeId":"n","xpCost":1})", "fleaId"},
        {"{" + id + R"(,"nodeId":"n","xpCost":1})", "actKey"},
        {"{" + id + R"(,"actKey":"a","nodeId":null,"xpCost":1})", "nodeId"},
        {"{" + id + R"(,"actKey":"a","nodeId":"n"})", "xpCost"},
        {"{" + id + R"(,"actKey":"a","nodeId":"n","xpCost":"10"})", "xpCost"},
    });
}

}  // namespace
}  // namespace tinkertent
