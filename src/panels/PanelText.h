#pragma once
// Styled text as the text panels build it: runs of plain text, each with a font and a colour.
// The view models produce it without Qt; `PanelTextView` puts it on screen. A run's text is
// never read as markup, whatever it holds.

#include <string>
#include <vector>

namespace tinkertent {

struct PanelColor {
    double r = 1, g = 1, b = 1, a = 1;
    bool operator==(const PanelColor&) const = default;

    static constexpr PanelColor white(double alpha) { return {1, 1, 1, alpha}; }
    static constexpr PanelColor yellow(double alpha) { return {1, 1, 0, alpha}; }
    static constexpr PanelColor whiteLevel(double level, double alpha) { return {level, level, level, alpha}; }
};

struct PanelFont {
    enum class Weight { light, regular, medium, semibold, bold };
    enum class Family { system, monospaced, monospacedDigits };
    double size = 12;
    Weight weight = Weight::regular;
    Family family = Family::system;
    bool operator==(const PanelFont&) const = default;

    static constexpr PanelFont system(double size, Weight weight = Weight::regular) { return {size, weight}; }
    static constexpr PanelFont mono(double size, Weight weight = Weight::regular) {
        return {size, weight, Family::monospaced};
    }
};

struct PanelRun {
    std::string text;
    PanelFont font;
    PanelColor color;
    bool operator==(const PanelRun&) const = default;
};

struct PanelText {
    std::vector<PanelRun> runs;

    void append(std::string text, PanelFont font, PanelColor color) { runs.push_back({std::move(text), font, color}); }
    // All runs' texts, one after the other.
    std::string plain() const;
    bool operator==(const PanelText&) const = default;
};

}  // namespace tinkertent
