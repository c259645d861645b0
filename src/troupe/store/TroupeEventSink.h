#pragma once
// Something that wants every event the troupe store takes in (the cloud sync engine). The store
// holds sinks weakly: a sink that is gone is skipped.

#include <vector>

#include "troupe/model/TroupeEvent.h"

namespace tinkertent {

class TroupeEventSink {
public:
    virtual ~TroupeEventSink() = default;
    virtual void receive(const std::vector<TroupeEvent>& events) = 0;
};

}  // namespace tinkertent
