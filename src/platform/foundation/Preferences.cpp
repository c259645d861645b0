#include "Preferences.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "Base64.h"
#include "Date.h"
#include "Files.h"
#include "NumberText.h"
#include "Paths.h"
#include "Text.h"

namespace tinkertent {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// ----- file form -----------------------------------------------------------------------------------
// Plain JSON for Booleans, integers, texts and lists; doubles always carry a fraction or an
// exponent so they read back as doubles; bytes, dates and non-finite doubles are one-key objects
// ({"$bytes": base64}, {"$date": seconds since 2001}, {"$double": "nan"}); a map key that starts
// with "$" is written with one more "$" so those objects are never confused with maps.

json toFileJson(const PrefValue& value) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t> ||
                          std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, double>) {
                if (std::isfinite(v)) return v;
                return json{{"$double", std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf")}};
            } else if constexpr (std::is_same_v<T, Bytes>) {
                return json{{"$bytes", base64Encode(v)}};
            } else if constexpr (std::is_same_v<T, Date>) {
                // A non-finite instant takes the text form of a non-finite number, so the file
                // reads back; a null would make the whole file unreadable.
                const double t = v.secondsSinceReference;
                if (std::isfinite(t)) return json{{"$date", t}};
                return json{{"$date", std::isnan(t) ? "nan" : (t > 0 ? "inf" : "-inf")}};
            } else if constexpr (std::is_same_v<T, PrefList>) {
                json out = json::array();
                for (const auto& e : v) out.push_back(toFileJson(e));
                return out;
            } else {
                json out = json::object();
                for (const auto& [k, e] : v) out[k.starts_with('$') ? "$" + k : k] = toFileJson(e);
                return out;
            }
        },
        value.v);
}

std::optional<PrefValue> fromFileJson(const json& j) {
    switch (j.type()) {
        case json::value_t::boolean: return PrefValue(j.get<bool>());
        case json::value_t::number_integer: return PrefValue(j.get<std::int64_t>());
        case json::value_t::number_unsigned: {
            const auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return PrefValue(static_cast<double>(u));
            return PrefValue(static_cast<std::int64_t>(u));
        }
        case json::value_t::number_float: return PrefValue(j.get<double>());
        case json::value_t::string: return PrefValue(j.get<std::string>());
        case json::value_t::array: {
            PrefList out;
            for (const auto& e : j) {
                auto v = fromFileJson(e);
                if (!v) return std::nullopt;
                out.push_back(std::move(*v));
            }
            return PrefValue(std::move(out));
        }
        case json::value_t::object: {
            if (j.size() == 1) {
                const auto first = j.begin();
                const std::string& key = first.key();
                const json& inner = first.value();
                if (key == "$bytes") {
                    if (!inner.is_string()) return std::nullopt;
                    auto b = base64Decode(inner.get<std::string>());
                    if (!b) return std::nullopt;
                    return PrefValue(std::move(*b));
                }
                // "nan", "inf" and "-inf" stand for the numbers JSON cannot hold.
                const auto nonFinite = [](const json& text) -> std::optional<double> {
                    const std::string s = text.is_string() ? text.get<std::string>() : "";
                    if (s == "nan") return std::nan("");
                    if (s == "inf") return HUGE_VAL;
                    if (s == "-inf") return -HUGE_VAL;
                    return std::nullopt;
                };
                if (key == "$date") {
                    if (inner.is_number()) return PrefValue(Date::fromReference(inner.get<double>()));
                    const auto t = nonFinite(inner);
                    if (!t) return std::nullopt;
                    return PrefValue(Date::fromReference(*t));
                }
                if (key == "$double") {
                    const auto d = nonFinite(inner);
                    if (!d) return std::nullopt;
                    return PrefValue(*d);
                }
            }
            PrefMap out;
            for (const auto& [k, e] : j.items()) {
                if (k.starts_with('$') && !k.starts_with("$$")) return std::nullopt;
                auto v = fromFileJson(e);
                if (!v) return std::nullopt;
                out.emplace(k.starts_with('$') ? k.substr(1) : k, std::move(*v));
            }
            return PrefValue(std::move(out));
        }
        default: return std::nullopt;
    }
}

