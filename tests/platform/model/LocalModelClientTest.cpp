#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/Preferences.h"
#include "platform/model/LocalModelClient.h"
#include "platform/net/HttpClient.h"
#include "support/AwaitTask.h"
#include "support/ModelServerReplies.h"
#include "support/TempPreferences.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using testsupport::awaitTask;
using testsupport::TestHttpServer;

const std::vector<ModelMessage> kMessages{{"system", "Be brief."}, {"user", "Say hup."}};

struct LocalModelClientTest : ::testing::Test {
    TestHttpServer server;
    HttpClient http;
    LocalModelClient client{{.baseURL = server.url("/"), .modelName = "tiny-flea"}, &http};
    const char* path = "/v1/chat/completions";

    ModelResult complete(std::optional<ModelResponseSchema> schema = std::nullopt, HttpCancellation c = {}) {
        return awaitTask(client.complete(kMessages, std::move(schema), std::move(c)));
    }
};

TEST_F(LocalModelClientTest, AskingSendsTheChatWithTheSchemaAndReturnsTheMessage) {
    server.answer("POST", path, {.body = testsupport::chatCompletion("Hup!"), .contentType = "application/json"});
    const auto result = complete(ModelResponseSchema{"Line", {{"type", "object"}}});
    ASSERT_TRUE(result) << result.error().description;
    EXPECT_EQ(*result, "Hup!");

    const auto sent = server.requests().at(0);
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    const auto body = nlohmann::json::parse(sent.body);
    EXPECT_EQ(body["model"], "tiny-flea");
    EXPECT_EQ(body["stream"], false);
    EXPECT_EQ(
        body["messages"],
        nlohmann::json::parse(R"([{"role":"system","content":"Be brief."},{"role":"user","content":"Say hup."}])"));
    EXPECT_EQ(
        body["response_format"],
        nlohmann::json::parse(R"({"type":"json_schema","json_schema":{"name":"Line","schema":{"type":"object"}}})"));
}

TEST_F(LocalModelClientTest, FailuresSayWhatWentWrong) {
    struct Case {
        TestHttpServer::Reply reply;
        ModelError::Kind kind;
    };
    const Case cases[] = {
        {{.status = 500, .body = "{\"error\":\"out of memory\"}"}, ModelError::Kind::httpFailure},
        {{.status = 500,
          .body =
              R"({"error":{"type":"exceed_context_size_error","message":"the request exceeds the available context size"}})"},
         ModelError::Kind::contextWindow},
        {{.status = 422, .body = R"({"error":{"code":"context_length_exceeded"}})"}, ModelError::Kind::contextWindow},
        // The marker past the first few hundred bytes still counts.
        {{.status = 400,
          .body = R"({"error":{"message":")" + std::string(300, 'x') + R"(","code":"context_length_exceeded"}})"},
         ModelError::Kind::contextWindow},
        {{.body = "not json"}, ModelError::Kind::malformedReply},
        {{.body = R"({"choices":[]})"}, ModelError::Kind::malformedReply},
        {{.body = R"({"choices":[{"message":{"content":7}}]})"}, ModelError::Kind::malformedReply},
    };
    for (const auto& c : cases) {
        server.answer("POST", path, c.reply);
        const auto result = complete();
        ASSERT_FALSE(result) << c.reply.body;
        EXPECT_EQ(result.error().kind, c.kind) << c.reply.body << " -> " << result.error().description;
        EXPECT_EQ(result.error().description.find("exceededContextWindow") != std::string::npos,
                  c.kind == ModelError::Kind::contextWindow);
        EXPECT_EQ(result.error().description.find("Say hup"), std::string::npos);
        EXPECT_FALSE(result.error().unreachable) << "the server answered";
    }
}

TEST_F(LocalModelClientTest, AServerThatGivesNoAnswerAtAllIsUnreachable) {
    for (const char* address : {"http://127.0.0.1:1", "http://192.0.2.7:8080"}) {  // refused; not sent
        LocalModelClient nowhere({.baseURL = address}, &http);
        const auto result = awaitTask(nowhere.stream(kMessages, [](std::string_view) {}, {}));
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().unreachable) << address << ": " << result.error().description;
    }
}

TEST_F(LocalModelClientTest, ARefusalSaysWhatTheServerSaid) {
    server.answer("POST", path, {.status = 503, .body = R"({"error":{"code":503,"message":"Loading\nmodel"}})"});
    const auto result = complete();
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().description.find("503 (Loading model)"), std::string::npos) << result.error().description;
    server.answer("POST", path, {.status = 429, .body = "Too many"});
    EXPECT_EQ(complete().error().description.find('('), std::string::npos);
}

