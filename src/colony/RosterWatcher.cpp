#include "RosterWatcher.h"

#include <QTimer>

namespace tinkertent {

RosterWatcher::RosterWatcher(CustomFleaStore& store, std::function<void()> changed, QObject* parent)
    : QObject(parent), store_(store), changed_(std::move(changed)) {
    token_ = store_.addObserver([this] {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            changed_();
        });
    });
}

RosterWatcher::~RosterWatcher() { store_.removeObserver(token_); }

}  // namespace tinkertent
