// An emoji finds the colour emoji font at once, and the isolates that set a name apart find the
// program's own font of them, in the stage's fonts and in the windows' (the application font):
// the toolkit would otherwise try the installed families in turn, one fontconfig match each,
// which with thousands of fonts takes a tenth of a second and more for each font.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>

#include <string>
#include <utility>

#include "flea/paint/UIFonts.h"
#include "platform/desktop/IsolatesFont.h"
#include "platform/desktop/StartupFonts.h"
#include "platform/foundation/FontFamilies.h"
#include "platform/foundation/Text.h"
#include "support/FontconfigCalls.h"
#include "support/GuiApp.h"

namespace tinkertent {
namespace {

namespace FontconfigCalls = testsupport::FontconfigCalls;

QString isolated(const char* name) { return QString::fromStdString(text::isolated(name)); }

TEST(FallbackFonts, TheIsolatesFontHasTheFourIsolatesEmptyAndOfNoWidthAnEmptySpaceAndNothingElse) {
    testsupport::ensureGuiApp();
    const QRawFont font(IsolatesFont::data(), 20);
    ASSERT_TRUE(font.isValid());
    EXPECT_EQ(font.familyName(), FontFamilies::isolates);
    struct Case {
        char32_t character;
        double advance;  // at 20 pixels
    };
    for (const Case c :
         {Case{U'\u2066', 0}, Case{U'\u2067', 0}, Case{U'\u2068', 0}, Case{U'\u2069', 0}, Case{U' ', 5}}) {
        SCOPED_TRACE(static_cast<int>(c.character));
        EXPECT_TRUE(font.supportsCharacter(c.character));
        const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&c.character, 1));
        ASSERT_EQ(glyphs.size(), 1);
        EXPECT_NE(glyphs[0], 0u);
        EXPECT_EQ(font.advancesForGlyphIndexes(glyphs), QList<QPointF>({QPointF(c.advance, 0)}));
        EXPECT_TRUE(font.pathForGlyph(glyphs[0]).isEmpty());
    }
    for (const char32_t c : {U'A', U'!', U'\u2065', U'\u206A', U'\u200E'}) EXPECT_FALSE(font.supportsCharacter(c));
    EXPECT_TRUE(StartupFonts::addIsolatesFont());
    EXPECT_TRUE(QFontDatabase::families().contains(FontFamilies::isolates));
}

TEST(FallbackFonts, TheApplicationFontNamesTheIsolatesAndColourEmojiFontsOnce) {
    testsupport::ensureGuiApp();
    ASSERT_TRUE(StartupFonts::addIsolatesFont());
    // The desktop's font is often an alias, which the toolkit resolves only while it stands alone.
    QFont aliased = QGuiApplication::font();
    aliased.setFamilies({QStringLiteral("Sans Serif")});
    QGuiApplication::setFont(aliased);
    const QString before = QFontInfo(aliased).family();
    ASSERT_NE(before, FontFamilies::colourEmoji);

    StartupFonts::nameFallbackFamilies();
    StartupFonts::nameFallbackFamilies();
    const QStringList after = QGuiApplication::font().families();
    EXPECT_EQ(after.join(" | ").toStdString(),
              QStringList({before, FontFamilies::isolates, FontFamilies::colourEmoji}).join(" | ").toStdString());
    // Letters, spaces and digits are still set in the font's own family, and a name set apart
    // takes no more room than the name.
    EXPECT_EQ(QFontInfo(QGuiApplication::font()).family(), before);
    QFont plain = QGuiApplication::font();
    plain.setFamilies({before});
    const QFontMetricsF metrics(QGuiApplication::font());
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("sync (beta) 2836")),
              QFontMetricsF(plain).horizontalAdvance(QStringLiteral("sync (beta) 2836")));
    // Every character keeps its glyph: the line is as wide with the name set apart as without,
    // and so is a right-to-left name's.
    for (const auto& [apart, plain] : {std::pair{"a " + isolated("Pip") + " x", QStringLiteral("a Pip x")},
                                       std::pair{"a " + isolated("שלום!") + " x", QStringLiteral("a שלום! x")}}) {
        EXPECT_EQ(metrics.horizontalAdvance(apart), metrics.horizontalAdvance(plain)) << plain.toStdString();
    }
}

TEST(FallbackFonts, AnEmojiOrANameSetApartCostsAFewFontMatchesNotOneForEveryFamilyInstalled) {
    testsupport::ensureGuiApp();
    ASSERT_TRUE(StartupFonts::addIsolatesFont());
    StartupFonts::nameFallbackFamilies();
    FontconfigCalls::watch();
    struct Case {
        const char* what;
        QString text;
    };
    const Case cases[] = {{"an emoji", QStringLiteral("🎪")}, {"a name set apart", isolated("Pip")}};
    int size = 81;
    for (const Case& c : cases) {
        // Sizes nothing else here uses, so each font is looked up afresh.
        QFont windowFont = QGuiApplication::font();
        windowFont.setPixelSize(size + 1);
        for (const QFont& font : {UIFonts::systemOfSize(size), windowFont}) {
            SCOPED_TRACE(std::string(c.what) + " in " + font.family().toStdString());
            (void)QFontMetricsF(font).horizontalAdvance(QStringLiteral("abc"));
            const std::uint64_t before = FontconfigCalls::onMainThread();
            (void)QFontMetricsF(font).horizontalAdvance(c.text);
            EXPECT_LE(FontconfigCalls::onMainThread() - before, 3u);
        }
        size += 2;
    }
}

}  // namespace
}  // namespace tinkertent
