#pragma once
// The kind of a device of the troupe.

#include <array>
#include <string_view>
#include <utility>

#include "platform/foundation/EnumNames.h"

namespace tinkertent {

enum class TroupeDeviceKind { iPhone, iPad, appleTV, appleWatch, macNative, macScript, windowsScript, linuxScript };

template <>
struct EnumNames<TroupeDeviceKind> {
    static constexpr std::array<std::pair<TroupeDeviceKind, std::string_view>, 8> table{{
        {TroupeDeviceKind::iPhone, "iPhone"},
        {TroupeDeviceKind::iPad, "iPad"},
        {TroupeDeviceKind::appleTV, "AppleTV"},
        {TroupeDeviceKind::appleWatch, "AppleWatch"},
        {TroupeDeviceKind::macNative, "macNative"},
        {TroupeDeviceKind::macScript, "macScript"},
        {TroupeDeviceKind::windowsScript, "windowsScript"},
        {TroupeDeviceKind::linuxScript, "linuxScript"},
    }};
};

// The kind this edition stamps on its own session events (the troupe store's default).
inline constexpr TroupeDeviceKind troupeDefaultDeviceKind = TroupeDeviceKind::linuxScript;

}  // namespace tinkertent
