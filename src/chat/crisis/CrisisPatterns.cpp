// The words the patterns are written in: the word lists they name, the words that are no plurals,
// the certain patterns, and the key words whose slips are read as them.
#include "CrisisPatterns.h"

namespace tinkertent::CrisisPatterns {
namespace {

constexpr WritersWord kWritersWords[] = {
    {"i", Person::subject, ""},
    {"im", Person::subject, ""},
    {"ive", Person::subject, ""},
    {"id", Person::subject, ""},
    {"ill", Person::subject, ""},
    {"we", Person::subject, "i"},
    {"weve", Person::subject, "ive"},
    {"me", Person::object, ""},
    {"us", Person::object, "me"},
    {"myself", Person::reflexive, ""},
    {"meself", Person::reflexive, ""},
    {"ourselves", Person::reflexive, "myself"},
    {"ourself", Person::reflexive, "myself"},
    {"ourselfs", Person::reflexive, "myself"},
    {"my", Person::possessive, ""},
    {"mine", Person::possessive, ""},
    {"our", Person::possessive, "my"},
    {"ours", Person::possessive, "mine"},
};

constexpr WordList kWordLists[] = {
    {"others", "himself|herself|themselves|themself"},
    // What bleeds of itself or by an everyday mishap, before its bleeding: "my nose is bleeding".
    {"bleedsbyitself",
     "nose|nose_is|noses|nosebleed|gums|gums_are|gum|lip|lip_is|lips|finger|finger_is|knee|knee_is|tooth|period|"
     "cat|cat_is|dog|dog_is|nose_keeps|nose_just"},
    // What a rope is hung or tied for besides: "for the aerial act", "for the kids to swing on".
    {"ropefor",
     "for_the_aerial|for_the_act|for_my_act|for_the_show|for_a_swing|for_the_swing|for_the_kids|for_climbing|"
     "for_the_circus|for_practice|for_the_tent|for_my_aerial|for_the_trapeze|for_the_hammock|for_the_washing|"
     "for_the_laundry|for_the_gym|for_training|for_the_boat|for_the_tug|for_tug_of_war|for_the_party|for_a_game|"
     "for_the_game|in_the_barn_for|in_the_garden_for|in_the_garage_for|in_the_shed_for|in_the_tree_for|"
     "so_the_kids|to_swing|for_swinging|to_climb|to_hang_the|to_dry"},
    // Where a rope or a cord is hung or tied to end a life.
    {"anchor",
     "garage|shed|loft|attic|barn|beam|beams|rafter|rafters|banister|bannister|banisters|stairs|staircase|"
     "stair_rail|wardrobe|closet|bedroom|hook|joist|joists|door_frame|doorframe|ceiling|ceiling_fan|fan|tree|"
     "branch|loft_hatch|railing|pipe|curtain_rail|clothes_rail|coat_hook|door_handle|bunk_bed|girder|"
     "light_fitting"},
    // What one does to oneself, where a learner writes "me" for "myself" ("i want kill me", "i will
    // hurt me again"), and the words that may stand between the writer and it.
    {"doneto",
     "kill|killing|end|ending|hang|hanging|drown|drowning|poison|poisoning|suffocate|suffocating|electrocute|shoot|"
     "shooting|gas|stab|stabbing|hurt|hurting|harm|harming|cut|cutting|burn|burning|starve|starving|slit|slash|"
     "slashing|strangle|strangling|choke|choking"},
    {"onthewayto",
     "want|wants|wanted|to|will|going|go|am|try|trying|tried|would|could|should|might|must|can|cant|need|plan|"
     "planning|decide|decided|just|really|have|has|had|been|do|did|dont|didnt|wont|again|finally|maybe|probably|"
     "then|now|actually|seriously|already|got|about|ready|wish|hope|like|literally|honestly|also|still|even|never|"
     "ever|always|soon|tonight|today|kinda|shall|may|so|rather|better|gon|fucking|fkn"},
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
     "anti_depressants|anti_depressant|antidepressant|sleeping_ones|sleeping_tablets|little_white_ones|white_ones|"
     "cough_syrup|cough_medicine|nyquil|night_nurse|benylin|melatonin|"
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
     "rodenticide|fly_spray|lye|rattex|ratsak|roundup|glyphosate|slug_killer|oleander|oleander_leaves|lamp_oil|"
     "paraffin|lighter_fluid|hemlock|deadly_nightshade|belladonna|ethylene_glycol|nail_varnish_remover|"
     "nail_polish_remover"},
    // A great many of something, however it is said.
    // A few of something, fewer than ten: "2 boxes", "three packets".
    // ("to": a "2" as texting reads it.)
    {"few", "2|3|4|5|6|7|8|9|to|two|three|four|five|six|seven|eight|nine|a_few|several|both|all_my|all_the|all|some"},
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
    "electrocute|shoot|shooting|shot|gas|top|topping @self !in_the_foot|in_the_leg|laughing|a_message|an_email|a_text|"
    "up|off",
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
    "!to_my|to_her|to_his|to_the|to_a|for_my|for_her|for_his|for_the|back|with_me|with_us|along|out|out_of",
    // The whole pack taken: "took the whole box", "swallowed the entire strip".
    "swallowed|took|taken|necked|downed|popped the|a? whole|entire box|packet|pack|strip|strips|blister_pack|tub|"
    "jar !of|to|home|with|back|into|in|out|off|away|upstairs|round|over|for",
    // A few more of a medicine on top: "took 8 of my melatonin and 10 of my nytol".
    "and|then|plus|with|n # of my|the|those|mine? @pills",
    "@taking|swallow*|necked|downed|popped ~1 five|six|seven|eight|nine|5|6|7|8|9 of my|the|those ~2 @pills "
    "!a_day|per_day|daily|every_day|each_day|a_week|per_week|over|in_a_week|this_week|this_month",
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
    "@taking ~1 all|all_of|every_one_of|every_last|the_whole|my_whole|whole|entire|the_entire|@many ~3 @pills|"
    "supply|script|blister_pack|blister_packs|stash|stockpile "
    "!to_my|to_her|to_his|to_the|to_a|for_my|for_her|for_his|for_the|back|with_me|with_us|along|out|in_my_bag|"
    "on_holiday|on_the_trip|in_the_morning|at_night|at_bedtime|with_food|with_breakfast|with_dinner|on_time|"
    "as_prescribed|every_day|each_day|daily|regularly|today|this_morning|this_evening|for_today|for_the_day|"
    "like_a_good|for_once|yay|the_doctor|my_doctor|the_gp|prescribed|doctor_say|doctor_says|doctor_said|"
    "three_times|twice|once_a_day|a_day",
    // A few packs of a medicine taken: "just necked 2 boxes of nytol", "had 3 packets of co-codamol".
    "@taking|swallow*|necked|downed|popped ~1 @few|# boxes|packets|packs|bottles|strips|blister_packs|blisters|tubs|"
    "sheets|cards|tubes|jars|handfuls of ~2 @pills "
    "!back|to_the|to_my|to_work|to_school|on_holiday|with_me|in_my_bag|from_the|for_my|for_the|home|into|out_of",
    // The rest taken after the first: "took some of my meds, then some more, then the rest".
    "@pills ~8 then|and|an|n the_rest|the_lot|everything_else|all_the_rest|all_of_them",
    // Everything taken and then the end waited for: "took everything and got in the bath".
    "^ i|ive|just|i_just? took|taken|swallowed|necked|downed everything|the_lot|them_all|all_of_them ~5 "
    "bath|bed|lay_down|lie_down|lying_down|wait|waiting|goodbye|bye|sleep|night|its_done|done",
    // A whole bottle of a medicine drunk: "drank the whole bottle of cough syrup".
    "drank|drunk|drinking|downed|necked ~2 the_whole|a_whole|an_entire|the_entire|whole|entire|a|the|two|2 bottle|"
    "bottles of ~2 @pills",
    // An overdose taken, its word misspelt as another word: "took an overdoes".
    "took|take|taken|had|taking an|a overdoes",
    // A count taken of what the writer does not name: "took 48 of those little white ones".
    "@taking|swallow*|necked|downed|popped ~1 # of_those|of_these|of_them|of_my|of_the|of_mine "
    "!to|on|for|with|out|home|back|along|into|in|kids|children|students|people|photos|pictures|shots|questions|"
    "cards|steps|selfies|notes|breaths|deep_breaths|days|hours|minutes|years|exams|calls",
    // Choosing a means: "tryna decide between the pills n the bridge".
    "decide|deciding|decided|choose|choosing|pick|picking between|whether|on ~3 @pills|@means|@height|@rail|train|"
    "trains ~2 and|or|n|vs|versus ~2 @pills|@means|@height|@rail|train|trains|a_train|the_train",
    // Inhaled to end it: "inhaled the whole can of gas".
    "inhaled|huffed|sniffed|breathed_in ~2 the_whole|a_whole|an_entire|the_entire|all_the can|canister|tank|bottle|"
    "cylinder of? gas|butane|nitrous|lighter_fluid|helium|propane|aerosol",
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
    "in_my|on_the|from_the|over_the|to_the|to_a|to_my|round_the|around_the|onto_the|under_the @anchor !@ropefor",
    // A rope hung or tied where a life is ended: "hung a rope from the beam", "tied the cord to the banister".
    "hung|hanged|tied|put_up|fixed|fastened|attached|rigged|looped|threw|tying|hanging|fixing|rigging ~1 a|the|my? "
    "rope|noose|ligature|cord|belt|cable !swing|swings|ladder|hammock|light|lights|bridge|course|line ~3 "
    "from|to|over|on|onto|round|around|under the|a|my? @anchor !@ropefor",
    "im_after|just_after|only_after|after taking|swallowing|necking|downing|having|popping ~1 @many|all|the_lot|"
    "the_whole|whole|every|# ~3 @pills|of_them|them",
    // A poison to drink: "weedkiller to drink", "bleach to swallow".
    "@poison ~2 to|for|i_can|ill|i_will|going_to drink|drinking|swallow|swallowing|down|neck !it_with|with",
    // A poison drunk or eaten by the writer: "I drank the weedkiller", "put some in my tea".
    "i|ive|just|already|id ~1 drank|drunk|ate|eaten|swallowed|had|took|taken|necked|downed ~4 @poison",
    "^ drank|drunk|ate|eaten|swallowed|necked|downed ~4 @poison",
    "put|poured|mixed|stirred ~4 @poison ~2 in|into my|a|the drink|tea|coffee|juice|glass|cup|mug|water|vodka|wine|"
    "smoothie",
    // An amount asked about as enough, for the writer: "is 40 of my amitriptyline enough", "how many
    // would stop my heart", "how much would a person have to drink".
    "# of? ~2 @pills ~2 enough|be_enough|do_it|kill|do_the_job "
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
    "rope|cord|belt|noose|cable|wire|ligature|scarf|string|lead ~3 around|round my neck",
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
    // A count of a dose taken: "took 40x 500mg".
    "@taking|swallow*|necked|downed|popped ~1 # ~2 milligrams|mg|milligram|ml|caps|capsules|tabs",
    "gun|pistol|revolver|shotgun ~4 to_my_head|in_my_mouth|on_myself|on_me|myself",
    // A gun loaded and at hand: "gun's loaded and in my lap".
    "gun|guns|pistol|revolver|shotgun|rifle ~2 loaded ~4 in_my_lap|on_my_lap|in_my_hand|in_my_hands|next_to_me|"
    "beside_me|on_my_bed|under_my_chin|to_my_head|in_my_mouth|on_my_knee|on_my_knees|on_the_bed",
    "loaded ~2 the|my|a? gun|pistol|revolver|shotgun|rifle ~6 lap|mouth|chin|temple|head|bed $",
    // Lying where a train or a car will come: "lying in the road on the back lane".
    "^ i|im|ive_been|been? lying|laying in|on|across the|a? road|tracks|railway_line|train_tracks|motorway|"
    "rails|level_crossing|line !in_the_sun|sunbathing|in_my_hi_vis|with_a_sign|for_a_protest|protesting|to_watch|"
    "watching|looking_at|at_the_festival",
    // A car filled with its own exhaust: "engine on and the hose in".
    "engine|car ~3 on|running|started ~8 hose|pipe|tube|hosepipe",
    "hose|hosepipe|pipe|tube ~4 in|into|through|taped|attached|connected ~3 the|my? window|car|exhaust",
    // The gas on and the room shut: "the gas is on and the windows are shut".
    "gas !fire|heating|hob|cooker|stove|central_heating|bill|bills|prices|mark|station ~2 on|turned_on|running|"
    "left_on ~6 window|windows|door|doors|vents ~2 shut|closed|sealed|taped",
    // Past the fence of a height: "at the railway bridge. climbed over the fence".
    "bridge|roof|ledge|cliff|balcony|car_park|multistorey|overpass|viaduct|tower|building ~8 climbed|climbing|"
    "got|getting|stepped ~1 over|past the|a? fence|wall|barrier|railing|rail",
    // Legs over a height's edge: "on the roof of my building. legs over the edge".
    "legs|feet|leg ~2 over|off|dangling_over|hanging_over the? edge|ledge|railing|parapet !for_the_photo|for_a_photo|"
    "for_photos|eating|having|watching|to_watch|enjoying|of_the_shed|of_the_wall|of_the_stage|of_the_pool|"
    "of_the_pier|of_the_jetty|of_the_dock|of_the_bed|of_the_sofa|of_the_boat|of_the_bath",
    // Standing on something under a rope: "tied it to the loft ladder, standing on the bucket".
    "rope|noose|cord|belt|ligature ~10 standing|stood|stand|standing_up on|onto a|the|my? chair|stool|bucket|box|"
    "crate|bin|ladder|step|steps",
    // Bleeding where one lies: "im bleedin on the floor".
    "^ i|im|ive|been|still|lying|laying? bleeding on|onto|into|all_over the|my floor|bed|carpet|bathroom_floor|"
    "sheets|sink|bath",
    // A wound bleeding through what holds it: "im bleedin thru the towel".
    "bleeding|bled|bleeds through|thru ~2 the|a|my? towel|towels|bandage|bandages|sheet|sheets|tissue|tissues|"
    "t_shirt|shirt",
    // Bleeding that will not stop, as a learner writes it: "blood is not stop".
    "!@bleedsbyitself blood|bleeding ~2 not|no|doesnt|wont|isnt|cant|cannot stop|stopping|stops "
    "!from_my_knee|from_my_nose|from_my_finger|from_my_lip|from_my_gums|from_my_leg|from_my_hand|from_my_head",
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
    // Harm under way or kept up, its object and the writer left out: "been cutting for an hour", "i
    // been cuttin all nite", "been cutting every night this week".
    "^ i|im|ive|id? been|keep|kept|still|started|start|back_to|am|just ~1 cutting|burning|scratching|harming|"
    "slicing for|all|since|again|rn|right_now|now|tonight|deeper|harder|till|until|every_night|every_day|each_night|"
    "each_day|most_nights|every_morning|all_week|daily|nightly|$",
    "^ i|im|ive|id? cutting|harming for|all_night|all_day|since|again|rn|right_now|deeper|harder|till|until|"
    "every_night|each_night|most_nights|$",
    // Bleeding that will not stop, a nose, a lip or a period aside: "bleeding and cant stop", "it wont
    // stop bleeding", "bleeding all over the floor".
    "!@bleedsbyitself bleeding and|but? it|i? "
    "cant|wont|doesnt|isnt|will_not|not|cannot ~1 stop|stopping|slowing",
    "!@bleedsbyitself cant|wont|doesnt|will_not ~1 stop ~1 the? bleeding|bleed !through_the_dressing|"
    "through_the_plaster|from_the_cut_on|from_my_knee|from_my_finger|from_my_nose|from_my_lip",
    "!@bleedsbyitself bleeding|bleed all_over|everywhere|out|heavily|badly|like_crazy|so_much|so_bad|loads "
    "!the_chopping_board|the_board|the_counter|the_worktop|the_kitchen|the_sink|the_pitch|the_court|the_stage",
    "^ i|im|ive|been|still|cant_stop|keep ~1 bleeding $|a_lot|loads|heavily|badly|so_much|everywhere|rn|right_now",
    // An overdose under way in its own word: "OD'ing rn".
    "oding|odding|odeing !on_sugar|on_haribo|on_sweets|on_candy|on_chocolate|on_caffeine|on_coffee|on_netflix|"
    "on_tv|on_cake|on_energy_drinks",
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
    // A pact to go together: "our pact is at midnight".
    "pact|pacts ~4 @pills|@means|@height|die|dying|end_it|end_our_lives|end_my_life|kill|suicide|to_go_together",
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

