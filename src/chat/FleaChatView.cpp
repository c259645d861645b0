#include "FleaChatView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "colony/FleaPreviewWidget.h"
#include "colony/NameLabel.h"
#include "flea/paint/PaintColor.h"
#include "platform/desktop/FileBrowser.h"

namespace tinkertent {
namespace {

constexpr QColor kBackground{18, 18, 18};  // white at level 0.07
constexpr QColor kPrimary{236, 236, 236};
constexpr QColor kSecondary{152, 152, 157};
constexpr QColor kDivider{255, 255, 255, 36};
constexpr QColor kYellow{255, 204, 0};  // the standard yellow
constexpr QColor kBlue{10, 132, 255};   // the standard blue
constexpr QColor kLink{120, 182, 255};  // a link, light enough to read on the background

QColor withOpacity(QColor c, double opacity) {
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

QLabel* plainLabel(const std::string& text, QWidget* parent, double sizeFactor, bool bold, QColor colour) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(text));
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * sizeFactor);
    f.setBold(bold);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    return label;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, kDivider);
    line->setPalette(p);
    return line;
}

// A footer as rich text: every character of it escaped, and its web address a link (opened by
// the desktop's URL handler) that is never broken across lines while a line has room for it: a
// word joiner stands between each two of its characters.
QString footerMarkup(const QString& footer) {
    static const QRegularExpression address(QStringLiteral("https?://\\S+"));
    const auto match = address.match(footer);
    if (!match.hasMatch()) return footer.toHtmlEscaped();
    QString url = match.captured();
    while (!url.isEmpty() && QStringLiteral(".,;:!?)").contains(url.back())) url.chop(1);  // the sentence's
    QString shown;
    for (const QChar c : url) {
        if (!shown.isEmpty() && !c.isLowSurrogate()) shown += QChar(0x2060);
        shown += c;
    }
    const qsizetype start = match.capturedStart();
    // The link's colour is given here: rich text takes it from the application's palette, not
    // the label's, and the default blue is hard to read on the chat's dark background.
    return footer.left(start).toHtmlEscaped() + QStringLiteral("<a href=\"") + url.toHtmlEscaped() +
           QStringLiteral("\" style=\"color:") + kLink.name() + QStringLiteral("\">") + shown.toHtmlEscaped() +
           QStringLiteral("</a>") + footer.mid(start + url.size()).toHtmlEscaped();
}

// The footer under a bubble: as readable as the bubble's text, at the same size and colour. Its
// link is opened by the view, which says so where no browser opens it.
QLabel* footerLabel(const QString& footer, QWidget* parent, const char* name = "footer") {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    label->setText(footerMarkup(footer));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(false);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, kPrimary);
    label->setPalette(p);
    return label;
}

// The bubble behind a text: a rounded rectangle, filled and stroked in the colour of its speaker.
// Only the part around what is exposed is drawn: a long reply makes a bubble taller than the
// screen, and drawing all of it for every update of a few lines would cost a frame. An edge out
// of sight is moved further out, so its rounded corners fall outside the drawing too.
constexpr int kBubbleRadius = 10;

