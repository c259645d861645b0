#include "IsolatesFont.h"

#include <QString>
#include <QtEndian>

#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "platform/foundation/FontFamilies.h"

namespace tinkertent::IsolatesFont {
namespace {

constexpr char16_t kFirst = 0x2066;  // LRI
constexpr char16_t kLast = 0x2069;   // PDI
// The empty .notdef, the space, then one glyph for each isolate.
constexpr std::uint16_t kSpaceGlyph = 1;
constexpr std::uint16_t kFirstGlyph = 2;
constexpr std::uint16_t kGlyphs = kFirstGlyph + (kLast - kFirst + 1);
constexpr std::uint16_t kUnitsPerEm = 1000;
constexpr std::uint16_t kSpaceWidth = 250;

// A table's bytes, big-endian as TrueType has them.
struct Table {
    QByteArray bytes;

    Table& u16(std::uint16_t v) {
        char b[2];
        qToBigEndian(v, b);
        bytes.append(b, 2);
        return *this;
    }
    Table& i16(std::int16_t v) { return u16(static_cast<std::uint16_t>(v)); }
    Table& u32(std::uint32_t v) {
        char b[4];
        qToBigEndian(v, b);
        bytes.append(b, 4);
        return *this;
    }
    Table& zeros(int count) {
        bytes.append(count, '\0');
        return *this;
    }
};

// The sum of a table's 32-bit words, the last one padded with zeros.
std::uint32_t checksum(const QByteArray& bytes) {
    std::uint32_t sum = 0;
    for (qsizetype i = 0; i < bytes.size(); i += 4) {
        unsigned char word[4] = {0, 0, 0, 0};
        for (qsizetype j = 0; j < 4 && i + j < bytes.size(); ++j) word[j] = static_cast<unsigned char>(bytes[i + j]);
        sum += qFromBigEndian<std::uint32_t>(word);
    }
    return sum;
}

Table head() {
    Table t;
    t.u32(0x00010000).u32(0x00010000);  // version, revision
    t.u32(0);                           // the whole font's checksum adjustment, set last
    t.u32(0x5F0F3CF5);                  // magic number
    t.u16(0x000B);                      // baseline and left side bearing at 0, integer scaling
    t.u16(kUnitsPerEm);
    t.zeros(16);                    // made and modified: never
    t.i16(0).i16(0).i16(0).i16(0);  // no ink anywhere
    t.u16(0).u16(8).i16(2);         // regular; smallest readable size; mixed directions
    t.i16(0).i16(0);                // short offsets in loca; glyph data format
    return t;
}

Table hhea() {
    Table t;
    t.u32(0x00010000);
    t.i16(800).i16(-200).i16(0);              // ascender, descender, line gap
    t.u16(kSpaceWidth).i16(0).i16(0).i16(0);  // the widest advance; no ink, so no bearings or extent
    t.i16(1).i16(0).i16(0);                   // an upright caret
    t.zeros(8).i16(0);                        // reserved; metric data format
    t.u16(kGlyphs);                           // every glyph has its own advance
    return t;
}

Table maxp() {
    Table t;
    t.u32(0x00010000).u16(kGlyphs);
    t.zeros(8);   // points and contours, simple and composite: none
    t.u16(2);     // zones
    t.zeros(16);  // no twilight points, storage, functions, instructions or components
    return t;
}

Table hmtx() {
    Table t;
    for (int i = 0; i < kGlyphs; ++i) t.u16(i == kSpaceGlyph ? kSpaceWidth : 0).i16(0);  // no bearings
    return t;
}

Table loca() {
    Table t;
    for (int i = 0; i <= kGlyphs; ++i) t.u16(0);  // every glyph empty
    return t;
}

// Windows' Unicode map, format 4: a segment for the space, one for the isolates and the closing
// one that every such map ends with, each glyph the character plus its segment's delta.
Table cmap() {
    struct Segment {
        char16_t first;
        char16_t last;
        std::uint16_t glyph;  // the first character's
    };
    const Segment segments[] = {{u' ', u' ', kSpaceGlyph}, {kFirst, kLast, kFirstGlyph}, {0xFFFF, 0xFFFF, 0}};
    constexpr auto count = static_cast<std::uint16_t>(std::size(segments));
    static_assert(count == 3, "the search's figures below are for three segments");
    Table t;
    t.u16(0).u16(1);          // version, one map
    t.u16(3).u16(1).u32(12);  // Windows, Unicode BMP, right after this header
    t.u16(4).u16(16 + 8 * count).u16(0);
    // Twice the segments; the binary search's range, steps and the rest (for three: 4, 1, 2).
    t.u16(2 * count).u16(4).u16(1).u16(2 * count - 4);
    for (const Segment& s : segments) t.u16(s.last);
    t.u16(0);  // reserved
    for (const Segment& s : segments) t.u16(s.first);
    // The closing segment maps 0xFFFF to the .notdef (0xFFFF + 1, modulo 65536).
    for (const Segment& s : segments) t.u16(s.first == 0xFFFF ? 1 : static_cast<std::uint16_t>(s.glyph - s.first));
    for (int i = 0; i < count; ++i) t.u16(0);  // no glyph index arrays
    return t;
}

// The names fontconfig and the toolkit read: family, style, full name, PostScript name.
Table name() {
    const QString family = QString::fromLatin1(FontFamilies::isolates);
    const std::pair<std::uint16_t, QString> names[] = {
        {1, family}, {2, QStringLiteral("Regular")}, {4, family}, {6, QString(family).remove(QLatin1Char(' '))}};
    Table t;
    constexpr std::uint16_t count = std::size(names);
    t.u16(0).u16(count).u16(6 + 12 * count);
    Table strings;
    for (const auto& [id, text] : names) {
        const auto start = static_cast<std::uint16_t>(strings.bytes.size());
        for (const QChar c : text) strings.u16(c.unicode());
        t.u16(3).u16(1).u16(0x0409).u16(id);  // Windows, Unicode, US English
        t.u16(static_cast<std::uint16_t>(strings.bytes.size() - start)).u16(start);
    }
    t.bytes += strings.bytes;
    return t;
}

Table post() {
    Table t;
    t.u32(0x00030000).u32(0);  // no glyph names; upright
    t.i16(-100).i16(50);       // underline position and thickness
    t.zeros(20);               // proportional; no memory hints
    return t;
}

}  // namespace

QByteArray data() {
    // By tag, as the table directory lists them.
    const std::map<std::string, QByteArray> tables = {
        {"cmap", cmap().bytes}, {"glyf", {}},           {"head", head().bytes},
        {"hhea", hhea().bytes}, {"hmtx", hmtx().bytes}, {"loca", loca().bytes},
        {"maxp", maxp().bytes}, {"name", name().bytes}, {"post", post().bytes},
    };
    const auto count = static_cast<std::uint16_t>(tables.size());
    std::uint16_t power = 1;
    std::uint16_t log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    Table font;
    font.u32(0x00010000).u16(count).u16(power * 16).u16(log).u16(count * 16 - power * 16);
    QByteArray body;
    std::uint32_t headAt = 0;
    const std::uint32_t bodyAt = 12 + 16 * count;
    for (const auto& [tag, bytes] : tables) {
        const auto at = static_cast<std::uint32_t>(bodyAt + body.size());
        if (tag == "head") headAt = at;
        font.bytes.append(tag.data(), 4);
        font.u32(checksum(bytes)).u32(at).u32(static_cast<std::uint32_t>(bytes.size()));
        body += bytes;
        while (body.size() % 4 != 0) body.append('\0');  // each table starts on a 32-bit word
    }
    font.bytes += body;
    // The whole font's checksum comes out at the number TrueType fixes.
    const std::uint32_t adjustment = 0xB1B0AFBAu - checksum(font.bytes);
    qToBigEndian(adjustment, font.bytes.data() + headAt + 8);
    return font.bytes;
}

}  // namespace tinkertent::IsolatesFont
