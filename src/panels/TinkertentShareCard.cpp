#include "TinkertentShareCard.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "agent/AgentAction.h"
#include "flea/paint/UIFonts.h"

namespace tinkertent::TinkertentShareCard {
namespace {

constexpr double kW = width;
constexpr double kH = height;

// From the card's points (y up) to the image's (y down).
double down(double y) { return kH - y; }

QColor rgb(double r, double g, double b, double a = 1) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}
QColor cardYellow(double a) { return rgb(1, 1, 0, a); }
QColor cardWhite(double a) { return rgb(1, 1, 1, a); }

QString qs(const std::string& s) { return QString::fromStdString(s); }

// One line of text laid out with font fallback (the emoji needs it), not wrapped.
struct OneLine {
    QTextLayout layout;
    QTextLine line;
    OneLine(const QString& text, const QFont& font) : layout(text, font) {
        layout.beginLayout();
        line = layout.createLine();
        line.setLeadingIncluded(false);
        layout.endLayout();
    }
    double width() const { return line.naturalTextWidth(); }
    double height() const { return line.height(); }
};

// Draws text with the bottom-left corner of its line at (x, y) in card points.
void drawAt(QPainter& p, const QString& text, const QFont& font, const QColor& color, double x, double y) {
    OneLine one(text, font);
    p.setPen(color);
    one.layout.draw(&p, QPointF(x, down(y) - one.height()));
}

void drawBackground(QPainter& p) {
    // From the top-left corner to the bottom-right one.
    QLinearGradient gradient(QPointF(0, down(630)), QPointF(1200, down(0)));
    gradient.setColorAt(0, rgb(0.08, 0.04, 0.10));
    gradient.setColorAt(1, rgb(0.18, 0.06, 0.10));
    p.fillRect(QRectF(0, 0, kW, kH), gradient);
}

void drawBunting(QPainter& p, double w, double y) {
    const QColor colors[] = {rgb(0.95, 0.18, 0.20), rgb(0.95, 0.85, 0.20), rgb(0.20, 0.55, 0.85),
                             rgb(0.95, 0.55, 0.20)};
    constexpr int pennants = 18;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < pennants; ++i) {
        const double x = i * w / pennants + w / (2 * pennants);
        QPainterPath triangle;
        triangle.setFillRule(Qt::WindingFill);
        triangle.moveTo(x - 14, down(y));
        triangle.lineTo(x + 14, down(y));
        triangle.lineTo(x, down(6));
        triangle.closeSubpath();
        p.fillPath(triangle, colors[i % 4]);
    }
    p.setPen(QPen(cardWhite(0.5), 1));
    p.drawLine(QPointF(0, down(y)), QPointF(w, down(y)));
}

// The quoted line, wrapped inside its box from the top down with 4 points between lines;
// what does not fit is cut off at the box's edge.
void drawQuote(QPainter& p, const QString& text, const QFont& font, const QRectF& box) {
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        if (y >= box.height()) break;  // this line and any later one lie wholly below the box
        y += line.height() + 4;
    }
    layout.endLayout();
    p.save();
    p.setClipRect(box);
    p.setPen(cardWhite(1));
    layout.draw(&p, box.topLeft());
    p.restore();
}

}  // namespace

Subject chooseSubject(const SignatureMoment& toast, const std::vector<RecentLine>& recentLines, const FleaNamer& name) {
    if (!toast.flea.empty())
        return Subject{.name = fleaNameOf(name, toast.flea), .action = toast.action, .line = toast.line};
    if (!recentLines.empty()) {
        const RecentLine& newest = recentLines.back();
        return Subject{.name = fleaNameOf(name, newest.fleaID),
                       .action = newest.action,
                       .diary = newest.action == RecentLine::diary,
                       .line = newest.line};
    }
    return Subject{.name = "Tinkertent", .line = quietLine};
}

std::string headline(const Subject& s) {
    if (s.diary) return "From " + s.name + "'s diary.";
    if (s.action) {
        switch (*s.action) {
            case AgentAction::perform_signature: return s.name + " just pulled off a signature move.";
            case AgentAction::attempt_bit: return s.name + " just tried something brave.";
            case AgentAction::initiate_duet: return s.name + " just started a duet.";
            case AgentAction::pre_action_ritual: return s.name + " just ran their pre-action ritual.";
            case AgentAction::applaud: return s.name + " is applauding.";
            case AgentAction::refuse: return s.name + " refused — politely.";
            default: break;
        }
    }
    return s.name + " — recent thought";
}

QImage render(const Subject& subject) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.fill(Qt::transparent);
    QPainter p(&image);
    if (!p.isActive()) return QImage();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    drawBackground(p);
    drawBunting(p, kW, 28);

    QFont mark = UIFonts::systemOfSize(16, QFont::DemiBold);
    mark.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    drawAt(p, QStringLiteral("TINKERTENT"), mark, cardYellow(0.7), 60, 500);

    drawAt(p, qs(headline(subject)), UIFonts::systemOfSize(24, QFont::Light), cardWhite(0.85), 60, 462);

    // The box's origin (60, 220) is its bottom-left corner.
    drawQuote(p, QStringLiteral("\u201C") + qs(subject.line) + QStringLiteral("\u201D"),
              UIFonts::systemOfSize(56, QFont::Light), QRectF(60, down(220 + 240), 1080, 240));

    drawAt(p, QStringLiteral("\u2014 ") + qs(subject.name) + QStringLiteral(", today"),
           UIFonts::systemOfSize(22, QFont::Medium), cardYellow(0.8), 60, 140);
    drawAt(p, QStringLiteral("Generated by Tinkertent \u00B7 agent loop running locally on this computer"),
           UIFonts::systemOfSize(14, QFont::Normal), cardWhite(0.4), 60, 60);

    // The tent's right edge 60 points from the right, its top 50 below the top.
    const QString tent = QStringLiteral("\U0001F3AA");
    const QFont tentFont = UIFonts::systemOfSize(56, QFont::Normal);
    OneLine measured(tent, tentFont);
    drawAt(p, tent, tentFont, Qt::black, kW - measured.width() - 60, kH - measured.height() - 50);
    p.end();
    return image;
}

std::optional<std::string> encodePng(const QImage& image) {
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return std::nullopt;
    return bytes.toStdString();
}

std::string fileName(Date now) { return "Tinkertent-" + formatDate(now, "yyyy-MM-dd-HHmmss") + ".png"; }

Task<std::optional<std::filesystem::path>> writeToDesktop(ExportContext context) {
    const Subject subject =
        chooseSubject(context.sources.readLastSignature(), context.sources.readRecentLines(), context.sources.fleaName);
    const QImage image = render(subject);
    if (image.isNull()) co_return std::nullopt;
    const std::string name = fileName(context.clock->now());
    DesktopExport::Producer png = [image] { return encodePng(image); };
    auto saving = DesktopExport::saveAndReveal(std::move(context), name, std::move(png));
    co_return co_await std::move(saving);
}

}  // namespace tinkertent::TinkertentShareCard
