#pragma once
// The observation panels of the running program: one of each window, made over the sources its
// owner (the program's root) keeps, and the actions its hotkeys and menus look up by name. The
// owner destroys it before the application; the actions go with it. Main thread only.

#include <memory>
#include <string>

#include "PanelScale.h"
#include "platform/foundation/Paths.h"

namespace tinkertent {

class InputMonitor;
struct PanelSources;
class Preferences;
class TinkertentDialogueInspector;
class TinkertentDragDownLog;
class TinkertentInnerLifePanel;
class TinkertentRecentThoughtsPanel;
class TinkertentSettingsPanel;
class TinkertentSignatureToast;
class TinkertentTimelineWindow;
class TinkertentWatchPanel;

class TinkertentPanels {
public:
    // The sources, input, preferences and paths must outlive the panels; every panel window is
    // sized by `scale`.
    TinkertentPanels(const PanelSources& sources, InputMonitor& input, Preferences& preferences, Paths paths,
                     PanelScale scale = PanelScale());
    ~TinkertentPanels();
    TinkertentPanels(const TinkertentPanels&) = delete;
    TinkertentPanels& operator=(const TinkertentPanels&) = delete;

    // Registers "toggleRecentThoughts", "toggleWatchPanel", "toggleDragDownLog",
    // "toggleDialogueInspector" and "toggleAgentSettings" with the action registry.
    void registerActions();

    // The inner-life panel for a flea id and the name to show.
    void showInnerLife(const std::string& fleaID, const std::string& displayName);

    TinkertentRecentThoughtsPanel& recentThoughts() { return *recentThoughts_; }
    TinkertentWatchPanel& watch() { return *watch_; }
    TinkertentDragDownLog& dragDownLog() { return *dragDownLog_; }
    TinkertentDialogueInspector& dialogueInspector() { return *dialogueInspector_; }
    TinkertentSettingsPanel& settings() { return *settings_; }
    TinkertentInnerLifePanel& innerLife() { return *innerLife_; }
    TinkertentTimelineWindow& timeline() { return *timeline_; }
    TinkertentSignatureToast& signatureToast() { return *signatureToast_; }

private:
    std::unique_ptr<TinkertentRecentThoughtsPanel> recentThoughts_;
    std::unique_ptr<TinkertentWatchPanel> watch_;
    std::unique_ptr<TinkertentDragDownLog> dragDownLog_;
    std::unique_ptr<TinkertentDialogueInspector> dialogueInspector_;
    std::unique_ptr<TinkertentSettingsPanel> settings_;
    std::unique_ptr<TinkertentTimelineWindow> timeline_;
    std::unique_ptr<TinkertentInnerLifePanel> innerLife_;
    std::unique_ptr<TinkertentSignatureToast> signatureToast_;
    bool registered_ = false;
};

}  // namespace tinkertent
