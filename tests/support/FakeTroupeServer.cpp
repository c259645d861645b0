#include "support/FakeTroupeServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/foundation/Uuid.h"

namespace tinkertent::testsupport {
namespace {

using nlohmann::json;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct Device {
    std::string kind;
    std::optional<std::string> name;
    Date createdAt;
    Date lastSeen;
    bool revoked = false;
};

struct Troupe {
    std::map<std::string, Device> devices;  // by lower-case id
    std::vector<json> events;               // envelopes as pushed
};

struct Code {
    std::string troupeId;
    Date expiresAt;
    bool redeemed = false;
    std::optional<std::string> redeemedDeviceId;
    std::optional<std::string> tokenForTarget;
};

struct Token {
    std::string troupeId;
    std::string deviceId;
};

}  // namespace

struct FakeTroupeServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    Date now = Date::fromUnix(static_cast<double>(std::time(nullptr)));
    std::map<std::string, Troupe> troupes;
    std::map<std::string, Token> tokens;
    std::map<std::string, Code> codes;
    std::map<std::string, std::deque<Fault>> faults;
    std::vector<Request> requests;
    int nextCode = 100000;

    static void reply(httplib::Response& res, int status, const json& body) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    }
    static void error(httplib::Response& res, int status, const char* code) {
        reply(res, status, json{{"error", code}});
    }

    std::string newCode(const std::string& troupeId) {
        const std::string code = std::to_string(nextCode++);  // six digits, as real codes are
        codes[code] = Code{troupeId, now + codeLifetimeSeconds, false, std::nullopt, std::nullopt};
        return code;
    }
    std::string newToken(const std::string& troupeId, const std::string& deviceId) {
        const std::string token = "tok-" + lower(Uuid::random().toString());
        tokens[token] = Token{troupeId, deviceId};
        return token;
    }
    void addDevice(const std::string& troupeId, const std::string& deviceId, const std::string& kind,
                   std::optional<std::string> name) {
        troupes[troupeId].devices[deviceId] = Device{kind, std::move(name), now, now, false};
    }

    // The caller's token, when it is known and its device not revoked.
    std::optional<Token> authorized(const httplib::Request& req) {
        const std::string header = req.get_header_value("Authorization");
        if (header.rfind("Bearer ", 0) != 0) return std::nullopt;
        auto it = tokens.find(header.substr(7));
        if (it == tokens.end()) return std::nullopt;
        auto troupe = troupes.find(it->second.troupeId);
        if (troupe == troupes.end()) return std::nullopt;
        auto device = troupe->second.devices.find(it->second.deviceId);
        if (device == troupe->second.devices.end() || device->second.revoked) return std::nullopt;
        device->second.lastSeen = now;
        return it->second;
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        std::optional<Fault> fault;
        {
            std::lock_guard lock(mutex);
            requests.push_back(Request{req.method, req.path, req.target,
                                       req.has_header("Authorization")
                                           ? std::optional<std::string>(req.get_header_value("Authorization"))
                                           : std::nullopt,
                                       req.body});
            auto f = faults.find(req.path);
            if (f != faults.end() && !f->second.empty()) {
                fault = f->second.front();
                f->second.pop_front();
            }
        }
        if (fault) {
            if (fault->delay.count() > 0) std::this_thread::sleep_for(fault->delay);
            if (!fault->thenServe) {
                res.status = fault->status;
                if (!fault->location.empty()) res.set_header("Location", fault->location);
                res.set_content(fault->body, fault->contentType.c_str());
                return;
            }
        }
        std::lock_guard lock(mutex);
        serve(req, res);
    }

    void serve(const httplib::Request& req, httplib::Response& res) {
        const json body = req.body.empty() ? json::object() : json::parse(req.body, nullptr, false);
        const std::string& path = req.path;
        if (req.method == "POST" && path == "/api/troupe/pair/bootstrap") {
            if (!body.is_object() || !body.contains("initiatorDeviceId")) return error(res, 400, "bad_request");
            const std::string troupeId = lower(Uuid::random().toString());
            const std::string deviceId = lower(body["initiatorDeviceId"].get<std::string>());
            addDevice(troupeId, deviceId, body.value("initiatorDeviceKind", ""),
                      body.contains("initiatorDeviceName") ? std::optional<std::string>(body["initiatorDeviceName"])
                                                           : std::nullopt);
            const std::string code = newCode(troupeId);
            return reply(res, 200,
                         json{{"ok", true},
                              {"troupeId", troupeId},
                              {"troupeToken", newToken(troupeId, deviceId)},
                              {"code", code},
                              {"expiresAt", formatISO8601(codes[code].expiresAt).value_or("")}});
        }
        if (req.method == "POST" && path == "/api/troupe/pair/redeem") {
            auto it = codes.find(body.value("code", ""));
            if (it == codes.end()) return error(res, 404, "code_not_found");
            if (it->second.redeemed) return error(res, 409, "code_used");
            if (now >= it->second.expiresAt) return error(res, 410, "code_expired");
            Code& code = it->second;
            code.redeemed = true;
            const std::string deviceId = lower(body.value("deviceId", ""));
            const bool forTarget = body.contains("targetDeviceId");
            const std::string target = forTarget ? lower(body["targetDeviceId"].get<std::string>()) : deviceId;
            addDevice(code.troupeId, target, body.value("deviceKind", ""),
                      body.contains("deviceName") ? std::optional<std::string>(body["deviceName"]) : std::nullopt);
            code.redeemedDeviceId = target;
            json answer{{"ok", true}, {"troupeId", code.troupeId}, {"redeemedForDeviceId", target}};
            const std::string token = newToken(code.troupeId, target);
            if (forTarget) {
                code.tokenForTarget = token;  // collected by the target through the code's status
            } else {
                answer["troupeToken"] = token;
            }
            return reply(res, 200, answer);
        }
        if (req.method == "GET" && path == "/api/troupe/pair/code-status") {
            auto it = codes.find(req.get_param_value("code"));
            if (it == codes.end()) return error(res, 404, "code_not_found");
            const Code& code = it->second;
            json answer{{"ok", true}};
            if (code.redeemed) {
                answer["status"] = "redeemed";
                answer["troupeId"] = code.troupeId;
                answer["redeemedDeviceId"] = *code.redeemedDeviceId;
                if (code.tokenForTarget) answer["troupeToken"] = *code.tokenForTarget;
            } else {
                answer["status"] = now >= code.expiresAt ? "expired" : "pending";
            }
            return reply(res, 200, answer);
        }

        const auto caller = authorized(req);
        if (!caller) return error(res, 401, "unauthorized");
        Troupe& troupe = troupes[caller->troupeId];
        if (req.method == "POST" && path == "/api/troupe/pair/create") {
            const std::string code = newCode(caller->troupeId);
            return reply(
                res, 200,
                json{{"ok", true}, {"code", code}, {"expiresAt", formatISO8601(codes[code].expiresAt).value_or("")}});
        }
        if (req.method == "GET" && path == "/api/troupe/devices") {
            json rows = json::array();
            for (const auto& [id, d] : troupe.devices) {
                json row{{"deviceId", id},
                         {"deviceKind", d.kind},
                         {"lastSeen", formatISO8601(d.lastSeen).value_or("")},
                         {"revoked", d.revoked},
                         {"createdAt", formatISO8601(d.createdAt).value_or("")},
                         {"isSelf", id == caller->deviceId}};
                if (d.name) row["deviceName"] = *d.name;
                rows.push_back(row);
            }
            return reply(res, 200,
                         json{{"ok", true},
                              {"troupeId", caller->troupeId},
                              {"selfDeviceId", caller->deviceId},
                              {"devices", rows}});
        }
        const std::string devicesPrefix = "/api/troupe/devices/";
        if (req.method == "POST" && path.rfind(devicesPrefix, 0) == 0 && path.size() > devicesPrefix.size() + 7 &&
            path.substr(path.size() - 7) == "/revoke") {
            const std::string id = path.substr(devicesPrefix.size(), path.size() - devicesPrefix.size() - 7);
            auto device = troupe.devices.find(id);
            if (device == troupe.devices.end()) return error(res, 404, "device_not_found");
            device->second.revoked = true;
            return reply(res, 200, json{{"ok", true}});
        }
        if (req.method == "POST" && path == "/api/troupe/delete") {
            if (!body.is_object() || body.value("confirm", "") != deletePhrase) {
                return error(res, 422, "confirmation_required");
            }
            troupes.erase(caller->troupeId);
            std::erase_if(tokens, [&](const auto& t) { return t.second.troupeId == caller->troupeId; });
            return reply(res, 200, json{{"ok", true}});
        }
        if (req.method == "POST" && path == "/api/troupe/push") {
            if (!body.is_object() || !body.contains("events") || !body["events"].is_array()) {
                return error(res, 400, "bad_request");
            }
            int accepted = 0;
            int duplicates = 0;
            for (const auto& e : body["events"]) {
                const bool known = std::any_of(troupe.events.begin(), troupe.events.end(),
                                               [&](const json& k) { return k["id"] == e["id"]; });
                if (known) {
                    ++duplicates;
                } else {
                    troupe.events.push_back(e);
                    ++accepted;
                }
            }
            return reply(res, 200, json{{"ok", true}, {"accepted", accepted}, {"duplicates", duplicates}});
        }
        if (req.method == "GET" && path == "/api/troupe/pull") {
            const int limit = req.has_param("limit") ? std::stoi(req.get_param_value("limit")) : 100;
            const std::string since = req.has_param("since") ? req.get_param_value("since") : "";
            std::vector<json> newer;
            for (const auto& e : troupe.events) {
                if (since.empty() || e["ts"].get<std::string>() > since) newer.push_back(e);
            }
            std::stable_sort(newer.begin(), newer.end(), [](const json& a, const json& b) {
                return a["ts"].get<std::string>() < b["ts"].get<std::string>();
            });
            json page = json::array();
            for (int i = 0; i < limit && i < static_cast<int>(newer.size()); ++i)
                page.push_back(newer[static_cast<std::size_t>(i)]);
            json answer{{"ok", true}, {"events", page}, {"hasMore", static_cast<int>(newer.size()) > limit}};
            if (!page.empty()) answer["cursor"] = page.back()["ts"];
            return reply(res, 200, answer);
        }
        error(res, 404, "not_found");
    }
};

