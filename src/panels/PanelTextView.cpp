#include "PanelTextView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace tinkertent {

QFont panelQFont(const PanelFont& font, double scale) {
    QFont f = font.family == PanelFont::Family::monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                                           : QApplication::font();
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * scale))));
    switch (font.weight) {
        case PanelFont::Weight::light: f.setWeight(QFont::Light); break;
        case PanelFont::Weight::regular: f.setWeight(QFont::Normal); break;
        case PanelFont::Weight::medium: f.setWeight(QFont::Medium); break;
        case PanelFont::Weight::semibold: f.setWeight(QFont::DemiBold); break;
        case PanelFont::Weight::bold: f.setWeight(QFont::Bold); break;
    }
    // The system font's digits are already of one width, so monospaced digits need nothing more.
    return f;
}

QColor panelQColor(const PanelColor& color) { return QColor::fromRgbF(color.r, color.g, color.b, color.a); }

PanelTextView::PanelTextView(double insetX, double insetY, bool selectable, PanelScale scale, QWidget* parent)
    : QTextEdit(parent), scale_(scale) {
    setReadOnly(true);
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet("QTextEdit { background: transparent; border: none; }");
    document()->setDocumentMargin(0);
    setViewportMargins(scale_.scaled(insetX), scale_.scaled(insetY), scale_.scaled(insetX), scale_.scaled(insetY));
}

void PanelTextView::setPanelText(const PanelText& text) {
    // The newest entries are at the top: a refresh keeps the reader where they scrolled to.
    const int scrolledTo = verticalScrollBar()->value();
    QTextDocument* doc = document();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setCharFormat(QTextCharFormat());
    for (const auto& run : text.runs) {
        QTextCharFormat format;
        format.setFont(panelQFont(run.font, scale_.factor()));
        format.setForeground(panelQColor(run.color));
        cursor.insertText(QString::fromStdString(run.text), format);
    }
    cursor.endEditBlock();
    QTextCursor top(doc);
    setTextCursor(top);
    verticalScrollBar()->setValue(scrolledTo);
}

}  // namespace tinkertent
