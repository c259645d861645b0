#include "TinkertentChatPanel.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "FleaConversationRouter.h"
#include "platform/desktop/WindowPlacement.h"

namespace tinkertent {

struct TinkertentChatPanel::Window {
    QWidget panel;
    QPointer<FleaChatView> view;
};

TinkertentChatPanel::TinkertentChatPanel() = default;
TinkertentChatPanel::~TinkertentChatPanel() = default;

FleaChatServices TinkertentChatPanel::answeredBy(std::function<FleaConversationRouter&()> router,
                                                 FleaChatSources sources) {
    FleaChatServices services;
    services.sources = std::move(sources);
    services.respond = [router](std::string text, FleaConversationContext context,
                                FleaChatServices::PartialHandler onPartial) {
        return router().respond(std::move(text), std::move(context), std::move(onPartial));
    };
    services.care = [router](const Uuid& flea) -> std::optional<FleaChatCare> {
        FleaConversationRouter& r = router();
        const auto left = r.care().secondsLeft(flea);
        if (!left) return std::nullopt;
        return FleaChatCare{.secondsLeft = *left,
                            .footer = r.crisisFooter(),
                            .emergency = r.care().urgent(flea) ? std::optional(r.emergencyWording()) : std::nullopt};
    };
    services.endCare = [router](const Uuid& flea) { router().care().end(flea); };
    services.anyInCare = [router] { return router().care().anyInCare(); };
    return services;
}

bool TinkertentChatPanel::holdsBackNotices() const {
    if (window_ && window_->panel.isVisible()) return true;
    return services_.chat.anyInCare && services_.chat.anyInCare();
}

void TinkertentChatPanel::setServices(Services services) { services_ = std::move(services); }

QWidget* TinkertentChatPanel::panel() const { return window_ ? &window_->panel : nullptr; }

FleaChatView* TinkertentChatPanel::view() const { return window_ ? window_->view.data() : nullptr; }

void TinkertentChatPanel::show(const CustomFlea& flea, const ProgressionSpec& spec) {
    // The panel: a floating utility window above ordinary ones, kept when the program is in
    // the background; near-black and opaque, as nothing draws a blur behind it: what lies under
    // it must never show through the conversation.
    if (!window_) {
        window_ = std::make_unique<Window>();
        QWidget& w = window_->panel;
        // A dialog-type window, as every window asked for is: window managers give it the focus on
        // showing (a utility window would not get it), and it has no minimise button.
        w.setWindowFlags(WindowPlacement::kAskedForWindow);
        w.setAttribute(Qt::WA_TranslucentBackground, false);
        w.setObjectName("chatPanel");
        auto* layout = new QVBoxLayout(&w);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    QWidget& w = window_->panel;

    // The title, and a fresh chat in place of the old one.
    auto model = FleaChatViewModel::make(flea, spec, services_.chat);
    w.setWindowTitle(QString::fromStdString(model->windowTitle()));
    if (window_->view) {
        w.layout()->removeWidget(window_->view);
        window_->view->hide();
        window_->view->deleteLater();
    }
    auto* view = new FleaChatView(std::move(model), services_.art, &w);
    window_->view = view;
    w.layout()->addWidget(view);

    // Its size, the middle of the screen above the strip, in front with the focus; on a screen whose
    // room above the strip is shorter than its least height, the room (the transcript scrolls).
    WindowPlacement::setLeastSize(w, QSize(leastWidth, leastHeight));
    w.resize(width, height);
    WindowPlacement::centreOnScreen(w);
    view->show();
    WindowPlacement::bringToFront(w);
}

}  // namespace tinkertent
