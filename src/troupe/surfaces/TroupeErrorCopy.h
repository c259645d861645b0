#pragma once
// Words for the error text a failed troupe server action leaves behind: a title, a body and, for
// most errors, a hint. The text's code is the part before its first colon, trimmed; neither the
// code nor the detail after the colon is ever shown (they go to the console and the diagnostics
// export). A code the table does not know gets the fallback entry. Given the server's address, a
// network error names it and says what to check: that the server runs, for one on this computer,
// else also that this computer is online.

#include <optional>
#include <string>
#include <string_view>

namespace tinkertent::TroupeErrorCopy {

struct Entry {
    std::string title;
    std::string body;
    std::optional<std::string> actionHint;

    bool operator==(const Entry&) const = default;
};

// The code of an error text: before the first colon, white space trimmed from both ends.
std::string normalize(std::string_view text);

Entry entry(std::string_view errorText, const std::optional<std::string>& serverAddress = std::nullopt);
// "title — hint", or the title alone when the entry has no hint.
std::string summary(std::string_view errorText, const std::optional<std::string>& serverAddress = std::nullopt);

}  // namespace tinkertent::TroupeErrorCopy
