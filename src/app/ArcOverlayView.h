#pragma once
// The story-arc card's content: a dark rounded card with a gold hairline, holding the day badge,
// a one-line headline and a body of at most two lines, each cut with "…" at its end when it does
// not fit. Every label is plain text: the texts come from other devices.

#include <QWidget>

#include "app/ArcOverlayModel.h"

class QLabel;

namespace tinkertent {

class ArcOverlayView : public QWidget {
public:
    static constexpr int width = 320;
    static constexpr int height = 88;

    explicit ArcOverlayView(QWidget* parent = nullptr);

    void configure(const ArcCard& card);

    // What the three labels show, for tests.
    QString dayBadgeText() const;
    QString headlineText() const;
    QString bodyText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* dayBadge_;
    QLabel* headlineLabel_;
    QLabel* bodyLabel_;
};

}  // namespace tinkertent
