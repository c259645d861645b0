// The toolkit's painter at a limit on the user's processes reached after start: with its threads
// made at start and kept, a paint that hands its parts to them finishes.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/desktop/PainterThreads.h"
#include "support/ChildProcess.h"
#include "support/ProcessLimit.h"
#include "support/TempDir.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;

TEST(PainterThreads, APaintAtALimitReachedAfterStartFinishes) {
    testsupport::TempDir dir;
    const auto child =
        testsupport::runSelf("PainterThreadsChild.*", {"TT_PAINTER_THREADS_CHILD=1"}, dir / "out.txt", 120s);
    EXPECT_TRUE(testsupport::passedItsOneTest(child));
}

TEST(PainterThreadsChild, PaintsUnderAProcessLimit) {
    if (std::getenv("TT_PAINTER_THREADS_CHILD") == nullptr) GTEST_SKIP() << "runs only as the child of another test";
    ASSERT_EQ(PainterThreads::keep(), std::nullopt);
    testsupport::ProcessLimit limit;
    ASSERT_TRUE(limit.lower()) << "the limit does not bind here";

    // A screen's worth: every fill, blend, conversion and scaling below is large enough to be
    // painted in parts.
    QImage image(1440, 900, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(10, 200, 30));
        painter.fillRect(QRect(0, 0, 720, 900), QColor(200, 20, 30, 128));
        QPainterPath round;
        round.addEllipse(QRectF(760, 100, 600, 700));
        painter.fillPath(round, QColor(20, 40, 220));
    }
    EXPECT_EQ(QColor(image.pixel(1400, 450)), QColor(10, 200, 30));
    EXPECT_EQ(QColor(image.pixel(1060, 450)), QColor(20, 40, 220));
    const QImage converted = image.convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(QColor(converted.pixel(1060, 450)), QColor(20, 40, 220));
    const QImage scaled = image.scaled(2000, 1250, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_EQ(QColor(scaled.pixel(1940, 625)), QColor(10, 200, 30));
}

}  // namespace
}  // namespace tinkertent
