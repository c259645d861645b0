#pragma once
// The story arc: a seven-day storyline that other devices write and this program only reads. Its
// keys live in one JSON object in the file "story_arc.json" of the program's data folder:
//
//   "tt_arc_active_id"        text     identifier of the active arc
//   "tt_arc_active_day"       integer  zero-based day of the arc
//   "tt_arc_active_headline"  text     the card's headline
//   "tt_arc_active_body"      text     the card's body line
//   "tt_arc_active_status"    text     "active" while the arc runs
//
// Reading rules: a text key that is missing, empty or not a text reads as none; a day that is
// missing or not a number reads as 0 (a fractional day is cut towards zero, one beyond the 64-bit
// range reads as 0). A file that is missing, not a regular file, larger than `maxFileBytes`, not
// JSON or not an object reads as no keys at all. Nothing here writes the file.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tinkertent {

struct StoryArc {
    std::optional<std::string> arcID{};
    std::int64_t dayIndex = 0;
    std::optional<std::string> headline{};
    std::optional<std::string> bodyLine{};
    std::optional<std::string> status{};

    // A headline is present and the status is exactly "active".
    bool shouldShow() const { return headline.has_value() && status == "active"; }

    bool operator==(const StoryArc&) const = default;
};

// Reads the story arc from its file, afresh on each read.
class StoryArcFile {
public:
    static constexpr const char* fileName = "story_arc.json";
    static constexpr const char* idKey = "tt_arc_active_id";
    static constexpr const char* dayKey = "tt_arc_active_day";
    static constexpr const char* headlineKey = "tt_arc_active_headline";
    static constexpr const char* bodyKey = "tt_arc_active_body";
    static constexpr const char* statusKey = "tt_arc_active_status";
    static constexpr std::size_t maxFileBytes = 256 * 1024;

    explicit StoryArcFile(std::filesystem::path file) : file_(std::move(file)) {}

    // The reader of "story_arc.json" in the program's data folder.
    static StoryArcFile inDataFolder();

    // All five keys, read afresh from the file in one go.
    StoryArc read() const;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

}  // namespace tinkertent
