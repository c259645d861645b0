#include "DialogueCache.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/JsonWriter.h"
#include "platform/foundation/Sha256.h"
#include "platform/foundation/Text.h"

namespace tinkertent {
namespace {

void appendSortedJoined(std::string& out, std::vector<std::string> items) {
    std::sort(items.begin(), items.end());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += items[i];
    }
}

// A line with nothing to say, which no one should be shown.
bool isBlank(const AgentDialogueLine& line) { return text::trimmed(line.text).empty(); }

}  // namespace

DialogueCache::DialogueCache(std::optional<std::filesystem::path> diskURL, const Clock& clock, ConsoleReporter report)
    : diskURL_(std::move(diskURL)),
      clock_(clock),
      report_(std::move(report)),
      writer_(
          [this](const BackgroundWriter<SaveRequest>::Batch&) -> BackgroundWriter<SaveRequest>::Progress {
              auto written = writeSnapshot();
              if (!written) return {0, written.error()};
              return {1, std::nullopt};
          },
          {.failurePrefix = "⚠️ Dialogue cache: not saved: ",
           .report = report_,
           .category = ConsoleCategory::dialogue}) {}

DialogueCache::~DialogueCache() {
    saves_.flush();
    writer_.stop();
}

std::filesystem::path DialogueCache::defaultLocation(const Paths& paths) {
    const auto folder = paths.dataDir / "Tinkertent";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder / fileName;
}

// ----- key ------------------------------------------------------------------------------------------

std::string DialogueCache::canonicalString(const DialogueRequest& request) {
    const VoiceCard& card = request.voice_card;
    std::string s;
    s.reserve(128);
    s += request.flea_id;
    s += '|';
    s += card.flea_id;
    s += '|';
    s += card.voice_style;
    s += '|';
    if (card.ambition) s += *card.ambition;
    s += '|';
    appendSortedJoined(s, card.traits);
    s += '|';
    appendSortedJoined(s, card.superstitions);
    s += '|';
    std::vector<std::string> memoryIds;
    memoryIds.reserve(request.recent_memories.size());
    for (const auto& m : request.recent_memories) memoryIds.push_back(m.id);
    appendSortedJoined(s, std::move(memoryIds));
    s += '|';
    s += request.outcome_kind;
    s += '|';
    s += enumName(request.channel);
    return s;
}

std::string DialogueCache::makeCacheKey(const DialogueRequest& request) {
    const std::string digest = sha256Hex(canonicalString(request));
    std::string key;
    key.reserve(4 + request.flea_id.size() + 1 + 24);
    key += "ttd:";
    key += request.flea_id;
    key += ':';
    key.append(digest, 0, 24);  // the first 12 bytes
    return key;
}

// ----- operations -----------------------------------------------------------------------------------

std::optional<AgentDialogueLine> DialogueCache::get(const std::string& key) {
    ensureLoaded();
    std::lock_guard lock(mutex_);
    const auto it = memory_.find(key);
    if (it == memory_.end()) return std::nullopt;
    // Used now: last in line for eviction. Age is not checked here.
    insertionOrder_.splice(insertionOrder_.end(), insertionOrder_, it->second.order);
    return it->second.line;
}

void DialogueCache::set(const std::string& key, AgentDialogueLine line) {
    if (isBlank(line)) return;
    ensureLoaded();
    {
        std::lock_guard lock(mutex_);
        const Date now = clock_.now();
        if (auto it = memory_.find(key); it != memory_.end()) {
            // A stored key keeps its place: storing again does not protect it from eviction.
            it->second.line = std::move(line);
            it->second.storedAt = now;
        } else {
            insertionOrder_.push_back(key);
            memory_.emplace(key, Entry{std::move(line), now, std::prev(insertionOrder_.end())});
        }
        while (insertionOrder_.size() > maxInMemoryEntries) {
            memory_.erase(insertionOrder_.front());
            insertionOrder_.pop_front();
        }
    }
    saves_.request();
}

void DialogueCache::invalidate(std::string_view fleaId) {
    ensureLoaded();
    {
        std::lock_guard lock(mutex_);
        std::string prefix = "ttd:";
        prefix += fleaId;
        prefix += ':';
        for (auto it = memory_.begin(); it != memory_.end();) {
            if (it->first.starts_with(prefix)) {
                insertionOrder_.erase(it->second.order);
                it = memory_.erase(it);
            } else {
                ++it;
            }
        }
    }
    saves_.saveNow();
}

std::size_t DialogueCache::count() {
    ensureLoaded();
    std::lock_guard lock(mutex_);
    return memory_.size();
}

