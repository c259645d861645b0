#include "Signs.h"

#include <algorithm>
#include <unordered_set>

#include "Letters.h"

namespace tinkertent::crisisreading {

bool isMedicine(std::string_view word) {
    static const std::unordered_set<std::string_view> names = [] {
        std::unordered_set<std::string_view> out;
        for (const auto& list : CrisisPatterns::wordLists()) {
            if (list.name != "pills") continue;
            for (const auto choice : split(list.choices, '|')) {
                if (choice.find('_') == std::string_view::npos) out.insert(choice);
            }
        }
        return out;
    }();
    return names.contains(word) || (word.ends_with('s') && names.contains(word.substr(0, word.size() - 1)));
}

std::string kindSign(std::size_t kind) {
    return kind < std::size(kFamilyNames) ? std::string("f:").append(kFamilyNames[kind])
                                          : std::string("p:").append(kPieceNames[kind - std::size(kFamilyNames)]);
}

std::string pairSign(std::size_t a, std::size_t b) {
    const std::string x = kindSign(a);
    const std::string y = kindSign(b);
    return "k:" + std::min(x, y) + "+" + std::max(x, y);
}

}  // namespace tinkertent::crisisreading
