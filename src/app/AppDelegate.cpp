#include "AppDelegate.h"

#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "agent/SharedStore.h"
#include "app/AgentStageLink.h"
#include "app/ArcOverlayController.h"
#include "app/AutostartEntry.h"
#include "app/CloseButton.h"
#include "app/Configuration.h"
#include "app/ControlMenuLayout.h"
#include "app/ControlMenuModel.h"
#include "app/DiagnosticsExport.h"
#include "app/InputExperience.h"
#include "app/MenuShortcuts.h"
#include "app/SettingsWindow.h"
#include "app/StripSurface.h"
#include "app/SuperKeyName.h"
#include "app/TicketIcon.h"
#include "app/TinkertentTrayController.h"
#include "app/TransparentWindow.h"
#include "app/TrayModel.h"
#include "app/UpdateCheck.h"
#include "chat/FleaConversationRouter.h"
#include "chat/TinkertentChatPanel.h"
#include "colony/ColonyStyle.h"
#include "colony/ColonyWindow.h"
#include "dialogue/DialogueCache.h"
#include "dialogue/FleaDialogueRouter.h"
#include "dialogue/LLMDialogueGenerator.h"
#include "flea/CustomFleaStore.h"
#include "flea/FleaArtSpec.h"
#include "flea/FleaDisplayNames.h"
#include "flea/ProgressionSpec.h"
#include "flea/ShippedData.h"
#include "host/TinkertentAgentHost.h"
#include "panels/ExportSources.h"
#include "panels/HostPanelSources.h"
#include "panels/PanelLayer.h"
#include "panels/PanelSources.h"
#include "panels/TinkertentDragDownLog.h"
#include "panels/TinkertentExports.h"
#include "panels/TinkertentPanels.h"
#include "panels/TinkertentSignatureToast.h"
#include "panels/TinkertentYesterdayBanner.h"
#include "platform/desktop/ActionNames.h"
#include "platform/desktop/ActionRegistry.h"
#include "platform/desktop/FileBrowser.h"
#include "platform/desktop/ScreenVisibility.h"
#include "platform/desktop/StartupFonts.h"
#include "platform/desktop/StripScreen.h"
#include "platform/desktop/TextPictures.h"
#include "platform/desktop/WindowPlacement.h"
#include "platform/desktop/WindowsBackOnScreen.h"
#include "platform/desktop/X11CoverWatch.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Task.h"
#include "platform/input/InputMonitor.h"
#include "platform/model/LocalModelClient.h"
#include "platform/model/ModelConfiguration.h"
#include "stage/AgentOverlays.h"
#include "stage/StageFonts.h"
#include "stage/TinkertentView.h"
#include "troupe/store/CustomFleaTroupeMirror.h"
#include "troupe/store/TroupeStore.h"
#include "troupe/surfaces/TinkertentTroupeWindow.h"
#include "troupe/surfaces/TroupeAttention.h"
#include "troupe/surfaces/TroupeWatchBridge.h"
#include "troupe/sync/TroupeSyncRunner.h"

namespace tinkertent {
namespace {

std::optional<std::string> hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::nullopt;
    return std::string(name);
}

// The chat reads the host's memories of a flea and the lines lately spoken on the stage, and the
// router answers it and keeps it careful once a crisis has been spoken of.
TinkertentChatPanel::Services chatServices(const TinkertentAgentHost& host, const FleaDisplayNames& names,
                                           std::function<FleaConversationRouter&()> router) {
    TinkertentChatPanel::Services services;
    services.chat = TinkertentChatPanel::answeredBy(
        std::move(router),
        {.memoriesByTier = [&host](const std::string& fleaID) { return host.memoriesByTier(fleaID); },
         .recentLines = [&host] { return host.spokenLines().lines(); },
         .withNames = [&names](std::string_view text) { return names.withNames(text); }});
    services.art = &shippedFleaArtSpec();
    return services;
}

void printLaunchBanner() {
    printConsoleLine(ConsoleCategory::app, ConsoleLevel::info, "");
    printConsoleLine(ConsoleCategory::app, ConsoleLevel::info, "🎪  ** Tinkertent is starting! **");
    printConsoleLine(ConsoleCategory::app, ConsoleLevel::info, "     Your typing & mouse activity winds the circus.");
    printConsoleLine(ConsoleCategory::app, ConsoleLevel::info, "     Clicks = EXPLOSIONS. Keys = energy bursts.");
    printConsoleLine(ConsoleCategory::app, ConsoleLevel::info, "     Press Ctrl+C here to quit (or use the X button).");
    printConsoleLine(ConsoleCategory::app, ConsoleLevel::info, "");
    if (!shippedDataFile()) {
        printConsoleLine(
            ConsoleCategory::app, ConsoleLevel::warning,
            "⚠️ The data file flea_progression.json is neither beside the program nor in ../share/tinkertent: "
            "the fleas are drawn from built-in art and have no level data.");
    }
}

// The application's font (menus, message boxes such as yesterday's banner) with a text it shows.
StartupFonts::Sample applicationFont() { return {QApplication::font(), QStringLiteral("Tinkertent 🎪")}; }

// The fonts of the windows a start may show, whose texts the toolkit sets on the main thread: the
// signature toast's and the drag-down log's (the toast's place measures the log's); each font once.
StartupFonts::Samples windowFonts(double uiScale) {
    StartupFonts::Samples fonts = TinkertentSignatureToast::fontSamples(PanelScale(uiScale));
    for (auto& sample : TinkertentDragDownLog::fontSamples(PanelScale(uiScale))) {
        const bool known =
            std::any_of(fonts.begin(), fonts.end(), [&](const auto& f) { return f.font == sample.font; });
        if (!known) fonts.push_back(std::move(sample));
    }
    return fonts;
}

// The fonts of the Colony's and a flea's details' texts, whose first opening would otherwise make
// each on the main thread (with thousands of fonts installed, a fontconfig match of several
// milliseconds a font).
StartupFonts::Samples colonyFonts() {
    StartupFonts::Samples fonts;
    for (const QFont& font : ColonyStyle::everyFont()) fonts.push_back({font, QStringLiteral("Pip Lv 1")});
    return fonts;
}

// The texts a start shows at the interface scale and the screen's pixel ratio, asked for ahead
// from the thread that sets texts: the stages' texts, the close button's "×" and the tray icon's
// badge.
std::vector<TextRequest> startupTexts(double uiScale, double ratio) {
    std::vector<TextRequest> texts = StageFonts::startupTexts(uiScale, ratio);
    texts.push_back({CloseButton::glyphFont(QApplication::font(), uiScale), QString::fromUtf8("×"), Qt::white, ratio});
    for (qsizetype characters = 1; characters <= 3; ++characters) {
        texts.push_back({TicketIcon::badgeFont(characters), QStringLiteral("99+"), Qt::white, ratio});
    }
    return texts;
}

// Asked for ahead once the application font takes emoji from the colour emoji font (the windows'
// fonts are made from it): the close button's "×" in it, and a text in each of the windows' fonts,
// whose shared part (their fallback lists) is made there; the windows' own texts are the
// toolkit's to set on the main thread.
std::vector<TextRequest> windowTexts(double uiScale, double ratio) {
    std::vector<TextRequest> texts{
        {CloseButton::glyphFont(QApplication::font(), uiScale), QString::fromUtf8("×"), Qt::white, ratio},
        {applicationFont().font, applicationFont().text, Qt::white, ratio}};
    for (const auto& font : windowFonts(uiScale)) texts.push_back({font.font, font.text, Qt::white, ratio});
    return texts;
}

}  // namespace

