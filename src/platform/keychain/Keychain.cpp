#include "Keychain.h"

#include <qt6keychain/keychain.h>

#include <qcoro/qcorosignal.h>

#include <QMetaObject>

namespace tinkertent {
namespace {

SecretStoreError errorOf(const QKeychain::Job& job) {
    std::string message = job.errorString().toStdString();
    switch (job.error()) {
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented: return {SecretStoreError::Kind::unavailable, std::move(message)};
        case QKeychain::AccessDenied:
        case QKeychain::AccessDeniedByUser: return {SecretStoreError::Kind::denied, std::move(message)};
        default: return {SecretStoreError::Kind::failed, std::move(message)};
    }
}

SecretStoreError noAnswer() { return {SecretStoreError::Kind::unavailable, "the secret service did not answer"}; }

// Starts the job on the next turn of the loop, after the wait for its end is in place, since a
// job that cannot reach any service may finish inside start().
template <class Job>
Task<bool> run(Job* job, std::chrono::milliseconds timeout) {
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    QMetaObject::invokeMethod(job, &QKeychain::Job::start, Qt::QueuedConnection);
    const auto finished = co_await qCoro(static_cast<QKeychain::Job*>(job), &QKeychain::Job::finished, timeout);
    co_return finished.has_value();
}

}  // namespace

Keychain::Keychain(std::string service, std::chrono::milliseconds timeout)
    : service_(std::move(service)), timeout_(timeout) {}

Keychain& Keychain::shared() {
    static Keychain keychain;
    return keychain;
}

Task<Result<std::optional<std::string>, SecretStoreError>> Keychain::read(std::string name) {
    auto* job = new QKeychain::ReadPasswordJob(QString::fromStdString(service_));
    job->setKey(QString::fromStdString(name));
    const bool answered = co_await run(job, timeout_);
    // An unanswered job is left to finish on its own and delete itself then.
    if (!answered) {
        job->setAutoDelete(true);
        co_return fail(noAnswer());
    }
    Result<std::optional<std::string>, SecretStoreError> out = std::optional<std::string>{};
    if (job->error() == QKeychain::NoError) {
        out = std::optional<std::string>(job->textData().toStdString());
    } else if (job->error() != QKeychain::EntryNotFound) {
        out = fail(errorOf(*job));
    }
    job->deleteLater();
    co_return out;
}

Task<Status<SecretStoreError>> Keychain::write(std::string name, std::string secret) {
    auto* job = new QKeychain::WritePasswordJob(QString::fromStdString(service_));
    job->setKey(QString::fromStdString(name));
    job->setTextData(QString::fromStdString(secret));
    const bool answered = co_await run(job, timeout_);
    if (!answered) {
        job->setAutoDelete(true);
        co_return fail(noAnswer());
    }
    Status<SecretStoreError> out = Ok{};
    if (job->error() != QKeychain::NoError) out = fail(errorOf(*job));
    job->deleteLater();
    co_return out;
}

Task<Status<SecretStoreError>> Keychain::remove(std::string name) {
    auto* job = new QKeychain::DeletePasswordJob(QString::fromStdString(service_));
    job->setKey(QString::fromStdString(name));
    const bool answered = co_await run(job, timeout_);
    if (!answered) {
        job->setAutoDelete(true);
        co_return fail(noAnswer());
    }
    Status<SecretStoreError> out = Ok{};
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) out = fail(errorOf(*job));
    job->deleteLater();
    co_return out;
}

}  // namespace tinkertent
