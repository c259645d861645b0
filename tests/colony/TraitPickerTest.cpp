// The trait picker shared by the detail pane and the wizard (offscreen): its rows, what a press
// reports and how the picked options are tinted.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <set>
#include <string>
#include <vector>

#include "DrawnContrast.h"
#include "colony/TraitPicker.h"

namespace tinkertent {
namespace {

// Each row as its texts, left to right: the family's name, then its buttons' labels.
std::vector<std::vector<std::string>> rowTexts(const TraitPicker& picker) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < picker.layout()->count(); ++i) {
        auto* row = picker.layout()->itemAt(i)->layout();
        if (row == nullptr) continue;
        auto& texts = rows.emplace_back();
        for (int j = 0; j < row->count(); ++j) {
            QWidget* w = row->itemAt(j)->widget();
            if (auto* label = qobject_cast<QLabel*>(w)) texts.push_back(label->text().toStdString());
            if (auto* button = qobject_cast<QPushButton*>(w)) texts.push_back(button->text().toStdString());
        }
    }
    return rows;
}

TEST(TraitPicker, OneRowPerFamilyInTableOrderAndAPressReportsItsOption) {
    std::vector<std::string> pressed;
    TraitPicker picker(
        70, [&](const FleaTraitOption& option) { pressed.push_back(option.id + "/" + option.family); }, nullptr);
    EXPECT_EQ(rowTexts(picker), (std::vector<std::vector<std::string>>{
                                    {"Ambition", "Curious", "Competitive", "Mellow"},
                                    {"Luck", "Skeptic", "Omenist"},
                                    {"Company", "Loner", "Duet", "Crowd-pleaser"},
                                }));

    picker.button("social_duet")->click();
    picker.button("ambition_mellow")->click();
    EXPECT_EQ(pressed, (std::vector<std::string>{"social_duet/Company", "ambition_mellow/Ambition"}));
    EXPECT_EQ(picker.button("lucky_charm"), nullptr);

    const std::set<std::string> picked{"superstition_omenist", "social_loner"};
    picker.showPicked([&](std::string_view id) { return picked.count(std::string(id)) > 0; });
    for (const auto& option : FleaInnerLifeOptions::traits()) {
        const bool yellow = picker.button(option.id)->styleSheet().contains("255,204,0");
        EXPECT_EQ(yellow, picked.count(option.id) > 0) << option.id;
    }
}

TEST(TraitPicker, PickedAndUnpickedChipsReadPlainlyAndDifferPlainly) {
    TraitPicker picker(
        70, [](const FleaTraitOption&) {}, nullptr);
    picker.showPicked([](std::string_view id) { return id == "social_duet"; });
    picker.show();
    QPushButton* picked = picker.button("social_duet");
    QPushButton* other = picker.button("social_loner");
    EXPECT_GE(testsupport::drawnTextContrast(*picked), 4.5);
    EXPECT_GE(testsupport::drawnTextContrast(*other), 4.5);
    picked->grab().save("/tmp/colony-trait-picked.png");
    // The picked chip's face is the accent, far from the plain chip's: chosen, not faded.
    const QImage pickedFace = picked->grab().toImage();
    const QImage plainFace = other->grab().toImage();
    const QColor a = pickedFace.pixelColor(4, pickedFace.height() / 2);
    const QColor b = plainFace.pixelColor(4, plainFace.height() / 2);
    EXPECT_GE(std::abs(a.saturation() - b.saturation()), 150)
        << a.name().toStdString() << " " << b.name().toStdString();
}

}  // namespace
}  // namespace tinkertent
