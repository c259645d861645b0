#pragma once
// Cuts a byte stream into lines as it arrives in chunks of any size. A line ends at LF, CR LF or
// a lone CR (a CR at the end of one chunk and an LF at the start of the next end one line).
// Lines are given without their ending; `finish` gives a last line that had none.

#include <functional>
#include <string>
#include <string_view>

namespace tinkertent {

class LineSplitter {
public:
    using LineHandler = std::function<void(std::string_view line)>;

    void feed(std::string_view bytes, const LineHandler& onLine);
    void finish(const LineHandler& onLine);

private:
    std::string partial_;
    bool lastWasCR_ = false;
};

}  // namespace tinkertent
