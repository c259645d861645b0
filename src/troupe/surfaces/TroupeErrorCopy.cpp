#include "TroupeErrorCopy.h"

#include <map>

#include "platform/net/HttpClient.h"

namespace tinkertent::TroupeErrorCopy {
namespace {

const std::map<std::string, Entry, std::less<>>& table() {
    static const std::map<std::string, Entry, std::less<>> entries = [] {
        const std::string cursorBody =
            "The local cursor we tracked for pulls is unreadable. We'll reset it and pull from the beginning.";
        return std::map<std::string, Entry, std::less<>>{
            {"code_invalid",
             {"That code doesn't look right",
              "Pairing codes are six digits. Tap “Pair another device” on the device that minted the code to see a "
              "fresh one.",
              "Check the six digits and try again."}},
            {"code_unknown",
             {"We don't know that code",
              "The pairing code wasn't found on the server. It may have been mistyped, or the other device may have "
              "refreshed it.",
              "Generate a new code from the other device."}},
            {"code_expired",
             {"That code expired",
              "Pairing codes are valid for five minutes. Tap “Pair another device” on the device that minted the code "
              "to see a fresh one.",
              "Generate a new code from the other device."}},
            {"code_already_redeemed",
             {"That code was already used",
              "Each pairing code can only be redeemed once. The device it linked is already part of your troupe.",
              "Generate a new code if you need to pair another device."}},
            {"rate_limited",
             {"Too many attempts",
              "We're rate-limiting pairing requests to protect your troupe from code-guessing. Wait a minute and try "
              "again.",
              "Wait about a minute, then try again."}},
            {"auth_required",
             {"This device isn't linked", "You need to pair this device to a troupe before pushing or pulling state.",
              "Tap “Enter code from another device.”"}},
            {"auth_invalid",
             {"This device was unlinked",
              "Another device in your troupe revoked this one. Pair it again to resume syncing — your local circus is "
              "untouched.",
              "Tap “Enter code from another device.”"}},
            {"device_id_invalid",
             {"Couldn't read this device's id",
              "Tinkertent generates a random identifier for each install. If you're seeing this, the install may have "
              "been corrupted.",
              "Try restarting the app."}},
            {"device_kind_invalid",
             {"Unknown device kind",
              "The server didn't recognise this surface. Make sure you're running a recent Tinkertent build.",
              "Update Tinkertent to the latest version."}},
            {"device_not_found",
             {"Device not in your troupe",
              "That device id isn't part of your troupe — it may have been unlinked already.",
              "Refresh the device list."}},
            {"confirmation_required",
             {"Confirmation required", "Deleting the cloud copy is destructive. Confirm in the dialog to continue.",
              std::nullopt}},
            {"batch_too_large",
             {"Too many events at once",
              "We cap each batch at 200 events to keep things snappy. The client should retry with a smaller chunk "
              "automatically.",
              "Try again in a moment."}},
            {"no_valid_events",
             {"Nothing to send",
              "The events in this batch didn't pass server-side validation. They may be from an older Tinkertent "
              "version.",
              "Update Tinkertent to the latest version."}},
            {"events_not_array",
             {"Malformed push payload",
              "The events field must be an array. This looks like a client bug — please report it.",
              "Report this with the request id."}},
            {"since_invalid", {"Bad pull cursor", cursorBody, "Unlink and re-pair if this keeps happening."}},
            {"since_unparseable", {"Bad pull cursor", cursorBody, "Unlink and re-pair if this keeps happening."}},
            {"limit_invalid",
             {"Bad pull limit", "Pull limits must be positive integers. This is a client bug — please report it.",
              "Report this with the request id."}},
            {"db_failure",
             {"We hit a database snag",
              "Your troupe data is safe, but the server's database is currently grumpy. Try again in a minute.",
              "Try again in a minute."}},
            {"network_error",
             {"Couldn't reach the troupe service",
              "The troupe server did not answer, so nothing was changed. Pairing and the device list wait until you "
              "try again; your fleas, and their sync through the troupe database, carry on without it.",
              "Check your internet connection, then try again."}},
            {"troupe_server_unset",
             {"No troupe server is set",
              "Pairing and the device list go through a troupe server, and none is set on this computer (or its "
              "address is not usable). Put the server's base URL in the environment variable "
              "TINKERTENT_TROUPE_SERVER or in the preference “TinkertentTroupeServer”: https, or plain http only to "
              "this computer.",
              "Set the troupe server, then restart Tinkertent."}},
            {"database_setting_invalid",
             {"The troupe database setting can't be used",
              "Sync stays off. A database on another computer must be reached over TLS with its certificate "
              "checked (sslmode=verify-full, or no sslmode at all), and the setting must be a connection string: "
              "key=value pairs or a postgresql:// address.",
              "Correct the connection string below, or in TINKERTENT_TROUPE_DATABASE."}},
            {"database_unreachable",
             {"Couldn't reach the troupe database",
              "Sync keeps trying, waiting a little longer each time. What you do here is kept on this computer and "
              "goes out when the database answers again.",
              "Check that the database server is running and reachable, then press Sync now."}},
            {"database_missing",
             {"The troupe database does not exist",
              "The database server answered, but it has no database of the name the connection string gives. Sync "
              "asks again now and then, waiting a little longer each time; changes wait on this computer.",
              "Create the database on the server, or correct its name in the connection string."}},
            {"database_login_refused",
             {"The troupe database refused this computer",
              "The database did not accept the user or password of the connection string, or that user may not "
              "create and use the troupe's tables. Nothing is lost: changes wait on this computer.",
              "Check the user, the password in ~/.pgpass and the user's rights on the database."}},
            {"database_full",
             {"The troupe database is full",
              "The database server has no room left for new records. Changes wait on this computer and sync tries "
              "again later.",
              "Free some space on the database server."}},
            {"database_refused",
             {"The troupe database refused a change",
              "The database answered with an error that trying again will not mend. The changes it refused stay "
              "queued on this computer and go out again with the next ones.",
              "If this keeps happening, export diagnostics from the circus's control menu and share them with "
              "support."}},
            {"push_mark_unwritable",
             {"Waiting changes can't be kept for the next start",
              "Tinkertent could not write the list of changes still to send beside the troupe log. They go out "
              "while it runs; if it quits before that, they stay on this computer only.",
              "Free some disk space, or check the rights on Tinkertent's data folder."}},
            {"invalid_json",
             {"Malformed response",
              "The server returned an unexpected response. This is rare; please report it with the request id.",
              "Report this with the request id."}},
        };
    }();
    return entries;
}

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

std::string normalize(std::string_view text) {
    std::string_view code = text.substr(0, text.find(':'));
    while (!code.empty() && isTrimmed(code.front())) code.remove_prefix(1);
    while (!code.empty() && isTrimmed(code.back())) code.remove_suffix(1);
    return std::string(code);
}

Entry entry(std::string_view errorText, const std::optional<std::string>& serverAddress) {
    const std::string code = normalize(errorText);
    if (code == "network_error" && serverAddress) {
        return Entry{
            .title = "Couldn't reach the troupe server",
            .body = "The troupe server at " + *serverAddress +
                    " did not answer, so nothing was changed. Pairing and the device list wait until you try again; "
                    "your fleas, and their sync through the troupe database, carry on without it.",
            .actionHint = HttpClient::isOnThisComputer(*serverAddress)
                              ? "Check that the troupe server on this computer is running, then try again."
                              : "Check that this computer is online and that the troupe server is running, then try "
                                "again.",
        };
    }
    const auto& entries = table();
    if (auto it = entries.find(code); it != entries.end()) return it->second;
    return Entry{
        .title = "Something went sideways",
        .body = "The troupe server's answer was not one Tinkertent knows, so nothing was changed.",
        .actionHint =
            "If this keeps happening, export diagnostics from the circus's control menu and share them "
            "with support.",
    };
}

std::string summary(std::string_view errorText, const std::optional<std::string>& serverAddress) {
    const Entry e = entry(errorText, serverAddress);
    return e.actionHint ? e.title + " — " + *e.actionHint : e.title;
}

}  // namespace tinkertent::TroupeErrorCopy
