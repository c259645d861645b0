// The main thread looks up no font for what a start shows: the stages' texts, the close button's
// and the tray icon's are set off the main thread, and the windows' fonts (a window's texts are
// the toolkit's to set on the main thread) are made ready after the launch, one a turn of the
// loop. With thousands of fonts installed, each look-up on the main thread costs milliseconds.
// Counted where fontconfig is called (support/FontconfigCalls.h).

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include <memory>

#include "DesktopTestEnvironment.h"
#include "app/AppDelegate.h"
#include "app/SettingsWindow.h"
#include "app/TicketIcon.h"
#include "app/TinkertentTrayController.h"
#include "colony/ColonyStyle.h"
#include "flea/paint/UIFonts.h"
#include "panels/TinkertentDragDownLog.h"
#include "panels/TinkertentPanels.h"
#include "panels/TinkertentRecentThoughtsPanel.h"
#include "panels/TinkertentSignatureToast.h"
#include "platform/desktop/StartupFonts.h"
#include "platform/input/InputMonitor.h"
#include "stage/AgentAnchors.h"
#include "stage/AgentOverlays.h"
#include "stage/FakeAgentLink.h"
#include "stage/TinkertentStage.h"
#include "stage/TinkertentView.h"
#include "support/FontconfigCalls.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using testsupport::waitUntil;
namespace FontconfigCalls = testsupport::FontconfigCalls;

// What the first seconds can show besides the strip's own frames: the overlays over every
// resident (a line with an emoji, a refusal, an initiative's sparkle), the tray icon with each
// size of badge, the signature toast and a message box (as yesterday's banner asks).
void drawWhatTheStartShows(AppDelegate& delegate, TinkertentView& strip) {
    stagetest::FakeLink link;
    const Date now = SystemClock::shared().now();
    for (const std::string_view resident : AgentAnchors::residents) {
        const std::string flea(resident);
        link.lines[flea] = {"What a night under the big top! 🎪", now};
        link.flickers.insert(flea);
        link.actions[flea] = AgentAction::perform_signature;
    }
    AgentOverlays overlays(link);
    QImage picture(strip.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    overlays.draw(painter, strip.stage());
    painter.end();

    for (const std::int64_t count : {7, 42, 120}) (void)TicketIcon::draw(count);
    delegate.panels()->signatureToast().surface("Pip", AgentAction::perform_signature, "Ta-da! ✨ Did you see that?");
    QMessageBox box(QMessageBox::Question, "Tinkertent", "Yesterday's chapter: the big top 🎪. Open it?");
    (void)box.sizeHint();
}

bool shownWindowTitled(const QString& title) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == title) return true;
    }
    return false;
}

TEST(StartupFonts, AfterTheFirstFrameTheMainThreadLooksUpOnlyTheWindowsFontsAndThenNone) {
    FontconfigCalls::watch();
    // As the program's main does, right after the application is made (its isolates font added
    // on the thread that reads the font database).
    ASSERT_TRUE(StartupFonts::addIsolatesFont());
    AppDelegate::warmUpFonts();
    auto delegate = std::make_unique<AppDelegate>();
    delegate->launch();
    TinkertentView* strip = delegate->circusView();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(testsupport::waitForFirstFrame(*strip));
    const std::uint64_t atFirstFrame = FontconfigCalls::onMainThread();

    // The rest of the launch: panels, chat, Colony, the agents, the tray; then the windows' fonts,
    // and after them the Colony's.
    ASSERT_TRUE(waitUntil(
        [&] { return delegate->launchFinished() && delegate->windowFontsReady() && StartupFonts::resolvedInTurns(); }));
    const std::uint64_t launched = FontconfigCalls::onMainThread();
    // The toast's and the drag-down log's fonts as drawn and as measured, the application's (its
    // family looked up first) and the Colony's.
    const std::size_t windowFonts = TinkertentSignatureToast::fontSamples(PanelScale(1)).size() +
                                    TinkertentDragDownLog::fontSamples(PanelScale(1)).size() + 2 +
                                    ColonyStyle::everyFont().size();
    EXPECT_LE(launched - atFirstFrame, windowFonts * 5)
        << "an engine, an isolates engine and an emoji engine for each of the windows' fonts";
    EXPECT_EQ(FontconfigCalls::sortsOnMainThread(), 0u) << "fallback lists are made off the main thread";

    // Clicks that raise words of every size as they shrink, a status message, and what else the
    // first seconds can show.
    for (int click = 0; click < 4; ++click) strip->stage().onClick();
    strip->showStatusMessage("Settings saved", Rgba{0.62, 1.0, 0.62});
    drawWhatTheStartShows(*delegate, *strip);
    ASSERT_FALSE(strip->stage().floaters().empty());
    ASSERT_TRUE(waitUntil([&] { return strip->stage().floaters().empty(); })) << "the words rise and fade";

    EXPECT_EQ(FontconfigCalls::onMainThread(), launched)
        << "the main thread called " << FontconfigCalls::lastOnMainThread() << " after the launch";

    // The Colony's first opening finds its texts' fonts made.
    delegate->openColony();
    ASSERT_TRUE(waitUntil([] { return shownWindowTitled("Tinkertent Colony"); }));
    EXPECT_EQ(FontconfigCalls::onMainThread(), launched)
        << "the main thread called " << FontconfigCalls::lastOnMainThread() << " as the Colony first opened";

    // The count does see the main thread's look-ups: a size nothing shows is looked up here.
    (void)QFontMetricsF(UIFonts::systemOfSize(97)).height();
    EXPECT_GT(FontconfigCalls::onMainThread(), launched);
}

