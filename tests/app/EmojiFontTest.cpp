// An emoji finds the colour emoji font at once, in the stage's fonts and in the windows' (the
// application font): the toolkit would otherwise try the installed families in turn, one
// fontconfig match each, which with thousands of fonts takes a tenth of a second and more.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include "flea/paint/UIFonts.h"
#include "platform/desktop/StartupFonts.h"
#include "platform/foundation/FontFamilies.h"
#include "support/FontconfigCalls.h"
#include "support/GuiApp.h"

namespace tinkertent {
namespace {

namespace FontconfigCalls = testsupport::FontconfigCalls;

TEST(EmojiFont, TheApplicationFontTakesEmojiFromTheColourEmojiFontOnce) {
    testsupport::ensureGuiApp();
    // The desktop's font is often an alias, which the toolkit resolves only while it stands alone.
    QFont aliased = QGuiApplication::font();
    aliased.setFamilies({QStringLiteral("Sans Serif")});
    QGuiApplication::setFont(aliased);
    const QString before = QFontInfo(aliased).family();
    ASSERT_NE(before, FontFamilies::colourEmoji);

    StartupFonts::preferColourEmoji();
    StartupFonts::preferColourEmoji();
    const QStringList after = QGuiApplication::font().families();
    EXPECT_EQ(after, QStringList({before, FontFamilies::colourEmoji}));
    // Letters, spaces and digits are still set in the font's own family.
    EXPECT_EQ(QFontInfo(QGuiApplication::font()).family(), before);
    QFont plain = QGuiApplication::font();
    plain.setFamilies({before});
    EXPECT_EQ(QFontMetricsF(QGuiApplication::font()).horizontalAdvance(QStringLiteral("sync (beta) 2836")),
              QFontMetricsF(plain).horizontalAdvance(QStringLiteral("sync (beta) 2836")));
}

TEST(EmojiFont, AnEmojiCostsAFewFontMatchesNotOneForEveryFamilyInstalled) {
    testsupport::ensureGuiApp();
    StartupFonts::preferColourEmoji();
    FontconfigCalls::watch();
    // Sizes nothing else here uses, so each font is looked up afresh.
    QFont windowFont = QGuiApplication::font();
    windowFont.setPixelSize(83);
    for (const QFont& font : {UIFonts::systemOfSize(81), windowFont}) {
        (void)QFontMetricsF(font).horizontalAdvance(QStringLiteral("abc"));
        const std::uint64_t before = FontconfigCalls::onMainThread();
        (void)QFontMetricsF(font).horizontalAdvance(QStringLiteral("🎪"));
        EXPECT_LE(FontconfigCalls::onMainThread() - before, 3u) << font.family().toStdString();
    }
}

}  // namespace
}  // namespace tinkertent
