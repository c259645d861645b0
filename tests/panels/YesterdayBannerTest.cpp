// The yesterday banner: the summary of a chapter, the care taken with whatever lies on the Desktop
// under the chapter's name, once a day, and the alert itself.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "panels/PanelsFixture.h"
#include "panels/TinkertentYesterdayBanner.h"
#include "support/AwaitTask.h"
#include "support/TempPreferences.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

namespace fs = std::filesystem;
namespace Banner = TinkertentYesterdayBanner;
using testsupport::awaitTask;
using testsupport::jan6;
using testsupport::TempDir;

const std::string kQuietChapter =
    "# Tinkertent · Sunday, January 5, 2025\n\n"
    "> Today's chapter — autonomous flea decisions and dialogue.\n\n"
    "_No flea is spotlit._\n\n"
    "**0** lines in the recent feed.\n\n"
    "_The troupe was quiet today._\n";

TEST(YesterdayBannerSummary, SumsUpAChapter) {
    const std::string diary = "---\n\n## Today's Diary\n\n**Dot** · 8:00 AM\n\n> Hello.\n\n";
    const std::string fleas = "## Per flea\n\n### Dot\n\n- _sit_  ·  \"a\"  ·  9:00 AM\n\n### Pip\n\n### Rex\n\n";
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"# T\n\n" + diary + fleas, "Yesterday: 3 fleas spoke · a diary entry. The chapter is on your Desktop."},
        {"# T\n\n### Dot\n\n- x\n", "Yesterday: 1 flea spoke. The chapter is on your Desktop."},
        {"# T\n\n" + diary, "Yesterday: a diary entry. The chapter is on your Desktop."},
        {kQuietChapter, "Yesterday: _No flea is spotlit._"},
        {"# Heading\n> quoted\n\n \t  plain words\t \nmore\n", "Yesterday: plain words"},
        {"# Heading\n\n> quoted\n   \n## Another\n", Banner::generalSummary},
        {"", Banner::generalSummary},
        {std::nullopt, Banner::generalSummary},
    };
    for (const auto& [text, summary] : cases) EXPECT_EQ(Banner::summarise(text), summary) << text.value_or("(none)");
}

TEST(YesterdayBannerRead, ReadsOnlyASmallRegularUtf8File) {
    TempDir dir;
    TempDir::writeFile(dir / "chapter.md", kQuietChapter);
    EXPECT_EQ(Banner::readChapter(dir / "chapter.md"), kQuietChapter);

    fs::create_symlink("/dev/zero", dir / "zero.md");
    fs::create_symlink(dir / "chapter.md", dir / "link.md");
    ASSERT_EQ(::mkfifo((dir / "fifo.md").c_str(), 0600), 0);  // nobody writes: a blocking read would hang
    const auto sized = [&](const std::string& name, std::uintmax_t size) {
        TempDir::writeFile(dir / name, "");
        fs::resize_file(dir / name, size);  // sparse
        return dir / name;
    };
    TempDir::writeFile(dir / "latin1.md", "Caf\xe9\n");

    EXPECT_FALSE(Banner::readChapter(dir / "zero.md"));
    EXPECT_FALSE(Banner::readChapter(dir / "link.md"));
    EXPECT_FALSE(Banner::readChapter(dir / "fifo.md"));
    EXPECT_FALSE(Banner::readChapter(sized("huge.md", 50u << 20)));
    EXPECT_FALSE(Banner::readChapter(sized("just-over.md", Banner::maxChapterBytes + 1)));
    EXPECT_EQ(Banner::readChapter(sized("limit.md", Banner::maxChapterBytes))->size(), Banner::maxChapterBytes);
    EXPECT_FALSE(Banner::readChapter(dir / "latin1.md"));
    EXPECT_FALSE(Banner::readChapter(dir / "missing.md"));
    EXPECT_FALSE(Banner::readChapter(dir.path()));
}

class YesterdayBannerTest : public ::testing::Test {
protected:
    YesterdayBannerTest() {
        testsupport::ensureWidgetsApp();
        testsupport::useUtc();
        fs::create_directories(desktop());
    }

    fs::path desktop() const { return prefs.dir() / "Desktop"; }

    Banner::Context context() {
        return Banner::Context{.clock = &clock,
                               .desktopDir = desktop(),
                               .preferences = &*prefs,
                               .ask = [this](std::string summary) -> Task<bool> {
                                   asked.push_back(summary);
                                   co_return answer;
                               },
                               .reveal = [this](const fs::path& f) { revealed.push_back(f); }};
    }

    void surface() {
        awaitTask([this]() -> Task<bool> {
            co_await Banner::surfaceIfApplicable(context());
            co_return true;
        }());
    }

