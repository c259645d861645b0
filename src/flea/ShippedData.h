#pragma once
// The data file shipped beside the program: "flea_progression.json", read by the progression
// reader and the art loader.

#include <filesystem>
#include <optional>
#include <string>

namespace tinkertent {

// The file's place beside the running executable; absent when the executable cannot be found.
std::optional<std::filesystem::path> shippedDataFile();

// The whole file, or absent when it cannot be read (missing, a folder, no permission).
std::optional<std::string> readShippedFile(const std::filesystem::path& file);

}  // namespace tinkertent
