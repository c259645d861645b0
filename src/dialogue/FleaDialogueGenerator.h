#pragma once
// A source of dialogue lines behind the router: the language-model generator or the template
// generator. Both are used from the main thread; their operations are tasks on its event loop.
//
// `generate` takes a stop token: when the router stops waiting (its time limit ran out) it asks
// for a stop, and a generator that can stop early does so. Whatever a stopped call still yields
// is dropped by the router.
//
// It also takes the lines other fleas are saying at that moment, so that no two fleas say the same
// line at once: a generator that picks among lines it knows (the templates) picks none of those
// while it has another; one that writes its own (the model) leaves the check to the router.

#include <functional>
#include <stop_token>
#include <string_view>

#include "DialogueGenerationError.h"
#include "FleaDialogueAvailability.h"
#include "agent/DialogueRequest.h"
#include "platform/foundation/Task.h"

namespace tinkertent {

// Whether a line's text is on screen in another flea's bubble now. Empty: no line is.
using LinesInUse = std::function<bool(std::string_view text)>;

class FleaDialogueGenerator {
public:
    virtual ~FleaDialogueGenerator() = default;

    virtual Task<FleaDialogueAvailability> availability() = 0;
    virtual Task<DialogueGeneratorResult> generate(DialogueRequest request, std::stop_token stop, LinesInUse inUse) = 0;
};

}  // namespace tinkertent
