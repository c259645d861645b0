#pragma once
// Words for the error text a failed troupe server action leaves behind: a title, a body and, for
// most errors, a hint. The text's code is the part before its first colon, trimmed; the detail
// after the colon is never shown. A code the table does not know gets the fallback entry, which
// quotes the whole text.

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

Entry entry(std::string_view errorText);
// "title — hint", or the title alone when the entry has no hint.
std::string summary(std::string_view errorText);

}  // namespace tinkertent::TroupeErrorCopy
