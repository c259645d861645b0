#pragma once
// A flea's name on one line in the width its layout gives it: cut with "…" when it does not fit
// (the whole name then in the tool tip), isolated from the text around it (see NameText). It
// asks its layout for no more than `preferredWidth`, so a long name never pushes its neighbours
// (a level badge, a window's edge) out of sight.

#include <QLabel>

#include <string>

namespace tinkertent {

class NameLabel : public QLabel {
public:
    static constexpr int preferredWidth = 320;

    explicit NameLabel(QWidget* parent = nullptr);

    void setName(const std::string& name);
    // The name as it would show with room enough (cleaned and cut to NameText::maxShownCharacters).
    const QString& fullName() const { return full_; }
    // Whether the name is cut to fit now.
    bool elided() const { return cut_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();

    std::string name_;
    QString full_;
    bool cut_ = false;
};

}  // namespace tinkertent
