// The panels' windows, offscreen: how each one opens, refreshes, closes and looks. With
// TT_SCREENSHOT_DIR set, each panel is also saved there as a PNG to be looked at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "PanelsFixture.h"
#include "panels/PanelCharts.h"
#include "panels/PanelTextView.h"
#include "panels/RecentThoughtsModel.h"
#include "panels/TinkertentDialogueInspector.h"
#include "panels/TinkertentDragDownLog.h"
#include "panels/TinkertentInnerLifePanel.h"
#include "panels/TinkertentPanels.h"
#include "panels/TinkertentRecentThoughtsPanel.h"
#include "panels/TinkertentSettingsPanel.h"
#include "panels/TinkertentSignatureToast.h"
#include "panels/TinkertentTimelineWindow.h"
#include "panels/TinkertentWatchPanel.h"
#include "platform/desktop/ActionNames.h"
#include "platform/desktop/ActionRegistry.h"
#include "platform/desktop/StartupFonts.h"
#include "platform/foundation/Paths.h"
#include "platform/input/InputMonitor.h"
#include "support/TempPreferences.h"
#include "support/Wait.h"

namespace tinkertent {
namespace {

using testsupport::jan6;
using namespace std::chrono_literals;

void screenshot(QWidget& window, const std::string& name) {
    const char* dir = std::getenv("TT_SCREENSHOT_DIR");
    if (dir == nullptr) return;
    window.grab().toImage().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

QImage render(QWidget& window) {
    QApplication::processEvents();
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether some pixel of the region is close to the colour (per channel).
bool regionHas(const QImage& image, QRect region, QColor color, int tolerance = 40) {
    region = region.intersected(image.rect());
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= tolerance && std::abs(c.green() - color.green()) <= tolerance &&
                std::abs(c.blue() - color.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

struct PanelRig {
    PanelRig() {
        testsupport::ensureWidgetsApp();
        sources.clock = &clock;
        sources.recentLines = [this] { return lines; };
        sources.dialogueDebug = [this] { return calls; };
        sources.diagnostics = [this] { return diagnostics; };
        sources.attendedFleaID = [this] { return attended; };
        sources.topBonds = [this](const std::string& flea, int limit,
                                  std::function<void(std::vector<BondCount>)> done) {
            bondQueries.emplace_back(flea, limit);
            done(bonds);
        };
        sources.dialogueCacheCount = [this](std::function<void(std::size_t)> done) { done(cacheCount); };
        sources.setAutoSpotlight = [this](bool on) { autoSpotlight.push_back(on); };
    }
    void say(const std::string& flea, std::optional<AgentAction> action, const std::string& text, double age) {
        lines.push_back({flea, action, text, clock.now() - age});
    }
    QRect screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    ManualClock clock{jan6(21, 45)};
    PanelSources sources;
    std::vector<RecentLine> lines;
    std::vector<DialogueDebugEntry> calls;
    SchedulerDiagnostics diagnostics;
    std::optional<std::string> attended;
    std::vector<BondCount> bonds;
    std::vector<std::pair<std::string, int>> bondQueries;
    std::size_t cacheCount = 0;
    std::vector<bool> autoSpotlight;
};

TEST(RecentThoughtsPanelTest, ToggleShowsRefreshesHidesAndShowsAgainInPlace) {
    PanelRig rig;
    rig.say("Nova", AgentAction::perform_signature, "Behold the wire!", 3);
    rig.say("Pip", AgentAction::attempt_bit, "Watch this <b>trick</b> & more", 12);
    TinkertentRecentThoughtsPanel panel(rig.sources);
    EXPECT_EQ(panel.window(), nullptr);

    panel.toggle();
    ASSERT_NE(panel.window(), nullptr);
    EXPECT_TRUE(panel.visible());
    EXPECT_TRUE(panel.refreshing());
    const QRect frame = panel.window()->geometry();
    EXPECT_EQ(frame.size(), QSize(340, 280));
    EXPECT_EQ(frame.right(), rig.screen().right() - 24);
    EXPECT_EQ(frame.top(), rig.screen().top() + 84);
    EXPECT_EQ(panel.textView()->toPlainText().toStdString(),
              QString::fromStdString(RecentThoughtsModel::build(rig.lines, rig.clock.now()).plain()).toStdString());
    // A line from a flea is plain text: the markup shows as it is.
    EXPECT_NE(panel.textView()->toPlainText().indexOf("Watch this <b>trick</b> & more"), -1);

    const QImage image = render(*panel.window());
    screenshot(*panel.window(), "recent-thoughts");
    EXPECT_TRUE(regionHas(image, QRect(2, 2, 4, 4), QColor(13, 13, 13), 6));     // the dark background
    EXPECT_TRUE(regionHas(image, QRect(16, 10, 160, 20), QColor(220, 220, 0)));  // the yellow title
    EXPECT_TRUE(regionHas(image, QRect(12, 40, 300, 40), QColor(200, 200, 0)));  // a yellow head line

    panel.toggle();
    EXPECT_FALSE(panel.visible());
    EXPECT_FALSE(panel.refreshing());

    // Full of lines, the panel still shows the newest at the top after each refresh.
    for (int i = 0; i < 20; ++i) rig.say("Dot", AgentAction::applaud, "filler " + std::to_string(i), 0);
    for (int i = 0; i < 2; ++i) {
        panel.refresh();
        render(*panel.window());
    }
    ASSERT_GT(panel.textView()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(panel.textView()->verticalScrollBar()->value(), 0);

    rig.say("Zing", AgentAction::applaud, "Bravo", 0);
    panel.toggle();
    EXPECT_TRUE(panel.visible());
    EXPECT_TRUE(panel.refreshing());
    EXPECT_EQ(panel.window()->geometry(), frame);
    EXPECT_TRUE(panel.textView()->toPlainText().startsWith("Zing  ·  applauds  ·  just now"));
    panel.hide();
}

TEST(RecentThoughtsPanelTest, ItsCloseButtonAndEscapeCloseItAndItCanTakeTheKeyboard) {
    PanelRig rig;
    TinkertentRecentThoughtsPanel panel(rig.sources);
    panel.show();
    ASSERT_TRUE(panel.visible());
    // Shown without the focus, but a click may give it the keyboard, which Escape then reaches.
    EXPECT_FALSE(panel.window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel.window()->testAttribute(Qt::WA_ShowWithoutActivating));

    QToolButton* close = panel.closeButton();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    const QRect inWindow(close->mapTo(panel.window(), QPoint(0, 0)), close->size());
    EXPECT_TRUE(panel.window()->rect().contains(inWindow)) << "in sight, at the top right";
    EXPECT_GT(inWindow.left(), panel.window()->width() / 2);
    close->click();
    EXPECT_FALSE(panel.visible());
    EXPECT_FALSE(panel.refreshing());

    panel.show();
    ASSERT_TRUE(panel.visible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(panel.textView(), &escape);  // from wherever in the panel the keyboard is
    EXPECT_FALSE(panel.visible());
}

// Each panel is sized by the scale its owner gave it, whatever another owner was given; a scale
// that is not a positive number counts as 1.
TEST(RecentThoughtsPanelTest, EachPanelIsSizedByTheScaleItsOwnerGave) {
    PanelRig rig;
    rig.say("Nova", AgentAction::perform_signature, "Behold the wire!", 3);
    TinkertentRecentThoughtsPanel plain(rig.sources, PanelScale(std::nan("")));
    TinkertentRecentThoughtsPanel large(rig.sources, PanelScale(1.5));
    plain.show();
    large.show();
    ASSERT_NE(plain.window(), nullptr);
    ASSERT_NE(large.window(), nullptr);
    EXPECT_EQ(plain.window()->size(), QSize(340, 280));
    EXPECT_EQ(large.window()->size(), QSize(510, 420));
    EXPECT_EQ(large.window()->geometry().right(), rig.screen().right() - 36);
    EXPECT_EQ(plain.textView()->viewport()->geometry().left(), 12);
    EXPECT_EQ(large.textView()->viewport()->geometry().left(), 18);
    plain.hide();
    large.hide();
}

TEST(DialogueInspectorTest, ShowsTheCountsAndTheCallsNearTheBottomRight) {
    PanelRig rig;
    rig.calls.push_back(
        {"Pip", "clean_success", "thought_bubble", "llm", true, 120, "noFallbackNeeded", "Hup!", rig.clock.now() - 5});
    rig.calls.push_back(
        {"Rex", "refusal", "thought_bubble", "template", false, 3, "llmTimedOut", "No.", rig.clock.now() - 65});
    TinkertentDialogueInspector inspector(rig.sources);
    inspector.toggle();
    ASSERT_TRUE(inspector.visible());
    EXPECT_TRUE(inspector.refreshing());
    EXPECT_EQ(inspector.window()->windowTitle(), "Tinkertent · Dialogue inspector");
    EXPECT_EQ(inspector.window()->geometry().bottom(), rig.screen().bottom() - 80);
    EXPECT_EQ(inspector.statsLabel()->text(), "2 recent · 1 llm · 1 cache hit · 1 fallback");
    EXPECT_TRUE(inspector.textView()->toPlainText().startsWith("Rex  ·  refusal"));
    const QImage image = render(*inspector.window());
    screenshot(*inspector.window(), "dialogue-inspector");
    EXPECT_TRUE(regionHas(image, QRect(14, 30, 500, 30), QColor(129, 156, 182), 12));  // the template call's blue head
    EXPECT_TRUE(regionHas(image, QRect(14, 60, 300, 60), QColor(206, 39, 71), 20));    // its pink fallback line
    inspector.toggle();
    EXPECT_FALSE(inspector.refreshing());
}

TEST(SettingsPanelTest, SwitchesStartOnWriteTheirKeysAndShowTheCache) {
    PanelRig rig;
    testsupport::TempPreferences prefs;
    testsupport::TempDir data;
    std::filesystem::create_directories(data.path() / "Tinkertent");
    std::ofstream(data.path() / "Tinkertent" / "DialogueCache.json") << std::string(1536, 'x');
    rig.cacheCount = 37;
    (*prefs).set(TinkertentSettingsPanel::showMoodBarsKey, std::int64_t{0});  // a number reads as a Boolean
    TinkertentSettingsPanel panel(rig.sources, *prefs, Paths{.dataDir = data.path()});
    panel.toggle();
    ASSERT_TRUE(panel.visible());
    EXPECT_EQ(panel.window()->windowTitle(), "Tinkertent · Agent settings");
    // Centred, with room for the window manager's title bar, which this platform does not draw.
    const int titleBar = 40;
    EXPECT_LE((panel.window()->geometry().center() - rig.screen().center()).manhattanLength(), titleBar);
    EXPECT_TRUE(panel.autoSpotlightToggle()->isChecked());
    EXPECT_TRUE(panel.showThoughtsToggle()->isChecked());
    EXPECT_FALSE(panel.showMoodBarsToggle()->isChecked());
    EXPECT_TRUE(panel.signatureChimeToggle()->isChecked());
    EXPECT_EQ(panel.autoSpotlightToggle()->text(), "Auto-spotlight when idle");
    EXPECT_EQ(panel.cacheStatsLabel()->text(), "Dialogue cache: 37 entries · 1.5 KB on disk");
    screenshot(*panel.window(), "agent-settings");
    // A tick reads plainly: the ticked box holds many more dark pixels than the empty one.
    const auto darkInBox = [](QCheckBox* box) {
        QStyleOptionButton option;
        option.initFrom(box);
        const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        const QImage image = box->grab().toImage().copy(square);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        return n;
    };
    EXPECT_GT(darkInBox(panel.showThoughtsToggle()), darkInBox(panel.showMoodBarsToggle()) + 8);

    panel.autoSpotlightToggle()->click();
    EXPECT_EQ((*prefs).object(TinkertentSettingsPanel::autoSpotlightKey), PrefValue(false));
    EXPECT_EQ(rig.autoSpotlight, std::vector<bool>{false});
    panel.signatureChimeToggle()->click();
    EXPECT_FALSE(TinkertentSettingsPanel::boolFor(*prefs, TinkertentSettingsPanel::signatureChimeKey, true));
    EXPECT_EQ(rig.autoSpotlight.size(), 1u);  // only auto-spotlight tells the host

    panel.toggle();
    EXPECT_FALSE(panel.visible());
    EXPECT_FALSE(panel.refreshing());
    panel.window()->move(0, 0);
    panel.toggle();
    EXPECT_LE((panel.window()->geometry().center() - rig.screen().center()).manhattanLength(), titleBar);
}

TEST(SettingsPanelTest, EveryLineIsWholeAtEachScale) {
    for (const double factor : {1.0, 1.25, 2.0}) {
        SCOPED_TRACE(factor);
        PanelRig rig;
        rig.cacheCount = 12345;
        testsupport::TempPreferences prefs;
        testsupport::TempDir data;
        TinkertentSettingsPanel panel(rig.sources, *prefs, Paths{.dataDir = data.path()}, PanelScale(factor));
        panel.show();
        QWidget* window = panel.window();
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(window->width(), PanelScale(factor).scaled(TinkertentSettingsPanel::width));
        EXPECT_GE(window->height(), PanelScale(factor).scaled(TinkertentSettingsPanel::height));
        // Each text gets the height its lines need at its width, inside the panel: the hint's
        // wrapped second line too.
        for (QWidget* child : window->findChildren<QWidget*>()) {
            const auto* label = qobject_cast<QLabel*>(child);
            const QString text = label != nullptr ? label->text() : child->metaObject()->className();
            const int needed = label != nullptr && label->wordWrap() ? label->heightForWidth(label->width())
                                                                     : child->sizeHint().height();
            EXPECT_GE(child->height(), needed) << text.toStdString();
            EXPECT_LE(child->geometry().bottom(), window->height() - 1) << text.toStdString();
        }
        screenshot(*window, "agent-settings-" + std::to_string(static_cast<int>(factor * 100)));
        panel.hide();
    }
}

TEST(SettingsPanelTest, BoolForAndCacheTexts) {
    testsupport::TempPreferences prefs;
    EXPECT_TRUE(TinkertentSettingsPanel::boolFor(*prefs, "tt_v3_show_thoughts", true));
    EXPECT_FALSE(TinkertentSettingsPanel::boolFor(*prefs, "tt_v3_show_thoughts", false));
    TinkertentSettingsPanel::setBool(*prefs, false, "tt_v3_show_thoughts");
    EXPECT_FALSE(TinkertentSettingsPanel::boolFor(*prefs, "tt_v3_show_thoughts", true));
    (*prefs).set("tt_v3_show_thoughts", std::string("yes"));
    EXPECT_EQ(TinkertentSettingsPanel::boolFor(*prefs, "tt_v3_show_thoughts", false),
              (*prefs).boolValue("tt_v3_show_thoughts"));

    const std::pair<std::uint64_t, std::string> sizes[] = {
        {0, "<1 KB"}, {1023, "<1 KB"}, {1024, "1.0 KB"}, {1536, "1.5 KB"}, {12800, "12.5 KB"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(TinkertentSettingsPanel::cacheStatsText(37, bytes),
                  "Dialogue cache: 37 entries · " + text + " on disk");
    EXPECT_EQ(TinkertentSettingsPanel::fileSize("/no/such/file"), 0u);
}

TEST(DragDownLogTest, SlidesDownWithChipsAndAClickElsewhereSendsItUp) {
    PanelRig rig;
    InputMonitor input;
    for (int i = 0; i < 10; ++i) rig.say("Pip", AgentAction::applaud, "line " + std::to_string(i), (9 - i) * 60.0);
    rig.lines[9].line =
        "A very long line that goes on and on about the trapeze and the wire and the cannon and the "
        "audience until it can no longer fit in two lines of a chip";
    TinkertentDragDownLog log(rig.sources, input);
    log.toggle();
    ASSERT_TRUE(log.visible());
    EXPECT_TRUE(log.monitoring());
    // No click from another program is seen here: it says it goes up by itself, and will.
    EXPECT_TRUE(log.goingUpByItself());
    EXPECT_EQ(log.hintLabel()->text(), "goes up by itself after 8 s");
    EXPECT_TRUE(log.window()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    ASSERT_EQ(log.chipsContainer()->count(), 6);
    QWidget* first = log.chipsContainer()->itemAt(0)->widget();
    auto labels = first->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels[0]->text(), "Pip");
    EXPECT_TRUE(labels[1]->text().endsWith("…"));
    EXPECT_EQ(labels[1]->text().count('\n'), 1);
    EXPECT_EQ(labels[2]->text(), "now");
    EXPECT_EQ(log.chipsContainer()->itemAt(5)->widget()->findChildren<QLabel*>()[2]->text(), "5m");

    // The slide ends 28 points below the top.
    const QRect screen = rig.screen();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            QApplication::processEvents();
            return log.window()->geometry().top() == screen.top() + 28;
        },
        60s, testsupport::Meanwhile::sleep));
    EXPECT_EQ(log.window()->geometry().height(), TinkertentDragDownLog::stripHeight(PanelScale()));
    EXPECT_GE(log.window()->geometry().height(), 86);
    for (int i = 0; i < 6; ++i) {
        const int w = log.chipsContainer()->itemAt(i)->widget()->width();
        EXPECT_GE(w, 180);
        EXPECT_LE(w, 280);
    }
    const QImage image = render(*log.window());
    screenshot(*log.window(), "drag-down-log");
    EXPECT_TRUE(regionHas(image, QRect(24, 6, 150, 14), QColor(200, 200, 0)));  // the title

    log.show();                                            // a second show adds no second monitor
    input.buttonPressed(3, InputMonitor::Source::global);  // a right click does nothing
    input.buttonPressed(1, InputMonitor::Source::local);   // nor one in this program
    QApplication::processEvents();
    EXPECT_TRUE(log.visible());
    input.buttonPressed(1, InputMonitor::Source::global);
    QApplication::processEvents();
    EXPECT_FALSE(log.visible());
    EXPECT_FALSE(log.monitoring());
    EXPECT_FALSE(log.goingUpByItself());
    EXPECT_FALSE(log.refreshing() && log.visible());
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            QApplication::processEvents();
            return !log.window()->isVisible();
        },
        60s, testsupport::Meanwhile::sleep));
    EXPECT_FALSE(log.refreshing());

    rig.lines.clear();
    log.toggle();
    EXPECT_TRUE(log.monitoring());
    ASSERT_EQ(log.chipsContainer()->count(), 1);
    EXPECT_EQ(static_cast<QLabel*>(log.chipsContainer()->itemAt(0)->widget())->text(), "The troupe is quiet.");
    log.toggle();
}

TEST(SignatureToastTest, OneToastInThirtySecondsWithItsChime) {
    testsupport::ensureWidgetsApp();
    ManualClock clock{jan6(10, 0)};
    testsupport::TempPreferences prefs;
    int chimes = 0;
    TinkertentSignatureToast toast({.clock = &clock, .preferences = &*prefs, .chime = [&] { ++chimes; }});
    toast.surface("Nova", AgentAction::perform_signature, "Behold!");
    ASSERT_NE(toast.panel(), nullptr);
    EXPECT_TRUE(toast.panel()->isVisible());
    EXPECT_TRUE(toast.panel()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_EQ(toast.nameLabel()->text(), "NOVA · SIGNATURE MOVE");
    EXPECT_EQ(toast.lineLabel()->text(), "Behold!");
    EXPECT_EQ(chimes, 1);
    EXPECT_EQ(toast.lastMoment(), (SignatureMoment{"Nova", AgentAction::perform_signature, "Behold!"}));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Below the drag-down log's band, so that the two never hide each other.
    EXPECT_EQ(toast.panel()->geometry().top(),
              screen.top() + TinkertentSignatureToast::topBelowScreenTop(PanelScale()));
    EXPECT_GT(toast.panel()->geometry().top(), screen.top() + TinkertentDragDownLog::bandBottom(PanelScale()));
    EXPECT_EQ(toast.panel()->geometry().size(), QSize(360, 72));
    toast.panel()->setWindowOpacity(1);
    const QImage image = render(*toast.panel());
    screenshot(*toast.panel(), "signature-toast");
    EXPECT_TRUE(regionHas(image, QRect(60, 8, 200, 20), QColor(220, 220, 0)));

    // Five seconds after the call it fades out and leaves the screen.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            QApplication::processEvents();
            return !toast.panel()->isVisible();
        },
        std::chrono::seconds(30), testsupport::Meanwhile::sleep));

    clock.advance(10);
    toast.surface("Pip", AgentAction::attempt_bit, "Hup");
    EXPECT_EQ(toast.lastMoment().flea, "Nova");
    EXPECT_EQ(toast.nameLabel()->text(), "NOVA · SIGNATURE MOVE");

    clock.advance(20);
    toast.surface("Pip", AgentAction::attempt_bit, "");
    EXPECT_EQ(toast.nameLabel()->text(), "PIP · BRAVE ATTEMPT");
    EXPECT_EQ(toast.lineLabel()->text(), "");
    EXPECT_EQ(chimes, 1);  // only a signature chimes

    TinkertentSettingsPanel::setBool(*prefs, false, TinkertentSettingsPanel::signatureChimeKey);
    clock.advance(30);
    toast.surface("Zoë", AgentAction::perform_signature, "Quiet now");
    EXPECT_EQ(toast.nameLabel()->text(), "ZOË · SIGNATURE MOVE");
    EXPECT_EQ(chimes, 1);

    EXPECT_EQ(TinkertentSignatureToast::nameLabelText("Dot", AgentAction::join_flea), "DOT · JOIN_FLEA");
    EXPECT_EQ(TinkertentSignatureToast::badgePhrase(AgentAction::initiate_duet), " · started a duet");
    EXPECT_EQ(TinkertentSignatureToast::badgePhrase(AgentAction::pre_action_ritual), " · ritual");
}

TEST(SignatureToastTest, AMomentWhileTheFontsAreReadShowsOnceTheyAreUnlessItsTimeHasPassed) {
    testsupport::ensureWidgetsApp();
    ManualClock clock{jan6(10, 0)};
    testsupport::TempPreferences prefs;
    int chimes = 0;
    TinkertentSignatureToast toast({.clock = &clock, .preferences = &*prefs, .chime = [&] { ++chimes; }});

    StartupFonts::setWindowFontsLoading();
    toast.surface("Nova", AgentAction::perform_signature, "Behold!");
    EXPECT_EQ(toast.panel(), nullptr) << "nothing made while the fonts are read";
    EXPECT_EQ(toast.lastMoment().flea, "Nova") << "the moment counts all the same";
    EXPECT_EQ(chimes, 0);
    clock.advance(4);
    StartupFonts::setWindowFontsReady();
    ASSERT_NE(toast.panel(), nullptr);
    EXPECT_TRUE(toast.panel()->isVisible());
    EXPECT_EQ(toast.lineLabel()->text(), "Behold!");
    EXPECT_EQ(chimes, 1);
    toast.panel()->hide();

    // One whose five seconds passed while the fonts were read is not shown late.
    StartupFonts::setWindowFontsLoading();
    clock.advance(30);
    toast.surface("Pip", AgentAction::perform_signature, "Hup");
    clock.advance(6);
    StartupFonts::setWindowFontsReady();
    EXPECT_FALSE(toast.panel()->isVisible());
    EXPECT_EQ(toast.lineLabel()->text(), "Behold!");
    EXPECT_EQ(toast.lastMoment().flea, "Pip");
    EXPECT_EQ(chimes, 1);
}

TEST(WatchPanelTest, CoversTheScreenAndLeavesOnItsKeys) {
    PanelRig rig;
    rig.say("Nova", AgentAction::perform_signature, "The wire sings tonight", 2);
    rig.diagnostics.push_back({.flea_id = "Nova",
                               .last_tick_at = rig.clock.now(),
                               .attention_weight = 1,
                               .recent_intent_actions = {"rest", "perform_signature"},
                               .mood = MoodDimensions(1, 0, 1, 1)});
    rig.attended = "Nova";
    TinkertentWatchPanel watch(rig.sources);
    watch.toggle();
    ASSERT_TRUE(watch.visible());
    EXPECT_TRUE(watch.refreshing());
    EXPECT_EQ(watch.window()->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(watch.view()->hintAlpha(), 1);
    rig.clock.advance(3.75);
    watch.refresh();
    EXPECT_DOUBLE_EQ(watch.view()->hintAlpha(), 0.5);
    screenshot(*watch.window(), "watch-panel");

    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(watch.view(), &event);
    };
    press(Qt::Key_W);
    EXPECT_TRUE(watch.visible());
    EXPECT_EQ(watch.view()->hintAlpha(), 1);
    press(Qt::Key_Escape);
    EXPECT_FALSE(watch.visible());
    EXPECT_FALSE(watch.refreshing());
    const std::pair<int, Qt::KeyboardModifiers> leaving[] = {
        {Qt::Key_Q, Qt::NoModifier}, {Qt::Key_Q, Qt::ShiftModifier}, {Qt::Key_W, Qt::ControlModifier}};
    for (const auto& [key, modifiers] : leaving) {
        watch.toggle();
        ASSERT_TRUE(watch.visible());
        press(key, modifiers);
        EXPECT_FALSE(watch.visible()) << key;
    }
}

TEST(WatchPanelTest, AFrameDrawsTheGradientTilesAndHint) {
    PanelRig rig;
    rig.diagnostics.push_back({.flea_id = "Nova",
                               .last_tick_at = rig.clock.now(),
                               .attention_weight = 1,
                               .recent_intent_actions = {},
                               .mood = MoodDimensions(1, 1, 1, 1)});
    WatchPanelView view(rig.sources);
    view.resize(1920, 1080);
    view.showHint();
    QImage image(1920, 1080, QImage::Format_RGB32);
    {
        QPainter p(&image);
        WatchPanelPainter painter;
        WatchFrame frame = view.frame();
        frame.t = 0;  // no drift
        painter.paint(p, image.size(), frame);
    }
    image.save(QString::fromStdString(
        std::string(std::getenv("TT_SCREENSHOT_DIR") ? std::getenv("TT_SCREENSHOT_DIR") : "/tmp") +
        "/watch-frame.png"));
    EXPECT_TRUE(regionHas(image, QRect(5, 2, 4, 4), QColor(15, 15, 15), 3));  // the lighter top
    EXPECT_TRUE(regionHas(image, QRect(5, 1074, 4, 4), QColor(0, 0, 0), 2));  // the black bottom
    // Nova's tile is the first: centre x = 960 - 440 + 55; its confidence bar full, in cyan.
    const int cx = 960 - 440 + 55, b = 540 - 80;
    EXPECT_TRUE(regionHas(image, QRect(cx - 32, b - 30, 8, 30), QColor(102, 217, 242), 30));
    // Pip has no entry: its joy bar is half filled (the track above, the colour below).
    const int pip = cx + 110;
    EXPECT_TRUE(regionHas(image, QRect(pip - 14, b - 2, 8, 4), QColor(217, 217, 0), 40));
    EXPECT_FALSE(regionHas(image, QRect(pip - 14, b - 30, 8, 10), QColor(217, 217, 0), 40));
    EXPECT_TRUE(regionHas(image, QRect(860, 1080 - 70, 200, 20), QColor(128, 128, 128), 40));  // the hint
}

TEST(InnerLifePanelTest, ShowsAFleaAndRetargetsToAnother) {
    PanelRig rig;
    rig.say("Nova", AgentAction::perform_signature, "Behold!", 61);
    rig.say("Pip", AgentAction::applaud, "Bravo", 5);
    rig.diagnostics.push_back({.flea_id = "Nova",
                               .last_tick_at = rig.clock.now(),
                               .attention_weight = 1,
                               .recent_intent_actions = {"rest", "perform_signature"},
                               .mood = MoodDimensions(0.8, 0.2, 0.6, 0.9)});
    rig.bonds = {{"Pip", 3}, {"Zing", 1}};
    std::vector<std::pair<std::string, std::string>> timelines;
    TinkertentInnerLifePanel panel(
        rig.sources, [&](const std::string& id, const std::string& name) { timelines.emplace_back(id, name); });
    panel.show("Nova", "Nova the Bold");
    ASSERT_TRUE(panel.visible());
    EXPECT_TRUE(panel.refreshing());
    EXPECT_EQ(panel.window()->windowTitle(), "Inner Life — Nova the Bold");
    EXPECT_EQ(panel.window()->geometry().right(), rig.screen().right() - 384);
    EXPECT_EQ(panel.nameLabel()->text(), "Nova the Bold");
    EXPECT_EQ(panel.voiceLabel()->text(), "Recent: rest · perform_signature");
    EXPECT_EQ(panel.bondsLabel()->text(), "Bonds: Pip ×3 · Zing ×1");
    EXPECT_EQ(rig.bondQueries.back(), (std::pair<std::string, int>{"Nova", 3}));
    EXPECT_TRUE(panel.linesText()->toPlainText().startsWith("perform_signature  ·  1m ago"));
    const QImage image = render(*panel.window());
    screenshot(*panel.window(), "inner-life");
    const QRect place = panel.window()->geometry();

    panel.timelineButton()->click();
    EXPECT_EQ(timelines, (std::vector<std::pair<std::string, std::string>>{{"Nova", "Nova the Bold"}}));

    rig.bonds.clear();
    panel.show("Pip", "Pip");
    EXPECT_EQ(panel.window()->windowTitle(), "Inner Life — Pip");
    EXPECT_EQ(panel.window()->geometry(), place);
    EXPECT_EQ(panel.voiceLabel()->text(), "Recent: —");
    EXPECT_EQ(panel.bondsLabel()->text(), "Bonds: none yet");
    EXPECT_EQ(panel.moodBars()->mood(), MoodDimensions{});
    panel.hide();
    EXPECT_FALSE(panel.refreshing());
}

TEST(InnerLifePanelTest, LongTextsEndInAnEllipsisAndNeverWidenThePanel) {
    PanelRig rig;
    const std::string longName = "Bartholomew Quillfeather the Magnificent, Terror of the High Wire";
    rig.diagnostics.push_back(
        {.flea_id = "Pip",
         .last_tick_at = rig.clock.now(),
         .attention_weight = 1,
         .recent_intent_actions = {"perform_signature", "challenge_rival", "comfort_friend", "perform_signature"},
         .mood = MoodDimensions{}});
    rig.bonds = {{"Bartholomew Quillfeather", 12}, {"Wilhelmina Sparkletoes", 9}, {"Zing", 4}};
    rig.say("Pip", AgentAction::applaud,
            std::string(400, 'w') + " and a very long line that has to wrap inside the panel", 5);
    TinkertentInnerLifePanel panel(rig.sources, [](const std::string&, const std::string&) {});
    panel.show("Pip", longName);
    ASSERT_TRUE(panel.visible());
    QApplication::processEvents();
    screenshot(*panel.window(), "inner-life-long");

    // The content keeps its 320 × 360 points, left of the recent thoughts.
    EXPECT_EQ(panel.window()->size(), QSize(320, 360));
    EXPECT_EQ(panel.window()->geometry().right(), rig.screen().right() - 384);
    for (QLabel* label : {panel.nameLabel(), panel.voiceLabel(), panel.bondsLabel()}) {
        SCOPED_TRACE(label->toolTip().toStdString());
        EXPECT_TRUE(label->text().endsWith(QStringLiteral("…"))) << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), 320 - 32);
        EXPECT_FALSE(label->toolTip().isEmpty()) << "the whole text is a hover away";
    }
    EXPECT_EQ(panel.nameLabel()->toolTip().toStdString(), longName);
    panel.hide();
}

