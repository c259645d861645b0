#pragma once
// Once a day, shortly after launch, yesterday's chapter (the file the chapter export saved the
// day before) is offered back in a small alert that sums it up in one sentence.
//
// The only memory is the preference "tt_v3_yesterday_banner_last_shown": the local day
// ("yyyy-MM-dd") on which the banner last ran to completion, whether or not a chapter was found
// and whichever button was chosen. A later launch on that day does nothing.
//
// The chapter is read with care, as anything may lie on the Desktop under its name: only a
// regular file is read (a symbolic link, a FIFO or a device is refused without blocking), of at
// most 1 MiB (a real chapter is a few kilobytes), and only valid UTF-8. A file refused so reads
// as unreadable: the alert still offers it, with the general sentence.
//
// Main thread. The alert is modal to the application, and the returned task waits for the
// answer without blocking the event loop.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Task.h"

namespace tinkertent {

class Preferences;

namespace TinkertentYesterdayBanner {

inline constexpr const char* lastShownKey = "tt_v3_yesterday_banner_last_shown";
inline constexpr std::size_t maxChapterBytes = std::size_t{1} << 20;
inline constexpr const char* alertTitle = "Yesterday in the troupe";
inline constexpr const char* openButton = "Open it";
inline constexpr const char* laterButton = "Not now";
inline constexpr const char* generalSummary = "A chapter from yesterday is on your Desktop.";

struct Context {
    const Clock* clock = nullptr;
    std::filesystem::path desktopDir;  // empty: no Desktop could be found
    Preferences* preferences = nullptr;
    // Shows the alert with the summary; true when the user chose "Open it".
    std::function<Task<bool>(std::string summary)> ask;
    std::function<void(const std::filesystem::path&)> reveal;

    static Context standard();
};

// Yesterday's chapter on the Desktop (yesterday = 24 hours before `now`), when one is there.
std::optional<std::filesystem::path> locateYesterdayChapter(const std::filesystem::path& desktopDir, Date now);

// The file's text under the rules above; nothing when it is refused or cannot be read.
std::optional<std::string> readChapter(const std::filesystem::path& file);

// The one-sentence summary of a chapter's text; of nothing, the general sentence.
std::string summarise(const std::optional<std::string>& text);

// The alert itself: application-modal, the two buttons, true for "Open it".
Task<bool> askWithAlert(std::string summary);

Task<> surfaceIfApplicable();
Task<> surfaceIfApplicable(Context context);

}  // namespace TinkertentYesterdayBanner
}  // namespace tinkertent
