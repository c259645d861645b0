// Whole frames painted into images: the backdrop, banner, meter and gears where the layout puts
// them at two scales, every act's figure, the idle scenes, and the frames a person looks at
// (written as PNG files when TT_STAGE_PNG_DIR names a folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "StageRig.h"

namespace tinkertent {
namespace {

using namespace stagetest;

// Over a dark desktop, as the transparent strip would be seen.
void keep(const QImage& image, const std::string& name) {
    const char* dir = std::getenv("TT_STAGE_PNG_DIR");
    if (dir == nullptr) return;
    QImage shown(image.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(QColor(38, 48, 72));
    QPainter painter(&shown);
    painter.drawImage(0, 0, image);
    painter.end();
    shown.save(QString::fromStdString(std::string(dir) + "/stage-" + name + ".png"));
}

QImage scaled(const QImage& image, int factor) {
    return image.scaled(image.width() * factor, image.height() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

TEST(StageLook, FramesToLookAt) {
    StageRig rig({.width = 1000, .height = 150});
    rig.run(1);
    keep(rig.render(), "rest");
    keep(scaled(rig.render().copy(0, 50, 500, 100), 4), "rest-zoom-left");
    keep(scaled(rig.render().copy(500, 50, 500, 100), 4), "rest-zoom-right");

    StageRig busy({.width = 1000, .height = 150});
    // Brisk typing (about twelve keys a second) with a click every 40 frames.
    for (int i = 0; i < 180; ++i) {
        if (i % 5 == 0) busy.stage.energy.addKeypress();
        if (i % 40 == 0) busy.stage.energy.addClick();
        busy.frame();
    }
    keep(busy.render(), "full");
    keep(scaled(busy.render().copy(0, 50, 500, 100), 4), "full-zoom-left");
    keep(scaled(busy.render().copy(500, 50, 500, 100), 4), "full-zoom-right");

    for (const auto story : {IdleStory::stargazing, IdleStory::campfire, IdleStory::sandwich}) {
        for (const bool sleeping : {false, true}) {
            StageRig idle({.width = 1000, .height = 150, .settings = {.idleFast = true, .idleStory = story}});
            idle.run(sleeping ? 4.2 : 2.5);
            const std::string name = std::string(enumName(story)) + (sleeping ? "-asleep" : "-awake");
            keep(idle.render(), name);
            keep(scaled(idle.render(), 4).copy(1600, 200, 800, 400), name + "-zoom");
        }
    }
}

}  // namespace
}  // namespace tinkertent