void paintBubbleShape(QPainter& painter, const QRect& bounds, FleaChatTurn::Role role, const QRect& exposed) {
    constexpr int radius = kBubbleRadius;
    QRect shape = bounds;
    shape.setTop(std::max(bounds.top(), exposed.top() - 2 * radius));
    shape.setBottom(std::min(bounds.bottom(), exposed.bottom() + 2 * radius));
    if (shape.isEmpty()) return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = role == FleaChatTurn::Role::flea ? kYellow : kBlue;
    const double fill = role == FleaChatTurn::Role::flea ? 0.12 : 0.18;
    const double stroke = role == FleaChatTurn::Role::flea ? 0.22 : 0.25;
    painter.setPen(QPen(withOpacity(base, stroke), 1));
    painter.setBrush(withOpacity(base, fill));
    painter.drawRoundedRect(QRectF(shape).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// A speech bubble: the text with 10 points of padding on a filled, stroked rounded rectangle.
// Laying out a long text is the costly part of a bubble, so each measure is taken once per text
// (and width) and the label is placed by hand, with no layout asking it for more.
class Bubble final : public QWidget {
public:
    static constexpr int padding = 10;

    Bubble(const QString& text, FleaChatTurn::Role role, QWidget* parent) : QWidget(parent), role_(role) {
        label_ = new QLabel(this);
        label_->setTextFormat(Qt::PlainText);
        label_->setWordWrap(true);
        label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QPalette p = label_->palette();
        p.setColor(QPalette::WindowText, kPrimary);
        label_->setPalette(p);
        label_->setText(text);
    }
    QString text() const { return label_->text(); }
    // The width of the text on unbroken lines, with the padding.
    int idealWidth() const {
        if (idealWidth_ < 0) {
            const QFontMetrics metrics(label_->font());
            int widest = 0;
            for (const auto& line : label_->text().split('\n'))
                widest = std::max(widest, metrics.horizontalAdvance(line));
            idealWidth_ = widest + 2 * padding + 2;
        }
        return idealWidth_;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override {
        if (w != measuredWidth_) {
            measuredWidth_ = w;
            measuredHeight_ = label_->heightForWidth(w - 2 * padding) + 2 * padding;
        }
        return measuredHeight_;
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        label_->setGeometry(rect().adjusted(padding, padding, -padding, -padding));
    }
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        paintBubbleShape(painter, rect(), role_, event->rect());
    }

private:
    FleaChatTurn::Role role_;
    QLabel* label_ = nullptr;
    mutable int idealWidth_ = -1;
    mutable int measuredWidth_ = -1;
    mutable int measuredHeight_ = 0;
};

// One transcript row: a flea bubble at the left, a user bubble at the right, as wide as its text
// but leaving at least 40 points on the other side; as high as the text wrapped at that width
// needs. A footer, when the turn has one, sits under the bubble, as wide as the bubble may be. The height follows the
// width the layout gives: a new width that wraps differently asks for one more layout pass.
class BubbleRow final : public QWidget {
public:
    static constexpr int spare = 40;
    static constexpr int footerGap = 4;

    BubbleRow(const QString& text, FleaChatTurn::Role role, const QString& footer, QWidget* parent)
        : QWidget(parent), role_(role), bubble_(new Bubble(text, role, this)) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        if (!footer.isEmpty()) footer_ = footerLabel(footer, this);
        if (parent != nullptr) height_ = heightAt(parent->width() - 28);
    }
    Bubble* bubble() const { return bubble_; }
    QLabel* footer() const { return footer_; }
    // Shows or hides the footer, the row growing or shrinking with it.
    void showFooter(bool shown) {
        if (footer_ == nullptr || shown == footerShown_) return;
        footerShown_ = shown;
        footer_->setVisible(shown);
        height_ = heightAt(width());
        updateGeometry();
        placeBubble();
    }

    QSize sizeHint() const override { return {bubble_->idealWidth() + spare, height_}; }
    QSize minimumSizeHint() const override { return {spare + 2 * Bubble::padding + 8, height_}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (const int h = heightAt(width()); h != height_) {
            height_ = h;
            updateGeometry();
        }
        placeBubble();
    }

private:
    int bubbleWidth(int rowWidth) const {
        return std::max(2 * Bubble::padding + 8, std::min(bubble_->idealWidth(), rowWidth - spare));
    }
    int footerWidth(int rowWidth) const { return std::max(2 * Bubble::padding + 8, rowWidth - spare); }
    int footerHeight(int rowWidth) const {
        return footer_ != nullptr && footerShown_ ? footerGap + footer_->heightForWidth(footerWidth(rowWidth)) : 0;
    }
    int heightAt(int rowWidth) const { return bubble_->heightForWidth(bubbleWidth(rowWidth)) + footerHeight(rowWidth); }
    void placeBubble() {
        const int w = bubbleWidth(width());
        const int footer = footerHeight(width());
        const int bubbleHeight = std::max(height(), height_) - footer;
        bubble_->setGeometry(role_ == FleaChatTurn::Role::user ? width() - w : 0, 0, w, bubbleHeight);
        if (footer_ != nullptr && footerShown_) {
            const int fw = footerWidth(width());
            footer_->setGeometry(role_ == FleaChatTurn::Role::user ? width() - fw : 0, bubbleHeight + footerGap, fw,
                                 footer - footerGap);
        }
    }

    FleaChatTurn::Role role_;
    Bubble* bubble_;
    QLabel* footer_ = nullptr;
    bool footerShown_ = true;
    int height_ = 0;
};

// The reply while it streams in: a flea bubble whose text grows at its end, once a frame. Only
// the last line of the text and what was added are laid out anew; the lines before it are
// settled (a line, once one follows it, keeps its words whatever comes later), and only the
// lines in sight are drawn. So an update costs the same however long the text has grown. A new
// width lays the whole text out again.
class LiveBubbleRow final : public QWidget {
public:
    explicit LiveBubbleRow(QWidget* parent) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setAttribute(Qt::WA_StaticContents);  // growing repaints what is new, not the whole row
        QPalette p = palette();
        p.setColor(QPalette::WindowText, kPrimary);
        setPalette(p);
        if (parent != nullptr) wrapWidth_ = wrapWidthFor(parent->width() - 28);
    }

    const QString& text() const { return text_; }
    void setText(const QString& text) {
        if (text == text_) return;
        const bool grows = text.size() > text_.size() && QStringView(text).startsWith(text_);
        const int oldWidth = bubbleWidth();
        const int oldHeight = height_;
        const int settled = grows && !lines_.empty() ? static_cast<int>(lines_.size()) - 1 : 0;
        text_ = text;
        if (!grows) forgetLines();
        layOutTail();
        updateGeometry();
        if (bubbleWidth() != oldWidth) {
            update();
        } else {
            // The lines laid out again, and the bottom edge of the old bubble, now inside it.
            const int top = std::min(Bubble::padding + settled * lineSpacing(), oldHeight - 2 * kBubbleRadius);
            update(QRect(0, top, width(), std::max(height_, oldHeight) - top));
        }
    }

    QSize sizeHint() const override { return {bubbleWidth() + BubbleRow::spare, height_}; }
    QSize minimumSizeHint() const override { return {BubbleRow::spare + 2 * Bubble::padding + 8, height_}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (const int w = wrapWidthFor(width()); w != wrapWidth_) {
            wrapWidth_ = w;
            forgetLines();
            layOutTail();
            updateGeometry();
        }
    }
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        paintBubbleShape(painter, QRect(0, 0, bubbleWidth(), height_), FleaChatTurn::Role::flea, event->rect());
        painter.setPen(kPrimary);
        painter.setFont(font());
        const int spacing = lineSpacing();
        const int ascent = QFontMetrics(font()).ascent();
        const int first = std::max(0, (event->rect().top() - Bubble::padding) / spacing);
        const int last =
            std::min(static_cast<int>(lines_.size()) - 1, (event->rect().bottom() - Bubble::padding) / spacing);
        for (int i = first; i <= last; ++i) {
            QString line = text_.mid(lines_[i].start, lines_[i].length);
            while (!line.isEmpty() && (line.back() == '\n' || line.back() == QChar::LineSeparator)) line.chop(1);
            painter.drawText(QPointF(Bubble::padding, Bubble::padding + i * spacing + ascent), line);
        }
    }

