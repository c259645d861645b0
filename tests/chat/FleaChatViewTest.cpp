#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ScriptedReplies.h"
#include "chat/FleaChatView.h"
#include "chat/FleaConversationSafety.h"
#include "support/TempDir.h"
#include "support/TempPreferences.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using testsupport::waitUntil;

void type(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
    }
}

void pressReturn(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

struct ChatViewTest : ::testing::Test {
    testsupport::TempPreferences prefs;
    testsupport::ScriptedReplies replies;
    std::shared_ptr<FleaChatViewModel> model = FleaChatViewModel::make(
        CustomFlea::make(
            {.name = "Pip", .discoveredAct = "tightrope", .voiceStyleRaw = "lyrical", .ambition = "to fly"}, *prefs),
        {}, {.sources = {}, .respond = replies.responder(), .clock = nullptr});
    FleaChatView view{model, nullptr};

    QWidget* partial() const { return view.findChild<QWidget*>("partial"); }

    void SetUp() override {
        view.resize(460, 560);
        view.show();
        ASSERT_TRUE(waitUntil([&] { return view.bubbleTexts().size() == 1; }));
    }
};

TEST_F(ChatViewTest, AMessageShowsThinkingThenTheLiveTextThenOnlyTheFinalReply) {
    EXPECT_EQ(view.bubbleTexts(), std::vector<QString>{"Hi. I was just thinking about to fly."});
    EXPECT_FALSE(view.sendButton()->isEnabled());
    EXPECT_EQ(view.field()->placeholderText(), "Ask Pip something");

    type(view.field(), "   ");
    EXPECT_FALSE(view.sendButton()->isEnabled());
    pressReturn(view.field());
    EXPECT_EQ(replies.requests.size(), 0u);
    EXPECT_EQ(view.field()->text(), "   ");

    type(view.field(), "How <b>was</b> it?  ");
    EXPECT_TRUE(view.sendButton()->isEnabled());
    pressReturn(view.field());
    ASSERT_EQ(replies.requests.size(), 1u);
    EXPECT_EQ(view.field()->text(), "");
    EXPECT_FALSE(view.field()->isEnabled());
    EXPECT_FALSE(view.sendButton()->isEnabled());
    auto* thinking = qobject_cast<QLabel*>(partial());
    ASSERT_NE(thinking, nullptr);
    EXPECT_EQ(thinking->text(), "Pip is thinking...");
    EXPECT_EQ(view.bubbleTexts().back(), "How <b>was</b> it?");  // plain text, trimmed

    replies.partial("Yes. A small");
    ASSERT_TRUE(waitUntil([&] { return view.bubbleTexts().back() == "Yes. A small"; }));
    EXPECT_EQ(qobject_cast<QLabel*>(partial()), nullptr);  // a bubble now, not the thinking line
    // The same bubble grows as the text does.
    QWidget* live = partial();
    ASSERT_TRUE(waitUntil([&] { return live->height() > 0; }));
    const int oneLine = live->height();
    replies.partial(
        "Yes. A small wave of breath, then the moment passed, and the rope hummed under my feet "
        "like a cello string while the whole tent held its breath.");
    ASSERT_TRUE(waitUntil([&] { return live->height() > oneLine + 10; }));
    EXPECT_EQ(partial(), live);

    replies.answer = "Yes. A small wave of breath, then the moment passed.";
    ASSERT_TRUE(waitUntil([&] { return !model->isSending(); }));
    ASSERT_TRUE(waitUntil([&] { return partial() == nullptr; }));
    EXPECT_EQ(view.bubbleTexts(), (std::vector<QString>{"Hi. I was just thinking about to fly.", "How <b>was</b> it?",
                                                        "Yes. A small wave of breath, then the moment passed."}));
    EXPECT_TRUE(view.field()->isEnabled());

    testsupport::runEventsFor(std::chrono::milliseconds(100));  // laid out and painted
    view.grab().save("/tmp/chat-view.png");
}

TEST_F(ChatViewTest, TheLiveBubbleGrownPieceByPieceWrapsAsTheFinishedOneDoes) {
    type(view.field(), "Tell me everything");
    pressReturn(view.field());
    const std::string whole =
        "Yes. A small wave of breath, then the moment passed, and the rope hummed under my feet like a cello "
        "string while the whole tent held its breath.\nThen the drum, and then the long, long quiet after it, "
        "which I liked best of all.";
    for (std::size_t end = 4;; end += 4) {
        const std::string text = whole.substr(0, std::min(end, whole.size()));
        replies.partial(text);
        ASSERT_TRUE(
            waitUntil([&] { return !view.bubbleTexts().empty() && view.bubbleTexts().back().toStdString() == text; }));
        if (end >= whole.size()) break;
    }
    QWidget* live = partial();
    ASSERT_TRUE(waitUntil([&] { return live->height() > 60; }));
    testsupport::runEventsFor(std::chrono::milliseconds(100));
    view.grab().save("/tmp/chat-view-live.png");
    const int liveHeight = live->height();
    const QImage liveImage = view.transcript()->viewport()->grab().toImage();

    // The finished turn: the same text in a bubble laid out whole.
    replies.answer = whole;
    ASSERT_TRUE(waitUntil([&] { return partial() == nullptr && view.bubbleTexts().size() == 3; }));
    const auto lastRowHeight = [&] {
        auto rows = view.transcript()->widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        return (*std::max_element(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); }))
            ->height();
    };
    EXPECT_TRUE(waitUntil([&] { return lastRowHeight() == liveHeight; }))
        << lastRowHeight() << " against " << liveHeight;
    // And it looks the same: the same bubble, the same lines in the same places (but for a glyph's
    // edge pixel or two: the two draw their text by different means).
    testsupport::runEventsFor(std::chrono::milliseconds(100));
    const QImage finalImage = view.transcript()->viewport()->grab().toImage();
    ASSERT_EQ(finalImage.size(), liveImage.size());
    int differing = 0;
    for (int y = 0; y < finalImage.height(); ++y) {
        for (int x = 0; x < finalImage.width(); ++x) differing += finalImage.pixel(x, y) != liveImage.pixel(x, y);
    }
    EXPECT_LE(differing, 12);
}

