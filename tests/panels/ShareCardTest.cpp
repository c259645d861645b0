// The share card: which moment it shows, its headline, its pixels at known places, and the PNG
// file on the Desktop.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>

#include "panels/PanelsFixture.h"
#include "panels/TinkertentExports.h"
#include "panels/TinkertentShareCard.h"
#include "support/AwaitTask.h"

namespace tinkertent {
namespace {

namespace fs = std::filesystem;
using testsupport::awaitTask;
using testsupport::jan6;
namespace Card = TinkertentShareCard;

RecentLine spoken(std::string flea, std::optional<AgentAction> action, std::string text) {
    return RecentLine{.fleaID = std::move(flea), .action = action, .line = std::move(text), .at = jan6(9, 0)};
}

// The background as the gradient gives it: from (0.08, 0.04, 0.10) at the top-left corner to
// (0.18, 0.06, 0.10) at the bottom-right one, along the diagonal.
QColor gradientAt(double x, double y) {
    const double t = (x * 1200 + y * 630) / (1200.0 * 1200 + 630.0 * 630);
    return QColor::fromRgbF(float(0.08 + 0.10 * t), float(0.04 + 0.02 * t), 0.10f);
}

bool near(QColor a, QColor b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

int countPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& which) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) n += which(image.pixelColor(x, y)) ? 1 : 0;
    }
    return n;
}

bool bright(QColor c) { return c.red() > 150 && c.green() > 150 && c.blue() > 150; }
bool yellowish(QColor c) { return c.red() > 140 && c.green() > 140 && c.blue() < 90; }
// Anything the gradient alone would not give (its channels stay below 50).
bool drawn(QColor c) { return std::max({c.red(), c.green(), c.blue()}) > 60; }

class ShareCardTest : public ::testing::Test {
protected:
    testsupport::ExportRig rig;
};

TEST_F(ShareCardTest, TheSubjectIsTheToastThenTheNewestLineThenTheQuietTroupe) {
    const std::vector<RecentLine> feed = {spoken("Dot", AgentAction::sit, "older"),
                                          spoken("Rex", AgentAction::applaud, "newest")};
    const SignatureMoment toast{.flea = "Zing", .action = AgentAction::perform_signature, .line = "Ta-da!"};

    EXPECT_EQ(Card::chooseSubject(toast, feed),
              (Card::Subject{.name = "Zing", .action = AgentAction::perform_signature, .line = "Ta-da!"}));
    EXPECT_EQ(Card::chooseSubject({}, feed),
              (Card::Subject{.name = "Rex", .action = AgentAction::applaud, .line = "newest"}));
    EXPECT_EQ(Card::chooseSubject({}, {spoken("Dot", RecentLine::diary, "dear diary")}),
              (Card::Subject{.name = "Dot", .diary = true, .line = "dear diary"}));
    EXPECT_EQ(Card::chooseSubject({}, {}), (Card::Subject{.name = "Tinkertent", .line = Card::quietLine}));
    // Each named for a person.
    const FleaNamer name = [](const std::string& id) { return id + " the Great"; };
    EXPECT_EQ(Card::chooseSubject(toast, feed, name).name, "Zing the Great");
    EXPECT_EQ(Card::chooseSubject({}, feed, name).name, "Rex the Great");
}

TEST_F(ShareCardTest, Headlines) {
    struct Case {
        std::optional<AgentAction> action;
        bool diary;
        const char* expected;
    };
    const Case cases[] = {
        {AgentAction::perform_signature, false, "Pip just pulled off a signature move."},
        {AgentAction::attempt_bit, false, "Pip just tried something brave."},
        {AgentAction::initiate_duet, false, "Pip just started a duet."},
        {AgentAction::pre_action_ritual, false, "Pip just ran their pre-action ritual."},
        {AgentAction::applaud, false, "Pip is applauding."},
        {AgentAction::refuse, false, "Pip refused — politely."},
        {RecentLine::diary, true, "From Pip's diary."},
        {AgentAction::sit, false, "Pip — recent thought"},
        {std::nullopt, false, "Pip — recent thought"},  // the quiet troupe
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Card::headline({.name = "Pip", .action = c.action, .diary = c.diary, .line = "x"}), c.expected)
            << c.expected;
    }
}