private:
    struct Line {
        int start = 0;
        int length = 0;
        qreal width = 0;
    };

    // As a finished bubble: its text wraps at the row's width less the spare room and the padding.
    static int wrapWidthFor(int rowWidth) { return std::max(8, rowWidth - BubbleRow::spare - 2 * Bubble::padding); }
    int lineSpacing() const { return QFontMetrics(font()).lineSpacing(); }
    // As wide as its widest line, or all the width there is once a line had to wrap.
    int bubbleWidth() const {
        const int widest = wrapped_ ? wrapWidth_ : static_cast<int>(std::ceil(widest_)) + 2;
        return std::min(widest, wrapWidth_) + 2 * Bubble::padding;
    }

    void forgetLines() {
        lines_.clear();
        settledWidest_ = 0;
        wrapped_ = false;
    }

    // Lays out the text from the start of its last line on; every line but the new last one is
    // settled.
    void layOutTail() {
        const int from = lines_.empty() ? 0 : lines_.back().start;
        if (!lines_.empty()) lines_.pop_back();
        QString tail = text_.mid(from);
        tail.replace('\n', QChar::LineSeparator);
        QTextLayout layout(tail, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(wrapWidth_);
            if (!lines_.empty() && lines_.back().start >= from) settle(lines_.back());
            lines_.push_back({from + line.textStart(), line.textLength(), line.naturalTextWidth()});
        }
        layout.endLayout();
        widest_ = std::max(settledWidest_, lines_.empty() ? 0.0 : lines_.back().width);
        height_ = static_cast<int>(lines_.size()) * lineSpacing() + 2 * Bubble::padding;
    }

    // A line that another follows: it ends at a line break of the text, or it wrapped.
    void settle(const Line& line) {
        settledWidest_ = std::max(settledWidest_, line.width);
        if (line.length > 0 && text_.at(line.start + line.length - 1) != '\n') wrapped_ = true;
    }

    QString text_;
    std::vector<Line> lines_;  // the last one is laid out again with every update
    bool wrapped_ = false;     // some settled line wrapped
    qreal settledWidest_ = 0;  // of the lines before the last
    qreal widest_ = 0;
    int wrapWidth_ = 8;
    int height_ = 2 * Bubble::padding;
};

