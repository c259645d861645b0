#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "flea/FleaDisplayNames.h"
#include "platform/foundation/Text.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

struct NamesFixture {
    testsupport::TempPreferences prefs;
    CustomFleaStore roster{*prefs};
    std::map<Uuid, std::string> troupe;  // the names the troupe knows
    FleaDisplayNames names{roster, [this](const Uuid& id) -> std::optional<std::string> {
                               const auto it = troupe.find(id);
                               return it == troupe.end() ? std::nullopt : std::optional(it->second);
                           }};

    Uuid add(std::string name) {
        auto flea = CustomFlea::make({.name = std::move(name)}, *prefs);
        roster.add(flea);
        return flea.id;
    }
};

TEST(FleaDisplayNames, AFleaIsReadByItsNameWhereverItsIdWouldShow) {
    NamesFixture f;
    const Uuid ziggy = f.add("Ziggy");
    const Uuid gone = f.add("Dot");
    const Uuid lost = *Uuid::parse("63DED26B-0B1C-4F7A-9C1E-2D4B5A6C7D8E");
    const Uuid nameless = Uuid::random();
    f.troupe[lost] = "Marlowe";
    f.troupe[nameless] = "  ";
    f.roster.remove(
        *std::find_if(f.roster.fleas().begin(), f.roster.fleas().end(), [&](const auto& x) { return x.id == gone; }));

    const struct {
        std::string id;
        std::string name;
    } cases[] = {
        {ziggy.toString(), "Ziggy"},                     // in the roster
        {text::lowercased(ziggy.toString()), "Ziggy"},   // any case
        {gone.toString(), "Dot"},                        // left the roster during this run
        {lost.toString(), "Marlowe"},                    // known only to the troupe
        {nameless.toString(), "a departed flea"},        // the troupe's name is blank
        {Uuid::random().toString(), "a departed flea"},  // known nowhere
        {"Pip", "Pip"},                                  // a resident
    };
    for (const auto& c : cases) EXPECT_EQ(f.names.name(c.id), c.name) << c.id;

    // Inside a text, only whole ids become names.
    EXPECT_EQ(f.names.withNames(ziggy.toString() + " juggle; " + lost.toString() + " helped Pip."),
              "Ziggy juggle; Marlowe helped Pip.");
    EXPECT_EQ(f.names.withNames("7" + ziggy.toString()), "7" + ziggy.toString());
    EXPECT_EQ(f.names.withNames(ziggy.toString().substr(0, 35)), ziggy.toString().substr(0, 35));

    // A renamed flea is read by its new name; a name that would steer the display is cleaned.
    auto fleas = f.roster.fleas();
    ASSERT_EQ(fleas.front().id, ziggy);
    fleas.front().name = "Zig\u202Egy\nStar";
    f.roster.setFleas(fleas);
    EXPECT_EQ(f.names.name(ziggy.toString()), "Ziggy Star");
    EXPECT_EQ(FleaDisplayNames::namer(nullptr)(ziggy.toString()), ziggy.toString());
    EXPECT_EQ(FleaDisplayNames::namer(&f.names)(ziggy.toString()), "Ziggy Star");
}

}  // namespace
}  // namespace tinkertent
