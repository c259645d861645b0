#include "TinkertentView.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "flea/CustomFleaStore.h"
#include "flea/ProgressionSpec.h"
#include "flea/paint/PremultipliedPixel.h"
#include "platform/desktop/PictureSink.h"
#include "platform/desktop/PointerPosition.h"
#include "platform/desktop/TextPictures.h"
#include "platform/desktop/WindowPixels.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/input/InputMonitor.h"
#include "stage/ClickPlaces.h"
#include "stage/RestingPointer.h"
#include "stage/StageRenderer.h"
#include "stage/TinkertentStage.h"

namespace tinkertent {
namespace {

// The pointer in screen points with a bottom-left origin, as the stage measures mouse travel
// (asked without a round trip each frame: the place is a sample old).
TinkertentStage::PointerSample pointerSample() {
    const QPoint at = x11::PointerPosition::shared().sample();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double height = screen ? screen->geometry().height() : 0;
    return {.x = static_cast<double>(at.x()), .y = height - at.y(), .screenHeight = height};
}

// The window holding the view, in the pointer's coordinates; none while it is not shown.
std::optional<StageWindowFrame> windowFrame(const QWidget* view) {
    const QWidget* window = view->window();
    if (window == nullptr || !window->isVisible()) return std::nullopt;
    const QRect f = window->frameGeometry();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double height = screen ? screen->geometry().height() : 0;
    return StageWindowFrame{.minX = static_cast<double>(f.left()),
                            .minY = height - f.top() - f.height(),
                            .maxX = static_cast<double>(f.left() + f.width()),
                            .maxY = height - f.top()};
}

// `look` laid over `patch` with its top-left corner at `at`, both premultiplied, pixel for pixel
// as the raster engine lays one image over another (no painter: opening one on each patch cost
// more than the patch).
void layOver(QImage& patch, const QImage& look, QPoint at) {
    const QRect within = QRect(at, look.size()) & patch.rect();
    for (int y = within.top(); y <= within.bottom(); ++y) {
        auto* dest = reinterpret_cast<std::uint32_t*>(patch.scanLine(y));
        const auto* source = reinterpret_cast<const std::uint32_t*>(look.constScanLine(y - at.y()));
        for (int x = within.left(); x <= within.right(); ++x) dest[x] = paint::over(source[x - at.x()], dest[x]);
    }
}

}  // namespace

TinkertentView::TinkertentView(Init init, QWidget* parent)
    : QWidget(parent), roster_(init.roster), givenSink_(init.sink) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    resize(init.size);
    stage_ = std::make_unique<TinkertentStage>(TinkertentStage::Init{
        .width = static_cast<double>(init.size.width()),
        .height = static_cast<double>(init.size.height()),
        .settings = init.settings,
        .pointer = RestingPointer(pointerSample),
        .windowFrame = [this] { return windowFrame(this); },
        .art = init.art,
        .agent = init.agent,
    });
    renderer_ = std::make_unique<StageRenderer>();
    renderer_->setAgentOverlays(init.overlays);
    if (init.clickThrough) {
        clickPlaces_ = std::make_unique<ClickPlaces>(*this, *stage_, [this] { return coveredBySiblings(); });
        if (givenSink_ != nullptr && givenSink_->takesInputRegion())
            clickPlaces_->setSink([sink = givenSink_](const QRegion& places) { sink->setInputRegion(places); });
    }
    // Nothing the sink is sent is seen while its compositor shows it no more: the frames rest.
    if (givenSink_ != nullptr) {
        givenSink_->setDrawingHandler([this](bool drawing) {
            printConsoleLine(ConsoleCategory::stage, ConsoleLevel::debug,
                             drawing ? "🖥️ The compositor shows the stage again."
                                     : "🖥️ The compositor shows the stage no more: it rests until it does.");
            setHidden(HideReason::compositorNotDrawing, drawing ? HideReasons() : HideReason::compositorNotDrawing);
        });
    }

    // Every key press and click winds this view; the Super keys themselves do not.
    InputMonitor& input = InputMonitor::shared();
    input.start();
    inputToken_ = input.addListener(
        [this](const InputKey& key, InputMonitor::Source) {
            if (!key.superKey) stage_->addKeypress();
        },
        [this](const InputClick&, InputMonitor::Source source) {
            // Where the pointer was on the desktop is nobody's business: only that a click came.
            printConsoleLine(ConsoleCategory::stage, ConsoleLevel::debug,
                             source == InputMonitor::Source::global ? "🖱️ Global click detected"
                                                                    : "🖱️ Local click detected");
            stage_->addClick();
            // The agent hears of it once this event is done, with the pointer and Shift as they are then;
            // a click that went through to the window beneath taps no flea.
            QTimer::singleShot(0, this, [this] {
                if (clickPlaces_ && !clickPlaces_->takes(x11::PointerPosition::shared().sample())) return;
                stage_->routeClickThroughAgent(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
            });
        });

    // One shot at a time, each aimed at the frame the stage has due next: a repeating timer counts
    // whole milliseconds and would drift from the frame rate.
    timer_ = new QTimer(this);
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] {
        // The keys and clicks since the last frame (nothing woke the process for them).
        InputMonitor::shared().readPending();
        frame();
        scheduleFrame();
    });
    // The frames run while the view can be seen (a hidden popup's stage costs nothing); input
    // still winds it meanwhile, and it catches up when shown.
    stage_->pause();
}

