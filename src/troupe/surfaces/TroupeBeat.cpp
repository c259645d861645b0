#include "TroupeBeat.h"

#include <QString>

#include <cmath>
#include <vector>

#include "platform/foundation/Text.h"
#include "troupe/surfaces/TroupeNumbers.h"

namespace tinkertent {
namespace {

std::string countPhrase(std::int64_t n, const char* unit) {
    return "It's been " + std::to_string(n) + " " + unit + (n == 1 ? "" : "s") + " since you visited this surface.";
}

}  // namespace

TroupeBeat TroupeBeat::arrival(double gapSeconds) {
    std::string subtitle = "Welcome back.";
    if (gapSeconds >= 86400) {
        subtitle = countPhrase(truncatedInt64(gapSeconds / 86400), "day");
    } else if (gapSeconds >= 3600) {
        subtitle = countPhrase(truncatedInt64(gapSeconds / 3600), "hour");
    }
    return TroupeBeat{.kind = Kind::arrival,
                      .title = "We missed you!",
                      .subtitle = std::move(subtitle),
                      .glyph = "\u2728",
                      .autoDismissAfter = 3.5};
}

TroupeBeat TroupeBeat::milestone(const std::string& id, const std::optional<std::string>& originDeviceName) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= id.size()) {
        const std::size_t end = std::min(id.find('_', start), id.size());
        if (end > start) pieces.push_back(id.substr(start, end - start));
        start = end + 1;
    }
    std::string words = id;
    if (!pieces.empty()) {
        std::string& first = pieces.front();
        const std::string head = text::prefix(first, 1);
        first = QString::fromStdString(head).toUpper().toStdString() + first.substr(head.size());
        words.clear();
        for (std::size_t i = 0; i < pieces.size(); ++i) words += (i == 0 ? "" : " ") + pieces[i];
    }
    const bool named = originDeviceName && !originDeviceName->empty();
    return TroupeBeat{.kind = Kind::milestone,
                      .title = "\U0001F389 " + words,
                      .subtitle = named ? "On your " + *originDeviceName : std::string("Somewhere in the troupe"),
                      .glyph = "\U0001F389",
                      .autoDismissAfter = 4.0};
}

TroupeBeat TroupeBeat::summary(std::string text) {
    return TroupeBeat{.kind = Kind::summary,
                      .title = std::move(text),
                      .subtitle = std::nullopt,
                      .glyph = "\U0001F4DC",
                      .autoDismissAfter = 5.0};
}

}  // namespace tinkertent
