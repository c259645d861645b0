#include "SessionBusProbe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace tinkertent::SessionBusProbe {
namespace {

using Clock = std::chrono::steady_clock;

// A socket closed when it goes.
struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
};

int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the socket is ready for `events`; false at the deadline.
bool ready(int fd, short events, Clock::time_point deadline) {
    while (true) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, msLeft(deadline));
        if (n > 0) return true;
        if (n == 0 || errno != EINTR) return false;
    }
}

enum class Io { done, timedOut, closed };

Io sendAll(int fd, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!ready(fd, POLLOUT, deadline)) return Io::timedOut;
            continue;
        }
        return Io::closed;
    }
    return Io::done;
}

// Reads what comes next into `into`; `closed` at the end of the stream or an error.
Io receive(int fd, std::string& into, Clock::time_point deadline) {
    while (true) {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            return Io::done;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!ready(fd, POLLIN, deadline)) return Io::timedOut;
            continue;
        }
        return Io::closed;
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of `key` in one address's "k=v,k=v" list, its %XX escapes undone.
std::optional<std::string> addressValue(std::string_view parameters, std::string_view key) {
    while (!parameters.empty()) {
        const auto comma = parameters.find(',');
        const std::string_view pair = parameters.substr(0, comma);
        parameters = comma == std::string_view::npos ? std::string_view() : parameters.substr(comma + 1);
        const auto equals = pair.find('=');
        if (equals == std::string_view::npos || pair.substr(0, equals) != key) continue;
        std::string value;
        const std::string_view escaped = pair.substr(equals + 1);
        for (std::size_t i = 0; i < escaped.size(); ++i) {
            const int high = i + 2 < escaped.size() ? hexDigit(escaped[i + 1]) : -1;
            const int low = high >= 0 ? hexDigit(escaped[i + 2]) : -1;
            if (escaped[i] == '%' && low >= 0) {
                value += static_cast<char>(high * 16 + low);
                i += 2;
            } else {
                value += escaped[i];
            }
        }
        return value;
    }
    return std::nullopt;
}

// Connects `fd` to `target` by the deadline. A Unix socket's listener whose queue is full (a bus
// that has stopped taking connections) holds a blocking connect until it takes one, and a
// non-blocking one is refused at once, with nothing to wait on: the blocking one waits here no
// longer than the send timeout, which is what it waits by.
bool connectBy(int fd, const sockaddr_un& target, socklen_t length, Clock::time_point deadline) {
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;  // (a timeout of zero would be none at all)
        const timeval timeout{static_cast<time_t>(left / 1000000), static_cast<suseconds_t>(left % 1000000)};
        if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0) return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), length) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// A connected socket to the first of the addresses that takes one by the deadline; none when no