// The deepest nesting of arrays and objects in a JSON text (brackets inside strings do not count).
// Checked before parsing, so that no reader ever recurses as deep as a hostile file goes.
int nestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The leading decimal integer of a text (white space and a sign allowed), saturating.
std::int64_t leadingInteger(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        const int digit = s[i] - '0';
        if (value > (INT64_MAX - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

double leadingDouble(const std::string& s) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(s.c_str(), nullptr, c);
}

std::int64_t saturatingInteger(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(d);
}

}  // namespace

// ----- construction --------------------------------------------------------------------------------

Preferences::Preferences(fs::path file, Reporter report)
    : file_(std::move(file)),
      report_(std::move(report)),
      writer_(
          [this](const BackgroundWriter<Save>::Batch& batch) -> BackgroundWriter<Save>::Progress {
              auto saved = writeNow();
              if (!saved.ok()) return {0, saved.error()};
              return {batch.size(), std::nullopt};
          },
          {.failurePrefix = "⚠️ ", .report = report_}) {
    load();
}

Preferences::~Preferences() {
    // Saves what is pending (a failed save gets one last try) before the members go.
    writer_.stop();
}

Preferences& Preferences::standard() {
    static Preferences prefs(Paths::current().configDir / "preferences.json");
    return prefs;
}

Preferences& Preferences::suite(const std::string& name) {
    static std::mutex m;
    static std::unordered_map<std::string, std::unique_ptr<Preferences>> suites;
    std::lock_guard lock(m);
    auto& slot = suites[name];
    if (!slot) slot = std::make_unique<Preferences>(Paths::current().configDir / suiteFileName(name));
    return *slot;
}

std::string Preferences::suiteFileName(std::string_view name) {
    std::string out;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_';
        out += ok ? c : '_';
    }
    if (out.empty() || out.find_first_not_of('.') == std::string::npos) out = "_" + out;
    return out + ".json";
}

void Preferences::report(const std::string& line) const {
    reportLine(report_, ConsoleCategory::foundation, ConsoleLevel::warning, line);
}

void Preferences::load() {
    // Never waited on: a named pipe in the file's place would hold the start until something wrote to it.
    auto bytes = readRegularFile(file_, maxFileBytes);
    if (!bytes && bytes.error().kind == ReadRefusal::Kind::missing) return;
    if (!bytes && bytes.error().kind != ReadRefusal::Kind::tooLarge) {
        // Unreadable, but maybe only for now: keep it where it is and do not write over it.
        keepFileUntouched_ = true;
        loadProblem_ = "preferences file " + file_.string() + " cannot be read (" + bytes.error().reason + ")";
        report("⚠️ " + *loadProblem_);
        return;
    }
    // Far larger than any suite, or damaged: either way it is kept aside for the user and the
    // suite starts empty.
    std::string problem;
    if (bytes) {
        auto decoded = decodeFile(*bytes);
        if (decoded.ok()) {
            values_ = std::move(decoded.value());
            return;
        }
        problem = " was damaged (" + decoded.error().message + ")";
    } else {
        problem = " cannot be read (" + bytes.error().reason + ")";
    }
    const auto aside = setAsideDamaged(file_);
    keepFileUntouched_ = !aside.ok();  // still in place: saving over it would lose it
    loadProblem_ = "preferences file " + file_.string() + problem +
                   (aside ? "; kept aside as " + aside->filename().string() : "; it could not be moved aside");
    report("⚠️ " + *loadProblem_);
}

// ----- reads ---------------------------------------------------------------------------------------

std::optional<PrefValue> Preferences::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool Preferences::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) != 0;
}

std::vector<std::string> Preferences::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [k, v] : values_) out.push_back(k);
    return out;
}

bool Preferences::boolOf(const PrefValue& v) {
    if (auto b = v.get<bool>()) return *b;
    if (auto i = v.get<std::int64_t>()) return *i != 0;
    if (auto d = v.get<double>()) return *d != 0;
    if (auto s = v.get<std::string>()) {
        // Like a text's Boolean value: after white space, a sign and leading zeros,
        // "Y", "y", "T", "t" or a digit 1-9 means true.
        std::size_t i = 0;
        while (i < s->size() && std::isspace(static_cast<unsigned char>((*s)[i]))) ++i;
        if (i < s->size() && ((*s)[i] == '+' || (*s)[i] == '-')) ++i;
        while (i < s->size() && (*s)[i] == '0') ++i;
        if (i >= s->size()) return false;
        const char c = (*s)[i];
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return false;
}

std::int64_t Preferences::integerOf(const PrefValue& v) {
    if (auto b = v.get<bool>()) return *b ? 1 : 0;
    if (auto i = v.get<std::int64_t>()) return *i;
    if (auto d = v.get<double>()) return saturatingInteger(*d);
    if (auto s = v.get<std::string>()) return leadingInteger(*s);
    return 0;
}

double Preferences::doubleOf(const PrefValue& v) {
    if (auto b = v.get<bool>()) return *b ? 1 : 0;
    if (auto i = v.get<std::int64_t>()) return static_cast<double>(*i);
    if (auto d = v.get<double>()) return *d;
    if (auto s = v.get<std::string>()) return leadingDouble(*s);
    return 0;
}

std::optional<std::string> Preferences::stringOf(const PrefValue& v) {
    if (auto s = v.get<std::string>()) return *s;
    if (auto i = v.get<std::int64_t>()) return std::to_string(*i);
    if (auto d = v.get<double>()) return shortestDouble(*d);
    if (auto b = v.get<bool>()) return std::string(*b ? "1" : "0");
    return std::nullopt;
}

bool Preferences::boolValue(const std::string& key) const {
    auto v = object(key);
    return v ? boolOf(*v) : false;
}

bool Preferences::isBool(const std::string& key) const {
    auto v = object(key);
    return v && v->is<bool>();
}

std::int64_t Preferences::integer(const std::string& key) const {
    auto v = object(key);
    return v ? integerOf(*v) : 0;
}

double Preferences::doubleValue(const std::string& key) const {
    auto v = object(key);
    return v ? doubleOf(*v) : 0;
}

std::optional<std::string> Preferences::string(const std::string& key) const {
    auto v = object(key);
    return v ? stringOf(*v) : std::nullopt;
}

std::optional<Bytes> Preferences::data(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->is<Bytes>()) return std::nullopt;
    return *v->get<Bytes>();
}

