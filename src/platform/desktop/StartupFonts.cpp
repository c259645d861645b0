#include "StartupFonts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>
#include <QTimer>

#include <iterator>
#include <utility>

#include "platform/desktop/IsolatesFont.h"
#include "platform/desktop/TextPictures.h"
#include "platform/foundation/FontFamilies.h"
#include "platform/foundation/Text.h"

namespace tinkertent::StartupFonts {
namespace {

bool ready = true;
// What waits for the fonts, each with the object it belongs to.
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;

// A tool tip sets its text as the pointer rests on a widget: none shows while the fonts are read.
class HoldToolTips final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::ToolTip || event->type() == QEvent::WhatsThis;
    }
};
QPointer<HoldToolTips> holding;

}  // namespace

bool addIsolatesFont() {
    static const bool added = QFontDatabase::addApplicationFontFromData(IsolatesFont::data()) >= 0;
    return added;
}

void nameFallbackFamilies() {
    QFont font = QGuiApplication::font();
    QStringList named;
    for (const char* family : FontFamilies::afterOwn) named << QString::fromLatin1(family);
    if (font.families().mid(1) == named) return;
    // The family its texts are set in, by name: the desktop's font is often an alias such as
    // "Sans Serif", which the toolkit resolves only while it is the one family asked for. Listed
    // before another family, the alias would be passed over and every letter, space and digit
    // would come from the next one.
    const QString own = QFontInfo(font).family();
    if (own.isEmpty() || named.contains(own)) return;
    font.setFamilies(QStringList{own} + named);
    QGuiApplication::setFont(font);
}

void resolveHere(const Sample& sample) {
    // What the process shares of the font (its fallback families: the slowest part) is made by
    // the thread that sets texts, which has made it already when the sample was asked for ahead.
    (void)TextPictures::shared().metrics(sample.font, sample.text);
    // Shaping the text here makes this thread's engine of the font, and of each fallback family
    // that has one of its characters; the isolates bring in the isolates font at that size.
    (void)QFontMetricsF(sample.font).horizontalAdvance(sample.text + QString::fromStdString(text::isolated("")));
}

namespace {
// The samples given to resolveInTurns, from the next one on.
Samples inTurns;

void resolveNextInTurn() {
    if (inTurns.empty()) return;
    // Not while the fonts are read: the look-up would wait for them here.
    if (!windowFontsReady()) {
        whenWindowFontsReady(nullptr, resolveNextInTurn);
        return;
    }
    const Sample next = std::move(inTurns.front());
    inTurns.erase(inTurns.begin());
    resolveHere(next);
    if (!inTurns.empty()) QTimer::singleShot(16, QCoreApplication::instance(), resolveNextInTurn);
}
}  // namespace

void resolveInTurns(Samples samples) {
    if (samples.empty() || QCoreApplication::instance() == nullptr) return;
    const bool idle = inTurns.empty();
    inTurns.insert(inTurns.end(), std::make_move_iterator(samples.begin()), std::make_move_iterator(samples.end()));
    if (idle) QTimer::singleShot(16, QCoreApplication::instance(), resolveNextInTurn);
}

bool resolvedInTurns() { return inTurns.empty(); }

}  // namespace tinkertent::StartupFonts

namespace tinkertent::StartupFonts {

bool windowFontsReady() { return ready; }

void setWindowFontsLoading() {
    ready = false;
    if (!holding && QCoreApplication::instance() != nullptr) {
        holding = new HoldToolTips();
        QCoreApplication::instance()->installEventFilter(holding);
    }
}

// Runs the first of what waited, and the rest a frame's time later: each is a window's worth of
// fonts set up on this thread, and a frame comes between two.
void runWaiting() {
    while (ready && !waiting.empty()) {
        auto [context, then] = std::move(waiting.front());
        waiting.erase(waiting.begin());
        if (!context) continue;
        then();
        if (!waiting.empty()) QTimer::singleShot(16, QCoreApplication::instance(), runWaiting);
        return;
    }
}

void setWindowFontsReady() {
    ready = true;
    delete holding.data();
    runWaiting();
}

void whenWindowFontsReady(QObject* context, std::function<void()> then) {
    // Ready, and nothing asked earlier still waits its turn.
    if (ready && waiting.empty()) {
        then();
        return;
    }
    waiting.emplace_back(context != nullptr ? context : QCoreApplication::instance(), std::move(then));
}

}  // namespace tinkertent::StartupFonts
