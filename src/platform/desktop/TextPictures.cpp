#include "TextPictures.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <variant>

namespace tinkertent {
namespace {

// A copy that shares nothing with `font`: a copied font shares what it has looked up with the
// font it came from until a change gives it a description of its own (setting a size always
// does), and a font is never to be used on two threads at once.
QFont ownCopy(QFont font) {
    if (font.pixelSize() > 0) {
        font.setPixelSize(font.pixelSize());
    } else {
        font.setPointSizeF(font.pointSizeF());
    }
    return font;
}

QString fontKey(const QFont& font) { return font.families().join(QLatin1Char(',')) + QLatin1Char('|') + font.key(); }

TextMetrics measured(const QFontMetricsF& metrics, const QString& text) {
    return {metrics.horizontalAdvance(text), metrics.ascent(), metrics.descent(), metrics.height(),
            metrics.capHeight()};
}

TextPicture set(const TextRequest& request) {
    const QFontMetricsF metrics(request.font);
    TextPicture picture{.image = {}, .topLeft = {}, .metrics = measured(metrics, request.text)};
    const double ratio = request.ratio > 0 && std::isfinite(request.ratio) ? request.ratio : 1.0;
    // What the glyphs cover, with the baseline at 0, on whole device pixels, and a pixel more for
    // their antialiasing.
    const QRectF inked =
        metrics.boundingRect(request.text)
            .united(QRectF(0, -picture.metrics.ascent, picture.metrics.advance, picture.metrics.height));
    const double left = std::floor(inked.left() * ratio - 1) / ratio;
    const double top = std::floor(inked.top() * ratio - 1) / ratio;
    const int width = std::max(1, static_cast<int>(std::ceil((inked.right() - left) * ratio + 1)));
    const int height = std::max(1, static_cast<int>(std::ceil((inked.bottom() - top) * ratio + 1)));
    picture.image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.image.setDevicePixelRatio(ratio);
    picture.image.fill(Qt::transparent);
    QPainter painter(&picture.image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(request.font);
    painter.setPen(request.colour);
    painter.drawText(QPointF(-left, -top), request.text);
    painter.end();
    picture.topLeft = QPointF(left, top + picture.metrics.ascent);
    return picture;
}

QPainterPath outlined(const QFont& font, const QString& text) {
    QPainterPath path;
    path.addText(0, QFontMetricsF(font).ascent(), font, text);
    return path;
}

QString pictureKey(const TextRequest& request) {
    return QStringLiteral("p|") + fontKey(request.font) + QLatin1Char('|') +
           QString::number(request.colour.rgba64(), 16) + QLatin1Char('|') + QString::number(request.ratio, 'g', 6) +
           QLatin1Char('|') + request.text;
}
QString metricsKey(const QFont& font, const QString& text) {
    return QStringLiteral("m|") + fontKey(font) + QLatin1Char('|') + text;
}
QString outlineKey(const QFont& font, const QString& text) {
    return QStringLiteral("o|") + fontKey(font) + QLatin1Char('|') + text;
}

// The caches are cleared whole when they grow past this: what is shown again is set again.
constexpr std::size_t kKept = 1024;

// How long the application's going waits for the thread.
constexpr std::chrono::seconds kEndWait{1};

// Stand-ins handed to this thread so far.
thread_local std::uint64_t standInsHere = 0;

bool onMainThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

// Metrics guessed from the font's size, as a font of the stage's family (DejaVu Sans) has them,
// for a text not set yet. Main thread (a point size is taken to pixels at the screen's dots per inch).
TextMetrics guessed(const QFont& font, const QString& text) {
    double pixels = font.pixelSize();
    if (pixels <= 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        pixels = std::max(font.pointSizeF(), 1.0) * (screen != nullptr ? screen->logicalDotsPerInchY() : 96) / 72;
    }
    const double ascent = 0.93 * pixels;
    const double descent = 0.24 * pixels;
    return {0.55 * pixels * static_cast<double>(text.toUcs4().size()), ascent, descent, ascent + descent + 1,
            0.73 * pixels};
}

}  // namespace

struct TextPictures::State {
    enum class Kind { picture, metrics, outline };
    using Answer = std::variant<std::shared_ptr<const TextPicture>, TextMetrics, QPainterPath>;
    struct Job {
        Kind kind;
        QString key;
        TextRequest request;                            // its font the thread's own
        std::shared_ptr<std::optional<Answer>> answer;  // filled once made
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    std::optional<Job> working;  // taken and not answered yet
    std::unordered_map<QString, Answer> answers;
    bool stopping = false;
    bool running = true;  // until the thread has left its loop
    std::thread thread;
    // How long a main-thread question waits; none: until it has its answer.
    std::optional<std::chrono::milliseconds> mainThreadMoment;
    // A main-thread question's moment ran out, and the thread has not caught up since.
    bool behind = false;
    // The thread has set a text: the font database, which its first one waited for, is loaded.
    bool setOne = false;

