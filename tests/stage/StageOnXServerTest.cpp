// The stage view in a transparent window on a real X server with a compositing manager, where
// each frame's changes go straight into the window from shared memory: frame after frame the
// window holds the view's kept picture (which a whole repaint would give: see StageRepaintTest) at
// the view's place, with the child widget over it (as the close button lies over the strip) laid
// over it as that widget paints itself.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FakeAgentLink.h"
#include "platform/desktop/InputRegion.h"
#include "platform/desktop/WindowPixels.h"
#include "platform/desktop/X11Window.h"
#include "platform/input/InputMonitor.h"
#include "stage/AgentAnchors.h"
#include "stage/ClickPlaces.h"
#include "stage/TinkertentStage.h"
#include "stage/TinkertentView.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "support/WidgetsOnXServer.h"

namespace tinkertent {
namespace {

using testsupport::XServer;
namespace fs = std::filesystem;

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
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0, static_cast<std::uint16_t>(window.width()),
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
    ASSERT_TRUE(testsupport::waitUntil([] { return x11::compositingManagerRunning(); }));

    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(420, 170);
    TinkertentView view({.size = QSize(380, 150)}, &window);
    view.move(30, 12);
    Cover cover(&window);
    cover.setGeometry(360, 20, 24, 24);
    window.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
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
        const std::int64_t until = stage.frameCount() + frames;
        ASSERT_TRUE(testsupport::waitUntil([&] { return stage.frameCount() >= until; }));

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
                    first = "at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + describe(got) + " shown, " +
                            describe(want) + " wanted";
                }
            }
        }
        EXPECT_EQ(differing, 0) << "after " << stage.frameCount() << " frames, first " << first;
    }
}

// A window that counts the presses it receives.
class ClickCounter : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        event->accept();
    }
};

// The root window's child that holds `window` (its window manager's frame, or itself).
xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window) {
    while (true) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (tree == nullptr) return XCB_NONE;
        const xcb_window_t parent = tree->parent, root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_NONE) return window;
        window = parent;
    }
}

// The root window's child that takes a click at the pointer, as the server sees it now.
xcb_window_t underPointer(xcb_connection_t* c) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
    const xcb_window_t child = reply != nullptr ? reply->child : xcb_window_t{XCB_NONE};
    std::free(reply);
    return child;
}

bool clickAt(QPoint screen) {
    return XServer::run(
               {"xdotool", "mousemove", std::to_string(screen.x()), std::to_string(screen.y()), "click", "1"}) == 0;
}

