#include "PrettyJson.h"

namespace tinkertent {

void PrettyJson::newline(std::string& out) const {
    out += '\n';
    out.append(static_cast<std::size_t>(depth_) * 2, ' ');
}

void PrettyJson::feed(std::string_view compact, std::string& out) {
    for (const char c : compact) {
        if (heldOpen_ != 0) {
            const char open = heldOpen_;
            heldOpen_ = 0;
            out += open;
            if ((open == '{' && c == '}') || (open == '[' && c == ']')) {
                out += c;
                continue;
            }
            ++depth_;
            newline(out);
        }
        if (inString_) {
            out += c;
            if (escaped_) {
                escaped_ = false;
            } else if (c == '\\') {
                escaped_ = true;
            } else if (c == '"') {
                inString_ = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                inString_ = true;
                out += c;
                break;
            case '{':
            case '[': heldOpen_ = c; break;
            case '}':
            case ']':
                --depth_;
                newline(out);
                out += c;
                break;
            case ',':
                out += c;
                newline(out);
                break;
            case ':': out += " : "; break;
            default: out += c;
        }
    }
}

void PrettyJson::finish(std::string& out) {
    if (heldOpen_ != 0) out += heldOpen_;
    heldOpen_ = 0;
}

std::string PrettyJson::of(std::string_view compact) {
    PrettyJson pretty;
    std::string out;
    out.reserve(compact.size() * 2);
    pretty.feed(compact, out);
    pretty.finish(out);
    return out;
}

}  // namespace tinkertent
