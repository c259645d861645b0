#include "NumberText.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace tinkertent {
namespace {

std::string toChars(double v, std::chars_format fmt) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, fmt);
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
    if (a != 0 && (a >= 9007199254740992.0 || a < 1e-4)) return toChars(v, std::chars_format::scientific);
    std::string s = toChars(v, std::chars_format::fixed);
    if (s.find('.') == std::string::npos) s += ".0";
    return s;
}

void appendShortestDouble(std::string& out, double v) {
    if (v == 0) {
        out += std::signbit(v) ? "-0.0" : "0";
        return;
    }
    // The shortest digits come from the scientific form: [-]d[.ddd]e±xx.
    char sci[40];
    const char* const end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
    const char* p = sci;
    if (*p == '-') out += *p++;
    const char* const e = std::find(p, end, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    if (exponent < -6 || exponent >= 21) {
        out.append(p, e);
        out += exponent < 0 ? "e-" : "e+";
        char digits[8];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, exponent < 0 ? -exponent : exponent).ptr);
        return;
    }
    char digits[20];  // at most 17 significant digits
    std::size_t count = 0;
    for (const char* q = p; q != e; ++q) {
        if (*q != '.') digits[count++] = *q;
    }
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits, count);
        return;
    }
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (count <= whole) {
        out.append(digits, count);
        out.append(whole - count, '0');
    } else {
        out.append(digits, whole);
        out += '.';
        out.append(digits + whole, count - whole);
    }
}

std::string shortestDouble(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    std::string out;
    appendShortestDouble(out, v);
    return out;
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
