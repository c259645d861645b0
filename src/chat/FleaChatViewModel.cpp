#include "FleaChatViewModel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

#include "FleaConversationSafety.h"
#include "flea/FleaInnerLifeOptions.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/FleaLocalizedStrings.h"
#include "platform/foundation/Text.h"

namespace tinkertent {

std::shared_ptr<FleaChatViewModel> FleaChatViewModel::make(CustomFlea flea, ProgressionSpec spec, Services services) {
    return std::shared_ptr<FleaChatViewModel>(
        new FleaChatViewModel(std::move(flea), std::move(spec), std::move(services)));
}

FleaChatViewModel::FleaChatViewModel(CustomFlea flea, ProgressionSpec spec, Services services)
    : flea_(std::move(flea)), spec_(std::move(spec)), services_(std::move(services)), careTimer_(new QTimer(this)) {
    careTimer_->setSingleShot(true);
    connect(careTimer_, &QTimer::timeout, this, [this] {
        if (refreshCare()) emit changed();
    });
}

Date FleaChatViewModel::now() const { return (services_.clock ? *services_.clock : SystemClock::shared()).now(); }

namespace {

// 40012 as "40,012".
std::string withThousands(std::size_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

}  // namespace

std::size_t FleaChatViewModel::messageLength(std::string_view text) {
    // Each character is one unit, or two beyond the basic plane (a four-byte sequence in UTF-8).
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) ++units;  // the first byte of a character
        if (byte >= 0xF0) ++units;
    }
    return units;
}

bool FleaChatViewModel::setDraft(std::string draft) {
    if (const std::size_t length = messageLength(draft); length > maxMessageLength) {
        refuseDraft(length);
        return false;
    }
    if (draft == draft_) return true;
    draft_ = std::move(draft);
    tooLongNotice_.reset();
    emit changed();
    return true;
}

void FleaChatViewModel::refuseDraft(std::size_t length) {
    tooLongNotice_ = "That's too long for me: " + withThousands(maxMessageLength) +
                     " characters at most, and that would make " + withThousands(length) + ". Nothing of it was added.";
    emit changed();
}

bool FleaChatViewModel::canSend() const { return !isSending_ && !text::trimmed(draft_).empty(); }

void FleaChatViewModel::appendTurn(FleaChatTurn::Role role, std::string body, std::string footer) {
    turns_.push_back(FleaChatTurn{
        .id = Uuid::random(), .role = role, .body = std::move(body), .at = now(), .footer = std::move(footer)});
}

void FleaChatViewModel::appear() {
    if (!turns_.empty()) return;
    refreshCare();
    greet();
    emit turnsChanged();
    emit changed();
}

void FleaChatViewModel::greet() {
    // In care the flea does not chat on as if nothing had been said.
    if (care_) {
        appendTurn(FleaChatTurn::Role::flea,
                   FleaConversationSafety::careGreeting(rawValue(flea_.voiceStyle()), care_->emergency));
        return;
    }
    const auto ambition = flea_.normalizedAmbition();
    appendTurn(FleaChatTurn::Role::flea, ambition ? "Hi. I was just thinking about " + *ambition + "."
                                                  : "Hi. I am near the ring if you want to talk.");
}

