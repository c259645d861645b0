#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/JsonReader.h"
#include "platform/foundation/JsonStreamScanner.h"

using namespace tinkertent;

namespace {

// Records what the scanner reports, as text.
class Recorder final : public JsonStreamScanner::Listener {
public:
    void valueBegins(JsonStreamScanner::Kind kind, int depth, std::uint64_t offset) override {
        static const char* names[] = {"object", "array", "string", "number", "literal"};
        seen.push_back(std::string(names[static_cast<int>(kind)]) + "@" + std::to_string(depth) + ":" +
                       std::to_string(offset));
    }
    void valueEnds(int depth, std::uint64_t offset) override {
        seen.push_back("end@" + std::to_string(depth) + ":" + std::to_string(offset));
    }
    void key(int depth, std::string_view raw, bool cut) override {
        seen.push_back("key@" + std::to_string(depth) + ":" + std::string(raw) + (cut ? "..." : ""));
    }
    void stringValue(int depth, std::string_view raw, bool cut) override {
        seen.push_back("text@" + std::to_string(depth) + ":" + std::string(raw) + (cut ? "..." : ""));
    }
    std::vector<std::string> seen;
};

// The scanner's verdict on a document fed in pieces of `piece` bytes.
bool scans(std::string_view text, std::size_t piece, JsonStreamScanner::Options options = {}) {
    Recorder recorder;
    JsonStreamScanner scanner(recorder, options);
    for (std::size_t at = 0; at < text.size(); at += piece) {
        if (!scanner.feed(text.substr(at, piece))) return false;
    }
    return scanner.finish();
}

}  // namespace

TEST(JsonStreamScanner, AgreesWithAWholeDocumentParserInPiecesOfEverySize) {
    const std::vector<std::string> documents = {
        R"({})",
        R"([])",
        R"("")",
        "0",
        "-0",
        "12.5e-3",
        "1E+9",
        "true",
        "null",
        " \n\t[1, 2 ,3]\r\n",
        R"({"a":[{"b":null},false,-1.0,"x\"\\\/\b\f\n\r\t\u00e9\uD83D\uDE00"]})",
        "\"h\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xAA\"",
        "\xEF\xBB\xBF{\"bom\":1}",
        // Refused:
        "",
        " ",
        "{",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{1:2}",
        "[1 2]",
        "01",
        "1.",
        ".5",
        "-",
        "1e",
        "+1",
        "tru",
        "nul",
        "trUe",
        "[\"a\nb\"]",
        "\"\\x\"",
        "\"\\u12G4\"",
        "\"open",
        "{} {}",
        "[}",
        "{]",
        "\"\xC0\xAF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xE2\x82\"",
        "\"\x80\"",
        "\xEF\xBB{}",
    };
    JsonParser oracle;  // the parser that reads the program's documents whole
    for (const auto& doc : documents) {
        const bool valid = oracle.parse(doc).ok();
        for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, doc.size() + 1}) {
            EXPECT_EQ(scans(doc, std::max<std::size_t>(piece, 1)), valid) << "\"" << doc << "\" in pieces of " << piece;
        }
    }
}

TEST(JsonStreamScanner, TellsWhereValuesBeginAndEndAndHandsOverTheTopLevelTexts) {
    const std::string doc = R"({"events":[{"x":"deep"},7],"format":"flea\u0074roupe","long":"abcdefgh"})";
    for (std::size_t piece : {std::size_t{1}, std::size_t{5}, doc.size()}) {
        Recorder recorder;
        JsonStreamScanner scanner(recorder, {.maxDepth = 8, .captureDepth = 1, .captureBytes = 6});
        for (std::size_t at = 0; at < doc.size(); at += piece)
            ASSERT_TRUE(scanner.feed(std::string_view(doc).substr(at, piece)));
        ASSERT_TRUE(scanner.finish());
        EXPECT_EQ(recorder.seen,
                  (std::vector<std::string>{"object@0:0", "key@1:events", "array@1:10", "object@2:11", "string@3:16",
                                            "end@3:22", "end@2:23", "number@2:24", "end@2:25", "end@1:26",
                                            "key@1:format", "string@1:36", "text@1:flea\\u...", "end@1:53",
                                            "key@1:long", "string@1:61", "text@1:abcdef...", "end@1:71", "end@0:72"}))
            << "in pieces of " << piece;
    }
}

TEST(JsonStreamScanner, RefusesNestingDeeperThanItsLimit) {
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
    };
    EXPECT_TRUE(scans(nested(64), 3, {.maxDepth = 64}));
    Recorder recorder;
    JsonStreamScanner scanner(recorder, {.maxDepth = 64});
    EXPECT_FALSE(scanner.feed(nested(100000)));
    EXPECT_TRUE(scanner.tooDeep());
    // Brackets inside a text are no nesting.
    EXPECT_TRUE(scans("\"" + std::string(1000, '[') + "\"", 4, {.maxDepth = 2}));
}