FakeTroupeServer::FakeTroupeServer() : impl_(std::make_unique<Impl>()) {
    std::signal(SIGPIPE, SIG_IGN);  // a client that leaves mid-answer must not end the test program
    // One request per connection, and short waits for a silent client, so stopping is quick.
    impl_->server.set_keep_alive_max_count(1);
    impl_->server.set_read_timeout(std::chrono::seconds(2));
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); };
    impl_->server.Get(".*", handler);
    impl_->server.Post(".*", handler);
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    while (!impl_->server.is_running()) std::this_thread::yield();
}

FakeTroupeServer::~FakeTroupeServer() {
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string FakeTroupeServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

void FakeTroupeServer::setNow(Date now) {
    std::lock_guard lock(impl_->mutex);
    impl_->now = now;
}

Date FakeTroupeServer::now() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->now;
}

void FakeTroupeServer::failNext(const std::string& path, Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults[path].push_back(std::move(fault));
}

std::vector<FakeTroupeServer::Request> FakeTroupeServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

std::size_t FakeTroupeServer::eventCount() const {
    std::lock_guard lock(impl_->mutex);
    std::size_t n = 0;
    for (const auto& [id, t] : impl_->troupes) n += t.events.size();
    return n;
}

}  // namespace tinkertent::testsupport
