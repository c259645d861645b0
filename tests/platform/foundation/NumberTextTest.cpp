#include <gtest/gtest.h>

#include <clocale>

#include "platform/foundation/NumberText.h"

using namespace tinkertent;

TEST(NumberText, DescribesDoublesWithAFractionalDigit) {
    const std::pair<double, const char*> cases[] = {
        {18.0, "18.0"},  {0.1, "0.1"},    {-2.5, "-2.5"},           {0.0, "0.0"},
        {1e-5, "1e-05"}, {1e16, "1e+16"}, {123456.75, "123456.75"},
    };
    for (const auto& [v, s] : cases) EXPECT_EQ(describeDouble(v), s) << s;
    EXPECT_EQ(shortestDouble(2.0), "2");
    EXPECT_EQ(shortestDouble(0.3), "0.3");
}

TEST(NumberText, FormatsInTheCLocaleWhateverTheProcessLocale) {
    const char* commaLocales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
    const char* chosen = nullptr;
    for (const char* l : commaLocales) {
        if (std::setlocale(LC_NUMERIC, l) != nullptr) {
            chosen = l;
            break;
        }
    }
    const std::string formatted = formatC("%.2f|%5.1f|%d", 3.14159, 2.0, 42);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(formatted, "3.14|  2.0|42");
    EXPECT_EQ(formatC("%s-%03d", "a", 7), "a-007");
    EXPECT_EQ(formatC("%s", std::string(600, 'z').c_str()).size(), 600u);
    if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
}
