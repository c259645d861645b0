#pragma once
// Tells a widget, once, on the next turn of the event loop, that the custom-flea roster changed.
// The store tells its observers before each change, and one operation may change the roster more
// than once; the widget reads the new roster after the operation, and only once. Main thread only.

#include <QObject>

#include <functional>

#include "flea/CustomFleaStore.h"

namespace tinkertent {

class RosterWatcher : public QObject {
public:
    RosterWatcher(CustomFleaStore& store, std::function<void()> changed, QObject* parent);
    ~RosterWatcher() override;

private:
    CustomFleaStore& store_;
    CustomFleaStore::ObserverToken token_;
    std::function<void()> changed_;
    bool pending_ = false;
};

}  // namespace tinkertent
