#include "LineSplitter.h"

namespace tinkertent {

void LineSplitter::feed(std::string_view bytes, const LineHandler& onLine) {
    for (char c : bytes) {
        if (lastWasCR_) {
            lastWasCR_ = false;
            if (c == '\n') continue;  // the LF of a CR LF already ended the line
        }
        if (c == '\n' || c == '\r') {
            lastWasCR_ = c == '\r';
            onLine(partial_);
            partial_.clear();
        } else {
            partial_.push_back(c);
        }
    }
}

void LineSplitter::finish(const LineHandler& onLine) {
    if (!partial_.empty()) onLine(partial_);
    partial_.clear();
    lastWasCR_ = false;
}

}  // namespace tinkertent