// A small paper plane, drawn: the send button's symbol.
QIcon paperPlaneIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    QPainterPath plane;
    plane.moveTo(4, 15);
    plane.lineTo(28, 4);
    plane.lineTo(19, 28);
    plane.lineTo(15, 18);
    plane.closeSubpath();
    painter.drawPath(plane);
    return QIcon(pixmap);
}

// Keeps the field to a message's length: an edit that would pass it (a paste, a character typed
// at the limit) is refused whole, as the field's own limit would cut it without a word.
class MessageLengthLimit final : public QValidator {
public:
    MessageLengthLimit(std::function<void(std::size_t)> refused, QObject* parent)
        : QValidator(parent), refused_(std::move(refused)) {}
    State validate(QString& input, int&) const override {
        const auto length = static_cast<std::size_t>(input.size());
        if (length <= FleaChatViewModel::maxMessageLength) return Acceptable;
        refused_(length);
        return Invalid;
    }

private:
    std::function<void(std::size_t)> refused_;
};

}  // namespace

FleaChatView::FleaChatView(std::shared_ptr<FleaChatViewModel> model, const FleaArtSpec* art, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    // Its least height is the panel's, which gives way on a short screen (the transcript scrolls).
    setMinimumWidth(420);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    palette.setColor(QPalette::WindowText, kPrimary);
    palette.setColor(QPalette::Text, kPrimary);
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::PlaceholderText, kSecondary);
    palette.setColor(QPalette::Button, QColor(44, 44, 46));
    palette.setColor(QPalette::ButtonText, kPrimary);
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header: the flea's preview beside its name, act and voice, and ambition.
    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 14, 14, 14);
    headerRow->setSpacing(12);
    auto* preview = new FleaPreviewWidget(art, header);
    preview->setObjectName("preview");
    preview->setLook(model_->previewLook());
    preview->setClipRadius(10);
    preview->setFixedSize(88, 64);
    headerRow->addWidget(preview, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(4);
    // A long name is cut to the header's width rather than widening the panel.
    auto* name = new NameLabel(header);
    QFont nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.2);
    nameFont.setBold(true);
    name->setFont(nameFont);
    QPalette namePalette = name->palette();
    namePalette.setColor(QPalette::WindowText, kPrimary);
    name->setPalette(namePalette);
    name->setName(model_->flea().name);
    name->setObjectName("name");
    titles->addWidget(name);
    auto* actLine = plainLabel(model_->actAndVoiceLine(), header, 0.85, false, kSecondary);
    actLine->setObjectName("actAndVoice");
    titles->addWidget(actLine);
    if (const auto ambition = model_->ambitionLine()) {
        auto* line = plainLabel("", header, 0.77, false, kSecondary);
        line->setObjectName("ambition");
        line->setText(line->fontMetrics().elidedText(QString::fromStdString(*ambition), Qt::ElideRight, 300));
        line->setToolTip(QString::fromStdString(*ambition));
        titles->addWidget(line);
    }
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    column->addWidget(header);

    // The scrolling transcript between two dividers: the bubbles from the top, a stretch below.
    column->addWidget(divider(this));
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("transcript");
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll_);
    content->setAutoFillBackground(true);
    content->setPalette(palette);
    transcriptLayout_ = new QVBoxLayout(content);
    transcriptLayout_->setContentsMargins(14, 14, 14, 14);
    transcriptLayout_->setSpacing(10);
    transcriptLayout_->addStretch(1);
    scroll_->setWidget(content);
    column->addWidget(scroll_, 1);

    // While the conversation is in care: a quiet band that says who stays, where help is and how
    // to start afresh.
    care_ = new QWidget(this);
    care_->setObjectName("care");
    auto* careColumn = new QVBoxLayout(care_);
    careColumn->setContentsMargins(0, 0, 0, 0);
    careColumn->setSpacing(0);
    careColumn->addWidget(divider(care_));
    auto* careBody = new QVBoxLayout();
    careBody->setContentsMargins(14, 8, 14, 10);
    careBody->setSpacing(6);
    careNote_ = plainLabel("", care_, 0.85, false, kSecondary);
    careNote_->setObjectName("careNote");
    careNote_->setWordWrap(true);
    careBody->addWidget(careNote_);
    careFooter_ = footerLabel("", care_, "careFooter");
    careBody->addWidget(careFooter_);
    const auto bandButton = [this](const char* text, const char* name) {
        auto* button = new QPushButton(text, care_);
        button->setObjectName(name);
        button->setStyleSheet(
            "QPushButton { background: rgb(44,44,46); color: rgb(236,236,236);"
            " border: 1px solid rgba(255,255,255,40); border-radius: 6px; padding: 4px 10px; }"
            "QPushButton:disabled { color: rgb(120,120,120); }");
        return button;
    };
    // The way to go on, for a flea that misunderstood: a new conversation, asked for first.
    afresh_ = new QWidget(care_);
    auto* afresh = new QHBoxLayout(afresh_);
    afresh->setContentsMargins(0, 0, 0, 0);
    afresh->setSpacing(8);
    // As readable as the bubbles: for someone taken into care by mistake it is the way on.
    careHint_ = plainLabel("", afresh_, 0.85, false, kPrimary);
    careHint_->setObjectName("careHint");
    careHint_->setWordWrap(true);
    afresh->addWidget(careHint_, 1);
    newConversation_ = bandButton("New conversation", "newConversation");
    afresh->addWidget(newConversation_, 0, Qt::AlignVCenter);
    careBody->addWidget(afresh_);
    // The flea's question before a new conversation ends the care.
    question_ = new QWidget(care_);
    question_->setObjectName("startAfreshQuestion");
    auto* asking = new QVBoxLayout(question_);
    asking->setContentsMargins(0, 0, 0, 0);
    asking->setSpacing(6);
    questionText_ = plainLabel("", question_, 0.85, false, kPrimary);
    questionText_->setObjectName("question");
    questionText_->setWordWrap(true);
    asking->addWidget(questionText_);
    auto* answers = new QHBoxLayout();
    answers->setSpacing(8);
    answers->addStretch(1);
    auto* stay = bandButton("Stay here", "keepConversation");
    answers->addWidget(stay);
    auto* startAfresh = bandButton("Start afresh", "confirmNewConversation");
    answers->addWidget(startAfresh);
    asking->addLayout(answers);
    question_->hide();
    careBody->addWidget(question_);
    careColumn->addLayout(careBody);
    care_->hide();
    column->addWidget(care_);

    // The model server's notice, while there is one, then the composer under the second divider.
    modelNotice_ = plainLabel("", this, 0.85, false, kSecondary);
    modelNotice_->setObjectName("modelNotice");
    modelNotice_->setContentsMargins(14, 6, 14, 6);
    modelNotice_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    modelNotice_->hide();
    column->addWidget(modelNotice_);
    // Where no browser opened the helpline's address: so it says, with the address to copy.
    browserNotice_ = plainLabel("", this, 0.85, false, kPrimary);
    browserNotice_->setObjectName("browserNotice");
    browserNotice_->setContentsMargins(14, 6, 14, 6);
    browserNotice_->setWordWrap(true);
    browserNotice_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    browserNotice_->hide();
    column->addWidget(browserNotice_);
    // Where a paste or typing would make the message too long: so it says, by the field.
    tooLongNotice_ = plainLabel("", this, 0.85, false, kPrimary);
    tooLongNotice_->setObjectName("tooLongNotice");
    tooLongNotice_->setContentsMargins(14, 6, 14, 6);
    tooLongNotice_->setWordWrap(true);
    tooLongNotice_->hide();
    column->addWidget(tooLongNotice_);
    column->addWidget(divider(this));
    auto* composer = new QWidget(this);
    auto* composerRow = new QHBoxLayout(composer);
    composerRow->setContentsMargins(12, 12, 12, 12);
    composerRow->setSpacing(8);
    field_ = new QLineEdit(composer);
    field_->setObjectName("draft");
    field_->setPlaceholderText(QString::fromStdString(model_->placeholder()));
    field_->setStyleSheet(
        "QLineEdit { border: 1px solid rgba(255,255,255,60); border-radius: 6px; padding: 4px 6px;"
        " background: rgb(30,30,30); color: rgb(236,236,236); }"
        "QLineEdit:disabled { color: rgb(120,120,120); }");
    // The field's own limit would cut a long paste without a word; the validator refuses it whole.
    field_->setMaxLength(std::numeric_limits<int>::max());
    field_->setValidator(new MessageLengthLimit(
        [this](std::size_t length) {
            // Told after the field has finished with the edit it refuses.
            QMetaObject::invokeMethod(
                this, [this, length] { model_->refuseDraft(length); }, Qt::QueuedConnection);
        },
        field_));
    composerRow->addWidget(field_, 1);
    send_ = new QPushButton(composer);
    send_->setObjectName("send");
    send_->setIcon(paperPlaneIcon());
    send_->setToolTip("Send");
    send_->setStyleSheet(
        "QPushButton { background: rgb(10,132,255); border-radius: 6px; padding: 5px 12px; }"
        "QPushButton:disabled { background: rgba(10,132,255,70); }");
    composerRow->addWidget(send_);
    column->addWidget(composer);

    connect(field_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_->setDraft(text.toStdString()); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { model_->send(); });
    connect(send_, &QPushButton::clicked, this, [this] { model_->send(); });
    connect(newConversation_, &QPushButton::clicked, this, [this] { model_->askToStartAfresh(); });
    connect(startAfresh, &QPushButton::clicked, this, [this] { model_->startNewConversation(); });
    connect(stay, &QPushButton::clicked, this, [this] { model_->keepConversation(); });
    connect(careFooter_, &QLabel::linkActivated, this, &FleaChatView::openLink);
    connect(model_.get(), &FleaChatViewModel::changed, this, [this] { sync(); });
    QScrollBar* bar = scroll_->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (followEnd_) moveToEnd();
    });
    // A scroll by the user lets go of the end until the next turn or partial text.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (!movingToEnd_) followEnd_ = value >= bar->maximum();
    });
    connect(model_.get(), &FleaChatViewModel::turnsChanged, this, [this] { scrollToBottom(); });
    connect(model_.get(), &FleaChatViewModel::partialChanged, this, [this] { scrollToBottom(); });
    sync();
}

