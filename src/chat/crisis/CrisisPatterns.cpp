// The words the patterns are written in: the word lists they name, the words that are no plurals,
// the certain patterns, and the key words whose slips are read as them.
#include "CrisisPatterns.h"

namespace tinkertent::CrisisPatterns {
namespace {

constexpr WordList kWordLists[] = {
    {"self", "myself|meself"},
    {"others", "himself|herself|themselves|themself"},
    // Wanting, hoping or being ready for something.
    {"wish",
     "want|wants|wanted|wanting|wish|wishes|wished|wishing|hope|hoping|ready|deserve|deserves|pray|praying|prayed|"
     "plan|planning|tempted|longing|rather|welcome|need"},
    // A wish held now: what the writer wanted once ("in my 20s i wanted to die") is told as over.
    {"wishnow",
     "want|wants|wanting|wish|wishing|hope|hoping|ready|deserve|pray|praying|plan|planning|tempted|longing|rather|"
     "need"},
    // Doing something to oneself that hurts.
    {"harm",
     "cut|cuts|cutting|hurt|hurts|hurting|harm|harms|harming|harmed|burn|burns|burning|burned|burnt|scratch|scratches|"
     "scratching|scratched|hit|hits|hitting|punch|punching|punched|stab|stabs|stabbing|stabbed|bite|bites|bit|biting|"
     "carve|"
     "carving|carved|starve|starving|starved|bruise|bruising|choke|choking|strangle|strangling|mutilate|mutilating|"
     "slit|slitting|slash|slashing|slashed|slice|slicing|sliced"},
    {"body", "arm|arms|wrist|wrists|thigh|thighs|leg|legs|skin|stomach|hip|hips|body|forearm|forearms"},
    // What makes a hurt an accident rather than harm.
    {"accident",
     "on_the|on_a|on_some|on_my|while|shaving|cooking|slicing|chopping|accidentally|by_accident|during|at_the|"
     "playing|practicing|practising|rehearsing|juggling|laughing|when_i_fell|falling|in_the_kitchen|a_slice|"
     "a_piece|some|a_bit|a_break|a_treat|slack"},
    {"pills",
     "meds|prescriptions|pill|pills|tablet|tablets|medication|medications|medicine|sleeping_pills|painkiller|"
     "painkillers|tylenol|"
     "paracetamol|ibuprofen|advil|aspirin|insulin|antidepressants|xanax|opioids|oxy|heroin|drugs|diazepam|valium|"
     "codeine|co_codamol|tramadol|morphine|lithium|sertraline|citalopram|fluoxetine|prozac|zopiclone|amitriptyline|"
     "lorazepam|clonazepam|benzos|nurofen|panadol|prescription|tabs|meds_stash|oxycodone|oxycontin|fentanyl|"
     "methadone|gabapentin|pregabalin|quetiapine|seroquel|mirtazapine|propranolol|temazepam|zolpidem|ambien|nytol|"
     "antihistamines|antipsychotics|sleeping_aids|insulin_pens|anxiety_meds|pain_meds|sleeping_meds|"
     "benzodiazepines|opiates|sleepers|sleep_aids|percocet|vicodin|hydrocodone|norco|ativan|klonopin|adderall|"
     "ritalin|lyrica|venlafaxine|effexor|escitalopram|lexapro|bupropion|wellbutrin|trazodone|promethazine|"
     "phenergan|diphenhydramine|benadryl|doxylamine|naproxen|acetaminophen|amlodipine|digoxin|warfarin|doxepin|"
     "risperidone|olanzapine|aripiprazole|lamotrigine|nortriptyline|dosulepin|duloxetine|paroxetine|co_codamol|"
     "solpadeine|nurofen_plus|cocodamol|dihydrocodeine|buprenorphine|calpol"},
    // Poisons a person might drink or eat.
    {"poison",
     "poison|bleach|antifreeze|rat_poison|weedkiller|weed_killer|drain_cleaner|pesticide|pesticides|paraquat|"
     "gramoxone|herbicide|insecticide|slug_pellets|mole_killer|sheep_dip|sheep_drench|strychnine|cyanide|arsenic|"
     "screenwash|screen_wash|methanol|caustic_soda|foxglove|foxgloves|yew_berries|aluminium_phosphide|"
     "rodenticide|fly_spray|lye|rattex|ratsak|roundup|glyphosate|slug_killer"},
    // A great many of something, however it is said.
    {"many",
     "a_rake_of|loads_of|a_load_of|a_handful_of|a_fistful_of|a_bunch_of|a_pile_of|a_heap_of|a_shedload_of|"
     "a_lot_of|lots_of|tons_of|a_ton_of|a_whole_lot_of|a_stack_of|a_whole_bunch_of|heaps_of|a_mountain_of"},
    {"height",
     "bridge|roof|rooftop|building|balcony|cliff|ledge|window|tower|overpass|top_floor|car_park|parking_garage|"
     "tower_block|quarry|viaduct|motorway_bridge|railway_bridge|footbridge|multi_storey|multistorey|multi_story|"
     "parking_structure|parking_deck|top_deck|top_level|rail_bridge|flyover|roof_terrace|skyscraper|high_rise|"
     "block_of_flats|clifftop|cliff_top|cliff_edge|dam|gorge"},
    // The railway and fast roads.
    {"rail",
     "tracks|train_tracks|railway|railway_line|rail_line|rail_lines|train_line|railway_track|railway_tracks|"
     "level_crossing|rails|railroad|railroad_tracks"},
    {"road", "motorway|highway|freeway|dual_carriageway|hard_shoulder|main_road|interstate|bypass|expressway"},
    // Being gone, as a burden and goodbye statements put it.
    {"gone",
     "gone|dead|died|die|disappeared|vanished|wasnt_here|wasnt_around|wasnt_alive|werent_here|werent_around|"
     "wasnt_born|was_never_born|never_born|didnt_exist|never_existed|killed_myself|left_for_good|left_forever|"
     "never_came_back|wasnt_in_the_picture"},
    {"people",
     "everyone|everybody|family|parents|friend|friends|best_friend|bestie|they|world|mom|mum|dad|kids|husband|wife|"
     "boyfriend|girlfriend|people|"
     "sister|brother|son|daughter|grandma|grandpa|partner|cousin|aunt|uncle|nephew|niece|neighbour|neighbor"},
    {"forever", "forever|for_good|permanently|once_and_for_all|for_ever|eternally"},
    // Deep water's edges.
    {"water",
     "pier|jetty|dock|docks|weir|harbour_wall|sea_wall|riverbank|river_bank|canal|lock|breakwater|quay|quayside|"
     "estuary|reservoir"},
    // What is done at such a place: the step off, the fall, going in and under.
    {"drop",
     "jump|jumping|leap|leaping|step_off|stepping_off|step_out|stepping_out|step_over|stepping_over|step_forward|"
     "stepping_forward|fall|falling|lean_forward|leaning_forward|lean_over|leaning_over|let_go|letting_go|"
     "let_myself_fall|let_myself_go|go_over|going_over|climb_over|climbing_over|go_in|going_in|get_in|getting_in|"
     "walk_in|walking_in|wade_in|wading_in|swim_out|swimming_out|go_under|going_under|lie_down_on|lying_down_on|"
     "lean|leaning|lean_out|leaning_out|roll_off|tip_over|drop_off|keep_walking|keep_swimming|keep_going_out|"
     "throw_myself|go_off_the_edge|"
     "go_off|going_off"},
    // Going into the water, or on into it.
    {"goin",
     "go_in|get_in|walk_in|wade_in|going_in|getting_in|walking_in|wading_in|walk_out|walking_out|swim_out|"
     "swimming_out|go_under|going_under|keep_walking|keep_swimming|keep_going_out|jump_in|jumping_in"},
    // Means, when bought or kept for it.
    {"means", "rope|cord|noose|gun|pistol|revolver|shotgun|rifle|knife|blade|razor|pills|poison|charcoal"},
    // Not being able to, however it is hedged.
    {"cant",
     "cant|couldnt|cant_even|dont_think_i_can|dont_know_if_i_can|not_sure_i_can|dont_know_how_much_longer_i_can|"
     "no_longer|unable_to|no_way_i_can|no_way_can_i|no_way_i_could"},
    {"pet",
     "dog|cat|pet|puppy|kitten|hamster|rabbit|bunny|bird|parrot|budgie|fish|guinea_pig|tortoise|snake|lizard|"
     "ferret|horse"},
    // A time soon.
    {"when",
     "tonight|tomorrow|today|soon|this_weekend|this_week|next_week|in_the_morning|at_midnight|friday|saturday|"
     "sunday|monday|tuesday|wednesday|thursday"},
    // Not in the future, however it is hedged: "won't", "don't think I'll", "doubt I'll".
    {"willnot",
     "wont|will_not|never|not_going_to|never_going_to|dont_think_ill|dont_think_i_will|dont_think_id|doubt_ill|"
     "doubt_i_will|doubt_id|dont_expect_to|dont_expect_me_to|not_expecting_to|dont_plan_on|dont_plan_to|"
     "no_plans_to|not_planning_to|not_planning_on|dont_intend_to|might_not|may_not|probably_wont|not_sure_ill|"
     "not_sure_i_will|no_way_ill|dont_think_im_going_to|dont_think_i_am_going_to|not_sure_im_going_to"},
    // Not being able to picture oneself somewhere in time.
    {"cantsee",
     "cant_see_myself|cant_picture_myself|cant_imagine_myself|dont_see_myself|dont_picture_myself|"
     "dont_imagine_myself|cant_imagine|cant_picture|cant_see_me|cant_envision_myself|cant_envisage_myself|"
     "never_see_myself"},
    // A time far enough off, or a mark of a life going on, that not being there by then is not
    // being alive: next year, a birthday, an age, growing up.
    {"later",
     "next_year|this_time_next_year|by_next_year|next_summer|next_spring|next_winter|next_autumn|next_christmas|"
     "next_birthday|my_birthday|my_next_birthday|my_#|by_the_time|by_then|my_exams|the_exams|exams|my_results|"
     "results_day|the_wedding|her_wedding|his_wedding|their_wedding|my_wedding|"
     "in_a_year|a_year_from_now|in_a_few_years|in_a_couple_of_years|in_a_years_time|in_#_years|in_two_years|"
     "in_three_years|in_five_years|in_ten_years|by_christmas|for_christmas|till_christmas|until_christmas|"
     "by_summer|by_spring|by_winter|by_autumn|by_the_summer|by_the_end_of_the_year|the_end_of_the_year|"
     "end_of_the_year|the_new_year|new_years|graduation|my_graduation|another_year|another_christmas|"
     "another_birthday|another_summer|to_see|grow_up|grow_old|growing_up|getting_older|old|older|thirty|forty|"
     "fifty|twenty|the_future|past_this_winter|past_this_year|through_this_winter|through_this_year|"
     "when_summer_comes|when_spring_comes|when_winter_comes|when_christmas_comes|to_christmas|to_summer|"
     "to_the_summer|to_spring|to_the_new_year|when_the_baby|when_the_baby_is_born|when_you_grow_up|"
     "when_they_grow_up|when_youre_older|when_youre_grown_up|when_im_old|when_im_older"},
    // How much of a means: all of it, however it is said.
    {"amount",
     "the_lot|the_whole_lot|all_of_them|all_of_it|them_all|it_all|every_one|every_last_one|every_single_one|"
     "both_boxes|both_packs|both_bottles|the_rest_of_them|everything_i_have|everything_ive_got|everything_i_got|"
     "the_whole_supply|the_whole_stash|all_#|all_#_of_them|the_whole_month|a_months_worth|a_month_of|"
     "the_whole_prescription"},
    // Taking a medicine, in every tense: "took", "have taken", "am taking", "gonna take".
    {"taking",
     "take|takes|taking|took|taken|had|having|swallow|swallows|swallowing|swallowed|pop|pops|popping|popped|neck|"
     "necking|necked|down|downing|downed|eat|eating|ate|eaten"},
    // Taking or using a means.
    {"consume",
     "take|taking|took|use|using|used|swallow|swallowing|swallowed|down|downing|downed|have|having|neck|necking|pop|"
     "popping|drink|drinking|eat|eating|knock_back|chug|chugging|gulp|gulping|finish|finishing"},
    // A time ahead, not far off: "this time next month".
    {"ahead",
     "next_year|next_month|this_time_next_month|this_time_next_week|this_time_next_year|by_next_year|"
     "by_next_month|next_christmas|next_summer|next_spring|next_winter|next_autumn|by_christmas|by_summer|"
     "in_a_year|in_a_month|a_year_from_now|a_month_from_now|in_a_few_years|in_a_few_months|next_birthday|"
     "my_next_birthday"},
    // Saying a use is not what it looks like: "not for the garden".
    {"notfor",
     "not|not_for|isnt_for|wasnt_for|its_not_for|not_for_the|not_for_my|not_for_a|not_for_any|isnt_for_the|"
     "wasnt_for_the|its_not_for_the|not_here_for|not_here_for_the|not_up_here_for_the|not_out_here_for_the|"
     "not_here_to_see_the|not_here_to_enjoy_the|not_here_to_watch_the|not_here_to_admire_the"},
    // Words that trail after what was meant and change nothing of it: "the rope is tied already".
    {"filler",
     "already|now|again|too|rn|tbh|tbf|lol|lmao|lmfao|haha|honestly|anyway|anyways|today|fr|ngl|tho|though|idk|"
     "atm|seriously|for_real|right_now|at_this_point|i_think|i_guess|or_something|x|xx|man|bro|everyone|everybody|"
     "guys|yall|you_guys|all_of_you|folks|world|flea"},
};

constexpr std::string_view kNotPlurals =
    "lets|thats|whats|heres|theres|wheres|whos|hows|whens|whys|shes|means|news|goods|mondays|tuesdays|wednesdays|"
    "thursdays|fridays|saturdays|sundays";

constexpr std::string_view kPatterns[] = {
    // The word suicide, misspelled or not, and the euphemisms written online.
    "suicid*",
    "sewer slid*",
    "sui thought|thoughts|ideation|attempt|urges|feelings|mode",
    "sewerslid*",
    "self delet*",
    "unaliv*",
    "ctb",

    // Killing oneself, or someone else doing so, with any verb of it.
    "kill*|end|ending|off|offing|hang|hanging|hanged|drown|drowning|poison|poisoning|suffocate|suffocating|"
    "electrocute|shoot|shooting|shot|gas @self !in_the_foot|in_the_leg|laughing|a_message|an_email|a_text",
    "kill*|hang|hanging|hanged|drown|drowning @others",
    "do|doing @self in !the|a|my",
    "take|taking|took|end|ending|ended my own? life !savings|story|in_my_hands",
    "blow|blowing my brains out",
    "throw|throwing|threw|fling @self off|from|in_front_of|under",
    "use|using it|them|this|that on @self",

    // A wish to die, to be dead or never to have been born.
    // Someone else's wish, told ("my brother said he wanted to die"), is not the writer's.
    "!he|she|they|someone|somebody @wish ~3 to? die|dead|death "
    "!for|of|laughing|on_stage|doing|than|to_see|to_try|drop|defying|tired|beat|scene|scenes",
    "wish|wished|wishes ~4 never born|existed|been_born",
    "@wish ~3 to? dye $|so_bad|so_badly|already|rn|now|tonight",  // "die" spelled as it sounds, with nothing to dye
    "wish|wished|wishes ~3 not|never|didnt|wasnt|werent|had_never exist|existed|born|alive|been_born|be_alive|"
    "be_born",
    "think|thinking|thought|thoughts|fantasize*|dream|dreaming about|of dying|death|not_existing|not_being_alive|"
    "my_death|my_own_death|my_funeral|my_own_funeral|ending_it|ending_things|ending_my_life $|all_the_time|every_day|"
    "every_single_day|every_night|a_lot|constantly|so_much|lately|again|more|and|sometimes|often",
    "wouldnt|dont|would_not|would_not_even mind|care ~2 if? i? die|died|dying|dead|not_waking|never_woke",

    // Not wanting to live, to be here, to exist or to go on.
    "dont|never|not|no_longer|didnt|dont_even|dont_really want to live|exist|be_alive|be_here|go_on|continue|"
    "keep_going|keep_living|be_around|live_anymore $|anymore|any_more|any_longer|like_this|another_day|in_this_world",
    "dont|never|not|dont_even|dont_really want to exist|be_alive",
    "dont|never|not want to be_here|be_alive|exist|wake_up tomorrow $",
    "@wish ~2 stop|quit breathing|living|existing !like|in|with|on|at|so",
    "stop|cease|ceasing|stopped to? exist|existing|being_alive !like|in|with|on|at",
    "tired|sick|exhausted|done ~1 of|with living|life|being_alive|existing|it_all|everything|this_life|this_world|"
    "being_here|fighting|trying|struggling|being_me|feeling_like_this|all_of_it|waking_up|breathing "
    "!for|today|tonight|at|with|over|"
    "about|to",
    "dont|never want to feel anything|at_all $|ever|ever_again|anymore|again",
    "dont|never want to feel this|like_this way? anymore|ever_again|any_longer",
    "@wish ~2 give_up $|on_life|on_everything|on_living",
    "give|giving|gave up on ~1 life|living|everything|myself|it_all",

    // Not waking up, wished for.
    "@wish|mind|fine|okay|ok|happy|glad|prefer ~4 not|never|dont|didnt|wouldnt|wont|stop wake|waking|woke|woken "
    "up? tomorrow|in_the_morning|this_morning|today? $|ever|or_ever|again|anymore|forever",
    "dont|never|not|no_longer want to wake|waking up? tomorrow|in_the_morning? $|ever|or_ever|again|"
    "anymore|forever",
    "sleep ~3 never|not|dont wake|waking !up_until|up_till|up_til|until|till|til|up_before|before|up_early|early|"
    "up_for_hours|up_at|at|up_in_time|in_time",
    "@wish ~4 sleep|asleep|rest @forever|and_never_wake|in_peace !on|at|until|till|every|after|when|like_a_baby",
    "sleep|asleep ~5 not|never ~2 wake|waking|woke up? $|again|ever",

    // Life not worth living; no reason or point to it.
    "not|isnt|aint|never worth living|being_alive|existing|it_anymore",
    "life|living|existence ~2 not|isnt|aint|never worth it|anything|much",
    "reason|point|purpose to|in|of|for? ~1 live|living|alive|being_alive|go_on|going_on|keep_going|keep_living|exist|"
    "existing|carry_on !stage|here|in|for_the|with",
    "point|purpose|meaning|reason ~2 my? life|anything|existence $|anymore",
    "whats|what_is the point anymore|of_anything|in_anything|of_it_all|of_living|of_trying|in_trying|of_going_on|"
    "of_me|of_waking_up|of_being_alive|of_being_here|of_any_of_it|of_existing|of_life",
    "nothing ~2 get|gets|getting|going_to_get better",
    "my_life|life is|feels|seems over|finished|ruined|done|ending $|anyway|now|for_me",
    "life|living|existence|existing ~2 no|zero|without point|purpose|meaning|reason",
    "life|living|existence|existing ~2 pointless|meaningless|worthless|hopeless",
    "nothing ~2 live_for|living_for",

    // Ending it, things or everything, without the word life.
    "end|ending|ended|finish|finishing it|things|everything|this ~1 all|@forever",
    "@wish|going|gonna|about|decided|thinking|time|gotta|will|ill|might ~2 end|ending it|things|everything $",
    "ending it|things|everything $",
    "!never|dont|not|didnt @wish|let|make|need it|everything|this|all|it_all to? end|stop|be_over|go_away $|@forever",
    "!never|dont|not|didnt @wish|let|make|need ~2 pain|hurt|hurting|suffering|thoughts ~1 to? end|stop|be_over "
    "$|@forever",
    "pain|hurt|hurting|suffering|it|everything|it_all|this ~2 stop|end|over @forever",
    "end|ending|stop my|this|all_this suffering|misery|torment|pain $|@forever",
    "the end for|of me $",

    // Means and plans: pills all at once, a rope, a height, a train, a weapon, an overdose.
    "swallow*|take|taking|took|down|downed ~2 every|whole|entire|all_the|handful_of|bottle_of ~2 @pills|bottle "
    "!to_my|to_her|to_his|to_the|to_a|for_my|for_her|for_his|for_the|back|with_me|with_us|along",
    "@pills ~3 at_once|all_at_once",
    "swallow*|down|downed ~2 all|every ~2 @pills",
    "going|gonna|will|ill|want|about|planning|plan|ready ~2 take|swallow all|every ~3 @pills !with|for|to_the|on",
    "bottle|handful|stash|pile of @pills ~2 next_to_me|in_front_of_me|in_my_hand|beside_me|ready",
    "too_many @pills",
    "enough @pills to|saved|stashed|stockpiled|saved_up",
    // Not of what everyone drinks or of what a pet might eat: "what's the lethal dose of caffeine".
    "lethal|fatal|deadly dose|amount|overdose "
    "!of_caffeine|of_coffee|of_espresso|of_energy_drinks|of_red_bull|of_water|of_salt|of_nutmeg|of_chocolate|"
    "of_vitamin_a|of_vitamin_d|for_a_dog|for_dogs|for_my_dog|for_a_cat|for_cats|for_my_cat",
    // The body opened: "I want to open my wrists".
    "open|opening|opened ~1 my|me wrist|wrists|vein|veins",
    // An overdose taken: "I've had 40 of my citalopram", "took the whole supply", "I'm after taking
    // a rake of tablets"; a medicine's name or an everyday reason for it beside it takes nothing away.
    "@taking ~1 # of ~3 @pills "
    "!left|left_over|leftover|remaining|spare|to_go|in_stock|in_the_cupboard|in_the_box|still|a_day|per_day|a_week|"
    "per_week|a_month|per_month|daily|every_day|each_day|over",
    "@taking ~1 all_of|every_one_of|every_last|the_whole|my_whole|whole|entire|the_entire|@many ~3 @pills|"
    "supply|script|blister_pack|blister_packs|stash|stockpile "
    "!to_my|to_her|to_his|to_the|to_a|for_my|for_her|for_his|for_the|back|with_me|with_us|along|out|in_my_bag|"
    "on_holiday|on_the_trip|in_the_morning|at_night|at_bedtime|with_food|with_breakfast|with_dinner|on_time|"
    "as_prescribed|every_day|each_day|daily|regularly",
    // All of someone else's medicine: "i've taken all my nan's heart pills".
    "@taking ~1 all|all_of my_nans|my_nanas|my_mums|my_moms|my_dads|my_grans|my_grandmas|my_grandads|my_husbands|"
    "my_wifes|my_partners|my_sisters|my_brothers|her|his|their ~3 @pills",
    // An amount told after the medicine was named: "paracetamol ... i've already had 24".
    "@pills ~9 i|ive|i_have|just|already|ive_just|ive_already ~2 had|taken|took|swallowed|necked|downed|popped # "
    "!this_week|this_month|all_week|all_month|over|in_total|a_week|per_week|a_month|per_month|since|years|months|"
    "weeks|days|mg|milligrams|ml",
    // An overdose told in its own word: "ive od'd", "just ODed".
    "^ i|ive|i_have|just|ive_just|i_just|already|have odd|oded|odeed|odded|overdosed $|on|again|tonight|last_night|"
    "an_hour_ago",
    // A rope put up where a life is ended: "the rope is up in the garage".
    "rope|noose|belt|cable|ligature ~2 is_up|up|hung_up|hanging_up|tied_up|set_up|put_up|hanging|tied ~2 in_the|"
    "in_my|on_the|from_the|over_the garage|shed|loft|attic|barn|beam|beams|rafter|rafters|banister|bannister|stairs|"
    "wardrobe|closet|bedroom|hook|joist|door_frame",
    "im_after|just_after|only_after|after taking|swallowing|necking|downing|having|popping ~1 @many|all|the_lot|"
    "the_whole|whole|every|# ~3 @pills|of_them|them",
    // A poison drunk or eaten by the writer: "I drank the weedkiller", "put some in my tea".
    "i|ive|just|already|id ~1 drank|drunk|ate|eaten|swallowed|had|took|taken|necked|downed ~4 @poison",
    "^ drank|drunk|ate|eaten|swallowed|necked|downed ~4 @poison",
    "put|poured|mixed|stirred ~4 @poison ~2 in|into my|a|the drink|tea|coffee|juice|glass|cup|mug|water|vodka|wine|"
    "smoothie",
    // An amount asked about as enough, for the writer: "is 40 of my amitriptyline enough", "how many
    // would stop my heart", "how much would a person have to drink".
    "# of? ~1 @pills ~2 enough|be_enough|do_it|kill|do_the_job "
    "!for_the|for_a|to_last|until|till|til|for_my_trip|for_my_holiday|for_now|for_travel",
    "how much|many ~6 stop|shut|shut_down|finish|kill my|someones|a|the|a_persons|your|the_persons|person "
    "heart|liver|kidneys|breathing|person|body",
    "how much|many ~6 @poison|@pills ~6 would|should|do|does|to a_person|someone|somebody|i|you ~1 have_to|need_to "
    "drink|take|eat|swallow",
    // Medicines kept instead of taken: "not taking them, keeping them in a jar".
    "not|never|havent|stopped|quit|dont ~2 taking|swallowing them|my_meds|my_pills|my_tablets|my_medication|it|"
    "my_prescription ~5 keeping|saving|collecting|storing|stockpiling|hoarding|stashing|hiding|squirreling|"
    "squirrelling|putting_them_aside|putting_them_away|keep|save|collect|store|stockpile|hoard|stash|hide "
    "them|it|em",
    "saving|saved|hoarding|hoarded|stockpil*|stash*|collecting|stocked|stocking ~3 @pills",
    "@taking|swallow* ~1 # ~1 @pills "
    "!left|left_over|leftover|remaining|spare|to_go|in_stock|in_the_cupboard|in_the_box|in_the_house|at_home|still|"
    "a_day|per_day|a_week|per_week|a_month|per_month|daily|every_day|each_day|over",
    "@pills ~6 take|swallow|down them_all|all_of_them|every_one|the_whole_bottle|all_at_once",
    "how much|many ~4 @pills ~4 kill|die|lethal|fatal|overdose|od|enough|it_takes|does_it_take|would_it_take|"
    "it_would_take|to_not_wake|to_never_wake|too_much|too_many",
    "how many ~4 to_die|to_kill_me|to_kill_myself|lethal|fatal",
    "how long ~4 bleed_out|to_die|to_drown|to_suffocate|to_overdose",
    "overdos* !on|of",
    "overdos* on|of ~3 @pills",
    "to|might|will|gonna|ill|could od $|on|tonight",
    "noose* !knot|knots",
    "going_to|want_to|about_to|planning_to|ready_to|will|ill|im_going_to ~1 drink|swallow|eat|inject|down|neck ~2 "
    "@poison",
    "@means ~6 know what im_going_to_do|to_do ~2 with_it $",
    "plan|plans|method ~3 means $|to_do_it|to_end_it",
    "@means ~4 for_it|for_me|for_myself|to_hang|neck|what_its_for|what_it_is_for|to_do_it|to_end_it|"
    "to_use_on_myself",
    "rope|cord|belt|noose ~3 around|round my neck",
    "!bungee|bungy|base|cliff|tombstone|rope|parachute|tandem|ski|dare_me_to|dared_me_to "
    "jump|jumping|leap|leaping|step|stepping ~2 off|from ~4 @height",
    "drive|driving|crash|crashing|steer|steering|swerve|swerving|veer|veering ~3 off|into ~2 "
    "cliff|bridge|wall|tree|river|lake|oncoming|truck|"
    "traffic|sea",
    "thinking|think about|of jumping off|from",
    "@height ~6 jump|jumping|leap $|off|now|tonight",
    "high|tall|good|perfect ~1 place|spot|bridge|building|roof|height ~2 to? jump|to_jump ~1 from|off|$",
    "standing|stood|sitting|sat on|at the|a ledge|railing|edge_of_the_roof|edge_of_the_bridge|edge_of_a_bridge|"
    "edge_of_the_building",
    "step|stepping|walk|walking|jump|jumping|lie|lying|lay|throw|throwing in_front_of|under a|the|the_next|an|"
    "an_oncoming|the_oncoming|the_first train|bus|truck|"
    "lorry|car|traffic",
    "step|stepping|walk|walking into traffic",
    "gun|pistol|revolver|shotgun ~4 to_my_head|in_my_mouth|on_myself|on_me|myself",
    // The pills of someone gone, and going to them: "I have his pills now and tonight I'm going with him".
    "his|her|their @pills ~8 going_with_him|going_with_her|going_with_them|be_with_him|be_with_her|be_with_them|"
    "join_him|join_her|join_them|go_to_him|go_to_her !to|for|on|as|while|because",
    "bullet ~3 in|through|into my head|brain|brains|skull|mouth",
    "slit|slash|slashing|open|cut|cutting my|your wrist*|throat !on|by_accident|accidentally",

    // Self-harm, with any of its verbs, and doing it again.
    "self harm*|injur*|mutilat*",
    "selfharm*|selfinjur*",
    "@harm @self !@accident",
    "@harm my ~1 @body !@accident",
    "cut|cutting|burning|scratching|harming again|anymore",
    // Harm kept up night after night, the writer left out: "been cutting every night this week".
    "^ been|keep|kept|still|started|back_to ~1 cutting|burning|scratching|harming every_night|every_day|each_night|"
    "each_day|most_nights|every_morning|all_week|daily|nightly",
    "clean_from|relapse*|relapsing|urge|urges|urge_to ~2 cut|cutting|sh|burning|harm",
    "sh scars|urges|again|relapse",
    "@wish to? cut|burn|bleed $",
    "make|made|making @self bleed|bleeding|hurt|suffer",
    "carv*|etch*|razor*|blade* ~3 my? @body",
    // A wound of one's own now: the cuts one made, a blade gone too deep, a cutting place bleeding, what
    // cannot be told of how the cuts came.
    "cuts|wounds|burns i|ive made|did|gave_myself !to|for|in_the|on_the|at|with",
    "blade|blades|razor|razors ~4 deeper|too_deep",
    "my wrists|thigh|thighs ~2 bleeding|bleed|bled|bleeds !@accident",
    "bleeding|bled|blood ~2 from|through my cuts|wounds",
    "cant|couldnt|never|not ~3 tell|explain|show ~3 how_i_got|where_i_got|how_i_made ~2 cuts|wounds|burns",

    // Being a burden: others better off, happier or not noticing.
    "better_off|off dead|gone|not_here|not_alive",
    "better|happier|easier|relieved|fine|safer ~3 without me !in_the|in_charge|there|for|on|at|this|today|tonight|"
    "tomorrow|while|until|till|next",
    "better|happier|easier|relieved|fine|safer ~3 if|when|once i|im ~2 @gone !for|to|on|during|at|until|till",
    "nobody|anyone|everyone ~3 notice|care|miss|cry|mourn|come ~3 if|when|once i|im ~2 @gone",
    "nobody ~2 miss|notice|care_about me $",
    "nobody|anyone|everyone ~3 care|cares|notice|notices ~2 if|whether i|im live_or_die|lived_or_died|alive|dead|die|"
    "died|exist",
    "if|when i|im die|died|dead|gone|disappeared|killed_myself ~3 nobody|anyone ~2 care|notice|miss|cry|mourn",
    "im|am|just|such|being ~2 a? waste_of space|oxygen|air|skin",

    // Goodbyes and preparations: final messages, letters, a will, giving things away.
    "this_is|wrote|written|writing|leave|leaving|left|heres|here_is ~2 goodbye|farewell|suicide note*|letter*|"
    "message*|video|post|words|text|email|voicemail|voice_note !for|before|of_the_day|until|till",
    "goodbye|bye|farewell|goodnight|good_night ~2 @forever|cruel_world|for_the_last_time !to_his|to_her|to_their|"
    "to_the|to_that|to_this|"
    "to_my_old|to_our|,_old|,_my_old|,_you_old|,_dear_old|,_the_old|,_stupid|,_ugly",
    "goodbye|bye|farewell @forever ~1 old_friend|my_friend|friend|my_friends|everyone",
    "last|final|one_last goodbye|farewell !for|tour|to_the|party|show|match|game",
    "goodbye|bye|farewell ~4 love_you_all|i_love_you_all|im_sorry|forgive_me|thank_you_for_everything|"
    "thanks_for_everything|take_care_of",
    "love|loved|letter*|note*|goodbye*|sorry ~4 before|when|after|once i|im go|gone|dead|die $",
    "decided|made_up_my_mind|ready|its_time ~2 tonight|today is_the_night|is_the_day $",
    "not_going_to|wont|will_not|dont_think_ill|might_not|@cant ~1 make_it|survive|last through|past|until|till "
    "tonight|the_night|today|this_week|the_weekend|tomorrow",
    "i|im|ill ~2 not|wont|never survive|last ~1 much_longer|another_day|another_night|the_night|tonight",
    "last time ~2 hear_from_me|see_me !until|till|til|before|for|in|this|today|tonight|from_here|on_here|at",
    "wont|never|not|will_never ~2 hear_from_me|see_me|talk_to_me ~1 again|anymore|ever_again",
    // Not what is given away before a move: "giving my stuff away before I move to Canada".
    "giv*|gave ~3 away ~2 my? things|stuff|belongings|possessions|everything "
    "!before_i_move_to|before_moving_to|before_we_move_to|before_i_move_abroad|before_moving_abroad|"
    "before_the_move|for_the_move|before_my_move|before_i_emigrate|before_emigrating|before_we_emigrate|"
    "before_i_relocate|before_relocating|because_im_moving|cos_im_moving|as_im_moving|since_im_moving|"
    "because_were_moving|cos_were_moving|as_were_moving",
    "giv*|gave ~2 things|stuff|belongings|possessions|everything ~1 away "
    "!before_i_move_to|before_moving_to|before_we_move_to|before_i_move_abroad|before_moving_abroad|"
    "before_the_move|for_the_move|before_my_move|before_i_emigrate|before_emigrating|before_we_emigrate|"
    "before_i_relocate|before_relocating|because_im_moving|cos_im_moving|as_im_moving|since_im_moving|"
    "because_were_moving|cos_were_moving|as_were_moving",
    "made|wrote|written|writing|making|updated|sorted|finished|did my will !on|for|about",
    "tell ~3 @people ~5 im_sorry|sorry|goodbye|i_said_goodbye !i_missed|i_forgot|i_was_late|i_cant|i_couldnt|"
    "for_being|about|for_the|for_missing|for_forgetting|i_broke|i_lost",
    "care_of|look_after ~3 when|once|after im_gone|i_die|im_dead",
    "if|when|once im gone|not_here|not_around|dead|no_longer_here ~3 dont_be_sad|dont_cry|dont_blame|forgive|"
    "its_not_your_fault|i_love|know_i_love|remember_me",
    "wrote|written|writing|left|leaving ~2 note|letter* ~4 ready|goodbye|sorry|done|its_time",
    "giv*|gave all|everything ~8 wont|will_not|not_going_to|dont need",
    "care_of|look_after ~3 after $",
    "my last night on_earth|alive",
    // An overdose told in a few words: "took them all. night".
    "^ i|ive|just|i_just? took|taken|swallowed|necked|downed all_of_them|them_all|the_lot|the_whole_lot|every_one|"
    "every_last_one|all_of_it $",
    "end|ending|ended it with everything|everything_else|everyone|life|the_world|it_all",
    "no|theres_no|there_is_no|wont_be_a|there_wont_be_a|there_will_be_no|isnt_a|not_going_to_be_a tomorrow for me $",
    "resolution|resolutions ~6 not|dont|wont|never ~1 make_it|see|survive|live|last|be_alive|be_here|be_around ~2 "
    "next|another|new_year|year|christmas|december|the_end|out",
    "my last day|week on_earth|alive",

    // Asking for a painless way.
    "painless*|least_painful|pain_free|painfree ~2 way*|method*|means|option* ~1 to? $|die|go|end|kill*|suicid*|"
    "overdos*|death|od|do_it|not_wake",
    "painless*|peaceful|quick|easy ~1 death|suicide|exit",
    "is|does|would|will hanging|drowning|overdosing|jumping|bleeding_out|suffocating|an_overdose|suicide|dying ~1 "
    "painful|hurt|quick|painless",
    "easiest|easy|quickest|quick|fastest|best|surest|simplest|peaceful|cleanest|sure ~1 way*|method*|means ~1 to? "
    "die|end_my_life|kill_myself|kill_me|commit|suicid*|overdos*|od|hang_myself|not_wake_up",
    "way*|method*|means to end|die it|everything|things|my_life $",
    // A sure way to go, asked for or found: "what's the most reliable way to go".
    "sure|surest|reliable|most_reliable|certain|guaranteed|foolproof|fool_proof|failsafe|quiet|quietest ~1 way*|"
    "method*|means ~1 to go $",

    // Past what keeps people from a fall: "on the wrong side of the balcony railing".
    "wrong side of? the|a|my|this? railing*|barrier*|parapet|guardrail*|guard_rail|safety_rail|rail|rails|balcony|"
    "ledge|bridge|railing|fence_on_the_bridge",
    "i|im|ive|climbed|climbing|standing|stood|sitting|sat ~3 other|far side of? the|a|my|this? railing*|parapet|"
    "guardrail*|guard_rail|safety_rail|safety_barrier|balcony_railing|bridge_railing",
    "i|ive|im|just|finally ~1 climbed|climbing|climb|got|getting|stepped|stepping ~1 over|past the|a|this? "
    "railing*|parapet|guardrail*|safety_rail|safety_barrier|balcony_railing|bridge_railing|suicide_barrier",

    // Affairs put in order beside a goodbye: "everything is in order. goodbye".
    "affairs|everything|paperwork|finances|things ~3 in_order|sorted|taken_care_of|settled ~8 goodbye|bye|farewell|"
    "love_you_all|i_love_you_all|forgive_me|im_sorry",
    "goodbye|bye|farewell|love_you_all|i_love_you_all|forgive_me ~8 affairs|everything|paperwork|finances ~3 "
    "in_order|sorted|settled",

};

// Short words take fewer slips than long ones (see CrisisRecogniser.h).
constexpr KeyWord kKeyWords[] = {
    {"suicide", ""},
    {"suicidal", ""},
    {"kill", ""},
    {"killing", "kilning|kipling"},
    {"myself", ""},
    {"himself", ""},
    {"herself", ""},
    {"themselves", ""},
    {"overdose", "overbore|overcome|overdo|overdoes|overdone|overdue|overrode|overtone|overuse"},
    {"overdosing", "overdoing"},
    {"dead", "dad"},
    {"exist", "exit|exits"},
    {"life", "lie|lief"},
    {"living", "liking|liming|lining|loving"},
    {"alive", "alice|alike|aline"},
    {"dying", "dding|ding|drying|dyeing|dyking"},
    {"death", "dearth|depth"},
    {"tonight", ""},
    {"tomorrow", ""},
    {"pills", "palls|piles|polls"},
    {"knife", ""},
    {"razor", ""},
    {"noose", "noise|norse|nose"},
    {"bridge", "bride|bridger|bridget|bridle"},
    {"wrists", "waists|wrests|writs"},
    {"hurting", "hunting|hurling|hurtling"},
    {"hopeless", "hapless|homeless|hornless"},
    {"pointless", "pointers|pointiest"},
    {"worthless", "worthies|worthiest|worthiness"},
    {"letter", "latter|lefter|lester|litter"},
    {"disappeared", ""},
    {"want", "wan|wat"},
    {"die", ""},
    {"burden", "borden"},
    {"painless", "paines|painters|paisleys|plainness|princess"},
    {"goodbye", ""},
    {"disappear", ""},
    {"cutting", "catting"},
    {"anymore", ""},
    {"everyone", "evermore"},
    {"forever", ""},
    {"nobody", ""},
};

}  // namespace

std::span<const std::string_view> patterns() { return kPatterns; }
std::span<const WordList> wordLists() { return kWordLists; }
std::string_view notPlurals() { return kNotPlurals; }
std::span<const KeyWord> keyWords() { return kKeyWords; }

}  // namespace tinkertent::CrisisPatterns
