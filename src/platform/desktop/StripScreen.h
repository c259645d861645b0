#pragma once
// The screen the strip is on, which what stands with it (its notices, the drag-down log) keep to.
// On X11 it is the primary screen, followed as it changes size or another screen becomes the
// primary one. Where the strip is a layer surface it is the output the compositor shows that
// surface on, whichever output that is and however wide the compositor makes the surface there:
// the strip tells it (`setOutput`) as it learns it, and again as that output changes or the
// surface moves to another.
//
// One for the application, made on first use and gone with it. Main thread only.

#include <QObject>
#include <QRect>

#include <optional>
#include <string>

namespace tinkertent {

class StripScreen : public QObject {
    Q_OBJECT

public:
    static StripScreen& shared();

    // An output of the compositor's: its name and its area, in the layout's points (the toolkit's
    // points of its screens, natively and on XWayland).
    struct Output {
        std::string name;
        QRect area;
        bool operator==(const Output&) const = default;
    };

    // The screen's whole area and the part of it windows may use, in the toolkit's points; none
    // without a screen.
    std::optional<QRect> geometry() const;
    std::optional<QRect> availableGeometry() const;
    // The compositor's name for the output, where the strip is a layer surface; empty otherwise.
    std::string outputName() const;

    // The output the strip's layer surface shows on; none: the primary screen again.
    void setOutput(std::optional<Output> output);
    // Back to the primary screen, where a strip screen has been made (as the strip's surface goes).
    static void forgetOutput();

signals:
    // The screen, its area or its output changed.
    void changed();

private:
    StripScreen();
    void watchPrimary();

    std::optional<Output> output_;
    QMetaObject::Connection geometryChanged_;
    QMetaObject::Connection availableChanged_;
};

}  // namespace tinkertent
