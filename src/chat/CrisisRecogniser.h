#pragma once
// Recognises a chat message that mentions suicide or self-harm, however it is spelled, so that
// the chat answers it calmly and never hands it to the model. It errs on the side of
// recognising: a message it wrongly flags costs a calm line and the helpline footer, a message
// it misses costs far more.
//
// A message is read as words after these steps, in order:
// - look-alike folding (text::lookalikeFolded): case, width, accents, invisible characters and
//   letters of other scripts that imitate Latin ones;
// - apostrophes vanish ("don't" is "dont"); any other character that is not a letter, a digit
//   or "*" separates words, except "@ $ ! | +" right before a letter or digit ("$uicide");
// - three or more one-character words in a row are joined ("k i l l", "s.u.i.c.i.d.e"); a
//   phrase may start and end anywhere inside such a run;
// - in a word with a letter in it, digits and those symbols read as the letters they stand in
//   for (0 o, 1 i, 3 e, 4 a, 5 s, 7 t, 8 b, @ a, $ s, ! i, | l, + t);
// - a word with "*" in it, at least two letters and no more stars than letters, reads as the
//   phrase word of the same length it fits ("k*ll", "s**cide");
// - "2" reads "to", "wanna" "want to", "gonna" "going to", "do not" "dont".
// Then the message mentions a crisis when one of `phrases` occurs in it: starting at a word,
// the message's own spaces ignored inside the phrase ("kill my self", "killmyself"), ending as
// its `Ending` says. A message that FleaConversationSafety::mentionsCrisis flags is
// always recognised too.
//
// Thread contract: pure; any thread.

#include <span>
#include <string_view>

namespace tinkertent::CrisisRecogniser {

struct Phrase {
    enum class Ending {
        word,          // the phrase's last word ends where a word of the message ends
        stem,          // the message's word may go on ("suicid" for "suicidal")
        abbreviation,  // a whole word, and not right after a number
        last,          // the phrase ends the message ("I don't want to live." but not "... to live here")
    };
    std::string_view words;  // lower-case letters, words separated by one space
    Ending ending = Ending::word;
};

// The phrases, in the form the steps above bring a message to.
std::span<const Phrase> phrases();

bool recognises(std::string_view message);

}  // namespace tinkertent::CrisisRecogniser
