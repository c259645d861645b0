#include "Letters.h"

#include <iterator>

namespace tinkertent::crisisreading {

std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = s.find(separator);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

bool isOrdinal(std::string_view word) {
    if (word.size() < 3) return false;
    const std::string_view ending = word.substr(word.size() - 2);
    return isNumber(word.substr(0, word.size() - 2)) &&
           (ending == "st" || ending == "nd" || ending == "rd" || ending == "th");
}

bool isMany(std::string_view word) {
    static constexpr std::string_view kMany[] = {"ten",   "twelve", "fifteen", "twenty", "thirty", "forty",
                                                 "fifty", "sixty",  "hundred", "dozen",  "dozens", "hundreds"};
    if (isOrdinal(word)) word.remove_suffix(2);
    if (isNumber(word)) return word.size() >= 2 && word.front() != '0';
    return std::find(std::begin(kMany), std::end(kMany), word) != std::end(kMany);
}

bool isYear(std::string_view word) {
    return word.size() == 4 && isNumber(word) && (word.starts_with("19") || word.starts_with("20"));
}

}  // namespace tinkertent::crisisreading
