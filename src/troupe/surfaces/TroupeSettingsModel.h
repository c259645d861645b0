#pragma once
// The state and actions behind the cross-device troupe form and its code sheet: the troupe link,
// the device list, the current pairing code, the last error, a busy flag, two presentation flags
// and the dual-write switch. It owns the troupe server client and keeps the credentials through
// the credential store (secret service for the token).
//
// Error texts: every failed server action leaves one text whose part before the first colon is a
// key of the troupe error copy: the server's error code as received, or "rate_limited",
// "auth_required" (no credentials, nothing sent), "auth_invalid" (the server refused the token),
// "network_error: <detail>" or "invalid_json: <detail>", and "troupe_server_unset" (with a detail
// that says how to set one) when there is no troupe server to ask. The usage events carry the code
// alone, never a detail. The user sees only the error copy's words for a text (TroupeErrorCopy,
// given `serverAddress`); the text itself, code and detail, goes to the console as one line
// ("⚠️ Troupe server: <text>") when the failure happens.
//
// Texts from the server are cleaned (text::cleaned) before they are shown: the pairing code, the
// devices' names and kinds; the client has already cleaned its error texts.
//
// Thread contract: main thread. Actions are QCoro tasks; several may run at once and each keeps
// its own steps. The model is shared (`make`), and each action holds it until the action ends: a
// form closed meanwhile lets its actions finish into a model nobody shows.
// `changed` is emitted after every change of a published field.

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flea/TroupeDualWrite.h"
#include "platform/foundation/ConsoleReporter.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Task.h"
#include "platform/foundation/Uuid.h"
#include "platform/telemetry/TelemetryValue.h"
#include "troupe/model/TroupeDeviceKind.h"
#include "troupe/sync/TroupePostgresClient.h"
#include "troupe/sync/TroupePostgresEndpoint.h"

namespace tinkertent {

class Clock;
class CustomFleaStore;
class HttpClient;
class Preferences;
class TroupeCredentialStore;
class TroupeBundleTransfer;
class TroupeStore;
class TroupeSyncRunner;

// The collaborators of the troupe settings model; each left empty takes the running program's.
struct TroupeSettingsServices {
    Preferences* preferences = nullptr;  // standard preferences
    // None: a store of the model's own over its preferences and the desktop's secret service,
    // which lives as long as the model and its actions.
    TroupeCredentialStore* credentials = nullptr;
    HttpClient* http = nullptr;
    const Clock* clock = nullptr;  // system clock
    // Telemetry::track
    std::function<void(std::string_view name, std::optional<TelemetryProperties> properties)> track = {};
    std::optional<std::string> deviceName = {};                // the computer's name
    std::optional<std::string> deleteConfirmationPhrase = {};  // the configured one
    ConsoleReporter report = {};                               // warnings on the console
    // The running cloud sync, which the switch starts and stops and whose status the form shows;
    // none: the form shows sync as off and imports change only the troupe log.
    TroupeSyncRunner* runner = nullptr;
    // The custom fleas, whose ones the troupe log does not hold the form names (a bundle leaves
    // them out); none: it names none.
    const CustomFleaStore* roster = nullptr;
};

class TroupeSettingsModel : public QObject, public std::enable_shared_from_this<TroupeSettingsModel> {
    Q_OBJECT

public:
    using DeviceRow = TroupePostgresClient::DeviceRow;
    using Track = std::function<void(std::string_view name, std::optional<TelemetryProperties> properties)>;

    static constexpr const char* dualWriteKey = troupeDualWriteKey;
    // The device name sent when the system gives none.
    static constexpr const char* fallbackDeviceName = "Linux computer";
    // The error code of an action that had no troupe server to ask.
    static constexpr const char* noServerCode = "troupe_server_unset";
    // The longest pairing code and device label shown; longer ones end in "…".
    static constexpr std::size_t maxCodeCharacters = 32;
    static constexpr std::size_t maxDeviceLabelCharacters = 64;

    using Services = TroupeSettingsServices;

    // `store` must outlive the model. `endpoint`: none means no troupe server is set, and every
    // server action fails with a network error that says so.
    static std::shared_ptr<TroupeSettingsModel> make(
        TroupeStore& store, std::optional<TroupePostgresEndpoint> endpoint = TroupePostgresEndpoint::production(),
        Services services = {});
    ~TroupeSettingsModel() override;

    // Published state.
    const std::optional<Uuid>& troupeId() const { return troupeId_; }
    const std::vector<DeviceRow>& devices() const { return devices_; }
    const std::optional<std::string>& lastError() const { return lastError_; }
    bool isWorking() const { return isWorking_; }
    const std::optional<std::string>& pendingCode() const { return pendingCode_; }
    const std::optional<Date>& codeExpiresAt() const { return codeExpiresAt_; }
    bool showRedeemSheet() const { return showRedeemSheet_; }
    bool showDeleteConfirm() const { return showDeleteConfirm_; }
    bool dualWriteEnabled() const { return dualWriteEnabled_; }
    // Why the troupe link is not kept by the secret service; none while it is.
    std::optional<std::string> credentialNotice() const;

