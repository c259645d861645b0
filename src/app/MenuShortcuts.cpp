#include "MenuShortcuts.h"

namespace tinkertent::MenuShortcuts {

QString rowText(const std::string& title, char accessLetter) {
    const QString plain = QString::fromStdString(title);
    QString out;
    bool marked = accessLetter == '\0';
    for (const QChar c : plain) {
        if (!marked && c.toLower() == QChar(accessLetter).toLower()) {
            out += QLatin1Char('&');
            marked = true;
        }
        out += c;
        if (c == QLatin1Char('&')) out += QLatin1Char('&');
    }
    return out;
}

}  // namespace tinkertent::MenuShortcuts