TEST(InnerLifePanelTest, MoodBarsClampAndGrowUpward) {
    testsupport::ensureWidgetsApp();
    MoodDimensions mood;
    mood.confidence = 1.7;  // written directly: out of range
    mood.joy = -0.5;
    mood.pride = 0.5;
    mood.nerves = 0;
    QImage image(288, 60, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        paintMoodBars(p, image.size(), mood, PanelScale());
    }
    // Bar centres at 36, 108, 180, 252; each track spans y 8 to 44.
    EXPECT_TRUE(regionHas(image, QRect(30, 9, 12, 2), QColor(87, 185, 206), 30));    // confidence full to the top
    EXPECT_FALSE(regionHas(image, QRect(102, 40, 12, 3), QColor(217, 217, 0), 40));  // joy empty
    EXPECT_TRUE(regionHas(image, QRect(174, 40, 12, 3), QColor(209, 170, 44), 40));  // pride's lower half
    EXPECT_FALSE(regionHas(image, QRect(174, 10, 12, 3), QColor(209, 170, 44), 40));
    EXPECT_TRUE(regionHas(image, QRect(20, 46, 32, 12), QColor(180, 180, 180), 60));  // "100" below
}

TEST(TimelineWindowTest, OneWindowRetargetedWithItsChart) {
    PanelRig rig;
    rig.say("Nova", AgentAction::attempt_bit, "Hup", 20);
    rig.say("Nova", AgentAction::perform_signature, "Behold!", 10);
    rig.say("Pip", AgentAction::applaud, "Bravo", 5);
    TinkertentTimelineWindow timeline(rig.sources);
    timeline.show("Pip", "Pip");
    timeline.show("Nova", "Nova");
    ASSERT_TRUE(timeline.visible());
    EXPECT_TRUE(timeline.refreshing());
    EXPECT_EQ(timeline.window()->windowTitle(), "Timeline · Nova");
    EXPECT_EQ(timeline.header()->text(), "\u2068Nova\u2069");
    EXPECT_EQ(timeline.summary()->text(), "Today: 2 lines · 1 ✨ · 1 bit");
    EXPECT_EQ(timeline.chart()->buckets()[59], 2);
    EXPECT_TRUE(timeline.textView()->toPlainText().startsWith("signature  ·  10s ago"));
    const QImage image = render(*timeline.window());
    screenshot(*timeline.window(), "timeline");
    // Two lines in the last minute: the busiest bar fills the chart's full height at the right.
    const QRect chart(timeline.chart()->mapTo(timeline.window(), QPoint(0, 0)), timeline.chart()->size());
    EXPECT_TRUE(regionHas(image, QRect(chart.right() - 6, chart.top() + 2, 4, 4), QColor(155, 155, 2), 30));
    EXPECT_FALSE(regionHas(image, QRect(chart.left() + 200, chart.bottom() - 3, 4, 3), QColor(155, 155, 2), 30));

    // A name too long for the window is cut to its width, whole in the tool tip; the window keeps its size.
    const QSize size = timeline.window()->size();
    const std::string longName(80, 'W');
    timeline.show("Long", longName);
    EXPECT_TRUE(timeline.header()->text().contains(QChar(0x2026)));
    EXPECT_LE(timeline.header()->fontMetrics().horizontalAdvance(timeline.header()->text()), size.width());
    EXPECT_EQ(timeline.header()->toolTip().toStdString(), longName);
    EXPECT_EQ(timeline.window()->size(), size);

    timeline.show("Ghost", "Ghost");
    EXPECT_EQ(timeline.summary()->text(), "Today: 0 lines");
    EXPECT_EQ(timeline.textView()->toPlainText(), "\nNo lines from Ghost yet today.");
    timeline.window()->close();
    EXPECT_FALSE(timeline.refreshing());
}

