#include "TinkertentWatchPanel.h"

#include <QKeyEvent>
#include <QPainter>

namespace tinkertent {

WatchPanelView::WatchPanelView(const PanelSources& sources, PanelScale scale, QWidget* parent)
    : QWidget(parent), sources_(sources), painter_(scale) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void WatchPanelView::showHint() {
    hintShownAt_ = sources_.now();
    hintAlpha_ = 1;
    update();
}

void WatchPanelView::refresh() {
    if (hintShownAt_) hintAlpha_ = WatchPanelModel::hintAlpha(hintAlpha_, sources_.now() - *hintShownAt_);
    update();
}

WatchFrame WatchPanelView::frame() const {
    const double t = sources_.now().secondsSinceReference;
    return WatchFrame{.t = t,
                      .hintAlpha = hintAlpha_,
                      .tiles = WatchPanelModel::tiles(sources_.readDiagnostics(), sources_.readAttendedFleaID()),
                      .subtitle = WatchPanelModel::subtitle(sources_.readRecentLines(), t, sources_.fleaName)};
}

void WatchPanelView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    painter_.paint(p, size(), frame());
}

void WatchPanelView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool leave =
        key == Qt::Key_Escape || key == Qt::Key_Q || (key == Qt::Key_W && (event->modifiers() & Qt::ControlModifier));
    if (leave) {
        if (dismissAction) dismissAction();
    } else {
        showHint();
    }
    event->accept();
}

void WatchPanelView::mouseMoveEvent(QMouseEvent*) { showHint(); }

TinkertentWatchPanel::TinkertentWatchPanel(const PanelSources& sources, PanelScale scale)
    : PanelController({.kind = PanelWindowKind::fullScreen, .allWorkspaces = true}, std::chrono::milliseconds(33),
                      scale),
      sources_(sources) {}

std::unique_ptr<QWidget> TinkertentWatchPanel::makeWindow(const QRect&) {
    auto view = std::make_unique<WatchPanelView>(sources_, scale_);
    view->setWindowTitle("Watch the Troupe");
    view->setGeometry(mainScreenFrame().value_or(QRect(0, 0, 1280, 800)));
    view->dismissAction = [this] { hide(); };
    view_ = view.get();
    return view;
}

void TinkertentWatchPanel::show() {
    if (!ensureWindow()) return;
    if (const auto frame = mainScreenFrame()) window()->setGeometry(*frame);
    view_->showHint();
    refresh();
    presentPanelWindow(*window(), style_);
    view_->setFocus();
}

void TinkertentWatchPanel::refresh() {
    if (view_ != nullptr) view_->refresh();
}

}  // namespace tinkertent
