#pragma once
// SHA-256 digests as lower-case hexadecimal text (the form cache keys use).

#include <string>
#include <string_view>

namespace tinkertent {

std::string sha256Hex(std::string_view data);

}  // namespace tinkertent