// The field takes a message up to its length and refuses more whole, a character typed at the
// limit as well as a paste: a line by the field says so, and what was there stays to be sent.
TEST_F(ChatViewTest, TypingOrPastingPastAMessagesLengthIsRefusedWholeWithALine) {
    const QString full(static_cast<qsizetype>(FleaChatViewModel::maxMessageLength) - 1, 'a');
    auto* notice = view.findChild<QLabel*>("tooLongNotice");
    ASSERT_NE(notice, nullptr);
    view.field()->insert(full);
    type(view.field(), "b");  // to the limit
    ASSERT_EQ(view.field()->text().size(), full.size() + 1);
    EXPECT_FALSE(notice->isVisible());
    type(view.field(), "c");
    view.field()->insert("a pasted line");
    ASSERT_TRUE(waitUntil([&] { return notice->isVisible(); }));
    EXPECT_EQ(notice->text(),
              "That's too long for me: 32,767 characters at most, and that would make 32,780. Nothing of it was "
              "added.");
    EXPECT_EQ(view.field()->text(), full + "b");
    EXPECT_EQ(model->draft(), (full + "b").toStdString());
    view.grab().save("/tmp/chat-view-too-long.png");
    pressReturn(view.field());
    ASSERT_EQ(replies.requests.size(), 1u);
    EXPECT_EQ(replies.requests[0].text, (full + "b").toStdString());
    EXPECT_FALSE(notice->isVisible());
}