void DialogueCache::clearAll() {
    {
        std::lock_guard lock(mutex_);
        memory_.clear();
        insertionOrder_.clear();
        // The file is about to hold an empty object; reading it later could only give nothing, and
        // must not race the write that empties it.
        diskLoaded_ = true;
    }
    saves_.saveNow();
}

// ----- file -----------------------------------------------------------------------------------------

void DialogueCache::ensureLoaded() {
    {
        std::lock_guard lock(mutex_);
        if (diskLoaded_) return;
        diskLoaded_ = true;  // set before reading: a failed load is not retried
    }
    if (diskURL_) load();
}

void DialogueCache::load() {
    // Never waited on: a named pipe in the file's place would hold whoever reads first.
    const auto bytes = readRegularFile(*diskURL_, maxFileBytes);
    if (!bytes) {
        // No file yet, or none that can be read: start empty.
        if (bytes.error().kind == ReadRefusal::Kind::missing) return;
        std::string said = "⚠️ Dialogue cache: " + diskURL_->filename().string() + " cannot be read (" +
                           bytes.error().reason + ")";
        // Too large to be a cache this program wrote: what it holds is kept aside, not replaced.
        if (bytes.error().kind == ReadRefusal::Kind::tooLarge) {
            const auto aside = setAsideDamaged(*diskURL_);
            said += aside ? "; kept aside as " + aside->filename().string() : "; " + aside.error().message;
        }
        report(said + "; starting with an empty cache");
        return;
    }

    JsonParser parser;
    auto root = parser.parse(*bytes);
    if (!root || !root->isObject()) {
        report("⚠️ Dialogue cache: " + diskURL_->filename().string() +
               " is not a JSON object; starting with an empty cache");
        return;
    }

    const Date now = clock_.now();
    std::size_t skipped = 0;
    std::lock_guard lock(mutex_);
    root->forEachMember([&](std::string_view key, JsonValue value) {
        auto decoded = decodeValue(value, [](JsonValue v) {
            JsonObjectReader r(v);
            return std::pair{r.required<AgentDialogueLine>("line"),
                             Date::fromReference(r.required<double>("storedAt"))};
        });
        // One unreadable entry costs that entry, not the whole cache.
        if (!decoded) {
            ++skipped;
            return;
        }
        auto& [line, storedAt] = *decoded;
        if (now - storedAt >= onDiskTTLSeconds) return;  // 30 days or older; future entries stay
        if (isBlank(line)) return;
        if (memory_.size() >= maxOnDiskEntries) return;
        std::string k(key);
        if (memory_.contains(k)) return;  // a repeated key: the first one counts
        insertionOrder_.push_back(k);
        memory_.emplace(std::move(k), Entry{std::move(line), storedAt, std::prev(insertionOrder_.end())});
    });
    if (skipped) {
        report("⚠️ Dialogue cache: skipped " + std::to_string(skipped) + " unreadable " +
               (skipped == 1 ? "entry" : "entries") + " in " + diskURL_->filename().string());
    }
}

void DialogueCache::saveToDiskBestEffort() {
    if (diskURL_) writer_.push(SaveRequest{}, /*replaceWaiting=*/true);
}

void DialogueCache::batchSaves(SaveThrottle::Later later) { saves_.setLater(std::move(later)); }

Status<> DialogueCache::flush() {
    saves_.flush();
    return writer_.flush();
}

Status<> DialogueCache::writeSnapshot() {
    // Snapshot in eviction order, so a later load keeps the same order.
    std::vector<std::tuple<std::string, AgentDialogueLine, Date>> snapshot;
    {
        std::lock_guard lock(mutex_);
        snapshot.reserve(insertionOrder_.size());
        for (const auto& key : insertionOrder_) {
            const Entry& e = memory_.at(key);
            snapshot.emplace_back(key, e.line, e.storedAt);
        }
    }
    std::string out = "{";
    bool first = true;
    for (const auto& [key, line, storedAt] : snapshot) {
        nlohmann::ordered_json entry;
        entry["line"] = line.toJson();
        entry["storedAt"] = storedAt.secondsSinceReference;
        auto k = writeJson(nlohmann::json(key));
        auto v = writeJson(entry);
        if (!k || !v) continue;  // text that is not UTF-8 cannot be stored; the rest still is
        if (!first) out += ',';
        first = false;
        out += *k;
        out += ':';
        out += *v;
    }
    out += '}';
    return writeFileAtomically(*diskURL_, out);  // a failed write keeps the old file
}

void DialogueCache::report(const std::string& line) const {
    reportLine(report_, ConsoleCategory::dialogue, ConsoleLevel::warning, line);
}

}  // namespace tinkertent