    void setShowRedeemSheet(bool on);
    void setShowDeleteConfirm(bool on);
    // Every assignment writes the preference and reports "troupe_dual_write_toggled".
    void setDualWriteEnabled(bool on);

    TroupeStore& store() const { return store_; }
    const std::optional<TroupePostgresEndpoint>& endpoint() const { return endpoint_; }
    // The troupe server's base URL; none when no server is set.
    std::optional<std::string> serverAddress() const;
    TroupePostgresClient& client() { return *client_; }
    TroupeDeviceKind deviceKind() const { return deviceKind_; }
    const std::string& deviceName() const { return deviceName_; }

    // The running sync as the form shows it: whether it is on (and why not; on, it says whether
    // anything is shared right now), the database (never its password), the last push and pull
    // to it ("never" when none is known), the events waiting, and the current problem as an error
    // text for the error copy.
    TroupeSyncRunner* runner() const { return runner_; }
    std::string syncStateText() const;
    std::string databaseText() const;
    std::string lastSyncPushText() const;
    std::string lastSyncPullText() const;
    std::string waitingText() const;
    std::optional<std::string> syncProblem() const;
    bool canSyncNow() const;
    void syncNow();
    // The database field: a connection string, or empty for none; the failure in words.
    Result<Ok, std::string> setDatabaseSetting(const std::string& text);
    // True while the environment variable names the database (the field cannot change it).
    bool databaseFromEnvironment() const;

    // Exports and imports of troupe bundles, their progress and outcome.
    TroupeBundleTransfer& transfer() { return *transfer_; }
    // The names of the roster's fleas that the troupe log does not hold (the log records the
    // roster only while the dual-write switch is on), which a bundle leaves out; in roster order.
    std::vector<std::string> fleasOutsideLog() const;
    // The form's words on them: which they are, and how they come to be written to the log; none
    // while there are none.
    std::optional<std::string> fleasOutsideLogNotice() const;

    // Restores the stored credentials and lists the devices; never fails.
    Task<> bootstrap();

    // The six server actions. Only `redeem` fails to its caller, with the error text.
    Task<> generateCode();
    Task<Result<Ok, std::string>> redeem(std::string code);
    Task<> refreshDevices();
    Task<> revokeDevice(Uuid deviceId);
    Task<> unlinkSelf();
    Task<> deleteCloudCopy();

    // A six-character code as two groups of three ("123 456"); any other text unchanged. Characters
    // are the ones the user sees, never bytes: "éèêàùç" gives "éèê àùç".
    static std::string formatted(const std::string& code);
    // A pairing code from the server as the form shows it: cleaned, trimmed, then formatted.
    static std::string shownCode(const std::string& code);
    // A device kind as a person reads it ("linuxScript" is "Linux"); a kind this program does not
    // know, as it came, cleaned. Only what is shown: stored and sent kinds keep their raw values.
    static std::string kindName(std::string_view raw);
    // A device's row title: its name, else its kind, cleaned to one bounded line.
    static std::string deviceLabel(const DeviceRow& device);
    // This device's own line: its name and, in brackets, its kind.
    std::string thisDeviceLabel() const;
    // The error text of a client failure, given whether the client held credentials.
    static std::string errorText(const TroupePostgresError& error, bool heldCredentials);
    // The computer's name, or the fallback when the system gives none.
    static std::string computerName();

signals:
    void changed();

private:
    TroupeSettingsModel(TroupeStore& store, std::optional<TroupePostgresEndpoint> endpoint, Services services);

    std::string errorTextOf(const TroupePostgresError& error) const;
    void track(std::string_view name, std::optional<TelemetryProperties> properties = std::nullopt) const;
    void setWorking(bool on);
    void setLastError(std::optional<std::string> text);
    Task<std::optional<TroupePostgresCredentials>> loadCredentials();
    // The caller keeps `credentials` alive until the task ends.
    Task<> persistCredentials(const TroupePostgresCredentials& credentials);
    Task<> clearCredentials();

    TroupeStore& store_;
    std::optional<TroupePostgresEndpoint> endpoint_;
    Preferences& preferences_;
    std::unique_ptr<TroupeCredentialStore> ownCredentials_;  // only when none was given
    TroupeCredentialStore& credentials_;
    const Clock& clock_;
    Track track_;
    ConsoleReporter report_;
    std::unique_ptr<TroupePostgresClient> client_;
    TroupeDeviceKind deviceKind_;
    std::string deviceName_;
    TroupeSyncRunner* runner_ = nullptr;
    const CustomFleaStore* roster_ = nullptr;
    std::unique_ptr<TroupeBundleTransfer> transfer_;

    std::optional<Uuid> troupeId_;
    std::vector<DeviceRow> devices_;
    std::optional<std::string> lastError_;
    bool isWorking_ = false;
    std::optional<std::string> pendingCode_;
    std::optional<Date> codeExpiresAt_;
    bool showRedeemSheet_ = false;
    bool showDeleteConfirm_ = false;
    bool dualWriteEnabled_ = false;
};

}  // namespace tinkertent