AppDelegate::AppDelegate()
    : customFleas_(std::make_unique<CustomFleaStore>(Preferences::standard())),
      deterministicMode_(resolvedDeterministicMode()),
      deterministicSeed_(resolvedDeterministicSeed()) {
    // Menus and tool tips name the logo key as Linux does.
    SuperKeyName::install();
    // Every roster change goes to the troupe log while dual-write is on.
    CustomFleaTroupeMirror::connect(*customFleas_, [this]() -> TroupeStore& { return troupeStore(); });
    // A custom flea gone from the roster is read by the last name the troupe knew.
    fleaNames_ =
        std::make_unique<FleaDisplayNames>(*customFleas_, [this](const Uuid& id) -> std::optional<std::string> {
            const auto& fleas = troupeStore().snapshot().fleas;
            const auto it = fleas.find(id);
            return it == fleas.end() ? std::nullopt : std::optional<std::string>(it->second.name);
        });
}

AppDelegate::~AppDelegate() {
    // Nothing outside may call in any more.
    if (trayModeObserver_) NotificationCenter::shared().removeObserver(*trayModeObserver_);
    if (inputListener_) InputMonitor::shared().removeListener(*inputListener_);
    if (colony_) ActionRegistry::shared().remove(ActionNames::openColony);
    if (troupeActionAdded_) {
        ActionRegistry::shared().remove(ActionNames::openTroupeWindow);
        ActionRegistry::shared().remove(ActionNames::openSettings);
    }
    if (exportSources_) TinkertentExports::unregisterActions();
    if (host_) {
        host_->setSignatureToast({});
        host_->setLinesHeld({});
    }

    // The windows and what they read, before the hubs they hold references to; first what tells
    // the stages whether they can be seen.
    visibility_.reset();
    stripCover_.reset();
    tray_.reset();
    settingsWindow_.reset();
    arcOverlay_.reset();
    window_.reset();  // the strip and its stage
    stripSurface_.reset();
    agentOverlays_.reset();
    agentLink_.reset();
    troupeWindow_.reset();
    colony_.reset();
    chatPanel_.reset();
    panels_.reset();
    exportSources_.reset();
    panelSources_.reset();
    updateCheck_.reset();

    // Then the hubs. A dialogue line or a chat reply still on its way holds the state it lands in,
    // never the host or the router, so it ends harmlessly after them.
    conversationRouter_.reset();
    host_.reset();
    fleaNames_.reset();
    syncRunner_.reset();
    customFleas_.reset();  // saves what waits
    troupeStore_.reset();
}

TroupeStore& AppDelegate::troupeStore() {
    if (!troupeStore_) {
        // The log is read and folded on the store's worker; what needs it waits with whenLoaded.
        troupeStore_ = std::make_unique<TroupeStore>(
            TroupeStore::Services{Preferences::standard(), SystemClock::shared(), NotificationCenter::shared()},
            TroupeStore::Options{.loadOnWorker = true});
    }
    return *troupeStore_;
}

FleaConversationRouter& AppDelegate::conversationRouter() {
    if (!conversationRouter_) {
        auto configuration = ModelConfiguration::resolve();
        std::shared_ptr<LocalModelClient> model;
        if (configuration.configured()) model = std::make_shared<LocalModelClient>(std::move(configuration));
        conversationRouter_ = std::make_unique<FleaConversationRouter>(FleaConversationRouter::Init{
            .model = std::move(model), .preferences = Preferences::standard(), .clock = SystemClock::shared()});
    }
    return *conversationRouter_;
}

void AppDelegate::showTroupeWindow() {
    // The window imports and exports the log, so it opens once the log is loaded.
    troupeStore().whenLoaded([this] {
        if (terminated_) return;  // the load ended in the quit's flush
        if (!troupeWindow_) {
            // The address as stored now: a troupe server saved in the settings before this first opening counts.
            troupeWindow_ = std::make_unique<TinkertentTroupeWindow>(
                troupeStore(),
                TroupePostgresEndpoint::fromSettings(SettingSources::process(),
                                                     TroupePostgresEndpoint::productionVariable,
                                                     TroupePostgresEndpoint::productionPreferenceKey),
                TroupeSettingsServices{.runner = syncRunner_.get(), .roster = customFleas_.get()});
        }
        troupeWindow_->show();
    });
}

