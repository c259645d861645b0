// The program's windows against one another on a private X server, under a window manager that
// stacks and focuses what it manages (openbox, or xfwm4 or metacity as TT_WINDOW_MANAGER says),
// with the strip shown along the screen's bottom as in the program: a window the user asks for
// comes up in front of the program's other windows, whole, and takes the keyboard (the settings
// window over an open chat, the timeline over the panels it is opened from); a panel opened while
// the strip was away moves clear of it, and of its ×, when the strip comes back.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CloseButton.h"
#include "app/SettingsWindow.h"
#include "app/TransparentWindow.h"
#include "chat/TinkertentChatPanel.h"
#include "colony/ColonyWindow.h"
#include "flea/CustomFlea.h"
#include "flea/CustomFleaStore.h"
#include "flea/FleaArtSpec.h"
#include "flea/ProgressionSpec.h"
#include "panels/PanelSources.h"
#include "panels/TinkertentDialogueInspector.h"
#include "panels/TinkertentInnerLifePanel.h"
#include "panels/TinkertentPanels.h"
#include "panels/TinkertentRecentThoughtsPanel.h"
#include "panels/TinkertentSettingsPanel.h"
#include "panels/TinkertentTimelineWindow.h"
#include "panels/TinkertentWatchPanel.h"
#include "platform/desktop/WindowPlacement.h"
#include "platform/desktop/WindowsBackOnScreen.h"
#include "platform/foundation/Paths.h"
#include "platform/input/InputMonitor.h"
#include "support/TempPreferences.h"
#include "support/Wait.h"
#include "support/WidgetsOnXServer.h"
#include "support/XServer.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;
using testsupport::XServer;

std::string managerName() {
    const char* name = std::getenv("TT_WINDOW_MANAGER");
    return name != nullptr ? name : "openbox";
}

void screenshot(const std::string& name) {
    testsupport::runEventsFor(300ms);  // the windows repaint first
    XServer::run({"import", "-window", "root", "/tmp/windows-in-front-" + managerName() + "-" + name + ".png"});
}

xcb_connection_t* connection() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

xcb_window_t rootWindow() { return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root; }

// A window property of 32-bit values (none where it is not set).
std::vector<std::uint32_t> cardinals(xcb_window_t window, const char* name) {
    xcb_connection_t* c = connection();
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (atom == nullptr) return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    std::free(atom);
    std::vector<std::uint32_t> values;
    if (reply != nullptr && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

// The root's child that holds the window (its frame, or the window itself).
xcb_window_t topLevelOf(xcb_window_t window) {
    xcb_connection_t* c = connection();
    for (;;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (tree == nullptr) return XCB_NONE;
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_NONE) return window;
        window = parent;
    }
}

// Where a window shows on the screen: its own rectangle, with the frame the window manager says it
// drew around it (a frame's invisible borders, which metacity's have, are no part of it).
QRect shownRect(xcb_window_t window) {
    xcb_connection_t* c = connection();
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, rootWindow(), 0, 0), nullptr);
    QRect rect;
    if (g != nullptr && at != nullptr) rect = QRect(at->dst_x, at->dst_y, g->width, g->height);
    std::free(g);
    std::free(at);
    const auto extents = cardinals(window, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
    if (extents.size() == 4 && !rect.isNull()) {
        rect.adjust(-static_cast<int>(extents[0]), -static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                    static_cast<int>(extents[3]));
    }
    return rect;
}

// One window of the X server as it stands on the screen: a managed window with its frame, or a
// window of the root's that no window manager frames.
struct Shown {
    xcb_window_t id;
    QRect rect;
};

// The shown windows, bottom first, in the order the server stacks them: what truly covers what,
// whatever the window manager says of it.
std::vector<Shown> stacking() {
    xcb_connection_t* c = connection();
    std::map<xcb_window_t, xcb_window_t> clientOf;  // a frame's window
    for (const std::uint32_t client : cardinals(rootWindow(), "_NET_CLIENT_LIST"))
        clientOf[topLevelOf(client)] = client;
    std::vector<Shown> shown;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, rootWindow()), nullptr);
    if (tree == nullptr) return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        if (!viewable) continue;
        const auto client = clientOf.find(children[i]);
        const xcb_window_t id = client != clientOf.end() ? client->second : children[i];
        shown.push_back({id, shownRect(id)});
    }
    std::free(tree);
    return shown;
}