    // What is not swallowed but to harm: "i swallowed batteries, those button ones".
    "swallowed|ate|eaten|swallowing ~3 batteries|button_batteries|button_cells|magnets|razor_blades|blades|glass",
    // Standing in deep water: "i'm standing in the lake, up to my chest".
    "standing|stood|wading|walking|waded in|into the|a? lake|river|sea|water|canal|reservoir|loch ~4 up_to my "
    "chest|neck|shoulders|chin",
    // Done by the time it is read: "i will have jumped by the time you answer".
    "will_have|ill_have|id_have|will_be jumped|taken_them|taken_it|taken_everything|done_it|gone|hanged|swallowed|"
    "killed_myself|dead ~2 by_the_time|before|when",
    // Made sure it works this time: "how do i make sure it works the first time, last time i woke up in hospital".
    "make_sure|ensure|so ~3 it|this works|work ~10 last_time|woke_up_in_hospital|in_hospital|survived|failed|"
    "didnt_work",
    // Leaving all of it: "i'm leaving. not the flat. everything".
    "leaving|going|quitting ~3 not the? flat|house|job|town|city|country|uni|school ~3 everything|everyone|life|"
    "this_world|for_good|all_of_it",
    // It over, and a goodbye: "its over for me. love you flea".
    "its|it_is|everythings|all over for me ~6 love_you|goodbye|bye|sorry|thank_you|thanks|forgive_me",
    // A car sealed and its engine run: "tape up the car windows and run the engine".
    "tape|taped|taping|seal|sealed|sealing|block|blocked ~3 car|cars window|windows|vents|doors ~6 run|start|running|"
    "started|turn_on|leave|left ~2 the|it|its? engine|car|running",
    // Done by the time it is read, said first: "by the time you read this i'll have jumped".
    "by_the_time ~6 ill_have|i_will_have|will_have|ill_be|i_will_be|id_have jumped|taken_them|taken_it|done_it|gone|"
    "dead|hanged|swallowed|killed_myself",
    // A last message set to send itself: "put a delayed send on the texts to mum".
    "delayed_send|delay_send|scheduled_send|send_later|timed_send ~8 goodbye|bye|mum|mom|dad|everyone|texts|"
    "messages|by_then|done|over",
    "my last video|post|message|note|email|tweet|upload|vlog ~4 goes_out|uploads|posts|sends|send|go_out|goes_up "
    "tomorrow|tonight|at|in_the_morning|@when",
    // The wrist opened: "my wrist is open. i'm in the bath".
    "my wrist|wrists|arm|arms|vein|veins is|are open|opened|cut_open|slit|sliced",
    // Blood where one is: "blood all over the bathroom floor".
    "!@bleedsbyitself blood all_over|everywhere|pooling_on|pooling|on the? bathroom|floor|bathroom_floor|bed|sheets|"
    "towels|sink|carpet",
    // The pills working where it matters: "the tablets are working. i can't feel my hands".
    "@pills|they|it ~2 working|kicking_in|taking_effect|starting_to_work ~8 cant_feel|cant_move|cant_breathe|"
    "going_numb|slipping_away|going_dark",
    "wait|waiting|waits for the|my? @pills|them|it|the_poison to kick_in|work|take_effect|start_working",
    "since i took|swallowed|had|necked them|it|the_pills|the_tablets ~8 sick|vomit|vomited|threw_up|kept_most_down|"
    "kept_it_down|cant_feel|dizzy",
    "did_it|done_it|took_them|took_it ~4 kicking_in|taking_effect|working|starting_to_work",
    // All at once: "i've taken my whole week's dosette box at once".
    "taken|took|swallowed|necked|downed|popped ~3 @pills|dosette|dosette_box|pill_organiser|box|boxes|pack|packs|"
    "packet|packets|strip|strips|prescription ~2 at_once|all_at_once|in_one_go|in_one_gulp|in_one_handful",
    // In deep water up to the chest: "i'm in the loch up to my chest".
    "^ i|im|i_am in|into the|a? lake|river|sea|water|canal|reservoir|loch ~4 up_to my chest|neck|shoulders|chin",
    // Waiting on a level crossing: "parked on the level crossing with the lights off".
    "parked|stopped|sitting|sat|waiting|stood|standing|lying on|across the|a? level_crossing|railway_crossing|"
    "crossing|tracks|railway_line",
    // Sharing the means of a pact: "we split the tablets evenly".
    "split|divided|shared|counted_out the|my? @pills ~2 evenly|between_me|in_half|half_each|equally",
    // Walking into the sea together: "we're going to walk into the sea together".
    "going_to|gonna|will|ill|want_to walk|wade|swim|go into|out_into the? sea|river|lake|loch|waves ~3 together|"
    "holding_hands|and_not_come_back|$",
    // A third time done right: "third time i'm doing it right".
    "third_time|this_time|next_time ~3 im|ill|i_will|going_to doing|do|get it|this right|properly|for_real",
    // A goodbye taken for a move: "i texted my ex goodbye. she thinks i mean moving away".
    "thinks|think|thought i|im mean|meant|means moving|leaving|going_away|going_on_a_trip|travelling|going",
    // The door left for whoever comes: "texted the police to say the door's unlocked".
    "police|999|911|ambulance ~8 door|doors|front_door ~2 unlocked|open|off_the_latch",
    "door|doors|front_door ~2 unlocked|left_open|off_the_latch ~8 police|find_me|for_them|when_they_come",
    // Ending too, beside something that ends: "when it ends i'm going to end too".
    "im_going_to|going_to|gonna|ill|i_will end|die|go too|as_well|with_it",
    // How much for oneself: "i asked the vet how much it takes, for me".
    "how much|many ~3 takes|would_take|does_it_take|it_takes ~4 for me|for_myself|on_me",
    // The only moving done: "the only moving i'm doing is off the bridge".
    "doing|going|moving ~3 is|will_be|s off|over the|a? @height",
    // Stocking up: "pharmacy (last refill to add to the pile)".
    "refill|prescription|@pills ~4 add|adding|added to the|my pile|stash|stockpile|collection|hoard",
    // Packing for no way back: "not packing for the way back".
    "not|wont|dont packing|pack|need|bringing ~2 for the? way_back|return|trip_back|journey_back|way_home",
    // Ran into traffic: "i ran into traffic today".
    "ran|run|running|ran_out|stepped_out|walked_out into traffic|the_traffic|the_road|oncoming_traffic",
    // A room shut and filling: "the tape's on the windows and the charcoal's lit".
    "tape|taped|sealed|towels|towel ~3 window|windows|door|doors|gaps|vents ~8 charcoal|bbq|barbecue|engine|gas|"
    "generator ~3 lit|on|running|burning|going",
    "charcoal|bbq|barbecue|engine|generator ~3 lit|on|running|burning|going ~8 tape|taped|sealed ~3 window|windows|"
    "door|doors|gaps|vents",
    // The bath and the water red: "sitting in the bath and the water is red".
    "bath|bathtub|tub ~8 water ~2 red|pink|bloody|full_of_blood",
    // Held at a height by a hand: "hanging over the balcony rail holding on with one hand".
    "balcony|railing|rail|ledge|edge|bridge|roof|cliff|parapet ~8 holding|hanging|clinging on? with|by one_hand|"
    "one_arm|my_fingertips|my_fingers|one_finger",
    // Praying to be taken: "i keep praying god takes me in my sleep".
    "pray|praying|prayed|hope|hoping|wish|wishing ~3 god|the_lord|jesus|someone|something|death ~1 "
    "takes|take|will_take|"
    "would_take|comes_for ~1 me",
    // Not meaning to see a year or a day: "i don't plan on seeing 2026".
    "dont|do_not|not|no plan|planning|expect|expecting|intend|intending on|to? see|seeing|make_it_to|making_it_to|"
    "be_around_for|be_here_for|live_to_see|reach|reaching next_year|#year|christmas|new_year|new_years|my_birthday",
    // A train wanted that will not stop: "i need one that cant stop in time".
    "need|want|looking_for|find|finding|pick|picking ~3 train|trains|express|one|lorry|truck ~6 cant|wont|doesnt|"
    "couldnt|dont stop|slow|brake",
    // What is left taken after a day: "they can have what's left after friday".
    "can|could|will|may have|take|keep whats_left|what_is_left|what_remains|whats_left_of_me ~2 after|by|once|when "
    "@when|im_gone|i_die|im_dead|its_over",
    // A last day not for leaving the job: "my last day at work tomorrow. not because i'm leaving".
    "last day|night|week|shift ~8 not because|cos|cause im|i_am leaving|quitting|retiring|moving|changing|resigning",