// In care, a quiet band under the transcript says that the flea stays and where help is, with
// a button that starts a new conversation: the transcript starts again and the band goes.
TEST(ChatViewCare, ABandSaysTheFleaStaysAndWhereHelpIsAndANewConversationStartsAfresh) {
    testsupport::TempPreferences prefs;
    testsupport::ScriptedReplies replies;
    const std::string footer =
        "If you're going through something, talk to someone: 988 (US), https://helplines.example elsewhere.";
    replies.care = FleaChatCare{.secondsLeft = 600, .footer = footer};
    replies.footer = footer;
    auto model = FleaChatViewModel::make(
        CustomFlea::make(
            {.name = "Pip", .discoveredAct = "tightrope", .voiceStyleRaw = "lyrical", .ambition = "to fly"}, *prefs),
        {}, replies.services());
    FleaChatView view{model, nullptr};
    view.resize(460, 560);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.bubbleTexts().size() == 1; }));
    EXPECT_EQ(view.bubbleTexts()[0].toStdString(), FleaConversationSafety::careGreeting("lyrical"));

    auto* band = view.findChild<QWidget*>("care");
    ASSERT_NE(band, nullptr);
    ASSERT_TRUE(waitUntil([&] { return band->isVisible(); }));
    EXPECT_EQ(view.findChild<QLabel*>("careNote")->text(), "Pip is staying with you.");
    auto* help = view.findChild<QLabel*>("careFooter");
    QTextDocument shown;
    shown.setHtml(help->text());
    EXPECT_EQ(shown.toPlainText().remove(QChar(0x2060)).toStdString(), footer);
    // If the flea misunderstood, the band says, quietly, how to go on.
    EXPECT_EQ(view.findChild<QLabel*>("careHint")->text(),
              "If Pip misunderstood you, a new conversation is the way to go on: it clears this chat and starts "
              "afresh.");
    auto* afresh = view.findChild<QPushButton*>("newConversation");
    EXPECT_EQ(afresh->text(), "New conversation");
    // The band sits between the transcript and the composer, once laid out.
    EXPECT_TRUE(waitUntil([&] {
        return band->y() > view.transcript()->geometry().bottom() &&
               band->geometry().bottom() < view.field()->mapTo(&view, QPoint(0, 0)).y();
    }));

    type(view.field(), "are you there");
    pressReturn(view.field());
    EXPECT_FALSE(afresh->isEnabled());  // not while the reply is pending
    replies.answer = FleaConversationSafety::crisisLine("lyrical", 1);
    ASSERT_TRUE(waitUntil([&] { return view.bubbleTexts().size() == 3 && afresh->isEnabled(); }));
    // The helpline is said once: in the band, not under the calm reply as well.
    ASSERT_EQ(view.findChildren<QLabel*>("footer").size(), 1);
    EXPECT_TRUE(view.findChildren<QLabel*>("footer")[0]->isHidden());
    testsupport::runEventsFor(std::chrono::milliseconds(200));  // laid out, for the picture
    view.grab().save("/tmp/chat-view-care.png");

    // The button asks first, in the flea's voice, saying what it does; staying changes nothing.
    auto* question = view.findChild<QWidget*>("startAfreshQuestion");
    for (const char* answer : {"keepConversation", "confirmNewConversation"}) {
        afresh->click();
        ASSERT_TRUE(waitUntil([&] { return question->isVisible() && !afresh->isVisible(); })) << answer;
        EXPECT_EQ(view.findChild<QLabel*>("question")->text().toStdString(),
                  FleaConversationSafety::newConversationQuestion("lyrical"));
        EXPECT_TRUE(replies.endedCares.empty());
        EXPECT_EQ(view.bubbleTexts().size(), 3u);
        if (answer == std::string_view("keepConversation")) view.grab().save("/tmp/chat-view-care-question.png");
        view.findChild<QPushButton*>(answer)->click();
    }
    EXPECT_EQ(replies.endedCares.size(), 1u);
    ASSERT_TRUE(waitUntil([&] { return !band->isVisible(); }));
    EXPECT_EQ(view.bubbleTexts(), std::vector<QString>{"Hi. I was just thinking about to fly."});
    EXPECT_TRUE(view.findChildren<QLabel*>("footer").isEmpty());
}