// A window of the program's that is shown, by its kind.
template <class Window>
bool shownWindow() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (dynamic_cast<Window*>(top) != nullptr && top->isVisible()) return true;
    }
    return false;
}

TEST(StartupFonts, WhileTheFontsAreReadWhatSetsItsTextsOnTheMainThreadWaitsAndComesOnceTheyAre) {
    FontconfigCalls::watch();
    auto delegate = std::make_unique<AppDelegate>();
    delegate->launch();
    ASSERT_TRUE(waitUntil([&] { return delegate->launchFinished() && delegate->windowFontsReady(); }));
    // As in a start over thousands of fonts fontconfig has not read yet.
    StartupFonts::setWindowFontsLoading();
    const std::uint64_t before = FontconfigCalls::onMainThread();

    // What the first seconds can bring: a signature moment, the settings asked for, a panel by its
    // hotkey, the tray's menu and popup, and a tool tip, in a font and with an emoji no window has
    // shown yet.
    TinkertentSignatureToast& toast = delegate->panels()->signatureToast();
    toast.surface("Pip", AgentAction::perform_signature, "Ta-da! ✨ Did you see that?");
    delegate->openSettingsPanel();
    InputMonitor::shared().keyPressed(InputKeys::T, false, true, InputMonitor::Source::local);
    TinkertentTrayController& tray = *delegate->tray();
    tray.showMenu(QPoint(200, 200));
    tray.togglePopup(QPoint(300, 300));
    QWidget tipped;
    QFont tipFont = QApplication::font();
    tipFont.setPointSizeF(23.5);
    tipped.setFont(tipFont);
    tipped.setToolTip("A tip 🎟");
    tipped.show();
    QHelpEvent hover(QEvent::ToolTip, QPoint(1, 1), tipped.mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(&tipped, &hover);
    testsupport::runEventsFor(std::chrono::milliseconds(500));

    EXPECT_EQ(FontconfigCalls::onMainThread(), before)
        << "the main thread called " << FontconfigCalls::lastOnMainThread() << " while the fonts were read";
    EXPECT_TRUE(toast.panel() == nullptr || !toast.panel()->isVisible());
    EXPECT_FALSE(shownWindow<SettingsWindow>());
    EXPECT_FALSE(delegate->panels()->recentThoughts().visible());
    EXPECT_FALSE(tray.contextMenu()->isVisible());
    EXPECT_FALSE(tray.popup()->isVisible());
    EXPECT_FALSE(QToolTip::isVisible());

    // The control menu answers the click that asked for it (a compositor opens a menu only then):
    // the font database loaded, it opens at once, its fonts made ready or not.
    bool menuShown = false;
    QTimer::singleShot(100, [&] {
        if (QWidget* menu = QApplication::activePopupWidget()) {
            menuShown = true;
            menu->close();
        }
    });
    delegate->showControlMenu(nullptr);
    EXPECT_TRUE(menuShown);

    // Read: each comes now (the moment within its five seconds).
    StartupFonts::setWindowFontsReady();
    EXPECT_TRUE(waitUntil([&] { return toast.panel() != nullptr && toast.panel()->isVisible(); }));
    EXPECT_EQ(toast.lineLabel()->text().toStdString(), "Ta-da! ✨ Did you see that?");
    EXPECT_TRUE(waitUntil([] { return shownWindow<SettingsWindow>(); }));
    EXPECT_TRUE(waitUntil([&] { return delegate->panels()->recentThoughts().visible(); }));
    EXPECT_TRUE(waitUntil([&] { return tray.contextMenu()->isVisible() || tray.popup()->isVisible(); }));
    tray.contextMenu()->hide();
    tray.popup()->hide();
}

}  // namespace
}  // namespace tinkertent
