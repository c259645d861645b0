// The stage view on and off screen: it is made hidden and runs no frames until shown; shown, it
// drops the input that came while it was away and runs its frames; hidden again, they stop. Other
// reasons hide it as its window's hiding does, and its frames run only while none holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include <map>
#include <utility>

#include "platform/desktop/PictureSink.h"
#include "platform/desktop/TextPictures.h"
#include "stage/TinkertentStage.h"
#include "stage/TinkertentView.h"
#include "support/BusyTextThread.h"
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

// A sink that keeps the picture and the last patch laid at each place, as a layer surface would
// show them.
class KeptSink : public PictureSink {
public:
    QImage& image(QSize pixels) override {
        if (picture.size() != pixels) picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        return picture;
    }
    void show(const QImage& patch, QPoint at) override { patches[{at.x(), at.y()}] = patch; }
    void show(const QRegion&, QPoint) override {}
    std::optional<double> pixelRatio() const override { return 1.0; }

    QImage picture;
    std::map<std::pair<int, int>, QImage> patches;
};

// A widget over the stage whose look is a text, set on the thread that sets texts (as the close
// button's "×" is).
class TextCover : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(23);  // a size nothing else here sets
        // A colour the stage never draws, so that a pixel of it is the text's.
        const auto text = TextPictures::shared().picture({font, QStringLiteral("x"), Qt::magenta, 1.0});
        QPainter(this).drawImage(text->topLeft + QPointF(4, 0), text->image);
    }
};

// The magenta of the cover's text among the pixels the sink was last given there.
int textPixels(const KeptSink& sink, QPoint at) {
    const auto patch = sink.patches.find({at.x(), at.y()});
    if (patch == sink.patches.end()) return 0;
    int count = 0;
    for (int y = 0; y < patch->second.height(); ++y) {
        for (int x = 0; x < patch->second.width(); ++x) {
            const QColor c = patch->second.pixelColor(x, y);
            count += c.red() > 230 && c.green() < 30 && c.blue() > 230 ? 1 : 0;
        }
    }
    return count;
}

TEST(StageView, AWidgetOverTheStageDrawnBeforeItsTextWasSetIsShownAgainOnceItIs) {
    // The strip's window as on a layer surface: never shown on screen, so its widgets never paint
    // themselves, and the stage lays their looks over its own pictures.
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(380, 150);
    KeptSink sink;
    TinkertentView view({.size = QSize(380, 150), .sink = &sink}, &window);
    TextCover cover(&window);
    cover.setGeometry(340, 10, 30, 30);

    TextPictures& texts = TextPictures::shared();
    texts.answerMainThreadWithin(std::chrono::milliseconds(0));
    {
        testsupport::BusyTextThread busy(texts);
        window.show();
        ASSERT_TRUE(testsupport::waitUntil([&] { return view.stage().frameCount() >= 2; }));
        EXPECT_FALSE(busy.done()) << "the text thread was busy all along";
        EXPECT_EQ(textPixels(sink, cover.geometry().topLeft()), 0) << "a stand-in for the text";
    }
    texts.waitUntilPrepared();
    EXPECT_TRUE(testsupport::waitUntil([&] { return textPixels(sink, cover.geometry().topLeft()) > 10; }))
        << "the look with its text set reaches the sink by itself";
    texts.answerMainThreadWithin(std::nullopt);
}

}  // namespace
}  // namespace tinkertent