    static Answer make(Kind kind, const TextRequest& request) {
        switch (kind) {
            case Kind::picture: return std::make_shared<const TextPicture>(set(request));
            case Kind::metrics: return measured(QFontMetricsF(request.font), request.text);
            case Kind::outline: return outlined(request.font, request.text);
        }
        return {};
    }

    // What a main-thread question gets in place of an answer not made yet. Main thread.
    static Answer standIn(Kind kind, const TextRequest& request) {
        ++standInsHere;
        switch (kind) {
            case Kind::picture: {
                thread_local std::shared_ptr<QImage> blank;  // one image, so that frames compare equal
                const double ratio = request.ratio > 0 && std::isfinite(request.ratio) ? request.ratio : 1.0;
                if (!blank || blank->devicePixelRatio() != ratio) {
                    blank = std::make_shared<QImage>(1, 1, QImage::Format_ARGB32_Premultiplied);
                    blank->fill(Qt::transparent);
                    blank->setDevicePixelRatio(ratio);
                }
                const TextMetrics metrics = guessed(request.font, request.text);
                return std::make_shared<const TextPicture>(
                    TextPicture{.image = *blank, .topLeft = QPointF(0, -metrics.ascent), .metrics = metrics});
            }
            case Kind::metrics: return guessed(request.font, request.text);
            case Kind::outline: return QPainterPath();
        }
        return {};
    }

    static TextRequest own(const TextRequest& request) {
        return {ownCopy(request.font), request.text, request.colour, request.ratio};
    }

    void run() {
        std::unique_lock lock(mutex);
        while (true) {
            changed.wait(lock, [&] { return stopping || !jobs.empty(); });
            if (stopping) break;
            working = std::move(jobs.front());
            jobs.pop_front();
            const Kind kind = working->kind;
            const TextRequest request = working->request;
            lock.unlock();
            Answer made = make(kind, request);
            lock.lock();
            *working->answer = made;
            if (answers.size() + 1 >= kKept) answers.clear();
            // A picture's metrics answer a question for them too.
            if (kind == Kind::picture) {
                answers.insert_or_assign(metricsKey(request.font, request.text),
                                         std::get<std::shared_ptr<const TextPicture>>(made)->metrics);
            }
            answers.insert_or_assign(working->key, std::move(made));
            working.reset();
            setOne = true;
            if (jobs.empty()) behind = false;
            changed.notify_all();
        }
        running = false;
        changed.notify_all();
    }

    // The answer for `key`, made by the thread (first in its line) and waited for.
    Answer ask(Kind kind, const QString& key, const TextRequest& request) {
        std::unique_lock lock(mutex);
        if (const auto it = answers.find(key); it != answers.end()) return it->second;
        std::shared_ptr<std::optional<Answer>> answer;
        if (!stopping) {
            if (working && working->key == key) {
                answer = working->answer;
            } else if (const auto queued =
                           std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == key; });
                       queued != jobs.end()) {
                Job job = std::move(*queued);
                jobs.erase(queued);
                answer = job.answer;
                jobs.push_front(std::move(job));
            } else {
                answer = std::make_shared<std::optional<Answer>>();
                jobs.push_front(Job{kind, key, own(request), answer});
            }
            changed.notify_all();
            const auto given = [&] { return answer->has_value() || stopping; };
            if (mainThreadMoment && onMainThread()) {
                // The frames go on without what is not ready.
                if (behind || !changed.wait_for(lock, *mainThreadMoment, given)) {
                    behind = true;
                    return standIn(kind, request);
                }
            } else {
                changed.wait(lock, given);
            }
            if (answer->has_value()) return **answer;
        }
        // The thread has ended (the application is going): the caller sets the text itself.
        lock.unlock();
        return make(kind, request);
    }

