#include "TinkertentRecentThoughtsPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "PanelSurface.h"
#include "PanelTextView.h"
#include "RecentThoughtsModel.h"

namespace tinkertent {
namespace {

// Escape in the panel closes it, as its close button does.
class EscapeCloses : public QObject {
public:
    EscapeCloses(QWidget& window, std::function<void()> close) : QObject(&window), close_(std::move(close)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        close_();
        return true;
    }

private:
    std::function<void()> close_;
};

}  // namespace

TinkertentRecentThoughtsPanel::TinkertentRecentThoughtsPanel(const PanelSources& sources, PanelScale scale)
    : PanelController({.kind = PanelWindowKind::floating}, std::chrono::seconds(1), scale), sources_(sources) {}

std::unique_ptr<QWidget> TinkertentRecentThoughtsPanel::makeWindow(const QRect& area) {
    auto window = std::make_unique<PanelSurface>(PanelColor::whiteLevel(0.05, 0.92), scale_);
    window->setWindowTitle("Recent thoughts");
    // 24 points from the screen's right edge, its top 84 points below the screen's top.
    window->setGeometry(area.right() + 1 - scaled(width + 24), area.top() + scaled(24 + 60), scaled(width),
                        scaled(height));
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, scaled(12), 0, 0);
    layout->setSpacing(scaled(8));
    auto* titleRow = new QHBoxLayout();
    titleRow->setContentsMargins(scaled(16), 0, scaled(10), 0);
    QLabel* title = panelLabel("🪄  Recent thoughts", PanelFont::system(12, PanelFont::Weight::semibold),
                               PanelColor::yellow(0.85), scale_, window.get());
    titleRow->addWidget(title, 1);
    // The panel has no title bar: its own close button, and Escape once it has the keyboard.
    close_ = new QToolButton(window.get());
    close_->setObjectName("close");
    close_->setText(QStringLiteral("✕"));
    close_->setToolTip("Close (Esc)");
    close_->setAutoRaise(true);
    close_->setCursor(Qt::PointingHandCursor);
    close_->setFont(panelQFont(PanelFont::system(12, PanelFont::Weight::semibold), scale_.factor()));
    close_->setStyleSheet(
        "QToolButton { color: rgba(255,255,255,200); border: none; background: transparent; }"
        "QToolButton:hover { color: white; }");
    QObject::connect(close_, &QToolButton::clicked, window.get(), [this] { hide(); });
    titleRow->addWidget(close_);
    layout->addLayout(titleRow);
    new EscapeCloses(*window, [this] { hide(); });
    text_ = new PanelTextView(12, 12, false, scale_, window.get());
    layout->addWidget(text_, 1);
    auto* drag = new BackgroundDrag(*window);
    drag->watch(*text_->viewport());
    return window;
}

void TinkertentRecentThoughtsPanel::refresh() {
    if (text_ == nullptr) return;
    text_->setPanelText(RecentThoughtsModel::build(sources_.readRecentLines(), sources_.now(), sources_.fleaName));
}

}  // namespace tinkertent
