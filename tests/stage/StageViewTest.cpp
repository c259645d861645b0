// The stage view on and off screen: it is made hidden and runs no frames until shown; shown, it
// drops the input that came while it was away and runs its frames; hidden again, they stop. Other
// reasons hide it as its window's hiding does, and its frames run only while none holds.
#include <gtest/gtest.h>

#include <QApplication>

#include "stage/TinkertentStage.h"
#include "stage/TinkertentView.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

// Widgets want a QApplication, made before any test of this program asks for a plain GUI one.
class WidgetsApp : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
    }
};
[[maybe_unused]] ::testing::Environment* const widgetsApp = ::testing::AddGlobalTestEnvironment(new WidgetsApp);

TEST(StageView, FramesRunOnlyOnScreenAndShowingDropsStaleInput) {
    TinkertentView view({.size = QSize(380, 150)});
    TinkertentStage& stage = view.stage();
    EXPECT_TRUE(stage.paused()) << "made hidden, as the tray popup's stage is";
    stage.addClick();
    for (int i = 0; i < 3; ++i) stage.addKeypress();
    EXPECT_TRUE(stage.energy().clicked);

    view.show();
    EXPECT_FALSE(stage.paused());
    EXPECT_FALSE(stage.energy().clicked) << "the click came while away";
    EXPECT_EQ(stage.energy().newKeys, 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return stage.frameCount() >= 3; })) << "on screen the frames run";
    EXPECT_TRUE(stage.shockwaves().empty()) << "and play no reaction to it";

    view.hide();
    EXPECT_TRUE(stage.paused());
}

TEST(StageView, FramesRunOnlyWhileNoReasonHidesTheStage) {
    TinkertentView view({.size = QSize(380, 150)});
    TinkertentStage& stage = view.stage();
    view.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return stage.frameCount() >= 1; }));
    const HideReasons screen = HideReasons(HideReason::screenSaver) | HideReason::sessionLocked;

    view.setHidden(screen, HideReason::screenSaver);
    EXPECT_FALSE(view.framesRunning());
    EXPECT_TRUE(stage.paused());
    view.setHidden(screen, HideReasons(HideReason::screenSaver) | HideReason::sessionLocked);
    view.setHidden(screen, HideReason::sessionLocked);
    EXPECT_FALSE(view.framesRunning()) << "the session is still locked";

    // The window hidden and shown again meanwhile leaves the other reasons as they are.
    view.hide();
    view.show();
    EXPECT_FALSE(view.framesRunning());
    EXPECT_EQ(view.hiddenBy(), HideReasons(HideReason::sessionLocked));
    stage.addClick();

    view.setHidden(screen, {});
    EXPECT_TRUE(view.framesRunning());
    EXPECT_FALSE(stage.paused());
    EXPECT_FALSE(stage.energy().clicked) << "the click came while nobody could see";
    const auto frames = stage.frameCount();
    ASSERT_TRUE(testsupport::waitUntil([&] { return stage.frameCount() > frames; }));
}

}  // namespace
}  // namespace tinkertent