void AppDelegate::warmUpFonts() {
    // Until the windows' fonts are ready, no window, menu, notice or tool tip sets its texts on
    // this thread (they wait for it): the font database may take seconds to load.
    StartupFonts::setWindowFontsLoading();
    // Without a screen there is nothing to draw.
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
        const double ratio = screen->devicePixelRatio();
        TextPictures::shared().prepare(startupTexts(resolvedUIScale(ratio), ratio));
    }
}

void AppDelegate::launch() {
    printLaunchBanner();
    makeHostAndBatchSaves();
    connectProcessInput();
    // A request still running when the program ends holds its own state, not the check.
    updateCheck_ = std::make_unique<UpdateCheck>(UpdateCheck::Init{.feedURL = resolvedUpdateFeedURL()});
    ActionRegistry::shared().add(ActionNames::openTroupeWindow, [this] { showTroupeWindow(); });
    // The settings window, for the tray menu while the strip and its menu are hidden.
    ActionRegistry::shared().add(ActionNames::openSettings, [this] { openSettingsPanel(); });
    troupeActionAdded_ = true;
    // The interface scale of the main screen, which the strip and the panels are sized by.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) uiScale_ = resolvedUIScale(screen->devicePixelRatio());
    const auto environment = SettingSources::process().environment;
    const StageSettings stageSettings = StageSettings::fromEnvironment(
        [&environment](std::string_view name) { return environment(std::string(name).c_str()); }, uiScale_,
        static_cast<int>(resolvedTargetFPS()));

    if (screen == nullptr) {
        // No screen: the program runs on without windows.
        finishLaunch(stageSettings);
        return;
    }
    makeStripWindow(screen, stageSettings);
    showStripFirst(stageSettings);
}

void AppDelegate::makeHostAndBatchSaves() {
    // The shared pulse changes with every decision, the roster with every key press and the
    // dialogue cache with every spoken line: all three are stored in batches (the quit handler
    // stores what waits).
    const SaveThrottle::Later later = [](double seconds, std::function<void()> work) {
        QTimer::singleShot(std::chrono::milliseconds(std::lround(seconds * 1000)), QCoreApplication::instance(),
                           std::move(work));
    };
    // The agent host works with the roster from now on.
    modelInUse_ = ModelConfiguration::resolve();
    host_ =
        std::make_unique<TinkertentAgentHost>(TinkertentAgentHost::Collaborators{.customFleas = customFleas_.get()});
    // While any flea's conversation is in care, no flea's line shows anywhere (the stage's
    // bubbles, the toast, the panels, the log, the exports); the acts go on.
    host_->setLinesHeld([this] { return conversationRouter().care().anyInCare(); });
    SharedStore::batchStores(later);
    customFleas_->batchExperienceSaves(later);
    host_->dialogueCache().batchSaves(later);
}

void AppDelegate::makeStripWindow(QScreen* screen, const StageSettings& stageSettings) {
    // 80 scaled points above the screen's bottom edge, across its whole width.
    const auto place = [scale = uiScale_](const QRect& area) {
        const double height = 150 * scale;
        return QRectF(area.x(), area.y() + area.height() - 80 * scale - height, area.width(), height).toAlignedRect();
    };
    window_ = std::make_unique<TransparentWindow>(place(screen->geometry()));
    window_->setCloseHandler([this] { return stripClosed(); });
    // Where the compositor offers the layer shell, the strip is a layer surface of its own.
    stripSurface_ = StripSurface::create(*window_, static_cast<int>(std::lround(80 * uiScale_)));

    // The agent host, reached by every stage through one narrow link.
    agentLink_ = std::make_unique<AgentStageLink>(*host_, fleaNames_.get());
    agentOverlays_ = std::make_unique<AgentOverlays>(*agentLink_);
    circusView_ = new TinkertentView({.size = window_->size(),
                                      .settings = stageSettings,
                                      .agent = agentLink_.get(),
                                      .overlays = agentOverlays_.get(),
                                      .roster = customFleas_.get(),
                                      .art = &shippedFleaArtSpec(),
                                      .clickThrough = true,
                                      .sink = stripSurface_ ? &stripSurface_->sink() : nullptr},
                                     window_.get());
    stageViews_.emplace_back(circusView_);
    circusView_->configureDeterministicMode(deterministicMode_, deterministicSeed_, true);
    scheduleUpdateNotice(circusView_);

    closeButton_ = new CloseButton(
        window_.get(), uiScale_, [this] { quitApp(); }, [this](QWidget* from) { showControlMenu(from); });
    // No window of the program's covers it, not even one too tall for the room above the strip.
    WindowPlacement::keepUncovered(closeButton_);
    // A new size or scale of the screen lays the strip out anew: the stage fills it, the close
    // button keeps its corner and the layer surface its size.
    window_->setContent(circusView_);
    window_->followScreen(place);
    // The program's other windows come back onto the screen where a change of it leaves them out.
    WindowsBackOnScreen::watch();
}

void AppDelegate::showStripFirst(const StageSettings& stageSettings) {
    // The strip comes first and everything else after its first frame. In tray mode the tray
    // decides whether the strip shows at all, so it comes first there (the strip then shows once
    // the trays have been heard from, unless one holds the circus).
    if (resolvedTrayModeEnabled()) {
        makeTray(stageSettings);
    } else {
        window_->present();
    }
    if (!window_->isVisible()) {
        finishLaunch(stageSettings);
        return;
    }
    circusView_->afterFirstFrame([this, stageSettings] { finishLaunch(stageSettings); });
}

