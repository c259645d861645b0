#pragma once
// The trait buttons of the detail pane and the wizard: one row per trait family, in the order the
// flea model's option table first names them, each row the family's name in a box of fixed width
// and then a button per option of that family in table order. A picked option's button is tinted
// yellow, the others gray. Pressing a button only reports its option; the owner decides what is
// picked and tints the buttons again with `showPicked`.

#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flea/FleaInnerLifeOptions.h"

class QPushButton;

namespace tinkertent {

class TraitPicker : public QWidget {
public:
    using Pressed = std::function<void(const FleaTraitOption& option)>;

    // `familyWidth`: the width in points of the box with the family's name.
    TraitPicker(int familyWidth, Pressed pressed, QWidget* parent);

    void showPicked(const std::function<bool(std::string_view traitID)>& isPicked);

    // The option's button; null for an id the table does not offer.
    QPushButton* button(std::string_view traitID) const;

private:
    std::vector<std::pair<std::string, QPushButton*>> buttons_;  // in table order
};

}  // namespace tinkertent
