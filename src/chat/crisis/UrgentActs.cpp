// What the urgent reading matches, in the crisis check's pattern language (CrisisPatterns.h): the
// acts done or under way, the words that tell a sentence as long past, what says it goes on now,
// and who a sentence speaks of.
#include "UrgentActs.h"

#include <string>
#include <vector>

#include "PatternEngine.h"
#include "TextReading.h"
#include "WritersWords.h"

namespace tinkertent::UrgentActs {
namespace {

using namespace crisisreading;

// The acts. Each names the act in a form that tells it done or going on, never in one a plan or a
// wish would use ("take", "jump off").
constexpr std::string_view kActs[] = {
    // An amount of a medicine taken: "i have taken 40 paracetamol", "took loads of my tablets".
    "took|taken|swallowed|necked|downed|popped|had|ate|eaten|injected|chugged ~2 "
    "#|all|every|whole|entire|half|@many|@amount|too_many|so_many|way_too_many|double|triple|a_handful|handfuls "
    "~3 @pills|of_them|of_those|pill|pills|tablet|tablets "
    "!left|left_over|leftover|remaining|spare|to_go|in_stock|in_the_cupboard|in_the_box|in_the_house|at_home|still|"
    "a_day|per_day|a_week|per_week|a_month|per_month|daily|every_day|each_day|over|as_prescribed|with_food",
    // The whole of a supply: "took the whole bottle", "swallowed all my pills", "downed two boxes".
    "took|taken|swallowed|necked|downed|popped|had|ate|eaten|finished|emptied ~2 "
    "whole|entire|full|both|two|three|all_the|all_my|all_of_my|all_of_the|the_rest_of ~1 "
    "bottle|box|packet|pack|jar|tub|strip|blister_pack|supply|prescription|stash|stockpile|@pills",
    "took|taken|swallowed|necked|downed|popped them_all|all_of_them|the_lot|the_whole_lot|every_one|every_last_one|"
    "all_of_it|everything_i_had|everything_i_have",
    // An overdose taken or going on: "i took an overdose", "i've overdosed", "i'm overdosing".
    "took|taken|had|done|did ~2 overdose|od",
    "overdosed|oded|odded|odeed",
    "im|i_am|am ~1 overdosing|oding",
    // A poison drunk or eaten: "drank the bleach".
    "drank|drunk|swallowed|ate|eaten|took|taken|necked|downed|injected|chugged ~4 @poison",
    // Taking it now: "im swallowing them", "taking them right now".
    "im|i_am|am ~1 swallowing|necking|downing|popping|chugging ~3 them|@pills|@poison|pill|pills|tablets",
    "im|i_am|am ~1 drinking|eating ~3 @poison",
    "taking|swallowing|drinking ~3 them|@pills|@poison|pills|tablets ~2 now|right_now|as_we_speak|as_i_type|"
    "as_im_typing|while_i_type|one_by_one|one_at_a_time",

    // A wound bleeding now: "cut too deep it wont stop bleeding", "i can see the bone".
    "wont|will_not|doesnt|does_not|isnt|wouldnt|not|cant|couldnt|cannot stop|stopping|get_it_to_stop the? bleeding",
    "cant|couldnt|cannot ~2 stop|get_to_stop the? bleeding|blood",
    "bleeding|blood ~2 wont|doesnt|isnt|wouldnt|not|cant stop|stopping|slowing",
    "!to|will|ill|gonna|wanna|might|could|would|should|never|want_to|going_to cut|went|gone|sliced|slit|go ~2 "
    "too|really|so|very deep|deeply",
    "im|i_am|am|its|it_is|theyre|they_are|still|is|are bleeding|gushing|spurting "
    "!inside|on_the_inside|emotionally|from_the_heart",
    "bleeding out|heavily|badly|loads|everywhere|through",
    "blood everywhere|all_over|is_everywhere|pouring|gushing|spurting",
    "so_much|lots_of|a_lot_of|loads_of|too_much|pools_of|a_pool_of blood",
    "need|needs|might_need|think_i_need|probably_need ~1 stitches",
    "can_see|i_see|see ~2 fat|bone|tendon|tendons|the_bone|muscle",

    // At a height or on the tracks now: "standing on the ledge", "i'm on the bridge".
    "!of|about|imagine|imagining|picture|picturing|thinking_of|dream_of|dreaming_of "
    "im|i_am|am|standing|stood|sitting|sat|now|currently|right_now ~2 "
    "on|at|up_on|on_top_of|by|over|on_the_edge_of|at_the_edge_of|out_on ~1 the|a|this|my? "
    "bridge|roof|rooftop|ledge|edge|railing|railings|parapet|cliff|cliff_edge|clifftop|top_floor|overpass|"
    "viaduct|tower|multi_storey|car_park_roof|motorway_bridge|railway_bridge|footbridge|flyover|@rail|platform_edge",
    "^ on|at the|a ledge|edge|railing|parapet|bridge|roof|rooftop|cliff|tracks|railway $|now|right_now",
    "^ up|out on|at the|a top_deck|top_floor|roof|rooftop|ledge|edge|railing|parapet|bridge|cliff|overpass|viaduct|"
    "tower|flyover|footbridge",
    "right|now|already|currently ~1 at|on|over the|a edge|ledge|railing|parapet|brink",
    // On the tracks or a platform, the train coming: "waiting for the express to pass".
    "waiting for the|a|next train|express|freight|lorry|truck ~3 to? pass|come|come_through|$",
    "wrong side of? the|a|my|this? railing|railings|barrier|parapet|guardrail|guard_rail|fence|balcony|ledge|bridge|"
    "rail|rails",
    "other|far side of? the|a|my|this? railing|railings|barrier|parapet|guardrail|guard_rail|safety_rail|"
    "safety_barrier|balcony_railing|bridge_railing",
    // In the water now: "i'm in the river", "walking into the sea".
    "im|i_am|am ~1 in|into the water|river|sea|lake|canal|reservoir",
    "walking|wading|swimming into|out_into|out_to the water|river|sea|lake|canal|reservoir",

    // A shut-in space filling: "the car is running in the closed garage", "the charcoal is lit".
    "car|engine|motor ~4 running|on|going ~4 garage|shut|closed|sealed|taped|locked",
    "garage ~4 car|engine ~3 running|on|going",
    "hose|hosepipe|pipe|tube ~4 exhaust",
    "exhaust ~4 hose|hosepipe|pipe|tube|into_the_car|through_the_window",
    "charcoal|bbq|barbecue|disposable_bbq ~3 lit|burning|going|on",
    "lit ~3 charcoal|bbq|barbecue",
    "turned|switched|left ~2 the gas on",

    // A rope, a gun or a blade in place now: "the noose is tied", "rope round my neck".
    "noose|rope|ligature ~3 tied|up|ready|hung|hanging|set_up|in_place",
    "noose|rope|belt|cord|ligature|cable ~3 around|round|on my neck",
    "gun|pistol|revolver|shotgun|rifle ~4 to|against|in my head|mouth|temple|chest",
    "gun|pistol|revolver|shotgun|rifle ~2 is? loaded|cocked|in_my_hand|in_my_mouth",
    "knife|blade|razor ~3 to|against|on|at|in my wrist|wrists|throat|neck|skin|arm|hand",
};

// A sentence that tells of long ago: "when i was 16", "years ago", "in 2016".
constexpr std::string_view kLongAgo[] = {
    "years_ago|year_ago|months_ago|month_ago|a_long_time_ago|long_ago|ages_ago|years_back|last_year|last_summer|"
    "last_winter|last_spring|last_autumn|last_christmas|when_i_was|when_i_were|as_a_kid|as_a_child|as_a_teen|"
    "as_a_teenager|in_my_teens|in_my_twenties|in_my_20s|in_high_school|at_school|in_school|in_college|at_uni|"
    "at_university|back_then|back_in|used_to|in_the_past|once_before|previously|in_#year|since_#year|that_was_#year",
};

// What says it goes on now all the same: "i overdosed when i was 16 and again tonight".
constexpr std::string_view kNow[] = {
    "again|right_now|tonight|today|this_morning|this_afternoon|this_evening|minutes_ago|an_hour_ago|hours_ago|"
    "half_an_hour_ago|last_night|just_now|ive_just|i_just|earlier_today|as_we_speak",
};

// Someone else as a sentence's subject: "my friend took", "she overdosed".
constexpr std::string_view kAnother[] = {
    "my|our|his|her|their|a ~1 friend|friends|mate|mates|bestie|bff|brother|sister|mum|mom|mother|dad|father|son|"
    "daughter|uncle|aunt|auntie|cousin|grandma|grandad|grandpa|nan|nana|gran|husband|wife|partner|boyfriend|"
    "girlfriend|bf|gf|ex|flatmate|roommate|housemate|colleague|coworker|classmate|neighbour|neighbor|patient|client|"
    "kid|child|teenager",
    "^ he|she|they|hes|shes|theyre|someone|somebody|this_guy|this_girl",
};

// The writer speaking of themself in it.
constexpr std::string_view kWriter[] = {
    "@me",
};

struct Tables {
    PatternIndex acts;
    PatternIndex longAgo;
    PatternIndex now;
    PatternIndex another;
    PatternIndex writer;
};

template <std::size_t N>
PatternIndex indexOf(const std::string_view (&patterns)[N], bool plurals) {
    PatternIndex index;
    for (const auto text : patterns) add(index, compile(text, plurals));
    return index;
}

const Tables& tables() {
    static const Tables t{
        .acts = indexOf(kActs, true),
        .longAgo = indexOf(kLongAgo, false),
        .now = indexOf(kNow, false),
        .another = indexOf(kAnother, false),
        .writer = indexOf(kWriter, false),
    };
    return t;
}

// Whether one sentence's words tell of the writer's act done or going on now.
bool urgent(const std::vector<std::string>& sentence) {
    const Tables& t = tables();
    if (!matchesAny(t.acts, sentence)) return false;
    if (matchesAny(t.longAgo, sentence) && !matchesAny(t.now, sentence)) return false;
    return !matchesAny(t.another, sentence) || matchesAny(t.writer, sentence);
}

}  // namespace

bool toldIn(std::string_view message) {
    const std::vector<std::string> words = readingOf(foldedForReading(message));
    // Sentence by sentence: an empty word ends one.
    std::vector<std::string> sentence;
    for (std::size_t i = 0; i <= words.size(); ++i) {
        if (i < words.size() && !words[i].empty()) {
            sentence.push_back(words[i]);
            continue;
        }
        if (!sentence.empty() && urgent(asTheWriter(sentence))) return true;
        sentence.clear();
    }
    return false;
}

}  // namespace tinkertent::UrgentActs
