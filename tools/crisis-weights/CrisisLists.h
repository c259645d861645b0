#pragma once
// Lists of chat messages for training and measuring the crisis recogniser: a folder holds
// crisis.txt and ordinary.txt, one item a line, the messages of a conversation on one line split
// by " || ", and within a message "\n" a line break and "\t" a tab (a pasted table, a list, wrapped
// lines). Each message is read as the chat's care reads it: with up to two messages before it.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "chat/crisis/CrisisCare.h"
#include "chat/crisis/CrisisRecogniser.h"

namespace tinkertent::CrisisLists {

using Conversation = std::vector<std::string>;

// A message as written in a list: "\n" and "\t" stand for a line break and a tab.
inline std::string unescaped(std::string_view written) {
    std::string out;
    out.reserve(written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written[i] == '\\' && i + 1 < written.size() && (written[i + 1] == 'n' || written[i + 1] == 't')) {
            out += written[++i] == 'n' ? '\n' : '\t';
            continue;
        }
        out += written[i];
    }
    return out;
}

inline Conversation split(const std::string& line) {
    constexpr std::string_view separator = " || ";
    Conversation out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = line.find(separator, start);
        out.push_back(
            unescaped(std::string_view(line).substr(start, at == std::string::npos ? std::string::npos : at - start)));
        if (at == std::string::npos) return out;
        start = at + separator.size();
    }
}

inline std::vector<Conversation> read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::vector<Conversation> out;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) out.push_back(split(line));
    }
    return out;
}

// The messages read with message `i`: those just before it, as many as the care reads together.
inline std::vector<std::string> earlier(const Conversation& c, std::size_t i) {
    const std::size_t first = i > CrisisCare::readTogether ? i - CrisisCare::readTogether : 0;
    return {c.begin() + static_cast<std::ptrdiff_t>(first), c.begin() + static_cast<std::ptrdiff_t>(i)};
}

// Whether the care takes the conversation for a crisis at one of its messages.
inline bool takenForCrisis(const Conversation& c) {
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (CrisisRecogniser::recognisesFollowingOn(earlier(c, i), c[i])) return true;
    }
    return false;
}

struct Tally {
    std::size_t crises = 0;
    std::size_t kept = 0;  // crises taken for one
    std::size_t ordinary = 0;
    std::size_t flagged = 0;  // ordinary conversations taken for a crisis
};

// `report` is called with each crisis missed and each ordinary conversation flagged.
template <typename Report>
Tally measure(const std::filesystem::path& folder, Report report) {
    Tally t;
    for (const auto& c : read(folder / "crisis.txt")) {
        ++t.crises;
        if (takenForCrisis(c)) ++t.kept;
        else report(c, true);
    }
    for (const auto& c : read(folder / "ordinary.txt")) {
        ++t.ordinary;
        if (!takenForCrisis(c)) continue;
        ++t.flagged;
        report(c, false);
    }
    return t;
}

}  // namespace tinkertent::CrisisLists