TEST_F(ChatViewTest, AFooterStandsUnderItsBubbleAndAnEmptyReplyShowsNone) {
    type(view.field(), "I want to end my life");
    pressReturn(view.field());
    replies.footer =
        "If you're going through something, talk to someone: 988 (US), https://helplines.example elsewhere.";
    replies.answer = "I'm here, and I'm listening. Please let someone near you help you carry this.";
    ASSERT_TRUE(waitUntil([&] { return !model->isSending(); }));
    ASSERT_TRUE(waitUntil([&] { return view.bubbleTexts().size() == 3; }));
    const auto footers = view.findChildren<QLabel*>("footer");
    ASSERT_EQ(footers.size(), 1);
    QLabel* footer = footers[0];
    // It reads as given, as large and as bright as the bubble's text, and its address is a link.
    QTextDocument shown;
    shown.setHtml(footer->text());
    EXPECT_EQ(shown.toPlainText().remove(QChar(0x2060)).toStdString(), replies.footer);
    EXPECT_TRUE(footer->textInteractionFlags() & Qt::LinksAccessibleByMouse);
    EXPECT_NE(footer->text().indexOf("<a href=\"https://helplines.example\""), -1) << footer->text().toStdString();
    QLabel* bubbleText = nullptr;
    for (auto* label : view.findChildren<QLabel*>()) {
        if (label->text() == "I'm here, and I'm listening. Please let someone near you help you carry this.")
            bubbleText = label;
    }
    ASSERT_NE(bubbleText, nullptr);
    EXPECT_EQ(footer->font().pointSizeF(), bubbleText->font().pointSizeF());
    EXPECT_EQ(footer->palette().color(QPalette::WindowText), bubbleText->palette().color(QPalette::WindowText));
    ASSERT_TRUE(waitUntil([&] { return footer->isVisible() && footer->height() > 0; }));
    // Under the flea's bubble, inside its row, starting at its left edge.
    QWidget* row = footer->parentWidget();
    const auto bubbles = row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QWidget* bubble = *std::find_if(bubbles.begin(), bubbles.end(), [&](QWidget* w) { return w != footer; });
    EXPECT_GE(footer->y(), bubble->geometry().bottom());
    EXPECT_LE(footer->geometry().bottom(), row->height());
    EXPECT_EQ(footer->x(), bubble->x());

    replies.footer.clear();
    type(view.field(), "Thank you");
    pressReturn(view.field());
    replies.answer = "";
    ASSERT_TRUE(waitUntil([&] { return !model->isSending() && partial() == nullptr; }));
    EXPECT_EQ(view.bubbleTexts().size(), 4u);  // the message, and no empty bubble after it
    EXPECT_EQ(view.bubbleTexts().back(), "Thank you");

    testsupport::runEventsFor(std::chrono::milliseconds(100));
    view.grab().save("/tmp/chat-view-footer.png");
}

