#pragma once
// The application's owner: it carries the launch sequence and the quit handler, owns the program's
// hubs (the custom-flea roster, the agent host, the conversation router and the troupe log) and
// what the shell puts on screen, and hands the hubs by reference to what it builds. It is
// destroyed before the application: the windows first, then the hubs. Main thread only.

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SettingsModel.h"
#include "platform/desktop/HideReasons.h"
#include "platform/foundation/Date.h"
#include "platform/model/ModelConfiguration.h"

class QMenu;
class QScreen;
class QWidget;

namespace tinkertent {

class AgentOverlays;
class AgentStageLink;
class ArcOverlayController;
class CloseButton;
class CustomFleaStore;
class FleaConversationRouter;
class FleaDisplayNames;
class TinkertentAgentHost;
class StripSurface;
class ScreenVisibility;
class X11CoverWatch;
struct StageSettings;
class TroupeStore;
class TroupeSyncRunner;
class UpdateCheck;
class TinkertentChatPanel;
struct ExportSources;
struct PanelSources;
class TinkertentPanels;
class ColonyWindow;
class SettingsWindow;
class TinkertentTroupeWindow;
class TinkertentTrayController;
class TinkertentView;
class TransparentWindow;

class AppDelegate : public QObject {
public:
    AppDelegate();
    ~AppDelegate() override;

    // Asks the thread that sets texts (TextPictures) for what a start shows, so that it is ready
    // before the strip's first frame needs it; once, right after the application is made.
    static void warmUpFonts();
    // Wires the hubs, windows and actions together and shows the strip; once, before the loop runs.
    // Only what the strip needs comes before its first frame; the panels, the tray, the troupe's
    // steps and the rest follow it, one at a time on the loop.
    void launch();
    // Runs once, however the program ends: appends the session end and flushes every writer
    // before the process exits.
    void shutDown();

    // Saves the day's chapter when enough was said (awaited, never blocking the loop), then ends
    // the event loop; the quit handler runs after it. Later calls while quitting do nothing.
    void quitApp();
    void openColony();
    void showControlMenu(QWidget* from);
    // The control menu's rows, and while no tray exists the tray menu's after them.
    void fillControlMenu(QMenu& menu);
    void openSettingsPanel();
    void closeSettingsPanel();
    void saveSettingsPanel();
    void exportDiagnosticsAction();
    void toggleDeterministicMode();
    void selectDisplayScale(double scale);
    void selectDisplayScaleAuto();
    void restartForDisplayScaleChange();
    // Starts the program again with the same arguments and quits this one; when the new process
    // cannot start, says so (the new `what` is then used from the next start) and runs on.
    void relaunch(const std::string& what);

    // Whether launch has done everything it leaves until after the strip's first frame.
    bool launchFinished() const { return launchFinished_; }
    // Whether the fonts of the windows a start may show are ready on the main thread (they follow
    // the launch's steps, once the texts asked for ahead are set).
    bool windowFontsReady() const { return windowFontSteps_.empty(); }
    // Runs now whatever of that is still waiting its turn of the loop.
    void completeLaunch();
    double uiScale() const { return uiScale_; }
    bool deterministicMode() const { return deterministicMode_; }
    std::int64_t deterministicSeed() const { return deterministicSeed_; }
    TransparentWindow* window() const { return window_.get(); }
    TinkertentView* circusView() const { return circusView_; }
    TinkertentTrayController* tray() const { return tray_.get(); }
    ArcOverlayController* arcOverlay() const { return arcOverlay_.get(); }
    TinkertentPanels* panels() const { return panels_.get(); }
    TinkertentAgentHost* host() const { return host_.get(); }
    // What the stages draw of the agents (their bubbles among it), and the chat; none before
    // the launch makes them.
    AgentOverlays* agentOverlays() const { return agentOverlays_.get(); }
    TinkertentChatPanel* chatPanel() const { return chatPanel_.get(); }

private:
    // Made on first use: the troupe store reads and folds its log on its worker, and the router takes
    // the model server configured when the first chat asks.
    TroupeStore& troupeStore();
    FleaConversationRouter& conversationRouter();
    void showTroupeWindow();
    // The agent host over the roster, and the writers that store in batches from now on.
    void makeHostAndBatchSaves();
    // The strip window on `screen`, its stage view and its close button; not shown yet.
    void makeStripWindow(QScreen* screen, const StageSettings& stageSettings);
    // Shows the strip (or, in tray mode, lets the tray decide) and has its first frame start the rest.
    void showStripFirst(const StageSettings& stageSettings);
    // What launch leaves until the strip's first frame is on screen, one step a turn of the loop.
    void finishLaunch(const StageSettings& stageSettings);
    // Runs the next of those steps in a later turn of the loop, and the rest after it.
    void runLaunchStep();
    // Runs the next step now.
    void runNextLaunchStep();
    // Those steps, in the order they run.
    void makePanelsAndExports();
    void makeChatAndColony();
    void startAgentsOnStage();
    // The tray, its menu and its popup's stage.
    void makeTray(const StageSettings& stageSettings);
    void runTroupeLaunchSteps();
    void makeWindowFontsReady();
    void runLoadedTroupeSteps(Date launched);
    // The stages stop their frames while nobody can see the screen.
    void watchScreenVisibility();
    // Tells every stage which of the screen's reasons hide it now.
    void hideStagesFor(HideReasons reasons);
    // Experience and hotkeys once per input event for the whole process, however many stages wind.
    void connectProcessInput();
    // The stage views that exist now.
    int stageViewCount() const;
    void showStatusMessage(const std::string& text, double r, double g, double b);
    // The strip hides in tray mode, unless there is no tray to hold the circus instead.
    void applyTrayMode();
    // The strip closed from outside quits as the close button does, unless the tray holds the
    // circus, when it only hides. Whether the window may close now.
    bool stripClosed();
    // The stage's lines and the chat ask the model server now configured, from their next request.
    void applyModelConfiguration();
    // Each stage shows the one update check's answer.
    void scheduleUpdateNotice(TinkertentView* view);

