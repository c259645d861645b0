#pragma once
// Writes one line of speech with the local language model: a fresh two-message chat per request
// (the instructions, then the request), answered as an `LLMDialogueLineSchema` record and checked
// before it becomes a line.
//
// Rules:
// - One model call at a time, in arrival order; at most 8 requests wait behind it, and a further
//   one pushes the oldest waiting request out (its caller gets `providerError`, its request never
//   reaches the model).
// - The answer: its tone word, lower-cased, must be one of the eight tones exactly (else
//   `invalidJSON`); its text is cut to 140 characters (139 and "…"); a text the banned-word lint
//   catches gives `bannedWord`. The line carries the request's cache key and `llm`, whatever the
//   model wrote into those fields. A failed call gives `contextWindow` when its description says
//   "exceededContextWindow", else `providerError` (an answer that is no such record included).
// - The first-call guard (two Boolean preferences): `tt_llm_first_call_armed` is set at the start
//   of every call until a call has once returned an answer, which sets
//   `tt_llm_first_call_succeeded_v1` and clears the armed key. While a call stands armed the
//   generator is unavailable. A call that ends with an error also clears the armed key: a server
//   that was down or slow once is asked again next time. A start that finds the key still armed
//   (the process ended during a call) sits that run out, unavailable, and clears the key, so the
//   run after it asks again. A generator made while the program runs does not sit out: the armed
//   key then belongs to a call still under way.
// - When its caller stops waiting (the stop token), a waiting request leaves the queue and the
//   running call is aborted, so the next request does not queue behind an abandoned one.
//
// Thread contract: main thread; the operations are tasks on its event loop.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FleaDialogueGenerator.h"
#include "LLMDialogueLineSchema.h"
#include "agent/AgentLoveStats.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Settings.h"
#include "platform/model/ModelChat.h"

namespace tinkertent {

class LLMDialogueGenerator final : public FleaDialogueGenerator {
public:
    static constexpr std::size_t maxWaiting = 8;
    static constexpr const char* armedKey = "tt_llm_first_call_armed";
    static constexpr const char* succeededKey = "tt_llm_first_call_succeeded_v1";

    // When the generator is made: with the program, where a guard still armed means the last run
    // ended during a call, or while it runs (another server was set), where it means a call of
    // the generator it replaces is still under way.
    enum class Made { withTheProgram, whileRunning };

    explicit LLMDialogueGenerator(std::shared_ptr<ModelChat> model, Preferences& preferences = Preferences::standard(),
                                  Made made = Made::withTheProgram);
    ~LLMDialogueGenerator() override;

    // A generator for the configured model server, or none when no server URL is set.
    static std::shared_ptr<LLMDialogueGenerator> makeIfConfigured(
        const SettingSources& sources = SettingSources::process(), Preferences& preferences = Preferences::standard(),
        Made made = Made::withTheProgram);

    Task<FleaDialogueAvailability> availability() override;
    // (The router checks the model's line against the lines in use.)
    Task<DialogueGeneratorResult> generate(DialogueRequest request, std::stop_token stop, LinesInUse) override;

    // Requests waiting behind the one in flight.
    std::size_t waitingCount() const;

    // ----- what the model is told --------------------------------------------------------------

    // The ten lines of voice rules.
    static std::string_view voiceRules();
    // The voice rules, the outcome's brief, and the trait nudges when there are any.
    static std::string buildSystemPrompt(const DialogueRequest& request);
    // Flea, voice style, traits, ambition, superstitions, channel, up to three memories, the
    // narrative history, and the closing "Write <name>'s line.".
    static std::string buildUserPrompt(const DialogueRequest& request);
    static std::string outcomeTemplate(std::string_view outcomeKind);
    // "Trait nudges:" and one line per trait id that parses, or the empty text.
    static std::string traitNudges(const std::vector<std::string>& traits);
    // Up to three phrases joined by " · ", or a placeholder.
    static std::string narrativeHistoryBlock(const std::optional<AgentLoveStats>& stats);

    // The checks of a decoded answer, and the line it becomes.
    static Result<AgentDialogueLine, DialogueGenerationError> lineFromAnswer(const LLMDialogueLineSchema& answer,
                                                                             const DialogueRequest& request);

    // The queue and the call in flight; shared with the tasks that serve them.
    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace tinkertent
