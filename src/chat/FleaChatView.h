#pragma once
// The chat with one custom flea, laid out top to bottom without gaps: a header (the flea's
// preview, its name, act and voice, its ambition), a scrolling transcript of speech bubbles, and
// a composer (a text field and a send button). A thin view over a `FleaChatViewModel`.
//
// - Flea bubbles sit at the left in yellow, the user's at the right in blue, each at most the
//   width less 40 points. Every text is plain text.
// - While a reply is pending the last item is the live one (object name "partial"): the text
//   received so far in a flea bubble, or "<name> is thinking..." before the first text arrives.
//   It disappears when the reply's turn is appended; the field and the button are disabled
//   meanwhile. The live bubble costs the same to update however long its text has grown: only
//   its last line is laid out again, and only what changed is drawn.
// - A turn's footer (the crisis footer) stands under its bubble in the bubbles' own text size and
//   colour (object name "footer"); a web address in it is a link that the desktop's URL handler
//   opens, kept on one line. It is said once on screen: while the conversation is in care the
//   band below says it and no bubble does; otherwise only the last bubble that has one. Where no
//   browser opens the link, a line under the transcript says so and shows the address, to be
//   selected and copied (object name "browserNotice"), until the care ends or a new conversation
//   starts.
// - The field takes a message of at most FleaChatViewModel::maxMessageLength characters. An edit
//   that would pass it (a paste, typing at the limit) is refused whole, and a line by the field
//   says so (object name "tooLongNotice"), until the draft changes or a message is sent.
// - While the model server cannot be reached, a quiet line under the transcript says so, with
//   the address it tried (object name "modelNotice"; cut to one line, whole in its tool tip);
//   never in care.
// - While the conversation is in crisis care, a quiet band under the transcript (object name
//   "care") says that the flea is staying ("careNote"), where help is (the crisis footer with its
//   link, "careFooter"), and that if the flea misunderstood, a new conversation is the way to go
//   on ("careHint", as readable as the bubbles' text), beside "New conversation"
//   ("newConversation"). That button asks first: the flea's question ("question", in
//   "startAfreshQuestion") with "Stay here" ("keepConversation") and "Start afresh"
//   ("confirmNewConversation"), which empties the transcript and shows the new greeting.
// - After every new turn and every partial text the transcript scrolls to its end, on the next
//   pass of the event loop (after the layout has caught up).
// - The header's preview is the Colony's animated flea preview, 88 × 64 points in a rounded
//   rectangle, in the flea's look (palette colours, hat, the effects of its unlocked nodes).
//
// Thread contract: main thread.

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "FleaChatViewModel.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace tinkertent {

class FleaChatView final : public QWidget {
public:
    // `art` gives the preview's hats their drawings (none: no hat is drawn).
    FleaChatView(std::shared_ptr<FleaChatViewModel> model, const FleaArtSpec* art, QWidget* parent = nullptr);
    ~FleaChatView() override;

    FleaChatViewModel& model() const { return *model_; }
    QLineEdit* field() const { return field_; }
    QPushButton* sendButton() const { return send_; }
    QScrollArea* transcript() const { return scroll_; }
    // The text of each bubble shown, oldest first (the live bubble last while it shows).
    std::vector<QString> bubbleTexts() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();
    void scrollToBottom();
    void moveToEnd();
    void showModelNotice();
    void showCare();
    void openLink(const QString& address);

    std::shared_ptr<FleaChatViewModel> model_;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* transcriptLayout_ = nullptr;
    std::vector<QWidget*> rows_;  // one per turn, in order
    std::vector<Uuid> rowTurns_;  // the turn of each row
    QWidget* partialRow_ = nullptr;
    QLineEdit* field_ = nullptr;
    QPushButton* send_ = nullptr;
    QLabel* modelNotice_ = nullptr;
    QWidget* care_ = nullptr;
    QLabel* careNote_ = nullptr;
    QLabel* careFooter_ = nullptr;
    QWidget* afresh_ = nullptr;
    QLabel* careHint_ = nullptr;
    QPushButton* newConversation_ = nullptr;
    QWidget* question_ = nullptr;
    QLabel* questionText_ = nullptr;
    QLabel* browserNotice_ = nullptr;
    QLabel* tooLongNotice_ = nullptr;
    bool appeared_ = false;
    bool followEnd_ = true;     // keep the newest item in sight while the range grows
    bool movingToEnd_ = false;  // the scroll is ours, not the user's
};

}  // namespace tinkertent
