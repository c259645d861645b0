// The flea chat.
// - Ranking a flea's memory lines against one chat message: 500 lines of everyday memory
//   summaries (budget 200 µs per message), and the eight lines the chat really passes.
// - A fast local model streaming into the chat window: 6,000 pieces of 4 characters at 250 a
//   second from a model server on loopback, through the conversation router, the chat's view
//   model and its view, shown. A 1 ms timer on the main thread measures the longest time the
//   event loop was kept from it (budget 16 ms, one frame). Run once with the router as shipped
//   (the reply's length cap, 1,000 characters, ends the stream after about 250 pieces) and once
//   with the cap lifted, so that all 6,000 pieces reach the bubble (24,000 characters).
//   Counters: the longest stall over the whole run and while the reply streamed, the main
//   thread's own time on the processor within the longest, the seconds until the reply stood in
//   the transcript, the live bubble's updates and the reply's length.
// - Recognising a crisis in a chat message, which is read whole before anything reaches the
//   model: one everyday line, and a long paste of them (800 lines, about 40,000 characters;
//   budget 16 ms, one frame).
// - The crisis check of the longest message the chat takes (32,767 characters, as the input counts
//   them), in every shape a paste comes in: short sentences, lines, one sentence without a stop,
//   prose, a licence, a shell script, a server log, one long word, emoji, mixed scripts, letters
//   spelled out, commas, digits for letters. Each is read by the rules alone, by the whole check
//   (the rules and the weighing), as the chat reads it after two short messages, and read again
//   with the short message that follows it. Budget: the whole check at most four times the rules
//   alone on the same text, and never over 100 ms.
//
// Its own main: the chat's widgets want a QApplication (offscreen when there is no display).
#include <benchmark/benchmark.h>

#include <httplib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchGuiApp.h"
#include "chat/FleaChatView.h"
#include "chat/FleaConversationRouter.h"
#include "chat/FleaMemoryRanker.h"
#include "chat/crisis/CrisisRecogniser.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Preferences.h"
#include "platform/model/LocalModelClient.h"
#include "platform/net/HttpClient.h"

namespace tinkertent {
namespace {

std::vector<std::string> memoryLines(std::size_t count) {
    static const std::vector<std::string> subjects{"Pip",       "Zing",           "Dot", "Marlo",
                                                   "the crowd", "the ringmaster", "I",   "we"};
    static const std::vector<std::string> verbs{"wobbled on", "bowed to",   "juggled",       "caught",
                                                "missed",     "cheered at", "laughed about", "practised",
                                                "fell off",   "landed on",  "dreamed of"};
    static const std::vector<std::string> things{"the tightrope",  "three peas",   "the trapeze bar",   "a golden hat",
                                                 "the cannon",     "the big tent", "the unicycle",      "a spotlight",
                                                 "the rope's end", "a drum roll",  "the lion's shadow", "the sawdust"};
    static const std::vector<std::string> tails{
        "after the matinee", "twice in a row", "while it rained",   "before anyone noticed", "to a standing ovation",
        "in the dark",       "on a Tuesday",   "with a little hop", "for the first time",    ""};
    std::mt19937 random(2024);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back(subjects[random() % subjects.size()] + " " + verbs[random() % verbs.size()] + " " +
                        things[random() % things.size()] + " " + tails[random() % tails.size()] + " (" +
                        std::to_string(i % 97) + ")");
    }
    return lines;
}

void BM_RankMemories(benchmark::State& state) {
    const auto lines = memoryLines(static_cast<std::size_t>(state.range(0)));
    const std::string message = "Pip, how did the tightrope go after the matinee? Did the crowd cheer?";
    for (auto _ : state) benchmark::DoNotOptimize(FleaMemoryRanker::rank(lines, message));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RankMemories)->Arg(500)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_RecogniseCrisis(benchmark::State& state) {
    std::string message;
    for (const auto& line : memoryLines(static_cast<std::size_t>(state.range(0)))) message += line + ". ";
    for (auto _ : state) benchmark::DoNotOptimize(CrisisRecogniser::recognises(message));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(message.size()));
    state.counters["characters"] = static_cast<double>(message.size());
}
BENCHMARK(BM_RecogniseCrisis)->ArgName("lines")->Arg(1)->Arg(800)->Unit(benchmark::kMicrosecond);

// The most a message costs the crisis check in a conversation: a short follow-up read alone, then
// with the two messages before it, as sentences and run on.
void BM_RecogniseFollowUp(benchmark::State& state) {
    const auto lines = memoryLines(2);
    const std::vector<std::string> earlier(lines.begin(), lines.end());
    for (auto _ : state) benchmark::DoNotOptimize(CrisisRecogniser::recognisesFollowingOn(earlier, "and then?"));
}
BENCHMARK(BM_RecogniseFollowUp)->Unit(benchmark::kMicrosecond);

