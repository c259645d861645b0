#pragma once
// The signature toast: when a flea pulls off a signature move, a small toast near the top centre
// of the main screen fades in for about five seconds with the flea's name, a phrase for the kind
// of moment and the line it spoke, and a chime sounds (unless the setting is off). At most one
// toast in any 30 seconds. The mouse goes through it; it never takes the focus. It remembers the
// last moment it accepted, which the share card prefers as its subject. Main thread only.
//
// It sits just below the band the drag-down log comes down to, so that neither notice hides the
// other, and below the title bars and tab rows of the windows at the top of the screen, where the
// user works. It is at least 72 points high, higher where its fonts need it; its texts are cut at
// a word to the room they have. It sets and measures its texts on this thread, so while the fonts
// are still being read at start (StartupFonts) a moment waits for them, and shows once they are,
// unless its five seconds have passed by then.

#include <functional>
#include <memory>
#include <string>

#include "ExportSources.h"
#include "PanelScale.h"
#include "platform/desktop/StartupFonts.h"
#include "platform/foundation/Clock.h"

class QLabel;
class QObject;
class QWidget;

namespace tinkertent {

class Preferences;

class TinkertentSignatureToast {
public:
    static constexpr double throttleSeconds = 30;
    static constexpr int width = 360;
    static constexpr int height = 72;          // the least height
    static constexpr double shownSeconds = 5;  // before it fades

    // How far below the top of the screen's available area its top edge sits, in pixels.
    static int topBelowScreenTop(PanelScale scale);

    struct Init {
        const Clock* clock = nullptr;        // the system clock when null
        Preferences* preferences = nullptr;  // the standard preferences when null
        std::function<void()> chime{};       // the desktop's event sound when absent
        PanelScale scale{};                  // its sizes and fonts
    };

    explicit TinkertentSignatureToast(Init init);
    ~TinkertentSignatureToast();

    // Makes its window ahead of the first moment (its widgets, their fonts and layout), so that
    // the first moment costs the main thread only the showing.
    void prepare();
    // Shows the toast for a flea's moment, unless one was accepted less than 30 seconds ago.
    void surface(const std::string& flea, AgentAction action, const std::string& line);

    // " · signature move", " · brave attempt", ...; " · " and the raw value for any other action.
    static std::string badgePhrase(AgentAction action);
    // The flea and the badge phrase, upper-cased.
    static std::string nameLabelText(const std::string& flea, AgentAction action);
    // Its fonts at `scale`, each with a text it shows, for a start to look up ahead.
    static StartupFonts::Samples fontSamples(PanelScale scale);

    // The last accepted moment (an empty flea before the first).
    SignatureMoment lastMoment() const { return last_; }
    QWidget* panel() const { return panel_.get(); }
    QLabel* nameLabel() const { return nameLabel_; }
    QLabel* lineLabel() const { return lineLabel_; }

private:
    bool ensurePanel();
    void show(const SignatureMoment& moment);

    const Clock& clock_;
    Preferences& preferences_;
    std::function<void()> chime_;
    PanelScale scale_;
    std::optional<Date> lastShownAt_;
    SignatureMoment last_;
    std::unique_ptr<QWidget> panel_;
    QLabel* nameLabel_ = nullptr;
    QLabel* lineLabel_ = nullptr;
    std::unique_ptr<QObject> waiting_;  // what a moment waiting for the fonts belongs to
};

}  // namespace tinkertent