void AppDelegate::finishLaunch(const StageSettings& stageSettings) {
    // One step a turn of the event loop, so the strip's frames go on between them.
    const auto steps = {
        std::function<void()>([this] { makePanelsAndExports(); }),
        std::function<void()>([this] { makeChatAndColony(); }),
        std::function<void()>([this] { startAgentsOnStage(); }),
        std::function<void()>([this, stageSettings] {
            if (window_ && !tray_) makeTray(stageSettings);
        }),
        std::function<void()>([this] { runTroupeLaunchSteps(); }),
        std::function<void()>([this] { watchScreenVisibility(); }),
    };
    launchSteps_.assign(steps.begin(), steps.end());
    runLaunchStep();
    // Emoji and a name's isolates in every window come from the fonts named for them, as on the
    // stage, before a window sets a text: otherwise the toolkit would try every installed family
    // for its first emoji or isolate. It takes the font database, so it waits until the thread
    // that sets texts has set the start's (the database is loaded then, and no longer held by
    // that thread).
    windowFontSteps_.push_back([this] {
        StartupFonts::nameFallbackFamilies();
        if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
            TextPictures::shared().prepare(windowTexts(uiScale_, screen->devicePixelRatio()));
        }
        // The windows' fonts, made from that application font and ready on this thread (the
        // toolkit sets a window's texts here); the application's first.
        windowFontSteps_.push_back([] { StartupFonts::resolveHere(applicationFont()); });
        for (const auto& font : windowFonts(uiScale_)) {
            windowFontSteps_.push_back([font] { StartupFonts::resolveHere(font); });
        }
        // Last, in those fonts, the signature toast's window, which the first moment (some 20 s
        // in) would otherwise make.
        windowFontSteps_.push_back([this] {
            if (panels_) panels_->signatureToast().prepare();
        });
        // After what waits for the fonts, those of windows opened later, one a turn as well.
        StartupFonts::resolveInTurns(colonyFonts());
    });
    QTimer::singleShot(0, this, [this] { makeWindowFontsReady(); });
}

void AppDelegate::makeWindowFontsReady() {
    // Once the launch is done and the thread that sets texts has done what the start asked of it
    // ahead (what the windows' fonts share is made then, and the main thread would wait for it):
    // one font a turn, a frame's time apart, each a few milliseconds' work.
    if (windowFontSteps_.empty()) return;
    if (launchFinished() && TextPictures::shared().prepared()) {
        const auto step = std::move(windowFontSteps_.front());
        windowFontSteps_.pop_front();
        step();
    }
    if (!windowFontSteps_.empty()) {
        QTimer::singleShot(16, this, [this] { makeWindowFontsReady(); });
        return;
    }
    // What waited for them (a window asked for meanwhile, a notice) comes now.
    StartupFonts::setWindowFontsReady();
}

void AppDelegate::makePanelsAndExports() {
    // The panels and the exports read the host, which raises the panels' signature toast.
    TinkertentAgentHost& host = *host_;
    panelSources_ = std::make_unique<PanelSources>(HostPanelSources::make(host));
    panelSources_->fleaName = FleaDisplayNames::namer(fleaNames_.get());
    panels_ = std::make_unique<TinkertentPanels>(*panelSources_, InputMonitor::shared(), Preferences::standard(),
                                                 Paths::current(), PanelScale(uiScale_));
    panels_->registerActions();
    exportSources_ = std::make_unique<ExportSources>(
        HostPanelSources::makeExportSources(host, [this] { return panels_->signatureToast().lastMoment(); }));
    exportSources_->fleaName = FleaDisplayNames::namer(fleaNames_.get());
    TinkertentExports::registerActions(*exportSources_);
    host.setSignatureToast([this](const std::string& flea, AgentAction action, const std::string& line) {
        // Not over an open chat, nor cheering while a conversation is in care.
        if (chatPanel_ && chatPanel_->holdsBackNotices()) return;
        panels_->signatureToast().surface(fleaNames_->name(flea), action, line);
    });
}

void AppDelegate::makeChatAndColony() {
    // The chat remembers with the host's memories and the lines lately spoken on the stage; the
    // Colony's detail pane opens it.
    chatPanel_ = std::make_unique<TinkertentChatPanel>();
    chatPanel_->setServices(
        chatServices(*host_, *fleaNames_, [this]() -> FleaConversationRouter& { return conversationRouter(); }));
    // A compositor with the layer shell is often a tiler (sway): there the Colony floats.
    colony_ = std::make_unique<ColonyWindow>(
        ColonyView::Services{
            .store = customFleas_.get(),
            .prefs = &Preferences::standard(),
            .spec = *shippedProgressionSpec(),
            .art = &shippedFleaArtSpec(),
            .chat =
                [this](const CustomFlea& flea, const ProgressionSpec& spec) {
                    // A notice showing as the chat opens goes: none covers the chat.
                    if (QWidget* toast = panels_ ? panels_->signatureToast().panel() : nullptr) toast->hide();
                    chatPanel_->show(flea, spec);
                },
        },
        stripSurface_ != nullptr);
    ActionRegistry::shared().add(ActionNames::openColony, [this] { colony_->open(); });
}

void AppDelegate::startAgentsOnStage() {
    // Without a screen there is no stage for the agents to act on.
    if (!window_) return;
    arcOverlay_ = std::make_unique<ArcOverlayController>();
    // The story arc's card and yesterday's chapter set their texts on this thread: not while the
    // fonts are still being read.
    StartupFonts::whenWindowFontsReady(this, [this] { arcOverlay_->start(); });
    host_->start();
    // Yesterday's chapter, a moment after the strip is up.
    QTimer::singleShot(3000, this, [this] {
        StartupFonts::whenWindowFontsReady(this, [this] {
            // Not over an open chat, nor while a conversation is in care: it waits for a later launch.
            if (chatPanel_ && chatPanel_->holdsBackNotices()) return;
            detach(TinkertentYesterdayBanner::surfaceIfApplicable());
        });
    });
}