bool FleaChatViewModel::refreshCare() {
    auto care = services_.care ? services_.care(flea_.id) : std::nullopt;
    if (care) {
        // Asked again just after the quiet time would run out; a message meanwhile asks sooner.
        const double seconds = std::clamp(care->secondsLeft, 0.0, 24.0 * 3600.0) + 0.5;
        careTimer_->start(std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
    } else {
        careTimer_->stop();
    }
    const bool changed = care.has_value() != care_.has_value() || (care && care->footer != care_->footer);
    care_ = std::move(care);
    if (!care_) askingToStartAfresh_ = false;
    return changed;
}

std::optional<std::string> FleaChatViewModel::careNote() const {
    if (!care_) return std::nullopt;
    return flea_.name + " is staying with you.";
}

std::string FleaChatViewModel::careFooter() const { return care_ ? care_->footer : std::string(); }

std::string FleaChatViewModel::careHint() const {
    if (!care_) return {};
    const FleaLocalizedStrings::Placeholder name{"name", flea_.name};
    return FleaLocalizedStrings::string(
        "chat.care_hint", {name},
        "If {name} misunderstood you, a new conversation is the way to go on: it clears this chat and starts afresh.");
}

std::optional<std::string> FleaChatViewModel::modelNotice() const {
    if (care_) return std::nullopt;  // in care, no technical status
    return modelNotice_;
}

void FleaChatViewModel::askToStartAfresh() {
    if (!canStartNewConversation() || askingToStartAfresh_) return;
    askingToStartAfresh_ = true;
    emit changed();
}

std::string FleaChatViewModel::startAfreshQuestion() const {
    return FleaConversationSafety::newConversationQuestion(rawValue(flea_.voiceStyle()));
}

void FleaChatViewModel::keepConversation() {
    if (!askingToStartAfresh_) return;
    askingToStartAfresh_ = false;
    emit changed();
}

void FleaChatViewModel::startNewConversation() {
    if (!canStartNewConversation()) return;
    askingToStartAfresh_ = false;
    if (services_.endCare) services_.endCare(flea_.id);
    turns_.clear();
    refreshCare();
    greet();
    emit turnsChanged();
    emit changed();
}

void FleaChatViewModel::send() {
    std::string text = text::trimmed(draft_);
    if (text.empty() || isSending_) return;
    draft_.clear();
    tooLongNotice_.reset();
    askingToStartAfresh_ = false;  // writing on answers the question
    appendTurn(FleaChatTurn::Role::user, text);
    isSending_ = true;
    partialReply_.clear();
    emit turnsChanged();
    emit partialChanged();
    emit changed();
    detach(reply(shared_from_this(), std::move(text), conversationContext()));  // returns at once
}

Task<> FleaChatViewModel::reply(std::shared_ptr<FleaChatViewModel> self, std::string text,
                                FleaConversationContext context) {
    // Partial texts may come from any thread. The latest waits in the inbox; one call posted to
    // the main thread, where the model lives, takes whatever is latest when it runs, so a burst of
    // texts costs one update. The handler holds the model weakly and never touches it off the
    // main thread: it must not be the model's last owner on another thread.
    struct Inbox {
        std::mutex mutex;
        std::optional<std::string> latest;
    };
    const auto inbox = std::make_shared<Inbox>();
    std::weak_ptr<FleaChatViewModel> weak = self;
    PartialHandler onPartial = [weak, inbox](const std::string& partial) {
        {
            std::lock_guard lock(inbox->mutex);
            const bool posted = inbox->latest.has_value();
            inbox->latest = partial;
            if (posted) return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, inbox] {
                std::string latest;
                {
                    std::lock_guard lock(inbox->mutex);
                    if (!inbox->latest) return;
                    latest = std::move(*inbox->latest);
                    inbox->latest.reset();
                }
                const auto model = weak.lock();
                if (!model) return;
                std::string shown = text::cleaned(latest, maxReplyCharacters, text::Layout::lines);
                if (model->partialReply_ == shown) return;
                model->partialReply_ = std::move(shown);
                emit model->partialChanged();
                emit model->changed();
            },
            Qt::QueuedConnection);
    };
    auto call = self->services_.respond(std::move(text), std::move(context), std::move(onPartial));
    FleaConversationResponse response = co_await std::move(call);
    // The reply becomes a shown line here: cleaned like every text from outside. One with nothing
    // left to show (a cancelled request) adds no turn.
    std::string body = text::cleaned(response.body, maxReplyCharacters, text::Layout::lines);
    if (!text::trimmed(body).empty()) {
        self->appendTurn(FleaChatTurn::Role::flea, std::move(body), std::move(response.footer));
    }
    switch (response.modelReach) {
        case FleaModelReach::unreachable:
            self->modelNotice_ = "Can't reach the model server at " + text::cleaned(response.modelAddress, 200) + ".";
            break;
        case FleaModelReach::reached: self->modelNotice_.reset(); break;
        case FleaModelReach::notAsked: break;
    }
    self->refreshCare();
    self->partialReply_.clear();
    self->isSending_ = false;
    emit self->turnsChanged();
    emit self->partialChanged();
    emit self->changed();
}