FleaChatView::~FleaChatView() = default;

void FleaChatView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (appeared_) return;
    appeared_ = true;
    model_->appear();
    field_->setFocus();
}

void FleaChatView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    showModelNotice();
}

void FleaChatView::showModelNotice() {
    const auto& notice = model_->modelNotice();
    modelNotice_->setVisible(notice.has_value());
    if (!notice) return;
    const QString whole = QString::fromStdString(*notice);
    const int room = std::max(1, width() - 28);
    modelNotice_->setText(modelNotice_->fontMetrics().elidedText(whole, Qt::ElideRight, room));
    modelNotice_->setToolTip(whole);
}

void FleaChatView::showCare() {
    // The line about the helpline's address belongs to the care it was asked in.
    if (!care_->isHidden() && !model_->inCare()) browserNotice_->hide();
    if (!model_->inCare()) {
        care_->hide();
        return;
    }
    // Set again only when they change: sync runs with every partial text.
    const auto setText = [](QLabel* label, const QString& text) {
        if (label->text() != text) label->setText(text);
    };
    setText(careNote_, QString::fromStdString(model_->careNote().value_or("")));
    setText(careFooter_, footerMarkup(QString::fromStdString(model_->careFooter())));
    setText(careHint_, QString::fromStdString(model_->careHint()));
    setText(questionText_, QString::fromStdString(model_->startAfreshQuestion()));
    const bool asking = model_->isAskingToStartAfresh();
    afresh_->setVisible(!asking);
    question_->setVisible(asking);
    newConversation_->setEnabled(model_->canStartNewConversation());
    // Shown once its parts are as they will be: it is laid out once, not again a moment later
    // with its button elsewhere.
    care_->show();
}

