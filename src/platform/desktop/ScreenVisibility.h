#pragma once
// Whether anybody can see the screen, as one set of hide reasons: the X server's screen saver and
// the monitor's sleep (X11ScreenSaverWatch), the login manager's lock and seat
// (LogindSessionWatch) and the desktop's screen-saver service (DesktopScreenSaverWatch), each
// heard as it changes. Made, it sets them all going and returns at once: nothing here waits on the
// X server beyond a few round trips, nor on any bus. Until a source has answered, it hides nothing.
// Main thread only.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "platform/desktop/HideReasons.h"

namespace tinkertent {

class DesktopScreenSaverWatch;
class LogindSessionWatch;
class X11ScreenSaverWatch;

class ScreenVisibility {
public:
    struct Init {
        // Where logind and the desktop's screen saver are asked: the system and the session bus
        // when absent (tests give buses of their own).
        std::optional<QString> logindBusAddress{};
        std::optional<QString> sessionBusAddress{};
        // Told the whole set each time it changes.
        std::function<void(HideReasons)> changed{};
    };

    // Every reason this watch speaks for.
    static constexpr HideReasons covered = HideReasons(HideReason::screenSaver) | HideReason::displayAsleep |
                                           HideReason::sessionLocked | HideReason::sessionInactive |
                                           HideReason::desktopScreenSaver;

    explicit ScreenVisibility(Init init);
    ~ScreenVisibility();
    ScreenVisibility(const ScreenVisibility&) = delete;
    ScreenVisibility& operator=(const ScreenVisibility&) = delete;

    HideReasons reasons() const { return reasons_; }

private:
    void update();

    std::function<void(HideReasons)> changed_;
    HideReasons reasons_{};
    std::unique_ptr<X11ScreenSaverWatch> x11_;
    std::unique_ptr<LogindSessionWatch> session_;
    std::unique_ptr<DesktopScreenSaverWatch> desktop_;
};

}  // namespace tinkertent
