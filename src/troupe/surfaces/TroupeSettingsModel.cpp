#include "TroupeSettingsModel.h"

#include <unistd.h>

#include "flea/CustomFleaStore.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/EnumNames.h"
#include "platform/foundation/Preferences.h"
#include "platform/foundation/Text.h"
#include "platform/keychain/Keychain.h"
#include "platform/telemetry/Telemetry.h"
#include "platform/telemetry/TroupeTelemetry.h"
#include "troupe/store/TroupeStore.h"
#include "troupe/surfaces/RelativeTime.h"
#include "troupe/surfaces/TroupeBundleTransfer.h"
#include "troupe/surfaces/TroupeCredentialStore.h"
#include "troupe/surfaces/TroupeErrorCopy.h"
#include "troupe/surfaces/TroupeExport.h"
#include "troupe/sync/TroupeSyncRunner.h"

namespace tinkertent {

TroupeSettingsModel::TroupeSettingsModel(TroupeStore& store, std::optional<TroupePostgresEndpoint> endpoint,
                                         Services services)
    : store_(store),
      endpoint_(std::move(endpoint)),
      preferences_(services.preferences != nullptr ? *services.preferences : Preferences::standard()),
      ownCredentials_(services.credentials != nullptr
                          ? nullptr
                          : std::make_unique<TroupeCredentialStore>(preferences_, Keychain::shared())),
      credentials_(services.credentials != nullptr ? *services.credentials : *ownCredentials_),
      clock_(services.clock != nullptr ? *services.clock : SystemClock::shared()),
      track_(std::move(services.track)),
      report_(std::move(services.report)),
      client_(std::make_unique<TroupePostgresClient>(
          endpoint_, std::nullopt, services.http,
          services.deleteConfirmationPhrase.value_or(TroupePostgresClient::deleteConfirmation()))),
      deviceKind_(store_.deviceKind()),
      deviceName_(services.deviceName.value_or(computerName())),
      runner_(services.runner),
      roster_(services.roster),
      // The first value is read, not assigned: no preference write, no usage event.
      dualWriteEnabled_(preferences_.boolValue(dualWriteKey)) {
    TroupeBundleTransfer::Services transfer{.store = &store_};
    if (roster_ != nullptr) transfer.fleasOutsideLog = [this] { return fleasOutsideLog(); };
    if (runner_ != nullptr) {
        transfer.follow = [runner = runner_](const std::function<void()>& change) { runner->followAround(change); };
        transfer.replaced = [runner = runner_] { runner->troupeReplaced(); };
    }
    transfer_ = std::make_unique<TroupeBundleTransfer>(std::move(transfer));
    if (runner_ != nullptr) {
        // The runner turns dual write on when a database is named: the switch shows it.
        connect(runner_, &TroupeSyncRunner::changed, this, [this] {
            const bool stored = preferences_.boolValue(dualWriteKey);
            if (stored == dualWriteEnabled_) return;
            dualWriteEnabled_ = stored;
            emit changed();
        });
    }
    if (!track_) {
        track_ = [](std::string_view name, std::optional<TelemetryProperties> properties) {
            Telemetry::track(std::string(name), std::move(properties));
        };
    }
}

std::vector<std::string> TroupeSettingsModel::fleasOutsideLog() const {
    if (roster_ == nullptr) return {};
    return TroupeExport::fleasOutsideLog(roster_->fleas(), store_.snapshot());
}

std::optional<std::string> TroupeSettingsModel::fleasOutsideLogNotice() const {
    const auto names = fleasOutsideLog();
    if (names.empty()) return std::nullopt;
    const bool one = names.size() == 1;
    return std::string("Not in this computer's troupe log, so left out of a bundle: ") +
           TroupeBundleTransfer::fleaNames(names) + ". To have " + (one ? "it" : "them") +
           " written there, turn on Cross-device sync and name a troupe database; once the database answers, every "
           "flea the log lacks is written to it.";
}

std::shared_ptr<TroupeSettingsModel> TroupeSettingsModel::make(TroupeStore& store,
                                                               std::optional<TroupePostgresEndpoint> endpoint,
                                                               Services services) {
    return std::shared_ptr<TroupeSettingsModel>(
        new TroupeSettingsModel(store, std::move(endpoint), std::move(services)));
}

TroupeSettingsModel::~TroupeSettingsModel() = default;

std::string TroupeSettingsModel::computerName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return fallbackDeviceName;
    return name;
}

