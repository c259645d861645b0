#pragma once
// The share card: the troupe's latest notable moment as a 1200 × 630 picture, saved as
// "Tinkertent-yyyy-MM-dd-HHmmss.png" on the Desktop and shown in the file browser. Two cards in
// one second share a name; the later replaces the earlier. Keeps no state.
//
// The moment is the signature toast's remembered one when there has been a toast (however old),
// else the newest recent line, else the quiet troupe. The card is laid out in points with the
// origin at the bottom-left and y growing upwards, one point a pixel; a text drawn "at" a point
// has the bottom-left corner of its first line there.
//
// Thread contract: main thread. The drawing happens there; the PNG encoding and the disk write
// run on a worker thread, and the returned task finishes after them.

#include <QImage>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DesktopExport.h"
#include "ExportSources.h"

#include "platform/foundation/Task.h"

namespace tinkertent::TinkertentShareCard {

inline constexpr int width = 1200;
inline constexpr int height = 630;
inline constexpr const char* quietLine = "The troupe is quiet. Open the app and wind to wake them.";

struct Subject {
    std::string name;
    // What the line was spoken for: an action, or `diary` for a diary line; neither for the quiet
    // troupe.
    std::optional<AgentAction> action{};
    bool diary = false;
    std::string line;
    bool operator==(const Subject&) const = default;
};

// The subject's flea by `name`.
Subject chooseSubject(const SignatureMoment& toast, const std::vector<RecentLine>& recentLines,
                      const FleaNamer& name = {});
std::string headline(const Subject& subject);

// The card drawn; a null image when none could be made.
QImage render(const Subject& subject);
// PNG bytes of the image; nothing when encoding fails.
std::optional<std::string> encodePng(const QImage& image);
// "Tinkertent-" + the local time as yyyy-MM-dd-HHmmss + ".png".
std::string fileName(Date now);

Task<std::optional<std::filesystem::path>> writeToDesktop(ExportContext context);

}  // namespace tinkertent::TinkertentShareCard
