#include "StartupFonts.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>

#include "platform/desktop/TextPictures.h"
#include "platform/foundation/FontFamilies.h"

namespace tinkertent::StartupFonts {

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

void resolveHere(const Sample& sample) {
    // What the process shares of the font (its fallback families: the slowest part) is made by
    // the thread that sets texts, which has made it already when the sample was asked for ahead.
    (void)TextPictures::shared().metrics(sample.font, sample.text);
    // Shaping the text here makes this thread's engine of the font, and of each fallback family
    // that has one of its characters.
    (void)QFontMetricsF(sample.font).horizontalAdvance(sample.text);
}

}  // namespace tinkertent::StartupFonts
