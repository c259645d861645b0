#pragma once
// The watch panel: a black full-screen window over the main screen, on every workspace, redrawn
// 30 times a second while shown: title, mood tiles of the eight residents, the feed's lines in
// rotation, sparkles and a hint that fades. Escape, Q or Ctrl+W leave it.

#include <functional>
#include <optional>

#include <QWidget>

#include "PanelController.h"
#include "PanelSources.h"
#include "WatchPanelPainter.h"

namespace tinkertent {

class WatchPanelView : public QWidget {
public:
    explicit WatchPanelView(const PanelSources& sources, PanelScale scale = PanelScale(), QWidget* parent = nullptr);

    std::function<void()> dismissAction;
    // Shows the hint again for its three seconds.
    void showHint();
    // Fades the hint and asks for a redraw.
    void refresh();
    double hintAlpha() const { return hintAlpha_; }
    // What the next frame draws.
    WatchFrame frame() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const PanelSources& sources_;
    double hintAlpha_ = 0;
    std::optional<Date> hintShownAt_;
    WatchPanelPainter painter_;
};

class TinkertentWatchPanel : public PanelController {
public:
    explicit TinkertentWatchPanel(const PanelSources& sources, PanelScale scale = PanelScale());

    void show() override;
    void refresh() override;
    WatchPanelView* view() const { return view_; }

protected:
    std::unique_ptr<QWidget> makeWindow(const QRect& screenArea) override;

private:
    const PanelSources& sources_;
    WatchPanelView* view_ = nullptr;
};

}  // namespace tinkertent
