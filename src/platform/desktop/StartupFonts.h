#pragma once
// What a start does about fonts besides the texts set off the main thread (TextPictures): the
// windows' texts are set by the toolkit on the main thread, so the fonts of those a start may
// show are made ready there one a turn of the event loop; and emoji and the isolates that set a
// name apart come from fonts named in every window (the colour emoji font, the program's own
// isolates font), found there at once rather than after a search through every installed family
// (with thousands of fonts, a tenth of a second and more for each font).

#include <QFont>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace tinkertent::StartupFonts {

// A font and a text it will show: a text with an emoji brings in the emoji font at that size too.
struct Sample {
    QFont font;
    QString text;
};
using Samples = std::vector<Sample>;

// Makes the program's isolates font (IsolatesFont) one of the application's, once; later calls
// do nothing. From any thread; a start does it on the thread that first reads the font database,
// just before it does. False where the toolkit refused it.
bool addIsolatesFont();

// On the main thread, after the application is made: its font (and so every window's) lists,
// right after its own family, the isolates font and the colour emoji font
// (FontFamilies::afterOwn). It looks up the application font's family (a fontconfig match), so a
// start does it once the strip is on screen.
void nameFallbackFamilies();

// Makes the sample's font ready to set its text on this thread, and a name set apart in it: the
// toolkit's engines of this thread; what the process shares comes from the thread that sets texts
// (TextPictures).
void resolveHere(const Sample& sample);
// Makes each sample's font ready on this thread, one a frame's time apart from now, with nothing
// waiting for them; while the fonts are not ready (see below), once they are. Main thread only.
void resolveInTurns(Samples samples);
// Whether every sample given to resolveInTurns is ready.
bool resolvedInTurns();

// Whether a window may set and measure its texts on the main thread. While the font database is
// being loaded (fontconfig reads every font it has not cached yet: seconds, with thousands
// installed) the first look-up of a font there would wait for it, and the frames with it; so from
// the start until the windows' fonts are ready nothing sets a text on the main thread, and what
// would (a window, a menu, a notice, a tool tip) waits. Ready unless a start said otherwise, as in
// a program that loads no fonts ahead. Main thread only.
bool windowFontsReady();
// The program's start: from now on until `setWindowFontsReady`, the fonts are not ready.
void setWindowFontsLoading();
// Runs what waited for the fonts, in the order it was asked for, a frame's time apart.
void setWindowFontsReady();
// Runs `then` now when the fonts are ready, else once they are, unless `context` (the application
// when none) is gone by then.
void whenWindowFontsReady(QObject* context, std::function<void()> then);

}  // namespace tinkertent::StartupFonts
