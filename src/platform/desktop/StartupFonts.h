#pragma once
// The fonts a start shows, looked up before the strip's first frame, so that no frame after it
// waits for fontconfig (with thousands of fonts installed, a match takes half a millisecond and
// more, and a font's list of fallback families tens of milliseconds).
//
// The toolkit keeps two kinds of font state. What the whole process shares (the font database,
// each family's substitutes and list of fallback families) is filled on a thread of its own
// while the strip is built. What each thread keeps for itself (a font engine for every family,
// size and weight it draws, and each engine's search for the family that has a character its
// own family lacks) the main thread fills right before the first frame, from the shared part.
// The toolkit documents its font database as thread-safe and text rendering off the main
// thread as supported; fonts themselves are only reentrant, so each thread works on fonts of
// its own.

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

// Once, on the main thread, after the application is made: its font (and so every window's)
// takes emoji from the colour emoji font, never from whatever other installed font has them.
void preferColourEmoji();

// Starts a thread that looks up the samples, for what the whole process shares. It ends when it
// has, or as soon as resolveHere has done the same.
void warmShared(Samples samples);

// Looks the samples up on this thread (the main thread, before the first frame).
void resolveHere(const Samples& samples);

}  // namespace tinkertent::StartupFonts
