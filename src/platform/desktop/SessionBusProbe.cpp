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
#include <utility>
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

void putString(std::string& out, std::string_view value) {
    putUint32(out, static_cast<std::uint32_t>(value.size()));
    out.append(value);
    out += '\0';
}

struct Call {
    std::string_view destination;
    std::string_view path;
    std::string_view interface;
    std::string_view member;
    std::vector<std::string_view> arguments;  // strings
    bool startsNoService = false;             // the bus starts no service to answer it
};

std::string message(const Call& call, std::uint32_t serial) {
    std::string fields;
    const auto field = [&](char code, char type, std::string_view value) {
        align(fields, 8);
        fields += code;
        fields += '\1';
        fields += type;
        fields += '\0';
        if (type == 'g') {
            fields += static_cast<char>(value.size());
            fields.append(value);
            fields += '\0';
        } else {
            putString(fields, value);
        }
    };
    field(1, 'o', call.path);
    field(6, 's', call.destination);
    field(2, 's', call.interface);
    field(3, 's', call.member);
    std::string body;
    if (!call.arguments.empty()) {
        field(8, 'g', std::string(call.arguments.size(), 's'));
        for (const std::string_view argument : call.arguments) putString(body, argument);
    }
    std::string out = {'l', '\1', call.startsNoService ? '\2' : '\0', '\1'};
    putUint32(out, static_cast<std::uint32_t>(body.size()));
    putUint32(out, serial);
    putUint32(out, static_cast<std::uint32_t>(fields.size()));
    out += fields;
    align(out, 8);
    return out + body;
}

Call toBus(std::string_view member) {
    return {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", member, {}, false};
}

std::uint32_t readUint32(std::string_view bytes, std::size_t at, bool little) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(little ? 3 - i : i)]);
        v = (v << 8) | byte;
    }
    return v;
}

// A reply read off the connection: a return or an error, to the call of `replyTo`.
struct Reply {
    bool error = false;
    std::uint32_t replyTo = 0;
    std::string body;  // starts 8-aligned, as in the message
    bool little = true;
};

// The connection after the login, with what it has read and not taken yet.
class Conversation {
public:
    Conversation(int fd, std::string read, Clock::time_point deadline)
        : fd_(fd), in_(std::move(read)), deadline_(deadline) {}

    // Sends the calls (numbered on from the last ones), and gathers their replies, whatever
    // signals come between them; `closed` also for what is no bus.
    Io ask(const std::vector<Call>& calls, std::vector<Reply>& replies) {
        std::string out;
        const std::uint32_t first = serial_ + 1;
        for (const Call& call : calls) out += message(call, ++serial_);
        if (const Io sent = sendAll(fd_, out, deadline_); sent != Io::done) return sent;
        replies.assign(calls.size(), Reply{});
        std::size_t answered = 0;
        while (answered < calls.size()) {
            Reply reply;
            for (Taken taken; (taken = take(reply)) != Taken::nothing;) {
                if (taken == Taken::garbage) return Io::closed;
                if (taken == Taken::reply && reply.replyTo >= first && reply.replyTo <= serial_) {
                    replies[reply.replyTo - first] = std::move(reply);
                    ++answered;
                }
            }
            if (answered == calls.size()) break;
            if (const Io got = receive(fd_, in_, deadline_); got != Io::done) return got;
        }
        return Io::done;
    }

private:
    // What the next whole message is: none come yet, another kind than a reply, a reply (put in
    // `reply`), or something no bus sends.
    enum class Taken { nothing, other, reply, garbage };
    Taken take(Reply& reply) {
        if (in_.size() < 16) return Taken::nothing;
        const bool little = in_[0] == 'l';
        const std::uint64_t bodyLength = readUint32(in_, 4, little);
        const std::uint64_t fieldsLength = readUint32(in_, 12, little);
        const std::uint64_t fieldsEnd = 16 + fieldsLength;
        const std::uint64_t total = (fieldsEnd + 7) / 8 * 8 + bodyLength;
        if (total > (std::uint64_t{1} << 27)) return Taken::garbage;
        if (in_.size() < total) return Taken::nothing;
        Taken taken = Taken::other;
        const auto type = static_cast<std::uint8_t>(in_[1]);
        if (type == 2 || type == 3) {
            reply = Reply{.error = type == 3,
                          .replyTo = replySerial(std::string_view(in_).substr(0, fieldsEnd), little),
                          .body = in_.substr(total - bodyLength, bodyLength),
                          .little = little};
            taken = Taken::reply;
        }
        in_.erase(0, static_cast<std::size_t>(total));
        return taken;
    }

