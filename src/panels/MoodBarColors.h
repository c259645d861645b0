#pragma once
// The mood bars' colours, shared by the inner-life panel and the watch panel, in bar order:
// confidence, joy, pride, nerves.

#include <QColor>

#include <array>

namespace tinkertent {

inline std::array<QColor, 4> moodBarColors() {
    return {QColor::fromRgbF(0.4, 0.85, 0.95, 0.85), QColor::fromRgbF(1, 1, 0, 0.85),
            QColor::fromRgbF(0.96, 0.78, 0.2, 0.85), QColor::fromRgbF(0.95, 0.32, 0.36, 0.85)};
}

}  // namespace tinkertent