// address is one the probe speaks or none connects. `timedOut` tells whether one of them was a
// socket that did not take the connection in time.
std::optional<int> connectTo(std::string_view addresses, Clock::time_point deadline, bool& timedOut) {
    while (!addresses.empty()) {
        const auto semicolon = addresses.find(';');
        const std::string_view address = addresses.substr(0, semicolon);
        addresses = semicolon == std::string_view::npos ? std::string_view() : addresses.substr(semicolon + 1);
        if (!address.starts_with("unix:")) continue;
        const std::string_view parameters = address.substr(5);
        sockaddr_un target{};
        target.sun_family = AF_UNIX;
        socklen_t length = 0;
        if (auto path = addressValue(parameters, "path")) {
            if (path->size() >= sizeof target.sun_path) continue;
            std::memcpy(target.sun_path, path->data(), path->size());
            length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path->size() + 1);
        } else if (auto abstract = addressValue(parameters, "abstract")) {
            if (abstract->size() + 1 > sizeof target.sun_path) continue;
            std::memcpy(target.sun_path + 1, abstract->data(), abstract->size());
            length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + abstract->size());
        } else {
            continue;
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        if (connectBy(fd, target, length, deadline)) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            return fd;
        }
        const int why = errno;
        ::close(fd);
        if (why == EAGAIN || why == EWOULDBLOCK || why == EINPROGRESS || Clock::now() >= deadline) {
            timedOut = true;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void align(std::string& out, std::size_t to) {
    while (out.size() % to != 0) out += '\0';
}

void putUint32(std::string& out, std::uint32_t value) {
    align(out, 4);
    out.append(reinterpret_cast<const char*>(&value), 4);  // little-endian, as the 'l' says
}

// A method call to the bus itself, without arguments.
std::string callToBus(std::string_view member, std::uint32_t serial) {
    std::string fields;
    const auto field = [&](char code, char type, std::string_view value) {
        align(fields, 8);
        fields += code;
        fields += '\1';
        fields += type;
        fields += '\0';
        putUint32(fields, static_cast<std::uint32_t>(value.size()));
        fields.append(value);
        fields += '\0';
    };
    field(1, 'o', "/org/freedesktop/DBus");
    field(6, 's', "org.freedesktop.DBus");
    field(2, 's', "org.freedesktop.DBus");
    field(3, 's', member);
    std::string message = {'l', '\1', '\0', '\1'};
    putUint32(message, 0);  // no body
    putUint32(message, serial);
    putUint32(message, static_cast<std::uint32_t>(fields.size()));
    message += fields;
    align(message, 8);
    return message;
}

std::uint32_t readUint32(std::string_view bytes, std::size_t at, bool little) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(little ? 3 - i : i)]);
        v = (v << 8) | byte;
    }
    return v;
}

}  // namespace

Answer ask(const std::string& address, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    bool timedOut = false;
    auto connected = connectTo(address, deadline, timedOut);
    if (!connected) return timedOut ? Answer::silent : Answer::unknown;
    Socket socket{*connected};
    const int fd = socket.fd;

    std::string hexId;
    for (const char c : std::to_string(::getuid())) {
        static constexpr char digits[] = "0123456789abcdef";
        hexId += digits[(c >> 4) & 0xF];
        hexId += digits[c & 0xF];
    }
    const std::string login = std::string(1, '\0') + "AUTH EXTERNAL " + hexId + "\r\n";
    if (auto sent = sendAll(fd, login, deadline); sent != Io::done) {
        return sent == Io::timedOut ? Answer::silent : Answer::answers;
    }
    std::string in;
    while (in.find("\r\n") == std::string::npos) {
        if (auto got = receive(fd, in, deadline); got != Io::done) {
            return got == Io::timedOut ? Answer::silent : Answer::answers;
        }
    }
    // Refused: the toolkit is refused at once as well.
    if (!in.starts_with("OK ")) return Answer::answers;
    in.erase(0, in.find("\r\n") + 2);

    const std::string questions = "BEGIN\r\n" + callToBus("Hello", 1) + callToBus("GetId", 2);
    if (auto sent = sendAll(fd, questions, deadline); sent != Io::done) {
        return sent == Io::timedOut ? Answer::silent : Answer::answers;
    }
    // Both answers (a return or an error each), whatever signals come between them.
    int answered = 0;
    while (answered < 2) {
        while (in.size() >= 16) {
            const bool little = in[0] == 'l';
            const std::uint64_t body = readUint32(in, 4, little);
            const std::uint64_t fieldsLength = readUint32(in, 12, little);
            const std::uint64_t total = 16 + ((fieldsLength + 7) / 8) * 8 + body;
            if (total > (std::uint64_t{1} << 27)) return Answer::answers;  // not a bus: the toolkit finds out at once
            if (in.size() < total) break;
            const auto type = static_cast<std::uint8_t>(in[1]);
            if (type == 2 || type == 3) ++answered;
            in.erase(0, static_cast<std::size_t>(total));
        }
        if (answered >= 2) break;
        if (auto got = receive(fd, in, deadline); got != Io::done) {
            return got == Io::timedOut ? Answer::silent : Answer::answers;
        }
    }
    return Answer::answers;
}

}  // namespace tinkertent::SessionBusProbe