void AppDelegate::watchScreenVisibility() {
    // Nobody sees the stages while the screen saver runs, the monitor sleeps or the session is
    // locked or in the background: their frames stop then.
    visibility_ = std::make_unique<ScreenVisibility>(
        ScreenVisibility::Init{.changed = [this](HideReasons reasons) { hideStagesFor(reasons); }});
    hideStagesFor(visibility_->reasons());
    // Nor the strip while a window over it hides it whole (a locker's window over everything, a
    // fullscreen window raised above it). A layer surface hears that from its compositor.
    if (window_ && !stripSurface_ && QGuiApplication::platformName() == QLatin1String("xcb")) {
        const auto cover = [this](bool covered) {
            if (circusView_)
                circusView_->setHidden(HideReason::coveredByWindow,
                                       covered ? HideReasons(HideReason::coveredByWindow) : HideReasons());
        };
        // Whether it can be transparent follows the compositing manager too, on the console.
        const auto composited = [this](bool composited) {
            if (window_) window_->followCompositing(composited);
        };
        stripCover_ = std::make_unique<X11CoverWatch>(static_cast<std::uint32_t>(window_->winId()), cover, composited);
        cover(stripCover_->covered());
        composited(stripCover_->compositing());
    }
}

void AppDelegate::hideStagesFor(HideReasons reasons) {
    for (const auto& view : stageViews_) {
        if (view) view->setHidden(ScreenVisibility::covered, reasons);
    }
}

void AppDelegate::runLaunchStep() {
    // Posted: each step runs in a turn of the loop of its own, after any frame that is due.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (launchSteps_.empty()) return;  // completeLaunch ran them
            runNextLaunchStep();
            if (!launchSteps_.empty()) runLaunchStep();
        },
        Qt::QueuedConnection);
}

void AppDelegate::completeLaunch() {
    // Not begun (no first frame yet) or done: nothing waits.
    while (!launchSteps_.empty()) runNextLaunchStep();
}

void AppDelegate::runNextLaunchStep() {
    const auto step = std::move(launchSteps_.front());
    launchSteps_.pop_front();
    step();
    if (launchSteps_.empty()) launchFinished_ = true;
}

void AppDelegate::makeTray(const StageSettings& stageSettings) {
    // The tray and its popup stage exist whatever the mode; the popup's stage keeps the timeline
    // it is given now.
    tray_ = std::make_unique<TinkertentTrayController>(TinkertentTrayController::Init{
        .uiScale = uiScale_,
        .makeStage = [this, stageSettings](QWidget* parent, const QSize& size) -> QWidget* {
            auto* view = new TinkertentView({.size = size,
                                             .settings = stageSettings,
                                             .agent = agentLink_.get(),
                                             .overlays = agentOverlays_.get(),
                                             .roster = customFleas_.get(),
                                             .art = &shippedFleaArtSpec()},
                                            parent);
            stageViews_.emplace_back(view);
            view->configureDeterministicMode(resolvedDeterministicMode(), resolvedDeterministicSeed(), true);
            if (visibility_) view->setHidden(ScreenVisibility::covered, visibility_->reasons());
            scheduleUpdateNotice(view);
            return view;
        },
        .services = {.linesInLast = [this](double seconds, Date now) { return host_->shownLineCount(seconds, now); },
                     .attendedFleaID = [this] { return host_->attendedFleaID(); },
                     .attendFlea = [this](const std::optional<std::string>& fleaID) { host_->attendFlea(fleaID); },
                     .showInnerLife =
                         [this](const std::string& fleaID, const std::string& displayName) {
                             // The panels come a moment after the tray in tray mode.
                             if (panels_) panels_->showInnerLife(fleaID, displayName);
                         },
                     .customFleas = [this] { return customFleas_->fleas(); },
                     .quit = [this] { quitApp(); }},
        // A tray that starts or ends decides anew whether the strip shows.
        .trayChanged = [this] { applyTrayMode(); },
    });
    applyTrayMode();
    trayModeObserver_ = NotificationCenter::shared().addObserver(TRAY_MODE_CHANGED_NOTIFICATION,
                                                                 [this](const Notification&) { applyTrayMode(); });
}

void AppDelegate::applyTrayMode() {
    if (!window_) return;
    const bool modeOn = resolvedTrayModeEnabled();
    // A tray on the session bus may yet answer (a second at most): the strip waits for it.
    if (modeOn && tray_ && !tray_->traySettled() && !window_->isVisible()) return;
    const bool inTray = tray_ && tray_->followTray();
    if (!TrayModel::stripShown(modeOn, inTray)) {
        window_->hide();
        return;
    }
    if (modeOn) {
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning, TrayModel::kTrayRefusal);
        showStatusMessage(TrayModel::kTrayRefusalStatus, 1.0, 0.68, 0.68);
    }
    // Kept above by the window manager (a dock, above the others): no raise of its own, which
    // metacity and mutter refuse from a window that never takes the focus, and mark it as
    // demanding attention instead.
    if (!window_->isVisible()) window_->present();
}

bool AppDelegate::stripClosed() {
    // The quit closes every window on its way out.
    if (quitting_) return true;
    if (window_ && !TrayModel::stripShown(resolvedTrayModeEnabled(), tray_ && tray_->trayAvailable())) {
        window_->hide();
        return false;
    }
    // The strip stays up while the chapter is saved; the quit then closes it.
    quitApp();
    return false;
}

void AppDelegate::scheduleUpdateNotice(TinkertentView* view) {
    // One request for the whole process; every stage shows its answer.
    updateCheck_->scheduleFor(view, [view](const std::string& version) { view->setUpdateAvailableVersion(version); });
}

