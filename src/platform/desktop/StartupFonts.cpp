#include "StartupFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/foundation/FontFamilies.h"

namespace tinkertent::StartupFonts {
namespace {

// A copy that shares nothing with `font`: a copied font shares what it has looked up with the
// font it came from, until a change gives it a description of its own (setting a size always
// does).
QFont ownCopy(QFont font) {
    if (font.pixelSize() > 0) {
        font.setPixelSize(font.pixelSize());
    } else {
        font.setPointSizeF(font.pointSizeF());
    }
    return font;
}

// Shaping the text loads the font's engine, and the engine of each fallback family that has one
// of its characters.
void lookUp(const Sample& sample) { (void)QFontMetricsF(sample.font).horizontalAdvance(sample.text); }

// Set once the main thread has looked up what the latest warm-up thread is still looking up.
std::shared_ptr<std::atomic<bool>> warmUpDone;

}  // namespace

void preferColourEmoji() {
    QFont font = QGuiApplication::font();
    QStringList families = font.families();
    if (families.isEmpty()) families << font.family();
    const QString emoji = QString::fromLatin1(FontFamilies::colourEmoji);
    if (families.contains(emoji)) return;
    families << emoji;
    font.setFamilies(families);
    QGuiApplication::setFont(font);
}

void warmShared(Samples all) {
    // What is shared differs only by family, style and style hint: one sample of each is enough,
    // and the thread leaves the font engines of every size (which each thread makes for itself)
    // to the main thread.
    Samples samples;
    for (const Sample& sample : all) {
        const auto same = [&](const Sample& kept) {
            return kept.font.families() == sample.font.families() && kept.font.style() == sample.font.style() &&
                   kept.font.styleHint() == sample.font.styleHint();
        };
        if (std::none_of(samples.begin(), samples.end(), same)) samples.push_back({ownCopy(sample.font), sample.text});
    }
    warmUpDone = std::make_shared<std::atomic<bool>>(false);
    std::thread([samples = std::move(samples), done = warmUpDone] {
        (void)QFontDatabase::families();
        for (const Sample& sample : samples) {
            if (done->load()) return;
            lookUp(sample);
        }
    }).detach();
}

void resolveHere(const Samples& samples) {
    for (const Sample& sample : samples) lookUp(sample);
    if (warmUpDone) warmUpDone->store(true);
}

}  // namespace tinkertent::StartupFonts
