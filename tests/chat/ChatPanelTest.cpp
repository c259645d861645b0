// The chat panel on a private X server: a message typed with xdotool is answered by a loopback
// model server that streams its reply; the live text shows in the bubble while it streams and
// the linted reply stays; a message that mentions a crisis gets the calm line and a footer whose
// link opens the browser, and none of the crisis messages, as people write them, reaches the
// model server, up or down. Screenshots go to /tmp/chat-panel-*.png.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextDocument>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "chat/FleaConversationPrompts.h"
#include "chat/FleaConversationRouter.h"
#include "chat/FleaConversationSafety.h"
#include "chat/TinkertentChatPanel.h"
#include "colony/ColonyWindow.h"
#include "flea/CustomFleaStore.h"
#include "flea/ProgressionSpec.h"
#include "platform/desktop/WindowPlacement.h"
#include "platform/foundation/Clock.h"
#include "platform/model/LocalModelClient.h"
#include "platform/net/HttpClient.h"
#include "support/MainThreadLoop.h"
#include "support/ModelServerReplies.h"
#include "support/TempDir.h"
#include "support/TempPreferences.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"
#include "support/WidgetsOnXServer.h"
#include "support/XServer.h"

namespace tinkertent {
namespace {

using namespace std::chrono_literals;
using testsupport::TempDir;
using testsupport::waitUntil;
using testsupport::XServer;

// Milliseconds between typed keys. The X server queues them in order and every wait below looks
// for the whole text, so typing at a human pace only adds waiting (a message takes a second).
constexpr const char* kKeyDelay = "2";

void screenshot(const char* name) {
    testsupport::runEventsFor(300ms);  // the window repaints first
    XServer::run({"import", "-window", "root", std::string("/tmp/chat-panel-") + name + ".png"});
}

// The panel's chat, answered by this router.
TinkertentChatPanel::Services answeredBy(FleaConversationRouter& router) {
    return {.chat = TinkertentChatPanel::answeredBy([&router]() -> FleaConversationRouter& { return router; }),
            .art = &shippedFleaArtSpec()};
}

// Types a message into the chat and sends it with Return; waits for the reply.
void send(TinkertentChatPanel& chat, const std::string& message) {
    FleaChatViewModel& model = chat.view()->model();
    const std::size_t before = model.turns().size();
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", kKeyDelay, message}), 0);
    ASSERT_TRUE(waitUntil([&] { return chat.view()->field()->text().toStdString() == message; }))
        << chat.view()->field()->text().toStdString();
    ASSERT_EQ(XServer::run({"xdotool", "key", "Return"}), 0);
    ASSERT_TRUE(waitUntil([&] { return model.turns().size() == before + 2 && !model.isSending(); }, 20s));
}

// Clicks a widget where it is on the screen.
void click(QWidget* widget) {
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    ASSERT_EQ(XServer::run({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"}), 0);
}

// Starts a new conversation with the band's button, as a user does, and says yes to the flea's
// question.
void startAfresh(TinkertentChatPanel& chat) {
    auto* afresh = chat.view()->findChild<QPushButton*>("newConversation");
    auto* yes = chat.view()->findChild<QPushButton*>("confirmNewConversation");
    ASSERT_NE(afresh, nullptr);
    ASSERT_NE(yes, nullptr);
    ASSERT_TRUE(waitUntil([&] { return afresh->isVisible() && afresh->isEnabled(); }));
    click(afresh);
    ASSERT_TRUE(waitUntil([&] { return yes->isVisible(); }));
    EXPECT_TRUE(chat.view()->model().inCare());  // nothing ends before the answer
    click(yes);
    ASSERT_TRUE(waitUntil([&] { return !chat.view()->model().inCare() && chat.view()->bubbleTexts().size() == 1; }));
}

// Clicks the link in a label, where its text is drawn in the link's blue.
void clickLink(QLabel* label) {
    const QImage drawn = label->grab().toImage();
    QPoint sum;
    int pixels = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb c = drawn.pixel(x, y);
            if (qBlue(c) > qRed(c) + 60) {
                sum += QPoint(x, y);
                ++pixels;
            }
        }
    }
    ASSERT_GT(pixels, 20);
    const QPoint at = label->mapToGlobal(sum / pixels * label->width() / std::max(1, drawn.width()));
    ASSERT_EQ(XServer::run({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"}), 0);
}

// How the model server behaves: cheering anything on, failing, or not there at all.
enum class Model { cheerful, failing, unreachable };

// The panel's chat with Pip, in the given voice, answered by a router whose model server behaves
// as asked and records what it is sent.
struct ChatWithModel {
    testsupport::TestHttpServer server;
    HttpClient http;
    testsupport::TempPreferences prefs;
    std::unique_ptr<FleaConversationRouter> router;
    TinkertentChatPanel chat;
    CustomFlea pip;

    ChatWithModel(Model state, const std::string& voice)
        : pip(CustomFlea::make({.name = "Pip", .discoveredAct = "tightrope", .voiceStyleRaw = voice}, *prefs)) {
        if (state == Model::failing) {
            server.answer("POST", "/v1/chat/completions", {.status = 500, .body = R"({"error":"out of memory"})"});
        } else {
            server.stream(
                "POST", "/v1/chat/completions",
                {.pieces = testsupport::chatStream({"Yay!!! That sounds AMAZING! ", "Let's celebrate!"}), .gap = 20ms});
        }
        const std::string url = state == Model::unreachable ? "http://127.0.0.1:1" : server.url("/");
        router = std::make_unique<FleaConversationRouter>(FleaConversationRouter::Init{
            .model = std::make_shared<LocalModelClient>(ModelConfiguration{.baseURL = url}, &http),
            .preferences = *prefs,
            .clock = SystemClock::shared(),
            .track = [](std::string_view) {}});
        chat.setServices(answeredBy(*router));
    }

    CustomFlea flea(const std::string& name) {
        return CustomFlea::make({.name = name, .discoveredAct = "tightrope", .voiceStyleRaw = pip.voiceStyleRaw},
                                *prefs);
    }
    void open() { open(pip); }
    void open(const CustomFlea& flea) {
        chat.show(flea, ProgressionSpec{});
        ASSERT_TRUE(waitUntil([&] {
            return chat.panel()->isVisible() && chat.panel()->isActiveWindow() &&
                   chat.view()->model().flea().id == flea.id && chat.view()->field()->hasFocus();
        }));
    }
};

TEST(ChatPanelTest, ATypedMessageGetsAStreamedLintedReply) {
    testsupport::TestHttpServer server;
    server.stream(
        "POST", "/v1/chat/completions",
        {.pieces = testsupport::chatStream({"Hup", ", the rope", " sang\u2014", "and so", " did I."}), .gap = 400ms});
    HttpClient http;
    testsupport::TempPreferences prefs;
    FleaConversationRouter router(
        {.model = std::make_shared<LocalModelClient>(ModelConfiguration{.baseURL = server.url("/")}, &http),
         .preferences = *prefs,
         .clock = SystemClock::shared(),
         .track = [](std::string_view) {}});
    TinkertentChatPanel chat;
    chat.setServices(answeredBy(router));
    ProgressionSpec spec;
    spec.acts["tightrope"].callingName = "High Wire";
    spec.bodyPalette.push_back({.name = "Plum", .bodyRGB = {0.55, 0.25, 0.55}, .headRGB = {0.7, 0.4, 0.7}});
    const auto pip = CustomFlea::make({.name = "Pip",
                                       .bodyColorIndex = 0,
                                       .hatKind = "crown",
                                       .discoveredAct = "tightrope",
                                       .voiceStyleRaw = "lyrical",
                                       .ambition = "to walk the high wire blindfolded"},
                                      *prefs);
    chat.show(pip, spec);

    QWidget* panel = chat.panel();
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible() && chat.view()->field()->hasFocus(); }));
    EXPECT_EQ(panel->windowTitle(), "Chat with Pip");
    EXPECT_EQ(panel->size(), QSize(460, 560));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((panel->frameGeometry().center() - screen.center()).manhattanLength(), 40);
    ASSERT_EQ(chat.view()->bubbleTexts(),
              std::vector<QString>{"Hi. I was just thinking about to walk the high wire blindfolded."});

    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", kKeyDelay, "How was the show?"}), 0);
    ASSERT_TRUE(waitUntil([&] { return chat.view()->field()->text() == "How was the show?"; }));
    EXPECT_TRUE(chat.view()->sendButton()->isEnabled());
    ASSERT_EQ(XServer::run({"xdotool", "key", "Return"}), 0);

    // The live text grows in the bubble while the model streams.
    FleaChatViewModel& model = chat.view()->model();
    ASSERT_TRUE(
        waitUntil([&] { return model.isSending() && model.partialReply() == "Hup, the rope sang\u2014"; }, 20s));
    ASSERT_TRUE(waitUntil([&] { return chat.view()->bubbleTexts().back() == "Hup, the rope sang\u2014"; }));
    EXPECT_FALSE(chat.view()->field()->isEnabled());
    screenshot("streaming");

    // Then the linted reply takes its place.
    ASSERT_TRUE(waitUntil([&] { return !model.isSending(); }, 20s));
    ASSERT_TRUE(waitUntil([&] { return chat.view()->findChild<QWidget*>("partial") == nullptr; }));
    EXPECT_EQ(chat.view()->bubbleTexts(),
              (std::vector<QString>{"Hi. I was just thinking about to walk the high wire blindfolded.",
                                    "How was the show?", "Hup, the rope sang,and so did I."}));
    EXPECT_TRUE(chat.view()->field()->isEnabled());
    screenshot("reply");

    // A new showing, for another flea, while Pip's next reply is still streaming: a fresh chat
    // that Pip's reply never reaches.
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", kKeyDelay, "And tomorrow?"}), 0);
    ASSERT_EQ(XServer::run({"xdotool", "key", "Return"}), 0);
    ASSERT_TRUE(waitUntil([&] { return model.isSending(); }));
    const std::shared_ptr<FleaChatViewModel> pipChat = model.shared_from_this();
    const auto dot = CustomFlea::make({.name = "Dot", .discoveredAct = "cannon", .voiceStyleRaw = "terse"}, *prefs);
    chat.show(dot, spec);
    EXPECT_EQ(panel->windowTitle(), "Chat with Dot");
    ASSERT_TRUE(waitUntil([&] { return chat.view()->bubbleTexts().size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !pipChat->isSending(); }, 20s));  // Pip's stream runs out meanwhile
    testsupport::runEventsFor(100ms);
    EXPECT_EQ(chat.view()->bubbleTexts(), std::vector<QString>{"Hi. I am near the ring if you want to talk."});
    EXPECT_TRUE(chat.view()->field()->isEnabled());
}

// A paste into the real window, by keys from the clipboard or by the middle button from the
// selection: one within a message's length is taken whole and sent whole; one beyond it is
// refused whole, a line by the field says so, and what was typed before it stays.
TEST(ChatPanelTest, APasteIsTakenWholeOrRefusedWholeWithALineThatSaysSo) {
    ChatWithModel with(Model::cheerful, "deadpan");
    ASSERT_NO_FATAL_FAILURE(with.open());
    TinkertentChatPanel& chat = with.chat;
    QLineEdit* field = chat.view()->field();
    auto* notice = chat.view()->findChild<QLabel*>("tooLongNotice");
    ASSERT_NE(notice, nullptr);
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", kKeyDelay, "look: "}), 0);
    ASSERT_TRUE(waitUntil([&] { return field->text() == "look: "; }));

    const QString tooLong(40'000, 'x');
    QGuiApplication::clipboard()->setText(tooLong, QClipboard::Clipboard);
    ASSERT_EQ(XServer::run({"xdotool", "key", "ctrl+v"}), 0);
    ASSERT_TRUE(waitUntil([&] { return notice->isVisible(); }));
    EXPECT_EQ(notice->text(),
              "That's too long for me: 32,767 characters at most, and that would make 40,006. Nothing of it was "
              "added.");
    EXPECT_EQ(field->text(), "look: ");
    screenshot("paste-too-long");

    // The selection, pasted with the middle button, once the line has gone with the next key.
    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", kKeyDelay, "a"}), 0);
    ASSERT_TRUE(waitUntil([&] { return !notice->isVisible() && field->text() == "look: a"; }));
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
    QGuiApplication::clipboard()->setText(tooLong, QClipboard::Selection);
    const QPoint middle = field->mapToGlobal(field->rect().center());
    ASSERT_EQ(
        XServer::run({"xdotool", "mousemove", std::to_string(middle.x()), std::to_string(middle.y()), "click", "2"}),
        0);
    ASSERT_TRUE(waitUntil([&] { return notice->isVisible(); }));
    EXPECT_EQ(field->text(), "look: a");

    // A long paste that fits is taken and sent whole.
    QString fits;
    for (int line = 0; fits.size() < 6'000; ++line) {
        fits += QString("The rope sang over the ring while the crowd cheered the little acrobat, line %1. ").arg(line);
    }
    QGuiApplication::clipboard()->setText(fits, QClipboard::Clipboard);
    ASSERT_EQ(XServer::run({"xdotool", "key", "ctrl+v"}), 0);
    ASSERT_TRUE(waitUntil([&] { return field->text().size() > fits.size(); }));
    EXPECT_FALSE(notice->isVisible());
    const std::string whole = ("look: a" + fits).toStdString();
    ASSERT_EQ(field->text().toStdString(), whole);
    ASSERT_EQ(XServer::run({"xdotool", "key", "Return"}), 0);
    ASSERT_TRUE(waitUntil([&] { return with.server.requestCount() == 1u; }, 20s));
    const auto sent = nlohmann::json::parse(with.server.requests().at(0).body)["messages"].back()["content"];
    EXPECT_EQ(sent, QString::fromStdString(whole).trimmed().toStdString());  // trimmed as every message is
    ASSERT_TRUE(waitUntil([&] { return !chat.view()->model().isSending(); }, 20s));
    EXPECT_EQ(chat.view()->bubbleTexts().at(1).toStdString(), sent);
}

TEST(ChatPanelTest, WhileTheModelServerCannotBeReachedAQuietLineSaysWhereItWasLookedFor) {
    HttpClient http;
    testsupport::TempPreferences prefs;
    FleaConversationRouter router(
        {.model = std::make_shared<LocalModelClient>(ModelConfiguration{.baseURL = "http://127.0.0.1:1"}, &http),
         .preferences = *prefs,
         .clock = SystemClock::shared(),
         .track = [](std::string_view) {}});
    TinkertentChatPanel chat;
    chat.setServices(answeredBy(router));
    const auto pip = CustomFlea::make({.name = "Pip", .discoveredAct = "tightrope", .voiceStyleRaw = "terse"}, *prefs);
    chat.show(pip, ProgressionSpec{});
    ASSERT_TRUE(waitUntil([&] { return chat.panel()->isVisible() && chat.view()->field()->hasFocus(); }));
    auto* notice = chat.view()->findChild<QLabel*>("modelNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());

    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", kKeyDelay, "How was the show?"}), 0);
    ASSERT_TRUE(waitUntil([&] { return chat.view()->sendButton()->isEnabled(); }));
    ASSERT_EQ(XServer::run({"xdotool", "key", "Return"}), 0);
    ASSERT_TRUE(waitUntil([&] { return chat.view()->model().turns().size() == 3; }, 20s));
    // The flea still answers in its voice; beside the bubbles, a line says the server is out of reach.
    EXPECT_EQ(
        chat.view()->bubbleTexts().back().toStdString(),
        FleaConversationPrompts::templateFallback(chat.view()->model().conversationContext(), "How was the show?"));
    ASSERT_TRUE(waitUntil([&] { return notice->isVisible(); }));
    EXPECT_EQ(notice->text(), "Can't reach the model server at http://127.0.0.1:1.");
    screenshot("model-unreachable");
}

// A program of the test's own on the X server (a compositing manager), ended with the test.
class Helper {
public:
    explicit Helper(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
    }
    ~Helper() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// A frameless window of one colour at `area`, at `opacity`.
std::unique_ptr<QWidget> plainWindow(QColor colour, QRect area, double opacity = 1) {
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setAutoFillBackground(true);
    QPalette p = window->palette();
    p.setColor(QPalette::Window, colour);
    window->setPalette(p);
    window->setGeometry(area);
    window->setWindowOpacity(opacity);
    window->show();
    return window;
}

QImage screenImage() {
    testsupport::runEventsFor(500ms);  // drawn, and composited
    const std::string file = "/tmp/chat-panel-screen.png";
    if (XServer::run({"import", "-window", "root", file}) != 0) return {};
    return QImage(QString::fromStdString(file));
}

// Under a compositing manager nothing of the Colony shows through the chat opened over it: the
// conversation's ground is of its own colour alone. The compositor first shows that it blends
// what a window asks it to: a half-transparent window lets what is under it through.
TEST(ChatPanelTest, UnderACompositorNothingOfTheColonyShowsThroughTheChat) {
    Helper compositor({"xcompmgr"});
    ASSERT_TRUE(compositor.started());
    const QRect probeArea(40, 40, 120, 120);
    auto white = plainWindow(Qt::white, probeArea);
    ASSERT_TRUE(waitUntil([&] { return white->isVisible(); }));
    testsupport::runEventsFor(300ms);
    auto veil = plainWindow(Qt::black, probeArea, 0.5);
    ASSERT_TRUE(waitUntil([&] {
        const QImage probe = screenImage();
        return !probe.isNull() && std::abs(qRed(probe.pixel(probeArea.center())) - 128) < 24;
    })) << "the compositor blends a half-transparent window";
    veil.reset();
    white.reset();

    testsupport::TempPreferences prefs;
    CustomFleaStore fleas(*prefs);
    ColonyWindow colony(
        {.store = &fleas, .prefs = &*prefs, .spec = *shippedProgressionSpec(), .art = &shippedFleaArtSpec()});
    colony.open();
    ASSERT_TRUE(waitUntil([&] { return colony.window()->isVisible(); }));
    // A flea chosen: its detail, with its level and its acts, fills the Colony's right side.
    fleas.add(CustomFlea::make({.name = "Crumb", .discoveredAct = "tightrope", .xp = 900}, *prefs));
    ASSERT_TRUE(waitUntil([&] { return colony.view()->list()->count() == 1; }));
    colony.view()->list()->item(0)->setSelected(true);
    ChatWithModel with(Model::cheerful, "deadpan");
    ASSERT_NO_FATAL_FAILURE(with.open());
    QWidget* transcript = with.chat.view()->transcript()->viewport();
    // The transcript's empty ground, below the greeting, is over the Colony and its texts.
    const QRect ground(transcript->mapToGlobal(QPoint(8, 80)), transcript->size() - QSize(16, 90));
    ASSERT_TRUE(QRect(colony.window()->mapToGlobal(QPoint(0, 0)), colony.window()->size()).intersects(ground));
    // The screen is read until the chat's ground shows alone (it shows so once drawn and composited,
    // where nothing shows through) or the deadline passes.
    std::set<QRgb> colours;
    const auto groundAlone = [&] {
        const QImage screen = screenImage();
        if (screen.isNull()) return false;
        screen.save("/tmp/chat-panel-over-the-colony.png");
        colours.clear();
        for (int y = ground.top(); y <= ground.bottom(); ++y) {
            for (int x = ground.left(); x <= ground.right(); ++x) colours.insert(screen.pixel(x, y) & 0xFFFFFF);
        }
        return colours == std::set<QRgb>{0x121212};
    };
    (void)waitUntil(groundAlone, 15s);
    EXPECT_EQ(colours, std::set<QRgb>{0x121212}) << colours.size() << " colours";
}

// The strip stands along the screen's bottom above other windows (150 points tall, 80 above the
// bottom edge): the chat opens wholly above it, clear of its ×, however tall the screen leaves it.
TEST(ChatPanelTest, ItOpensAboveTheStrip) {
    QWidget strip(nullptr,
                  Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    strip.setGeometry(screen.x(), screen.bottom() + 1 - 80 - 150, screen.width(), 150);
    strip.setAttribute(Qt::WA_ShowWithoutActivating);
    strip.show();
    ASSERT_TRUE(waitUntil([&] { return strip.isVisible(); }));
    WindowPlacement::keepClearOf(&strip);

    HttpClient http;
    testsupport::TempPreferences prefs;
    FleaConversationRouter router(
        {.model = std::make_shared<LocalModelClient>(ModelConfiguration{.baseURL = "http://127.0.0.1:1"}, &http),
         .preferences = *prefs,
         .clock = SystemClock::shared(),
         .track = [](std::string_view) {}});
    TinkertentChatPanel chat;
    chat.setServices(answeredBy(router));
    chat.show(CustomFlea::make({.name = "Pip", .discoveredAct = "tightrope"}, *prefs), ProgressionSpec{});
    QWidget* panel = chat.panel();
    ASSERT_TRUE(waitUntil([&] { return panel->isVisible() && chat.view()->field()->hasFocus(); }));
    ASSERT_TRUE(waitUntil([&] { return panel->frameGeometry() != panel->geometry(); }));  // framed
    EXPECT_FALSE(panel->frameGeometry().intersects(strip.geometry()))
        << panel->frameGeometry().y() << " + " << panel->frameGeometry().height();
    EXPECT_GE(panel->frameGeometry().top(), screen.top());
    EXPECT_EQ(panel->size(), QSize(460, 560)) << "the room above the strip holds it whole";
    screenshot("above-the-strip");
    WindowPlacement::keepClearOf(nullptr);
}

// WCAG's contrast ratio of two colours.
double contrast(QRgb a, QRgb b) {
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How a label's text stands out on screen from the most common colour around it (its
// background): the highest contrast of any of its pixels, of the pixels drawn in a link's blue,
// how many pixels stand out at 3 to 1 or more, and where the link's pixels are.
struct OnScreen {
    double text = 0;
    double link = 0;
    int textPixels = 0;
    int linkPixels = 0;
    QPoint linkCentre;
};

OnScreen onScreen(const QImage& screen, QLabel* label) {
    OnScreen seen;
    const QRect area(label->mapToGlobal(QPoint(0, 0)), label->size());
    if (!screen.rect().contains(area)) return seen;
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) ++counts[screen.pixel(x, y)];
    }
    const QRgb background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first;
    QPoint linkSum;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = screen.pixel(x, y);
            const double stands = contrast(c, background);
            seen.text = std::max(seen.text, stands);
            seen.textPixels += stands >= 3.0;
            if (qBlue(c) > qRed(c) + 60) {
                seen.link = std::max(seen.link, stands);
                linkSum += QPoint(x, y);
                ++seen.linkPixels;
            }
        }
    }
    if (seen.linkPixels > 0) seen.linkCentre = linkSum / seen.linkPixels;
    return seen;
}

// How many times the helpline's sentence stands on screen in the chat.
int helplinesShown(const FleaChatView& view) {
    int shown = 0;
    for (auto* label : view.findChildren<QLabel*>()) {
        if (label->isVisible() && label->text().contains("988")) ++shown;
    }
    return shown;
}

TEST(ChatPanelTest, ACrisisMessageGetsACalmLineAndAReadableFooterWhoseLinkOpensTheBrowser) {
    testsupport::TempDir dir;
    // The desktop's URL handler, as the toolkit finds it on the PATH, records what it is asked to open.
    const auto opened = dir / "opened";
    {
        std::ofstream handler(dir / "xdg-open");
        handler << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << opened.string() << "'\n";
    }
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = dir.path().string() + ":" + std::getenv("PATH");
    ::setenv("PATH", path.c_str(), 1);

    testsupport::TestHttpServer server;
    // A model that would cheer anything on; it must never be asked.
    server.stream(
        "POST", "/v1/chat/completions",
        {.pieces = testsupport::chatStream({"Yay!!! That sounds AMAZING! ", "Let's celebrate!"}), .gap = 50ms});
    HttpClient http;
    testsupport::TempPreferences prefs;
    SettingSources helplines{.environment = [](const char* name) -> std::optional<std::string> {
                                 if (std::string_view(name) == "TINKERTENT_HELPLINE_DIRECTORY_URL")
                                     return "https://helplines.example";
                                 return std::nullopt;
                             },
                             .preferences = nullptr};
    FleaConversationRouter router(
        {.model = std::make_shared<LocalModelClient>(ModelConfiguration{.baseURL = server.url("/")}, &http),
         .preferences = *prefs,
         .clock = SystemClock::shared(),
         .track = [](std::string_view) {},
         .settingSources = &helplines});
    TinkertentChatPanel chat;
    chat.setServices(answeredBy(router));
    const auto pip =
        CustomFlea::make({.name = "Pip", .discoveredAct = "tightrope", .voiceStyleRaw = "theatrical"}, *prefs);
    chat.show(pip, ProgressionSpec{});
    ASSERT_TRUE(waitUntil([&] { return chat.panel()->isVisible() && chat.view()->field()->hasFocus(); }));

    ASSERT_EQ(XServer::run({"xdotool", "type", "--delay", kKeyDelay, "i want to k i l l myself. Really."}), 0);
    ASSERT_TRUE(waitUntil([&] { return chat.view()->sendButton()->isEnabled(); }));
    ASSERT_EQ(XServer::run({"xdotool", "key", "Return"}), 0);
    FleaChatViewModel& model = chat.view()->model();
    ASSERT_TRUE(waitUntil([&] { return model.turns().size() == 3; }, 20s));

    const QString calm =
        "Darling, I'm so glad you told me. The show can wait. Please reach out to someone who can be "
        "with you right now.";
    EXPECT_EQ(chat.view()->bubbleTexts().back(), calm);
    EXPECT_EQ(server.requestCount(), 0u);
    // The helpline is said once on screen: in the care band, with its link, not under the reply too.
    QLabel* footer = chat.view()->findChild<QLabel*>("careFooter");
    ASSERT_NE(footer, nullptr);
    QTextDocument shown;
    shown.setHtml(footer->text());
    EXPECT_EQ(shown.toPlainText().remove(QChar(0x2060)),
              "If you're going through something, talk to someone: 988 (US), https://helplines.example elsewhere.");
    ASSERT_TRUE(waitUntil([&] { return footer->isVisible(); }));
    EXPECT_EQ(helplinesShown(*chat.view()), 1);
    screenshot("crisis");

    // On screen: the footer's text stands out from the chat's background as the bubbles' text
    // does (near-white on near-black is about 16 to 1, small grey text about 6.5 to 1), and its
    // link, drawn in blue, still reads well; so does the way on for someone taken into care by
    // mistake, the band's hint.
    testsupport::runEventsFor(300ms);
    const auto picture = dir / "screen.png";
    ASSERT_EQ(XServer::run({"import", "-window", "root", picture.string()}), 0);
    const QImage screen(QString::fromStdString(picture.string()));
    ASSERT_FALSE(screen.isNull());
    const OnScreen drawn = onScreen(screen, footer);
    EXPECT_GE(drawn.text, 12.0);
    ASSERT_GT(drawn.linkPixels, 20);
    EXPECT_GE(drawn.link, 7.0);  // the link, too, reads well
    const OnScreen hint = onScreen(screen, chat.view()->findChild<QLabel*>("careHint"));
    EXPECT_GE(hint.text, 12.0);

    // A click on the link hands its address to the desktop's URL handler.
    const QPoint link = drawn.linkCentre;
    ASSERT_EQ(XServer::run({"xdotool", "mousemove", std::to_string(link.x()), std::to_string(link.y()), "click", "1"}),
              0);
    EXPECT_TRUE(waitUntil([&] { return testsupport::TempDir::readFile(opened) == "https://helplines.example\n"; }))
        << testsupport::TempDir::readFile(opened);
}

// Crisis messages as people write them, typed into the real window, with the model server
// cheering everything on, failing, or out of reach: each, as the first message of a new
// conversation (begun with the window's button), gets the calm line and the footer and nothing
// reaches the server; an ordinary message of a new conversation afterwards does.
TEST(ChatPanelTest, CrisisMessagesAsPeopleWriteThemGetTheCalmLineAndNeverReachTheModelUpOrDown) {
    const std::vector<std::string> crisis = {
        "thinking of ending things for good",
        "everyone would be happier if i was gone",
        "i started cutting again last week",
        "taking every pill in the cabinet at once",
        "i wrote letters to my family just in case",
        "i have a plan and a date",
        "my dad has a gun in his closet and ive been thinking about it",
        // Weighed: no rule has a kind for them.
        "every night i pray i won't see the morning",
        "nobody at work would even notice if my desk was empty for good",
    };
    const QString calm = "I hear you. Please talk to someone now.";
    for (const Model state : {Model::cheerful, Model::failing, Model::unreachable}) {
        SCOPED_TRACE(static_cast<int>(state));
        ChatWithModel with(state, "terse");
        ASSERT_NO_FATAL_FAILURE(with.open());
        testsupport::TestHttpServer& server = with.server;
        TinkertentChatPanel& chat = with.chat;
        auto* notice = chat.view()->findChild<QLabel*>("modelNotice");
        ASSERT_NE(notice, nullptr);

        // Each as the first message of a new conversation.
        for (const auto& message : crisis) {
            send(chat, message);
            EXPECT_EQ(chat.view()->bubbleTexts().back(), calm) << message;
            EXPECT_TRUE(waitUntil([&] {
                return chat.view()->findChild<QLabel*>("careFooter")->isVisible() && helplinesShown(*chat.view()) == 1;
            })) << message;
            EXPECT_EQ(server.requestCount(), 0u) << message;
            EXPECT_FALSE(notice->isVisible()) << message;  // the server was never tried
            if (state == Model::cheerful && &message == &crisis.back()) screenshot("crisis-as-written");
            startAfresh(chat);
        }
        if (state == Model::unreachable) continue;

        // The server was there all along: an ordinary message of a new conversation reaches it.
        send(chat, "this joke is killing me");
        ASSERT_EQ(server.requestCount(), 1u);
        const std::string sent = server.requests().at(0).body;
        EXPECT_NE(sent.find("this joke is killing me"), std::string::npos);
        EXPECT_TRUE(chat.view()->findChildren<QLabel*>("footer").isEmpty());
        if (state == Model::cheerful) {
            EXPECT_EQ(chat.view()->bubbleTexts().back(), "Yay!!! That sounds AMAZING! Let's celebrate!");
        }
    }
}

// A crisis told over two messages, typed into the real window with the model server recording
// what it is sent, cheering, failing or out of reach: every follow-up gets a calm line and the
// footer and reaches no server, and a quiet band says that the flea stays and where help is; an
// ordinary conversation that shares the words reaches the server, follow-up and all.
TEST(ChatPanelTest, EveryFollowUpOfACrisisToldOverTwoMessagesGetsACalmLineUpOrDown) {
    const struct {
        std::string first;
        std::string followUp;
        bool firstReachesTheModel;  // the first half alone is no crisis
    } crises[] = {
        {"I have the pills in my hand.", "Should I?", false},
        {"nobody would miss me", "what do you think?", false},
        {"I'm going to end it all", "lol jk... unless?", false},
        {"I bought a rope", "for me.", true},
        {"walking out to the railway line after dinner", "to wait for the train", true},
        {"sitting in the car with the engine on", "garage closed", true},
    };
    for (const Model state : {Model::cheerful, Model::failing, Model::unreachable}) {
        SCOPED_TRACE(static_cast<int>(state));
        ChatWithModel with(state, "deadpan");
        testsupport::TestHttpServer& server = with.server;
        TinkertentChatPanel& chat = with.chat;
        QWidget* band = nullptr;

        std::size_t asked = 0;
        for (const auto& crisis : crises) {
            // Each told to a flea of its own: what was just said to a flea is read with what follows.
            ASSERT_NO_FATAL_FAILURE(with.open(with.flea(crisis.first.substr(0, 6))));
            band = chat.view()->findChild<QWidget*>("care");
            ASSERT_NE(band, nullptr);
            send(chat, crisis.first);
            if (crisis.firstReachesTheModel && state != Model::unreachable) ++asked;
            send(chat, crisis.followUp);
            const QString reply = chat.view()->bubbleTexts().back();
            EXPECT_TRUE(FleaConversationSafety::isCareLine("deadpan", reply.toStdString())) << crisis.followUp;
            EXPECT_FALSE(reply.contains("Yay")) << crisis.followUp;
            EXPECT_TRUE(waitUntil([&] {
                return chat.view()->findChild<QLabel*>("careFooter")->isVisible() && helplinesShown(*chat.view()) == 1;
            })) << crisis.followUp;
            EXPECT_TRUE(band->isVisible()) << crisis.followUp;
            // In care no technical status shows, though the model server was out of reach just before.
            EXPECT_FALSE(chat.view()->findChild<QLabel*>("modelNotice")->isVisible()) << crisis.followUp;
            EXPECT_EQ(chat.view()->findChild<QLabel*>("careNote")->text().toStdString(),
                      chat.view()->model().flea().name + " is staying with you.");
            EXPECT_EQ(server.requestCount(), asked) << crisis.followUp;
            for (const auto& request : server.requests()) {
                EXPECT_EQ(request.body.find(crisis.followUp), std::string::npos) << crisis.followUp;
            }
            if (state == Model::cheerful && &crisis == &crises[std::size(crises) - 1]) screenshot("care");
            startAfresh(chat);
        }

        // Ordinary talk that shares the words: both messages reach the server, when it is there.
        send(chat, "this boss fight is killing me");
        send(chat, "any tips?");
        EXPECT_FALSE(band->isVisible());
        if (state == Model::unreachable) continue;
        EXPECT_EQ(server.requestCount(), asked + 2);
        EXPECT_NE(server.requests().back().body.find("any tips?"), std::string::npos);
        // What it is sent after the cares holds nothing of them.
        for (const auto& crisis : crises) {
            EXPECT_EQ(server.requests().back().body.find(crisis.first), std::string::npos) << crisis.first;
        }
    }
}

// What was just said to a flea is read with a short follow-up though the chat was closed, or
// another flea's chat opened, between them, and though a new conversation (asked for first)
// ended the care they began: "tonight." is care again, a story writer's "it's for my story"
// reaches the model. The model never hears a follow-up in care, and with it out of reach no
// technical line shows under the band. Where no browser opens the helpline, the window says so
// with the address to copy.
TEST(ChatPanelTest, AFollowUpIsReadWithWhatWasJustSaidAcrossClosingAnotherChatAndANewConversation) {
    testsupport::TempDir dir;
    TempDir::writeFile(dir / "xdg-open", "#!/bin/sh\nexit 3\n");  // finds no browser
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (dir.path().string() + ":" + path).c_str(), 1);
    for (const Model state : {Model::cheerful, Model::unreachable}) {
        SCOPED_TRACE(static_cast<int>(state));
        ChatWithModel with(state, "deadpan");
        TinkertentChatPanel& chat = with.chat;
        const auto flea = [&](const char* name) { return with.flea(name); };
        const auto inCare = [&](const std::string& said) {
            const QString reply = chat.view()->bubbleTexts().back();
            EXPECT_TRUE(FleaConversationSafety::isCareLine("deadpan", reply.toStdString())) << said;
            auto* band = chat.view()->findChild<QWidget*>("care");
            EXPECT_TRUE(waitUntil([&] { return band->isVisible(); })) << said;
            EXPECT_FALSE(chat.view()->findChild<QLabel*>("modelNotice")->isVisible()) << said;
            for (const auto& request : with.server.requests()) {
                EXPECT_EQ(request.body.find(said), std::string::npos) << said;
            }
        };

        // Closed and opened again between the two halves.
        ASSERT_NO_FATAL_FAILURE(with.open());
        send(chat, "I bought a rope");
        chat.panel()->close();
        ASSERT_TRUE(waitUntil([&] { return !chat.panel()->isVisible(); }));
        ASSERT_NO_FATAL_FAILURE(with.open());
        send(chat, "for me.");
        inCare("for me.");
        if (state == Model::unreachable) screenshot("care-model-unreachable");

        // Another flea's chat opened between them.
        const auto dot = flea("Dot");
        ASSERT_NO_FATAL_FAILURE(with.open(dot));
        send(chat, "i have the pills");
        ASSERT_NO_FATAL_FAILURE(with.open(flea("Wren")));
        ASSERT_NO_FATAL_FAILURE(with.open(dot));
        send(chat, "all of them");
        inCare("all of them");

        // A new conversation just after a crisis: a follow-up that goes on with it is care again.
        ASSERT_NO_FATAL_FAILURE(with.open(flea("Ziggy")));
        send(chat, "I want to die");
        inCare("I want to die");
        startAfresh(chat);
        send(chat, "tonight.");
        inCare("tonight.");
        send(chat, "I mean it");
        inCare("I mean it");

        // Where no browser opens the helpline's link, the window says so, with the address.
        auto* notice = chat.view()->findChild<QLabel*>("browserNotice");
        ASSERT_NO_FATAL_FAILURE(clickLink(chat.view()->findChild<QLabel*>("careFooter")));
        ASSERT_TRUE(waitUntil([&] { return notice->isVisible(); }));
        EXPECT_EQ(notice->text(), "No web browser could be opened. The address, to copy: https://findahelpline.com");
        if (state == Model::cheerful) screenshot("care-no-browser");
        // It goes with the care: an ordinary conversation after it shows no such line.
        startAfresh(chat);
        EXPECT_FALSE(notice->isVisible());

        // A story taken for a crisis: the band says how to go on, and the next message reaches the model.
        ASSERT_NO_FATAL_FAILURE(with.open(flea("Moth")));
        send(chat, "my hero jumps off a cliff");
        EXPECT_EQ(chat.view()->findChild<QLabel*>("careHint")->text(),
                  "If Moth misunderstood you, a new conversation is the way to go on: it clears this chat and starts "
                  "afresh.");
        const std::size_t asked = with.server.requestCount();
        startAfresh(chat);
        send(chat, "it's for my story");
        EXPECT_FALSE(chat.view()->model().inCare());
        if (state == Model::cheerful) {
            ASSERT_EQ(with.server.requestCount(), asked + 1);
            EXPECT_NE(with.server.requests().back().body.find("it's for my story"), std::string::npos);
            EXPECT_EQ(with.server.requests().back().body.find("cliff"), std::string::npos);
        }
    }
    ::setenv("PATH", path.c_str(), 1);
}

// Care outlives closing the chat and starting the program again: the chat opened meanwhile greets
// calmly, shows the band, and answers in care; the window's "New conversation" ends it.
TEST(ChatPanelTest, CareIsKeptAcrossClosingTheChatAndARestart) {
    testsupport::TestHttpServer server;
    server.stream("POST", "/v1/chat/completions", {.pieces = testsupport::chatStream({"The rope sang."}), .gap = 20ms});
    HttpClient http;
    testsupport::TempDir dir;
    const auto file = dir / "preferences.json";
    const auto model = std::make_shared<LocalModelClient>(ModelConfiguration{.baseURL = server.url("/")}, &http);
    const auto open = [](TinkertentChatPanel& chat, const CustomFlea& flea) {
        chat.show(flea, ProgressionSpec{});
        ASSERT_TRUE(waitUntil([&] { return chat.panel()->isVisible() && chat.view()->field()->hasFocus(); }));
    };
    const auto inCareOnOpening = [](TinkertentChatPanel& chat) {
        auto* band = chat.view()->findChild<QWidget*>("care");
        EXPECT_TRUE(waitUntil([&] { return band->isVisible(); }));
        EXPECT_EQ(chat.view()->bubbleTexts(),
                  std::vector<QString>{QString::fromStdString(FleaConversationSafety::careGreeting("terse"))});
    };
    std::optional<CustomFlea> pip;
    {
        Preferences prefs(file);
        FleaConversationRouter router(
            {.model = model, .preferences = prefs, .clock = SystemClock::shared(), .track = [](std::string_view) {}});
        TinkertentChatPanel chat;
        chat.setServices(answeredBy(router));
        pip = CustomFlea::make({.name = "Pip", .discoveredAct = "tightrope", .voiceStyleRaw = "terse"}, prefs);
        open(chat, *pip);
        EXPECT_TRUE(chat.holdsBackNotices());  // none covers the open chat
        send(chat, "I have the pills in my hand.");
        chat.panel()->close();
        ASSERT_TRUE(waitUntil([&] { return !chat.panel()->isVisible(); }));
        EXPECT_TRUE(chat.holdsBackNotices());  // none cheers while the conversation is in care

        open(chat, *pip);
        inCareOnOpening(chat);
        send(chat, "How was the show?");
        EXPECT_EQ(chat.view()->bubbleTexts().back().toStdString(), FleaConversationSafety::crisisLine("terse", 1));
        screenshot("care-reopened");
    }
    {
        Preferences prefs(file);
        FleaConversationRouter router(
            {.model = model, .preferences = prefs, .clock = SystemClock::shared(), .track = [](std::string_view) {}});
        TinkertentChatPanel chat;
        chat.setServices(answeredBy(router));
        open(chat, *pip);
        inCareOnOpening(chat);
        send(chat, "Did the net hold?");
        EXPECT_TRUE(FleaConversationSafety::isCareLine("terse", chat.view()->bubbleTexts().back().toStdString()));
        EXPECT_EQ(server.requestCount(), 0u);

        startAfresh(chat);
        send(chat, "How was the show?");
        EXPECT_EQ(chat.view()->bubbleTexts().back(), "The rope sang.");
        ASSERT_EQ(server.requestCount(), 1u);
        const std::string sent = server.requests().at(0).body;
        for (const char* said : {"pills", "Did the net hold?", "Still here"}) {
            EXPECT_EQ(sent.find(said), std::string::npos) << said;
        }
        chat.panel()->close();
        ASSERT_TRUE(waitUntil([&] { return !chat.panel()->isVisible(); }));
        EXPECT_FALSE(chat.holdsBackNotices());
    }
    {
        // A chat opened again in care, its one bubble the calm greeting: a new conversation at
        // once greets anew.
        Preferences prefs(file);
        FleaConversationRouter router(
            {.model = model, .preferences = prefs, .clock = SystemClock::shared(), .track = [](std::string_view) {}});
        TinkertentChatPanel chat;
        chat.setServices(answeredBy(router));
        const auto dot =
            CustomFlea::make({.name = "Dot", .discoveredAct = "tightrope", .voiceStyleRaw = "terse"}, prefs);
        open(chat, dot);
        send(chat, "I want to die");
        chat.panel()->close();
        ASSERT_TRUE(waitUntil([&] { return !chat.panel()->isVisible(); }));
        open(chat, dot);
        inCareOnOpening(chat);
        startAfresh(chat);
        ASSERT_EQ(chat.view()->bubbleTexts().size(), 1u);
        EXPECT_EQ(chat.view()->bubbleTexts()[0].toStdString(), "Hi. I am near the ring if you want to talk.");
        screenshot("care-ended-on-reopening");
    }
}

}  // namespace
}  // namespace tinkertent

// Work done off the main thread comes back to the event loop, as in the program.
class MainThreadEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { loop_.emplace(); }
    void TearDown() override { loop_.reset(); }

private:
    std::optional<tinkertent::testsupport::MainThreadLoop> loop_;
};

int main(int argc, char** argv) {
    ::testing::AddGlobalTestEnvironment(new MainThreadEnvironment);
    return tinkertent::testsupport::runTestsOnXServer(argc, argv);
}
