#include "FleaLocalizedStrings.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "JsonReader.h"

namespace tinkertent::FleaLocalizedStrings {
namespace {

std::mutex& localeMutex() {
    static std::mutex m;
    return m;
}

std::optional<std::string>& explicitLocale() {
    static std::optional<std::string> locale;
    return locale;
}

std::optional<std::string> stringMember(const JsonValue& object, std::string_view key) {
    if (auto v = object.find(key)) {
        if (auto s = v->getString()) return std::string(*s);
    }
    return std::nullopt;
}

bool isArrayOf(const JsonValue& v, JsonValue::Kind kind) {
    if (!v.isArray()) return false;
    bool all = true;
    v.forEachElement([&](JsonValue e) { all = all && e.kind() == kind; });
    return all;
}

// The lines of a line array: an element without a text "text" is skipped.
std::vector<LineEntry> readLines(const JsonValue& array) {
    std::vector<LineEntry> out;
    array.forEachElement([&](JsonValue e) {
        auto text = stringMember(e, "text");
        if (!text) return;
        out.push_back(LineEntry{.text = std::move(*text), .tone = stringMember(e, "tone")});
    });
    return out;
}

}  // namespace

const std::string& StringEntry::valueForLocale(std::string_view locale) const {
    const auto it = localizedValues.find(std::string(locale));
    return it != localizedValues.end() ? it->second : value;
}

const std::vector<LineEntry>& LineBank::linesForLocale(std::string_view locale) const {
    const auto it = localizedLines.find(std::string(locale));
    return it != localizedLines.end() && !it->second.empty() ? it->second : lines;
}

std::set<std::string> Catalog::allLocales() const {
    std::set<std::string> out{sourceLanguage};
    for (const auto& [key, entry] : strings) {
        for (const auto& [locale, text] : entry.localizedValues) out.insert(locale);
    }
    for (const auto& [key, bank] : lineBanks) {
        for (const auto& [locale, lines] : bank.localizedLines) out.insert(locale);
    }
    return out;
}

std::vector<std::string> availableLocales() { return {std::string(sourceLanguage)}; }

std::string substitute(std::string_view text, Placeholders placeholders) {
    if (placeholders.empty() || text.find('{') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('{', i);
        if (open == std::string_view::npos) break;
        out.append(text, i, open - i);
        // The first entry whose token starts here is filled; the value goes out as it stands.
        const Placeholder* hit = nullptr;
        for (const auto& p : placeholders) {
            const std::string_view rest = text.substr(open + 1);
            if (rest.size() > p.first.size() && rest.starts_with(p.first) && rest[p.first.size()] == '}') {
                hit = &p;
                break;
            }
        }
        if (hit) {
            out.append(hit->second);
            i = open + hit->first.size() + 2;
        } else {
            out.push_back('{');
            i = open + 1;
        }
    }
    out.append(text.substr(i));
    return out;
}

std::string substitute(std::string_view text, std::initializer_list<Placeholder> placeholders) {
    return substitute(text, Placeholders(placeholders.begin(), placeholders.size()));
}

std::string string(std::string_view, Placeholders placeholders, std::string_view defaultText) {
    return substitute(defaultText, placeholders);
}

std::string string(std::string_view key, std::initializer_list<Placeholder> placeholders,
                   std::string_view defaultText) {
    return string(key, Placeholders(placeholders.begin(), placeholders.size()), defaultText);
}

std::optional<std::string> string(std::string_view, Placeholders) { return std::nullopt; }

std::optional<std::string> string(std::string_view key, std::initializer_list<Placeholder> placeholders) {
    return string(key, Placeholders(placeholders.begin(), placeholders.size()));
}

std::optional<LineBank> lines(std::string_view) { return std::nullopt; }

std::vector<std::string> bankKeys(std::string_view) { return {}; }

std::optional<Catalog> catalog() { return std::nullopt; }

std::string preferredLocale() {
    std::lock_guard lock(localeMutex());
    return explicitLocale().value_or(std::string(sourceLanguage));
}

void setPreferredLocale(std::optional<std::string> locale) {
    std::lock_guard lock(localeMutex());
    explicitLocale() = std::move(locale);
}

std::optional<Catalog> parseCatalog(std::string_view json) {
    JsonParser parser;
    auto root = parser.parse(json);
    if (!root || !root->isObject()) return std::nullopt;
    const auto namespaces = root->find("namespaces");
    if (!namespaces || !namespaces->isObject()) return std::nullopt;
    bool allObjects = true;
    namespaces->forEachMember([&](std::string_view, JsonValue v) { allObjects = allObjects && v.isObject(); });
    if (!allObjects) return std::nullopt;

    Catalog catalog;
    catalog.sourceLanguage = stringMember(*root, "source_language").value_or(std::string(sourceLanguage));
    namespaces->forEachMember([&](std::string_view key, JsonValue entry) {
        auto comment = stringMember(entry, "comment");
        std::vector<std::pair<std::string_view, JsonValue>> locales;
        if (auto l = entry.find("locales"); l && l->isObject()) locales = l->members();

        if (auto value = stringMember(entry, "value")) {
            StringEntry e{
                .value = std::move(*value), .placeholders = {}, .comment = std::move(comment), .localizedValues = {}};
            if (auto p = entry.find("placeholders"); p && isArrayOf(*p, JsonValue::Kind::string)) {
                p->forEachElement([&](JsonValue name) { e.placeholders.emplace_back(*name.getString()); });
            }
            for (const auto& [locale, text] : locales) {
                if (auto s = text.getString()) e.localizedValues.emplace(std::string(locale), std::string(*s));
            }
            catalog.strings.insert_or_assign(std::string(key), std::move(e));
            return;
        }
        const auto lineArray = entry.find("lines");
        if (!lineArray || !isArrayOf(*lineArray, JsonValue::Kind::object)) return;
        LineBank bank{.lines = readLines(*lineArray), .comment = std::move(comment), .localizedLines = {}};
        for (const auto& [locale, array] : locales) {
            if (!isArrayOf(array, JsonValue::Kind::object)) continue;
            auto localized = readLines(array);
            if (!localized.empty()) bank.localizedLines.emplace(std::string(locale), std::move(localized));
        }
        catalog.lineBanks.insert_or_assign(std::string(key), std::move(bank));
    });
    return catalog;
}

std::optional<Catalog> parseCatalogAt(const std::filesystem::path& file, const ConsoleReporter& report) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        reportLine(report, ConsoleCategory::foundation, ConsoleLevel::warning,
                   "📚 String catalog " + file.string() + " cannot be read; the built-in texts stay");
        return std::nullopt;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto catalog = parseCatalog(bytes);
    if (!catalog)
        reportLine(report, ConsoleCategory::foundation, ConsoleLevel::warning,
                   "📚 String catalog " + file.string() + " is not a catalog; the built-in texts stay");
    return catalog;
}

}  // namespace tinkertent::FleaLocalizedStrings