TEST_F(LocalModelClientTest, WithoutAServerURLNothingIsSent) {
    LocalModelClient none({}, &http);
    const auto result = awaitTask(none.complete(kMessages, std::nullopt, {}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ModelError::Kind::notConfigured);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(LocalModelClientTest, PlainHttpToAnotherHostIsRefused) {
    LocalModelClient remote({.baseURL = "http://192.0.2.7:8080"}, &http);
    const auto result = awaitTask(remote.complete(kMessages, std::nullopt, {}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ModelError::Kind::httpFailure);
}

TEST_F(LocalModelClientTest, StreamingHandsOverEachPieceAndTheWhole) {
    server.stream("POST", path,
                  {.pieces = testsupport::chatStream({"Hup", ", hup", "!"}), .gap = std::chrono::milliseconds(20)});
    std::vector<std::string> pieces;
    const auto result = awaitTask(client.stream(kMessages, [&](std::string_view p) { pieces.emplace_back(p); }, {}));
    ASSERT_TRUE(result) << result.error().description;
    EXPECT_EQ(*result, "Hup, hup!");
    EXPECT_EQ(pieces, (std::vector<std::string>{"Hup", ", hup", "!"}));
    const auto body = nlohmann::json::parse(server.requests().at(0).body);
    EXPECT_EQ(body["stream"], true);
    EXPECT_FALSE(body.contains("response_format"));
}

TEST_F(LocalModelClientTest, AStreamThatBreaksOffOrSaysNonsenseIsAnError) {
    auto pieces = testsupport::chatStream({"Hup"});
    pieces.pop_back();  // no [DONE]
    server.stream("POST", path, {.pieces = pieces});
    EXPECT_EQ(awaitTask(client.stream(kMessages, {}, {})).error().kind, ModelError::Kind::malformedReply);

    server.stream("POST", path, {.pieces = {"data: {not json\n\n", "data: [DONE]\n\n"}});
    EXPECT_EQ(awaitTask(client.stream(kMessages, {}, {})).error().kind, ModelError::Kind::malformedReply);
}

TEST_F(LocalModelClientTest, CancellingAStreamStopsIt) {
    auto pieces = testsupport::chatStream({"Hup"});
    pieces.pop_back();  // "Hup" again and again, never done
    server.stream("POST", path, {.pieces = pieces, .gap = std::chrono::milliseconds(30), .repeatUntilClosed = true});
    HttpCancellation cancellation;
    std::vector<std::string> received;
    const auto result = awaitTask(client.stream(
        kMessages,
        [&](std::string_view p) {
            received.emplace_back(p);
            if (received.size() == 3) cancellation.cancel();
        },
        cancellation));
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().cancelled);
    EXPECT_TRUE(testsupport::waitUntil([&] { return server.abandonedStreams() == 1; }));
}

TEST(ModelConfiguration, TheEnvironmentComesFirstThenThePreferencesThenNothing) {
    testsupport::TempPreferences prefs;
    std::map<std::string, std::string> env;
    const SettingSources sources{.environment = [&](const char* name) -> std::optional<std::string> {
                                     auto it = env.find(name);
                                     return it == env.end() ? std::nullopt : std::optional(it->second);
                                 },
                                 .preferences = &*prefs};
    EXPECT_EQ(ModelConfiguration::resolve(sources), ModelConfiguration{});
    EXPECT_FALSE(ModelConfiguration::resolve(sources).configured());

    prefs->set("TinkertentModelURL", PrefValue(std::string("http://127.0.0.1:11434/")));
    prefs->set("TinkertentModelName", PrefValue(std::string("flea-3b")));
    EXPECT_EQ(ModelConfiguration::resolve(sources),
              (ModelConfiguration{.baseURL = "http://127.0.0.1:11434/", .modelName = "flea-3b"}));

    env["TINKERTENT_MODEL_URL"] = " http://localhost:8080/v1 ";
    env["TINKERTENT_MODEL_NAME"] = "   ";  // blank: the preference still counts
    const auto resolved = ModelConfiguration::resolve(sources);
    EXPECT_EQ(resolved, (ModelConfiguration{.baseURL = "http://localhost:8080/v1", .modelName = "flea-3b"}));
    EXPECT_EQ(resolved.chatCompletionsURL(), "http://localhost:8080/v1/chat/completions");
    EXPECT_EQ((ModelConfiguration{.baseURL = "http://127.0.0.1:11434/"}).chatCompletionsURL(),
              "http://127.0.0.1:11434/v1/chat/completions");
}

}  // namespace
}  // namespace tinkertent