void TinkertentView::scheduleFrame() {
    timer_->start(static_cast<int>(std::lround(stage_->secondsToNextFrame() * 1000)));
}

void TinkertentView::showEvent(QShowEvent*) {
    if (pixels_) pixels_->setShown(true);
    setHidden(HideReason::notShown, {});
}

void TinkertentView::resizeEvent(QResizeEvent*) {
    if (!stage_ || (stage_->width() == width() && stage_->height() == height())) return;
    stage_->layOut(width(), height());
    // Everything moved: the next frame paints the whole picture, at its new size.
    renderer_->forgetPicture();
}

void TinkertentView::hideEvent(QHideEvent*) {
    if (pixels_) pixels_->setShown(false);
    setHidden(HideReason::notShown, HideReason::notShown);
}

void TinkertentView::setHidden(HideReasons which, HideReasons holding) {
    const HideReasons before = hidden_;
    hidden_ = hidden_.replaced(which, holding);
    followHidden(before);
}

void TinkertentView::followHidden(HideReasons before) {
    if (before.empty() == hidden_.empty()) return;
    if (hidden_.empty()) {
        stage_->resume();
        readInputAtFrames(true);
        scheduleFrame();
    } else {
        timer_->stop();
        readInputAtFrames(false);
        stage_->pause();
    }
}

bool TinkertentView::framesRunning() const { return timer_->isActive(); }

void TinkertentView::afterFirstFrame(std::function<void()> then) {
    if (frameShown_) {
        then();
        return;
    }
    afterFirstFrame_.push_back(std::move(then));
}

void TinkertentView::readInputAtFrames(bool on) {
    if (on == readingInput_) return;
    readingInput_ = on;
    if (on) {
        InputMonitor::shared().beginReadingAtFrames();
    } else {
        InputMonitor::shared().endReadingAtFrames();
    }
}

TinkertentView::~TinkertentView() {
    timer_->stop();
    if (givenSink_ != nullptr) givenSink_->setDrawingHandler({});
    InputMonitor::shared().removeListener(inputToken_);
    readInputAtFrames(false);
}

bool TinkertentView::frame() {
    static const auto progression = shippedProgressionSpec();
    const bool ran =
        stage_->update({.roster = roster_ != nullptr ? &roster_->fleas() : nullptr, .progression = progression});
    if (!ran) return false;
    QRegion changed = paintPicture();
    if (pixels_) changed += coversWithStandIns();
    showChanges(changed);
    if (!frameShown_) {
        frameShown_ = true;
        for (auto& then : std::exchange(afterFirstFrame_, {})) then();
    }
    return true;
}

double TinkertentView::pixelRatio() const {
    const auto sinks = givenSink_ != nullptr ? givenSink_->pixelRatio() : std::nullopt;
    return sinks.value_or(devicePixelRatioF());
}

QImage& TinkertentView::picture() {
    const double ratio = pixelRatio();
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    if (!pixelsTried_ && isVisible() && window()->windowHandle() != nullptr) {
        pixelsTried_ = true;
        if (givenSink_ != nullptr) {
            pixels_ = givenSink_;
        } else if ((windowPixels_ = x11::WindowPixels::attach(*window()->windowHandle()))) {
            pixels_ = windowPixels_.get();
            window()->windowHandle()->installEventFilter(this);
        }
        // The sink's picture may be given the memory just let go: it is painted whole all the same.
        if (pixels_) {
            picture_ = QImage();
            pictureBits_ = nullptr;
        }
    }
    QImage& image = pixels_ ? pixels_->image(pixels) : picture_;
    if (image.size() != pixels) image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.devicePixelRatio() != ratio) image.setDevicePixelRatio(ratio);
    return image;
}

QRegion TinkertentView::paintPicture() {
    QImage& image = picture();
    // A new picture (a new size, or moved into shared memory) is painted whole.
    if (image.constBits() != pictureBits_) {
        renderer_->forgetPicture();
        pictureBits_ = image.constBits();
    }
    return renderer_->paintChanges(image, *stage_);
}

