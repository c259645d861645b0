#pragma once
// A one-line plain-text value that never widens the row it sits in: cut in the middle
// ("troupe@db-eu-west…example.org:5432/troupe") to the width the layout gives it, so the ends a
// person recognises stay and the controls beside it stay in the window. The whole text is its
// tooltip while it is cut. Main thread only.

#include <QLabel>
#include <QString>

namespace tinkertent {

class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    // The whole text; `text()` is what is shown.
    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full_;
};

}  // namespace tinkertent
