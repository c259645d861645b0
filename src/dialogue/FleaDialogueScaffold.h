#pragma once
// The short brief that tells the language model what a line must convey for one outcome kind:
// four lines, "Outcome: ", "Lean into: ", "Avoid: " and "Tone hint: ", joined by line feeds with
// none at the end. 23 outcome kinds have a brief of their own; every other kind gets the generic
// brief naming it. A string catalog could replace any brief under "dialogue.scaffold.<key>".

#include <array>
#include <string>
#include <string_view>

namespace tinkertent::FleaDialogueScaffold {

// The outcome keys with a brief of their own, in order.
const std::array<std::string_view, 23>& canonicalOutcomes();

// The brief for the lower-cased key: the catalog's text when it has one, else the baked brief.
std::string templateFor(std::string_view outcomeKey);

// The baked brief of exactly this key (case-sensitive), else the generic brief naming it as given.
std::string bakedTemplate(std::string_view outcomeKey);

// Whether the lower-cased key has a brief of its own.
bool hasDedicatedScaffold(std::string_view outcomeKey);

}  // namespace tinkertent::FleaDialogueScaffold
