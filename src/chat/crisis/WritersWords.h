#pragma once
// The writer's own words as every stage reads them: whether a word is one of them, in which forms,
// the singular a plural is read as (CrisisPatterns::writersWords, the one list of them), and a
// sentence's words as the rules read the writer in them.
//
// Internal to the crisis check: CrisisRecogniser.h is its entry point, and these names live in the
// namespace crisisreading, apart from its public ones.
//
// Thread contract: pure; any thread.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "chat/crisis/CrisisPatterns.h"

namespace tinkertent::crisisreading {

using Person = CrisisPatterns::Person;

// Whether `word` (lower case, no apostrophes) is the writer's in one of `forms`.
bool isWriters(std::string_view word, std::initializer_list<Person> forms = {Person::subject, Person::object,
                                                                             Person::reflexive, Person::possessive});

// The singular a plural writer's word is read as ("ourselves" "myself"); empty for any other word.
std::string_view singularOf(std::string_view word);

// The writer's words of a word list the patterns name: "self" (the reflexive forms), "me" (the
// writer as a person: the subject, object and reflexive forms) and "writer" (every form), as a slot
// writes them ("myself|meself|..."); empty for any other list.
std::string writersList(std::string_view name);

// A sentence's words (as the text's reading makes them) as the rules read the writer in them: each
// plural in the singular, "we are" as "im" and a "we're" that lost its apostrophe before what is
// under way or ahead ("were gonna") as "im", so that every pattern written of "I" reads "we" too;
// and a learner's "me" for "myself" ("i want kill me", "i will hurt me again") where the writer
// does what one does to oneself, with nothing but such words as "want to", "will" or "going to"
// between ("my mum will kill me" and "i think he will kill me" keep their "me"). The weighing
// reads the words as written: what "we" says beside "want" is its own.
std::vector<std::string> asTheWriter(const std::vector<std::string>& words);

}  // namespace tinkertent::crisisreading