    testsupport::TempPreferences prefs;
    ManualClock clock{jan6(0, 30)};  // 24 hours back is still the 5th
    bool answer = true;
    std::vector<std::string> asked;
    std::vector<fs::path> revealed;
};

TEST_F(YesterdayBannerTest, OffersYesterdaysChapterOnceADay) {
    const fs::path chapter = desktop() / "Tinkertent-2025-01-05.md";
    TempDir::writeFile(chapter, "# T\n\n### Dot\n\n- x\n");

    surface();
    EXPECT_EQ(asked, std::vector<std::string>{"Yesterday: 1 flea spoke. The chapter is on your Desktop."});
    EXPECT_EQ(revealed, std::vector<fs::path>{chapter});
    EXPECT_EQ(prefs->string(Banner::lastShownKey), "2025-01-06");

    clock.advance(12 * 3600);
    surface();
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(YesterdayBannerTest, NotNowRevealsNothing) {
    TempDir::writeFile(desktop() / "Tinkertent-2025-01-05.md", kQuietChapter);
    answer = false;
    surface();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(revealed.empty());
}

TEST_F(YesterdayBannerTest, WithoutAChapterItLooksAgainOnlyTheNextDay) {
    TempDir::writeFile(desktop() / "Tinkertent-2025-01-04.md", kQuietChapter);  // two days old
    surface();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(prefs->string(Banner::lastShownKey), "2025-01-06");

    TempDir::writeFile(desktop() / "Tinkertent-2025-01-05.md", kQuietChapter);
    surface();
    EXPECT_TRUE(asked.empty());

    clock.advance(24 * 3600);
    TempDir::writeFile(desktop() / "Tinkertent-2025-01-06.md", kQuietChapter);
    surface();
    EXPECT_EQ(asked, std::vector<std::string>{"Yesterday: _No flea is spotlit._"});

    // No Desktop at all counts as no chapter.
    auto none = context();
    none.desktopDir.clear();
    clock.advance(24 * 3600);
    awaitTask([&]() -> Task<bool> {
        co_await Banner::surfaceIfApplicable(none);
        co_return true;
    }());
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(prefs->string(Banner::lastShownKey), "2025-01-08");
}

TEST_F(YesterdayBannerTest, AHostileFileIsOfferedWithTheGeneralSentenceAndNeverHangs) {
    const fs::path chapter = desktop() / "Tinkertent-2025-01-05.md";
    const std::function<void()> hostile[] = {
        [&] { fs::create_symlink("/dev/zero", chapter); },
        [&] { ASSERT_EQ(::mkfifo(chapter.c_str(), 0600), 0); },
        [&] {
            TempDir::writeFile(chapter, "");
            fs::resize_file(chapter, 50u << 20);
        },
    };
    for (const auto& make : hostile) {
        fs::remove(chapter);
        prefs->remove(Banner::lastShownKey);
        asked.clear();
        make();
        surface();  // the task's deadline fails the test if it hangs
        EXPECT_EQ(asked, std::vector<std::string>{Banner::generalSummary});
    }
}

TEST_F(YesterdayBannerTest, TheAlertAsksAndAnswers) {
    for (const bool chooseOpen : {true, false}) {
        QMessageBox* shown = nullptr;
        bool result = !chooseOpen;
        bool done = false;
        // Named: the coroutine refers to the lambda's captures while it waits.
        const auto ask = [&]() -> Task<> {
            result = co_await Banner::askWithAlert("Yesterday: <b>2</b> fleas spoke. The chapter is on your Desktop.");
            done = true;
        };
        auto task = ask();
        ASSERT_TRUE(testsupport::waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) shown = box;
            }
            return shown != nullptr;
        }));
        EXPECT_EQ(shown->text(), "Yesterday in the troupe");
        EXPECT_EQ(shown->informativeText(), "Yesterday: <b>2</b> fleas spoke. The chapter is on your Desktop.");
        // Shown as it stands: the summary quotes the chapter, which may hold markup.
        const auto* informative = shown->findChild<QLabel*>("qt_msgbox_informativelabel");
        ASSERT_NE(informative, nullptr);
        EXPECT_EQ(informative->textFormat(), Qt::PlainText);
        EXPECT_EQ(shown->icon(), QMessageBox::Information);
        EXPECT_EQ(shown->windowModality(), Qt::ApplicationModal);
        const auto buttons = shown->buttons();
        ASSERT_EQ(buttons.size(), 2);
        EXPECT_EQ(shown->defaultButton()->text(), "Open it");
        for (QAbstractButton* b : buttons) {
            if (b->text() == (chooseOpen ? "Open it" : "Not now")) b->click();
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
        EXPECT_EQ(result, chooseOpen);
    }
}

}  // namespace
}  // namespace tinkertent
