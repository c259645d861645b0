#include <gtest/gtest.h>

#include "chat/StreamedReply.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Text.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using testsupport::waitUntil;

TEST(StreamedReply, TheTextSoFarIsShownAtMostOnceAFrameAndTheLastOfItAlways) {
    ManualClock clock;
    std::vector<std::string> shown;
    StreamedReply reply([&](const std::string& t) { shown.push_back(t); }, clock, 1000);

    // Ten pieces 4 ms apart: shown at 0 ms and at 20 ms, the first piece a frame after the last show.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(reply.append(std::to_string(i)));
        clock.advance(0.004);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "012345"}));

    // What is held goes out when the stream ends...
    reply.flush();
    EXPECT_EQ(shown.back(), "0123456789");
    reply.flush();
    EXPECT_EQ(shown.size(), 3u);  // nothing new, nothing shown again

    // ...or when the frame's time is up and no piece came meanwhile.
    clock.advance(1);
    ASSERT_TRUE(reply.append("a"));
    ASSERT_TRUE(reply.append("b"));
    EXPECT_EQ(shown.back(), "0123456789a");
    ASSERT_TRUE(waitUntil([&] { return shown.back() == "0123456789ab"; }));
    EXPECT_EQ(reply.text(), "0123456789ab");
    EXPECT_FALSE(reply.capped());
    EXPECT_EQ(reply.reply(), "0123456789ab");
}

TEST(StreamedReply, AReplyPastItsLengthEndsAndIsCutAtAWord) {
    ManualClock clock;
    int shown = 0;
    StreamedReply reply([&](const std::string&) { ++shown; }, clock, 26);
    EXPECT_TRUE(reply.append("The rope sang "));
    EXPECT_TRUE(reply.append("under my ne"));  // 25 code points
    EXPECT_FALSE(reply.append("w feet"));      // 31: past the length
    EXPECT_FALSE(reply.append(" and more"));   // taken no more
    EXPECT_TRUE(reply.capped());
    EXPECT_EQ(reply.text(), "The rope sang under my new feet");
    EXPECT_EQ(reply.reply(), "The rope sang under my\u2026");
    EXPECT_EQ(shown,
              1);  // the first piece only: the rest came within its frame, and a reply past its length is not shown
}

TEST(StreamedReply, CutsAtTheLastWordThatFits) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one character of five code points
    const struct {
        std::string text;
        std::size_t limit;
        std::string cut;
    } cases[] = {
        {"The rope sang under my feet", 12, "The rope\u2026"},
        {"ab cd ef", 6, "ab cd\u2026"},                   // the word that fits ends right at the cut
        {"Supercalifragilistic", 10, "Supercali\u2026"},  // one long word: cut inside it
        {"a bcdefghijklmnop", 10, "a bcdefgh\u2026"},     // no break in the second half
        {"\u00e9\u00e9\u00e9 \u00e9\u00e9\u00e9 \u00e9\u00e9\u00e9", 8, "\u00e9\u00e9\u00e9 \u00e9\u00e9\u00e9\u2026"},
        {family + family + " " + family + family + family, 5, family + family + "\u2026"},
        {"Hup,  \n\nhup", 8, "Hup,\u2026"},  // no white space before the mark
    };
    for (const auto& c : cases) {
        const auto cut = StreamedReply::cutAtWord(c.text, c.limit);
        EXPECT_EQ(cut, c.cut) << c.text;
        EXPECT_LE(text::characterCount(cut), c.limit) << c.text;
    }
}

}  // namespace
}  // namespace tinkertent
