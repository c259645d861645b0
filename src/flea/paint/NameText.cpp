#include "NameText.h"

#include <QFontMetricsF>

#include "platform/foundation/Text.h"

namespace tinkertent::NameText {

QString shown(std::string_view name) { return QString::fromStdString(text::cleaned(name, maxShownCharacters)); }

QString elided(std::string_view name, const QFont& font, double width) {
    const QString cut = QFontMetricsF(font).elidedText(shown(name), Qt::ElideRight, std::max(width, 0.0));
    return QString::fromStdString(text::nameInSentence(cut.toStdString(), maxShownCharacters));
}

}  // namespace tinkertent::NameText