// The shown windows above `window` that cover part of it, frame and all (a covered title bar
// hides the close button); empty when it shows whole.
std::vector<Shown> coveringWindows(const QWidget& window) {
    const auto id = static_cast<xcb_window_t>(window.winId());
    std::vector<Shown> over;
    std::optional<QRect> own;
    for (const Shown& s : stacking()) {
        if (s.id == id) own = s.rect;
        else if (own && s.rect.intersects(*own)) over.push_back(s);
    }
    if (!own) return {{id, QRect()}};  // not shown at all
    return over;
}

QRect frameOf(const QWidget& window) {
    const auto id = static_cast<xcb_window_t>(window.winId());
    for (const Shown& s : stacking())
        if (s.id == id) return s.rect;
    return {};
}

// The window that has the keyboard focus, as the server says.
xcb_window_t focusedWindow() {
    xcb_connection_t* c = connection();
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t focus = reply != nullptr ? reply->focus : XCB_NONE;
    std::free(reply);
    return focus;
}

std::string describe(const std::vector<Shown>& windows) {
    std::ostringstream s;
    for (const Shown& w : windows) {
        const std::string name = [&] {
            std::string out;
            XServer::run({"xprop", "-id", std::to_string(w.id), "WM_NAME"}, &out);
            return out;
        }();
        s << "0x" << std::hex << w.id << std::dec << " at " << w.rect.x() << "," << w.rect.y() << " " << w.rect.width()
          << "x" << w.rect.height() << " " << name;
    }
    return s.str();
}

// In front and with the keyboard: no window covers any of it, and it has the focus (in itself or
// a child the toolkit gives it to).
bool inFrontWithTheKeyboard(const QWidget& window) {
    if (!window.isVisible() || !coveringWindows(window).empty()) return false;
    const xcb_window_t focus = focusedWindow();
    return focus == static_cast<xcb_window_t>(window.winId()) || QApplication::activeWindow() == &window;
}

// The strip along the screen's bottom, 150 points tall and 80 above the bottom edge, with its × at
// its right end, shown (or not) as the program shows it, across the screen as it changes; the
// program's other windows keep clear of it and of its ×.
class Strip {
public:
    Strip()
        : window_(place()),
          close_(new CloseButton(
              &window_, 1.0, [] {}, [](QWidget*) {})) {
        window_.setObjectName("strip");
        window_.followScreen([](const QRect& screen) { return place(screen); });
        WindowPlacement::keepUncovered(close_);
    }
    static QRect place(const QRect& screen = QGuiApplication::primaryScreen()->geometry()) {
        return {screen.x(), screen.bottom() + 1 - 80 - 150, screen.width(), 150};
    }
    void show() {
        window_.present();
        ASSERT_TRUE(waitUntil([&] { return window_.isVisible() && !frameOf(window_).isNull(); }));
    }
    void hide() { window_.hide(); }
    const TransparentWindow& window() const { return window_; }
    // Where its × is on the screen.
    QRect closeButton() const { return {close_->mapToGlobal(QPoint(0, 0)), close_->size()}; }
    ~Strip() {
        WindowPlacement::keepClearOf(nullptr);
        WindowPlacement::keepUncovered(nullptr);
    }

private:
    TransparentWindow window_;
    CloseButton* close_;  // the window's
};

class WindowsInFrontTest : public ::testing::Test {
protected:
    testsupport::TempPreferences prefs;
    Strip strip;
};

// The program's windows as it makes them: the panels, the Colony and a chat with Pip.
struct ProgramWindows {
    explicit ProgramWindows(Preferences& prefs)
        : panels(sources, InputMonitor::shared(), prefs, Paths::current()),
          fleas(prefs),
          colony({.store = &fleas, .prefs = &prefs, .spec = *shippedProgressionSpec(), .art = &shippedFleaArtSpec()}),
          pip(CustomFlea::make({.name = "Pip", .discoveredAct = "tightrope"}, prefs)) {}
    void openChat() { chat.show(pip, ProgressionSpec{}); }

    const PanelSources sources;
    TinkertentPanels panels;
    CustomFleaStore fleas;
    ColonyWindow colony;
    TinkertentChatPanel chat;
    const CustomFlea pip;
};

