#include "StripScreen.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace tinkertent {
namespace {

QPointer<StripScreen>& made() {
    static QPointer<StripScreen> instance;
    return instance;
}

}  // namespace

StripScreen& StripScreen::shared() {
    QPointer<StripScreen>& instance = made();
    if (!instance) instance = new StripScreen();
    return *instance;
}

StripScreen::StripScreen() : QObject(qGuiApp) {
    if (qGuiApp == nullptr) return;
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] {
        watchPrimary();
        if (!output_) emit changed();
    });
    watchPrimary();
}

void StripScreen::watchPrimary() {
    disconnect(geometryChanged_);
    disconnect(availableChanged_);
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) return;
    const auto primaryChanged = [this] {
        if (!output_) emit changed();
    };
    geometryChanged_ = connect(primary, &QScreen::geometryChanged, this, primaryChanged);
    availableChanged_ = connect(primary, &QScreen::availableGeometryChanged, this, primaryChanged);
}

std::optional<QRect> StripScreen::geometry() const {
    if (output_) return output_->area;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) return std::nullopt;
    return primary->geometry();
}

std::optional<QRect> StripScreen::availableGeometry() const {
    // A layer surface is placed on the output as the compositor has it: the toolkit knows of no
    // part kept by a panel there.
    if (output_) return output_->area;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) return std::nullopt;
    return primary->availableGeometry();
}

std::string StripScreen::outputName() const { return output_ ? output_->name : std::string(); }

void StripScreen::setOutput(std::optional<Output> output) {
    if (output == output_) return;
    output_ = std::move(output);
    emit changed();
}

void StripScreen::forgetOutput() {
    if (StripScreen* instance = made()) instance->setOutput(std::nullopt);
}

}  // namespace tinkertent

// StripScreen's meta-object code, compiled here: the headers it needs are read once, with this file's.
#include "moc_StripScreen.cpp"
