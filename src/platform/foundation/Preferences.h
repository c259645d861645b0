#pragma once
// A typed key-value store standing in for the platform's preferences: one JSON file per suite
// under $XDG_CONFIG_HOME/tinkertent/. Values keep their type; typed reads convert the way such
// preferences do (a number read as a Boolean, a text read as a number, ...).
//
// Reads and writes work on memory and never wait for the disk: a background writer saves the
// whole suite atomically (temporary file, fsync, rename) soon after a change, coalescing bursts.
// A file that cannot be read back (not JSON, a value of no known form, nested too deeply) is never
// overwritten: it is renamed aside and reported once, and saving goes on into a new file. So is a
// file larger than `maxFileBytes`, which no suite comes near (a large roster of custom fleas is a
// megabyte or two); it is never read. A file that cannot be read at all, or not renamed aside, is
// left alone: saves fail while it is there.
// Temporary files are those of AtomicFileWriter (Files.h).
//
// Texts are kept as UTF-8: bytes of a text or key given to `set` that are not valid UTF-8 are
// replaced by U+FFFD there (reported once), so what is read back is what is saved.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BackgroundWriter.h"
#include "ConsoleReporter.h"
#include "PrefValue.h"
#include "Result.h"

namespace tinkertent {

class Preferences {
public:
    using Reporter = ConsoleReporter;

    // A suite kept in `file` (loaded now). `report` receives the one-line notices of a damaged
    // file or a failed save; by default they are warnings on the console.
    explicit Preferences(std::filesystem::path file, Reporter report = {});
    ~Preferences();  // saves what is pending
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The standard suite ("preferences.json") and named suites (such as the shared suite),
    // created on first use in the configuration folder of the running user.
    static Preferences& standard();
    static Preferences& suite(const std::string& name);
    // The file name a suite name maps to: characters outside [A-Za-z0-9._-] become "_".
    static std::string suiteFileName(std::string_view name);

    // Raw access.
    std::optional<PrefValue> object(const std::string& key) const;
    bool contains(const std::string& key) const;
    std::vector<std::string> keys() const;

    // Typed reads.
    bool boolValue(const std::string& key) const;                     // false when absent or not convertible
    bool isBool(const std::string& key) const;                        // a Boolean is stored (not a number or text)
    std::int64_t integer(const std::string& key) const;               // 0 when absent or not convertible
    double doubleValue(const std::string& key) const;                 // 0 when absent or not convertible
    std::optional<std::string> string(const std::string& key) const;  // text, or a number's text
    std::optional<Bytes> data(const std::string& key) const;
    std::optional<Date> date(const std::string& key) const;
    std::optional<PrefList> list(const std::string& key) const;
    std::optional<std::vector<std::string>> stringList(const std::string& key) const;  // all texts
    std::optional<PrefMap> map(const std::string& key) const;

    // Writes.
    void set(const std::string& key, PrefValue value);
    void remove(const std::string& key);

    // Saves pending changes now and waits for the disk; the error of the last failed save.
    Status<> flush();

    // The notice given when the file was found damaged at load, if it was.
    std::optional<std::string> loadProblem() const;
    // The last save failure, until a save succeeds.
    std::optional<std::string> saveProblem() const;

    const std::filesystem::path& file() const { return file_; }

    // The conversions of typed reads, exposed for callers that hold a value already.
    static bool boolOf(const PrefValue& v);
    static std::int64_t integerOf(const PrefValue& v);
    static double doubleOf(const PrefValue& v);
    static std::optional<std::string> stringOf(const PrefValue& v);

    // The file form of a whole suite, and back (for tests and the diagnostics export).
    static std::string encodeFile(const PrefMap& values);
    // A larger file is no suite: it is set aside unread.
    static constexpr std::size_t maxFileBytes = std::size_t{64} << 20;
    // Deeper nesting of lists and maps than this makes a file damaged.
    static constexpr int maxNesting = 256;
    static Result<PrefMap> decodeFile(std::string_view text);

private:
    struct Save {};  // a save of the whole suite as it is when the save runs

    void load();
    std::string keptAsUtf8(std::string text);
    void keepAsUtf8(PrefValue& value);
    Status<> writeNow();
    void report(const std::string& line) const;

    std::filesystem::path file_;
    Reporter report_;

    mutable std::mutex mutex_;
    PrefMap values_;
    std::optional<std::string> loadProblem_;
    // The file found at load could not be read or set aside; only the writer reads it after load.
    bool keepFileUntouched_ = false;
    bool replacedBadText_ = false;  // a text that is not UTF-8 was replaced (reported once)
    BackgroundWriter<Save> writer_;
};

}  // namespace tinkertent