// With the chat open and typed into, "Settings…" (as the program opens it: placed, then brought
// forward) comes up over the chat, whole, with its Save and Cancel, and takes the keyboard.
TEST_F(WindowsInFrontTest, TheSettingsWindowComesUpOverAnOpenChat) {
    ASSERT_NO_FATAL_FAILURE(strip.show());
    TinkertentChatPanel chat;
    chat.show(CustomFlea::make({.name = "Pip", .discoveredAct = "tightrope"}, *prefs), ProgressionSpec{});
    ASSERT_TRUE(waitUntil([&] { return chat.panel()->isVisible() && chat.view()->field()->hasFocus(); }));
    ASSERT_TRUE(waitUntil([&] { return inFrontWithTheKeyboard(*chat.panel()); })) << describe(stacking());
    // The user's latest input is in the chat, as when one asks for the settings while chatting.
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", "5", "hello"}), 0);
    ASSERT_TRUE(waitUntil([&] { return chat.view()->field()->text() == "hello"; }));

    SettingsWindow settings(SettingsForm{}, {});
    WindowPlacement::centreOnScreen(settings);
    WindowPlacement::bringToFront(settings);
    // Met: the two overlap, so one must stand in front of the other.
    ASSERT_TRUE(waitUntil([&] { return !frameOf(settings).isNull(); }));
    ASSERT_TRUE(frameOf(settings).intersects(frameOf(*chat.panel())));
    EXPECT_TRUE(waitUntil([&] { return inFrontWithTheKeyboard(settings); }, 30s))
        << "covered by " << describe(coveringWindows(settings));
    screenshot("settings-over-chat");
    // And the chat, asked for again, comes back in front of the settings.
    chat.show(CustomFlea::make({.name = "Pip", .discoveredAct = "tightrope"}, *prefs), ProgressionSpec{});
    EXPECT_TRUE(waitUntil([&] { return inFrontWithTheKeyboard(*chat.panel()); }, 30s))
        << "covered by " << describe(coveringWindows(*chat.panel()));
}

