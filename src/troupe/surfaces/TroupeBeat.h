#pragma once
// A short banner for a troupe moment (an arrival, a milestone elsewhere, a summary of several),
// with the three ways of wording one.

#include <optional>
#include <string>

#include "platform/foundation/EnumNames.h"
#include "platform/foundation/Uuid.h"

namespace tinkertent {

struct TroupeBeat {
    enum class Kind { arrival, milestone, summary };

    Uuid id = Uuid::random();
    Kind kind = Kind::summary;
    std::string title;
    std::optional<std::string> subtitle;
    std::string glyph;
    double autoDismissAfter = 4.0;  // seconds

    bool operator==(const TroupeBeat&) const = default;

    // "It's been N days/hours since you visited this surface." or "Welcome back.".
    static TroupeBeat arrival(double gapSeconds);
    // The id's words ("night_owl" as "Night owl") after a party popper; "On your <device>".
    static TroupeBeat milestone(const std::string& id, const std::optional<std::string>& originDeviceName);
    static TroupeBeat summary(std::string text);
};

template <>
struct EnumNames<TroupeBeat::Kind> {
    static constexpr std::array<std::pair<TroupeBeat::Kind, std::string_view>, 3> table{{
        {TroupeBeat::Kind::arrival, "arrival"},
        {TroupeBeat::Kind::milestone, "milestone"},
        {TroupeBeat::Kind::summary, "summary"},
    }};
};

}  // namespace tinkertent