void TinkertentView::showChanges(const QRegion& changed) {
    if (changed.isEmpty()) return;
    if (!pixels_) {
        update(changed);
        return;
    }
    const double ratio = pixelRatio();
    const QTransform scale = QTransform::fromScale(ratio, ratio);
    const auto toPixels = [ratio, &scale](const QRect& r) {
        return ratio == 1 ? r : scale.mapRect(QRectF(r)).toAlignedRect();
    };
    const QPoint at = mapTo(window(), QPoint(0, 0));
    const QPoint origin(static_cast<int>(std::lround(at.x() * ratio)), static_cast<int>(std::lround(at.y() * ratio)));
    const QImage& image = picture();

    // Where a widget lies over the stage (the close button), the stage's pixels go with that
    // widget's look laid over them, as the toolkit would lay it.
    const QRegion covered = changed & coveredBySiblings();
    for (const QRect& place : covered) {
        const QRect pixels = toPixels(place) & image.rect();
        if (pixels.isEmpty()) continue;
        QImage patch = image.copy(pixels);
        for (Cover& cover : covers_) {
            if (!cover.widget || !cover.widget->isVisible()) continue;
            const QRect over = toPixels(cover.widget->geometry().translated(-pos()));
            if (!over.intersects(pixels)) continue;
            layOver(patch, coverLook(cover), over.topLeft() - pixels.topLeft());
        }
        pixels_->show(patch, origin + pixels.topLeft());
    }
    const QRegion uncovered = changed - covered;
    QRegion direct;
    if (ratio == std::floor(ratio)) {
        // Scaled by a whole number, the region's rectangles stay its bands: no need to add them
        // one by one, at a cost that grows with the square of their number.
        std::vector<QRect> scaled;
        scaled.reserve(static_cast<std::size_t>(uncovered.rectCount()));
        for (const QRect& r : uncovered) scaled.push_back(toPixels(r));
        direct.setRects(scaled.data(), static_cast<int>(scaled.size()));
    } else {
        for (const QRect& r : uncovered) direct += toPixels(r);
    }
    pixels_->show(direct, origin);
}

QRegion TinkertentView::coveredBySiblings() {
    QRegion covered;
    if (parentWidget() == nullptr) return covered;
    for (QObject* child : parentWidget()->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling == nullptr || sibling == this || !sibling->isVisible()) continue;
        if (std::none_of(covers_.begin(), covers_.end(), [&](const Cover& c) { return c.widget == sibling; })) {
            sibling->installEventFilter(this);
            covers_.push_back({.widget = sibling});
        }
        covered += sibling->geometry().translated(-pos());
    }
    return covered & rect();
}

const QImage& TinkertentView::coverLook(Cover& cover) {
    const double ratio = pixelRatio();
    const QSize pixels(static_cast<int>(std::ceil(cover.widget->width() * ratio)),
                       static_cast<int>(std::ceil(cover.widget->height() * ratio)));
    if (!cover.stale && cover.look.size() == pixels) return cover.look;
    cover.look = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    cover.look.setDevicePixelRatio(ratio);
    cover.look.fill(Qt::transparent);
    const TextPictures::StandInCheck texts;
    paintingCover_ = true;
    cover.widget->render(&cover.look, QPoint(), QRegion(), QWidget::DrawChildren);
    paintingCover_ = false;
    cover.look.setDevicePixelRatio(1);
    // A look drawn before its texts were set is drawn again, as the widget cannot say so itself
    // where the window is never shown (its pictures go to a sink).
    cover.standIn = !texts.allReal();
    cover.stale = cover.standIn;
    return cover.look;
}

QRegion TinkertentView::coversWithStandIns() const {
    QRegion places;
    for (const Cover& cover : covers_) {
        if (cover.standIn && cover.widget && cover.widget->isVisible())
            places += cover.widget->geometry().translated(-pos());
    }
    return places & rect();
}

void TinkertentView::configureDeterministicMode(bool enabled, std::int64_t seed, bool reset) {
    stage_->configureDeterministicMode(enabled, seed, reset);
}

void TinkertentView::showStatusMessage(const std::string& text, const Rgba& color) {
    stage_->showStatusMessage(text, color);
}

void TinkertentView::setUpdateAvailableVersion(const std::string& version) {
    stage_->setUpdateAvailableVersion(version);
}

void TinkertentView::paintEvent(QPaintEvent* event) {
    const double ratio = pixelRatio();
    if (picture().constBits() != pictureBits_) {
        const QRegion painted = paintPicture();
        // Where a sink shows the picture, the places painted here are its to show too.
        if (pixels_) showChanges(painted);
    }
    const QImage& shown = picture();
    // The frame has painted the picture already; the window gets the pixels it asks for.
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : event->region()) {
        painter.drawImage(r, shown, QTransform::fromScale(ratio, ratio).mapRect(QRectF(r)));
    }
}

bool TinkertentView::eventFilter(QObject* watched, QEvent* event) {
    // An exposed window is shown again from the toolkit's backing store, which frames sent
    // straight to the window have left behind: the view is painted there afresh first.
    if (event->type() == QEvent::Expose && windowPixels_ && watched == window()->windowHandle()) update();
    // A widget over the stage that paints itself may look otherwise now.
    if (event->type() == QEvent::Paint && !paintingCover_) {
        for (Cover& cover : covers_) {
            if (cover.widget == watched) cover.stale = true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TinkertentView::mousePressEvent(QMouseEvent* event) {
    // Stage clicks reach the stage through the input monitor; the view itself only keeps the
    // click from falling through to the window below.
    event->accept();
}

}  // namespace tinkertent
