#pragma once
// The one door through which every catalogued user-visible text is fetched: a dotted key, the
// caller's built-in English default and named placeholders written as {name}.
//
// Rules:
// - No catalog is installed, so `string(key, placeholders, default)` answers the default with its
//   placeholders filled; the optional lookups (`string(key, placeholders)`, `lines`) answer none.
// - Filling is one pass over the text as the caller wrote it: a token {name} with an entry is
//   replaced by the entry's value, and what a value brings in is never filled again (a flea named
//   "{other}" stays as typed). Tokens without an entry stay with their braces; matching is
//   case-sensitive.
// - The reader takes the catalog JSON format, schema version 1: {"schema_version": 1,
//   "source_language": "en", "namespaces": {key: entry}}, an entry being a string entry
//   ("value", "placeholders", "comment", "locales") or a line bank ("lines", "comment",
//   "locales"). A missing or damaged catalog reads as none, and the built-in texts stay.
//
// Thread contract: the fill and the reader are pure and callable from any thread; the preferred
// locale is one process-wide value behind a lock.

#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ConsoleReporter.h"

namespace tinkertent::FleaLocalizedStrings {

// One placeholder: its name (without braces) and its value.
using Placeholder = std::pair<std::string_view, std::string_view>;
using Placeholders = std::span<const Placeholder>;

// One catalogued text.
struct StringEntry {
    std::string value;                                   // source-language text with {placeholders}
    std::vector<std::string> placeholders;               // names the text uses; informative only
    std::optional<std::string> comment;                  // a note for translators
    std::map<std::string, std::string> localizedValues;  // locale -> text

    // The locale's text when the locale has an entry (even an empty one), else `value`.
    const std::string& valueForLocale(std::string_view locale) const;
    bool operator==(const StringEntry&) const = default;
};

// One line of a bank.
struct LineEntry {
    std::string text;
    std::optional<std::string> tone;
    bool operator==(const LineEntry&) const = default;
};

// Alternative lines under one key.
struct LineBank {
    std::vector<LineEntry> lines;
    std::optional<std::string> comment;
    std::map<std::string, std::vector<LineEntry>> localizedLines;

    // The locale's lines when it has a non-empty list, else `lines`.
    const std::vector<LineEntry>& linesForLocale(std::string_view locale) const;
    bool operator==(const LineBank&) const = default;
};

// A whole catalog (no equality: nothing compares catalogs).
struct Catalog {
    std::string sourceLanguage = "en";
    std::map<std::string, StringEntry> strings;
    std::map<std::string, LineBank> lineBanks;

    // The source language with every locale any entry or bank names.
    std::set<std::string> allLocales() const;
};

inline constexpr std::string_view sourceLanguage = "en";
std::vector<std::string> availableLocales();  // {"en"}

// The default text with its placeholders filled; the key is passed along but not consulted.
std::string string(std::string_view key, std::initializer_list<Placeholder> placeholders, std::string_view defaultText);
std::string string(std::string_view key, Placeholders placeholders, std::string_view defaultText);

// The catalog's text for the key with its placeholders filled: none, as no catalog is installed.
std::optional<std::string> string(std::string_view key, std::initializer_list<Placeholder> placeholders);
std::optional<std::string> string(std::string_view key, Placeholders placeholders);

// The catalog's line bank for the key: none, as no catalog is installed.
std::optional<LineBank> lines(std::string_view key);

// The catalog's bank keys that start with the prefix: empty, as no catalog is installed.
std::vector<std::string> bankKeys(std::string_view prefix);

// The installed catalog: none.
std::optional<Catalog> catalog();

// Fills the placeholders of `text` from the list in one pass (rules above). With an empty list,
// or a text without "{", the text comes back unchanged.
std::string substitute(std::string_view text, Placeholders placeholders);
std::string substitute(std::string_view text, std::initializer_list<Placeholder> placeholders);

// The explicit locale when one is set, else "en".
std::string preferredLocale();
// Sets the explicit locale, or clears it with none.
void setPreferredLocale(std::optional<std::string> locale);

// Reads the catalog JSON. Invalid JSON, a top level that is not an object, or a missing or
// malformed "namespaces" gives none; inside a readable catalog, malformed entries and lines are
// skipped one by one. Members it does not know (among them "schema_version") are ignored.
std::optional<Catalog> parseCatalog(std::string_view json);

// Reads the catalog file. A file that cannot be read or does not hold a catalog gives none and
// one warning line naming the file, to `report` or else the console.
std::optional<Catalog> parseCatalogAt(const std::filesystem::path& file, const ConsoleReporter& report = {});

}  // namespace tinkertent::FleaLocalizedStrings
