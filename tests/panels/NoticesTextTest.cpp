// The notices' text at the interface scales a user meets (1, 1.25 and 2) on a screen 1280 points
// wide, drawn at one and at two pixels a point: every line of the drag-down log and the signature
// toast whole, descenders and all (its ink measured against the same text drawn with all the room
// it wants), the log's chips inside the strip and apart, no line cut inside a word, and the toast
// clear of the log's band. With TT_SCREENSHOT_DIR set, each is saved there as a PNG to be looked at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScreen>

#include <cstdlib>
#include <string>
#include <vector>

#include "PanelsFixture.h"
#include "panels/TinkertentDragDownLog.h"
#include "panels/TinkertentSignatureToast.h"
#include "platform/input/InputMonitor.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

const double interfaceScales[] = {1.0, 1.25, 2.0};

// The box around what the widget inks (its text; nothing of a background) drawn on nothing at
// `ratio` pixels a point, in those pixels.
QRect inkOf(QWidget& widget, double ratio) {
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 16) box |= QRect(x, y, 1, 1);
    return box;
}

// Whether the label's text is drawn whole: its ink as large as that of the same text in a label
// with room to spare, at one and at two pixels a point.
void expectWhole(QLabel& label) {
    QLabel roomy;
    roomy.setTextFormat(Qt::PlainText);
    roomy.setFont(label.font());
    roomy.setPalette(label.palette());
    roomy.setAlignment(label.alignment());
    roomy.setText(label.text());
    roomy.resize(roomy.sizeHint() + QSize(40, 40));
    for (const double ratio : {1.0, 2.0}) {
        const QRect drawn = inkOf(label, ratio);
        EXPECT_EQ(drawn.size(), inkOf(roomy, ratio).size())
            << "\"" << label.text().toStdString() << "\" is cut at " << ratio << " pixels a point (label "
            << label.width() << " × " << label.height() << ")";
    }
}

// What a label shows is the start of the text (a word longer than a whole line may go on on the
// next), cut after a whole word where it ends in "…".
void expectCutAtAWord(const QString& shown, const QString& text) {
    const auto letters = [](QString s) { return s.remove(' ').remove('\n'); };
    QString kept = letters(shown);
    const bool cut = kept.endsWith(QChar(0x2026));
    if (cut) kept.chop(1);
    ASSERT_TRUE(letters(text).startsWith(kept)) << shown.toStdString();
    if (!cut) return;
    // The text's next character after those kept.
    qsizetype at = 0;
    for (qsizetype seen = 0; seen < kept.size(); ++at)
        if (text.at(at) != ' ') ++seen;
    EXPECT_EQ(text.at(at), ' ') << "cut inside a word: " << shown.toStdString();
}