void AppDelegate::connectProcessInput() {
    InputMonitor& input = InputMonitor::shared();
    input.setDeviceSource(resolvedDeviceInput());
    input.start();
    inputListener_ = input.addListener(
        [this](const InputKey& key, InputMonitor::Source) {
            InputExperience::keyPressed(*customFleas_, key, stageViewCount());
        },
        [this](const InputClick&, InputMonitor::Source) { InputExperience::clicked(*customFleas_, stageViewCount()); });
    input.setHotkeyHandler([](char letter, InputMonitor::Source) {
        const auto action = ActionNames::forHotkey(letter);
        if (!action) return;
        // Deferred to the next turn of the loop, as an action may open a window; and until the
        // fonts are read, as its window sets its texts on this thread.
        QTimer::singleShot(0, [letter, name = *action] {
            StartupFonts::whenWindowFontsReady(qApp, [letter, name] {
                if (!ActionRegistry::shared().run(name)) {
                    printConsoleLine(ConsoleCategory::app, ConsoleLevel::info,
                                     std::string("ℹ️ Super+Shift+") + letter +
                                         " is not available yet: its window has not been built.");
                }
            });
        });
    });
}

int AppDelegate::stageViewCount() const {
    return static_cast<int>(
        std::count_if(stageViews_.begin(), stageViews_.end(), [](const auto& view) { return !view.isNull(); }));
}

void AppDelegate::runTroupeLaunchSteps() {
    // The session starts now; the steps that read the troupe run once its log is loaded.
    const Date launched = SystemClock::shared().now();
    troupeStore().whenLoaded([this, launched] {
        // A quit before the load ends it in its flush: no session starts then.
        if (!terminated_) runLoadedTroupeSteps(launched);
    });
}

void AppDelegate::runLoadedTroupeSteps(Date launched) {
    TroupeStore& store = troupeStore();
    // Sync, when a troupe database is named, from before this launch's session start on.
    syncRunner_ =
        std::make_unique<TroupeSyncRunner>(TroupeSyncRunner::Services{.store = &store, .roster = customFleas_.get()});
    syncRunner_->start();
    // The arrival and milestone decision reads the troupe as it was before this launch's own
    // session start, which would otherwise make this device look just seen (read in place: a
    // copy of a long troupe's snapshot would hold up a frame).
    Preferences& preferences = Preferences::standard();
    const std::optional<Date> lastShown = TroupeAttention::lastArrivalShownAt(preferences);
    const Date now = SystemClock::shared().now();
    const auto decision = TroupeAttention::onAppear(store.snapshot(), store.deviceId(), now, lastShown);
    store.markSessionStart(hostName(), launched);
    if (decision.arrival.shouldPlay) {
        TroupeAttention::recordArrival(preferences, NotificationCenter::shared(), now, decision.arrival.gapSeconds);
    }
    // Milestones earned on other devices are acknowledged here once, so they are not offered again.
    if (!decision.pendingMilestones.empty()) store.acknowledgeMilestones(decision.pendingMilestones);
    // The watch summary then includes this launch's session and acknowledgements; it goes to the
    // shared suite, where the other processes read it. Made in a turn of the loop of its own, so
    // a frame can come between.
    QTimer::singleShot(0, this, [this] {
        TroupeWatchBridge::writeCurrentSummary(troupeStore(), std::nullopt, SharedStore::sharedSuite());
    });
}

void AppDelegate::shutDown() {
    if (terminated_) return;
    terminated_ = true;
    // A troupe bundle's export or import still under way stops first, leaving nothing half made:
    // a merge the store has taken is given up unless it is whole on disk already (the flush below
    // tells which, and the console says it); a replace it has taken its flush below finishes.
    if (troupeWindow_) troupeWindow_->stopTransferAtQuit();
    TroupeStore& store = troupeStore();
    store.stopAtQuit();
    store.markSessionEnd(SystemClock::shared().now());
    // The session end and every pending line reach the disk before the process exits.
    if (auto flushed = store.flush(); !flushed) {
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning,
                         "⚠️ The troupe log could not be saved: " + flushed.error().message);
    }
    // What sync has not pushed yet, the session end with it, waits for the next start.
    if (syncRunner_) syncRunner_->flushAtQuit();
    // What the host's dialogue cache holds back is written here, while the host still exists.
    if (host_) {
        if (auto flushed = host_->dialogueCache().flush(); !flushed) {
            printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning,
                             "⚠️ The dialogue cache could not be saved: " + flushed.error().message);
        }
    }
    // The chat's care, if its last write failed or one is still under way, within the quit's
    // bound; before the preferences, which lose an earlier version's care once it is on the disk.
    if (conversationRouter_) (void)conversationRouter_->care().keepAtQuit(std::chrono::seconds(1));
    // What waits in memory goes to its suite, then the suites to the disk.
    SharedStore::flushAgentPulse();
    customFleas_->flush();
    if (auto saved = Preferences::standard().flush(); !saved) {
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning,
                         "⚠️ Preferences could not be saved: " + saved.error().message);
    }
    if (auto saved = SharedStore::sharedSuite().flush(); !saved) {
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning,
                         "⚠️ The shared preferences could not be saved: " + saved.error().message);
    }
}

namespace {

// The day's chapter when there is one to save, then a few seconds for sync's queue; what is
// still waiting then goes at the next start.
Task<> finishThenQuit(const ExportSources* sources, TroupeSyncRunner* sync) {
    if (sources != nullptr) co_await TinkertentExports::chapterOnQuit(*sources);
    if (sync != nullptr) co_await sync->finishPushing(std::chrono::seconds(3));
    QCoreApplication::quit();
}

}  // namespace

void AppDelegate::quitApp() {
    if (quitting_) return;
    quitting_ = true;
    detach(finishThenQuit(exportSources_.get(), syncRunner_.get()));
}

void AppDelegate::openColony() {
    // Once the fonts are read: the window sets its texts on this thread.
    StartupFonts::whenWindowFontsReady(this, [] {
        if (!ActionRegistry::shared().run(ControlMenuModel::kOpenColony))
            printConsoleLine(ConsoleCategory::app, ConsoleLevel::info, "ℹ️ The Colony window is not available.");
    });
}

