#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "DesktopTestEnvironment.h"
#include "app/ArcOverlayController.h"
#include "app/ArcOverlayView.h"
#include "support/TempDir.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;

nlohmann::json arc(const std::string& headline, const std::string& body, const std::string& status = "active",
                   std::int64_t day = 2) {
    return {{"tt_arc_active_id", "arc-7"},
            {"tt_arc_active_day", day},
            {"tt_arc_active_headline", headline},
            {"tt_arc_active_body", body},
            {"tt_arc_active_status", status}};
}

struct ArcFixture {
    testsupport::TempDir dir;
    StoryArcFile reader{dir / "data" / "story_arc.json"};
    ArcOverlayController controller{{.reader = &reader}};

    // As another program would: a new file renamed over the old one.
    void replace(const std::string& bytes) {
        std::filesystem::create_directories(reader.file().parent_path());
        const auto temporary = reader.file().parent_path() / ".story_arc.json.tmp";
        testsupport::TempDir::writeFile(temporary, bytes);
        std::filesystem::rename(temporary, reader.file());
    }
    // Or in place.
    void overwrite(const std::string& bytes) { testsupport::TempDir::writeFile(reader.file(), bytes); }
};

TEST(ArcOverlayControllerTest, AnActiveArcShowsTheCardInTheTopRightCorner) {
    ArcFixture f;
    f.replace(arc("The Great Trapeze Week", "Zing has a plan, and nobody likes it.").dump());
    f.controller.start();
    QWidget* panel = f.controller.panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel->isVisible(); }));
    EXPECT_EQ(panel->size(), QSize(320, 88));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panel->pos(), QPoint(area.x() + area.width() - 320 - 24, area.y() + 24));
    EXPECT_FALSE(panel->isActiveWindow()) << "the card never takes focus";

    ArcOverlayView* view = f.controller.view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->dayBadgeText(), "DAY 3 OF 7");
    EXPECT_EQ(view->headlineText(), "The Great Trapeze Week");
    EXPECT_EQ(view->bodyText(), "Zing has a plan, and nobody likes it.");
    testsupport::screenshot("arc-card");
}

TEST(ArcOverlayControllerTest, TheCardFollowsTheFileUntilStopped) {
    ArcFixture f;
    f.controller.start();
    EXPECT_EQ(f.controller.panel(), nullptr) << "no file, no card";

    f.replace(arc("Day one", "It begins.", "active", 0).dump());
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.controller.panel() != nullptr; }));
    QWidget* panel = f.controller.panel();
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel->isVisible(); }));
    EXPECT_EQ(f.controller.view()->dayBadgeText(), "DAY 1 OF 7");
    panel->move(panel->pos() + QPoint(-40, 10));  // wherever it is now, a change does not move it
    const QPoint placed = panel->pos();

    // A new headline arrives by rename, then a new body by writing in place: the same card changes.
    f.replace(arc("Day two", "It goes on.", "active", 1).dump());
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.controller.view()->headlineText() == "Day two"; }));
    f.overwrite(arc("Day two", "Still going.", "active", 1).dump());
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.controller.view()->bodyText() == "Still going."; }));
    EXPECT_EQ(f.controller.panel(), panel);
    EXPECT_EQ(f.controller.view()->dayBadgeText(), "DAY 2 OF 7");
    EXPECT_EQ(panel->pos(), placed);

    // Any status but "active" hides it.
    f.overwrite(arc("Day two", "Still going.", "done", 1).dump());
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.controller.panel() == nullptr; }));

    f.controller.stop();
    const int refreshes = f.controller.refreshCount();
    f.replace(arc("Back again", "After the end.").dump());
    testsupport::runEventsFor(400ms);
    EXPECT_EQ(f.controller.panel(), nullptr) << "after stop nothing brings the card back";
    EXPECT_EQ(f.controller.refreshCount(), refreshes);
}

TEST(ArcOverlayControllerTest, ADamagedOrHugeFileIsNoArcAndAGoodOneLaterShows) {
    ArcFixture f;
    f.replace(R"({"tt_arc_active_headline": "Half a fi)");
    f.controller.start();
    EXPECT_EQ(f.controller.panel(), nullptr);

    nlohmann::json huge = arc("Huge", "Too big to read.");
    huge["padding"] = std::string(StoryArcFile::maxFileBytes, 'x');
    f.replace(huge.dump());
    const int before = f.controller.refreshCount();
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.controller.refreshCount() > before; }));
    EXPECT_EQ(f.controller.panel(), nullptr);

    f.replace(arc("Mended", "Readable again.").dump());
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.controller.panel() != nullptr; }));
    EXPECT_EQ(f.controller.view()->headlineText(), "Mended");
}

TEST(ArcOverlayControllerTest, TextsFromOtherDevicesShowAsPlainTextCutToTheCard) {
    ArcFixture f;
    const std::string markup = "<b>Bold</b> &amp;";
    f.replace(arc(markup + std::string(300, 'H'),
                  markup + " " + std::string(120, 'w') + " the end of a long body " + std::string(200, 'z'), "active",
                  std::numeric_limits<std::int64_t>::max())
                  .dump());
    f.controller.start();
    ArcOverlayView* view = f.controller.view();
    ASSERT_NE(view, nullptr);
    for (QLabel* label : view->findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);

    EXPECT_TRUE(view->headlineText().startsWith(QString::fromStdString(markup))) << "markup shows as written";
    EXPECT_TRUE(view->headlineText().endsWith(QChar(0x2026))) << "cut with an ellipsis";
    const QStringList bodyLines = view->bodyText().split('\n');
    EXPECT_EQ(bodyLines.size(), 2);
    EXPECT_TRUE(bodyLines.back().endsWith(QChar(0x2026)));
    EXPECT_EQ(view->dayBadgeText(), "DAY 9223372036854775808 OF 7");
    for (QLabel* label : view->findChildren<QLabel*>()) {
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text().split('\n').front()), 320 - 28)
            << label->text().toStdString();
    }
    testsupport::screenshot("arc-card-long");
}

}  // namespace
}  // namespace tinkertent