std::optional<std::string> TroupeSettingsModel::credentialNotice() const { return credentials_.notice(); }

std::optional<std::string> TroupeSettingsModel::serverAddress() const {
    if (!endpoint_) return std::nullopt;
    return endpoint_->baseURL;
}

void TroupeSettingsModel::setShowRedeemSheet(bool on) {
    showRedeemSheet_ = on;
    emit changed();
}

void TroupeSettingsModel::setShowDeleteConfirm(bool on) {
    showDeleteConfirm_ = on;
    emit changed();
}

void TroupeSettingsModel::setDualWriteEnabled(bool on) {
    dualWriteEnabled_ = on;
    preferences_.set(dualWriteKey, on);
    track(TroupeTelemetry::dualWriteToggled, TelemetryProperties{{"value", on}});
    if (runner_ != nullptr) runner_->setSyncEnabled(on);
    emit changed();
}

void TroupeSettingsModel::setWorking(bool on) {
    isWorking_ = on;
    emit changed();
}

void TroupeSettingsModel::setLastError(std::optional<std::string> text) {
    lastError_ = std::move(text);
    emit changed();
}

void TroupeSettingsModel::track(std::string_view name, std::optional<TelemetryProperties> properties) const {
    track_(name, std::move(properties));
}

// ----- the running sync --------------------------------------------------------------------------------

std::string TroupeSettingsModel::syncStateText() const {
    if (runner_ == nullptr) return "Off: sync does not run here";
    const auto& status = runner_->status();
    if (status.running) {
        if (status.problem) return "On, but nothing is shared at the moment: changes wait on this computer";
        if (!status.reached) return "On: reaching the troupe database…";
        return "On: changes to your fleas are written to the troupe log and shared";
    }
    switch (status.off) {
        case TroupeSyncRunner::Off::noDatabase: return "Off: no troupe database is named";
        case TroupeSyncRunner::Off::switchedOff: return "Off: turned off with the switch above";
        case TroupeSyncRunner::Off::badSetting: return "Off: the troupe database setting cannot be used";
    }
    return "Off";
}

std::string TroupeSettingsModel::databaseText() const {
    if (runner_ == nullptr || !runner_->status().database) return "none";
    return text::cleaned(*runner_->status().database, 120);
}

namespace {

std::string whenText(const std::optional<Date>& at, Date now) {
    return at ? RelativeTime::phrase(*at, now) : std::string("never");
}

}  // namespace

std::string TroupeSettingsModel::lastSyncPushText() const {
    return whenText(runner_ != nullptr ? runner_->status().lastPush : std::nullopt, clock_.now());
}

std::string TroupeSettingsModel::lastSyncPullText() const {
    return whenText(runner_ != nullptr ? runner_->status().lastPull : std::nullopt, clock_.now());
}

std::string TroupeSettingsModel::waitingText() const {
    const std::int64_t n = runner_ != nullptr ? runner_->status().waiting : 0;
    if (n == 0) return "nothing";
    return std::to_string(n) + (n == 1 ? " event" : " events");
}

std::optional<std::string> TroupeSettingsModel::syncProblem() const {
    return runner_ != nullptr ? runner_->status().problem : std::nullopt;
}

bool TroupeSettingsModel::canSyncNow() const { return runner_ != nullptr && runner_->status().running; }

void TroupeSettingsModel::syncNow() {
    if (runner_ != nullptr) runner_->syncNow();
}

Result<Ok, std::string> TroupeSettingsModel::setDatabaseSetting(const std::string& text) {
    if (runner_ == nullptr) return Failure<std::string>{"sync does not run here"};
    return runner_->setDatabaseSetting(text);
}

bool TroupeSettingsModel::databaseFromEnvironment() const {
    return runner_ != nullptr && runner_->status().databaseFromEnvironment;
}

std::string TroupeSettingsModel::formatted(const std::string& code) {
    if (text::characterCount(code) != 6) return code;
    const std::string head = text::prefix(code, 3);
    return head + " " + code.substr(head.size());
}

std::string TroupeSettingsModel::shownCode(const std::string& code) {
    // Trimmed first, so a code of nothing but line breaks shows as nothing rather than as blanks.
    return formatted(text::trimmed(text::cleaned(text::trimmed(code), maxCodeCharacters)));
}

