#include "TinkertentChapterExport.h"

#include "LocaleDateText.h"

namespace tinkertent::TinkertentChapterExport {

ChapterDocument::Input snapshot(const ExportContext& context) {
    const Date now = context.clock->now();
    const DialogueChannelStore* store = context.sources.readChannelStore();
    return ChapterDocument::Input{
        .now = now,
        .recentLines = context.sources.readRecentLines(),
        .attendedFleaID = context.sources.readAttendedFleaID(),
        .diaryEntries = store
                            ? ChapterDocument::collectDiaryEntries(
                                  *store, now, [&](const Uuid& entry) { return context.sources.readEntryShown(entry); })
                            : std::vector<ChapterDocument::DiaryEntry>{},
        .fleaName = context.sources.fleaName,
    };
}

ChapterDocument::Formats localeFormats() {
    return ChapterDocument::Formats{
        .fullDate = [](Date d) { return LocaleDateText::fullDate(d); },
        .shortTime = [](Date d) { return LocaleDateText::shortTime(d); },
    };
}

Task<std::optional<std::filesystem::path>> writeToDesktop(ExportContext context, ChapterDocument::Formats formats) {
    const ChapterDocument::Input input = snapshot(context);
    // Every argument is made before the co_await: g++ 12 destroys temporaries inside one twice.
    DesktopExport::Producer markdown = [text = ChapterDocument::render(input, formats)] {
        return std::optional<std::string>(text);
    };
    auto saving =
        DesktopExport::saveAndReveal(std::move(context), ChapterDocument::fileName(input.now), std::move(markdown));
    co_return co_await std::move(saving);
}

}  // namespace tinkertent::TinkertentChapterExport
