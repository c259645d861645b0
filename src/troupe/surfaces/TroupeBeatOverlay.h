#pragma once
// Draws the overlay model's current beat as a banner at the top of the area it covers: glyph,
// title (up to two lines) and subtitle on a rounded translucent card; a click on the banner
// dismisses that beat. While no beat is shown the overlay lets every click through to what lies
// beneath. Beat texts are plain text. Main thread only.

#include <QWidget>

namespace tinkertent {

class TroupeBeatOverlayModel;

class TroupeBeatOverlay : public QWidget {
public:
    TroupeBeatOverlay(TroupeBeatOverlayModel& model, QWidget* parent = nullptr);

    // The banner's rectangle while a beat is shown (empty otherwise).
    QRect bannerRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void follow();

    TroupeBeatOverlayModel& model_;
};

}  // namespace tinkertent
