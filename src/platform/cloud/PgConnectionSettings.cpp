#include "PgConnectionSettings.h"

#include <arpa/inet.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/cloud/PgServiceFile.h"

namespace tinkertent {
namespace {

std::optional<std::string> processEnvironment(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr) return std::nullopt;
    return std::string(v);
}

}  // namespace

std::vector<std::string> pgSplitList(const std::string& text) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == ',') {
            parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    parts.push_back(current);
    return parts;
}

bool pgHostIsLocal(const std::string& host) {
    if (host.empty()) return true;  // libpq's default: the Unix socket
    if (host.front() == '/' || host.front() == '@') return true;
    if (host == "localhost") return true;
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

std::optional<std::string> PgConnectionSettings::resolve(const SettingSources& sources) {
    return settings::text(sources, environmentVariable, preferenceKey);
}

Result<PgConnectionSettings> PgConnectionSettings::parse(const std::string& text, const Environment& givenEnv) {
    const Environment env = givenEnv ? givenEnv : Environment(processEnvironment);
    // Characters, not bytes: every byte that does not continue a UTF-8 sequence starts one.
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; });
    if (static_cast<std::size_t>(characters) > maxSettingCharacters) {
        return fail("the troupe database setting is longer than " + std::to_string(maxSettingCharacters) +
                    " characters");
    }
    char* parseError = nullptr;
    PQconninfoOption* options = ::PQconninfoParse(text.c_str(), &parseError);
    if (options == nullptr) {
        // libpq's message may quote the text, password included.
        ::PQfreemem(parseError);
        return fail(
            "the troupe database setting is not a connection string (key=value pairs or a postgresql:// "
            "address)");
    }
    // libpq takes an empty value as none, and looks further for that keyword.
    std::map<std::string, std::string> values;
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        if (o->val != nullptr && *o->val != '\0') values[o->keyword] = o->val;
    }
    ::PQconninfoFree(options);

    // The service fills what the string leaves out; its sslmode counts as the setting's own.
    const auto given = values.find("service");
    const auto service = given != values.end() ? std::optional(given->second) : env("PGSERVICE");
    if (service) {
        auto found = PgServiceFile::find(*service, env);
        if (!found) return fail(found.error());
        for (const auto& [keyword, value] : found.value()) {
            if (!value.empty()) values.emplace(keyword, value);
        }
    }
    const auto namedMode = values.find("sslmode");
    const std::optional<std::string> mode = namedMode != values.end() ? std::optional(namedMode->second) : std::nullopt;
    // Then libpq's variables, for what decides where it connects and as whom.
    for (const auto& [keyword, variable] : {std::pair<const char*, const char*>{"host", "PGHOST"},
                                            {"hostaddr", "PGHOSTADDR"},
                                            {"port", "PGPORT"},
                                            {"user", "PGUSER"},
                                            {"dbname", "PGDATABASE"}}) {
        if (values.count(keyword) == 0) {
            if (auto v = env(variable); v && !v->empty()) values[keyword] = *v;
        }
    }

    PgConnectionSettings settings;
    const auto hosts = pgSplitList(values.count("host") ? values["host"] : "");
    const auto addresses = pgSplitList(values.count("hostaddr") ? values["hostaddr"] : "");
    const std::size_t count = std::max(hosts.size(), addresses.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string address = i < addresses.size() ? addresses[i] : "";
        const std::string host = i < hosts.size() ? hosts[i] : "";
        // The address, when given, is where libpq connects; the host name then only checks TLS.
        if (!pgHostIsLocal(address.empty() ? host : address)) settings.local = false;
    }
    if (!settings.local) {
        if (!mode) {
            values["sslmode"] = "verify-full";
        } else if (*mode != "verify-full") {
            return fail("a troupe database on another machine needs sslmode=verify-full");
        }
    }
    values["client_encoding"] = "UTF8";
    if (values.count("application_name") == 0) values["application_name"] = "tinkertent";

    if (auto p = values.find("password"); p != values.end()) settings.password_ = p->second;
    for (const auto& [k, v] : values) settings.parameters.emplace_back(k, v);

    const std::string user = values.count("user") ? values["user"] : "(login user)";
    const std::string host = values.count("host")       ? values["host"]
                             : values.count("hostaddr") ? values["hostaddr"]
                                                        : "(socket)";
    const std::string port = values.count("port") ? ":" + values["port"] : "";
    const std::string db = values.count("dbname") ? values["dbname"] : user;
    settings.description = settings.redact(user + "@" + host + port + "/" + db);
    return settings;
}

std::optional<std::string> PgConnectionSettings::value(const std::string& keyword) const {
    for (const auto& [k, v] : parameters) {
        if (k == keyword) return v;
    }
    return std::nullopt;
}

std::string PgConnectionSettings::redact(std::string text) const {
    if (password_.empty()) return text;
    std::size_t at = 0;
    while ((at = text.find(password_, at)) != std::string::npos) {
        text.replace(at, password_.size(), "***");
        at += 3;
    }
    return text;
}

}  // namespace tinkertent
