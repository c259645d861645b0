#include "TroupePostgresEndpoint.h"

#include <QUrl>

#include "platform/net/HttpClient.h"

namespace tinkertent {

Result<TroupePostgresEndpoint> TroupePostgresEndpoint::fromText(const std::string& text) {
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return fail("the troupe server address is not a URL");
    if (url.scheme() != "https" && url.scheme() != "http") return fail("the troupe server address must be https");
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() || (url.path() != "" && url.path() != "/")) {
        return fail("the troupe server address must be a scheme, a host and a port only");
    }
    QUrl base = url;
    base.setPath(QString());
    const std::string baseText = base.toString(QUrl::FullyEncoded).toStdString();
    if (auto refusal = HttpClient::refusalFor(baseText)) return fail(refusal->message);
    return TroupePostgresEndpoint{baseText};
}

std::optional<TroupePostgresEndpoint> TroupePostgresEndpoint::fromSettings(const SettingSources& sources,
                                                                           const char* variable,
                                                                           const char* preferenceKey) {
    const auto text = settings::text(sources, variable, preferenceKey);
    if (!text) return std::nullopt;
    auto endpoint = fromText(*text);
    if (!endpoint) return std::nullopt;
    return endpoint.value();
}

const std::optional<TroupePostgresEndpoint>& TroupePostgresEndpoint::production() {
    static const auto endpoint = fromSettings(SettingSources::process(), productionVariable, productionPreferenceKey);
    return endpoint;
}

const std::optional<TroupePostgresEndpoint>& TroupePostgresEndpoint::staging() {
    static const auto endpoint = fromSettings(SettingSources::process(), stagingVariable, stagingPreferenceKey);
    return endpoint;
}

}  // namespace tinkertent
