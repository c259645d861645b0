#include "TroupePayload.h"

#include <nlohmann/json.hpp>

#include <array>

namespace tinkertent {
namespace {

using Storage = TroupePayload::Storage;

static_assert(std::variant_size_v<Storage> == EnumNames<TroupeEventKind>::table.size(),
              "one payload case per event kind");

template <class Held>
struct Unwrapped {
    using type = Held;
};
template <class T>
struct Unwrapped<TroupeSharedBody<T>> {
    using type = T;
};

// Case i holds the body the kind table gives kind i.
template <std::size_t... I>
constexpr bool casesFollowTheKindTable(std::index_sequence<I...>) {
    return ((troupeEventKindOf<typename Unwrapped<std::variant_alternative_t<I, Storage>>::type> ==
             static_cast<TroupeEventKind>(I)) &&
            ...);
}
static_assert(casesFollowTheKindTable(std::make_index_sequence<std::variant_size_v<Storage>>{}),
              "the payload's cases are in the order of the kind table");

template <class Held>
struct BodyReader {
    static Held read(JsonValue v) { return Held::fromJson(v); }
};
template <class T>
struct BodyReader<TroupeSharedBody<T>> {
    static TroupeSharedBody<T> read(JsonValue v) { return TroupeSharedBody<T>(T::fromJson(v)); }
};

using Reader = Storage (*)(JsonValue);

// Reader i decodes the body of kind i into case i.
template <std::size_t... I>
constexpr std::array<Reader, sizeof...(I)> makeReaders(std::index_sequence<I...>) {
    return {+[](JsonValue v) {
        return Storage(std::in_place_index<I>, BodyReader<std::variant_alternative_t<I, Storage>>::read(v));
    }...};
}

constexpr auto kReaders = makeReaders(std::make_index_sequence<std::variant_size_v<Storage>>{});

}  // namespace

static_assert(std::is_nothrow_move_constructible_v<TroupePayload::Storage> &&
              std::is_nothrow_move_assignable_v<TroupePayload::Storage>);

TroupePayload::TroupePayload(const TroupePayload&) = default;
TroupePayload::TroupePayload(TroupePayload&&) noexcept = default;
TroupePayload& TroupePayload::operator=(const TroupePayload&) = default;
TroupePayload& TroupePayload::operator=(TroupePayload&&) noexcept = default;
TroupePayload::~TroupePayload() = default;

bool TroupePayload::operator==(const TroupePayload&) const = default;

std::size_t TroupePayload::hash() const {
    std::size_t seed = value_.index();
    hashing::mix(seed, visit([](const auto& body) { return hashing::value(body); }));
    return seed;
}

TroupePayload TroupePayload::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    const auto kind = r.required<TroupeEventKind>("kind");
    return TroupePayload(r.required("body", kReaders[static_cast<std::size_t>(kind)]));
}

nlohmann::json TroupePayload::toJson() const {
    nlohmann::json j;
    j["kind"] = enumName(caseKind());
    j["body"] = visit([](const auto& body) { return nlohmann::json(body.toJson()); });
    return j;
}

}  // namespace tinkertent
