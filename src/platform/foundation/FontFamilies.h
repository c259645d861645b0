#pragma once
// Font families the program names beside the one a text is set in.

namespace tinkertent::FontFamilies {

// The colour emoji font the install brings (fonts-noto-color-emoji). Listed right after a text's
// own family, an emoji is found there at once; otherwise the toolkit would try every installed
// family in turn, one fontconfig match each (with thousands of fonts, a tenth of a second and
// more for each font that meets its first emoji).
inline constexpr const char* colourEmoji = "Noto Color Emoji";

// The program's own font of the directional isolates that set a name apart (IsolatesFont), which
// installed fonts seldom have; listed right after a text's own family for the same reason.
inline constexpr const char* isolates = "Tinkertent Isolates";

// The families a text lists right after its own, in this order.
inline constexpr const char* afterOwn[] = {isolates, colourEmoji};

}  // namespace tinkertent::FontFamilies
