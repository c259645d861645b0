#pragma once
// A font of the directional isolates alone: LRI, RLI, FSI and PDI (U+2066 to U+2069), each an empty
// glyph of no width, and an empty space, which the text shaper puts in their place (without one
// it would drop their glyphs, and the toolkit would then draw the line's glyphs out of step with
// its characters).
//
// A name is set apart from the words around it with FSI and PDI, so that a right-to-left name
// neither reverses nor is reversed by them. The fonts a desktop installs seldom have those
// characters, and the toolkit treats them as characters to draw: for each font it sets them in
// for the first time, it tries every fallback family in turn, one fontconfig match each (with
// thousands of fonts installed, several milliseconds each and a tenth of a second and more in
// all). Listed right after a text's own family, this font has them at once. The isolates still
// do their work: the toolkit's line layout reads them from the text, not from a font.

#include <QByteArray>

namespace tinkertent::IsolatesFont {

// The font's bytes, TrueType, of the family FontFamilies::isolates.
QByteArray data();

}  // namespace tinkertent::IsolatesFont
