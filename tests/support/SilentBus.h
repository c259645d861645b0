#pragma once
// A D-Bus bus that stops answering: it takes connections on a Unix socket of its own (in a short
// folder of its own: a socket's path has room for 107 bytes), answers the login and `Hello` (or,
// when told, not even the login), and then reads and drops whatever comes, without a word: a bus
// daemon that has hung. Told to, it answers everything on its first connection (`Hello` with a
// name, any other call with an error) and then hangs before any later connection's login: a bus
// that answered the first question asked and then stopped. Or it answers the first connection in
// full, and every later one its login and `Hello`, and then nothing more (`afterProbe`): a bus that
// answered the program's probe and its toolkit's connection, and hung just after; the calls it left
// unanswered are kept (`unanswered`), so that a test can tell the program really asked it. Closing
// it (or its destruction) ends every connection, which a waiting caller then hears at once.

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tinkertent::testsupport {

class SilentBus {
public:
    enum class Until { afterHello, beforeLogin, afterFirstConnection, afterProbe };

    explicit SilentBus(Until until = Until::afterHello) : until_(until) {
        char folder[] = "/tmp/tt-bus-XXXXXX";
        if (::mkdtemp(folder) == nullptr) return;
        folder_ = folder;
        path_ = folder_ / "bus";
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0) {
            ::close(listener_);
            listener_ = -1;
            return;
        }
        ::pipe2(stop_, O_CLOEXEC);
        accepting_ = std::thread([this] { accept(); });
    }
    ~SilentBus() {
        close();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    bool ok() const { return listener_ >= 0; }
    std::string address() const { return "unix:path=" + path_.string(); }
    // Connections whose `Hello` was answered.
    int helloes() const { return helloes_; }
    // The calls left unanswered after a later connection's `Hello` (`afterProbe`), each as
    // "destination Member", with " first-argument" after it where that is a string.
    std::vector<std::string> unanswered() const {
        std::lock_guard lock(heardMutex_);
        return unanswered_;
    }

    // Ends every connection and takes no more.
    void close() {
        if (listener_ < 0) return;
        const char byte = 0;
        [[maybe_unused]] const auto n = ::write(stop_[1], &byte, 1);
        accepting_.join();
        std::lock_guard lock(mutex_);
        for (std::thread& t : connections_) t.join();
        connections_.clear();
        ::close(listener_);
        ::close(stop_[0]);
        ::close(stop_[1]);
        listener_ = -1;
    }

private:
    // Waits for the socket or for the stop; false on the stop.
    bool readable(int fd) const {
        pollfd p[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        while (::poll(p, 2, -1) < 0) {}
        return (p[1].revents & POLLIN) == 0;
    }

    void accept() {
        while (readable(listener_)) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            const bool first = connections_.empty();
            connections_.emplace_back([this, fd, first] { serve(fd, first); });
        }
    }

    // Reads more into `in`; false at the end of the connection or on the stop.
    bool more(int fd, std::string& in) const {
        if (!readable(fd)) return false;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        in.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    void serve(int fd, bool first) {
        std::string in;
        const auto silent = [&] {
            while (more(fd, in)) in.clear();
            ::close(fd);
        };
        if (until_ == Until::beforeLogin || (until_ == Until::afterFirstConnection && !first)) return silent();
        bool agreed = false;
        while (in.find("BEGIN\r\n") == std::string::npos) {
            if (!more(fd, in)) return (void)::close(fd);
            if (in.find("AUTH") != std::string::npos && in.find("\r\n") != std::string::npos && !agreed) {
                send(fd, "OK 0123456789abcdef0123456789abcdef\r\n");
                agreed = true;
            }
            if (in.find("NEGOTIATE_UNIX_FD\r\n") != std::string::npos && in.find("AGREE") == std::string::npos) {
                send(fd, "AGREE_UNIX_FD\r\n");
                in += "AGREE";  // answered once
            }
        }
        in.erase(0, in.find("BEGIN\r\n") + 7);
        while (in.size() < 12) {
            if (!more(fd, in)) return (void)::close(fd);
        }
        std::uint32_t serial = 0;
        std::memcpy(&serial, in.data() + 8, 4);  // the client's own byte order; ours is little-endian too
        const std::string name = ":1." + std::to_string(++helloes_);
        send(fd, helloReply(serial, name));
        if (until_ == Until::afterProbe && !first) return keepUnanswered(fd, in, serial);
        if (until_ != Until::afterFirstConnection && until_ != Until::afterProbe) return silent();
        // Every later call gets an error, message by message as they come (Hello is among them).
        const std::uint32_t hello = serial;
        std::uint32_t sent = 1;
        while (true) {
            while (const std::size_t total = wholeMessage(in)) {
                if (total > 16 && in[1] == '\1') {
                    std::memcpy(&serial, in.data() + 8, 4);
                    if (serial != hello) send(fd, errorReply(++sent, serial, name));
                }
                in.erase(0, total);
            }
            if (!more(fd, in)) return (void)::close(fd);
        }
    }

    // The length of the whole message `in` starts with (in this side's byte order, little-endian
    // as the clients here write), or 0 while it has not all come.
    static std::size_t wholeMessage(const std::string& in) {
        if (in.size() < 16) return 0;
        std::uint32_t body = 0;
        std::uint32_t fieldsLength = 0;
        std::memcpy(&body, in.data() + 4, 4);
        std::memcpy(&fieldsLength, in.data() + 12, 4);
        const std::size_t total = 16 + (std::size_t{fieldsLength} + 7) / 8 * 8 + body;
        return in.size() < total ? 0 : total;
    }

    // Reads the calls that follow `Hello` and answers none of them, keeping what each asked.
    void keepUnanswered(int fd, std::string& in, std::uint32_t hello) {
        while (true) {
            while (const std::size_t total = wholeMessage(in)) {
                std::uint32_t serial = 0;
                std::uint32_t fieldsLength = 0;
                std::memcpy(&serial, in.data() + 8, 4);
                std::memcpy(&fieldsLength, in.data() + 12, 4);
                // A method call that wants its reply.
                if (in[1] == '\1' && (in[2] & 1) == 0 && serial != hello) {
                    const std::string asked = described(in.substr(0, total), 16 + fieldsLength);
                    std::lock_guard lock(heardMutex_);
                    unanswered_.push_back(asked);
                }
                in.erase(0, total);
            }
            if (!more(fd, in)) return (void)::close(fd);
        }
    }

    // "destination Member" or "destination Member first-argument" of a whole little-endian message
    // whose fields end at `fieldsEnd`.
    static std::string described(const std::string& message, std::size_t fieldsEnd) {
        std::string destination;
        std::string member;
        std::string signature;
        const auto word = [&](std::size_t at) {
            std::uint32_t v = 0;
            if (at + 4 <= message.size()) std::memcpy(&v, message.data() + at, 4);
            return v;
        };
        for (std::size_t at = 16; at + 4 <= fieldsEnd;) {
            at = (at + 7) / 8 * 8;
            if (at + 4 > fieldsEnd) break;
            const char code = message[at];
            const char type = message[at + 2];
            at += 4;
            if (type == 's' || type == 'o') {
                const std::uint32_t length = word(at);
                if (code == 3) member = message.substr(at + 4, length);
                if (code == 6) destination = message.substr(at + 4, length);
                at += 4 + length + 1;
            } else if (type == 'g') {
                const auto length = static_cast<std::uint8_t>(message[at]);
                if (code == 8) signature = message.substr(at + 1, length);
                at += 1 + length + 1;
            } else {
                at += 4;  // a 'u': the reply serial or the count of file descriptors
            }
        }
        std::string out = destination + " " + member;
        const std::size_t body = (fieldsEnd + 7) / 8 * 8;
        if (!signature.empty() && signature[0] == 's') {
            const std::uint32_t length = word(body);
            if (body + 4 + length <= message.size()) out += " " + message.substr(body + 4, length);
        }
        return out;
    }

    static void send(int fd, const std::string& bytes) { (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

    static void align(std::string& out, std::size_t to) {
        while (out.size() % to != 0) out += '\0';
    }
    static void putUint32(std::string& out, std::uint32_t v) {
        align(out, 4);
        out.append(reinterpret_cast<const char*>(&v), 4);
    }
    static void putString(std::string& out, const std::string& s) {
        putUint32(out, static_cast<std::uint32_t>(s.size()));
        out += s;
        out += '\0';
    }

    // A header field's code and the signature of its value, which follows.
    static void putField(std::string& fields, char code, const std::string& signature) {
        align(fields, 8);
        fields += code;
        fields += static_cast<char>(signature.size());
        fields += signature;
        fields += '\0';
    }

    // A message of the bus's own: its header (little-endian, protocol 1, no flags), the fields,
    // and the body after them at a multiple of eight.
    static std::string message(char type, std::uint32_t own, const std::string& fields, const std::string& body) {
        std::string out = {'l', type, '\0', '\1'};
        putUint32(out, static_cast<std::uint32_t>(body.size()));
        putUint32(out, own);
        putUint32(out, static_cast<std::uint32_t>(fields.size()));
        out += fields;
        align(out, 8);
        return out + body;
    }

    // The bus's error in reply to a call it does not know.
    static std::string errorReply(std::uint32_t own, std::uint32_t serial, const std::string& to) {
        std::string fields;
        putField(fields, 4, "s");
        putString(fields, "org.freedesktop.DBus.Error.UnknownMethod");
        putField(fields, 5, "u");
        putUint32(fields, serial);
        putField(fields, 6, "s");
        putString(fields, to);
        putField(fields, 7, "s");
        putString(fields, "org.freedesktop.DBus");
        return message('\3', own, fields, {});
    }

    // The bus's reply to Hello: the name it gives the connection.
    static std::string helloReply(std::uint32_t serial, const std::string& name) {
        std::string fields;
        putField(fields, 5, "u");
        putUint32(fields, serial);
        putField(fields, 6, "s");
        putString(fields, name);
        putField(fields, 7, "s");
        putString(fields, "org.freedesktop.DBus");
        putField(fields, 8, "g");
        fields += '\1';
        fields += 's';
        fields += '\0';
        std::string body;
        putString(body, name);
        return message('\2', 1, fields, body);
    }

    std::filesystem::path folder_;
    std::filesystem::path path_;
    Until until_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    std::atomic<int> helloes_{0};
    mutable std::mutex heardMutex_;
    std::vector<std::string> unanswered_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::thread accepting_;
};

}  // namespace tinkertent::testsupport
