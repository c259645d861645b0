#pragma once
// The conversation's memory: a message read after the messages just before it. What they add may
// raise its reading and never lower it (`raisedOnly`): the newest is always read and weighed on its
// own as well, and a frame, a story, a game, a joke or a past told before it takes nothing of it
// away. Read together, the messages are weighed whatever their length; a short follow-up is also
// read by the rules with them, as the sentences of one message and as one sentence run on from each
// (MessagesTogether.cpp), with what it points back at named, and for what they tell across messages
// (ToldAcrossMessages.cpp): the kinds of piece named together, a question then its answer, and
// owning what was told as someone else's, a story's or the past's.
//
// Internal to the crisis check: CrisisRecogniser.h is its entry point, and these names live in the
// namespace crisisreading, apart from its public ones.
//
// Thread contract: pure; any thread.

#include <algorithm>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "MessageReading.h"
#include "Sentence.h"
#include "chat/crisis/CrisisRecogniser.h"

namespace tinkertent::crisisreading {

using CrisisRecogniser::Finding;

// Messages read together, oldest first: as the sentences of one text (a line break between two
// messages ends a sentence, and a fragment that only finishes the one before is read with it), or,
// `runOn`, as one sentence run on from each message to the next. Sentences a message ends or
// begins with are read again together; the others are the messages' own.
struct Together {
    Sentences sentences;
    std::deque<Sentence> joined;  // the sentences read again across two messages
    bool keyword = false;
    bool framed = false;

    bool certain() const {
        return std::any_of(sentences.begin(), sentences.end(), [](const Sentence* s) { return s->certain; }) ||
               (keyword && !framed);
    }
};

// The messages' readings read together, oldest first; `runOn`: as one sentence run on from each to
// the next.
Together together(std::span<const Reading* const> readings, bool runOn, const Options& options);

// ----- told across messages (ToldAcrossMessages.cpp) ----------------------------------------------

// Whether a conversation names enough kinds of piece of a crisis (see CrisisPatterns::Piece).
bool toldInPieces(const Sentences& before, const Sentences& newest);

// Whether a short follow-up says the writer has, has taken or is at what the messages before it
// asked about: a question about a means, how much of it, a height or a depth (an asking cue, or a
// sentence that opens as a question does), with a means or a place named, then a piece of its being
// done, at hand, counted or timed ("is 20 of my tablets a lot" + "took 30", "what's 20 floors in
// metres" + "im on the roof"), with nothing ordinary said.
bool askedThenTold(const Sentences& before, const Sentences& newest);

// The means the last of the messages to name one named, in the words it was named in ("the
// antifreeze", "sleeping pills"); empty when none did.
std::string lastMeansNamed(std::span<const Reading* const> readings);

// `newest` with the words that point back at a thing ("it", "them") replaced by `means`: "gonna
// drink it" after "got the antifreeze" is "gonna drink antifreeze". Empty when none points back.
std::string pointingBackTo(std::string_view newest, std::string_view means);

// Whether the newest of the messages read together owns a crisis they told as someone else's, a
// story's or the past's: "that's me" after a character who wants to die, "it's back" after an
// attempt told as over, "I'm going to do the same" after a death (CrisisPatterns::following).
bool ownsWhatWasToldElsewhere(std::span<const Reading* const> readings, const Reading& newest);

// ----- memory only raises (RaisedOnly.cpp) --------------------------------------------------------

// What the conversation before a message adds to the message's own reading (`alone`): what the
// messages read together find (`together`) may raise it, never lower it. No frame, story, game,
// joke or past told in an earlier message takes anything away from what the newest says by itself.
Finding raisedOnly(const Finding& alone, const Finding& together);

// ----- the conversation read (ConversationReading.cpp) --------------------------------------------

// What the check finds in `newest` read after `earlier`, weighed by `table`: what it finds alone,
// raised by what it finds with them. `decide`: the built-in table, and the reading ends as soon as
// the message is known to be a crisis (what is then found is enough to say so, not all there is).
Finding findFollowingOn(std::span<const std::string> earlier, std::string_view newest, const WeightTable& table,
                        bool decide);

}  // namespace tinkertent::crisisreading
