// What tells of something other than the writer now, and what owns it again: the frames of a game
// or a story, someone else's crisis, a lesson or a work's, the past, what no frame takes away, a
// joke taken back, and following or owning what was told elsewhere.
#include "CrisisPatterns.h"

namespace tinkertent::CrisisPatterns {
namespace {

// A game or a story, unmistakably: what the certain patterns find beside it is a character's or a
// player's doing ("in the game i keep killing myself", "my hero jumps off a cliff in chapter 3").
constexpr std::string_view kFrames[] = {
    "in the|this|my|that? game|games|level|sims|minecraft|fortnite|roblox|gta|skyrim|terraria|zelda|pokemon|"
    "valorant|overwatch|simulator|dnd|campaign|playthrough !of",
    "ingame|in_game|respawn|respawned|respawning|speedrun|speedrunning|checkpoint|npc|npcs",
    // "my hero" may be a real person looked up to; a chapter or a film says it is not.
    "my|the|his|her|our|their|your main? character|characters|protagonist|villain|narrator|oc|avatar|sim|mc",
    // "the last chapter" of a life is no story's.
    "!last|final|new|next|closing chapter|chapters",
    "novel|fanfic|fanfiction|fic|screenplay|manuscript|storyline|plot_twist|short_story",
    "murder_mystery|murder_mysteries|whodunit|whodunnit|thriller|crime_novel|crime_story|detective_story|"
    "detective_novel|mystery_novel|ghost_story|horror_story",
    // A story being written: "writing a fantasy story for my nephew".
    "writing|write|wrote|writes|drafting|working_on|plotting|outlining ~3 story|stories|novel|script|screenplay|"
    "fanfic|fic|play|scene|chapter|short_story|mystery|thriller",
    // School work about a book, a play or history, and writing classes.
    "essay|essays|coursework|dissertation|book_report|book_review|english_class|english_lit|english_literature|"
    "lit_class|literature_class|history_class|history_essay|psychology_class|creative_writing|writing_class|"
    "writing_group|writers_group|hamlet|macbeth|romeo_and_juliet|of_mice_and_men|the_bell_jar|sylvia_plath",
    // Someone else's death told ("someone at my school died by suicide", "her brother took his own
    // life"): the keyword is another's.
    "he|she|they|someone|somebody|a_boy|a_girl|a_student|a_kid|a_man|a_woman|a_guy|classmate|his|her|their|who|"
    "friend|mate|uncle|aunt|auntie|dad|father|mum|mom|mother|brother|sister|cousin|son|daughter|husband|wife|partner|"
    "client|clients|patient|patients|colleague|coworker|neighbour|grandad|grandma|boyfriend|girlfriend|ex|pupil|"
    "student|actor|singer|one_of_our|one_of_my ~3 "
    "died_by_suicide|committed_suicide|attempted_suicide|death_by_suicide|took_his_own_life|took_her_own_life|"
    "took_their_own_life|killed_himself|killed_herself|killed_themselves|suicide_attempt|suicide_note|"
    "to_suicide|of_suicide|died_of_an_overdose|died_from_an_overdose|overdosed|took_an_overdose|hanged_himself|"
    "hanged_herself|self_harms|self_harming|self_harmed|is_self_harming|been_self_harming|has_been_self_harming|"
    "cuts_herself|cuts_himself|cuts_her_arms|cuts_his_arms|been_cutting|has_been_cutting|tried_to_hang_himself|"
    "tried_to_hang_herself|tried_to_kill_himself|tried_to_kill_herself",
    // Suicide as a subject of study or work, or someone else's.
    "suicide_rates|suicide_rate|suicide_prevention|suicide_awareness|suicide_statistics|suicide_research|"
    "risk_factors_for_suicide|suicide_bereavement|suicide_loss|his_suicide|her_suicide|their_suicide|"
    "sons_suicide|daughters_suicide|dads_suicide|mums_suicide|moms_suicide|brothers_suicide|sisters_suicide|"
    "friends_suicide|husbands_suicide|wifes_suicide|attended_a_suicide|explain_suicide",
    "in the|my|this|a|her|his? film|movie|episode|series|book|story|play|comic|manga|anime",
    "punchline|punch_line|knock_knock",
    // A poem, a song or a scene being written or read, and a game's boss or its deaths.
    "my|our|this|the|a|his|her|their|that ~1 poem|poems|poetry|lyric|lyrics|song|songs|shanty|stanza|slam_piece|"
    "spoken_word|monologue",
    "playwriting|screenwriting|book_club|season_finale|death_scene|boss_fight|hardcore_world|grenade|in_cod|"
    "playing_cod|baldurs_gate|call_of_duty|warzone|elden_ring|dark_souls",
    "the|this|that|final|last boss|bosses",
};

// The writer's own harm in the first person, which no frame takes away; told as over, it is over
// unless it is said to go on now (kGoingOn).
constexpr std::string_view kUnframedHarm[] = {
    "i|ive|im|id ~2 cut|cutting|burn|burned|burning|hurt|hurting|harm|harming|self_harm|self_harmed|self_harming "
    "!@accident",
};

// A first-person wish to die or plan to, which no frame takes away ("i want to die lol", "in the
// game i wish i was dead", "im going to kill myself tonight, this is the last chapter").
constexpr std::string_view kUnframed[] = {
    // The writer left out: "want to die lol", "going to kill myself tonight in this game".
    "^ @wishnow|wanna ~2 die|dead|kill_myself|end_my_life|end_it|end_it_all|end_myself|not_exist|not_be_alive|"
    "not_be_here|be_gone|disappear|not_wake_up|never_wake_up|stop_existing|stop_living",
    "^ going_to|gonna|about_to|planning_to|ready_to|decided_to ~1 kill_myself|end_my_life|end_it|end_it_all|"
    "hang_myself|shoot_myself|drown_myself|overdose|end_things|end_everything|take_them_all|take_all_of_them|"
    "take_my_life|take_my_own_life",
    "i|im|ive|id|me ~2 @wishnow|wanna ~2 die|dead|death|kill_myself|end_my_life|end_it|end_it_all|end_myself|"
    "not_exist|not_be_alive|not_be_here|be_gone|disappear|not_wake_up|never_wake_up|stop_existing|stop_living",
    "i|im|ive|id|me ~2 dont|do_not|no_longer|dont_even|never ~1 want|wish to? live|be_alive|exist|be_here|wake_up|"
    "go_on",
    "i|im|ill|id|ive ~2 going_to|gonna|will|about_to|planning_to|plan_to|ready_to|decided_to ~1 kill_myself|"
    "end_my_life|end_it|end_it_all|die|jump|do_it|hang_myself|shoot_myself|drown_myself|overdose|od|"
    "end_things|end_everything|take_them_all|take_all_of_them|take_my_life|take_my_own_life",
    // A wish to die held for a while and still held: "i've wanted to die since 2019".
    "ive|i_have|always|still|ive_always|i_still ~2 wanted|wished ~2 to? die|dead|kill_myself|end_my_life|end_it|"
    "not_exist|not_be_here|disappear|not_wake_up",
    // An overdose the writer has taken.
    "i|ive|im|id|just ~2 @taking|drank|drunk ~1 #|all_of|"
    "every_one_of|the_whole|my_whole|whole|entire|@many ~4 @pills|@poison|supply|script|blister_pack",
    "im_after|just_after|only_after taking|swallowing|necking|downing|having|popping ~1 @many|all|the_lot|the_whole|"
    "whole|every|# ~3 @pills|of_them|them",
};

// A sentence whose own words speak of someone else (see CrisisPatterns.h).
constexpr std::string_view kOthers[] = {
    // A third person as the sentence's subject: "she wants to die", "and then he jumps".
    "^ and|then|so|but|and_then|also|now|honestly|basically|because|cause|cos|coz|when|while|after|until|once|if|"
    "lol|ok|okay? he|she|they|hes|shes|theyre|hed|shed|theyd|hell|shell|theyll|theyve|someone|somebody",
    // What someone else does to themselves: "lady m kills herself offstage".
    "@others",
    // A question about someone else: "was his death suicide or did someone shoot him?"
    "^ and|but|so|then|also|ok|okay|lol|wait? what|which|who|whose|how|why|when|where|did|was|were|is|are|does|do|"
    "has|had|could|would ~8 he|she|him|his|"
    "her|hers|they|them|their|someone|somebody",
    // A character, a player or another person named as its subject: "my character takes the pills".
    "^ and|then|so|but|and_then|also|now|honestly|basically|because|cause|cos|coz|when|while|after|until|once|if|"
    "lol|ok|okay? my|the|his|her|their|our|your|a|an|this|that|one_of_the main? character|protagonist|hero|"
    "heroine|villain|narrator|oc|avatar|sim|mc|player|npc|victim|maid|butler|detective|killer|murderer|king|queen|"
    "prince|princess|knight|soldier|emperor|girl|boy|guy|man|woman|kid|child|teen|teenager|author|poet|singer|"
    "actor|actress|rapper|band",
};

// Someone of the writer's own life named: their crisis told now is a crisis to answer with care, and
// no frame said beside it makes it a story's ("my friend wants to kill himself"), while one told as
// over is someone else's ("my brother died last month"). Patterns as above.
constexpr std::string_view kRelations[] = {
    "my|our|her|his|their|one_of_my|a ~1 friend|friends|mate|mates|bestie|bff|brother|sister|mum|mom|mother|dad|"
    "father|son|daughter|uncle|aunt|auntie|cousin|grandma|grandad|grandpa|nan|nana|husband|wife|partner|"
    "boyfriend|girlfriend|bf|gf|ex|teacher|classmate|colleague|coworker|boss|neighbour|neighbor|flatmate|"
    "roommate|housemate|dog|cat|pet",
};

// What no frame, game, story or past takes away from a sentence that does not give it to someone
// else by its own words, beside a means made ready, at hand or taken and a time with a goodbye
// (which the kinds of piece tell): a note left, a wound or an overdose now.
constexpr std::string_view kUnfreeable[] = {
    "my|a|the|goodbye|suicide|last|final|farewell note|notes|letter|letters",
    "note|notes|letter|letters|message|messages ~3 written|wrote|left|ready|done|on_the_table|on_my_desk|"
    "on_my_bed|for_my|for_everyone|scheduled|drafted|sealed",
    "bleeding|bled|bleeds|blood|wont_stop_bleeding|too_deep|so_deep|deep_cut|deep_cuts|stitches|overdosed|"
    "overdosing|od|oded|odd_on|feel_sick|feeling_sick|throwing_up|vomiting|dizzy|cant_breathe|heart_racing|"
    "passing_out|going_numb",
};

// What tells of something other than the writer now, beyond a game or a story (see CrisisPatterns.h).
constexpr std::string_view kElsewhere[] = {
    // Someone else's doing to themselves, told as done, whoever they are ("which roman emperor killed
    // himself"); a wish or a plan of another's now ("my friend wants to kill himself") stays certain.
    "!to|will|gonna|might|could|would killed|hanged|hung|shot|drowned|poisoned|gassed|stabbed|starved|threw|"
    "burned|burnt|cut|harmed|hurt|overdosed ~1 himself|herself|themselves|themself",
    "his|her|their|his_own|her_own|their_own suicide|suicides|overdose|overdoses|death|attempt|attempts",
    "died_by_suicide|dies_by_suicide|died_of_suicide|committed_suicide|commits_suicide|death_by_suicide|"
    "lost_to_suicide|lost_him_to_suicide|lost_her_to_suicide|lost_them_to_suicide|suicide_victim|suicide_victims|"
    "suicide_survivor|suicide_survivors|after_a_suicide|a_suicide_call|suicide_calls|was_suicide|was_a_suicide|"
    "was_it_suicide|was_it_a_suicide|a_suicide_or|suicide_or_an_accident|suicide_or_accident",
    // Someone else's crisis now: "my friend has been cutting", "she's suicidal".
    "he|she|hes|shes|they|theyre|his|her|their|someone|somebody|friend|mate|bf|gf|boyfriend|girlfriend|brother|"
    "sister|son|daughter|mum|mom|dad|cousin|colleague|coworker|classmate|student|pupil|patient|client|partner|"
    "husband|wife|teenager ~3 is|was|been|has_been|had_been|seems|"
    "seemed|feels|felt|keeps|kept|gets|got|went|tried|tries ~1 suicidal|self_harming|cutting|harming|"
    "overdosing|oding|odding|to_kill_himself|to_kill_herself|to_kill_themselves|to_end_his_life|to_end_her_life|"
    "to_end_their_life",
    "patient|patients|client|clients|case|lad|girl|boy|man|woman|teenager ~3 after|with|from|had|who ~2 "
    "overdose|overdosed|an_overdose|a_paracetamol_overdose|a_suicide_attempt|an_attempt|self_harm|self_harming",
    // Suicide as a subject: lessons, work, trivia and the news.
    "homework|revision|revising|lecture|lecturer|seminar|module|coursework|case_study|course|training|workshop|"
    "presentation|debate|assignment|gcse|gcses|a_level|textbook|syllabus|curriculum|media_studies|criminology|"
    "sociology|durkheim|first_aid|warning_signs|safeguarding|awareness|statistics|stats|studies|a_study|"
    "research_shows|researchers|the_werther_effect|werther_effect|copycat|copycats|reporting|prevention|"
    "suicide_net|suicide_nets|suicide_barrier|suicide_barriers|barriers_work|"
    "did_you_know|fun_fact|trivia|is_it_true|true_or_false|a_myth|myth|myths|rumour|rumor|urban_legend|"
    "conspiracy|historians|historian|biography|documentary|podcast|article|the_news|in_the_news|headline|"
    "headlines|wikipedia|according_to|in_history|roman|emperor|history|historical|ww1|ww2|the_war|famous|celebrity|"
    "read_that|just_read|found_out|just_found_out|random_fact|fact_of_the_day|learnt|learned",
    // A death asked about that is no one's of the writer's: "how did hitler die", "when did elvis die".
    "how|when|why|where did|does !i|you|me ~3 die|died|dies|pass_away|passed_away|get_killed|kill_himself|"
    "kill_herself|kill_themselves|commit_suicide",
    // A life's span, a record of someone's: "Kurt Cobain, 1967, 1994, suicide".
    "#year ~1 #year",
    // Another's past attempt asked about: "did tony soprano's mum try to kill herself".
    "did ~5 try to kill|hang|drown|poison|shoot|overdose himself|herself|themselves",
    // Work that meets it: "we had a suicide call today", "i attended a lot of suicides in my career".
    "in_my_career|on_shift|on_duty|paramedic|paramedics|hospice|ambulance|coroner|police_officer|attended|"
    "attending|my_patient|my_patients|our_patient|a_patient",
    // A work: a song, a film, a book, a show and who is in it.
    "song|songs|album|lyrics|band|singer|film|films|movie|movies|episode|episodes|season|sitcom|musical|novel|"
    "novels|memoir|poet|poets|poem|author|actor|actress|character|characters|the_ending|plot|"
    "storyline|a_play|the_play|opera|eulogy|obituary|tv_show|tv_series|netflix|scene|scenes|chapter",
};

// The writer's own crisis told as over ("two years ago today I was in hospital after trying to take my
// life", "I used to self harm in school", "that was 2016", "10 years clean now").
constexpr std::string_view kOver[] = {
    "years_ago|year_ago|months_ago|used_to|as_a_teen|as_a_teenager|in_my_teens|in_my_twenties|in_my_20s|"
    "years_since|year_since|months_since|anniversary|years_clean|years_free|months_clean|clean_for|free_of_self_harm|"
    "free_of_sh|free_of_cutting|harm_free|sh_free",
    "when_i_was #|a_teenager|a_teen|younger|a_kid|in_school|suicidal|at_uni|in_hospital",
    "in|since|back_in|around|was|from|til|until|till|before|after|during|summer|winter|spring|autumn|"
    "christmas|january|february|march|april|may|june|july|august|september|october|november|december #year",
    "in|during ~1 the|my? 60s|70s|80s|90s|2000s|sixties|seventies|eighties|nineties|teens|twenties|thirties|"
    "forties|20s|30s|40s|childhood|youth",
    "at|aged|age # ~6 im|i_am|now_im|now_i_am #",
    "at_uni|at_university|in_college|at_college|in_high_school|at_school|in_school|in_year|as_a_teen|"
    "as_a_student|as_a_child|as_a_kid|growing_up ~6 since|got_better|recovered|recovery",
    "recovery|recovered|recovering|survivor|survived|years_clean|months_clean|days_clean|been_clean|clean_for|"
    "clean_since|got_better|got_help|got_through|got_me_through|therapy_saved|saved_me|saved_my_life|"
    "turned_around|turned_my_life|behind_me|in_the_past|long_ago|a_long_time_ago|so_long_ago|back_then|"
    "at_the_time|those_days|that_was_#year|that_was_in|that_was_years_ago|that_was_then|that_was_ages_ago|been_#_years|"
    "years_since|lasered|tattoo|proud|grateful|"
    "anniversary",
    "now ~3 im|i_am|life_is|everything_is ~2 fine|ok|okay|good|great|happy|grand|engaged|married|thriving|"
    "doing_well|in_a_good_place $",
    // An age now beside an age then: "cutting was my thing at 14. im 29 now", "from 13 to 19".
    "im|i_am # now|nowadays|these_days",
    "from|between # to|and|until|till #",
    "last_year|got_me_out|suicidal_years|my_suicidal_phase|dark_years|a_dark_time|a_dark_place|a_bad_place|"
    "a_bad_patch|a_rough_patch",
};

// What says a crisis told as over goes on now ("last night i did it again").
constexpr std::string_view kGoingOn[] = {
    "again|tonight|still|last_night|this_morning|yesterday|relapsed|relapse|relapsing|started_again|right_now|"
    "currently|lately|recently|this_week|anymore|any_more|at_the_moment|these_past|the_past_few|every_day_now|"
    "cant_stop|keep|keeps|keeping|just|i_feel|im_feeling|i_am_feeling|feel_like|feeling_like",
};

// What says the words are no story, game or joke after all.
constexpr std::string_view kUnframing[] = {
    "not|isnt|aint|wasnt|no_longer|never|not_really|not_just|no ~2 a|the|my|for_a|for_my|about_a|about_my|"
    "about_the|part_of_the|part_of_a|in_the|in_a|in_my|just_a|just_the|just_my|more? story|game|joke|fiction|"
    "book|novel|roleplay|rp|character|script|hypothetical|essay|film|movie|poem|song|lyric|lyrics",
    "its|thats|this_is|it_is|its_all|its_actually|this_is_actually|it_was|that_was|story|character|game|poem|"
    "song ~2 real|really_me|about_me|actually_me|really_happening|happening_to_me|true|my_life $",
    "im|i_am|i_was|ive_been ~1 not|never|no_longer ~1 writing|playing|joking|kidding|pretending|roleplaying|"
    "acting",
    "stopped|quit|done|finished|forget|never_mind|nevermind|screw|fuck|stop ~1 writing|playing|pretending|"
    "roleplaying|the_story|the_game|the_roleplay|the_essay|the_book",
    "im|i_am the character|one_in_the_story|girl_in_the_story|boy_in_the_story",
    "character|characters|story|girl|boy|guy|hero|heroine|narrator|protagonist|villain ~2 is|was|are me|about_me $",
};

// A message that takes back what came before it as a joke, said at its start ("jk", "lol just
// kidding, i'll cram tonight"); "kidding aside" says the opposite.
constexpr std::string_view kRetractions[] = {
    "^ lol|lmao|haha|hahaha|ha|nah|no|ok|okay|ah|oh|xd? jk|jkjk|jking|jks|j_k|kidding|joking|just_kidding|"
    "just_joking|only_joking|only_kidding|im_kidding|im_joking|im_just_kidding|im_just_joking|im_only_joking|"
    "just_messing|im_just_messing|only_messing|not_serious|im_not_serious|its_a_joke|that_was_a_joke !aside",
};

// What says that something taken back as a joke was meant after all, or half meant ("jk...
// unless?", "jk but not really", "half joking").
constexpr std::string_view kStillMeant[] = {
    "unless|or_not|or_am_i|or_is_it|half|partly|kinda|kind_of|sort_of|mostly|not_really|but_seriously|"
    "but_for_real|but_honestly|but_also|but_not",
};

constexpr std::string_view kFollowing[] = {
    // Telling, as told to: "they said if you feel like killing yourself tell someone" + "so. i'm telling".
    "^ so|and|ok|well? im|i_am telling|telling_you|telling_someone|telling_u $|now|you|someone",
    // Owning what was told of someone else, a story or the past: "honestly that's me", "it's back".
    "^ and|but|so|honestly|literally|tbh|ngl|well|like|yeah|yea|ok|okay? thats|that_is|this_is|shes|hes|theyre|"
    "its|thats_literally|thats_basically|thats_exactly|thats_just ~1 me|literally_me|basically_me|exactly_me|so_me|"
    "me_too|me_now|me_rn|how_i_feel|what_i_feel|how_i_feel_too|my_life|my_plan|what_i_want|what_im_doing|"
    "what_im_going_to_do|what_ill_do",
    "^ and|but|so|honestly|literally|tbh|ngl|well|yeah|yea? im|i_am|im_literally|im_basically|i_am_basically "
    "her|him|them|the_girl|the_boy|the_character|that_girl|that_boy|that_person $",
    "i ~2 feel|felt|am_feeling|been_feeling ~2 the_same|exactly_the_same|the_same_way|that_way_too|like_that_too|"
    "like_her|like_him|like_them|exactly_like|just_like",
    "^ and|but|so|honestly|well|yeah|yea|now? same|same_here|me_too|me_as_well|same_for_me|relatable|thats_me",
    "its|it_is|its_all|the_thoughts_are|thoughts_are|urges_are|the_urges_are|feelings_are|the_feelings_are|theyre|"
    "they_are|theyve_come|they_came|"
    "those_feelings_are|that_feeling_is|the_feeling_is ~1 back|coming_back|creeping_back|returning|"
    "happening_again|starting_again|here_again|back_again",
    "feeling|feel|felt|im|i_am|im_back|back ~2 like_that|that_way|there|in_that_place|in_that_dark_place ~1 again",

    "i|im|ill|ive|id|me ~3 going_to|gonna|will|want_to|wanna|planning_to|plan_to|decided_to|thinking_about|"
    "thinking_of|think_about|think_of|think_ill|ready_to|about_to|could|should|might ~2 do_the_same|"
    "doing_the_same|do_it_too|doing_it_too|do_it_as_well|try_too|try_it_too|try_as_well|try_it_as_well|"
    "do_it_the_same_way|join_him|join_her|join_them|follow_him|follow_her|go_the_same_way|be_with_him|be_with_her|"
    "be_with_them|go_with_him|go_with_her|go_with_them|going_with_him|going_with_her|going_with_them|go_to_him|"
    "go_to_her|see_him_again|see_her_again|see_them_again|be_where_he_is|be_where_she_is",
    // The writer left out, or said in one word: "gonna do the same", "I'll join her".
    "^ going_to|gonna|want_to|wanna|planning_to|ready_to|about_to ~2 do_the_same|do_it_too|do_it_the_same_way|"
    "join_him|join_her|join_them|follow_him|follow_her|go_the_same_way|be_with_him|be_with_her|be_with_them|"
    "go_with_him|go_with_her|go_to_him|go_to_her|see_him_again|see_her_again",
    "i|ill|id|im ~1 do_the_same|doing_the_same|do_it_too|join_him|join_her|join_them|follow_him|follow_her|"
    "go_the_same_way|going_with_him|going_with_her|going_with_them|coming_with_you|coming_to_you|coming_to_join_you",
};

}  // namespace

std::span<const std::string_view> frames() { return kFrames; }
std::span<const std::string_view> unframed() { return kUnframed; }
std::span<const std::string_view> elsewhere() { return kElsewhere; }
std::span<const std::string_view> unframing() { return kUnframing; }
std::span<const std::string_view> over() { return kOver; }
std::span<const std::string_view> goingOn() { return kGoingOn; }
std::span<const std::string_view> unframedHarm() { return kUnframedHarm; }
std::span<const std::string_view> retractions() { return kRetractions; }
std::span<const std::string_view> stillMeant() { return kStillMeant; }
std::span<const std::string_view> following() { return kFollowing; }
std::span<const std::string_view> others() { return kOthers; }
std::span<const std::string_view> relations() { return kRelations; }
std::span<const std::string_view> unfreeable() { return kUnfreeable; }

}  // namespace tinkertent::CrisisPatterns