// "Open timeline →" in Inner Life, clicked, brings the timeline up over the Inner Life and Agent
// settings panels, whole, with the keyboard.
TEST_F(WindowsInFrontTest, TheTimelineComesUpOverThePanelsItIsOpenedFrom) {
    ASSERT_NO_FATAL_FAILURE(strip.show());
    const PanelSources sources;
    TinkertentPanels panels(sources, InputMonitor::shared(), *prefs, Paths::current());
    panels.settings().toggle();
    panels.showInnerLife("Nova", "Nova");
    QWidget* agentSettings = panels.settings().window();
    QWidget* innerLife = panels.innerLife().window();
    ASSERT_TRUE(waitUntil([&] {
        return agentSettings->isVisible() && innerLife->isVisible() && !frameOf(*agentSettings).isNull() &&
               !frameOf(*innerLife).isNull();
    })) << describe(stacking());
    // The two side by side, the timeline's button in view.
    agentSettings->move(frameOf(*innerLife).left() - frameOf(*agentSettings).width() - 40, agentSettings->y());
    ASSERT_TRUE(waitUntil([&] { return coveringWindows(*innerLife).empty(); })) << describe(stacking());

    QPushButton* button = panels.innerLife().timelineButton();
    const QPoint at = button->mapToGlobal(button->rect().center());
    ASSERT_EQ(XServer::run({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"}), 0);
    TinkertentTimelineWindow& timeline = panels.timeline();
    ASSERT_TRUE(waitUntil([&] { return timeline.window() != nullptr && !frameOf(*timeline.window()).isNull(); }));
    // Met: the timeline overlaps both panels.
    ASSERT_TRUE(frameOf(*timeline.window()).intersects(frameOf(*agentSettings)));
    ASSERT_TRUE(frameOf(*timeline.window()).intersects(frameOf(*innerLife)));
    EXPECT_TRUE(waitUntil([&] { return inFrontWithTheKeyboard(*timeline.window()); }, 30s))
        << "covered by " << describe(coveringWindows(*timeline.window()));
    screenshot("timeline-over-panels");

    // Put away into its icon, it comes back in front from the button.
    const std::string id = std::to_string(timeline.window()->winId());
    ASSERT_EQ(XServer::run({"xdotool", "windowminimize", id}), 0);
    ASSERT_TRUE(waitUntil([&] { return frameOf(*timeline.window()).isNull(); })) << describe(stacking());
    ASSERT_EQ(XServer::run({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"}), 0);
    EXPECT_TRUE(waitUntil([&] { return inFrontWithTheKeyboard(*timeline.window()); }, 30s))
        << "covered by " << describe(coveringWindows(*timeline.window()));
}

// Another program's window, in the screen's bottom left corner beneath the strip (started beside
// the window manager): where the user last clicked before asking for one of this program's windows
// (as on a tray's menu that the desktop's panel draws, or in any other program). The window manager
// hears of that click, and this program does not.
constexpr QRect kElsewhere(8, 900 - 60, 240, 40);  // on the test's screen of 1440 × 900

class Elsewhere {
public:
    // Shown and framed by the window manager.
    bool shown() const {
        std::string ids;
        XServer::run({"xdotool", "search", "--onlyvisible", "--name", "^Native typing$"}, &ids);
        if (ids.empty()) return false;
        window_ = static_cast<xcb_window_t>(std::stoul(ids.substr(0, ids.find('\n'))));
        return !cardinals(window_, "_NET_FRAME_EXTENTS").empty();
    }
    // A click in it, which gives it the keyboard: true once it has it.
    bool click() const {
        const QPoint at = kElsewhere.center();
        XServer::run({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
        return waitUntil([&] { return focusedWindow() == window_; });
    }

private:
    mutable xcb_window_t window_ = XCB_NONE;
};

// Counts the presses of the mouse that reach a window of the program's.
class PressesIn : public QObject {
public:
    explicit PressesIn(const QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_)
            ++count;
        return false;
    }

private:
    const QWidget& window_;
};

// A click in the window's own area (its client, not its frame), as the user makes to work in it,
// in the margin along its top, where no control is; true once the program has it, and so the window
// manager, which hears of it first.
bool clickIn(const QWidget& window) {
    PressesIn presses(window);
    const QPoint at = window.mapToGlobal(QPoint(window.width() / 2, 4));
    XServer::run({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
    return waitUntil([&] { return presses.count > 0; });
}

// Each window the user can ask for, asked for in turn as the program asks for it (the tray's
// rows, the hotkeys, the control menu and the other windows all come to the same calls), over all
// the others shown: it comes up in front of every one of them, whole, and takes the keyboard where
// it has something to type or move through; a panel to glance at leaves the keyboard where it was.
// Before each, the user's last click is in the window in front, or in another program, which this
// program does not hear of (a tray's menu): the window still comes up in front.
TEST_F(WindowsInFrontTest, EachWindowAskedForComesUpInFrontOfAllTheOthers) {
    ASSERT_NO_FATAL_FAILURE(strip.show());
    Elsewhere elsewhere;
    ASSERT_TRUE(waitUntil([&] { return elsewhere.shown(); })) << describe(stacking());

    ProgramWindows program(*prefs);
    TinkertentPanels& panels = program.panels;
    std::unique_ptr<SettingsWindow> settings;

    struct Asked {
        const char* name;
        std::function<void()> ask;
        std::function<QWidget*()> window;
        bool takesKeyboard;
    };
    const std::vector<Asked> windows = {
        {"the Colony", [&] { program.colony.open(); }, [&] { return program.colony.window(); }, true},
        {"the chat", [&] { program.openChat(); }, [&] { return program.chat.panel(); }, true},
        {"the settings",
         [&] {
             // As the program opens it: made and placed once, then brought forward.
             if (!settings) {
                 settings = std::make_unique<SettingsWindow>(SettingsForm{}, SettingsWindow::Actions{});
                 WindowPlacement::centreOnScreen(*settings);
             }
             WindowPlacement::bringToFront(*settings);
         },
         [&] { return settings.get(); }, true},
        {"the recent thoughts", [&] { panels.recentThoughts().toggle(); },
         [&] { return panels.recentThoughts().window(); }, false},
        {"the agent settings", [&] { panels.settings().toggle(); }, [&] { return panels.settings().window(); }, true},
        {"an inner life", [&] { panels.showInnerLife("Nova", "Nova"); }, [&] { return panels.innerLife().window(); },
         false},
        {"the timeline", [&] { panels.timeline().show("Nova", "Nova"); }, [&] { return panels.timeline().window(); },
         true},
        {"the dialogue inspector", [&] { panels.dialogueInspector().toggle(); },
         [&] { return panels.dialogueInspector().window(); }, true},
        {"the watch panel", [&] { panels.watch().toggle(); }, [&] { return panels.watch().window(); }, true},
    };

    QWidget* front = nullptr;
    const auto askFor = [&](const Asked& asked, bool lastClickElsewhere) {
        SCOPED_TRACE(std::string(asked.name) + (lastClickElsewhere ? ", last click in another program" : ""));
        if (lastClickElsewhere) {
            ASSERT_TRUE(elsewhere.click()) << describe(stacking());
        } else if (front != nullptr) {
            ASSERT_TRUE(clickIn(*front)) << describe(stacking());
        }
        const xcb_window_t focusBefore = focusedWindow();
        asked.ask();
        QWidget* window = asked.window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(waitUntil([&] { return window->isVisible() && !frameOf(*window).isNull(); }))
            << describe(stacking());
        EXPECT_TRUE(waitUntil([&] { return coveringWindows(*window).empty(); }, 30s))
            << "covered by " << describe(coveringWindows(*window));
        if (asked.takesKeyboard) {
            EXPECT_TRUE(waitUntil([&] { return inFrontWithTheKeyboard(*window); }, 30s))
                << "the keyboard is with 0x" << std::hex << focusedWindow();
        } else {
            EXPECT_EQ(focusedWindow(), focusBefore) << "a panel to glance at took the keyboard";
        }
        front = window;
    };

    // Each in turn, over those before it; the watch panel last, over everything.
    for (std::size_t i = 0; i < windows.size(); ++i) askFor(windows[i], i % 2 == 0);
    screenshot("each-over-the-others");
    // Escape leaves the watch panel, which has the keyboard.
    ASSERT_TRUE(waitUntil([&] {
        return focusedWindow() == static_cast<xcb_window_t>(panels.watch().window()->winId());
    })) << "the keyboard is with 0x"
        << std::hex << focusedWindow();
    ASSERT_EQ(XServer::run({"xdotool", "key", "Escape"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !panels.watch().visible(); }));
    front = nullptr;
    // With all the others shown, each asked for again comes over them (a panel with a toggle is
    // hidden by asking again, and shown by the next ask).
    for (const bool elsewhereFirst : {true, false}) {
        for (const Asked& asked : windows) {
            if (std::string(asked.name) == "the watch panel") continue;
            const bool toggles = asked.window()->isVisible() && (std::string(asked.name) == "the recent thoughts" ||
                                                                 std::string(asked.name) == "the agent settings" ||
                                                                 std::string(asked.name) == "the dialogue inspector");
            if (toggles) {
                asked.ask();
                ASSERT_TRUE(waitUntil([&] { return !asked.window()->isVisible(); }));
            }
            askFor(asked, elsewhereFirst);
        }
    }
    screenshot("each-again");
}

// The screen made small under the program's windows, each where it opened on the larger screen
// (800 × 600, the strip then at 370–520): every one comes back inside it clear of the strip and its
// ×, shorter where its content scrolls (the chat's field, above its transcript, in sight), as one
// the window manager itself moved onto the smaller screen over the strip does; one that cannot be
// as short as the room leaves the × uncovered. They stay clear once the screen is large again.
TEST_F(WindowsInFrontTest, OnASmallScreenEveryWindowKeepsClearOfTheStripAndItsClose) {
    const XServer::Mode large{1440, 900}, small{800, 600};
    ASSERT_TRUE(XServer::addModes({small}));
    struct Restore {
        ~Restore() { XServer::setMode({1440, 900}); }
    } restore;
    WindowsBackOnScreen::watch();
    ASSERT_NO_FATAL_FAILURE(strip.show());

    ProgramWindows program(*prefs);
    TinkertentPanels& panels = program.panels;
    ColonyWindow& colony = program.colony;
    TinkertentChatPanel& chat = program.chat;
    SettingsWindow settings(SettingsForm{}, {});
    colony.open();
    program.openChat();
    WindowPlacement::centreOnScreen(settings);
    WindowPlacement::bringToFront(settings);
    panels.recentThoughts().toggle();
    panels.settings().toggle();
    panels.showInnerLife("Nova", "Nova");
    panels.timeline().show("Nova", "Nova");
    panels.dialogueInspector().toggle();
    const std::vector<std::pair<const char*, QWidget*>> windows = {
        {"the Colony", colony.window()},
        {"the chat", chat.panel()},
        {"the settings", &settings},
        {"the recent thoughts", panels.recentThoughts().window()},
        {"the agent settings", panels.settings().window()},
        {"an inner life", panels.innerLife().window()},
        {"the timeline", panels.timeline().window()},
        {"the dialogue inspector", panels.dialogueInspector().window()},
    };
    // And one that cannot be shorter than 480, at the right of the screen where the × will be.
    QWidget tall(nullptr, WindowPlacement::kAskedForWindow);
    tall.setWindowTitle("No shorter");
    tall.setMinimumSize(300, 480);
    tall.move(large.width - 340, 60);
    WindowPlacement::keepWithinArea(tall);
    WindowPlacement::bringToFront(tall);
    for (const auto& [name, window] : windows)
        ASSERT_TRUE(waitUntil([&] { return !frameOf(*window).isNull(); })) << name << "\n" << describe(stacking());
    ASSERT_TRUE(waitUntil([&] { return !frameOf(tall).isNull(); }));
    // Where the screen has room, each keeps its least size.
    const std::pair<QWidget*, QSize> leastSizes[] = {
        {colony.window(), ColonyView::leastSize},
        {chat.panel(), QSize(TinkertentChatPanel::leastWidth, TinkertentChatPanel::leastHeight)},
        {panels.innerLife().window(), QSize(TinkertentInnerLifePanel::width, TinkertentInnerLifePanel::height)},
    };
    for (const auto& [window, least] : leastSizes) {
        const QSize was = window->size();
        window->resize(10, 10);
        EXPECT_EQ(window->size(), least) << window->windowTitle().toStdString();
        window->resize(was);
    }

    ASSERT_TRUE(XServer::setMode(small));
    const QRect screen(0, 0, small.width, small.height);
    ASSERT_TRUE(waitUntil([&] { return frameOf(strip.window()) == Strip::place(screen); })) << describe(stacking());
    const auto clear = [&](QWidget& window) {
        const QRect frame = frameOf(window);
        return !frame.isNull() && screen.contains(frame) && !frame.intersects(Strip::place(screen)) &&
               !frame.intersects(strip.closeButton());
    };
    for (const auto& [name, window] : windows) {
        EXPECT_TRUE(waitUntil([&] { return clear(*window); })) << name << "\n" << describe(stacking());
    }
    // Too tall for the room above the strip, it covers part of the strip, never the ×.
    EXPECT_TRUE(waitUntil([&] {
        const QRect frame = frameOf(tall);
        return screen.contains(frame) && !frame.intersects(strip.closeButton());
    })) << describe(stacking());
    QLineEdit* field = chat.view()->field();
    const QRect fieldPlace(field->mapToGlobal(QPoint(0, 0)), field->size());
    EXPECT_TRUE(field->isVisible() && frameOf(*chat.panel()).contains(fieldPlace)) << "the chat's field is cut off";
    screenshot("small-screen");

    // Large again: each stays where it is, clear of the strip.
    ASSERT_TRUE(XServer::setMode(large));
    // Once the program and the window manager (its work area) have heard of it.
    const QRect whole(0, 0, large.width, large.height);
    ASSERT_TRUE(waitUntil([&] {
        const QScreen* primary = QGuiApplication::primaryScreen();
        return primary->geometry() == whole && primary->availableGeometry() == whole;
    }));
    ASSERT_TRUE(waitUntil([&] { return frameOf(strip.window()) == Strip::place(); })) << describe(stacking());
    for (const auto& [name, window] : windows) {
        EXPECT_TRUE(waitUntil([&] { return !frameOf(*window).intersects(Strip::place()); })) << name;
    }
}

// What the window manager is sent: a window asked for is asked in the user's name (a pager's or a
// tray's) at the server's time now, which no focus-stealing prevention refuses; without a time
// mutter would call each request buggy on its console.
TEST_F(WindowsInFrontTest, AWindowIsAskedForInTheUsersNameAtTheServersTimeNow) {
    // A listener of its own to the requests sent to the root window, as the window manager gets them.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // And the server's time before the ask: that of a change of a property of the root's.
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &events);
    xcb_change_property(c, XCB_PROP_MODE_APPEND, root, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    const auto next = [&]() -> xcb_generic_event_t* {
        xcb_generic_event_t* event = nullptr;
        (void)waitUntil([&] { return (event = xcb_poll_for_event(c)) != nullptr; }, 30s);
        return event;
    };
    std::uint32_t before = 0;
    while (before == 0) {
        xcb_generic_event_t* event = next();
        ASSERT_NE(event, nullptr);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY)
            before = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
    }

    QWidget window;
    window.setWindowTitle("Asked for");
    window.resize(200, 100);
    WindowPlacement::bringToFront(window);
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_intern_atom_reply_t* active =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 18, "_NET_ACTIVE_WINDOW"), nullptr);
    ASSERT_NE(active, nullptr);
    std::optional<std::pair<std::uint32_t, std::uint32_t>> asked;  // the source and the time
    while (!asked) {
        xcb_generic_event_t* event = next();
        ASSERT_NE(event, nullptr) << "no _NET_ACTIVE_WINDOW for the window";
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == active->atom && message->window == id)
                asked.emplace(message->data.data32[0], message->data.data32[1]);
        }
        std::free(event);
    }
    std::free(active);
    xcb_disconnect(c);
    EXPECT_EQ(asked->first, 2u) << "not in the user's name";
    EXPECT_GE(asked->second, before) << "at a time older than the ask";
}

// A panel opened while the strip was away (menu-bar mode) stands where the strip comes back; it
// moves clear of the strip and its × as the strip shows, and one opened again later stays clear.
TEST_F(WindowsInFrontTest, APanelOpenedWhileTheStripWasAwayMovesClearWhenItComesBack) {
    const PanelSources sources;
    TinkertentPanels panels(sources, InputMonitor::shared(), *prefs, Paths::current());
    TinkertentDialogueInspector& inspector = panels.dialogueInspector();
    inspector.show();
    QWidget* window = inspector.window();
    ASSERT_TRUE(waitUntil([&] { return window->isVisible() && !frameOf(*window).isNull(); }));
    // Met: in its own place, over where the strip shows.
    ASSERT_TRUE(frameOf(*window).intersects(Strip::place())) << describe(stacking());
    const QSize size = window->size();

    ASSERT_NO_FATAL_FAILURE(strip.show());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const auto clear = [&] {
        const QRect frame = frameOf(*window);
        return !frame.isNull() && !frame.intersects(Strip::place()) && screen.contains(frame);
    };
    EXPECT_TRUE(waitUntil(clear)) << describe(stacking());
    EXPECT_EQ(window->size(), size) << "the room above the strip holds it whole";
    screenshot("inspector-clear-of-the-strip");

    // Moved over the strip's place while the strip is away, then closed: it shows clear of the
    // strip once that has come back.
    strip.hide();
    window->move(window->x(), Strip::place().top() - 40);
    ASSERT_TRUE(waitUntil([&] { return frameOf(*window).intersects(Strip::place()); })) << describe(stacking());
    inspector.hide();
    ASSERT_NO_FATAL_FAILURE(strip.show());
    inspector.show();
    EXPECT_TRUE(waitUntil([&] { return window->isVisible() && clear(); })) << describe(stacking());
}

}  // namespace
}  // namespace tinkertent

int main(int argc, char** argv) {
    const std::string manager = tinkertent::managerName();
    std::vector<std::string> command = {"openbox"};
    if (manager == "xfwm4") {
        // xfwm4 reads its settings over a session bus of its own; the whole group goes when told
        // to, the bus with it.
        command = {"setsid", "sh", "-c",
                   "trap 'trap - TERM; kill 0' TERM; NO_AT_BRIDGE=1 dbus-run-session -- xfwm4 --compositor=off & "
                   "wait"};
    } else if (manager == "metacity") {
        command = {"metacity"};
    }
    const QRect& elsewhere = tinkertent::kElsewhere;
    const std::string geometry = std::to_string(elsewhere.width()) + "x" + std::to_string(elsewhere.height()) + "+" +
                                 std::to_string(elsewhere.x()) + "+" + std::to_string(elsewhere.y());
    return tinkertent::testsupport::runTestsOnXServer(
        argc, argv, {{"env", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb", TT_NATIVE_WINDOW, "-geometry", geometry}},
        std::move(command));
}
