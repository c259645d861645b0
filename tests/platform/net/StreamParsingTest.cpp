#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/LineSplitter.h"
#include "platform/net/ServerSentEventParser.h"

namespace tinkertent {
namespace {

struct Parsed {
    std::vector<std::string> lines;
    std::vector<ServerSentEvent> events;
};

// Feeds `text` in two chunks cut at `cut`, as a network read might deliver it.
Parsed parseCutAt(const std::string& text, std::size_t cut) {
    Parsed out;
    LineSplitter splitter;
    ServerSentEventParser parser;
    auto onLine = [&](std::string_view line) {
        out.lines.emplace_back(line);
        parser.feedLine(line, [&](const ServerSentEvent& e) { out.events.push_back(e); });
    };
    splitter.feed(std::string_view(text).substr(0, cut), onLine);
    splitter.feed(std::string_view(text).substr(cut), onLine);
    splitter.finish(onLine);
    return out;
}

TEST(StreamParsing, EventsAndLinesComeOutTheSameWhereverTheChunksAreCut) {
    const std::string text =
        ": keep-alive\n"
        "data: {\"delta\":\"Hel\"}\n\n"
        "data:lo\r\n"
        "data: second line\r\n\r\n"
        "event: done\rid: 7\rdata: [DONE]\r\r"
        "data\n\n"
        "retry: 5\nunknown: x\n\n"
        "data: cut off by the end";
    const std::vector<ServerSentEvent> expected = {
        {.event = "", .data = "{\"delta\":\"Hel\"}", .id = ""},
        {.event = "", .data = "lo\nsecond line", .id = ""},
        {.event = "done", .data = "[DONE]", .id = "7"},
        {.event = "", .data = "", .id = ""},  // a field with no colon is data with an empty value
    };
    const Parsed whole = parseCutAt(text, text.size());
    EXPECT_EQ(whole.events, expected);
    EXPECT_EQ(whole.lines.size(), 16u);
    EXPECT_EQ(whole.lines.back(), "data: cut off by the end");  // a last line without an ending is a line
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        const Parsed parsed = parseCutAt(text, cut);
        EXPECT_EQ(parsed.events, expected) << "cut at " << cut;
        EXPECT_EQ(parsed.lines, whole.lines) << "cut at " << cut;
    }
}

}  // namespace
}  // namespace tinkertent
