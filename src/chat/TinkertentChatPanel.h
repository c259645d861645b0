#pragma once
// The one floating panel of the flea chat, made on first use and kept until its owner goes. Every
// `show` starts a fresh chat: a new view and a new transcript for the given flea, the title
// "Chat with <name>", the panel at 460 × 560 in the middle of the primary screen's room above the
// strip, in front and focused. A reply still pending for the previous chat completes into that chat's own state and
// never reaches the new one. Closing only hides the panel.
//
// The services reach the agent host's memories and the conversation router; the shell sets them
// once at start (`setServices`), the router's part made by `answeredBy`: its replies, and its
// crisis care with the footer that goes with it. The header's hats are drawn from the art it is
// given.
//
// Thread contract: main thread.

#include <functional>
#include <memory>

#include "FleaChatView.h"
#include "FleaChatViewModel.h"
#include "flea/FleaArtSpec.h"

class QWidget;

namespace tinkertent {

class FleaConversationRouter;

class TinkertentChatPanel {
public:
    static constexpr int width = 460;
    static constexpr int height = 560;
    static constexpr int leastWidth = 420;
    static constexpr int leastHeight = 500;

    struct Services {
        FleaChatServices chat{};
        const FleaArtSpec* art = &shippedFleaArtSpec();
    };

    TinkertentChatPanel();
    ~TinkertentChatPanel();
    TinkertentChatPanel(const TinkertentChatPanel&) = delete;
    TinkertentChatPanel& operator=(const TinkertentChatPanel&) = delete;

    // A chat's services answered by the router (reached when first needed) and reading `sources`.
    static FleaChatServices answeredBy(std::function<FleaConversationRouter&()> router, FleaChatSources sources = {});

    void setServices(Services services);
    void show(const CustomFlea& flea, const ProgressionSpec& spec);
    // Whether the program's notices (a signature move's toast) wait: none covers an open chat,
    // and none cheers while any flea's conversation is in care.
    bool holdsBackNotices() const;

    // The panel window, none before the first `show`; the chat it shows now.
    QWidget* panel() const;
    FleaChatView* view() const;

private:
    struct Window;
    Services services_;
    std::unique_ptr<Window> window_;
};

}  // namespace tinkertent
