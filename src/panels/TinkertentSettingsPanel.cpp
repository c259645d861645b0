#include "TinkertentSettingsPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>

#include "PanelSurface.h"
#include "PanelTextView.h"
#include "platform/desktop/WindowPlacement.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Text.h"

namespace tinkertent {

bool TinkertentSettingsPanel::boolFor(const std::string& key, bool fallback) {
    return boolFor(Preferences::standard(), key, fallback);
}

bool TinkertentSettingsPanel::boolFor(const Preferences& preferences, const std::string& key, bool fallback) {
    return preferences.contains(key) ? preferences.boolValue(key) : fallback;
}

void TinkertentSettingsPanel::setBool(bool value, const std::string& key) {
    setBool(Preferences::standard(), value, key);
}

void TinkertentSettingsPanel::setBool(Preferences& preferences, bool value, const std::string& key) {
    preferences.set(key, value);
}

std::string TinkertentSettingsPanel::cacheStatsText(std::size_t entries, std::uint64_t bytes) {
    const double kb = static_cast<double>(bytes) / 1024.0;
    const std::string size = kb < 1 ? "<1 KB" : formatC("%.1f KB", kb);
    return "Dialogue cache: " + text::counted(static_cast<long long>(entries), "entry", "entries") + " · " + size +
           " on disk";
}

std::filesystem::path TinkertentSettingsPanel::cacheFile(const Paths& paths) {
    return paths.dataDir / "Tinkertent" / "DialogueCache.json";
}

std::uint64_t TinkertentSettingsPanel::fileSize(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    return ec ? 0 : static_cast<std::uint64_t>(size);
}

TinkertentSettingsPanel::TinkertentSettingsPanel(const PanelSources& sources, Preferences& preferences, Paths paths,
                                                 PanelScale scale)
    : PanelController({.kind = PanelWindowKind::keyPanel}, std::chrono::seconds(5), scale),
      sources_(sources),
      preferences_(preferences),
      paths_(std::move(paths)) {}

std::unique_ptr<QWidget> TinkertentSettingsPanel::makeWindow(const QRect&) {
    auto window = std::make_unique<PanelSurface>(PanelColor::whiteLevel(0.07, 0.96), scale_);
    window->setWindowTitle("Tinkertent · Agent settings");
    auto* layout = new QVBoxLayout(window.get());
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(scaled(18), scaled(18), scaled(18), scaled(16));
    layout->setSpacing(0);
    layout->addWidget(panelLabel("Agent settings", PanelFont::system(14, PanelFont::Weight::semibold),
                                 PanelColor::yellow(1), scale_, window.get()));
    layout->addSpacing(scaled(14));

    struct Switch {
        const std::string* key;
        const char* title;
        bool tellsHost;
    };
    const Switch switches[4] = {{&autoSpotlightKey, "Auto-spotlight when idle", true},
                                {&showThoughtsKey, "Show thought bubbles on strip", false},
                                {&showMoodBarsKey, "Show mood bars on strip", false},
                                {&signatureChimeKey, "Chime on signature moments", false}};
    for (int i = 0; i < 4; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(switches[i].title), window.get());
        box->setFont(panelQFont(PanelFont::system(12), scale_.factor()));
        // White titles; the tick keeps its dark mark on the light box, so it reads in both states.
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        box->setPalette(palette);
        box->setChecked(boolFor(preferences_, *switches[i].key, true));
        const std::string key = *switches[i].key;
        const bool tellsHost = switches[i].tellsHost;
        QObject::connect(box, &QCheckBox::toggled, window.get(), [this, key, tellsHost](bool on) {
            setBool(preferences_, on, key);
            if (tellsHost) sources_.tellAutoSpotlight(on);
        });
        toggles_[i] = box;
        if (i > 0) layout->addSpacing(scaled(10));
        layout->addWidget(box);
    }
    layout->addSpacing(scaled(10));  // the cache's line never sits on the last switch
    layout->addStretch(1);
    cacheStats_ = panelLabel("", PanelFont::mono(10), PanelColor::yellow(0.55), scale_, window.get());
    layout->addWidget(cacheStats_);
    layout->addSpacing(scaled(10));
    QLabel* hint = panelLabel(hintText, PanelFont::system(10), PanelColor::white(0.45), scale_, window.get());
    hint->setWordWrap(true);
    layout->addWidget(hint);
    // Room for the cache's line, which comes with the first count: measured with a line in it.
    cacheStats_->setText(QString::fromStdString(cacheStatsText(0, 0)));
    cacheStats_->setMinimumHeight(cacheStats_->sizeHint().height());
    cacheStats_->clear();
    // As tall as its lines need at this scale, as the fonts measure them once wrapped at the
    // panel's width, and never less than the panel's own height: larger fonts, a wider font or a
    // hint that wraps once more cut nothing off.
    window->setFixedSize(scaled(width), std::max(scaled(height), layout->totalHeightForWidth(scaled(width))));
    return window;
}

void TinkertentSettingsPanel::show() {
    if (!ensureWindow()) return;
    WindowPlacement::centreOnScreen(*window());
    refresh();
    presentPanelWindow(*window(), style_);
}

void TinkertentSettingsPanel::refresh() {
    if (cacheStats_ == nullptr) return;
    const std::uint64_t bytes = fileSize(cacheFile(paths_));
    QPointer<QLabel> label = cacheStats_;
    sources_.askDialogueCacheCount([label, bytes](std::size_t count) {
        if (label) label->setText(QString::fromStdString(cacheStatsText(count, bytes)));
    });
}

}  // namespace tinkertent
