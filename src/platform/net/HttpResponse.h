#pragma once
// A finished HTTP reply: status, headers and body (empty for a streamed reply, whose body went to
// the caller's handler).

#include <optional>
#include <string>
#include <string_view>

#include "HttpRequest.h"

namespace tinkertent {

struct HttpResponse {
    int status = 0;
    HttpHeaders headers{};
    std::string body{};

    // The first header of that name, compared without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

}  // namespace tinkertent
