#pragma once
// The fields a "flea_created" body and the folded flea record share, listed once. Both types declare
// them from this list, right after their id and in this order (so designated initialisers, equality,
// hashing and the order keys are read in stay as they were), and read, write, hash and copy them
// through it: a field added here reaches both, with the same JSON key (its name).
//
// The two stay separate types: the body is keyed "fleaId" and ends here, the record goes on with
// what only folding gives it (experience, nodes, the tombstone).

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/JsonReader.h"
#include "platform/foundation/Uuid.h"
#include "troupe/model/TroupeDateForm.h"

// X(type, name): a present optional is written, an absent one leaves no key; the others are required.
#define TT_TROUPE_FLEA_SHARED_FIELDS(X)            \
    X(std::string, name)                           \
    X(std::int64_t, bodyColorIndex)                \
    X(std::string, hatKind)                        \
    X(std::string, discoveredAct)                  \
    X(std::optional<std::string>, currentActKey)   \
    X(std::optional<std::string>, currentActName)  \
    X(std::optional<std::string>, actLineageLabel) \
    X(Date, createdAt)                             \
    X(std::vector<std::string>, traits)            \
    X(std::optional<std::string>, voiceStyle)      \
    X(std::optional<double>, voicePitchSemitones)  \
    X(std::optional<double>, voiceTempo)           \
    X(std::optional<double>, voiceTexture)

// Declares the shared fields inside a record, each value-initialised (empty, zero, absent).
#define TT_TROUPE_FLEA_SHARED_FIELD_DECLARATION(Type, field) Type field{};
#define TT_TROUPE_FLEA_SHARED_FIELD_DECLARATIONS TT_TROUPE_FLEA_SHARED_FIELDS(TT_TROUPE_FLEA_SHARED_FIELD_DECLARATION)

namespace tinkertent::troupefleafields {

// Calls visit(key, field) for each shared field of `record`, in the list's order.
template <class Record, class Visit>
void forEach(Record& record, Visit&& visit) {
#define TT_VISIT_SHARED_FIELD(Type, field) visit(#field, record.field);
    TT_TROUPE_FLEA_SHARED_FIELDS(TT_VISIT_SHARED_FIELD)
#undef TT_VISIT_SHARED_FIELD
}

// Copies every shared field of `from` into `to`.
template <class To, class From>
void copy(To& to, const From& from) {
#define TT_COPY_SHARED_FIELD(Type, field) to.field = from.field;
    TT_TROUPE_FLEA_SHARED_FIELDS(TT_COPY_SHARED_FIELD)
#undef TT_COPY_SHARED_FIELD
}

// The hash of a record's fields in their order: its id, the shared fields, then `rest`, as
// `hashing::fields` gives it.
template <class Record, class... Rest>
std::size_t hash(const Uuid& id, const Record& record, const Rest&... rest) {
    std::size_t seed = hashing::fields(id);
    forEach(record, [&](const char*, const auto& value) { hashing::mix(seed, hashing::value(value)); });
    (hashing::mix(seed, hashing::value(rest)), ...);
    return seed;
}

// Reads and writes the shared fields of a record, dates in `form` (TroupeFleaFields.cpp holds them
// for the two records).
template <class Record>
void read(const JsonObjectReader& r, Record& record, TroupeDateForm form);
template <class Record>
void write(nlohmann::json& j, const Record& record, TroupeDateForm form);

}  // namespace tinkertent::troupefleafields
