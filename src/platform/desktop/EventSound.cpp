#include "EventSound.h"

#include <alsa/asoundlib.h>
#include <canberra.h>

#include <string>

#include "platform/foundation/ConsoleReporter.h"

namespace tinkertent::EventSound {
namespace {

// ALSA writes each failure (no card, no default device) to standard error itself, a dozen lines
// a sound; what matters is said once, below.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// One context for the process, made on first use; null when libcanberra has none to give.
ca_context* context() {
    static ca_context* made = [] {
        snd_lib_error_set_handler(quietAlsa);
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
    static bool toldOnce = false;
    ca_context* c = context();
    const int result = c == nullptr ? CA_ERROR_NOTAVAILABLE
                                    : ca_context_play(c, 0, CA_PROP_EVENT_ID, eventId.c_str(),
                                                      CA_PROP_EVENT_DESCRIPTION, "Signature moment", nullptr);
    if (result == CA_SUCCESS || toldOnce) return;
    toldOnce = true;
    printConsoleLine(ConsoleCategory::desktop, ConsoleLevel::info,
                     std::string("🔇 Sounds cannot play here (") + ca_strerror(result) + "): they are skipped quietly.");
}

}  // namespace tinkertent::EventSound
