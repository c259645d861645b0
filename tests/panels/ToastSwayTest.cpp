// The signature toast on a Wayland compositor that tiles and focuses the windows it manages (a
// private headless sway, the toast on its XWayland): the toast shows where it is put, at the top
// centre of the output, and the window the user types in keeps the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

#include "panels/TinkertentSignatureToast.h"
#include "support/EventLoopWait.h"
#include "support/Sway.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

using testsupport::processEventsUntil;
using testsupport::Sway;

TEST(ToastSway, AToastShowsAtTheTopWithoutTakingTheFocus) {
    Sway sway;
    ASSERT_TRUE(sway.ok()) << sway.log();
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    int argc = 1;
    char name[] = "panels_sway_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    // The window the user types in: sway tiles it over the output and gives it the keyboard.
    QWidget typing;
    typing.setWindowTitle("Typing here");
    typing.show();
    ASSERT_TRUE(processEventsUntil([] { return Sway::windows().focused == "Typing here"; })) << Sway::tree();

    testsupport::TempPreferences prefs;
    TinkertentSignatureToast toast({.preferences = &*prefs, .chime = [] {}});
    toast.surface("Pip", "perform_signature", "Behold the wire!");
    ASSERT_NE(toast.panel(), nullptr);
    QWindow* shown = toast.panel()->windowHandle();
    ASSERT_TRUE(processEventsUntil([&] { return shown != nullptr && shown->isExposed(); }));

    // Put where it asked to be: centred, 56 points below the top (the output's top: sway has no
    // panel here), not in a tile.
    const QRect at = shown->geometry();
    EXPECT_EQ(at.top(), 56);
    EXPECT_LE(std::abs(at.center().x() - Sway::kWidth / 2), 2);
    EXPECT_EQ(at.size(), QSize(TinkertentSignatureToast::width, TinkertentSignatureToast::height));
    const Sway::Windows windows = Sway::windows();
    EXPECT_FALSE(windows.has("Signature moment")) << "not a window sway manages:\n" << Sway::tree();
    EXPECT_EQ(windows.focused, "Typing here") << Sway::tree();
    ::unsetenv("QT_QPA_PLATFORM");
}

}  // namespace
}  // namespace tinkertent
