#pragma once
// Standard base64 (with padding) for bytes kept inside JSON files.

#include <optional>
#include <string>
#include <string_view>

#include "PrefValue.h"

namespace tinkertent {

std::string base64Encode(const Bytes& bytes);
std::optional<Bytes> base64Decode(std::string_view text);

}  // namespace tinkertent
