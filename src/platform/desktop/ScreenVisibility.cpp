#include "ScreenVisibility.h"

#include "platform/desktop/DesktopScreenSaverWatch.h"
#include "platform/desktop/LogindSessionWatch.h"
#include "platform/desktop/X11ScreenSaverWatch.h"

namespace tinkertent {

ScreenVisibility::ScreenVisibility(Init init) : changed_(std::move(init.changed)) {
    const auto update = [this](HideReasons) { this->update(); };
    x11_ = std::make_unique<X11ScreenSaverWatch>(update);
    session_ = std::make_unique<LogindSessionWatch>(
        LogindSessionWatch::Init{.busAddress = std::move(init.logindBusAddress), .changed = update});
    desktop_ = std::make_unique<DesktopScreenSaverWatch>(
        DesktopScreenSaverWatch::Init{.busAddress = std::move(init.sessionBusAddress), .changed = update});
    // The X server answers at once; the buses later, through `changed`.
    reasons_ = x11_->reasons();
}

ScreenVisibility::~ScreenVisibility() = default;

void ScreenVisibility::update() {
    const HideReasons now = x11_->reasons() | session_->reasons() | desktop_->reasons();
    if (now == reasons_) return;
    reasons_ = now;
    if (changed_) changed_(reasons_);
}

}  // namespace tinkertent
