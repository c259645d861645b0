#include "SuperKeyName.h"

#include <QCoreApplication>
#include <QTranslator>

namespace tinkertent::SuperKeyName {
namespace {

// Answers only the modifier's name; every other text keeps its own translation.
class Translator final : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        if (QByteArrayView(context) == "QShortcut" && QByteArrayView(sourceText) == "Meta")
            return QStringLiteral("Super");
        return {};
    }
    bool isEmpty() const override { return false; }
};

}  // namespace

void install() {
    static Translator* translator = nullptr;
    if (translator != nullptr || QCoreApplication::instance() == nullptr) return;
    translator = new Translator();  // lives as long as the process
    QCoreApplication::installTranslator(translator);
}

}  // namespace tinkertent::SuperKeyName
