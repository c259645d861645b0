#pragma once
// The data file shipped with the program: "flea_progression.json", read by the progression
// reader and the art loader. It is found from the executable's own folder, never from the working
// directory: beside the executable (the build tree), else in `../share/tinkertent/` (an installed
// tree, under whatever prefix it was installed or unpacked).

#include <filesystem>
#include <optional>
#include <string>

namespace tinkertent {

inline constexpr const char* kShippedDataName = "flea_progression.json";

// The data file of an executable in `executableDir`: the first of the two places that holds a
// regular file; absent when neither does.
std::optional<std::filesystem::path> shippedDataFileFor(const std::filesystem::path& executableDir);
// The same for the running executable; absent too when the executable cannot be found.
std::optional<std::filesystem::path> shippedDataFile();

// The whole file, or absent when it cannot be read (missing, a folder, no permission).
std::optional<std::string> readShippedFile(const std::filesystem::path& file);

}  // namespace tinkertent
