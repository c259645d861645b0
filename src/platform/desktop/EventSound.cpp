#include "EventSound.h"

#include <canberra.h>

namespace tinkertent::EventSound {
namespace {

// One context for the process, made on first use; null when libcanberra has none to give.
ca_context* context() {
    static ca_context* made = [] {
        ca_context* c = nullptr;
        if (ca_context_create(&c) != CA_SUCCESS) return static_cast<ca_context*>(nullptr);
        ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Tinkertent", CA_PROP_APPLICATION_ID, "tinkertent",
                                nullptr);
        return c;
    }();
    return made;
}

}  // namespace

void play(const std::string& eventId) {
    ca_context* c = context();
    if (c == nullptr) return;
    ca_context_play(c, 0, CA_PROP_EVENT_ID, eventId.c_str(), CA_PROP_EVENT_DESCRIPTION, "Signature moment", nullptr);
}

}  // namespace tinkertent::EventSound
