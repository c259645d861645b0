#pragma once
// HostTimers on the Qt main loop: precise QTimers owned by this object.
//
// Thread contract: main thread only; needs a QCoreApplication.

#include <map>
#include <memory>

#include "HostTimers.h"

class QTimer;

namespace tinkertent {

class QtHostTimers final : public HostTimers {
public:
    QtHostTimers();
    ~QtHostTimers() override;
    QtHostTimers(const QtHostTimers&) = delete;
    QtHostTimers& operator=(const QtHostTimers&) = delete;

    Handle repeating(double seconds, Fire fire) override;
    void once(double seconds, Fire fire) override;
    void cancel(Handle handle) override;

private:
    QTimer* make(double seconds, bool single, Fire fire, Handle handle);

    std::map<Handle, std::unique_ptr<QTimer>> timers_;
    Handle next_ = 1;
};

}  // namespace tinkertent
