#pragma once
// Why the troupe store refused an event.

#include <cstdint>
#include <string>

namespace tinkertent {

struct TroupeStoreError {
    enum class Kind {
        ioFailure,                 // (message) kept for peers; the store itself never gives it
        schemaVersionUnsupported,  // (schemaVersion) the event was written by a newer version
        decodeFailure,             // (message) a record could not be read
        clockSkew,                 // the event's time lies outside the accepted window
        encodeFailure,             // (message) the event has no JSON form (a non-finite number)
        kindMismatch,              // the envelope's kind and the payload's case disagree
    };

    Kind kind = Kind::ioFailure;
    std::string message;
    std::int64_t schemaVersion = 0;

    static TroupeStoreError ioFailure(std::string m) { return {Kind::ioFailure, std::move(m), 0}; }
    static TroupeStoreError schemaVersionUnsupported(std::int64_t v) { return {Kind::schemaVersionUnsupported, {}, v}; }
    static TroupeStoreError decodeFailure(std::string m) { return {Kind::decodeFailure, std::move(m), 0}; }
    static TroupeStoreError clockSkew() { return {Kind::clockSkew, {}, 0}; }
    static TroupeStoreError encodeFailure(std::string m) { return {Kind::encodeFailure, std::move(m), 0}; }
    static TroupeStoreError kindMismatch() { return {Kind::kindMismatch, {}, 0}; }

    bool operator==(const TroupeStoreError&) const = default;
};

}  // namespace tinkertent