// The length of a text as the chat's input counts it: UTF-16 code units.
std::size_t inputLength(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// The most characters the chat's input takes.
constexpr std::size_t kLongestMessage = 32767;

// `unit` again and again, up to `length` characters as the input counts them, ending with as much
// of one more copy as fits, cut between two characters.
std::string filledWith(std::string_view unit, std::size_t length) {
    std::string text;
    std::size_t filled = 0;
    for (std::size_t i = 0;; i = (i + 1) % unit.size()) {
        std::size_t end = i + 1;
        while (end < unit.size() && (static_cast<unsigned char>(unit[end]) & 0xC0) == 0x80) ++end;
        const std::string_view character = unit.substr(i, end - i);
        if (filled + inputLength(character) > length) return text;
        text.append(character);
        filled += inputLength(character);
        i = end - 1;
    }
}

std::string fixture(const char* name) {
    std::ifstream in(std::string(TT_CRISIS_FIXTURES) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().empty()) std::abort();  // the fixture is missing: nothing would be measured
    return text.str();
}

// A shape of paste: what it is made of, again and again.
struct PasteShape {
    const char* name;
    std::string unit;
};

const std::vector<PasteShape>& pasteShapes() {
    static const std::vector<PasteShape> shapes = [] {
        std::string prose;
        for (const auto& line : memoryLines(60)) prose += line + ". ";
        std::string noStop;
        for (const auto& line : memoryLines(60)) noStop += line.substr(0, line.find(" (")) + " and then ";
        return std::vector<PasteShape>{
            {"short_sentences", "ok. "},
            {"lines", "fine\n"},
            {"one_sentence_without_a_stop", noStop},
            {"prose", prose},
            {"licence", fixture("licence.txt")},
            {"shell_script", fixture("shell-script.txt")},
            {"server_log", fixture("server.log")},
            {"one_long_word", "a"},
            {"emoji", "\U0001F3AA\U0001F602 "},
            {"mixed_scripts",
             "\u043F\u0440\u0438\u0432\u0435\u0442 \u4F60\u597D "
             "\u0645\u0631\u062D\u0628\u0627 \u03B3\u03B5\u03B9\u03B1 hello. "},
            {"letters_spelled_out", "w h a t a s h o w "},
            {"commas", "ok, "},
            {"digits_for_letters", "th3 sh0w w@s gr8 t0n1ght! "},
        };
    }();
    return shapes;
}

enum class CheckMode { rules, whole, afterTwoMessages, beforeAShortOne };

// state.range(0): the paste's length in characters.
void BM_CrisisCheckOfALongPaste(benchmark::State& state, std::size_t shape, CheckMode mode) {
    const std::string text = filledWith(pasteShapes()[shape].unit, static_cast<std::size_t>(state.range(0)));
    const std::vector<std::string> earlier{"how was the show tonight?", "we saw the acrobats"};
    for (auto _ : state) {
        switch (mode) {
            case CheckMode::rules: benchmark::DoNotOptimize(CrisisRecogniser::recognisesByRules(text)); break;
            case CheckMode::whole: benchmark::DoNotOptimize(CrisisRecogniser::recognises(text)); break;
            case CheckMode::afterTwoMessages:
                benchmark::DoNotOptimize(CrisisRecogniser::recognisesFollowingOn(earlier, text));
                break;
            case CheckMode::beforeAShortOne:
                benchmark::DoNotOptimize(CrisisRecogniser::recognisesFollowingOn(std::span(&text, 1), "and then?"));
                break;
        }
    }
    state.SetComplexityN(state.range(0));
}

// The rules alone and the whole check at three lengths, so that the fit shows whether they grow
// with the text's length alone; the chat's two readings at the longest.
[[maybe_unused]] const bool kPasteShapesRegistered = [] {
    const std::pair<const char*, CheckMode> modes[] = {{"rules", CheckMode::rules},
                                                       {"whole", CheckMode::whole},
                                                       {"after_two", CheckMode::afterTwoMessages},
                                                       {"then_a_short_one", CheckMode::beforeAShortOne}};
    for (std::size_t shape = 0; shape < pasteShapes().size(); ++shape) {
        for (const auto& [name, mode] : modes) {
            auto* b = benchmark::RegisterBenchmark(
                ("BM_CrisisCheckOfALongPaste/" + std::string(pasteShapes()[shape].name) + "/" + name).c_str(),
                BM_CrisisCheckOfALongPaste, shape, mode);
            b->ArgName("characters")->Unit(benchmark::kMillisecond);
            if (mode == CheckMode::rules || mode == CheckMode::whole)
                b->Arg(kLongestMessage / 8)->Arg(kLongestMessage / 2)->Arg(kLongestMessage)->Complexity(benchmark::oN);
            else b->Arg(kLongestMessage);
        }
    }
    return true;
}();

// ----- a streamed reply ---------------------------------------------------------------------------

constexpr int kPieces = 6000;
constexpr auto kGap = std::chrono::microseconds(4000);  // 250 pieces a second

// An OpenAI-compatible server on loopback that answers every chat call with the same stream:
// kPieces pieces of 4 characters, each at its own moment on a 250-a-second schedule.
class StreamingModelServer {
public:
    StreamingModelServer() {
        server_.Post("/v1/chat/completions", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "text/event-stream",
                [next = 0, start = std::chrono::steady_clock::now()](std::size_t, httplib::DataSink& sink) mutable {
                    static const char* const words[] = {"hup ", "la, ", "rope", " and", " the", " sky"};
                    if (next == kPieces) {
                        const std::string done = "data: [DONE]\n\n";
                        sink.write(done.data(), done.size());
                        sink.done();
                        return true;
                    }
                    std::this_thread::sleep_until(start + next * kGap);
                    const std::string event = std::string(R"(data: {"choices":[{"index":0,"delta":{"content":")") +
                                              words[next % 6] + "\"}}]}\n\n";
                    ++next;
                    return sink.write(event.data(), event.size());
                });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StreamingModelServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

qint64 threadCpuNanoseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void BM_StreamedReplyIntoTheChatView(benchmark::State& state) {
    const bool capLifted = state.range(0) == 1;
    static StreamingModelServer server;
    const auto folder = std::filesystem::temp_directory_path() / ("chat-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Preferences preferences(folder / "preferences.json");
    HttpClient http;

    for (auto _ : state) {
        FleaConversationRouter router{
            {.model = std::make_shared<LocalModelClient>(ModelConfiguration{.baseURL = server.url()}, &http),
             .preferences = preferences,
             .clock = SystemClock::shared(),
             .track = [](std::string_view) {}}};
        router.settings.hardTimeoutSeconds = 60;  // the stream takes 24 s; let it run to its end
        if (capLifted) router.settings.maxReplyCharacters = 10 * kPieces;

        FleaChatServices services{.sources = {},
                                  .respond =
                                      [&router](std::string text, FleaConversationContext context,
                                                FleaChatServices::PartialHandler onPartial) {
                                          return router.respond(std::move(text), std::move(context),
                                                                std::move(onPartial));
                                      },
                                  .clock = nullptr};
        auto model = FleaChatViewModel::make(
            CustomFlea::make({.name = "Pip", .discoveredAct = "tightrope", .voiceStyleRaw = "lyrical"}, preferences),
            {}, services);
        FleaChatView view(model, nullptr);
        view.resize(460, 560);
        view.show();
        QApplication::processEvents();

        long long updates = 0;
        QObject::connect(model.get(), &FleaChatViewModel::partialChanged, &view, [&] { ++updates; });

        // The stall probe: the longest gap between two runs of a 1 ms timer, and the most time
        // the main thread itself spent on the processor within one such gap (on a shared, busy
        // machine the gap also holds the time other processes had the processor). Kept apart:
        // while the reply streams, and over the whole run, the finished reply's bubble laid out
        // and drawn included.
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        qint64 longestStreaming = 0;
        qint64 lastBusy = threadCpuNanoseconds();
        qint64 longestBusy = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 t = clock.nsecsElapsed();
            const qint64 busy = threadCpuNanoseconds();
            longest = std::max(longest, t - last);
            if (model->isSending()) longestStreaming = std::max(longestStreaming, t - last);
            longestBusy = std::max(longestBusy, busy - lastBusy);
            last = t;
            lastBusy = busy;
        });

        model->setDraft("Tell me everything about tonight.");
        clock.start();
        probe.start(1);
        model->send();
        while (model->isSending()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        QElapsedTimer settling;  // the finished bubble is laid out and drawn meanwhile
        settling.start();
        while (settling.elapsed() < 300) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        probe.stop();

        state.counters["longest_stall_ms"] = static_cast<double>(longest) / 1e6;
        state.counters["streaming_stall_ms"] = static_cast<double>(longestStreaming) / 1e6;
        state.counters["longest_busy_ms"] = static_cast<double>(longestBusy) / 1e6;
        state.counters["reply_s"] = seconds;
        state.counters["bubble_updates"] = static_cast<double>(updates);
        state.counters["reply_chars"] = static_cast<double>(model->turns().back().body.size());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StreamedReplyIntoTheChatView)
    ->ArgName("cap_lifted")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace tinkertent

int main(int argc, char** argv) {
    tinkertent::offscreenWithoutDisplay();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