std::optional<Date> Preferences::date(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->is<Date>()) return std::nullopt;
    return *v->get<Date>();
}

std::optional<PrefList> Preferences::list(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->is<PrefList>()) return std::nullopt;
    return *v->get<PrefList>();
}

std::optional<std::vector<std::string>> Preferences::stringList(const std::string& key) const {
    auto l = list(key);
    if (!l) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& e : *l) {
        if (!e.is<std::string>()) return std::nullopt;
        out.push_back(*e.get<std::string>());
    }
    return out;
}

std::optional<PrefMap> Preferences::map(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->is<PrefMap>()) return std::nullopt;
    return *v->get<PrefMap>();
}

// ----- writes --------------------------------------------------------------------------------------

std::string Preferences::keptAsUtf8(std::string text) {
    if (text::isValidUtf8(text)) return text;
    if (!replacedBadText_) {
        replacedBadText_ = true;
        report("⚠️ preferences: a text that is not valid UTF-8 was stored with U+FFFD in place of its bad bytes");
    }
    return text::replacingInvalidUtf8(text);
}

// Called with the lock held.
void Preferences::keepAsUtf8(PrefValue& value) {
    if (auto* s = std::get_if<std::string>(&value.v)) {
        *s = keptAsUtf8(std::move(*s));
    } else if (auto* list = std::get_if<PrefList>(&value.v)) {
        for (auto& e : *list) keepAsUtf8(e);
    } else if (auto* map = std::get_if<PrefMap>(&value.v)) {
        PrefMap kept;
        for (auto& [k, e] : *map) {
            keepAsUtf8(e);
            kept.insert_or_assign(keptAsUtf8(k), std::move(e));
        }
        *map = std::move(kept);
    }
}

void Preferences::set(const std::string& key, PrefValue value) {
    // Stores that save on a timer set what they hold again and again: the same value is not
    // written (and synced to the disk) again, unless the last save failed.
    const bool lastSaveFailed = writer_.problem().has_value();  // (asked before the suite is locked)
    {
        std::lock_guard lock(mutex_);
        keepAsUtf8(value);
        std::string kept = keptAsUtf8(key);
        const auto at = values_.find(kept);
        if (at != values_.end() && at->second == value && !lastSaveFailed) return;
        values_.insert_or_assign(std::move(kept), std::move(value));
    }
    writer_.push(Save{}, /*replaceWaiting=*/true);
}

void Preferences::remove(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        if (values_.erase(key) == 0) return;
    }
    writer_.push(Save{}, /*replaceWaiting=*/true);
}

Status<> Preferences::flush() { return writer_.flush(); }

std::optional<std::string> Preferences::loadProblem() const {
    std::lock_guard lock(mutex_);
    return loadProblem_;
}

std::optional<std::string> Preferences::saveProblem() const { return writer_.problem(); }

std::string Preferences::encodeFile(const PrefMap& values) {
    // `set` keeps every text UTF-8; replacing here too means a dump can never throw.
    return toFileJson(PrefValue(values)).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

Result<PrefMap> Preferences::decodeFile(std::string_view text) {
    if (nestingDepth(text) > maxNesting) return fail("nested too deeply");
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return fail("not valid JSON");
    if (!j.is_object()) return fail("not a JSON object");
    auto v = fromFileJson(j);
    if (!v || !v->is<PrefMap>()) return fail("a value has no known form");
    return *v->get<PrefMap>();
}

Status<> Preferences::writeNow() {
    PrefMap snapshot;
    {
        std::lock_guard lock(mutex_);
        snapshot = values_;
    }
    // A file found unreadable (or damaged and not moved aside) stays untouched while it is there:
    // saving over it could lose the user's data. Once it has gone, saving goes on as usual.
    if (keepFileUntouched_) {
        std::error_code gone;
        if (fs::symlink_status(file_, gone).type() != fs::file_type::not_found) {
            return fail("preferences file " + file_.string() + " is kept untouched");
        }
        keepFileUntouched_ = false;
    }
    const std::string text = encodeFile(snapshot);
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    if (ec) return fail("cannot create " + file_.parent_path().string() + ": " + ec.message());
    if (auto saved = writeFileAtomically(file_, text); !saved.ok()) {
        return fail("cannot save preferences: " + saved.error().message);
    }
    return Ok{};
}

}  // namespace tinkertent
