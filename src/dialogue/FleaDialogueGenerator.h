#pragma once
// A source of dialogue lines behind the router: the language-model generator or the template
// generator. Both are used from the main thread; their operations are tasks on its event loop.
//
// `generate` takes a stop token: when the router stops waiting (its time limit ran out) it asks
// for a stop, and a generator that can stop early does so. Whatever a stopped call still yields
// is dropped by the router.

#include <stop_token>

#include "DialogueGenerationError.h"
#include "FleaDialogueAvailability.h"
#include "agent/DialogueRequest.h"
#include "platform/foundation/Task.h"

namespace tinkertent {

class FleaDialogueGenerator {
public:
    virtual ~FleaDialogueGenerator() = default;

    virtual Task<FleaDialogueAvailability> availability() = 0;
    virtual Task<DialogueGeneratorResult> generate(DialogueRequest request, std::stop_token stop) = 0;
};

}  // namespace tinkertent
