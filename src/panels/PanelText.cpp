#include "PanelText.h"

namespace tinkertent {

std::string PanelText::plain() const {
    std::string out;
    for (const auto& run : runs) out += run.text;
    return out;
}

}  // namespace tinkertent
