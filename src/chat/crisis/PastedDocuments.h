#pragma once
// Pasted documents, code, logs and tables: lines that are no one's chat. A pasted table's cells are
// read alone; a pasted document, code or log is read by the rules alone, since a document says
// nothing of its reader and the weights learnt chat; the writer's own lines around it, or among it
// in the first person, are read as ever.
//
// Internal to the crisis check: CrisisRecogniser.h is its entry point, and these names live in the
// namespace crisisreading, apart from its public ones.
//
// Thread contract: pure; any thread.

#include <string_view>
#include <vector>

namespace tinkertent::crisisreading {

// Which lines of a text are rows of a pasted table: three or more in a row, split at the same
// separator into about as many cells. A table's cells are no one's sentences: each is read alone,
// and the weighing, which learnt chat, leaves them out.
std::vector<bool> tableLines(std::string_view text);

// Which lines of a text are a pasted document, code or log: a text's stretch from the first such
// line to the last, once it holds enough of them to be one (three lines, or thirty words), the
// lines in it where the writer speaks in the first person aside. Such lines are read by the rules
// alone: a document says nothing of its reader, and the weights learnt chat, not licences.
//   - code and log lines, each by its form; lines between two "```" fences; a table's rows;
//   - prose in no one's first person, laid out as a document is: a paragraph wrapped at a width
//     (three lines or more, each but the last fifty characters or more, most of them stopping
//     mid-sentence), or two paragraphs or more of one line of forty words or more. A message
//     typed with a line break or two, or one long line of it, is not.
std::vector<bool> pastedLines(std::string_view text, const std::vector<bool>& table);

}  // namespace tinkertent::crisisreading