namespace {

// Closes a menu of the strip's once the strip is laid out anew for a new size or scale of its
// screen: the menu's place was of the old layout, and a menu left open there (off a screen that
// shrank, away from its button on one that grew) would keep the keyboard and the next click. A
// child of the menu, it goes with it.
class ClosedByNewLayout : public QObject {
public:
    ClosedByNewLayout(QMenu& menu, QWidget& strip) : QObject(&menu), menu_(menu), strip_(&strip) {
        strip.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool laidOut = event->type() == QEvent::Move || event->type() == QEvent::Resize;
        if (watched == strip_ && laidOut && menu_.isVisible()) menu_.close();
        return false;
    }

private:
    QMenu& menu_;
    QPointer<QWidget> strip_;
};

}  // namespace

void AppDelegate::showControlMenu(QWidget* from) {
    // The menu sets its rows' texts on this thread, which would wait there for a font database
    // still being loaded: then it opens once the fonts are ready (on a layer surface, where the
    // compositor opens a menu only in answer to the click that asked for it, that click goes
    // unanswered). Once the database is loaded it opens at once, its fonts made ready or not.
    if (!StartupFonts::windowFontsReady() && !TextPictures::shared().fontDatabaseLoaded()) {
        StartupFonts::whenWindowFontsReady(from != nullptr ? static_cast<QObject*>(from) : this,
                                           [this, from] { showControlMenu(from); });
        return;
    }
    // A click in the moment after the strip shows finds the launch's later steps done, so the
    // menu has all its rows.
    completeLaunch();
    auto menu = std::make_unique<QMenu>();
    fillControlMenu(*menu);
    // On the toolkit's own menu as on the layer surface's popup, which the surface also closes as
    // it is given its new place.
    if (window_) new ClosedByNewLayout(*menu, *window_);
    ControlMenuLayout::scrollWhereTooTall(*menu);
    // On the strip's layer surface the menu is a popup of it, standing on the strip's top edge
    // with its right edge at the button's: the whole menu in view, and the stage beneath too.
    // Where the screen has no room for it there, it opens beside the button, never over it.
    const auto area = StripScreen::shared().availableGeometry();
    if (stripSurface_ && area && from != nullptr && from->window() == window_.get()) {
        const QRect button(from->mapToGlobal(QPoint(0, 0)), from->size());
        const QPoint at = ControlMenuLayout::topLeft(menu->sizeHint(), button, window_->geometry().top(), *area);
        QMenu* raw = menu.get();
        if (stripSurface_->popUp(menu, at)) {
            // The notices stay off the menu's rows until it has gone.
            PanelLayer::holdBack();
            QObject::connect(raw, &QObject::destroyed, [] { PanelLayer::release(); });
            return;
        }
    }
    const QPoint at = from ? from->mapToGlobal(QPoint(0, from->height())) : QCursor::pos();
    menu->exec(at);
}

