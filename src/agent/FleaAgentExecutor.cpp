#include "FleaAgentExecutor.h"

#include <algorithm>

namespace tinkertent::FleaAgentExecutor {
namespace {

void placeAtStart(FleaStageState& s) {
    if (!s.position) s.position = startPosition;
}

void still(FleaStageState& s, AgentPose pose) {
    s.target_position.reset();
    s.position.reset();
    s.current_pose = pose;
    s.temp_act_override.reset();
}

}  // namespace

FleaStageState apply(const AgentIntent& intent, const FleaStageState& state, Date now,
                     const std::optional<AgentPosition>& partner) {
    FleaStageState s = state;
    const double seconds = static_cast<double>(intent.duration_ticks) * FleaAgentTickSeconds;
    s.intent_started_at = now;
    s.intent_duration_seconds = seconds;
    s.cooldown_until = now + seconds;
    s.current_action = intent.action;
    s.interaction_partner_id = intent.target_flea_id;

    switch (intent.action) {
        case AgentAction::perform_assigned_act:
        case AgentAction::perform_signature:
        case AgentAction::attempt_bit: still(s, AgentPose::idle); break;
        case AgentAction::refuse: still(s, AgentPose::headShake); break;
        case AgentAction::watch_flea: still(s, AgentPose::attentive); break;
        case AgentAction::applaud: still(s, AgentPose::clapping); break;
        case AgentAction::sit: still(s, AgentPose::sitting); break;
        case AgentAction::sleep: still(s, AgentPose::sleeping); break;
        case AgentAction::pre_action_ritual:
            still(s, AgentPose::ritual);
            s.temp_act_override = "pre_action_ritual";
            break;
        case AgentAction::wander_to:
            s.target_position = intent.target_position;
            placeAtStart(s);
            s.current_pose = AgentPose::walking;
            s.temp_act_override.reset();
            break;
        case AgentAction::join_flea:
            // Just beside the partner when it is known, else the intent's own target, else as it was.
            if (partner) {
                s.target_position = AgentPosition(std::min(partner->x_norm + 0.05, 1.0), partner->y_norm);
            } else if (intent.target_position) {
                s.target_position = intent.target_position;
            }
            placeAtStart(s);
            s.current_pose = AgentPose::walking;
            s.temp_act_override.reset();
            break;
        case AgentAction::micro_story_role:
            s.target_position = intent.target_position;
            placeAtStart(s);
            s.current_pose = AgentPose::microStory;
            s.temp_act_override = "micro_story";
            break;
        case AgentAction::initiate_duet:
            // The midpoint needs the flea's own position as it stood before the start position.
            if (partner && state.position) {
                s.target_position = AgentPosition((state.position->x_norm + partner->x_norm) * 0.5,
                                                  (state.position->y_norm + partner->y_norm) * 0.5);
            } else {
                s.target_position = duetStage;
            }
            placeAtStart(s);
            s.current_pose = AgentPose::duet;
            s.temp_act_override = "duet";
            break;
    }
    return s;
}

double pathProgress(const FleaStageState& state, Date now) {
    if (!state.intent_started_at) return 1;
    if (!state.intent_duration_seconds || !(*state.intent_duration_seconds > 0)) return 1;
    double t = (now - *state.intent_started_at) / *state.intent_duration_seconds;
    t = t >= 0 ? std::min(t, 1.0) : 0.0;  // NaN and negatives start at 0
    return t * t * (3 - 2 * t);
}

bool intentExpired(const FleaStageState& state, Date now) {
    return !state.cooldown_until || now >= *state.cooldown_until;
}

FleaStageState clearIfExpired(const FleaStageState& state, Date now) {
    if (!intentExpired(state, now)) return state;
    return FleaStageState::make(state.flea_id, state.assigned_act);
}

}  // namespace tinkertent::FleaAgentExecutor