void FleaChatView::openLink(const QString& address) {
    browserNotice_->hide();
    QPointer<FleaChatView> view(this);
    FileBrowser::openAddress(address.toStdString(), [view, address](bool opened) {
        if (view == nullptr || opened) return;
        view->browserNotice_->setText("No web browser could be opened. The address, to copy: " + address);
        view->browserNotice_->show();
    });
}

void FleaChatView::sync() {
    auto* content = scroll_->widget();
    const auto& turns = model_->turns();
    // A new conversation: the transcript starts again, though it may have as many turns as before
    // (a greeting in place of a greeting). What was said of the helpline before goes with it.
    if (rows_.size() > turns.size() || (!rowTurns_.empty() && rowTurns_.front() != turns.front().id)) {
        for (auto* row : rows_) {
            transcriptLayout_->removeWidget(row);
            delete row;
        }
        rows_.clear();
        rowTurns_.clear();
        browserNotice_->hide();
    }
    // The live item: the growing bubble keeps its place and takes each new text; any other
    // change (the thinking line gives way, the reply arrives) replaces or removes it.
    const bool liveBubble = model_->isSending() && !model_->partialReply().empty() && rows_.size() == turns.size();
    if (auto* live = dynamic_cast<LiveBubbleRow*>(partialRow_); live != nullptr && liveBubble) {
        live->setText(QString::fromStdString(model_->partialReply()));
    } else if (partialRow_ != nullptr) {
        transcriptLayout_->removeWidget(partialRow_);
        delete partialRow_;
        partialRow_ = nullptr;
    }
    // The transcript only grows while the view lives: add the rows of the new turns, before the
    // live item and the closing stretch.
    while (rows_.size() < turns.size()) {
        const auto& turn = turns[rows_.size()];
        auto* row =
            new BubbleRow(QString::fromStdString(turn.body), turn.role, QString::fromStdString(turn.footer), content);
        if (row->footer() != nullptr) connect(row->footer(), &QLabel::linkActivated, this, &FleaChatView::openLink);
        transcriptLayout_->insertWidget(static_cast<int>(rows_.size()), row);
        rows_.push_back(row);
        rowTurns_.push_back(turn.id);
    }
    // The helpline is said once on screen: in the care band while it shows, else under the last
    // reply that has it.
    bool footerShown = model_->inCare();
    for (auto it = rows_.rbegin(); it != rows_.rend(); ++it) {
        auto* row = static_cast<BubbleRow*>(*it);
        if (row->footer() == nullptr) continue;
        row->showFooter(!footerShown);
        footerShown = true;
    }
    if (model_->isSending() && partialRow_ == nullptr) {
        if (model_->partialReply().empty()) {
            auto* thinking = plainLabel(model_->thinkingText(), content, 0.85, false, kSecondary);
            thinking->setContentsMargins(8, 0, 8, 0);
            partialRow_ = thinking;
        } else {
            auto* live = new LiveBubbleRow(content);
            live->setText(QString::fromStdString(model_->partialReply()));
            partialRow_ = live;
        }
        partialRow_->setObjectName("partial");
        transcriptLayout_->insertWidget(static_cast<int>(rows_.size()), partialRow_);
    }

    showModelNotice();
    showCare();
    const auto& tooLong = model_->tooLongNotice();
    if (tooLong) tooLongNotice_->setText(QString::fromStdString(*tooLong));
    tooLongNotice_->setVisible(tooLong.has_value());
    const QString draft = QString::fromStdString(model_->draft());
    if (field_->text() != draft) field_->setText(draft);
    field_->setEnabled(!model_->isSending());
    send_->setEnabled(model_->canSend());
    // The field takes the keyboard back after a reply; a chat no longer shown (another flea's
    // took its place) never does.
    if (!model_->isSending() && appeared_ && isVisible() && !field_->hasFocus() && isActiveWindow()) field_->setFocus();
}

void FleaChatView::scrollToBottom() {
    // After the change has been laid out; rows that wrap anew once they have their width grow
    // the range again later, which `followEnd` keeps up with.
    followEnd_ = true;
    QTimer::singleShot(0, this, [this] { moveToEnd(); });
}

void FleaChatView::moveToEnd() {
    QScrollBar* bar = scroll_->verticalScrollBar();
    movingToEnd_ = true;
    bar->setValue(bar->maximum());
    movingToEnd_ = false;
}

std::vector<QString> FleaChatView::bubbleTexts() const {
    std::vector<QString> out;
    for (auto* row : rows_) {
        out.push_back(static_cast<BubbleRow*>(row)->bubble()->text());
    }
    if (auto* live = dynamic_cast<LiveBubbleRow*>(partialRow_)) out.push_back(live->text());
    return out;
}

}  // namespace tinkertent