    // The hubs, declared before everything that holds them so that they go last; the destructor
    // takes the windows down before them all the same. The roster is made with the delegate, the
    // host at launch, the others when first needed.
    std::unique_ptr<TroupeStore> troupeStore_;
    std::unique_ptr<CustomFleaStore> customFleas_;
    std::unique_ptr<FleaDisplayNames> fleaNames_;  // how a person reads each flea
    // Cloud sync from the launch's troupe steps to quit, over the troupe store and the roster.
    std::unique_ptr<TroupeSyncRunner> syncRunner_;
    std::unique_ptr<TinkertentAgentHost> host_;
    std::unique_ptr<FleaConversationRouter> conversationRouter_;

    // The panels' and exports' sources over the agent host, and the panels made over them.
    std::unique_ptr<PanelSources> panelSources_;
    std::unique_ptr<ExportSources> exportSources_;
    std::unique_ptr<TinkertentPanels> panels_;
    // Declared first so the stages that use them never outlive them.
    std::unique_ptr<AgentStageLink> agentLink_;
    std::unique_ptr<AgentOverlays> agentOverlays_;
    std::unique_ptr<StripSurface> stripSurface_;  // outlives the strip window, whose stage draws on it
    std::unique_ptr<TransparentWindow> window_;
    QPointer<CloseButton> closeButton_;
    TinkertentView* circusView_ = nullptr;              // owned by the window
    std::vector<QPointer<TinkertentView>> stageViews_;  // every stage view made, the strip's first
    std::unique_ptr<SettingsWindow> settingsWindow_;
    std::unique_ptr<TinkertentTrayController> tray_;
    std::optional<std::uint64_t> trayModeObserver_;
    std::optional<std::uint64_t> inputListener_;
    std::unique_ptr<ArcOverlayController> arcOverlay_;
    std::unique_ptr<TinkertentChatPanel> chatPanel_;
    std::unique_ptr<UpdateCheck> updateCheck_;
    std::unique_ptr<ColonyWindow> colony_;
    std::unique_ptr<TinkertentTroupeWindow> troupeWindow_;  // made on first show
    std::unique_ptr<ScreenVisibility> visibility_;          // after the strip's first frame
    std::unique_ptr<X11CoverWatch> stripCover_;             // then too, for the strip's X11 window
    std::deque<std::function<void()>> launchSteps_;         // what launch still has to do
    std::deque<std::function<void()>> windowFontSteps_;     // the windows' fonts still to make ready
    bool launchFinished_ = false;
    bool troupeActionAdded_ = false;
    ModelConfiguration modelInUse_;  // what the stage's lines and the chat ask
    double uiScale_ = 1.0;
    bool deterministicMode_;
    std::int64_t deterministicSeed_;
    bool terminated_ = false;
    bool quitting_ = false;
};

}  // namespace tinkertent
