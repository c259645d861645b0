#include "StartupFonts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>
#include <QTimer>

#include <utility>

#include "platform/desktop/TextPictures.h"
#include "platform/foundation/FontFamilies.h"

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

void preferColourEmoji() {
    QFont font = QGuiApplication::font();
    const QString emoji = QString::fromLatin1(FontFamilies::colourEmoji);
    if (font.families().contains(emoji)) return;
    // The family its texts are set in, by name: the desktop's font is often an alias such as
    // "Sans Serif", which the toolkit resolves only while it is the one family asked for. Listed
    // before another family, the alias would be passed over and every letter, space and digit
    // would come from the emoji font.
    const QString own = QFontInfo(font).family();
    if (own.isEmpty() || own == emoji) return;
    font.setFamilies({own, emoji});
    QGuiApplication::setFont(font);
}

void resolveHere(const Sample& sample) {
    // What the process shares of the font (its fallback families: the slowest part) is made by
    // the thread that sets texts, which has made it already when the sample was asked for ahead.
    (void)TextPictures::shared().metrics(sample.font, sample.text);
    // Shaping the text here makes this thread's engine of the font, and of each fallback family
    // that has one of its characters.
    (void)QFontMetricsF(sample.font).horizontalAdvance(sample.text);
}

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
