#include "TinkertentYesterdayBanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoroSignal>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <cerrno>
#include <memory>

#include "platform/desktop/FileBrowser.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Text.h"

namespace tinkertent::TinkertentYesterdayBanner {

namespace fs = std::filesystem;

namespace {

constexpr double kDaySeconds = 86400;

std::size_t occurrences(std::string_view text, std::string_view needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

std::string_view trimSpacesAndTabs(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// The first line that is neither empty, a heading nor a quotation, trimmed.
std::optional<std::string> firstPlainLine(std::string_view text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        const std::string_view raw =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const std::string_view line = trimSpacesAndTabs(raw);
        if (!line.empty() && line.front() != '#' && line.front() != '>') return std::string(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

Context Context::standard() {
    return Context{.clock = &SystemClock::shared(),
                   .desktopDir = Paths::current().desktopDir,
                   .preferences = &Preferences::standard(),
                   .ask = askWithAlert,
                   .reveal = [](const fs::path& file) { FileBrowser::reveal(file); }};
}

std::optional<fs::path> locateYesterdayChapter(const fs::path& desktopDir, Date now) {
    if (desktopDir.empty()) return std::nullopt;
    // Exactly 24 hours back, not the previous calendar day.
    const fs::path candidate = desktopDir / ("Tinkertent-" + dayKey(now - kDaySeconds) + ".md");
    std::error_code ec;
    if (!fs::exists(candidate, ec)) return std::nullopt;
    return candidate;
}

std::optional<std::string> readChapter(const fs::path& file) {
    // Refuse what is plainly not a regular file before opening it at all (opening a device can
    // have effects of its own); the descriptor's own type is checked again below, so a swap in
    // between gains nothing.
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.ok()) return std::nullopt;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > maxChapterBytes) return std::nullopt;

    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (text.size() > maxChapterBytes) return std::nullopt;
    }
    if (!text::isValidUtf8(text)) return std::nullopt;
    return text;
}

std::string summarise(const std::optional<std::string>& text) {
    if (!text) return generalSummary;
    const std::size_t diaryParts = occurrences(*text, "## Today's Diary") + 1;
    const std::size_t fleaParts = occurrences(*text, "### ") + 1;
    if (diaryParts < 2 && fleaParts < 2) {
        if (auto line = firstPlainLine(*text)) return "Yesterday: " + *line;
        return generalSummary;
    }
    std::string parts;
    if (fleaParts >= 2) parts = text::counted(static_cast<long long>(fleaParts - 1), "flea", "fleas") + " spoke";
    if (diaryParts >= 2) parts += (parts.empty() ? "" : " · ") + std::string("a diary entry");
    return "Yesterday: " + parts + ". The chapter is on your Desktop.";
}

Task<bool> askWithAlert(std::string summary) {
    // Owned here; the box is closed and gone before the answer is returned.
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(QStringLiteral("Tinkertent"));
    box->setIcon(QMessageBox::Information);
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromUtf8(alertTitle));
    box->setInformativeText(QString::fromStdString(summary));
    // The summary quotes the chapter, whose names and lines may hold anything.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
    }
    QPushButton* open = box->addButton(QString::fromUtf8(openButton), QMessageBox::AcceptRole);
    box->addButton(QString::fromUtf8(laterButton), QMessageBox::RejectRole);
    box->setDefaultButton(open);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    co_await qCoro(box.get(), &QMessageBox::finished);
    co_return box->clickedButton() == open;
}

Task<> surfaceIfApplicable() {
    auto surfacing = surfaceIfApplicable(Context::standard());
    co_await std::move(surfacing);
}

Task<> surfaceIfApplicable(Context context) {
    const Date now = context.clock->now();
    const std::string today = dayKey(now);
    if (context.preferences->string(lastShownKey).value_or("") == today) co_return;

    const auto chapter = locateYesterdayChapter(context.desktopDir, now);
    if (!chapter) {
        // Not looked for again today, even if the file appears later.
        context.preferences->set(lastShownKey, PrefValue(today));
        co_return;
    }
    const std::string summary = summarise(readChapter(*chapter));
    context.preferences->set(lastShownKey, PrefValue(today));
    if (!context.ask) co_return;
    auto asking = context.ask(summary);
    const bool openIt = co_await std::move(asking);
    if (openIt && context.reveal) context.reveal(*chapter);
}

}  // namespace tinkertent::TinkertentYesterdayBanner