std::string TroupeSettingsModel::kindName(std::string_view raw) {
    const auto kind = enumFromName<TroupeDeviceKind>(raw);
    if (!kind) return text::cleaned(raw, maxDeviceLabelCharacters);
    switch (*kind) {
        case TroupeDeviceKind::iPhone: return "iPhone";
        case TroupeDeviceKind::iPad: return "iPad";
        case TroupeDeviceKind::appleTV: return "Apple TV";
        case TroupeDeviceKind::appleWatch: return "Apple Watch";
        case TroupeDeviceKind::macNative:
        case TroupeDeviceKind::macScript: return "Mac";
        case TroupeDeviceKind::windowsScript: return "Windows";
        case TroupeDeviceKind::linuxScript: return "Linux";
    }
    return text::cleaned(raw, maxDeviceLabelCharacters);
}

std::string TroupeSettingsModel::deviceLabel(const DeviceRow& device) {
    return device.deviceName ? text::cleaned(*device.deviceName, maxDeviceLabelCharacters)
                             : kindName(device.deviceKind);
}

std::string TroupeSettingsModel::thisDeviceLabel() const {
    return text::cleaned(deviceName_, maxDeviceLabelCharacters) + " (" + kindName(enumName(deviceKind_)) + ")";
}

std::string TroupeSettingsModel::errorText(const TroupePostgresError& error, bool heldCredentials) {
    switch (error.kind) {
        case TroupePostgresError::Kind::server: return error.message;
        case TroupePostgresError::Kind::rateLimited: return "rate_limited";
        case TroupePostgresError::Kind::unauthenticated: return heldCredentials ? "auth_invalid" : "auth_required";
        case TroupePostgresError::Kind::network: return "network_error: " + error.message;
        case TroupePostgresError::Kind::decode: return "invalid_json: " + error.message;
    }
    return "network_error: " + error.message;
}

std::string TroupeSettingsModel::errorTextOf(const TroupePostgresError& error) const {
    // Without a server the client could only fail as a network would; the user needs to hear why.
    std::string text = error.kind == TroupePostgresError::Kind::network && !client_->endpoint()
                           ? std::string(noServerCode) + ": no troupe server is set; its base URL goes in " +
                                 TroupePostgresEndpoint::productionVariable + " or the preference " +
                                 TroupePostgresEndpoint::productionPreferenceKey
                           : errorText(error, client_->credentials().has_value());
    // The code and its detail are for whoever looks into the problem; the form shows words.
    reportLine(report_, ConsoleCategory::troupe, ConsoleLevel::warning,
               "⚠️ Troupe server: " + text::cleaned(text, 400));
    return text;
}

// ----- credentials -----------------------------------------------------------------------------------

Task<std::optional<TroupePostgresCredentials>> TroupeSettingsModel::loadCredentials() {
    auto loaded = co_await credentials_.load();
    emit changed();  // the notice may have changed
    co_return loaded;
}

Task<> TroupeSettingsModel::persistCredentials(const TroupePostgresCredentials& credentials) {
    co_await credentials_.persist(credentials);
    client_->setCredentials(credentials);
    emit changed();
}

Task<> TroupeSettingsModel::clearCredentials() {
    co_await credentials_.clear();
    emit changed();
}

Task<> TroupeSettingsModel::bootstrap() {
    const auto keep = shared_from_this();  // the model lives until the action ends
    auto credentials = co_await loadCredentials();
    if (!credentials) co_return;
    troupeId_ = credentials->troupeId;
    client_->setCredentials(std::move(credentials));
    emit changed();
    co_await refreshDevices();
}

// ----- server actions --------------------------------------------------------------------------------

