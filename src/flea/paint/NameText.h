#pragma once
// A flea's name as shown in a space of its own (a list row, a title, a button), whoever named it:
// on one line, cut with "…" where it does not fit, and set apart from the text around it.

#include <QFont>
#include <QString>

#include <cstddef>
#include <string_view>

namespace tinkertent::NameText {

// The most characters of a name any place shows; a longer one (another computer's name may hold
// anything) is cut to this before it is measured.
inline constexpr std::size_t maxShownCharacters = 200;

// The name cleaned for one line (no control or direction characters; see text::cleaned) and cut
// to maxShownCharacters, whole.
QString shown(std::string_view name);

// The shown name cut with "…" at the end to fit `width` pixels in `font`, then isolated (see
// text::isolated), so a right-to-left name neither reverses nor is reversed by the words beside it.
QString elided(std::string_view name, const QFont& font, double width);

}  // namespace tinkertent::NameText
