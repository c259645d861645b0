#pragma once
// Helpers for the payload body tests: decode a text, encode a body to its exact bytes, and check
// tables of texts that must fail to decode, naming the key that failed.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/JsonReader.h"
#include "platform/foundation/JsonWriter.h"

namespace tinkertent::payloadtest {

inline constexpr const char* kFlea = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
inline constexpr const char* kOther = "0B3C6A5E-1D2F-4A7B-9C8D-E1F203A4B5C6";
inline constexpr const char* kThird = "F47AC10B-58CC-4372-A567-0E02B2C3D479";

inline Uuid uuid(const char* text) { return *Uuid::parse(text); }
inline Date date(const char* iso) { return *parseISO8601(iso); }

template <class T>
T decoded(std::string_view json) {
    auto r = decodeJson<T>(json);
    EXPECT_TRUE(r.ok()) << json << "\n" << (r.ok() ? "" : r.error().message);
    return r.ok() ? r.value() : T{};
}

template <class T>
std::string encoded(const T& body) {
    auto r = writeJson(body.toJson());
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message);
    return r.ok() ? r.value() : "";
}

// Decoding `json` and encoding the result gives back exactly `json` (which must be in the
// written form: sorted keys, upper-case UUIDs, whole-second dates).
template <class T>
void expectExactRoundTrip(std::string_view json) {
    const T body = decoded<T>(json);
    EXPECT_EQ(encoded(body), json);
    EXPECT_EQ(decoded<T>(encoded(body)), body);
}

struct Rejection {
    std::string json;
    std::string key;  // the path the error must name, such as "traits[1]"
};

template <class T>
void expectRejections(const std::vector<Rejection>& cases) {
    for (const auto& c : cases) {
        auto r = decodeJson<T>(c.json);
        ASSERT_FALSE(r.ok()) << "decoded: " << c.json;
        EXPECT_EQ(r.error().message.rfind("\"" + c.key + "\"", 0), 0u)
            << c.json << "\nmessage: " << r.error().message << "\nexpected key: " << c.key;
    }
}

}  // namespace tinkertent::payloadtest
