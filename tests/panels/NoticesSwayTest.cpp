// The click-through notices (the signature toast and the drag-down log) on a Wayland compositor
// that tiles and focuses the windows it manages (a private headless sway, the program on its
// XWayland): each shows on a layer surface of its own where it is put, no window of sway's, and a
// click where it shows reaches the window the user types in, which keeps the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ShownDragDownLog.h"
#include "panels/TinkertentSignatureToast.h"
#include "support/Sway.h"
#include "support/TempPreferences.h"
#include "support/VirtualPointer.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using testsupport::Sway;
using testsupport::waitUntil;
using testsupport::XServer;
namespace fs = std::filesystem;

// The window the user works in: sway tiles it over the output and gives it the keyboard.
class Typing : public QWidget {
public:
    Typing() {
        setWindowTitle("Typing here");
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        setAutoFillBackground(true);
        show();
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

QImage screen(const std::string& name) {
    const fs::path shot = fs::temp_directory_path() / ("tinkertent-sway-" + name + ".png");
    if (XServer::run({"grim", shot.string()}) != 0) return {};
    return QImage(QString::fromStdString(shot.string()));
}

// Whether the shot shows a notice's dark face at `at` over the white window beneath.
bool noticeAt(const QImage& shot, QPoint at) { return !shot.isNull() && shot.pixelColor(at).lightness() < 80; }

TEST(NoticesSway, NoticesShowOnLayerSurfacesLetClicksThroughAndTakeNoFocus) {
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    testsupport::VirtualPointer pointer(Sway::kWidth, Sway::kHeight);
    ASSERT_TRUE(pointer.ok());
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    int argc = 1;
    char name[] = "panels_sway_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    Typing typing;
    ASSERT_TRUE(waitUntil([] { return Sway::windows().focused == "Typing here"; })) << Sway::tree();
    // The pointer over the window, once sway has placed it: it hears the pointer move.
    ASSERT_TRUE(waitUntil([&] {
        const int before = typing.presses;
        return pointer.click(Sway::kWidth / 2, Sway::kHeight - 40) &&
               waitUntil([&] { return typing.presses > before; }, std::chrono::seconds(1));
    }));
    int presses = typing.presses;

    // The toast: centred near the top, below where the drag-down log comes down to.
    testsupport::TempPreferences prefs;
    TinkertentSignatureToast toast({.preferences = &*prefs, .chime = [] {}});
    toast.surface("Pip", AgentAction::perform_signature, "Behold the wire!");
    ASSERT_NE(toast.panel(), nullptr);
    const int toastTop = TinkertentSignatureToast::topBelowScreenTop(PanelScale());
    // A place on its face where no text goes, near its bottom right.
    const QPoint onToast(Sway::kWidth / 2 + 150, toastTop + toast.panel()->height() - 8);
    QImage shot;
    ASSERT_TRUE(waitUntil([&] { return noticeAt(shot = screen("toast"), onToast); }));
    EXPECT_FALSE(noticeAt(shot, QPoint(onToast.x(), toastTop - 4)));
    EXPECT_FALSE(noticeAt(shot, QPoint(Sway::kWidth / 2 + TinkertentSignatureToast::width / 2 + 4, onToast.y())));
    ASSERT_TRUE(pointer.click(onToast.x(), onToast.y()));
    EXPECT_TRUE(waitUntil([&] { return typing.presses == presses + 1; })) << "the toast took the click";
    presses = typing.presses;

    // The drag-down log: the output's width, 28 points below the top.
    testsupport::ShownDragDownLog shownLog;
    TinkertentDragDownLog& log = shownLog.log;
    const int logBottom = TinkertentDragDownLog::bandBottom(PanelScale());
    const QPoint onLog(Sway::kWidth - 40, logBottom - 6);
    // It slides and fades in: wait for a shot that shows it whole, from one edge of the output
    // to the other.
    ASSERT_TRUE(waitUntil([&] {
        shot = screen("drag-down-log");
        return noticeAt(shot, onLog) && noticeAt(shot, QPoint(10, onLog.y()));
    }));
    EXPECT_FALSE(noticeAt(shot, QPoint(onLog.x(), logBottom + 4)));
    ASSERT_TRUE(pointer.click(onLog.x(), onLog.y()));
    EXPECT_TRUE(waitUntil([&] { return typing.presses == presses + 1; })) << "the log took the click";

    const Sway::Windows windows = Sway::windows();
    EXPECT_FALSE(windows.has("Signature moment")) << Sway::tree();
    EXPECT_FALSE(windows.has("Latest thoughts")) << Sway::tree();
    EXPECT_EQ(windows.focused, "Typing here") << Sway::tree();

    // Gone again when hidden.
    log.hide();
    EXPECT_TRUE(waitUntil([&] { return !noticeAt(screen("drag-down-log-gone"), onLog); }));
    ::unsetenv("QT_QPA_PLATFORM");
}

}  // namespace
}  // namespace tinkertent
