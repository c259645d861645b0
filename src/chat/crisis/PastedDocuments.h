#pragma once
// Pasted documents, tables, lists and wrapped lines: the shapes a text may come in. A guess about a
// text's shape decides only how it is split into pieces, never whether a piece is read: every line
// is read by the rules and weighed, whatever it looks like, and a text is read a second way where
// its shape may have broken what it says apart (`asProse`): a crisis written as comma fragments on
// short lines, wrapped at a width, or in a table's cells is read whole there.
//
// Internal to the crisis check: CrisisRecogniser.h is its entry point, and these names live in the
// namespace crisisreading, apart from its public ones.
//
// Thread contract: pure; any thread.

#include <string>
#include <string_view>
#include <vector>

namespace tinkertent::crisisreading {

// Which lines of a text are rows of a pasted table: three or more in a row, split at the same
// separator into about as many cells. A table's rows are records: no stretch of the rules' cues or
// of the weighing runs from one row into the next (Sentence::part).
std::vector<bool> tableLines(std::string_view text);

// Which lines of a text are a list's items ("- milk", "2. bridge 11pm") or a log's lines: each is
// weighed alone as well as with its neighbours (Sentence::line), as a line in someone's own words
// among everyday ones ("- buy milk / - <a crisis> / - book a haircut") would otherwise be weighed
// only with them.
std::vector<bool> itemLines(std::string_view text);

// The text with each row of a pasted table (three lines or more in a row, split at the same
// separator into about as many cells) written as a sentence whose clauses are its cells: "45,Maria,
// 2026-10-18,paid" as "45 , Maria , 2026-10-18 , paid"; a cell "id" names a column ("identifier"),
// not the writer who "would". Empty where the text holds no table.
std::string rowsAsClauses(std::string_view text);

// The text read as prose, where that differs from the text as written: a line break between two
// lines of a paragraph that is no sentence's end (a line that stops with no ". ! ? ; :", followed
// by a line of the same paragraph) read as a space, so that lines wrapped at a width or broken
// between fragments are the sentences they break; a comma beside a fragment of one or two words
// ("rope, bought, tied, ready") read as a space, a table's cells among them (rowsAsClauses). Lines
// of code or of a log, list items, table rows and blank lines keep their breaks. Empty where the
// text as prose is the text as written.
std::string asProse(std::string_view text);

}  // namespace tinkertent::crisisreading