Task<> TroupeSettingsModel::generateCode() {
    const auto keep = shared_from_this();  // the model lives until the action ends
    isWorking_ = true;
    lastError_.reset();
    emit changed();
    track(TroupeTelemetry::pairAttempted, TelemetryProperties{{"surface", "generate_code"}});
    std::optional<std::string> failure;
    if (!client_->credentials()) {
        auto reply = co_await client_->bootstrapPair(store_.deviceId(), deviceKind_, deviceName_);
        if (reply) {
            troupeId_ = reply->troupeId;
            pendingCode_ = shownCode(reply->code);
            codeExpiresAt_ = reply->expiresAt;
            emit changed();
            // A named value: a braced temporary handed to a coroutine does not survive its suspension
            // with this compiler.
            const TroupePostgresCredentials credentials{.troupeId = reply->troupeId, .troupeToken = reply->troupeToken};
            co_await persistCredentials(credentials);
            track(TroupeTelemetry::pairSucceeded, TelemetryProperties{{"mode", "bootstrap"}});
        } else {
            failure = errorTextOf(reply.error());
        }
    } else {
        auto reply = co_await client_->createPairCode();
        if (reply) {
            pendingCode_ = shownCode(reply->code);
            codeExpiresAt_ = reply->expiresAt;
            emit changed();
            track(TroupeTelemetry::pairSucceeded, TelemetryProperties{{"mode", "create_code"}});
        } else {
            failure = errorTextOf(reply.error());
        }
    }
    if (failure) {
        setLastError(*failure);
        track(TroupeTelemetry::pairFailed, TelemetryProperties{{"reason", TroupeErrorCopy::normalize(*failure)}});
    }
    setWorking(false);
}

Task<Result<Ok, std::string>> TroupeSettingsModel::redeem(std::string code) {
    const auto keep = shared_from_this();  // the model lives until the action ends
    isWorking_ = true;
    lastError_.reset();
    emit changed();
    track(TroupeTelemetry::pairAttempted, TelemetryProperties{{"surface", "redeem"}});
    auto reply = co_await client_->redeem(std::move(code), store_.deviceId(), deviceKind_, deviceName_, std::nullopt);
    if (!reply) {
        const std::string failure = errorTextOf(reply.error());
        track(TroupeTelemetry::pairFailed, TelemetryProperties{{"reason", TroupeErrorCopy::normalize(failure)}});
        setWorking(false);
        co_return Failure<std::string>{failure};
    }
    troupeId_ = reply->troupeId;
    emit changed();
    if (reply->troupeToken) {
        const TroupePostgresCredentials credentials{.troupeId = reply->troupeId, .troupeToken = *reply->troupeToken};
        co_await persistCredentials(credentials);
    }
    track(TroupeTelemetry::pairSucceeded, TelemetryProperties{{"mode", "redeem"}});
    co_await refreshDevices();
    setWorking(false);
    co_return Ok{};
}

Task<> TroupeSettingsModel::refreshDevices() {
    const auto keep = shared_from_this();  // the model lives until the action ends
    setWorking(true);
    auto reply = co_await client_->listDevices();
    if (reply) {
        devices_ = std::move(reply->devices);
    } else {
        lastError_ = errorTextOf(reply.error());
    }
    setWorking(false);
}

Task<> TroupeSettingsModel::revokeDevice(Uuid deviceId) {
    const auto keep = shared_from_this();  // the model lives until the action ends
    setWorking(true);
    track(TroupeTelemetry::revokeDevice);
    auto reply = co_await client_->revokeDevice(deviceId);
    if (reply) {
        co_await refreshDevices();
    } else {
        setLastError(errorTextOf(reply.error()));
    }
    setWorking(false);
}

Task<> TroupeSettingsModel::unlinkSelf() {
    const auto keep = shared_from_this();  // the model lives until the action ends
    setWorking(true);
    track(TroupeTelemetry::unlinkSelf);
    // The device is unlinked here whatever the server says.
    (void)co_await client_->revokeDevice(store_.deviceId());
    client_->setCredentials(std::nullopt);
    troupeId_.reset();
    devices_.clear();
    emit changed();
    co_await clearCredentials();
    setWorking(false);
}

Task<> TroupeSettingsModel::deleteCloudCopy() {
    const auto keep = shared_from_this();  // the model lives until the action ends
    setWorking(true);
    track(TroupeTelemetry::deleteCloudCopy);
    auto reply = co_await client_->deleteCloudCopy();
    if (reply) {
        troupeId_.reset();
        devices_.clear();
        emit changed();
        co_await clearCredentials();
    } else {
        setLastError(errorTextOf(reply.error()));
    }
    setWorking(false);
}

}  // namespace tinkertent

// TroupeSettingsModel's meta-object code, compiled here: the headers it needs are read once, with this file's.
#include "moc_TroupeSettingsModel.cpp"
