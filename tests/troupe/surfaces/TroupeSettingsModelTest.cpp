// The troupe settings model against the fake troupe server: two installations, each with its own
// folders, store and secret store, pair, list, revoke, unlink and delete; failures become error
// texts; the token lives only in the secret store, or in memory when the secret store refuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SurfacesTestSupport.h"
#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/Text.h"
#include "platform/keychain/Keychain.h"
#include "platform/net/HttpClient.h"
#include "support/AwaitTask.h"
#include "support/FakeTroupeServer.h"
#include "support/Wait.h"
#include "troupe/surfaces/TroupeCredentialStore.h"
#include "troupe/surfaces/TroupeErrorCopy.h"
#include "troupe/surfaces/TroupeSettingsModel.h"

namespace tinkertent {
namespace {

using testsupport::awaitTask;
using testsupport::FakeTroupeServer;
using testsupport::Installation;
using testsupport::MemorySecretStore;
using testsupport::run;
using testsupport::TempDir;
using testsupport::TrackedEvent;

constexpr const char* kTokenKey = TroupeCredentialStore::tokenItemName;

// One device: its installation, its secret store, its credential store and its model.
struct Device {
    Device(const std::filesystem::path& root, const std::string& name, const std::string& baseURL, HttpClient& http,
           SecretStore* secrets = nullptr)
        : at(root), secrets(secrets != nullptr ? *secrets : memory), credentials(at.prefs(), this->secrets) {
        makeModel(name, baseURL, http);
    }
    void makeModel(const std::string& name, const std::string& baseURL, HttpClient& http) {
        makeModel(name, TroupePostgresEndpoint::fromText(baseURL).value(), http);
    }
    void makeModel(const std::string& name, std::optional<TroupePostgresEndpoint> endpoint, HttpClient& http) {
        model = TroupeSettingsModel::make(
            at.store(), std::move(endpoint),
            TroupeSettingsServices{.preferences = &at.prefs(),
                                   .credentials = &credentials,
                                   .http = &http,
                                   .track =
                                       [this](std::string_view n, std::optional<TelemetryProperties> p) {
                                           events.push_back({std::string(n), std::move(p)});
                                       },
                                   .deviceName = name,
                                   .deleteConfirmationPhrase = std::string(FakeTroupeServer::deletePhrase)});
    }
    std::vector<std::string> eventNames() const {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.name);
        return names;
    }
    std::string digits() const {  // the pending code as typed on another device
        std::string code = model->pendingCode().value_or("");
        std::erase(code, ' ');
        return code;
    }

    Installation at;
    MemorySecretStore memory;
    SecretStore& secrets;
    TroupeCredentialStore credentials;
    std::shared_ptr<TroupeSettingsModel> model;
    std::vector<TrackedEvent> events;
};

class TroupeSettingsModelTest : public ::testing::Test {
protected:
    std::unique_ptr<Device> device(const std::string& name, SecretStore* secrets = nullptr) {
        return std::make_unique<Device>(dir.path() / name, name, server.baseURL(), http, secrets);
    }

