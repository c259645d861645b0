#pragma once
// Why a stage cannot be seen now. A stage draws while no reason holds and rests while any does;
// each source of "hidden" speaks for its own reasons and leaves the others as they are, so a new
// source (a compositor that stops asking for frames, say) is one more reason.

#include <cstdint>

namespace tinkertent {

enum class HideReason : std::uint8_t {
    notShown,            // its window is not on screen (a closed popup, the strip put away)
    screenSaver,         // the X server's screen saver runs
    displayAsleep,       // the monitor is in standby, suspend or off (DPMS)
    sessionLocked,       // the login manager says the session is locked
    sessionInactive,     // the login manager says another session has the seat
    desktopScreenSaver,  // the desktop's screen-saver service says it is active
    coveredByWindow,     // a window above it covers it whole (a locker's, a fullscreen one)
    // The compositor shows its surface no more: a frame went unanswered (a fullscreen window over
    // it, its output off), or there is no output to show it on.
    compositorNotDrawing,
};

class HideReasons {
public:
    constexpr HideReasons() = default;
    constexpr HideReasons(HideReason reason) : bits_(bit(reason)) {}  // NOLINT: a reason is a set of one

    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool has(HideReason reason) const { return (bits_ & bit(reason)) != 0; }
    constexpr HideReasons with(HideReason reason, bool holds) const {
        HideReasons out = *this;
        out.bits_ = holds ? (bits_ | bit(reason)) : (bits_ & ~bit(reason));
        return out;
    }
    // These reasons as `now` has them, the others as they were.
    constexpr HideReasons replaced(HideReasons which, HideReasons now) const {
        HideReasons out;
        out.bits_ = (bits_ & ~which.bits_) | (now.bits_ & which.bits_);
        return out;
    }
    constexpr HideReasons operator|(HideReasons other) const {
        HideReasons out;
        out.bits_ = bits_ | other.bits_;
        return out;
    }
    constexpr bool operator==(const HideReasons&) const = default;

private:
    static constexpr std::uint32_t bit(HideReason reason) { return 1u << static_cast<unsigned>(reason); }
    std::uint32_t bits_ = 0;
};

}  // namespace tinkertent
