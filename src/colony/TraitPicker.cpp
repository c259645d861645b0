#include "TraitPicker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "colony/ColonyStyle.h"

namespace tinkertent {
namespace {

// A picked chip is filled with the accent and lettered in black, plainly chosen rather than faded.
QString buttonStyle(bool picked) {
    return picked ? "QPushButton { background: rgb(255,204,0); color: black; border: 1px solid "
                    "rgb(200,150,0); border-radius: 5px; padding: 2px 8px; font-weight: bold; }"
                  : "QPushButton { background: rgba(142,142,147,40); border: 1px solid rgba(142,142,147,120);"
                    " border-radius: 5px; padding: 2px 8px; }";
}

}  // namespace

TraitPicker::TraitPicker(int familyWidth, Pressed pressed, QWidget* parent) : QWidget(parent) {
    using ColonyStyle::TextStyle;
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    for (const std::string& family : FleaInnerLifeOptions::families()) {
        auto* row = new QHBoxLayout();
        QLabel* name = ColonyStyle::label(family, TextStyle::caption2, true, ColonyStyle::secondary(), this);
        name->setFixedWidth(familyWidth);
        row->addWidget(name);
        for (const FleaTraitOption& option : FleaInnerLifeOptions::traits()) {
            if (option.family != family) continue;
            auto* button = new QPushButton(QString::fromStdString(option.label), this);
            button->setObjectName(QString::fromStdString("trait:" + option.id));
            button->setFont(ColonyStyle::font(TextStyle::caption));
            connect(button, &QPushButton::clicked, this, [pressed, option] { pressed(option); });
            buttons_.emplace_back(option.id, button);
            row->addWidget(button);
        }
        row->addStretch(1);
        rows->addLayout(row);
    }
}

void TraitPicker::showPicked(const std::function<bool(std::string_view traitID)>& isPicked) {
    for (const auto& [id, button] : buttons_) button->setStyleSheet(buttonStyle(isPicked(id)));
}

QPushButton* TraitPicker::button(std::string_view traitID) const {
    for (const auto& [id, button] : buttons_) {
        if (id == traitID) return button;
    }
    return nullptr;
}

}  // namespace tinkertent
