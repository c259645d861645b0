#include "TroupeBeatOverlayModel.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace tinkertent {

TroupeBeatOverlayModel::TroupeBeatOverlayModel() {
    autoDismiss_.setSingleShot(true);
    // The timer dies with the model, so a late timeout never finds it gone.
    connect(&autoDismiss_, &QTimer::timeout, this, [this] { dismissCurrent(); });
}

void TroupeBeatOverlayModel::enqueue(TroupeBeat beat) {
    if (!currentBeat_) {
        present(std::move(beat));
        return;
    }
    queue_.push_back(std::move(beat));
    if (queue_.size() > maxQueueDepth) {
        const std::size_t n = queue_.size();
        std::vector<TroupeBeat> folded;
        folded.push_back(
            TroupeBeat::summary("\u2026and " + std::to_string(n - 2) + " more milestones across the troupe"));
        folded.push_back(std::move(queue_[n - 2]));
        folded.push_back(std::move(queue_[n - 1]));
        queue_ = std::move(folded);
    }
    queueDepth_ = static_cast<std::int64_t>(queue_.size());
    emit changed();
}

void TroupeBeatOverlayModel::present(TroupeBeat beat) {
    autoDismiss_.stop();
    const double seconds = beat.autoDismissAfter;
    currentBeat_ = std::move(beat);
    const double ms = std::isnan(seconds) || seconds < 0 ? 0 : std::floor(seconds * 1000);
    if (ms <= static_cast<double>(std::numeric_limits<int>::max())) {
        autoDismiss_.start(std::chrono::milliseconds(static_cast<int>(ms)));
    }
    emit changed();
}

void TroupeBeatOverlayModel::dismissCurrent() {
    autoDismiss_.stop();
    if (!queue_.empty()) {
        TroupeBeat next = std::move(queue_.front());
        queue_.erase(queue_.begin());
        queueDepth_ = static_cast<std::int64_t>(queue_.size());
        present(std::move(next));
        return;
    }
    currentBeat_.reset();
    queueDepth_ = 0;
    emit changed();
}

void TroupeBeatOverlayModel::dismissAll() {
    autoDismiss_.stop();
    queue_.clear();
    queueDepth_ = 0;
    currentBeat_.reset();
    emit changed();
}

}  // namespace tinkertent

// TroupeBeatOverlayModel's meta-object code, compiled here: the headers it needs are read once, with this file's.
#include "moc_TroupeBeatOverlayModel.cpp"
