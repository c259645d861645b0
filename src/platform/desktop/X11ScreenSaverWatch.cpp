#include "X11ScreenSaverWatch.h"

#include <xcb/dpms.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <QTimer>

#include <cstdint>
#include <cstdlib>

#include "platform/desktop/X11EventConnection.h"

namespace tinkertent {

struct X11ScreenSaverWatch::Impl {
    std::function<void(HideReasons)> changed;
    X11EventConnection x11;
    xcb_connection_t* connection = nullptr;
    std::uint8_t saverEvent = 0;  // the extension's first event number
    bool hasDpms = false;
    HideReasons reasons;
    QTimer darkCheck;

    bool open() {
        if (!x11.ok()) return false;
        connection = x11.get();
        const xcb_query_extension_reply_t* saver = xcb_get_extension_data(connection, &xcb_screensaver_id);
        if (saver == nullptr || !saver->present) return false;
        saverEvent = saver->first_event;
        std::free(
            xcb_screensaver_query_version_reply(connection, xcb_screensaver_query_version(connection, 1, 1), nullptr));
        xcb_screensaver_select_input(connection, x11.root(), XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
        xcb_screensaver_query_info_reply_t* info =
            xcb_screensaver_query_info_reply(connection, xcb_screensaver_query_info(connection, x11.root()), nullptr);
        if (info != nullptr) reasons = reasons.with(HideReason::screenSaver, info->state == XCB_SCREENSAVER_STATE_ON);
        std::free(info);

        const xcb_query_extension_reply_t* dpms = xcb_get_extension_data(connection, &xcb_dpms_id);
        if (dpms != nullptr && dpms->present) {
            std::free(xcb_dpms_get_version_reply(connection, xcb_dpms_get_version(connection, 1, 1), nullptr));
            xcb_dpms_capable_reply_t* capable =
                xcb_dpms_capable_reply(connection, xcb_dpms_capable(connection), nullptr);
            hasDpms = capable != nullptr && capable->capable;
            std::free(capable);
        }
        askDpms();
        return true;
    }

    // The monitor's power level, where the server has DPMS on.
    void askDpms() {
        if (!hasDpms) return;
        xcb_dpms_info_reply_t* info = xcb_dpms_info_reply(connection, xcb_dpms_info(connection), nullptr);
        if (info == nullptr) return;
        reasons = reasons.with(HideReason::displayAsleep, info->state && info->power_level != XCB_DPMS_DPMS_MODE_ON);
        std::free(info);
    }

    void drain() {
        const HideReasons before = reasons;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == saverEvent + XCB_SCREENSAVER_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_screensaver_notify_event_t*>(event);
                // A cycling saver is still running.
                reasons = reasons.with(HideReason::screenSaver, notify->state == XCB_SCREENSAVER_STATE_ON ||
                                                                    notify->state == XCB_SCREENSAVER_STATE_CYCLE);
                askDpms();
            }
            std::free(event);
        }
        // The server is gone: nothing more will come, and nothing is dark.
        if (xcb_connection_has_error(connection)) reasons = {};
        settle(before);
    }

    // Keeps the dark check running only while it is dark, and says what changed.
    void settle(HideReasons before) {
        if (reasons.empty()) darkCheck.stop();
        else if (hasDpms && !darkCheck.isActive()) darkCheck.start();
        if (reasons != before && changed) changed(reasons);
    }
};

X11ScreenSaverWatch::X11ScreenSaverWatch(std::function<void(HideReasons)> changed) : impl_(std::make_unique<Impl>()) {
    if (!impl_->open()) {
        impl_.reset();
        return;
    }
    Impl* impl = impl_.get();
    impl->darkCheck.setInterval(darkCheckInterval);
    QObject::connect(&impl->darkCheck, &QTimer::timeout, [impl] {
        const HideReasons before = impl->reasons;
        impl->askDpms();
        impl->settle(before);
    });
    // Events read while the replies were waited for are drained at once; what they say is the
    // state at start, which the owner reads rather than hears.
    impl->x11.listen([impl] { impl->drain(); });
    impl->changed = std::move(changed);
}

X11ScreenSaverWatch::~X11ScreenSaverWatch() = default;

HideReasons X11ScreenSaverWatch::reasons() const { return impl_ ? impl_->reasons : HideReasons{}; }

}  // namespace tinkertent
