#pragma once
// The state behind one showing of the chat with a custom flea: the transcript, the draft, whether
// a reply is pending and the text of it received so far. Nothing is stored; a new showing starts
// a new model.
//
// Rules:
// - `appear` greets once: "Hi. I was just thinking about <ambition>." for a flea with an ambition,
//   else "Hi. I am near the ring if you want to talk.".
// - A message has at most `maxMessageLength` characters (counted as UTF-16 units, as the text
//   field counts them): the crisis check reads that much quickly. A draft that would be longer (a
//   paste, or typing at the limit) is refused whole: the draft stays as it was, nothing of it is
//   cut or sent, and `tooLongNotice` says so ("That's too long for me: 32,767 characters at most,
//   and that would make 40,012. Nothing of it was added.") until the draft changes or a message is
//   sent.
// - `send` takes the draft trimmed of white space; an empty text, or a reply still pending, does
//   nothing (the draft is kept). Otherwise the draft empties, the user's turn is appended, the
//   context is built (its history ends with that turn) and the reply is asked for. Each partial
//   text replaces `partialReply`; partial texts that come faster than the event loop takes them
//   are applied once, the latest. The final reply's body becomes a flea turn, with the
//   response's footer, then `partialReply` empties and sending ends. A reply whose model server
//   could not be reached sets `modelNotice` ("Can't reach the model server at <address>."); a
//   reply from the server clears it; a reply that did not ask the server leaves it as it is; in
//   care it is not shown, as no technical status is. The live text is never the
//   answer: only the final body is appended, so a cut-off stream leaves no half line behind. A
//   body that is empty or only white space (a cancelled request) adds no turn.
// - The reply task keeps the model alive until it ends, so a model whose view was replaced
//   completes into its own state, seen by nobody.
// - `conversationContext` reads the flea, the transcript and the sources: up to 8 memory lines
//   (the immediate, recent and season summaries that are not empty, then the last 6 stage
//   lines spoken under the flea's id, as "<action>: <line>"), each with the fleas it names by
//   id named by name, the inner-life lines, the last 6 turns (each with its turn's id), the
//   strict variant.
// - Crisis care (CrisisCare, answered through the services): while the flea's conversation is in
//   care, `careNote` says quietly that the flea is staying ("<name> is staying with you."),
//   `careFooter` where help is, `careHint` that a new conversation is the way to go on if the
//   flea misunderstood, and the greeting of a chat opened meanwhile is the voice's care
//   greeting. Care is asked about when the chat appears, after each reply and when its quiet
//   time would run out. A new conversation is asked for first (`askToStartAfresh`): the flea
//   asks, in its voice, whether to, saying what it does (`startAfreshQuestion`); then
//   `startNewConversation` ends the care and starts afresh (the transcript empties and the flea
//   greets anew), or `keepConversation` takes the question back. Neither while a reply is
//   pending.
//
// Thread contract: main thread; partial texts may arrive from any thread and are posted here.

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FleaChatSources.h"
#include "FleaChatTurn.h"
#include "FleaConversationContext.h"
#include "FleaConversationResponse.h"
#include "flea/CustomFlea.h"
#include "flea/ProgressionSpec.h"
#include "flea/paint/FleaFigure.h"
#include "platform/foundation/Task.h"

class QTimer;

namespace tinkertent {

class Clock;

// A conversation in crisis care: the seconds of quiet left before the care ends, the footer
// that says where help is, and, in a care that has heard of an act done or under way, how the
// emergency number is named (the flea's greeting then says to call it).
struct FleaChatCare {
    double secondsLeft = 0;
    std::string footer;
    std::optional<std::string> emergency{};

    bool operator==(const FleaChatCare&) const = default;
};

// What one chat reads and calls besides its flea: the agent host's memories and stage lines, the
// replies (required: the owner's conversation router answers), crisis care (none: never in care;
// `anyInCare` asks about every flea's conversation) and the clock (the system's when null).
struct FleaChatServices {
    using PartialHandler = std::function<void(const std::string&)>;
    using Responder =
        std::function<Task<FleaConversationResponse>(std::string, FleaConversationContext, PartialHandler)>;