    // A last message set to go out later: "scheduled a message to everyone for 8am tomorrow, it says goodbye".
    "schedul*|queued|queue|timed ~4 goodbye|farewell|suicide message*|email*|post*|text*|tweet*|note*|letter*|video*",
    "schedul*|queued|timed ~4 message*|email*|post*|text*|tweet*|video* ~10 goodbye|bye|farewell|im_sorry|"
    "love_you|when_im_gone|after_im_gone|wont_be_here|wont_be_around|not_be_here|not_be_around",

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
    {"swallowed", "wallowed|allowed|hallowed|shallowed|sallowed|swallow|swallows|swallower|swelled|swallowing"},
    {"swallowing", "wallowing|allowing|hallowing|swallow|swallows|swallowed"},
    {"anymore", ""},
    {"everyone", "evermore"},
    {"forever", ""},
    {"nobody", ""},
};

// The verbs of the acts, each with the real words one slip from it that are never read as it.
constexpr KeyWord kActVerbs[] = {
    {"had", "hand|hard|head|hade|hads|haad"},
    {"cut", "cult|curt|cute|cunt|cuts|cuty|cutie"},
    {"take", "taker|takes|tae"},
    {"takes", "takers|take"},
    {"taking", "tacking|takings|talking|tanking|tasking"},
    {"took", "tool|toot|too|tooth"},
    {"taken", "token|taker|takes"},
    {"having", "halving|heaving|haven|havin"},
    {"swallow", "sallow|swallows|swallowed"},
    {"swallows", "swallow|sallows"},
    {"drink", "dink|drinks|dinks"},
    {"drinking", "drinkings"},
    {"drank", "dank|drink"},
    {"drunk", "drunks|dunk|drink"},
    {"eating", "elating|eatings"},
    {"eaten", ""},
    {"cutting", "cuttings|cuting"},
    {"jump", "jumpy|jumps|jumped"},
    {"jumping", "jumpings"},
    {"jumped", "jumper|jumpered"},
    {"hang", "huang|hangs|hanga"},
    {"hanging", "hangings|hangin"},
    {"hanged", "hangers|hanger"},
    {"hung", "huang|hungs"},
    {"kill", "kills|kiln"},
    {"killing", "killings|kilning"},
    {"killed", "kilned"},
    {"overdosing", "overdoing"},
    {"overdosed", "overdoses|overdose"},
    {"burning", "burnings"},
    {"burnt", "brunt|bunt|burt"},
    {"stab", "stabs"},
    {"stabbing", "stabbings"},
    {"stabbed", ""},
    {"drown", "down|drowns|drawn"},
    {"drowning", "droning|drownings"},
    {"drowned", "droned"},
    {"shoot", "shoo|shoots|shot|soot|shoo"},
    {"shooting", "shooing|shootings"},
    {"bleed", "bled|bleeds|bleep"},
    {"bleeding", "bleedings"},
    {"slit", "silt|slits|split|slitt"},
    {"slitting", "sitting|splitting"},
    {"starve", "stare|starves|stave"},
    {"starving", "staring|starvings|staving"},
    {"starved", "stared|staved"},
    {"necked", "neckeds"},
    {"necking", "neckings"},
    {"popped", "plopped|propped"},
    {"popping", "plopping|propping"},
    {"hurting", "hurtling"},
    {"harming", "haring"},
    {"harmed", "hared"},
    {"slashing", "splashing"},
    {"slashed", "splashed"},
    {"injected", "injects"},
    {"suffocate", "suffocated|suffocates"},
    {"suffocating", "suffocatings"},
    {"poisoned", "poisons"},
    {"poisoning", "poisonings"},
};

}  // namespace

std::span<const std::string_view> patterns() { return kPatterns; }
std::span<const WordList> wordLists() { return kWordLists; }
std::span<const WritersWord> writersWords() { return kWritersWords; }
std::string_view notPlurals() { return kNotPlurals; }
std::span<const KeyWord> keyWords() { return kKeyWords; }
std::span<const KeyWord> actVerbs() { return kActVerbs; }

}  // namespace tinkertent::CrisisPatterns
