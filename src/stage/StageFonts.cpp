#include "StageFonts.h"

#include "AgentOverlays.h"
#include "flea/paint/Colors.h"
#include "flea/paint/PaintColor.h"
#include "flea/paint/UIFonts.h"

namespace tinkertent::StageFonts {

QFont banner(double scale) { return UIFonts::system(12, scale); }
QFont updateNotice(double scale) { return UIFonts::system(9, scale, QFont::Medium); }
QFont bubble() { return UIFonts::systemOfSize(11, QFont::Medium); }
QFont refusal() { return UIFonts::systemOfSize(11, QFont::DemiBold); }
QFont initiative() { return UIFonts::systemOfSize(14, QFont::Normal); }
QFont sleepLetter(int index) { return UIFonts::systemOfSize(7 + 2 * index); }
QFont word() { return UIFonts::systemOfSize(wordPixelSize); }

std::vector<TextRequest> startupTexts(double scale, double ratio) {
    const QString white = QStringLiteral("v1.0 available BANG!");
    // A line may hold any emoji; one brings in the emoji font at the bubble's size.
    const QString line = QStringLiteral("Abc, 123… 🎪");
    return {
        {banner(scale), QString::fromLatin1(bannerText), paintColor(Colors::bannerFg), ratio},
        {refusal(), QString::fromUtf8(AgentOverlays::refusalText), Qt::white, ratio},
        {initiative(), QString::fromUtf8(AgentOverlays::initiativeMark), Qt::white, ratio},
        {bubble(), line, Qt::white, ratio},
        {word(), white, Qt::white, ratio},
        {updateNotice(scale), white, Qt::white, ratio},
    };
}

}  // namespace tinkertent::StageFonts
