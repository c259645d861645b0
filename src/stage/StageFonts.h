#pragma once
// The fonts the stage sets its texts in, each named once for the painter that draws with it and for
// the list a start looks up before the stage's first frame (see StartupFonts).

#include <QFont>

#include "platform/desktop/StartupFonts.h"

namespace tinkertent::StageFonts {

// "~ TINKERTENT ~" over the ring, and the update notice in the corner, at the interface scale.
QFont banner(double scale);
QFont updateNotice(double scale);
// A flea's line in its bubble; the refusal pill; the initiative sparkle.
QFont bubble();
QFont refusal();
QFont initiative();
// The three letters a sleeping flea breathes, smallest first.
QFont sleepLetter(int index);
// Rising words and status messages are drawn from outlines at this size, scaled to the size they
// show at: one font for every size a word passes through as it shrinks.
QFont word();
inline constexpr int wordPixelSize = 48;

// The fonts above a start shows, each with a text it shows (with an emoji where the text may hold
// one). A sleeping flea's letters come only after 40 seconds without a key or a click.
StartupFonts::Samples samples(double scale);

}  // namespace tinkertent::StageFonts
