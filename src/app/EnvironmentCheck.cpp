#include "EnvironmentCheck.h"

#include <cmath>
#include <cstdint>

#include "Configuration.h"
#include "ConsoleLogging.h"
#include "UpdateCheck.h"
#include "chat/EmergencyNumber.h"
#include "chat/FleaConversationSafety.h"
#include "platform/foundation/EnumNames.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/Text.h"
#include "platform/input/InputMonitor.h"
#include "platform/model/ModelConfiguration.h"
#include "platform/net/HttpClient.h"
#include "platform/telemetry/Telemetry.h"
#include "stage/IdleStory.h"
#include "troupe/sync/TroupePostgresEndpoint.h"

namespace tinkertent::EnvironmentCheck {
namespace {

constexpr const char* kFlagForms = "is not 1 or 0 (nor true, false, yes, no, on or off)";

class Check {
public:
    Check(std::optional<double> screen, const SettingSources& sources) : screen_(screen), sources_(sources) {}

    std::vector<std::string> run() {
        decimalIn("TINKERTENT_UI_SCALE", 1, 1.8,
                  [&] { return "the scale " + number(resolvedUIScale(screen_, sources_)); });
        flag(DeviceSourceText::variable, [&] { return onOff("the device source", resolvedDeviceInput(sources_)); });
        integerIn("TINKERTENT_TARGET_FPS", 24, 120,
                  [&] { return "the frame rate " + std::to_string(resolvedTargetFPS(sources_)); });
        flag("TINKERTENT_DETERMINISTIC_MODE",
             [&] { return onOff("the deterministic timeline", resolvedDeterministicMode(sources_)); });
        integerIn("TINKERTENT_TIMELINE_SEED", INT64_MIN, INT64_MAX,
                  [&] { return "the seed " + std::to_string(resolvedDeterministicSeed(sources_)); });
        exactlyOne("TINKERTENT_IDLE_FAST", "the idle thresholds stay as they are");
        if (const auto story = value("TINKERTENT_IDLE_STORY"); story && !enumFromName<IdleStory>(*story)) {
            say("TINKERTENT_IDLE_STORY", *story,
                "is not stargazing, campfire or sandwich: each idle period picks its scene at random");
        }
        exactlyOne("TINKERTENT_PROP_DEMO", "props are tossed as usual");
        address(ModelConfiguration::urlVariable, ModelConfiguration::problemWithURL,
                "no model server is asked; the lines come from the cache and the templates");
        address(UPDATE_FEED_URL_ENV, refusal, "no update check runs");
        address(Telemetry::endpointVariable, refusal, "no usage events are sent");
        address(TroupePostgresEndpoint::productionVariable, troupeServerProblem,
                "the troupe window has no troupe server");
        address(TroupePostgresEndpoint::stagingVariable, troupeServerProblem, "no staging troupe server is set");
        if (const auto directory = value(FleaConversationSafety::helplineVariable);
            directory && !FleaConversationSafety::isWebAddress(text::trimmed(*directory))) {
            say(FleaConversationSafety::helplineVariable, *directory,
                "is not a web address (http or https): the crisis footer names " +
                    std::string(FleaConversationSafety::defaultHelplineDirectory));
        }
        if (const auto number = value(EmergencyNumber::variable);
            number && !EmergencyNumber::isNumber(text::trimmed(*number))) {
            say(EmergencyNumber::variable, *number,
                "is not a telephone number of 2 to 6 digits: the chat names the emergency number of your region");
        }
        flag(ConsoleLogging::DEBUG_VARIABLE, [] { return std::string("debugging lines are off"); });
        return std::move(lines_);
    }

private:
    // Why the network rules refuse an address, if they do.
    static std::optional<std::string> refusal(const std::string& url) {
        if (auto refused = HttpClient::refusalFor(url)) return refused->message;
        return std::nullopt;
    }
    static std::optional<std::string> troupeServerProblem(const std::string& url) {
        if (auto endpoint = TroupePostgresEndpoint::fromText(url); !endpoint) return endpoint.error().message;
        return std::nullopt;
    }

    std::optional<std::string> value(const char* name) const {
        auto v = settings::envText(sources_, name);
        if (!v || v->empty()) return std::nullopt;
        return v;
    }

    void say(const char* name, const std::string& raw, const std::string& what) {
        lines_.push_back("⚠️ " + std::string(name) + "=" + text::cleaned(raw, 60) + " " + what + ".");
    }

    static std::string number(double v) { return formatC("%g", v); }
    static std::string onOff(const std::string& what, bool on) { return what + (on ? " is on" : " is off"); }

    template <class Used>
    void flag(const char* name, Used used) {
        if (const auto raw = value(name); raw && !settings::parseFlag(*raw))
            say(name, *raw, kFlagForms + (": " + used()));
    }

    // A switch that only the exact text "1" turns on.
    void exactlyOne(const char* name, const std::string& used) {
        if (const auto raw = value(name); raw && *raw != "1" && *raw != "0") say(name, *raw, "is not 1 or 0: " + used);
    }

    template <class Used>
    void integerIn(const char* name, std::int64_t low, std::int64_t high, Used used) {
        const auto raw = value(name);
        if (!raw) return;
        const auto parsed = settings::parseInteger(*raw);
        if (!parsed) {
            say(name, *raw, "is not a whole number: " + used() + " is used");
        } else if (*parsed < low || *parsed > high) {
            say(name, *raw,
                "is outside " + std::to_string(low) + " to " + std::to_string(high) + ": " + used() + " is used");
        }
    }

    template <class Used>
    void decimalIn(const char* name, double low, double high, Used used) {
        const auto raw = value(name);
        if (!raw) return;
        const auto parsed = settings::parseDecimal(*raw);
        if (!parsed || !(*parsed > 0) || !std::isfinite(*parsed)) {
            say(name, *raw, "is not a number above 0: " + used() + " is used");
        } else if (*parsed < low || *parsed > high) {
            say(name, *raw, "is outside " + number(low) + " to " + number(high) + ": " + used() + " is used");
        }
    }

    template <class Problem>
    void address(const char* name, Problem problem, const std::string& instead) {
        const auto raw = value(name);
        if (!raw) return;
        const auto trimmed = text::trimmed(*raw);
        if (trimmed.empty()) return;
        if (const auto why = problem(trimmed)) say(name, *raw, "cannot be used (" + *why + "): " + instead);
    }

    std::optional<double> screen_;
    const SettingSources& sources_;
    std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> warnings(std::optional<double> screenBackingScale, const SettingSources& sources) {
    return Check(screenBackingScale, sources).run();
}

}  // namespace tinkertent::EnvironmentCheck
