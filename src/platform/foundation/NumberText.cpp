#include "NumberText.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace tinkertent {
namespace {

std::string toChars(double v, std::chars_format fmt, bool useFormat) {
    char buf[64];
    const auto r = useFormat ? std::to_chars(buf, buf + sizeof buf, v, fmt) : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The C locale for this thread, made once.
locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

}  // namespace

std::string describeDouble(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    const double a = std::fabs(v);
    // Large and tiny magnitudes are written with an exponent, the rest as plain decimals.
    if (a != 0 && (a >= 9007199254740992.0 || a < 1e-4)) return toChars(v, std::chars_format::scientific, true);
    std::string s = toChars(v, std::chars_format::fixed, true);
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

std::string shortestDouble(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return toChars(v, std::chars_format::general, false);
}

std::string formatC(const char* format, ...) {
    const locale_t previous = uselocale(cLocale());
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    char buf[256];
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    std::string out;
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof buf) {
        out.assign(buf, static_cast<std::size_t>(n));
    } else if (n >= 0) {
        out.resize(static_cast<std::size_t>(n));
        std::vsnprintf(out.data(), out.size() + 1, format, copy);
    }
    va_end(copy);
    uselocale(previous);
    return out;
}

}  // namespace tinkertent