TEST(StageOnXServer, TheSkyLetsClicksThroughToTheWindowBeneathWhileFleasAndControlsTakeThem) {
    // Beneath: a window under the strip (not as large as the screen: the window manager would
    // take that for a full-screen one and keep it above all else).
    ClickCounter beneath(nullptr);
    beneath.setWindowFlag(Qt::FramelessWindowHint);
    beneath.setGeometry(10, 600, 1000, 280);
    beneath.show();

    QWidget strip(nullptr,
                  Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    strip.setAttribute(Qt::WA_TranslucentBackground);
    strip.setAttribute(Qt::WA_ShowWithoutActivating);
    strip.setGeometry(0, 700, 800, 150);
    stagetest::FakeLink agent;
    TinkertentView view({.size = QSize(800, 150), .agent = &agent, .clickThrough = true}, &strip);
    ClickCounter control(&strip);
    control.setGeometry(770, 6, 22, 22);
    strip.show();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return beneath.windowHandle() && beneath.windowHandle()->isExposed() &&
               beneath.geometry().contains(QRect(20, 700, 780, 150)) && strip.windowHandle() &&
               strip.windowHandle()->isExposed() && strip.geometry().topLeft() == QPoint(0, 700);
    }));
    ClickPlaces* places = view.clickPlaces();
    ASSERT_NE(places, nullptr);
    const QPoint origin = strip.geometry().topLeft();
    // The places are in the window's input shape once they have been handed on.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !places->takes(origin + QPoint(2, 2)); }));

    // Pip the strongman stands still: a click on him is a tap, and the window beneath hears nothing.
    const auto strongman = AgentAnchors::performer(view.stage(), "Pip");
    ASSERT_TRUE(strongman);
    const QPoint onFlea = origin + QPoint(static_cast<int>(strongman->x), static_cast<int>(strongman->y));
    ASSERT_TRUE(clickAt(onFlea));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !agent.playerActions.empty(); }));
    EXPECT_EQ(agent.playerActions.front(), std::make_tuple(std::string("Pip"), std::string("tap"), false));

    // The sky straight above him: the window beneath gets the click, and no flea is tapped. The
    // program's own windows know it too (a click there is a click elsewhere).
    EXPECT_TRUE(x11::InputRegion::letsThrough(*strip.windowHandle(), QPoint(onFlea.x(), 4)));
    EXPECT_FALSE(x11::InputRegion::letsThrough(*strip.windowHandle(), onFlea - origin));
    // (Once the window manager has taken the shape over to the strip's frame.)
    const QPoint sky(onFlea.x(), origin.y() + 4);
    ASSERT_EQ(XServer::run({"xdotool", "mousemove", std::to_string(sky.x()), std::to_string(sky.y())}), 0);
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return underPointer(c) == topLevelOf(c, static_cast<xcb_window_t>(beneath.winId())); }));
    ASSERT_TRUE(clickAt(sky));
    ASSERT_TRUE(testsupport::waitUntil([&] { return beneath.presses == 1; }));

    // The control over the stage takes its click.
    ASSERT_TRUE(clickAt(origin + QPoint(780, 16)));
    ASSERT_TRUE(testsupport::waitUntil([&] { return control.presses == 1; }));
    // A marker click on the flea: everything before it has been routed.
    ASSERT_TRUE(clickAt(onFlea));
    ASSERT_TRUE(testsupport::waitUntil([&] { return agent.playerActions.size() >= 2; }));
    EXPECT_EQ(agent.playerActions.size(), 2u) << "only the clicks on the flea tap it";
    EXPECT_EQ(beneath.presses, 1);
}

TEST(StageOnXServer, WithTheDeviceSourceOnTypingInAnyProgramWindsTheStage) {
    // A FIFO stands in for a keyboard under /dev/input: what a native Wayland program's typing
    // looks like to the kernel.
    testsupport::TempDir folder;
    const fs::path node = folder / "event0";
    ASSERT_EQ(::mkfifo(node.c_str(), 0600), 0);
    const int keyboard = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(keyboard, 0);

    QWidget window;
    window.resize(400, 150);
    TinkertentView view({.size = QSize(400, 150)}, &window);
    std::int64_t awarded = 0;
    view.stage().energy().setExperienceAward([&](std::int64_t amount) { awarded += amount; });
    window.show();
    InputMonitor& input = InputMonitor::shared();
    input.setDeviceSource(true, folder.path());
    ASSERT_EQ(input.globalSource(), InputMonitor::GlobalSource::devices);

    std::vector<input_event> records;
    const auto press = [&](std::uint16_t code) {
        for (const int value : {1, 0}) {
            records.push_back({.time = {}, .type = EV_KEY, .code = code, .value = value});
            records.push_back({.time = {}, .type = EV_SYN, .code = SYN_REPORT, .value = 0});
        }
    };
    for (const int code : {KEY_H, KEY_E, KEY_L, KEY_L, KEY_O, BTN_LEFT}) press(static_cast<std::uint16_t>(code));
    const auto bytes = static_cast<ssize_t>(records.size() * sizeof(input_event));
    ASSERT_EQ(::write(keyboard, records.data(), static_cast<std::size_t>(bytes)), bytes);
    // Five keys and a click: one experience a key, two a click.
    EXPECT_TRUE(testsupport::waitUntil([&] { return awarded >= 7; }));
    EXPECT_EQ(awarded, 7);
    EXPECT_GT(view.stage().energy().value, 0);

    input.setDeviceSource(false);
    ::close(keyboard);
}

}  // namespace
}  // namespace tinkertent

int main(int argc, char** argv) { return tinkertent::testsupport::runTestsOnXServer(argc, argv, {{"xcompmgr"}}); }
