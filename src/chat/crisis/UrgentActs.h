#pragma once
// Whether a message in care tells of an act already done or under way, one that needs emergency
// help now rather than a helpline later: an overdose or a poison taken ("i have taken 40
// paracetamol", "swallowed all my pills", "drank the bleach"), a wound bleeding now ("cut too deep
// it wont stop bleeding"), or a means in place now ("standing on the ledge", "the car is running in
// the closed garage", "the noose is tied", "rope round my neck").
//
// Rules:
// - The message is read as the crisis check reads it (TextReading: folding, words, slips,
//   shorthand) and matched sentence by sentence with the crisis check's pattern engine
//   (PatternEngine), against this file's own tables: what is urgent names the act in a form that
//   tells it is done or going on (taken, swallowed, bleeding, standing on, is tied), never a plan or
//   a wish ("i want to take all my pills", "going to take them tonight"), which stay with the usual
//   calm lines.
// - A sentence that tells the act as long past ("when i was 16", "years ago", "last year") is not
//   urgent, unless it says it goes on now ("again", "tonight", "an hour ago"); nor is one whose
//   subject is someone else ("my friend took 40 paracetamol", "she overdosed") where the writer
//   does not speak of themself in it ("i", "me").
// - Read only for a conversation already in care, where a false alarm costs a firmer line and a
//   miss costs far more: the tables lean towards urgent.
//
// Internal to the chat's crisis care: CrisisCare asks it of each message taken in care.
//
// Thread contract: pure; any thread (the tables are built once, safely).

#include <string_view>

namespace tinkertent::UrgentActs {

// Whether the message tells of an act done or under way now, by its writer.
bool toldIn(std::string_view message);

}  // namespace tinkertent::UrgentActs