TEST_F(ShareCardTest, DrawsTheCardAsLaidOut) {
    const std::string longLine =
        "I balanced on the wire for a whole minute while the others argued about the cannon, and nobody "
        "noticed, so I did it again, and again, until the lights went out over the tent and the crowd went home.";
    const QImage card = Card::render({.name = "Zing", .action = AgentAction::perform_signature, .line = longLine});
    ASSERT_EQ(card.size(), QSize(1200, 630));
    ASSERT_TRUE(card.save("/tmp/share-card.png"));

    // The gradient, away from everything drawn on it.
    for (const QPoint at : {QPoint(3, 3), QPoint(1180, 300), QPoint(600, 580), QPoint(1196, 560)}) {
        EXPECT_TRUE(near(card.pixelColor(at), gradientAt(at.x(), at.y()))) << at.x() << "," << at.y();
    }

    // Eighteen pennants in four colours repeating, centred 66.67 points apart from 33.33, their
    // base 28 points above the bottom edge.
    const QColor pennant[] = {QColor::fromRgbF(0.95f, 0.18f, 0.20f), QColor::fromRgbF(0.95f, 0.85f, 0.20f),
                              QColor::fromRgbF(0.20f, 0.55f, 0.85f), QColor::fromRgbF(0.95f, 0.55f, 0.20f)};
    for (int i : {0, 1, 2, 3, 9, 17}) {
        const int x = static_cast<int>(std::lround(i * 1200.0 / 18 + 1200.0 / 36));
        EXPECT_TRUE(near(card.pixelColor(x, 630 - 18), pennant[i % 4])) << "pennant " << i;
    }
    // Between two pennants the background shows; the string above them is lighter than it.
    EXPECT_TRUE(near(card.pixelColor(67, 630 - 18), gradientAt(67, 630 - 18)));
    EXPECT_GT(card.pixelColor(67, 630 - 28).red(), gradientAt(67, 602).red() + 20);

    // The mark in yellow near (60, 500); the headline in white near (60, 462).
    EXPECT_GT(countPixels(card, QRect(58, 108, 220, 24), yellowish), 40);
    EXPECT_EQ(countPixels(card, QRect(300, 108, 700, 24), drawn), 0);
    EXPECT_GT(countPixels(card, QRect(58, 136, 700, 34), bright), 100);
    // The quote fills its box and is cut off at its bottom edge (220 points up): nothing between
    // the box and the attribution, which stays in yellow at 140.
    EXPECT_GT(countPixels(card, QRect(60, 172, 1080, 236), bright), 2000);
    EXPECT_EQ(countPixels(card, QRect(0, 411, 1200, 50), drawn), 0);
    EXPECT_GT(countPixels(card, QRect(58, 462, 300, 30), yellowish), 40);
    // The footer, faint, near (60, 60).
    EXPECT_GT(countPixels(card, QRect(58, 550, 500, 22), drawn), 40);

    // The tent in colour in the top-right corner: its right edge 60 points in, its top 50 down.
    const auto colourful = [](QColor c) { return c.saturation() > 120 && c.value() > 120; };
    EXPECT_GT(countPixels(card, QRect(1060, 50, 80, 70), colourful), 200);
    EXPECT_EQ(countPixels(card, QRect(1142, 0, 58, 200), drawn), 0);
    EXPECT_EQ(countPixels(card, QRect(900, 0, 300, 48), drawn), 0);
}

TEST_F(ShareCardTest, SavesAPngNamedByTheSecondAndRevealsIt) {
    rig.sources.recentLines = [] { return std::vector<RecentLine>{spoken("Dot", RecentLine::diary, "A quiet page.")}; };
    const auto file = awaitTask(Card::writeToDesktop(rig.context()));

    ASSERT_TRUE(file);
    EXPECT_EQ(*file, rig.desktop() / "Tinkertent-2025-01-06-214500.png");
    QImage back;
    ASSERT_TRUE(back.load(QString::fromStdString(file->string()), "PNG"));
    EXPECT_EQ(back.size(), QSize(1200, 630));
    EXPECT_EQ(rig.revealed, std::vector<fs::path>{*file});

    // The hour is on the 24-hour clock: 9 pm is 21.
    EXPECT_EQ(Card::fileName(jan6(9, 5, 7)), "Tinkertent-2025-01-06-090507.png");
}

TEST_F(ShareCardTest, HotkeyPrintsTheFileAndStaysSilentOnFailure) {
    const auto run = [&](ExportContext context) {
        awaitTask([&]() -> Task<bool> {
            co_await TinkertentExports::saveShareCardFromHotkey(context, rig.say);
            co_return true;
        }());
    };
    run(rig.context());
    auto noDesktop = rig.context();
    noDesktop.desktopDir.clear();
    run(noDesktop);
    EXPECT_EQ(rig.said, std::vector<std::string>{"🖼  Share card → " +
                                                 (rig.desktop() / "Tinkertent-2025-01-06-214500.png").string()});
}

}  // namespace
}  // namespace tinkertent