void AppDelegate::fillControlMenu(QMenu& menu) {
    const auto rows =
        ControlMenuModel::rows({.uiScale = uiScale_,
                                .storedScale = Preferences::standard().doubleValue(UI_SCALE_PREF_KEY),
                                .scaleSetBy = environmentUIScale() ? UI_SCALE_ENV : "",
                                .deterministicMode = deterministicMode_,
                                .colonyAvailable = ActionRegistry::shared().has(ControlMenuModel::kOpenColony)});
    menu.setTitle("Controls");
    const auto addRow = [this](QMenu& into, const ControlMenuRow& row, const auto& self) -> void {
        switch (row.kind) {
            case ControlMenuRow::Kind::separator: into.addSeparator(); return;
            case ControlMenuRow::Kind::submenu: {
                QMenu* sub = into.addMenu(QString::fromStdString(row.title));
                sub->setTitle("Display Scale");
                sub->menuAction()->setText(QString::fromStdString(row.title));
                for (const auto& child : row.children) self(*sub, child, self);
                return;
            }
            case ControlMenuRow::Kind::item: break;
        }
        QAction* action = into.addAction(MenuShortcuts::rowText(row.title, row.accessLetter));
        action->setEnabled(row.enabled);
        if (row.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        const std::string name = row.action;
        const std::optional<double> scale = row.scale;
        QObject::connect(action, &QAction::triggered, this, [this, name, scale] {
            if (name == ControlMenuModel::kOpenColony) openColony();
            else if (name == ControlMenuModel::kOpenSettings) openSettingsPanel();
            else if (name == ControlMenuModel::kExportDiagnostics) exportDiagnosticsAction();
            else if (name == ControlMenuModel::kSelectScale && scale) selectDisplayScale(*scale);
            else if (name == ControlMenuModel::kSelectScaleAuto) selectDisplayScaleAuto();
            else if (name == ControlMenuModel::kToggleDeterministic) toggleDeterministicMode();
        });
    };
    for (const auto& row : rows) addRow(menu, row, addRow);
    // Without a tray the tray's menu is out of reach: its rows follow here.
    if (tray_ && !tray_->trayAvailable()) {
        menu.addSeparator();
        tray_->appendMenuRows(menu);
    }
}

void AppDelegate::openSettingsPanel() {
    // The window sets its texts on this thread: it opens once the fonts are read.
    if (!StartupFonts::windowFontsReady()) {
        StartupFonts::whenWindowFontsReady(this, [this] { openSettingsPanel(); });
        return;
    }
    if (!settingsWindow_) {
        const auto autostart = AutostartEntry::forThisProgram();
        const SettingsForm form =
            SettingsForm::load(Preferences::standard(), deterministicMode_, deterministicSeed_,
                               SettingSources::process().environment, autostart && autostart->enabled());
        settingsWindow_ = std::make_unique<SettingsWindow>(
            form, SettingsWindow::Actions{.save = [this] { saveSettingsPanel(); },
                                          .cancel = [this] { closeSettingsPanel(); },
                                          .diagnostics = [this] { exportDiagnosticsAction(); },
                                          .relaunch = [this] { relaunch("settings"); }});
        WindowPlacement::centreOnScreen(*settingsWindow_);  // at the size it gave itself
    }
    WindowPlacement::bringToFront(*settingsWindow_);
}

void AppDelegate::closeSettingsPanel() {
    if (settingsWindow_) settingsWindow_->hide();
    // Dropped after the current event: the Cancel or Save button that called us lives in it.
    if (settingsWindow_) settingsWindow_.release()->deleteLater();
}

void AppDelegate::saveSettingsPanel() {
    if (!settingsWindow_) return;
    const auto autostart = AutostartEntry::forThisProgram();
    SettingsForm form = settingsWindow_->form();
    form.troupeServerRead = troupeWindow_ != nullptr;
    const auto saved = SettingsModel::save(form, Preferences::standard(), uiScale_, deterministicSeed_,
                                           autostart ? &*autostart : nullptr);
    settingsWindow_->showProblems(saved ? SettingsProblems{} : saved.error());
    if (!saved) return;  // the window stays, saying what is wrong
    const SettingsSaveOutcome& outcome = *saved;
    deterministicMode_ = outcome.deterministicMode;
    deterministicSeed_ = outcome.deterministicSeed;
    if (circusView_) circusView_->configureDeterministicMode(deterministicMode_, deterministicSeed_, true);
    applyModelConfiguration();
    if (outcome.trayModeChanged) NotificationCenter::shared().post(TRAY_MODE_CHANGED_NOTIFICATION);
    // The devices are opened or closed now; the console says what is seen then.
    if (outcome.deviceInputChanged) InputMonitor::shared().setDeviceSource(resolvedDeviceInput());
    showStatusMessage("Settings saved", 0.62, 1.0, 0.62);
    if (outcome.relaunch) {
        closeSettingsPanel();
        restartForDisplayScaleChange();
    } else if (!outcome.appliedAtNextStart.empty()) {
        settingsWindow_->offerRelaunch(outcome.appliedAtNextStart);  // stays open with the offer
    } else {
        closeSettingsPanel();
    }
}

void AppDelegate::applyModelConfiguration() {
    ModelConfiguration configuration = ModelConfiguration::resolve();
    if (configuration == modelInUse_) return;
    modelInUse_ = std::move(configuration);
    // The stage's next line asks the new server; a line already asked ends with the old one.
    if (host_) {
        host_->dialogueRouter().setModelGenerator(LLMDialogueGenerator::makeIfConfigured(
            SettingSources::process(), Preferences::standard(), LLMDialogueGenerator::Made::whileRunning));
    }
    // The chat's router is made again, with the new server, for the next message; a reply on its
    // way holds the state it works on and ends as it began.
    conversationRouter_.reset();
    printConsoleLine(ConsoleCategory::app, ConsoleLevel::info,
                     modelInUse_.configured()
                         ? "🧠 The model server setting changed: the next lines and chat replies use it."
                         : "🧠 No model server is set now: lines come from the templates.");
}

void AppDelegate::exportDiagnosticsAction() {
    DiagnosticsRuntime runtime{.deterministicMode = deterministicMode_,
                               .deterministicSeed = deterministicSeed_,
                               .uiScale = uiScale_,
                               .viewWidth = circusView_ ? static_cast<double>(circusView_->width()) : 0,
                               .viewHeight = circusView_ ? static_cast<double>(circusView_->height()) : 0,
                               .troupeLastError = troupeWindow_ ? troupeWindow_->lastError() : std::nullopt,
                               .troupeSyncProblem = syncRunner_ ? syncRunner_->status().problem : std::nullopt};
    const auto file =
        DiagnosticsExport::write(runtime, SystemClock::shared(), getTinkertentDataDir(), SettingSources::process());
    if (file) {
        showStatusMessage("Diagnostics exported", 0.62, 1.0, 0.62);
        // The strip may be hidden, or far from the menu or window the export came from: the file
        // is shown where a bug report needs it, in the file browser, as the other exports are.
        FileBrowser::reveal(*file);
    } else {
        showStatusMessage("Diagnostics failed", 1.0, 0.68, 0.68);
    }
}

void AppDelegate::toggleDeterministicMode() {
    deterministicMode_ = !deterministicMode_;
    Preferences::standard().set(DETERMINISTIC_MODE_PREF_KEY, deterministicMode_);
    if (circusView_) circusView_->configureDeterministicMode(deterministicMode_, deterministicSeed_, true);
    showStatusMessage(deterministicMode_ ? "Deterministic mode ON" : "Deterministic mode OFF", 1.0, 0.93, 0.6);
}

void AppDelegate::selectDisplayScale(double scale) {
    Preferences::standard().set(UI_SCALE_PREF_KEY, scale);
    restartForDisplayScaleChange();
}

void AppDelegate::selectDisplayScaleAuto() {
    Preferences::standard().remove(UI_SCALE_PREF_KEY);
    restartForDisplayScaleChange();
}

void AppDelegate::restartForDisplayScaleChange() { relaunch("display scale"); }

void AppDelegate::relaunch(const std::string& what) {
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) arguments.removeFirst();
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    QProcess child;
    child.setProgram(QString::fromStdString(self.string()));
    child.setArguments(arguments);
    // The new process waits for this one's single-instance lock, which is let go only after the
    // quit handler has written the session end and flushed every writer.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TINKERTENT_RELAUNCH_OF", QString::number(::getpid()));
    child.setProcessEnvironment(environment);
    if (ec || !child.startDetached()) {
        const std::string why = ec ? ec.message() : child.errorString().toStdString();
        printConsoleLine(ConsoleCategory::app, ConsoleLevel::warning,
                         "⚠️ Could not restart automatically: " + why + ". The new " + what +
                             " will be used from the next start.");
        return;  // the program keeps running
    }
    quitApp();
}

void AppDelegate::showStatusMessage(const std::string& text, double r, double g, double b) {
    // Without a stage (no screen at launch) there is nowhere to flash them.
    if (circusView_) circusView_->showStatusMessage(text, Rgba{r, g, b, 1});
}

}  // namespace tinkertent
