#include "WritersWords.h"

#include <algorithm>

namespace tinkertent::crisisreading {

bool isWriters(std::string_view word, std::initializer_list<Person> forms) {
    const auto words = CrisisPatterns::writersWords();
    return std::any_of(words.begin(), words.end(), [&](const CrisisPatterns::WritersWord& w) {
        return w.word == word && std::find(forms.begin(), forms.end(), w.form) != forms.end();
    });
}

std::string_view singularOf(std::string_view word) {
    for (const auto& w : CrisisPatterns::writersWords()) {
        if (w.word == word) return w.singular;
    }
    return {};
}

std::string writersList(std::string_view name) {
    if (name != "self" && name != "writer") return {};
    std::string out;
    for (const auto& w : CrisisPatterns::writersWords()) {
        if (name == "self" && w.form != Person::reflexive) continue;
        out.append(out.empty() ? "" : "|").append(w.word);
    }
    return out;
}

}  // namespace tinkertent::crisisreading