TEST(TimelineWindowTest, AnEmptyHourDrawsOnlyTheBackground) {
    testsupport::ensureWidgetsApp();
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        paintActivityChart(p, image.size(), std::vector<std::int64_t>(60, 0), PanelScale());
    }
    EXPECT_TRUE(regionHas(image, QRect(0, 0, 120, 60), QColor(15, 15, 15), 2));
    EXPECT_FALSE(regionHas(image, QRect(0, 0, 120, 60), QColor(100, 100, 100), 50));  // no caption, no bars
}

}  // namespace
}  // namespace tinkertent

namespace tinkertent {
namespace {

TEST(TinkertentPanelsTest, TheShellsActionsToggleThePanelsAndGoWithThem) {
    testsupport::ensureWidgetsApp();
    testsupport::TempPreferences prefs;
    const PanelSources sources;
    auto panels = std::make_unique<TinkertentPanels>(sources, InputMonitor::shared(), *prefs, Paths::current());
    panels->registerActions();
    ActionRegistry& registry = ActionRegistry::shared();
    const std::pair<const std::string*, PanelController*> actions[] = {
        {&ActionNames::toggleRecentThoughts, &panels->recentThoughts()},
        {&ActionNames::toggleDialogueInspector, &panels->dialogueInspector()},
        {&ActionNames::toggleAgentSettings, &panels->settings()},
        {&ActionNames::toggleWatchPanel, &panels->watch()},
        {&ActionNames::toggleDragDownLog, &panels->dragDownLog()}};
    for (const auto& [name, panel] : actions) {
        SCOPED_TRACE(*name);
        ASSERT_TRUE(registry.run(*name));
        EXPECT_TRUE(panel->visible());
        ASSERT_TRUE(registry.run(*name));
        EXPECT_FALSE(panel->visible());
    }
    panels->showInnerLife("Pip", "Pip");
    EXPECT_TRUE(panels->innerLife().visible());
    EXPECT_EQ(panels->innerLife().window()->windowTitle(), "Inner Life — Pip");

    // Shown or not, the panels go with their owner, and their actions too.
    QPointer<QWidget> innerLifeWindow = panels->innerLife().window();
    panels.reset();
    EXPECT_TRUE(innerLifeWindow.isNull());
    for (const auto& [name, panel] : actions) EXPECT_FALSE(registry.has(*name)) << *name;
}

}  // namespace
}  // namespace tinkertent