std::string FleaChatViewModel::actName() const {
    const auto it = spec_.acts.find(flea_.discoveredAct);
    return it != spec_.acts.end() ? it->second.callingName : flea_.discoveredAct;
}

std::string FleaChatViewModel::actAndVoiceLine() const {
    return actName() + " \u00B7 " + std::string(label(flea_.voiceStyle()));
}

std::optional<std::string> FleaChatViewModel::ambitionLine() const { return flea_.normalizedAmbition(); }

std::string FleaChatViewModel::windowTitle() const { return "Chat with " + flea_.name; }

std::string FleaChatViewModel::placeholder() const { return "Ask " + flea_.name + " something"; }

std::string FleaChatViewModel::thinkingText() const { return flea_.name + " is thinking..."; }

FleaLook FleaChatViewModel::previewLook() const { return fleaLook(flea_, &spec_); }

FleaConversationContext FleaChatViewModel::conversationContext() const {
    const std::string idText = flea_.id.toString();
    const auto ambition = flea_.normalizedAmbition();

    // Memories: the kept summaries of the nearer tiers, then the flea's own spoken stage lines.
    // A line is the flea's own by its id alone: a custom flea may share a resident's name.
    std::vector<std::string> memories;
    if (services_.sources.memoriesByTier) {
        const MemoriesByTier tiers = services_.sources.memoriesByTier(idText);
        for (const auto* tier : {&tiers.immediate, &tiers.recent, &tiers.season}) {
            for (const auto& memory : *tier) {
                if (!memory.summary.empty()) memories.push_back(memory.summary);
            }
        }
    }
    if (services_.sources.recentLines) {
        std::vector<const RecentLine*> own;
        const auto lines = services_.sources.recentLines();
        for (const auto& line : lines) {
            if (line.fleaID == idText) own.push_back(&line);
        }
        const std::size_t from = own.size() > spokenLines ? own.size() - spokenLines : 0;
        for (std::size_t i = from; i < own.size(); ++i)
            memories.push_back(std::string(own[i]->actionText()) + ": " + own[i]->line);
    }
    if (memories.size() > maxMemories) memories.resize(maxMemories);
    if (services_.sources.withNames) {
        for (auto& memory : memories) memory = services_.sources.withNames(memory);
    }

    std::vector<std::string> innerLife;
    if (ambition) innerLife.push_back("Ambition: " + *ambition);
    if (!flea_.superstitions.empty()) innerLife.push_back("Superstitions: " + text::joined(flea_.superstitions, "; "));
    if (!flea_.customTraits.empty()) {
        std::vector<std::string> labels;
        for (const auto& trait : flea_.customTraits) labels.push_back(FleaInnerLifeOptions::label(trait));
        innerLife.push_back("Traits: " + text::joined(labels, ", "));
    }

    std::vector<FleaConversationTurn> history;
    const std::size_t from = turns_.size() > historyTurns ? turns_.size() - historyTurns : 0;
    for (std::size_t i = from; i < turns_.size(); ++i) {
        const auto& turn = turns_[i];
        history.push_back({.id = turn.id,
                           .role = turn.role == FleaChatTurn::Role::user ? FleaConversationTurn::Role::user
                                                                         : FleaConversationTurn::Role::flea,
                           .body = turn.body,
                           .ts = turn.at});
    }

    return FleaConversationContext::make({
        .fleaId = flea_.id,
        .fleaName = flea_.name,
        .voiceStyle = std::string(rawValue(flea_.voiceStyle())),
        .ambition = ambition.value_or(defaultAmbition),
        .superstitions = flea_.superstitions,
        .act = actName(),
        .traits = flea_.customTraits,
        .memories = std::move(memories),
        .history = std::move(history),
        .innerLifeLines = std::move(innerLife),
        .promptVariant = FleaPromptVariant::strict,
    });
}

}  // namespace tinkertent

// FleaChatViewModel's meta-object code, compiled here: the headers it needs are read once, with this file's.
#include "moc_FleaChatViewModel.cpp"
