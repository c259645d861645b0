#include "MoodDimensions.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "UnitClamp.h"

namespace tinkertent {

MoodDimensions::MoodDimensions(double confidence, double nerves, double joy, double pride)
    : confidence(clamp(confidence)), nerves(clamp(nerves)), joy(clamp(joy)), pride(clamp(pride)) {}

double MoodDimensions::clamp(double x) { return unitclamp::lowerFirst(x); }

MoodDimensions::Relaxation MoodDimensions::Relaxation::over(double seconds) {
    if (!(seconds > 0)) return {};
    return Relaxation{.relaxes = true,
                      .confidence = std::pow(2.0, seconds / -DecayHalfLife::confidence),
                      .nerves = std::pow(2.0, seconds / -DecayHalfLife::nerves),
                      .joy = std::pow(2.0, seconds / -DecayHalfLife::joy),
                      .pride = std::pow(2.0, seconds / -DecayHalfLife::pride)};
}

MoodDimensions MoodDimensions::decayed(const Relaxation& r) const {
    if (!r.relaxes) return *this;
    return MoodDimensions((confidence - neutral) * r.confidence + neutral, (nerves - neutral) * r.nerves + neutral,
                          (joy - neutral) * r.joy + neutral, (pride - neutral) * r.pride + neutral);
}

MoodDimensions MoodDimensions::applyingDelta(const MoodDimensions& d) const {
    return MoodDimensions((d.confidence - neutral) + confidence, (d.nerves - neutral) + nerves, (d.joy - neutral) + joy,
                          (d.pride - neutral) + pride);
}

MoodDimensions MoodDimensions::fromJson(JsonValue v) {
    JsonObjectReader r(v);
    MoodDimensions m;
    m.confidence = r.required<double>("confidence");
    m.nerves = r.required<double>("nerves");
    m.joy = r.required<double>("joy");
    m.pride = r.required<double>("pride");
    return m;
}

nlohmann::ordered_json MoodDimensions::toJson() const {
    nlohmann::ordered_json j;
    j["confidence"] = confidence;
    j["nerves"] = nerves;
    j["joy"] = joy;
    j["pride"] = pride;
    return j;
}

}  // namespace tinkertent
