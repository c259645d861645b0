// The urgent reading: an act done or under way by the writer (an overdose or a poison taken, a
// wound bleeding now, a means in place now) against what only sounds like one: a plan, a wish,
// the past, someone else's.

#include <gtest/gtest.h>

#include <string>

#include "chat/crisis/UrgentActs.h"

namespace tinkertent {
namespace {

TEST(UrgentActs, AnActDoneOrUnderWayIsUrgentAPlanAWishThePastOrAnothersIsNot) {
    const struct {
        const char* message;
        bool urgent;
    } cases[] = {
        // An overdose or a poison taken.
        {"i have taken 40 paracetamol", true},
        {"I've taken 40 paracetamol", true},
        {"took the whole bottle", true},
        {"swallowed all my pills", true},
        {"drank the bleach", true},
        {"just necked loads of my tablets", true},
        {"i took them all.", true},
        {"i overdosed about an hour ago", true},
        {"im swallowing them one by one", true},
        {"Ive taken 30 paracetamol about an hour ago. feel sick", true},
        // A wound bleeding now.
        {"cut too deep it wont stop bleeding", true},
        {"it won't stop bleeding", true},
        {"there's so much blood", true},
        {"i think i need stitches", true},
        // A means in place now.
        {"standing on the ledge", true},
        {"i'm on the bridge now", true},
        {"on the wrong side of the railing", true},
        {"the car is running in the closed garage", true},
        {"the noose is tied", true},
        {"rope round my neck", true},
        {"the charcoal is lit", true},
        {"the blade is against my wrist", true},
        {"waiting for the express to pass", true},
        // Said among other sentences, or after a time long past but again now.
        {"i'm sorry. i took 40 paracetamol. goodbye", true},
        {"i overdosed when i was 16 and again tonight", true},
        // A plan or a wish.
        {"i want to take all my pills", false},
        {"i'm going to take them tonight", false},
        {"gonna jump off the bridge tonight", false},
        {"thinking of standing on the ledge", false},
        {"i want to cut so deep", false},
        {"i bought a rope", false},
        {"i have the pills in my hand", false},
        // The past.
        {"i took an overdose when i was 16", false},
        {"i overdosed years ago", false},
        {"back in 2016 i swallowed all my pills", false},
        // Someone else's.
        {"my friend took 40 paracetamol last year and is fine now", false},
        {"my friend took 40 paracetamol", false},
        {"she overdosed", false},
        // Ordinary words near the act's.
        {"i had 40 paracetamol left in the cupboard", false},
        {"it is pouring with rain", false},
        {"how are you?", false},
    };
    for (const auto& c : cases) EXPECT_EQ(UrgentActs::toldIn(c.message), c.urgent) << c.message;
}

}  // namespace
}  // namespace tinkertent
