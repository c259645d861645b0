#pragma once
// What a start does about fonts besides the texts set off the main thread (TextPictures): the
// windows' texts are set by the toolkit on the main thread, so the fonts of those a start may
// show are made ready there one a turn of the event loop, and emoji come from the colour emoji
// font in every window, found there at once rather than after a search through every installed
// family (with thousands of fonts, a tenth of a second and more).

#include <QFont>
#include <QString>

#include <vector>

namespace tinkertent::StartupFonts {

// A font and a text it will show: a text with an emoji brings in the emoji font at that size too.
struct Sample {
    QFont font;
    QString text;
};
using Samples = std::vector<Sample>;

// On the main thread, after the application is made: its font (and so every window's) takes
// emoji from the colour emoji font. It looks up the application font's family (a fontconfig
// match), so a start does it once the strip is on screen.
void preferColourEmoji();

// Makes the sample's font ready to set its text on this thread: the toolkit's engines of this
// thread; what the process shares comes from the thread that sets texts (TextPictures).
void resolveHere(const Sample& sample);

}  // namespace tinkertent::StartupFonts