    void queue(Kind kind, QString key, const TextRequest& request) {
        if (stopping || answers.count(key) != 0 || (working && working->key == key)) return;
        if (std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == key; })) return;
        jobs.push_back(Job{kind, std::move(key), own(request), std::make_shared<std::optional<Answer>>()});
    }
};

TextPictures& TextPictures::shared() {
    // Made once and never destroyed; its thread ends as the application goes, while the fonts
    // it holds are still the toolkit's to free (a quit ends it before then).
    static TextPictures* const pictures = [] {
        auto* made = new TextPictures;
        qAddPostRoutine([] { (void)TextPictures::shared().stop(kEndWait); });
        return made;
    }();
    return *pictures;
}

TextPictures::TextPictures() : state_(std::make_shared<State>()) {
    // The thread holds the state it works on: it may outlive this object, in a text it sets.
    state_->thread = std::thread([state = state_] { state->run(); });
}

TextPictures::~TextPictures() {
    if (!stop(kEndWait)) state_->thread.detach();
}

std::shared_ptr<const TextPicture> TextPictures::picture(const TextRequest& request) {
    return std::get<std::shared_ptr<const TextPicture>>(
        state_->ask(State::Kind::picture, pictureKey(request), request));
}

TextMetrics TextPictures::metrics(const QFont& font, const QString& text) {
    return std::get<TextMetrics>(state_->ask(State::Kind::metrics, metricsKey(font, text), TextRequest{font, text}));
}

QPainterPath TextPictures::outline(const QFont& font, const QString& text) {
    return std::get<QPainterPath>(state_->ask(State::Kind::outline, outlineKey(font, text), TextRequest{font, text}));
}

void TextPictures::answerMainThreadWithin(std::optional<std::chrono::milliseconds> moment) {
    const std::lock_guard lock(state_->mutex);
    state_->mainThreadMoment = moment;
}

std::uint64_t TextPictures::StandInCheck::handedOut() { return standInsHere; }

void TextPictures::prepare(std::vector<TextRequest> requests) {
    State& state = *state_;
    const std::lock_guard lock(state.mutex);
    if (state.stopping) return;
    for (const TextRequest& request : requests) state.queue(State::Kind::picture, pictureKey(request), request);
    state.changed.notify_all();
}

bool TextPictures::prepared() const {
    State& state = *state_;
    const std::lock_guard lock(state.mutex);
    return state.stopping || (state.jobs.empty() && !state.working);
}

bool TextPictures::fontDatabaseLoaded() const {
    State& state = *state_;
    const std::lock_guard lock(state.mutex);
    return state.setOne;
}

bool TextPictures::setting() const {
    State& state = *state_;
    const std::lock_guard lock(state.mutex);
    return state.working.has_value();
}

void TextPictures::waitUntilPrepared() {
    State& state = *state_;
    std::unique_lock lock(state.mutex);
    state.changed.wait(lock, [&] { return state.stopping || (state.jobs.empty() && !state.working); });
}

bool TextPictures::stop(std::chrono::milliseconds wait) {
    State& state = *state_;
    {
        std::unique_lock lock(state.mutex);
        state.stopping = true;
        state.jobs.clear();
        state.changed.notify_all();
        if (!state.changed.wait_for(lock, wait, [&] { return !state.running; })) return false;
    }
    // It has left its loop: joining it waits only for its end (its own fonts freed). What it set
    // is kept: the answers are values of their own.
    if (state.thread.joinable() && state.thread.get_id() != std::this_thread::get_id()) state.thread.join();
    return true;
}

}  // namespace tinkertent