void keepForALook(QWidget& window, const std::string& name) {
    const char* dir = std::getenv("TT_SCREENSHOT_DIR");
    if (dir == nullptr) return;
    QImage image(window.size(), QImage::Format_RGB32);
    image.fill(QColor(40, 70, 110));
    QPainter p(&image);
    window.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.end();
    image.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

const std::vector<std::string> longLines = {
    "A very long line that goes on and on about the trapeze and the wire and the cannon and the audience "
    "until it can no longer fit in two lines of a chip",
    "Supercalifragilisticexpialidocious juggling jamboree by the quay, jolly and giddy",
};

struct LogRig {
    LogRig() {
        testsupport::ensureWidgetsApp();
        sources.recentLines = [this] { return lines; };
        const Date now = SystemClock::shared().now();
        const std::pair<const char*, std::string> spoken[] = {
            {"Pip", "Hup!"},        {"Jiggly Piggy Wiggly Spaghetti-legs the Magnificent", "Jumping for joy, yippee"},
            {"Nova", longLines[1]}, {"Zoë", "Quiet, please: the giant juggles 🎪 tonight"},
            {"Pip", longLines[0]},  {"Bugg", "Bigger swing tonight"},
        };
        for (const auto& [flea, line] : spoken) lines.push_back({flea, AgentAction::applaud, line, now});
    }
    std::vector<RecentLine> lines;
    PanelSources sources;
    InputMonitor input;
};

TEST(NoticesTextTest, TheLogsLinesAreWholeAndItsChipsFitTheWidthAtEachScale) {
    LogRig rig;
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().width(), 1280);
    for (const double factor : interfaceScales) {
        SCOPED_TRACE("interface scale " + std::to_string(factor));
        const PanelScale scale(factor);
        TinkertentDragDownLog log(rig.sources, rig.input, scale);
        log.show();
        QWidget& strip = *log.window();
        strip.layout()->activate();
        keepForALook(strip, "drag-down-log-at-" + std::to_string(factor));

        EXPECT_GE(strip.height(), scale.scaled(TinkertentDragDownLog::height));
        // The newest first, as many as fit at their least width: six at 1, five at 1.25, three at 2.
        const int count = log.chipsContainer()->count();
        EXPECT_EQ(count, factor == 1 ? 6 : factor == 1.25 ? 5 : 3);
        const QRect inside = strip.rect().adjusted(scale.scaled(24), 0, -scale.scaled(24), 0);
        int rightOfLast = inside.left() - 1;
        for (int i = 0; i < count; ++i) {
            QWidget& chip = *log.chipsContainer()->itemAt(i)->widget();
            SCOPED_TRACE("chip " + std::to_string(i));
            EXPECT_TRUE(inside.contains(chip.geometry())) << chip.geometry().x() << "+" << chip.width();
            EXPECT_GT(chip.geometry().left(), rightOfLast);
            EXPECT_GE(chip.width(), scale.scaled(TinkertentDragDownLog::chipMinWidth));
            EXPECT_LE(chip.width(), scale.scaled(TinkertentDragDownLog::chipMaxWidth));
            rightOfLast = chip.geometry().right();
            const auto labels = chip.findChildren<QLabel*>();
            ASSERT_EQ(labels.size(), 3);
            const RecentLine& said = rig.lines[rig.lines.size() - 1 - static_cast<std::size_t>(i)];
            expectCutAtAWord(labels[1]->text(), QString::fromStdString(said.line));
            int belowLast = -1;
            for (QLabel* label : labels) {
                // Inside the chip, below the one above it.
                EXPECT_TRUE(chip.rect().contains(label->geometry())) << label->text().toStdString();
                EXPECT_GT(label->geometry().top(), belowLast) << label->text().toStdString();
                belowLast = label->geometry().bottom();
                expectWhole(*label);
            }
        }
        // The title and the hint.
        for (QLabel* label : strip.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(inside.contains(label->geometry())) << label->text().toStdString();
            expectWhole(*label);
        }
        log.hide();
    }
}

TEST(NoticesTextTest, TheToastsLinesAreWholeAndItSitsClearOfTheLogsBandAtEachScale) {
    LogRig rig;
    testsupport::TempPreferences prefs;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const double factor : interfaceScales) {
        SCOPED_TRACE("interface scale " + std::to_string(factor));
        const PanelScale scale(factor);
        TinkertentSignatureToast toast({.preferences = &*prefs, .chime = [] {}, .scale = scale});
        const std::string line = "Bigger swing tonight, and a jiggly juggling jig by the quay for the gallery";
        toast.surface("Bugg", AgentAction::perform_signature, line);
        ASSERT_NE(toast.panel(), nullptr);
        QWidget& shown = *toast.panel();
        shown.layout()->activate();
        keepForALook(shown, "signature-toast-at-" + std::to_string(factor));
        EXPECT_EQ(toast.nameLabel()->text(), "BUGG · SIGNATURE MOVE");
        expectCutAtAWord(toast.lineLabel()->text(), QString::fromStdString(line));
        for (QLabel* label : shown.findChildren<QLabel*>()) {
            EXPECT_TRUE(shown.rect().contains(label->geometry())) << label->text().toStdString();
            expectWhole(*label);
        }

        // Clear of the log's band, both shown at once.
        TinkertentDragDownLog log(rig.sources, rig.input, scale);
        log.show();
        const QRect band(screen.left(), screen.top() + scale.scaled(TinkertentDragDownLog::belowTop), screen.width(),
                         log.window()->height());
        EXPECT_FALSE(shown.geometry().intersects(band)) << shown.geometry().top() << " below " << band.bottom();
        EXPECT_TRUE(screen.contains(shown.geometry()));
        log.hide();
    }
}

}  // namespace
}  // namespace tinkertent
