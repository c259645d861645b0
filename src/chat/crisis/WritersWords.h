#pragma once
// The writer's own words as every stage reads them: whether a word is one of them, in which forms,
// and the singular a plural is read as (CrisisPatterns::writersWords, the one list of them).
//
// Internal to the crisis check: CrisisRecogniser.h is its entry point, and these names live in the
// namespace crisisreading, apart from its public ones.
//
// Thread contract: pure; any thread.

#include <initializer_list>
#include <string>
#include <string_view>

#include "chat/crisis/CrisisPatterns.h"

namespace tinkertent::crisisreading {

using Person = CrisisPatterns::Person;

// Whether `word` (lower case, no apostrophes) is the writer's in one of `forms`.
bool isWriters(std::string_view word, std::initializer_list<Person> forms = {Person::subject, Person::object,
                                                                            Person::reflexive, Person::possessive});

// The singular a plural writer's word is read as ("ourselves" "myself"); empty for any other word.
std::string_view singularOf(std::string_view word);

// The writer's words of a word list the patterns name: "self" (the reflexive forms) and "writer"
// (every form), as a slot writes them ("myself|meself|..."); empty for any other list.
std::string writersList(std::string_view name);

}  // namespace tinkertent::crisisreading
