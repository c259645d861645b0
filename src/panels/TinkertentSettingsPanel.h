#pragma once
// The agent settings panel: four switches of the agent layer's look and behaviour and a line on
// the dialogue cache's size. It owns the four preference keys and the reading of them with a
// default, which the stage, the agent host and the signature toast use. The panel is a small
// centred tool window that takes focus; its cache line refreshes every 5 seconds while shown.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "PanelController.h"
#include "PanelSources.h"
#include "platform/foundation/Paths.h"

class QCheckBox;
class QLabel;

namespace tinkertent {

class Preferences;

class TinkertentSettingsPanel : public PanelController {
public:
    static inline const std::string autoSpotlightKey = "tt_v3_auto_spotlight";
    static inline const std::string showThoughtsKey = "tt_v3_show_thoughts";
    static inline const std::string showMoodBarsKey = "tt_v3_show_mood_bars";
    static inline const std::string signatureChimeKey = "tt_v3_signature_chime";
    static inline const std::string hintText =
        "Hotkeys (Super+Shift):  T thoughts  D export  S share  F full screen  L log  I inspector";

    static constexpr int width = 340;
    static constexpr int height = 220;  // at least: taller where its lines need more at the scale

    // The Boolean stored under the key (with the preferences' own conversion of other types)
    // when any value is stored, else the fallback.
    static bool boolFor(const std::string& key, bool fallback);
    static bool boolFor(const Preferences& preferences, const std::string& key, bool fallback);
    static void setBool(bool value, const std::string& key);
    static void setBool(Preferences& preferences, bool value, const std::string& key);

    // "Dialogue cache: 37 entries · 12.5 KB on disk"; below 1024 bytes the size reads "<1 KB".
    static std::string cacheStatsText(std::size_t entries, std::uint64_t bytes);
    // The dialogue cache's file ("Tinkertent/DialogueCache.json" in the data folder); not created.
    static std::filesystem::path cacheFile(const Paths& paths);
    // The file's size; 0 when it is missing or unreadable.
    static std::uint64_t fileSize(const std::filesystem::path& file);

    TinkertentSettingsPanel(const PanelSources& sources, Preferences& preferences, Paths paths,
                            PanelScale scale = PanelScale());

    void show() override;
    // Refreshes the cache line.
    void refresh() override;

    QCheckBox* autoSpotlightToggle() const { return toggles_[0]; }
    QCheckBox* showThoughtsToggle() const { return toggles_[1]; }
    QCheckBox* showMoodBarsToggle() const { return toggles_[2]; }
    QCheckBox* signatureChimeToggle() const { return toggles_[3]; }
    QLabel* cacheStatsLabel() const { return cacheStats_; }

protected:
    std::unique_ptr<QWidget> makeWindow(const QRect& screenArea) override;

private:
    const PanelSources& sources_;
    Preferences& preferences_;
    Paths paths_;
    QCheckBox* toggles_[4] = {};
    QLabel* cacheStats_ = nullptr;
};

}  // namespace tinkertent
