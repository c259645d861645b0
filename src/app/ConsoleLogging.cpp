#include "ConsoleLogging.h"

#include <QLoggingCategory>
#include <QString>

#include <array>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/ConsoleReporter.h"

namespace tinkertent::ConsoleLogging {
namespace {

QtMessageHandler toolkitHandler = nullptr;
std::optional<std::string> startFailure;  // main thread, before any other thread runs

// One category object a console category, made at its first line; debug lines off by default.
const QLoggingCategory& loggingCategory(ConsoleCategory category) {
    static const auto made = [] {
        std::array<const QLoggingCategory*, kConsoleCategories.size()> all{};
        for (const ConsoleCategory c : kConsoleCategories) {
            all[static_cast<std::size_t>(c)] = new QLoggingCategory(consoleCategoryName(c), QtInfoMsg);
        }
        return all;
    }();
    return *made[static_cast<std::size_t>(category)];
}

void toLogging(ConsoleCategory category, ConsoleLevel level, std::string_view line) {
    const QLoggingCategory& logging = loggingCategory(category);
    const QMessageLogger logger(nullptr, 0, nullptr, logging.categoryName());
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    switch (level) {
        case ConsoleLevel::debug: logger.debug(logging).noquote() << text; return;
        case ConsoleLevel::info: logger.info(logging).noquote() << text; return;
        case ConsoleLevel::warning: logger.warning(logging).noquote() << text; return;
    }
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const std::string_view category = context.category != nullptr ? context.category : "";
    if (type == QtFatalMsg && startFailure) {
        writeConsoleLine(ConsoleLevel::warning, *startFailure);
        std::_Exit(1);
    }
    if (!category.starts_with("tinkertent.")) {
        if (toolkitHandler != nullptr) toolkitHandler(type, context, message);
        return;
    }
    const QByteArray text = message.toUtf8();
    const bool problem = type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
    writeConsoleLine(problem ? ConsoleLevel::warning : ConsoleLevel::info,
                     std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

}  // namespace

void install(std::optional<bool> debug) {
    if (debug.value_or(false)) QLoggingCategory::setFilterRules(QStringLiteral("tinkertent.*.debug=true"));
    for (const ConsoleCategory c : kConsoleCategories) (void)loggingCategory(c);
    QtMessageHandler previous = qInstallMessageHandler(handle);
    if (previous != handle) toolkitHandler = previous;
    installConsoleSink(toLogging);
}

void setStartFailure(std::optional<std::string> line) { startFailure = std::move(line); }

}  // namespace tinkertent::ConsoleLogging
