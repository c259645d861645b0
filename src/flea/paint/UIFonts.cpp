#include "UIFonts.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "platform/foundation/FontFamilies.h"

namespace tinkertent::UIFonts {
namespace {

QFont make(const char* family, double size, QFont::Weight weight) {
    QFont font(QString::fromLatin1(family));
    // Emoji in the stage's texts (a flea's line, a mark beside it) come from the colour emoji font,
    // and the isolates around a name from the program's own font of them.
    QStringList families{QString::fromLatin1(family)};
    for (const char* named : FontFamilies::afterOwn) families << QString::fromLatin1(named);
    font.setFamilies(families);
    // Pixel sizes keep text the same size on every paint device, whatever its dots per inch.
    font.setPixelSize(pixelSize(size));
    font.setWeight(weight);
    font.setStyleHint(QFont::SansSerif);
    // Unhinted outlines scale smoothly and spare the font's hinting program on every new size.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace

int pixelSize(double size) { return std::max(1, static_cast<int>(std::lround(size))); }

double scaledSize(double size, double scale) { return std::max(size, size * scale); }

QFont system(double size, double scale, QFont::Weight weight) {
    return make("DejaVu Sans", scaledSize(size, scale), weight);
}

QFont mono(double size, double scale, QFont::Weight weight) {
    QFont font = make("DejaVu Sans Mono", scaledSize(size, scale), weight);
    font.setStyleHint(QFont::Monospace);
    return font;
}

QFont systemOfSize(double size, QFont::Weight weight) { return make("DejaVu Sans", size, weight); }

}  // namespace tinkertent::UIFonts