    TempDir dir;
    FakeTroupeServer server;
    HttpClient http;
};

TEST_F(TroupeSettingsModelTest, TwoDevicesPairListRevokeUnlinkAndDelete) {
    auto a = device("Desk");
    auto b = device("Laptop");

    // A founds the troupe with its first code.
    run(a->model->generateCode());
    ASSERT_TRUE(a->model->troupeId().has_value()) << a->model->lastError().value_or("");
    EXPECT_EQ(a->model->pendingCode()->size(), 7u);
    EXPECT_EQ(a->model->pendingCode()->at(3), ' ');
    EXPECT_TRUE(a->model->codeExpiresAt().has_value());
    EXPECT_FALSE(a->model->isWorking());
    EXPECT_EQ(a->eventNames(), (std::vector<std::string>{"troupe_pair_attempted", "troupe_pair_succeeded"}));
    EXPECT_EQ(a->events[1].properties, (TelemetryProperties{{"mode", "bootstrap"}}));
    // The token is in the secret store and nowhere in the preferences.
    ASSERT_TRUE(a->memory.items.contains(kTokenKey));
    const std::string tokenA = a->memory.items[kTokenKey];
    EXPECT_FALSE(a->at.prefs().contains(TroupeCredentialStore::legacyTokenKey));
    ASSERT_TRUE(a->at.prefs().flush().ok());
    std::ifstream prefsFile(a->at.prefs().file());
    const std::string prefsText((std::istreambuf_iterator<char>(prefsFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(prefsText.find(tokenA), std::string::npos);
    EXPECT_NE(prefsText.find(a->model->troupeId()->toString()), std::string::npos);

    // B types A's code.
    auto redeemed = awaitTask(b->model->redeem(a->digits()));
    ASSERT_TRUE(redeemed.ok()) << redeemed.error();
    EXPECT_EQ(b->model->troupeId(), a->model->troupeId());
    ASSERT_EQ(b->model->devices().size(), 2u);
    EXPECT_EQ(b->eventNames(), (std::vector<std::string>{"troupe_pair_attempted", "troupe_pair_succeeded"}));
    EXPECT_EQ(b->events[1].properties, (TelemetryProperties{{"mode", "redeem"}}));

    // A, restored from its stored credentials in a new model, lists both and makes a new code.
    a->makeModel("Desk", server.baseURL(), http);
    run(a->model->bootstrap());
    ASSERT_EQ(a->model->devices().size(), 2u);
    run(a->model->generateCode());
    EXPECT_EQ(a->events.back().properties, (TelemetryProperties{{"mode", "create_code"}}));

    // A revokes B: B's next request is refused as "auth_invalid", and B still unlinks locally.
    run(a->model->revokeDevice(b->at.store().deviceId()));
    const auto rowB = std::find_if(a->model->devices().begin(), a->model->devices().end(),
                                   [&](const auto& d) { return d.deviceId == b->at.store().deviceId(); });
    ASSERT_NE(rowB, a->model->devices().end());
    EXPECT_TRUE(rowB->revoked);
    run(b->model->refreshDevices());
    EXPECT_EQ(b->model->lastError(), "auth_invalid");
    run(b->model->unlinkSelf());
    EXPECT_FALSE(b->model->troupeId().has_value());
    EXPECT_TRUE(b->model->devices().empty());
    EXPECT_FALSE(b->memory.items.contains(kTokenKey));
    EXPECT_FALSE(b->at.prefs().contains(TroupeCredentialStore::troupeIdKey));
    EXPECT_EQ(b->eventNames().back(), "troupe_unlink_self");

    // A deletes the cloud copy: unlinked, credentials gone, the local log untouched.
    const auto localEvents = a->at.store().snapshot().eventCount;
    run(a->model->deleteCloudCopy());
    EXPECT_FALSE(a->model->troupeId().has_value());
    EXPECT_FALSE(a->memory.items.contains(kTokenKey));
    EXPECT_EQ(a->at.store().snapshot().eventCount, localEvents);
    EXPECT_EQ(a->eventNames().back(), "troupe_delete_cloud_copy");
}

TEST_F(TroupeSettingsModelTest, FailuresBecomeErrorTextsAndUsageEventsCarryOnlyTheCode) {
    auto a = device("Desk");
    // Nothing sent without credentials.
    run(a->model->refreshDevices());
    EXPECT_EQ(a->model->lastError(), "auth_required");
    EXPECT_TRUE(server.requests().empty());

    // A server code as received; the redeem hands it to its caller and leaves lastError alone.
    server.failNext("/api/troupe/pair/redeem", {.status = 410, .body = R"({"error":"code_expired"})"});
    auto expired = awaitTask(a->model->redeem("123456"));
    ASSERT_FALSE(expired.ok());
    EXPECT_EQ(expired.error(), "code_expired");
    EXPECT_EQ(a->model->lastError(), std::nullopt);
    EXPECT_EQ(a->events.back(), (TrackedEvent{"troupe_pair_failed", TelemetryProperties{{"reason", "code_expired"}}}));

    struct Case {
        FakeTroupeServer::Fault fault;
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {{.status = 429, .body = R"({"retryAfter":5})"}, "rate_limited", "rate_limited"},
        {{.status = 503, .body = "{}"}, "http_503", "http_503"},
        {{.status = 200, .body = R"({"ok":true})"}, "invalid_json: ", "invalid_json"},
        {{.status = 502, .body = R"({"error":"db_failure"})"}, "db_failure", "db_failure"},
    };
    for (const auto& c : cases) {
        server.failNext("/api/troupe/pair/bootstrap", c.fault);
        run(a->model->generateCode());
        ASSERT_TRUE(a->model->lastError().has_value());
        EXPECT_TRUE(a->model->lastError()->starts_with(c.text)) << *a->model->lastError();
        EXPECT_EQ(a->events.back(), (TrackedEvent{"troupe_pair_failed", TelemetryProperties{{"reason", c.reason}}}));
        EXPECT_FALSE(a->model->isWorking());
    }

    // No server at all: a network error, with the detail kept out of the usage event.
    Device offline(dir.path() / "offline", "Offline", "http://127.0.0.1:1", http);
    run(offline.model->generateCode());
    ASSERT_TRUE(offline.model->lastError().has_value());
    EXPECT_TRUE(offline.model->lastError()->starts_with("network_error: ")) << *offline.model->lastError();
    EXPECT_EQ(offline.events.back().properties, (TelemetryProperties{{"reason", "network_error"}}));

    // No troupe server set: a code of its own, whose words say how to set one; nothing is sent.
    const auto sent = server.requests().size();
    Device unset(dir.path() / "unset", "Unset", server.baseURL(), http);
    unset.makeModel("Unset", std::nullopt, http);
    run(unset.model->generateCode());
    ASSERT_TRUE(unset.model->lastError().has_value());
    EXPECT_TRUE(unset.model->lastError()->starts_with("troupe_server_unset: ")) << *unset.model->lastError();
    EXPECT_EQ(unset.events.back().properties, (TelemetryProperties{{"reason", "troupe_server_unset"}}));
    const auto words = TroupeErrorCopy::entry(*unset.model->lastError());
    EXPECT_EQ(words.title, "No troupe server is set");
    EXPECT_NE(words.body.find("TINKERTENT_TROUPE_SERVER"), std::string::npos) << words.body;
    EXPECT_NE(words.body.find("TinkertentTroupeServer"), std::string::npos) << words.body;
    const auto typed = awaitTask(unset.model->redeem("123456"));
    ASSERT_FALSE(typed.ok());
    EXPECT_TRUE(typed.error().starts_with("troupe_server_unset: ")) << typed.error();
    EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(TroupeSettingsModelTest, TextsFromTheServerAreCleanedAndFreeOfTheTokenBeforeTheyAreShown) {
    auto a = device("Desk");
    run(a->model->generateCode());
    ASSERT_TRUE(a->model->troupeId().has_value());

    // A refusal that quotes the token, every letter a JSON escape: neither the form nor the usage
    // event ever holds it.
    const std::string token = a->memory.items[kTokenKey];
    std::string escaped;
    for (const char c : token)
        escaped += "\\u00" + std::string{"0123456789abcdef"[(c >> 4) & 0xF], "0123456789abcdef"[c & 0xF]};
    server.failNext("/api/troupe/pair/create",
                    {.status = 403, .body = R"({"error":"auth_invalid )" + escaped + R"("})"});
    run(a->model->generateCode());
    ASSERT_TRUE(a->model->lastError().has_value());
    EXPECT_EQ(*a->model->lastError(), "auth_invalid [redacted]");
    EXPECT_EQ(a->events.back(),
              (TrackedEvent{"troupe_pair_failed", TelemetryProperties{{"reason", "auth_invalid [redacted]"}}}));

    const std::pair<std::string, std::string> codes[] = {
        {"12\x1b"
         "3\u202E456",
         "123 456"},
        {std::string(20000, '\n'), ""},
        {"\u00e9\u00e8\u00ea\u00e0\u00f9\u00e7", "\u00e9\u00e8\u00ea \u00e0\u00f9\u00e7"},  // split by characters
        {"\u00e9\u00e9\u00e9", "\u00e9\u00e9\u00e9"},  // six bytes, three characters
        {std::string(100, '7'), std::string(31, '7') + "\u2026"},
    };
    for (const auto& [raw, shown] : codes) {
        nlohmann::json reply = {{"ok", true}, {"code", raw}, {"expiresAt", "2030-01-01T00:00:00Z"}};
        server.failNext("/api/troupe/pair/create", {.status = 200, .body = reply.dump()});
        run(a->model->generateCode());
        ASSERT_TRUE(a->model->pendingCode().has_value()) << a->model->lastError().value_or("");
        EXPECT_EQ(*a->model->pendingCode(), shown);
        EXPECT_TRUE(text::isValidUtf8(*a->model->pendingCode()));
    }

    nlohmann::json devices = {{"ok", true},
                              {"troupeId", a->model->troupeId()->toString()},
                              {"selfDeviceId", a->at.store().deviceId().toString()},
                              {"devices",
                               {{{"deviceId", Uuid::random().toString()},
                                 {"deviceKind", "linuxScript"},
                                 {"deviceName", "Evil\u202Etxt.exe\nsecond\u2028line " + std::string(100, 'x')},
                                 {"lastSeen", "2025-01-31T12:00:00Z"},
                                 {"revoked", false},
                                 {"createdAt", "2025-01-31T12:00:00Z"},
                                 {"isSelf", false}},
                                {{"deviceId", Uuid::random().toString()},
                                 {"deviceKind", "toaster\a\x1b[2J"},
                                 {"deviceName", nullptr},
                                 {"lastSeen", "2025-01-31T12:00:00Z"},
                                 {"revoked", false},
                                 {"createdAt", "2025-01-31T12:00:00Z"},
                                 {"isSelf", false}},
                                {{"deviceId", Uuid::random().toString()},
                                 {"deviceKind", "windowsScript"},
                                 {"deviceName", nullptr},
                                 {"lastSeen", "2025-01-31T12:00:00Z"},
                                 {"revoked", false},
                                 {"createdAt", "2025-01-31T12:00:00Z"},
                                 {"isSelf", false}}}}};
    server.failNext("/api/troupe/devices", {.status = 200, .body = devices.dump()});
    run(a->model->refreshDevices());
    ASSERT_EQ(a->model->devices().size(), 3u) << a->model->lastError().value_or("");
    const std::string first = TroupeSettingsModel::deviceLabel(a->model->devices()[0]);
    EXPECT_EQ(first.rfind("Eviltxt.exe second line xx", 0), 0u) << first;
    EXPECT_EQ(text::characterCount(first), TroupeSettingsModel::maxDeviceLabelCharacters);
    // A kind is shown as a person reads it; one this program does not know, as it came, cleaned.
    EXPECT_EQ(TroupeSettingsModel::deviceLabel(a->model->devices()[1]), "toaster[2J");
    EXPECT_EQ(TroupeSettingsModel::deviceLabel(a->model->devices()[2]), "Windows");
    EXPECT_EQ(a->model->thisDeviceLabel(), "Desk (Linux)");
    EXPECT_EQ(a->model->devices()[2].deviceKind, "windowsScript");  // the raw value is kept
}

TEST_F(TroupeSettingsModelTest, OfflineUnlinkStillUnlinksAndOfflineDeleteKeepsTheLink) {
    auto a = device("Desk");
    run(a->model->generateCode());
    ASSERT_TRUE(a->model->troupeId().has_value());
    server.failNext("/api/troupe/delete", {.status = 500,
                                           .body = "",
                                           .contentType = "text/plain",
                                           .location = {},
                                           .delay = std::chrono::milliseconds(0),
                                           .thenServe = false});
    run(a->model->deleteCloudCopy());
    EXPECT_TRUE(a->model->troupeId().has_value());
    EXPECT_TRUE(a->memory.items.contains(kTokenKey));
    EXPECT_TRUE(a->model->lastError().has_value());

    const std::string revokePath = "/api/troupe/devices/" + a->at.store().deviceId().toLowerString() + "/revoke";
    server.failNext(revokePath, {.status = 503, .body = "{}"});
    const auto before = a->events.size();
    run(a->model->unlinkSelf());
    EXPECT_FALSE(a->model->troupeId().has_value());
    EXPECT_FALSE(a->memory.items.contains(kTokenKey));
    EXPECT_EQ(a->events.size(), before + 1);  // only "troupe_unlink_self"
}

// The form goes (and its model with it) while the first code is on its way: the action holds the
// model until it has stored the link and reported the pairing.
TEST_F(TroupeSettingsModelTest, AnActionOutlivesTheFormThatStartedIt) {
    auto a = device("Desk");
    server.failNext("/api/troupe/pair/bootstrap", {.delay = std::chrono::milliseconds(300), .thenServe = true});
    detach(a->model->generateCode());
    a->model.reset();
    ASSERT_TRUE(testsupport::waitUntil([&] { return a->eventNames().size() == 2; }));
    EXPECT_EQ(a->eventNames().back(), "troupe_pair_succeeded");
    EXPECT_TRUE(a->memory.items.contains(kTokenKey));
}

TEST_F(TroupeSettingsModelTest, WhenTheSecretStoreRefusesTheLinkLastsThisSessionOnlyAndTheUserIsTold) {
    MemorySecretStore refusing;
    refusing.refuse = true;
    auto a = device("Desk", &refusing);
    run(a->model->generateCode());
    ASSERT_TRUE(a->model->troupeId().has_value());
    EXPECT_EQ(a->events.back().properties, (TelemetryProperties{{"mode", "bootstrap"}}));
    EXPECT_EQ(a->model->credentialNotice(), std::string(TroupeCredentialStore::keptForSessionNotice));
    EXPECT_TRUE(a->credentials.keptForSessionOnly());
    EXPECT_FALSE(a->at.prefs().contains(TroupeCredentialStore::legacyTokenKey));

    // Another form of the same session links again from memory.
    a->makeModel("Desk", server.baseURL(), http);
    run(a->model->bootstrap());
    EXPECT_TRUE(a->model->troupeId().has_value());
    EXPECT_EQ(a->model->devices().size(), 1u);

    // The next launch (a fresh credential store) finds nothing it can use.
    TroupeCredentialStore nextLaunch(a->at.prefs(), refusing);
    EXPECT_FALSE(awaitTask(nextLaunch.load()).has_value());
    EXPECT_EQ(nextLaunch.notice(), std::string(TroupeCredentialStore::unreadableNotice));
}

TEST_F(TroupeSettingsModelTest, ATokenLeftInPlainPreferencesIsRemovedUnread) {
    auto a = device("Desk");
    a->at.prefs().set(TroupeCredentialStore::troupeIdKey, "cccccccc-3333-4333-8333-cccccccccccc");  // lower case loads
    a->at.prefs().set(TroupeCredentialStore::legacyTokenKey, "plain-token");
    run(a->model->bootstrap());
    EXPECT_FALSE(a->model->troupeId().has_value());
    EXPECT_FALSE(a->at.prefs().contains(TroupeCredentialStore::legacyTokenKey));
    EXPECT_TRUE(a->memory.items.empty());
    EXPECT_TRUE(server.requests().empty());

    a->memory.items[kTokenKey] = "secret-token";
    run(a->model->bootstrap());
    EXPECT_EQ(a->model->troupeId(), Uuid::parse("CCCCCCCC-3333-4333-8333-CCCCCCCCCCCC"));
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ(server.requests().back().authorization, "Bearer secret-token");

    a->at.prefs().set(TroupeCredentialStore::troupeIdKey, "not a uuid");
    a->makeModel("Desk", server.baseURL(), http);
    run(a->model->bootstrap());
    EXPECT_FALSE(a->model->troupeId().has_value());
}

TEST_F(TroupeSettingsModelTest, TheDualWriteSwitchWritesAndReportsEveryAssignment) {
    auto a = device("Desk");
    a->at.prefs().set(TroupeSettingsModel::dualWriteKey, true);
    a->makeModel("Desk", server.baseURL(), http);
    EXPECT_TRUE(a->model->dualWriteEnabled());
    EXPECT_TRUE(a->events.empty());
    a->model->setDualWriteEnabled(false);
    a->model->setDualWriteEnabled(false);
    EXPECT_FALSE(a->at.prefs().boolValue(TroupeSettingsModel::dualWriteKey));
    ASSERT_EQ(a->events.size(), 2u);
    EXPECT_EQ(a->events[0], (TrackedEvent{"troupe_dual_write_toggled", TelemetryProperties{{"value", false}}}));

    EXPECT_EQ(TroupeSettingsModel::formatted("123456"), "123 456");
    EXPECT_EQ(TroupeSettingsModel::formatted("abcdef"), "abc def");
    EXPECT_EQ(TroupeSettingsModel::formatted("12345"), "12345");
    EXPECT_EQ(TroupeSettingsModel::formatted(""), "");
}

// The same pairing with the desktop's secret service (the program runs beside one).
TEST_F(TroupeSettingsModelTest, WithTheDesktopSecretServiceTheTokenLivesThereOnly) {
    Keychain keychainA("tinkertent-test-a");
    Keychain keychainB("tinkertent-test-b");
    auto probe = awaitTask(keychainA.write("probe", "x"));
    if (!probe) GTEST_SKIP() << "no secret service: " << probe.error().message;
    auto a = device("Desk", &keychainA);
    auto b = device("Laptop", &keychainB);
    run(a->model->generateCode());
    ASSERT_TRUE(a->model->troupeId().has_value());
    EXPECT_FALSE(a->model->credentialNotice().has_value());
    ASSERT_TRUE(awaitTask(b->model->redeem(a->digits())).ok());
    const auto tokenB = awaitTask(keychainB.read(kTokenKey));
    ASSERT_TRUE(tokenB.ok() && tokenB->has_value());
    EXPECT_FALSE(b->at.prefs().contains(TroupeCredentialStore::legacyTokenKey));

    b->makeModel("Laptop", server.baseURL(), http);
    run(b->model->bootstrap());
    EXPECT_EQ(b->model->devices().size(), 2u);
    run(b->model->unlinkSelf());
    const auto gone = awaitTask(keychainB.read(kTokenKey));
    ASSERT_TRUE(gone.ok());
    EXPECT_FALSE(gone->has_value());
    run(a->model->unlinkSelf());
    (void)awaitTask(keychainA.remove("probe"));
}

}  // namespace
}  // namespace tinkertent
