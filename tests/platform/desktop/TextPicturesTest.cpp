// Texts set on a thread of their own: the asking thread gets the pictures, metrics and outlines
// the toolkit would have made, and looks up no font with fontconfig for them. While the thread is
// busy (the font database's first load takes seconds), the main thread waits a moment at most and
// draws a stand-in, and the thread's end holds up a quit only so long.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/desktop/TextPictures.h"
#include "support/BusyTextThread.h"
#include "support/FontconfigCalls.h"
#include "support/GuiApp.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
namespace FontconfigCalls = testsupport::FontconfigCalls;
using Clock = std::chrono::steady_clock;

// A font of a size nothing else in the program uses, so that it is looked up afresh.
QFont freshFont(int pixelSize, QFont::Weight weight = QFont::Bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

int inkedPixels(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
    }
    return inked;
}

class TextPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ensureGuiApp();
        FontconfigCalls::watch();
    }
    TextPictures pictures;
};

TEST_F(TextPicturesTest, TheAskingThreadGetsWhatTheToolkitWouldMakeAndLooksUpNoFont) {
    const QFont font = freshFont(31);
    const QString text = QStringLiteral("Big top 🎪");
    const std::uint64_t before = FontconfigCalls::onMainThread();
    const auto picture = pictures.picture({font, text, Qt::yellow, 2});
    const TextMetrics metrics = pictures.metrics(font, text);
    const QPainterPath outline = pictures.outline(font, QStringLiteral("POW!"));
    EXPECT_EQ(FontconfigCalls::onMainThread(), before);
    EXPECT_GT(FontconfigCalls::onOtherThreads(), 0u);

    // The same as this thread makes for itself (now that it may look the font up).
    const QFontMetricsF here(font);
    EXPECT_DOUBLE_EQ(metrics.advance, here.horizontalAdvance(text));
    EXPECT_DOUBLE_EQ(metrics.ascent, here.ascent());
    EXPECT_DOUBLE_EQ(metrics.height, here.height());
    EXPECT_DOUBLE_EQ(picture->metrics.advance, metrics.advance);
    QPainterPath path;
    path.addText(0, here.ascent(), font, QStringLiteral("POW!"));
    EXPECT_EQ(outline.boundingRect(), path.boundingRect());

    // The picture, at two pixels a point, holds the text's ink within the line it sets.
    EXPECT_EQ(picture->image.devicePixelRatio(), 2);
    EXPECT_GT(inkedPixels(picture->image), 100);
    const QRectF covered(picture->topLeft, picture->image.deviceIndependentSize());
    EXPECT_TRUE(covered.contains(QRectF(0, 0, metrics.advance, metrics.ascent)));
    EXPECT_LT(covered.width(), metrics.advance + 8);
}

TEST_F(TextPicturesTest, WhatWasAskedForAheadIsAnsweredAtOnceAndAnAnswerIsKept) {
    const TextRequest request{freshFont(33), QStringLiteral("~ TINKERTENT ~"), Qt::white, 1};
    pictures.prepare({request});
    pictures.waitUntilPrepared();
    const std::uint64_t made = FontconfigCalls::onOtherThreads();
    const auto first = pictures.picture(request);
    EXPECT_EQ(pictures.picture(request), first);
    EXPECT_EQ(FontconfigCalls::onOtherThreads(), made) << "nothing was looked up again";
}

TEST_F(TextPicturesTest, ManyThreadsAskingAtOnceEachGetTheirAnswer) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> askers;
    for (int asker = 0; asker < 4; ++asker) {
        askers.emplace_back([&, asker] {
            for (int i = 0; i < 40; ++i) {
                const QString text = QString::number(i % 10) + QStringLiteral(" fleas");
                const TextMetrics metrics = pictures.metrics(freshFont(35 + i % 3), text);
                const auto picture = pictures.picture({freshFont(35 + asker % 2), text, Qt::white, 1});
                if (!(metrics.advance > 0) || picture->image.isNull()) ++wrong;
            }
        });
    }
    for (auto& asker : askers) asker.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(TextPicturesTest, OnceStoppedTheAskingThreadSetsTheTextItself) {
    pictures.stop();
    const std::uint64_t before = FontconfigCalls::onMainThread();
    const auto picture = pictures.picture({freshFont(37), QStringLiteral("after"), Qt::white, 1});
    EXPECT_GT(inkedPixels(picture->image), 0);
    EXPECT_GT(FontconfigCalls::onMainThread(), before);
}

TEST_F(TextPicturesTest, WhileTheThreadIsBusyTheMainThreadWaitsAMomentAtMostAndDrawsAStandIn) {
    pictures.answerMainThreadWithin(20ms);
    testsupport::BusyTextThread busy(pictures);
    ASSERT_FALSE(busy.done());
    const TextRequest request{freshFont(39), QStringLiteral("Big top"), Qt::white, 2};
    const auto asked = Clock::now();
    const TextPictures::StandInCheck check;
    const auto standIn = pictures.picture(request);
    const QPainterPath noOutline = pictures.outline(request.font, request.text);
    EXPECT_LT(Clock::now() - asked, 1s) << "waited for the thread";
    ASSERT_FALSE(busy.done()) << "the thread was busy all along";
    EXPECT_FALSE(check.allReal());
    EXPECT_EQ(inkedPixels(standIn->image), 0) << "drawn as nothing";
    EXPECT_TRUE(noOutline.isEmpty());

    // The answer follows, once the thread has caught up; the guess was near it.
    busy.join();
    pictures.waitUntilPrepared();
    const TextPictures::StandInCheck after;
    const auto picture = pictures.picture(request);
    EXPECT_TRUE(after.allReal());
    EXPECT_GT(inkedPixels(picture->image), 50);
    EXPECT_FALSE(pictures.outline(request.font, request.text).isEmpty());
    EXPECT_NEAR(standIn->metrics.advance, picture->metrics.advance, 0.4 * picture->metrics.advance);
    EXPECT_NEAR(standIn->metrics.height, picture->metrics.height, 0.25 * picture->metrics.height);
}

TEST_F(TextPicturesTest, ItsEndHoldsUpAQuitOnlySoLong) {
    testsupport::BusyTextThread busy(pictures);
    ASSERT_FALSE(busy.done());
    const auto told = Clock::now();
    EXPECT_FALSE(pictures.stop(50ms)) << "it was setting a long text";
    EXPECT_LT(Clock::now() - told, 1s);
    ASSERT_FALSE(busy.done());
    busy.join();
    EXPECT_TRUE(pictures.stop(60s)) << "it ends once that text is set";
}

}  // namespace
}  // namespace tinkertent