    // The reply serial among the header's fields (0 where there is none).
    static std::uint32_t replySerial(std::string_view header, bool little) {
        std::size_t at = 16;
        while (at < header.size()) {
            at = (at + 7) / 8 * 8;
            if (at + 2 > header.size()) return 0;
            const char code = header[at];
            const std::size_t signatureLength = static_cast<std::uint8_t>(header[at + 1]);
            if (signatureLength != 1 || at + 4 > header.size()) return 0;
            const char type = header[at + 2];
            at += 4;
            const auto word = [&] {
                at = (at + 3) / 4 * 4;
                const std::uint32_t v = at + 4 <= header.size() ? readUint32(header, at, little) : 0;
                at += 4;
                return v;
            };
            switch (type) {
                case 'u':
                case 'h':
                    if (const std::uint32_t v = word(); code == 5) return v;
                    break;
                case 's':
                case 'o': at += word() + 1; break;
                case 'g': at += (at < header.size() ? static_cast<std::uint8_t>(header[at]) : 0) + 2; break;
                default: return 0;
            }
        }
        return 0;
    }

    int fd_;
    std::string in_;
    Clock::time_point deadline_;
    std::uint32_t serial_ = 0;
};

// A Boolean in a variant, the whole body of a property's value.
std::optional<bool> variantBool(const Reply& reply) {
    if (reply.error || reply.body.size() < 8 || reply.body.compare(0, 3, std::string("\1b\0", 3)) != 0) {
        return std::nullopt;
    }
    return readUint32(reply.body, 4, reply.little) != 0;
}

// A string, the whole body.
std::optional<std::string> bodyString(const Reply& reply) {
    if (reply.error || reply.body.size() < 5) return std::nullopt;
    const std::uint32_t length = readUint32(reply.body, 0, reply.little);
    if (length > reply.body.size() - 5) return std::nullopt;
    return reply.body.substr(4, length);
}

void finished(Io io, Findings& findings) { findings.answer = io == Io::timedOut ? Answer::silent : Answer::answers; }

Findings askWith(const std::string& address, std::chrono::milliseconds limit, bool accessibility) {
    const auto deadline = Clock::now() + limit;
    bool timedOut = false;
    auto connected = connectTo(address, deadline, timedOut);
    if (!connected) return {timedOut ? Answer::silent : Answer::unknown, std::nullopt};
    Socket socket{*connected};
    const int fd = socket.fd;
    Findings findings;

    std::string hexId;
    for (const char c : std::to_string(::getuid())) {
        static constexpr char digits[] = "0123456789abcdef";
        hexId += digits[(c >> 4) & 0xF];
        hexId += digits[c & 0xF];
    }
    const std::string login = std::string(1, '\0') + "AUTH EXTERNAL " + hexId + "\r\n";
    if (const Io sent = sendAll(fd, login, deadline); sent != Io::done) {
        finished(sent, findings);
        return findings;
    }
    std::string in;
    while (in.find("\r\n") == std::string::npos) {
        if (const Io got = receive(fd, in, deadline); got != Io::done) {
            finished(got, findings);
            return findings;
        }
    }
    // Refused: the toolkit is refused at once as well.
    findings.answer = Answer::answers;
    if (!in.starts_with("OK ")) return findings;
    in.erase(0, in.find("\r\n") + 2);
    if (const Io sent = sendAll(fd, "BEGIN\r\n", deadline); sent != Io::done) {
        finished(sent, findings);
        return findings;
    }

    // Two answers (a return or an error each).
    Conversation bus(fd, std::move(in), deadline);
    std::vector<Reply> replies;
    if (const Io io = bus.ask({toBus("Hello"), toBus("GetId")}, replies); io != Io::done) {
        finished(io, findings);
        return findings;
    }
    if (!accessibility) return findings;

    // The questions the toolkit's accessibility bridge asks, of a service the bus starts for
    // nobody here: whether the session wants accessibility, and then where its bus is.
    const auto a11y = [](std::string_view member, std::vector<std::string_view> arguments = {}) {
        const bool property = !arguments.empty();
        return Call{"org.a11y.Bus", "/org/a11y/bus",      property ? "org.freedesktop.DBus.Properties" : "org.a11y.Bus",
                    member,         std::move(arguments), true};
    };
    if (bus.ask(
            {a11y("Get", {"org.a11y.Status", "IsEnabled"}), a11y("Get", {"org.a11y.Status", "ScreenReaderEnabled"})},
            replies) != Io::done ||
        !(variantBool(replies[0]).value_or(false) || variantBool(replies[1]).value_or(false))) {
        return findings;
    }
    if (bus.ask({a11y("GetAddress")}, replies) == Io::done) findings.accessibilityBus = bodyString(replies[0]);
    if (findings.accessibilityBus && findings.accessibilityBus->empty()) findings.accessibilityBus.reset();
    return findings;
}

}  // namespace

Answer ask(const std::string& address, std::chrono::milliseconds limit) {
    return askWith(address, limit, false).answer;
}

Findings askAboutAccessibility(const std::string& address, std::chrono::milliseconds limit) {
    return askWith(address, limit, true);
}

}  // namespace tinkertent::SessionBusProbe