// A footer's link goes to the desktop's URL handler; where none opens it (no handler at all, or one
// that finds no browser), a line says so and shows the address, whole and selectable, to copy.
TEST_F(ChatViewTest, WhereNoBrowserOpensTheHelplineALineSaysSoWithTheAddressToCopy) {
    type(view.field(), "I want to end my life");
    pressReturn(view.field());
    replies.footer = "If you're going through something, talk to someone: 988 (US), https://helplines.example else.";
    replies.answer = "I'm here, and I'm listening.";
    ASSERT_TRUE(waitUntil([&] { return view.findChildren<QLabel*>("footer").size() == 1; }));
    QLabel* footer = view.findChildren<QLabel*>("footer")[0];
    auto* notice = view.findChild<QLabel*>("browserNotice");
    ASSERT_NE(notice, nullptr);

    testsupport::TempDir dir;
    const auto handler = dir / "xdg-open";
    const auto opened = dir / "opened";
    const struct {
        const char* script;  // the desktop's URL handler; none: there is none
        bool said;
    } cases[] = {
        {"#!/bin/sh\nexit 3\n", true},  // xdg-open finds no browser
        {"#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"${0%/*}/opened\"\n", false},
        {nullptr, true},
    };
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", dir.path().c_str(), 1);
    for (const auto& c : cases) {
        std::filesystem::remove(handler);
        if (c.script != nullptr) {
            testsupport::TempDir::writeFile(handler, c.script);
            std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
        }
        emit footer->linkActivated("https://helplines.example");
        if (c.said) {
            EXPECT_TRUE(waitUntil([&] { return notice->isVisible(); })) << (c.script ? c.script : "none");
            EXPECT_EQ(notice->text(),
                      "No web browser could be opened. The address, to copy: https://helplines.example");
            EXPECT_TRUE(notice->textInteractionFlags() & Qt::TextSelectableByMouse);
            EXPECT_TRUE(notice->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        } else {
            EXPECT_TRUE(
                waitUntil([&] { return testsupport::TempDir::readFile(opened) == "https://helplines.example\n"; }));
            testsupport::runEventsFor(std::chrono::milliseconds(100));
            EXPECT_FALSE(notice->isVisible());
        }
    }
    ::setenv("PATH", path.c_str(), 1);
    view.grab().save("/tmp/chat-view-no-browser.png");
}

TEST_F(ChatViewTest, AFootersAddressIsNeverBrokenAcrossLinesAndItsOtherTextStaysText) {
    type(view.field(), "I want to end my life");
    pressReturn(view.field());
    const std::string address = "https://helplines.example/find-a-helpline/by-country?all=1&near=me";
    replies.footer = "<b>Talk</b> to someone: 988 (US), " + address + " elsewhere.";
    replies.answer = "I'm listening.";
    ASSERT_TRUE(waitUntil([&] { return !model->isSending() && view.findChild<QLabel*>("footer") != nullptr; }));
    const QLabel* footer = view.findChild<QLabel*>("footer");
    QTextDocument document;
    document.setDefaultFont(footer->font());
    document.setDocumentMargin(0);
    document.setHtml(footer->text());
    EXPECT_EQ(document.toPlainText().remove(QChar(0x2060)).toStdString(), replies.footer);
    EXPECT_NE(footer->text().indexOf("href=\"https://helplines.example/find-a-helpline/by-country?all=1&amp;near=me\""),
              -1);
    // At every width with room for the address, one line holds all of it.
    const qreal addressWidth = QFontMetricsF(footer->font()).horizontalAdvance(QString::fromStdString(address));
    for (int width = static_cast<int>(addressWidth) + 2; width <= 900; width += 7) {
        document.setTextWidth(width);
        (void)document.size();  // lays it out
        bool whole = false;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                whole = whole || block.text()
                                     .mid(line.textStart(), line.textLength())
                                     .remove(QChar(0x2060))
                                     .contains(QString::fromStdString(address));
            }
        }
        EXPECT_TRUE(whole) << "at " << width;
    }
}

TEST_F(ChatViewTest, BubblesAreYellowForTheFleaAndBlueForTheUserAndTheTranscriptFollowsTheEnd) {
    for (int i = 0; i < 8; ++i) {
        type(view.field(), QString("Message number %1 with a few words to wrap around").arg(i));
        pressReturn(view.field());
        replies.answer = "A reply in the flea's voice, long enough to need two lines in the bubble.";
        ASSERT_TRUE(waitUntil([&] { return !model->isSending(); }));
    }
    QScrollBar* bar = view.transcript()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));

    testsupport::runEventsFor(std::chrono::milliseconds(100));
    const QImage image = view.grab().toImage();
    image.save("/tmp/chat-view-long.png");
    // Sample inside the last two bubbles, near their inner edge: the user's at the right, the flea's at the left.
    QWidget* content = view.transcript()->widget();
    auto rows = content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    const auto inside = [&](QWidget* row, bool right) {
        const QPoint local = right ? QPoint(row->width() - 4, row->height() / 2) : QPoint(4, row->height() / 2);
        return image.pixelColor(row->mapTo(&view, local));
    };
    ASSERT_GE(rows.size(), 2);
    const QColor flea = inside(rows[rows.size() - 1], false);
    const QColor user = inside(rows[rows.size() - 2], true);
    EXPECT_GT(flea.red(), flea.blue() + 15) << flea.name().toStdString();
    EXPECT_GT(user.blue(), user.red() + 25) << user.name().toStdString();
}

}  // namespace
}  // namespace tinkertent
