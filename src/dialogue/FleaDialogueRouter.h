#pragma once
// Answers one dialogue request with exactly one line, and never fails:
//   1. the cache, under the request's key (a hit is returned as stored);
//   2. template lines when the template switch is on (forcedByDevTools), when there is no model
//      generator (noFallbackNeeded) or when it is not available (llmUnavailable);
//   3. otherwise the model generator under a time limit of 5 seconds from the moment it is asked;
//      its line is validated and cached; an error or the time limit gives a template line with
//      the reason. A line whose text is empty or only white space is a malformed answer: a
//      template line with llmInvalidJSON.
// No two fleas say the same line at once: given the lines other fleas are saying now, a cached line
// among them is passed over (the request goes on as a miss), a model's line among them is neither
// kept nor handed out (a template line with lineInUse instead), and the templates pick another.
// Every line handed out for the first time is validated (cleaned to one line by text::cleaned,
// at most 140 characters, else 139 and "…"; a banned substring makes the text "...") and stored in
// the cache under the request's key.
// A failing template generator, or one whose line is empty, gives the stand-by line "..." (cozy).
// Each answer sends the usage event "flea_dialogue_generated", and "flea_dialogue_fallback" when
// the reason is not noFallbackNeeded.
//
// When the time limit runs out the router stops waiting at once and asks the model call to stop;
// whatever that call still yields is dropped and never reaches the cache. A hung server costs the
// caller one time limit, and never the main thread, which keeps running its event loop.
//
// Thread contract: main thread; `generate` is a task on its event loop. The router must outlive
// the calls it is answering.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "DialogueCache.h"
#include "FleaDialogueGenerator.h"
#include "FleaDialogueResult.h"
#include "platform/foundation/Clock.h"
#include "platform/telemetry/TelemetryValue.h"

namespace tinkertent {

// What a router works with besides its generators and cache; tests give their own.
struct FleaDialogueRouterCollaborators {
    using Track = std::function<void(std::string name, std::optional<TelemetryProperties> properties)>;

    const Clock* clock = nullptr;  // the system clock when none
    Track track = {};              // Telemetry::track when empty
    std::chrono::milliseconds timeLimit{5000};
};

class FleaDialogueRouter {
public:
    using Collaborators = FleaDialogueRouterCollaborators;
    using Track = Collaborators::Track;

    static constexpr std::chrono::milliseconds defaultTimeLimit{5000};

    // `cache` none: a new memory-only cache.
    FleaDialogueRouter(std::shared_ptr<FleaDialogueGenerator> llm,
                       std::shared_ptr<FleaDialogueGenerator> templateGenerator,
                       std::shared_ptr<DialogueCache> cache = nullptr, bool forceTemplateFallback = false,
                       Collaborators collaborators = {});

    // `inUse`: the lines other fleas are saying now (empty: none).
    Task<FleaDialogueResult> generate(DialogueRequest request, LinesInUse inUse = {});

    void setForceTemplateFallback(bool on) { forceTemplateFallback_ = on; }
    // Another model generator (none: no model) for the requests that start from now on; a request
    // already asking keeps the generator it asked.
    void setModelGenerator(std::shared_ptr<FleaDialogueGenerator> llm) { llm_ = std::move(llm); }
    bool forceTemplateFallback() const { return forceTemplateFallback_; }

    const std::shared_ptr<DialogueCache>& cache() const { return cache_; }

    // Cleaned to one line of at most 140 characters (139 and "…"), then "..." for a text the
    // banned-word lint catches; the other fields stay.
    static AgentDialogueLine validate(AgentDialogueLine line);

private:
    // The model's validated and cached line, or none and the reason for a template line.
    struct ModelAttempt {
        std::optional<AgentDialogueLine> line;
        FleaDialogueFallbackReason reason = FleaDialogueFallbackReason::noFallbackNeeded;
    };
    Task<ModelAttempt> askModel(const DialogueRequest& request, const std::string& key, const LinesInUse& inUse);
    Task<AgentDialogueLine> produceTemplate(const DialogueRequest& request, const std::string& key,
                                            const LinesInUse& inUse);
    void emitTelemetry(const DialogueRequest& request, const FleaDialogueResult& result, Date started) const;

    std::shared_ptr<FleaDialogueGenerator> llm_;
    std::shared_ptr<FleaDialogueGenerator> template_;
    std::shared_ptr<DialogueCache> cache_;
    bool forceTemplateFallback_;
    const Clock& clock_;
    Track track_;
    std::chrono::milliseconds timeLimit_;
};

}  // namespace tinkertent
