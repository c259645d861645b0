#include "MoodDimensions.h"

#include <cmath>

#include "UnitClamp.h"

namespace tinkertent {

MoodDimensions::MoodDimensions(double confidence, double nerves, double joy, double pride)
    : confidence(clamp(confidence)), nerves(clamp(nerves)), joy(clamp(joy)), pride(clamp(pride)) {}

double MoodDimensions::clamp(double x) { return unitclamp::lowerFirst(x); }

namespace {

double relaxed(double v, double seconds, double halfLife) {
    const double f = std::pow(2.0, seconds / -halfLife);
    return (v - MoodDimensions::neutral) * f + MoodDimensions::neutral;
}

}  // namespace

MoodDimensions MoodDimensions::decayed(double seconds) const {
    if (!(seconds > 0)) return *this;
    return MoodDimensions(relaxed(confidence, seconds, DecayHalfLife::confidence),
                          relaxed(nerves, seconds, DecayHalfLife::nerves),
                          relaxed(joy, seconds, DecayHalfLife::joy),
                          relaxed(pride, seconds, DecayHalfLife::pride));
}

MoodDimensions MoodDimensions::applyingDelta(const MoodDimensions& d) const {
    return MoodDimensions((d.confidence - neutral) + confidence, (d.nerves - neutral) + nerves,
                          (d.joy - neutral) + joy, (d.pride - neutral) + pride);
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
