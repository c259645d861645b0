#include "PgServiceFile.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>

namespace tinkertent::PgServiceFile {
namespace {

namespace fs = std::filesystem;

// Where Debian's libpq looks for the system's service file when PGSYSCONFDIR is unset.
constexpr const char* systemFolder = "/etc/postgresql-common";
// libpq reads a service file's lines into a buffer of 256 bytes and refuses longer ones.
constexpr std::size_t longestLine = 253;

const std::set<std::string>& keywords() {
    static const std::set<std::string> known = [] {
        std::set<std::string> names;
        char* error = nullptr;
        if (PQconninfoOption* options = ::PQconninfoParse("", &error)) {
            for (PQconninfoOption* o = options; o->keyword != nullptr; ++o) names.insert(o->keyword);
            ::PQconninfoFree(options);
        }
        ::PQfreemem(error);
        return names;
    }();
    return known;
}

std::string homeFolder(const Environment& env) {
    if (auto home = env("HOME"); home && !home->empty()) return *home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return found->pw_dir;
    }
    return {};
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

struct Group {
    bool found = false;
    Values values;
};

// The service's group in one file, or why the file cannot be used.
Result<Group> readFile(const fs::path& file, const std::string& name, const char* which) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(std::string("the ") + which + " cannot be read");
    const auto unreadable = [which] { return fail(std::string("the ") + which + " has a line that cannot be read"); };
    Group group;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > longestLine) return unreadable();
        std::string_view text(line);
        while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
        while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
        if (text.empty() || text.front() == '#') continue;
        if (text.front() == '[') {
            if (group.found) break;  // the next group ends the service's
            group.found =
                text.substr(1).starts_with(name) && text.size() > name.size() + 1 && text[name.size() + 1] == ']';
            continue;
        }
        if (!group.found) continue;
        if (text.starts_with("ldap")) {
            return fail(std::string("the ") + which +
                        " looks the troupe database's service up in LDAP, which cannot be checked before connecting");
        }
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) return unreadable();
        const std::string key(text.substr(0, equals));
        if (key == "service") return fail(std::string("the ") + which + " nests one service in another");
        if (keywords().count(key) == 0) return unreadable();
        const bool known =
            std::any_of(group.values.begin(), group.values.end(), [&](const auto& kv) { return kv.first == key; });
        if (!known) group.values.emplace_back(key, std::string(text.substr(equals + 1)));
    }
    if (in.bad()) return fail(std::string("the ") + which + " cannot be read");
    return group;
}

}  // namespace

Result<Values> find(const std::string& name, const Environment& env) {
    std::error_code ec;
    const auto userFile = env("PGSERVICEFILE");
    const fs::path user = userFile ? fs::path(*userFile) : fs::path(homeFolder(env)) / ".pg_service.conf";
    if (userFile && !fs::exists(user, ec)) return fail("the service file that PGSERVICEFILE names is not there");
    if (!user.empty() && fs::exists(user, ec)) {
        auto group = readFile(user, name, "user's connection service file");
        if (!group) return fail(group.error());
        if (group->found) return std::move(group->values);
    }
    const auto folder = env("PGSYSCONFDIR");
    const fs::path system = fs::path(folder ? *folder : systemFolder) / "pg_service.conf";
    if (fs::exists(system, ec)) {
        auto group = readFile(system, name, "system's connection service file");
        if (!group) return fail(group.error());
        if (group->found) return std::move(group->values);
    }
    return fail("the connection service that the troupe database setting (or PGSERVICE) names is not defined");
}

}  // namespace tinkertent::PgServiceFile
