#pragma once
// The fonts the stage sets its texts in, each named once for the painter that draws with it and for
// the texts a start asks for ahead (see TextPictures).

#include <QFont>

#include <vector>

#include "platform/desktop/TextPictures.h"

namespace tinkertent::StageFonts {

// "~ TINKERTENT ~" over the ring, and the update notice in the corner, at the interface scale.
inline constexpr const char* bannerText = "~ TINKERTENT ~";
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

// The banner as the first frame shows it, and a text in each other font a start shows (with an
// emoji where its texts may hold one), at `ratio` device pixels per point. A sleeping flea's
// letters come only after 40 seconds without a key or a click.
std::vector<TextRequest> startupTexts(double scale, double ratio);

}  // namespace tinkertent::StageFonts
