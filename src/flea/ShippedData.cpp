#include "ShippedData.h"

#include <fstream>
#include <iterator>

#include "platform/foundation/Paths.h"

namespace tinkertent {

std::optional<std::filesystem::path> shippedDataFileFor(const std::filesystem::path& executableDir) {
    for (auto file :
         {executableDir / kShippedDataName, executableDir / ".." / "share" / "tinkertent" / kShippedDataName}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) return file.lexically_normal();
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> shippedDataFile() {
    auto dir = Paths::executableDir();
    if (!dir) return std::nullopt;
    return shippedDataFileFor(*dir);
}

std::optional<std::string> readShippedFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace tinkertent
