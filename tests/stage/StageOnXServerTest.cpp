// The stage view in a transparent window on a real X server with a compositing manager, where
// each frame's changes go straight into the window from shared memory: frame after frame the
// window holds the view's kept picture (which a whole repaint would give: see StageRepaintTest) at
// the view's place, with the child widget over it (as the close button lies over the strip) laid
// over it as that widget paints itself.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <string>

#include "platform/desktop/WindowPixels.h"
#include "platform/desktop/X11Window.h"
#include "stage/TinkertentStage.h"
#include "stage/TinkertentView.h"
#include "support/EventLoopWait.h"
#include "support/WidgetsOnXServer.h"

namespace tinkertent {
namespace {

class Cover : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { paintLook(*this, rect()); }

public:
    // Half see-through, with rounded corners: the stage shows through it.
    static void paintLook(QPaintDevice& device, const QRect& box) {
        QPainter painter(&device);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(200, 20, 20, 160));
        painter.drawRoundedRect(QRectF(box), 5, 5);
    }
};

// The window's own pixels (premultiplied ARGB), as the compositing manager reads them.
QImage windowPixels(const QWidget& window) {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0, static_cast<std::uint16_t>(window.width()),
                         static_cast<std::uint16_t>(window.height()), ~0u),
        nullptr);
    if (reply == nullptr) return {};
    QImage image(xcb_get_image_data(reply), window.width(), window.height(), window.width() * 4,
                 QImage::Format_ARGB32_Premultiplied);
    QImage copy = image.copy();
    std::free(reply);
    return copy;
}

std::string describe(QRgb pixel) { return QColor::fromRgba(pixel).name(QColor::HexArgb).toStdString(); }

TEST(StageOnXServer, TheWindowHoldsTheStagesPictureFrameAfterFrame) {
    ASSERT_TRUE(testsupport::processEventsUntil([] { return x11::compositingManagerRunning(); }));

    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(420, 170);
    TinkertentView view({.size = QSize(380, 150)}, &window);
    view.move(30, 12);
    Cover cover(&window);
    cover.setGeometry(360, 20, 24, 24);
    window.show();
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    {
        const auto pixels = x11::WindowPixels::attach(*window.windowHandle());
        ASSERT_TRUE(pixels) << "a transparent window under a compositor takes pixels directly";
        pixels->image(QSize(8, 8));
        EXPECT_TRUE(pixels->sharesMemory());
    }

    TinkertentStage& stage = view.stage();
    for (const int frames : {10, 40, 90}) {
        // Typing and a click keep much of the stage moving.
        stage.addClick();
        for (int k = 0; k < 6; ++k) stage.addKeypress();
        const std::int64_t until = stage.frameCount + frames;
        ASSERT_TRUE(testsupport::processEventsUntil([&] { return stage.frameCount >= until; }));

        // No event is handled between these: the window holds the last frame the stage ran.
        const QImage shown = windowPixels(window);
        ASSERT_FALSE(shown.isNull());
        // The kept picture at the view's place, the cover's look laid over it.
        QImage wanted(window.size(), QImage::Format_ARGB32_Premultiplied);
        wanted.fill(Qt::transparent);
        {
            QPainter painter(&wanted);
            painter.drawImage(view.pos(), view.keptPicture());
        }
        Cover::paintLook(wanted, cover.geometry());
        int differing = 0;
        std::string first;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb got = shown.pixel(x, y);
                const QRgb want = wanted.pixel(x, y);
                if (got != want && differing++ == 0) {
                    first = "at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + describe(got) +
                            " shown, " + describe(want) + " wanted";
                }
            }
        }
        EXPECT_EQ(differing, 0) << "after " << stage.frameCount << " frames, first " << first;
    }
}

}  // namespace
}  // namespace tinkertent

int main(int argc, char** argv) {
    return tinkertent::testsupport::runTestsOnXServer(argc, argv, {{"xcompmgr"}});
}
