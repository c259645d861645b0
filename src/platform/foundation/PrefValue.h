#pragma once
// One stored preference value. It keeps its type (Boolean, integer, double, text, bytes, date,
// list, map) so that reads convert the way the program's preferences are expected to.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "Date.h"

namespace tinkertent {

using Bytes = std::vector<std::uint8_t>;

struct PrefValue;
using PrefList = std::vector<PrefValue>;
using PrefMap = std::map<std::string, PrefValue>;

struct PrefValue {
    using Storage = std::variant<bool, std::int64_t, double, std::string, Bytes, Date, PrefList, PrefMap>;
    Storage v;

    PrefValue() : v(false) {}
    PrefValue(bool b) : v(b) {}
    PrefValue(int i) : v(static_cast<std::int64_t>(i)) {}
    PrefValue(std::int64_t i) : v(i) {}
    PrefValue(double d) : v(d) {}
    PrefValue(const char* s) : v(std::string(s)) {}
    PrefValue(std::string s) : v(std::move(s)) {}
    PrefValue(Bytes b) : v(std::move(b)) {}
    PrefValue(Date d) : v(d) {}
    PrefValue(PrefList l) : v(std::move(l)) {}
    PrefValue(PrefMap m) : v(std::move(m)) {}

    template <class T>
    bool is() const {
        return std::holds_alternative<T>(v);
    }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&v);
    }

    bool operator==(const PrefValue& o) const { return v == o.v; }
};

}  // namespace tinkertent
