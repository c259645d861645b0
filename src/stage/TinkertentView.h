#pragma once
// The stage on screen: a Qt widget around the toolkit-free TinkertentStage and its renderer. It
// runs the frame clock at the stage's target rate and feeds each input event to the stage's energy
// reservoir. Each frame that ran brings a kept picture of the stage up to date where it changed,
// and only those places are handed to the window, which is shown from the picture: on X11, put
// straight into the window from memory the server shares (with the look of a widget lying over
// the stage, the close button, laid over its place), elsewhere repainted through the toolkit. One lives in the strip
// window, one in the tray popup.
//
// Input arrives through the process's one InputMonitor; experience and hotkeys are the shell's
// business (once per process), so the view only winds its own reservoir.
//
// The frames run only while somebody can see the stage: while its window is on screen and no
// other reason hides it (the screen saver, a locked session: whoever watches those says so with
// `setHidden`; a sink whose compositor stops showing its pictures says so itself). While hidden
// the frame timer stops and input winds the reservoir as it comes; when the last reason goes, the
// stage resumes as after any stall, with one frame now and no catching up.

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flea/paint/Colors.h"
#include "platform/desktop/HideReasons.h"
#include "stage/StageSettings.h"

class QTimer;

namespace tinkertent {

class PictureSink;

class ClickPlaces;
class CustomFleaStore;
struct FleaArtSpec;
class StageAgentLink;
class StageAgentOverlays;
class StageRenderer;
class TinkertentStage;

class TinkertentView : public QWidget {
public:
    struct Init {
        QSize size;
        StageSettings settings{};
        StageAgentLink* agent = nullptr;          // none: the stage runs alone
        StageAgentOverlays* overlays = nullptr;   // none: no agent marks drawn
        const CustomFleaStore* roster = nullptr;  // none: no custom fleas on the stage
        const FleaArtSpec* art = nullptr;         // the shipped art when absent
        // The window takes clicks only where they do something (ClickPlaces); a click elsewhere
        // reaches the window beneath and taps no flea.
        bool clickThrough = false;
        // Shows the picture in place of the window's own pixels (the strip's layer surface); not
        // owned, and outlives the view. None: the X11 window's pixels, or the toolkit.
        PictureSink* sink = nullptr;
    };

    explicit TinkertentView(Init init, QWidget* parent = nullptr);
    ~TinkertentView() override;

    void configureDeterministicMode(bool enabled, std::int64_t seed, bool reset);
    void showStatusMessage(const std::string& text, const Rgba& color);
    void setUpdateAvailableVersion(const std::string& version);

    TinkertentStage& stage() { return *stage_; }
    // Runs one frame now (the timer calls it); true when the frame ran.
    bool frame();
    // Of the reasons in `which`, those in `holding` now hide the stage; the others stay as they
    // were. The window's own showing and hiding is `notShown`, which the view keeps itself.
    void setHidden(HideReasons which, HideReasons holding);
    HideReasons hiddenBy() const { return hidden_; }
    // Whether the frame timer runs (nothing hides the stage).
    bool framesRunning() const;
    // Runs `then` once, after the first frame has been handed to the window (at once if that has
    // happened already).
    void afterFirstFrame(std::function<void()> then);
    // The kept picture the window is shown from, as the last frame left it.
    const QImage& keptPicture() { return picture(); }
    // Where the window takes clicks; none unless made click-through.
    ClickPlaces* clickPlaces() { return clickPlaces_.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Resized (the strip follows its screen), the stage is laid out anew for the new size.
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleFrame();
    // Starts or stops the frames as the reasons now say.
    void followHidden(HideReasons before);
    // Whether the process's input is read at this view's frames (while it is on screen).
    void readInputAtFrames(bool on);
    // Brings the kept picture up to date with the stage; the places that changed, in points.
    QRegion paintPicture();
    // Device pixels a point: the sink's where it has one, else the window's.
    double pixelRatio() const;
    // The kept picture at the view's size in device pixels, in the window's shared memory once
    // the window can take pixels directly.
    QImage& picture();
    // Hands the places that changed (points) to the window.
    void showChanges(const QRegion& changed);
    // A widget over the stage in its window, and its look on a transparent image (device pixels),
    // painted again once the widget has painted itself.
    struct Cover {
        QPointer<QWidget> widget;
        QImage look;
        bool stale = true;
        bool standIn = false;  // its look holds a text not set yet: laid over the stage again next frame
    };
    // What the view's visible siblings cover of it, in its points; each becomes a cover.
    QRegion coveredBySiblings();
    const QImage& coverLook(Cover& cover);
    // The places of the covers whose look was drawn with a stand-in for a text, in points.
    QRegion coversWithStandIns() const;

    const CustomFleaStore* roster_;
    std::unique_ptr<TinkertentStage> stage_;
    std::unique_ptr<StageRenderer> renderer_;
    std::unique_ptr<ClickPlaces> clickPlaces_;
    QImage picture_;  // the stage as last painted, which the window is shown from (without direct pixels)
    PictureSink* givenSink_;
    std::unique_ptr<PictureSink> windowPixels_;
    PictureSink* pixels_ = nullptr;       // where the picture is shown directly, if anywhere
    bool pixelsTried_ = false;            // the window was asked once whether it takes pixels directly
    const uchar* pictureBits_ = nullptr;  // the kept picture's memory when last painted
    std::vector<Cover> covers_;
    bool paintingCover_ = false;
    QTimer* timer_ = nullptr;
    HideReasons hidden_ = HideReason::notShown;  // made hidden, like any widget
    std::vector<std::function<void()>> afterFirstFrame_;
    bool frameShown_ = false;
    std::uint64_t inputToken_ = 0;
    bool readingInput_ = false;
};

}  // namespace tinkertent
