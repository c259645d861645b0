#pragma once
// Answers one chat message from the user to a custom flea; the only way the chat reaches the
// local language model. It never fails: every call returns a response.
//
// Order of `respond`:
// 0. Crisis care (CrisisCare): a message that speaks of a crisis (suicide, self-harm or not
//    wanting to live, in the many ways people write it, alone or as a short follow-up read with
//    the messages just before it) takes its flea's conversation into care, and every later
//    message of a conversation in care, whatever it says, is answered in the same way: by the
//    voice's calm lines in turn (once the care has heard of an act done or under way, its urgent
//    lines, naming the emergency number first: CrisisCare::urgent), with the crisis footer,
//    passed to `onPartial`; with or without a model, with the kill switch on or off (its usage
//    event is still tracked). Nothing of it is sent to the model, cached or echoed. The care is on
//    the disk before the calm line is passed on (CrisisCare::keep). When a care begins, the flea's sessions and the
//    replies kept for it are dropped (they may hold the first half of what was said). Once a care has ended, the
//    conversation so far that later messages send holds nothing said up to its last message in
//    care; messages that mention a crisis, and the calm lines, are left out of it in any case.
// 1. Kill switch ("troupe_conversations_killed"): the voice's template line, passed to
//    `onPartial`; the usage event "troupe_conversation_kill_switch_active" is tracked; nothing is
//    cached; 0 seconds.
// 2. Cache, keyed by `cacheKey` (SHA-256 of the whole context and the message): a hit is passed to
//    `onPartial` and returned unchanged. A stored reply that is empty or blank, or model text that the
//    lint would no longer pass as it stands (the banned words were changed since), is a bad entry:
//    it alone is dropped and the message is answered afresh; the rest of the cache stays.
// 3. No model server configured: the template line, cached.
// 4. The model, streamed through the local model client with the system prompt of the context's
//    variant. The text so far goes to `onPartial` at most once a frame (every piece costs the
//    same however long the reply grows), and once more when the stream ends. A watchdog cancels
//    the stream after `hardTimeoutSeconds` (the request then ends as timed out); the time is also
//    checked at every piece, so a flood of pieces cannot hold the watchdog off. A reply that
//    passes `maxReplyCharacters` ends the stream and is cut at a word ("…"). A transient error
//    (its description holds "busy", "queue", "rate", "temporarily" or "loading") drops the
//    sessions of the flea, voice and variant and is retried up to `maxRetries` times, each after
//    at least `retryBackoffSeconds` (a precise timer: never early).
// 5. The model's text passes the conversation lint: `ok` and `sanitized` texts are the reply
//    (tier foundation); a refusal becomes the voice's in-voice line (still foundation); a text
//    that is empty or only white space, a banned word, a timeout or any other failure gives the
//    template line, passed to `onPartial`.
// Each response says whether the model server was asked for it (steps 4 and 5; a kept reply was
// not) and, when it was, whether it gave any answer at all, with the server's address.
// What is cached: every reply of steps 3 to 5 except a text the lint rejected (a refusal or a
// banned word) and an empty text, which are asked afresh next time; a cancelled request is never
// cached and answers with an empty body.
//
// Sessions: a session holds a system prompt and the exchanges sent under it so far, so a prompt
// used again continues its conversation with the model. At most 16 are kept.
//
// A reply still running when the router goes ends as it would have: it holds the cache and the
// sessions it works on, never the router itself.
//
// Thread contract: main thread. `onPartial` is called on the main thread too; callers must not
// rely on that (the chat view posts the texts to its own thread either way).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "FleaConversationContext.h"
#include "FleaConversationError.h"
#include "FleaConversationResponse.h"
#include "LRUResponseCache.h"
#include "chat/crisis/CrisisCare.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Task.h"
#include "platform/model/ModelChat.h"

namespace tinkertent {

class Clock;
class LocalModelClient;
class Preferences;

class FleaConversationRouter {
public:
    static constexpr std::size_t cacheCapacity = 350;
    static constexpr std::size_t maxSessions = 16;

    struct Settings {
        double hardTimeoutSeconds = 30.0;  // the watchdog's limit for one model call
        int memoryTokenBudget = 500;       // for the memory lines of the strict and baseline prompts
        int maxRetries = 1;                // further attempts after a transient model error
        double retryBackoffSeconds = 0.3;  // the least wait before each further attempt
        int maxReplyCharacters = 1000;     // a longer model reply ends its stream and is cut at a word
    };

    struct Init {
        std::shared_ptr<LocalModelClient> model;           // none: no model server is configured
        Preferences& preferences;                          // the kill switch
        const Clock& clock;                                // elapsed time of a reply
        std::function<void(std::string_view)> track = {};  // usage events; Telemetry::track when empty
        // The helpline directory and the emergency number; the process's when null.
        const SettingSources* settingSources = nullptr;
    };

    using PartialHandler = std::function<void(const std::string&)>;

    explicit FleaConversationRouter(Init init);
    ~FleaConversationRouter();
    FleaConversationRouter(const FleaConversationRouter&) = delete;
    FleaConversationRouter& operator=(const FleaConversationRouter&) = delete;

    // Read when a reply starts.
    Settings settings;

    Task<FleaConversationResponse> respond(std::string userMessage, FleaConversationContext context,
                                           PartialHandler onPartial = {});

    // The system prompt of the context's variant; `query` ranks the memories (empty: given order).
    std::string systemPrompt(const FleaConversationContext& context, std::string_view query = {}) const;
    void resetSessions();

    static bool isTransient(std::string_view errorDescription);
    // 64 lower-case hex digits: SHA-256 over twelve texts of the context and the message, each
    // followed by a zero byte.
    static std::string cacheKey(std::string_view userMessage, const FleaConversationContext& context);
    // fleaId "|" voiceStyle "|" variant.
    static std::string sessionKey(const FleaConversationContext& context);

    std::size_t cachedCount() const;
    std::size_t sessionCount() const;

    // Which conversations are in care, and how long for.
    CrisisCare& care();
    // The footer under every reply in care, with the helpline directory of the settings.
    std::string crisisFooter() const;
    // How an urgent care's lines name the emergency number, by the settings (EmergencyNumber).
    std::string emergencyWording() const;

    struct Session {
        std::string instructions;
        std::vector<ModelMessage> exchanges;  // user and assistant messages, in order
    };

private:
    struct Attempt;
    // What the replies work on: shared by the router and every reply still running.
    struct State;

    static Task<FleaConversationResponse> answer(std::shared_ptr<State> state, Settings settings,
                                                 std::string userMessage, FleaConversationContext context,
                                                 PartialHandler onPartial);
    static Task<Attempt> invokeWithTimeouts(std::shared_ptr<State> state, Settings settings, std::string systemPrompt,
                                            std::string sessionKey, std::string userMessage, PartialHandler onPartial);

    std::shared_ptr<State> state_;
};

}  // namespace tinkertent