    FleaChatSources sources{};
    Responder respond{};
    const Clock* clock = nullptr;
    std::function<std::optional<FleaChatCare>(const Uuid& flea)> care{};
    std::function<void(const Uuid& flea)> endCare{};
    std::function<bool()> anyInCare{};
};

class FleaChatViewModel final : public QObject, public std::enable_shared_from_this<FleaChatViewModel> {
    Q_OBJECT

public:
    using PartialHandler = FleaChatServices::PartialHandler;

    static constexpr std::size_t maxMemories = 8;
    static constexpr std::size_t spokenLines = 6;
    static constexpr std::size_t historyTurns = 6;
    // The longest reply a bubble shows (after text::cleaned, which keeps its line breaks).
    static constexpr std::size_t maxReplyCharacters = 4000;
    static constexpr const char* defaultAmbition = "to become part of the circus story";
    static constexpr std::size_t maxMessageLength = 32767;
    // A text's length as the limit counts it: UTF-16 units.
    static std::size_t messageLength(std::string_view text);

    using Services = FleaChatServices;

    static std::shared_ptr<FleaChatViewModel> make(CustomFlea flea, ProgressionSpec spec, Services services = {});

    const CustomFlea& flea() const { return flea_; }
    const ProgressionSpec& spec() const { return spec_; }
    const std::vector<FleaChatTurn>& turns() const { return turns_; }
    const std::string& draft() const { return draft_; }
    bool isSending() const { return isSending_; }
    const std::string& partialReply() const { return partialReply_; }
    std::optional<std::string> modelNotice() const;
    bool inCare() const { return care_.has_value(); }
    std::optional<std::string> careNote() const;  // "<name> is staying with you."
    std::string careFooter() const;               // empty when not in care
    std::string careHint() const;

    // False, and the draft as it was, when `draft` is longer than a message may be.
    bool setDraft(std::string draft);
    // A draft of `length` characters was refused before it reached the model (the text field
    // keeps to the limit itself): says so.
    void refuseDraft(std::size_t length);
    const std::optional<std::string>& tooLongNotice() const { return tooLongNotice_; }
    bool canSend() const;
    void appear();
    void send();
    bool canStartNewConversation() const { return inCare() && !isSending_; }
    void askToStartAfresh();
    bool isAskingToStartAfresh() const { return askingToStartAfresh_; }
    std::string startAfreshQuestion() const;
    void keepConversation();
    void startNewConversation();

    // Header texts.
    std::string actName() const;
    std::string actAndVoiceLine() const;  // act, " · ", voice label
    std::optional<std::string> ambitionLine() const;
    std::string windowTitle() const;   // "Chat with <name>"
    std::string placeholder() const;   // "Ask <name> something"
    std::string thinkingText() const;  // "<name> is thinking..."
    // The header preview's look: palette colours (the defaults for an index outside the palette),
    // hat and effects.
    FleaLook previewLook() const;

    FleaConversationContext conversationContext() const;

signals:
    // Any of the state changed; `turnsChanged` also when the number of turns did, `partialChanged`
    // when `partialReply` did.
    void changed();
    void turnsChanged();
    void partialChanged();

private:
    FleaChatViewModel(CustomFlea flea, ProgressionSpec spec, Services services);
    static Task<> reply(std::shared_ptr<FleaChatViewModel> self, std::string text, FleaConversationContext context);
    void appendTurn(FleaChatTurn::Role role, std::string body, std::string footer = {});
    void greet();
    // Asks whether the conversation is in care; true when that changed.
    bool refreshCare();
    Date now() const;

    CustomFlea flea_;
    ProgressionSpec spec_;
    Services services_;
    std::vector<FleaChatTurn> turns_;
    std::string draft_;
    bool isSending_ = false;
    std::string partialReply_;
    std::optional<std::string> modelNotice_;
    std::optional<std::string> tooLongNotice_;
    std::optional<FleaChatCare> care_;
    bool askingToStartAfresh_ = false;
    QTimer* careTimer_ = nullptr;  // asks again when the care's quiet time would run out
};

}  // namespace tinkertent
