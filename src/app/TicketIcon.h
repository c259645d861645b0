#pragma once
// The tray's icon: a gold ticket, and when lines were spoken in the last minute a red badge with
// their number (a tray shows no text beside its icon, so the count is drawn into it).

#include <QFont>
#include <QImage>

#include <cstdint>

namespace tinkertent::TicketIcon {

// The badge's text: the count, "99+" above 99; empty for 0.
QString badgeText(std::int64_t count);

// The badge's font for a text of `characters` characters (in the icon's 64-pixel drawing).
QFont badgeFont(qsizetype characters);

// The icon, `size` pixels square, transparent around the ticket.
QImage draw(std::int64_t count, int size = 64);

}  // namespace tinkertent::TicketIcon
