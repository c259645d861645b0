#pragma once
// The words fleas speak when a line comes from templates: five families of built-in line banks
// and three fallback lines, all in English. Each bank maps a lower-case key to a non-empty,
// ordered list of lines; order matters, since picks and recent-pick rings refer to positions.
//
//   family        key form                        example key
//   generic       outcome                         clean_success
//   resident      name_outcome                    pip_clean_success
//   seasonal      season_outcome                  spring_clean_success
//   trait         trait_outcome                   social_duet_comic_bit
//   trait-season  trait_season_outcome            social_duet_spring_bonding_moment
//
// The banks are built once, on first use, and never change. Texts may hold the tokens "{partner}"
// and "{flea}", which the template generator fills.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "agent/AgentDialogueTone.h"

namespace tinkertent {

struct CandidateLine {
    std::string text;
    AgentDialogueTone tone;
    bool operator==(const CandidateLine&) const = default;
};

using TemplateBank = std::map<std::string, std::vector<CandidateLine>, std::less<>>;

namespace TemplateLineBanks {

const TemplateBank& generic();
const TemplateBank& resident();
const TemplateBank& seasonal();
const TemplateBank& trait();
const TemplateBank& traitSeason();

// Stands in for the generic lines of an outcome kind the generic bank does not know.
const std::vector<CandidateLine>& fallback();

}  // namespace TemplateLineBanks

}  // namespace tinkertent
