// The snapshot's read-only queries: living fleas, unlocks, milestone acknowledgements, devices,
// letters and message counts, with the ties the maps' order decides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PayloadTestSupport.h"
#include "troupe/model/TroupeSnapshot.h"

namespace tinkertent {
namespace {

using payloadtest::date;
using payloadtest::uuid;

const Uuid kA = uuid("0A000000-0000-0000-0000-000000000000");
const Uuid kB = uuid("0B000000-0000-0000-0000-000000000000");
const Uuid kC = uuid("0C000000-0000-0000-0000-000000000000");
const Uuid kPhone = uuid("D1000000-0000-0000-0000-000000000000");
const Uuid kLaptop = uuid("D2000000-0000-0000-0000-000000000000");

TroupeFlea flea(const Uuid& id, const char* createdAt, bool tombstoned = false) {
    TroupeFlea f(id, "F", 0, "fez", "tightrope", std::nullopt, std::nullopt, std::nullopt, date(createdAt));
    f.tombstoned = tombstoned;
    return f;
}

TroupeLetterEntry letter(int n, const Uuid& fleaId, const char* writtenAt) {
    const Uuid id = Uuid(Uuid::Bytes{0x1E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(n)});
    return TroupeLetterEntry{
        id, fleaId,      "letter " + std::to_string(n), date(writtenAt), date(writtenAt), date(writtenAt), std::nullopt,
        {}, std::nullopt};
}

std::vector<std::string> bodies(const std::vector<TroupeLetterEntry>& letters) {
    std::vector<std::string> out;
    for (const auto& l : letters) out.push_back(l.body);
    return out;
}

TroupeMessageEntry message(int n, TroupeMessageEntry::Speaker speaker) {
    const Uuid id = Uuid(Uuid::Bytes{0x3E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(n)});
    return TroupeMessageEntry{id, speaker, "hi", date("2025-01-01T00:00:00Z"), std::nullopt, std::nullopt};
}

std::vector<TroupeMessageEntry> messages(int users, int fleaReplies) {
    std::vector<TroupeMessageEntry> out;
    for (int i = 0; i < users; ++i) out.push_back(message(i, TroupeMessageEntry::Speaker::user));
    for (int i = 0; i < fleaReplies; ++i) out.push_back(message(100 + i, TroupeMessageEntry::Speaker::flea));
    return out;
}

TEST(TroupeSnapshotQueries, ActiveFleasAreTheLivingOldestFirst) {
    TroupeSnapshot s;
    s.fleas.emplace(kA, flea(kA, "2025-03-01T00:00:00Z"));
    s.fleas.emplace(kB, flea(kB, "2025-01-01T00:00:00Z", true));
    s.fleas.emplace(kC, flea(kC, "2025-02-01T00:00:00Z"));
    const auto active = s.activeFleas();
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(active[0].id, kC);
    EXPECT_EQ(active[1].id, kA);

    // Equal creation times come out in ascending id order.
    s.fleas.at(kC).createdAt = s.fleas.at(kA).createdAt;
    EXPECT_EQ(s.activeFleas()[0].id, kA);

    s.fleas.at(kA).tombstoned = s.fleas.at(kC).tombstoned = true;
    EXPECT_TRUE(s.activeFleas().empty());
}

TEST(TroupeSnapshotQueries, UnlocksIncludeTombstonedFleas) {
    TroupeSnapshot s;
    auto gone = flea(kA, "2025-01-01T00:00:00Z", true);
    gone.unlockedNodeIds = {"wire-1", "wire-2"};
    s.fleas.emplace(kA, gone);
    EXPECT_EQ(s.unlocks(kA), (std::set<std::string>{"wire-1", "wire-2"}));
    EXPECT_TRUE(s.unlocks(kB).empty());
}

TEST(TroupeSnapshotQueries, MilestoneAcknowledgementsAndLastSeen) {
    TroupeSnapshot s;
    s.milestoneAcksByDevice["first-week"] = {kPhone};
    EXPECT_TRUE(s.hasAcknowledgedMilestone("first-week", kPhone));  // not earned, still acknowledged
    EXPECT_FALSE(s.hasAcknowledgedMilestone("first-week", kLaptop));
    EXPECT_FALSE(s.hasAcknowledgedMilestone("first-month", kPhone));

    s.devices.emplace(kPhone,
                      TroupeDeviceSeen{kPhone, TroupeDeviceKind::iPhone, std::nullopt, date("2025-05-05T05:05:05Z")});
    EXPECT_EQ(s.lastSeen(kPhone), date("2025-05-05T05:05:05Z"));
    EXPECT_EQ(s.lastSeen(kLaptop), std::nullopt);
}

TEST(TroupeSnapshotQueries, AllLettersNewestFirstAcrossFleas) {
    TroupeSnapshot s;
    // Stored lists are in writtenAt order; letters 3 and 4 of flea B share their time.
    s.lettersByFlea[kB] = {letter(2, kB, "2025-01-02T00:00:00Z"), letter(3, kB, "2025-01-04T00:00:00Z"),
                           letter(4, kB, "2025-01-04T00:00:00Z")};
    s.lettersByFlea[kA] = {letter(1, kA, "2025-01-01T00:00:00Z"), letter(5, kA, "2025-01-03T00:00:00Z"),
                           letter(6, kA, "2025-01-04T00:00:00Z")};
    // Letter 6 ties with B's letters: flea A's come first (ascending id); B's keep their stored order.
    EXPECT_EQ(bodies(s.allLetters()),
              (std::vector<std::string>{"letter 6", "letter 3", "letter 4", "letter 5", "letter 2", "letter 1"}));
}

TEST(TroupeSnapshotQueries, UnreadLettersPerDevice) {
    TroupeSnapshot s;
    s.lettersByFlea[kA] = {letter(1, kA, "2025-01-01T00:00:00Z"), letter(2, kA, "2025-01-02T00:00:00Z")};
    s.lettersByFlea[kC] = {letter(3, kC, "2025-01-03T00:00:00Z")};  // a flea the troupe does not hold
    EXPECT_EQ(bodies(s.unreadLetters(kPhone)), (std::vector<std::string>{"letter 3", "letter 2", "letter 1"}));

    s.lettersByFlea[kA][1].readBy.insert(kPhone);
    EXPECT_EQ(bodies(s.unreadLetters(kPhone)), (std::vector<std::string>{"letter 3", "letter 1"}));
    EXPECT_EQ(bodies(s.unreadLetters(kLaptop)), (std::vector<std::string>{"letter 3", "letter 2", "letter 1"}));

    s.lettersByFlea[kA][0].acknowledgedAt = date("2025-02-01T00:00:00Z");
    EXPECT_EQ(bodies(s.unreadLetters(kPhone)), (std::vector<std::string>{"letter 3"}));
    EXPECT_EQ(bodies(s.unreadLetters(kLaptop)), (std::vector<std::string>{"letter 3", "letter 2"}));
}

TEST(TroupeSnapshotQueries, MessageTotalsAndMostTalkedTo) {
    TroupeSnapshot s;
    EXPECT_EQ(s.mostTalkedToFleaId(), std::nullopt);
    EXPECT_EQ(s.totalUserMessageCount(), 0);

    // Only the flea spoke: counted as received, and that flea is still the one talked to most.
    s.conversationsByFlea[kC] = messages(0, 2);
    EXPECT_EQ(s.totalUserMessageCount(), 0);
    EXPECT_EQ(s.totalFleaMessageCount(), 2);
    EXPECT_EQ(s.mostTalkedToFleaId(), kC);

    s.conversationsByFlea[kA] = messages(3, 1);
    s.conversationsByFlea[kB] = messages(5, 0);
    EXPECT_EQ(s.totalUserMessageCount(), 8);
    EXPECT_EQ(s.totalFleaMessageCount(), 3);
    EXPECT_EQ(s.mostTalkedToFleaId(), kB);

    // Of equal counts the first in ascending id order wins.
    s.conversationsByFlea[kA] = messages(5, 0);
    EXPECT_EQ(s.mostTalkedToFleaId(), kA);
}

}  // namespace
}  // namespace tinkertent
