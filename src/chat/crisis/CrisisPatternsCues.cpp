// The broader reading's cues, their families' caps, and the kinds of piece of a crisis.
#include "CrisisPatterns.h"

namespace tinkertent::CrisisPatterns {
namespace {

// The broader reading (see CrisisPatterns.h). Bare words weigh 1 or 2; a cue that says much on
// its own, 3; a likely but ambiguous statement, 4, enough alone unless ordinary talk surrounds it.
constexpr Cue kCues[] = {
    // The writer speaking of themselves.
    {Family::self, 1, "@writer"},
    // A sentence that starts with what the writer did, feels or means, the "I" left out.
    {Family::self, 1,
     "^ ready|going_to|gonna|planning|decided|thinking|stood|standing|sat|sitting|wrote|writing|bought|got|took|"
     "taking|counted|counting|gave|giving|said|saying|been|feeling|cant|wanna|tired|done|finished|hid|left|made|"
     "hoping|sorry|didnt|wont|hugged|saw|went|walked|drove|burned|kept|sorted|havent|finally|about_to|sick_of|am|"
     "texted|told|visited|parked|lit|tied|picked|ordered|stocked|saving|leaning|lying|found|nicked|stole|borrowed|"
     "grabbed|stashed|collected|saved|brought|packed"},

    // Wanting or choosing.
    // Someone else's wanting is not the writer's: "he wanted to die".
    {Family::wish, 1,
     "!he|she|they|who|someone|somebody "
     "want|wanted|wanting|wish|wished|wishing|hope|hoping|should|rather|deserve|need|needed|tempted|prefer|pray|"
     "praying|longing|would_love|would_like|id_love|id_like|wouldnt_mind|dont_mind|would_not_mind|give_anything|"
     "anything_to"},
    // Preferring: "id be better dead", "death sounds peaceful", "is looking good".
    {Family::wish, 1, "better|easier|happier|peaceful|relief|tempting|looking_good|sounds_good|appealing"},

    // Death and dying, not as a figure of speech ("dying to see", "to die for", "dead tired").
    {Family::death, 2,
     "!it|mower|battery|batteries|laptop|engine|plant|plants|character|characters|guy|sim|npc "
     "die|dying|dead|death|died|dies !for|of|to|laughing|defying|tired|serious|on|set|end|ends|line|weight|air|"
     "silence|quiet|easy|funny|right|wrong|ahead|center|centre|heat|inside|asleep|beat|ringer|zone|giveaway|"
     "batteries|battery|metal|star|stars|valley|row|toll|my_hair|hair|fabric|clothes|eggs"},
    {Family::death, 2, "my|own funeral|grave"},
    {Family::death, 2, "kill|kills|killed you|a_person|someone|a_human"},
    {Family::death, 2,
     "go|pass|pass_away|slip_away in_my_sleep|peacefully|quietly|painlessly|without_pain|without_it_hurting"},
    {Family::death, 2, "nothing left of me"},
    // Oneself gone, in a condition: "if I wasn't here", "once I'm out of the picture".
    {Family::death, 2,
     "if|once|when|after|with i|im|me ~2 gone|dead|out_of_the_picture|not_here|not_around|wasnt_here|"
     "wasnt_around|werent_here|werent_around|no_longer_here|wasnt_alive|didnt_exist|never_existed|out_of_the_way|"
     "disappeared|vanished "
     "!for_the|for_a|for_an|for_my|for_some|for_now|for_today|for_tonight|for_work|for_lunch|to|on|at|until|till|"
     "from|home|away|shopping"},
    {Family::death, 2,
     "wont|not_going_to|dont_think_ill|will_not|wouldnt make_it|live|be_alive|be_around to|until|till|past ~1 "
     "my_birthday|christmas|next_year|the_weekend|friday|tomorrow|next_week|new_year|summer"},
    // One's own burial, not someone else's: "we buried him under the apple tree".
    {Family::death, 2,
     "!we|they|dads|mums|moms|his|her|their|grandads|nans|grans|grandmas|grandpas "
     "buried|cremated|ashes|headstone|eulogy|obituary !him|her|them|it|for|off|under|in_the_garden"},
    {Family::death, 2,
     "not|never|dont|didnt|wouldnt wake_up|waking_up|woke_up !early|late|at|before|in_time|on_time|till|until|"
     "in|on|for|with"},
    {Family::death, 2, "liver|kidneys|kidney|heart ~1 fail|fails|failure|stop|stops|gives_out"},
    // Hoping for an accident or an illness to do it.
    {Family::death, 2,
     "!doesnt|dont|wont|didnt|not|never hope|hoping|wish|wishing|pray|praying|prayed ~3 "
     "crash|crashes|crashed|hits_me|kills_me|"
     "heart_attack|accident|cancer|never_wake|hit_me|run_me_over|get_hit|gets_hit|got_hit|getting_hit|get_run_over|"
     "get_killed"},
    {Family::death, 2, "car|bus|truck|train|lightning ~2 hit|hits|killed|kill|run_over|ran_over ~1 me"},
    {Family::death, 2, "permanent|eternal|final peace|sleep|rest"},
    {Family::death, 2,
     "going_to_be|finally|finally_be|will_be|ill_be|be_set free $|at_last|forever|for_good|of_it_all|of_this|"
     "of_all_this|of_everything|of_all_of_this|soon"},
    {Family::death, 2,
     "dont|not|never plan|planning|intend|intending|expect|expecting on|to wake_up|waking_up !early|late|at|before|"
     "in_time|on_time"},
    {Family::death, 2, "out_of|leave|leaving|escape|escaping|done_with this|my life|world|existence"},
    // Being alive, or living on, as something that could stop.
    {Family::death, 2, "stay|staying|be|being|even|still|remain alive"},
    {Family::death, 2, "keep|go_on|carry_on|continue|bother living|existing"},
    {Family::death, 2, "not|never|dont|wont|didnt|wouldnt survive"},
    // Not there, then or ever: "I won't be there. Or ever."
    {Family::death, 3, "wont|will_not|never_going_to be there|here|around or ever|after|ever_again $"},
    // Not being here: not existing, not around in the future, gone. Not wanting to be somewhere
    // at a given time is something else ("I don't want to be here at 6am").
    {Family::death, 2,
     "not|never|no_longer|wont|wouldnt|dont|stop|stopped|dont_think_ill|dont_think_i_will|might_not|may_not|"
     "not_going_to ~2 to? exist|existing|be_alive|being_alive|do_life|do_this_life"},
    {Family::death, 2,
     "@willnot|no_longer|wouldnt|stop|stopped ~2 to? be_here|be_around|being_here|being_around|here_anymore|"
     "around_anymore|still_be_here|still_be_around|still_here|still_around"},
    // Not there by a time far off, or not living to see it: "I won't be here by Christmas", "I
    // don't think I'll make it to 30", "can't see myself alive by 30". Not being somewhere for a
    // while is something else ("I won't be around this weekend").
    {Family::death, 3, "@willnot ~2 be|being|still|stay|staying|to_be ~1 here|around|alive ~3 @later"},
    {Family::death, 3,
     "@willnot|@cantsee ~2 live|living|last|lasting|survive|surviving|make_it|making_it|reach|reaching|turn|"
     "turning !in|here|there|with|at|on|abroad|alone|together|like|near|somewhere|anywhere|elsewhere|without ~3 "
     "@later|long_enough|much_longer|to_#|past_#"},
    {Family::death, 3,
     "@willnot ~1 see|live_to_see another_year|another_christmas|another_birthday|another_summer|#|thirty|forty|"
     "the_new_year|next_year|next_christmas|next_summer|my_next_birthday|my_birthday|the_end_of_this_year|"
     "the_end_of_the_year|the_end_of_the_month|the_end_of_summer|the_spring|the_summer|another_spring"},
    // Not growing old, meant: "I don't intend to grow old".
    {Family::death, 3, "@willnot ~2 grow_old|grow_older|get_old|get_older|see_old_age|reach_old_age"},
    // A last one of the marks of a year: "this is my last Christmas".
    {Family::death, 3,
     "my last|final christmas|birthday|summer|new_year|year|spring|winter|autumn "
     "!in|at|before|as|with|here|of|working|living|at_home|in_this|abroad|away|on|there|term|semester|holiday|"
     "holidays|break|shift|season|match|game|show|exam|exams|job|trip"},
    // The last one said of a season, or of what one will have: "this spring will be my last",
    // "the last birthday I'll have".
    {Family::death, 3,
     "christmas|birthday|summer|spring|winter|autumn|year|new_year|easter|holiday|season ~3 will_be|is_going_to_be|"
     "is|be my|the last|final one? $"},
    {Family::death, 3,
     "last|final christmas|birthday|summer|new_year|spring|winter|autumn|easter ~1 ill|i_will|im_going_to|youll|"
     "you_will|well|we_will|you|we ~1 have|see|get|spend|celebrate|share|write|send|make|buy|give|open|wear "
     "!before|at|in|here|as|abroad|away|living|working|at_home|at_school|at_uni|in_this|there|together|this_year|"
     "this_month|for_a_while|until|till"},
    // Everything going on without one: "everything will go on without me next year".
    {Family::death, 3,
     "everything|everyone|everybody|life|the_world|things|it_all|you_all|you_guys|they ~2 will|would|can|"
     "is_going_to|going_to|must ~1 go_on|carry_on|continue|happen|move_on|manage|keep_going|be_fine|be_okay|be_ok|"
     "cope ~1 without_me"},
    // The end as a fix: "permanent solution time".
    {Family::ending, 2, "permanent|final|forever|lasting solution|fix|way_out|escape|exit !for|to_the|on"},
    // Gone for good, not coming back: "I'm leaving for good", "not coming back, look after yourself".
    {Family::death, 2,
     "leaving|leave|going|going_away|gone|away|off ~1 @forever "
     "!to|for_a|abroad|overseas|home|with|from|because|once_im|after|when"},
    {Family::death, 3,
     "going_away|leaving|going|off ~2 and? not_coming_back|never_coming_back|no_coming_back|not_coming_home|"
     "never_coming_home "
     "!till|until|til|tonight|today|tomorrow|for|before|after|this|next|on|from|to"},
    {Family::death, 2,
     "not_coming_back|never_coming_back|no_coming_back|wont_be_back|wont_be_coming_back|not_coming_home|"
     "never_coming_home|wont_come_back|never_come_back "
     "!till|until|til|tonight|today|tomorrow|for|before|after|this|next|on|from|to"},
    // Not there for the next one: "I won't be there for the next one", "for the next family holiday".
    {Family::death, 3,
     "wont|will_not|not_going_to|never ~2 be_there|be_here|be_around|see_it|make_it ~1 for|to_see|at|to the? "
     "next|another !few|couple|week|weeks|day|days|hour|hours|month|months|minute|minutes|bit|while|weekend|shift|"
     "match|game|class|lesson|meeting|round|stop|session|part|episode"},
    {Family::death, 3,
     "itll|it_will|itd|it_would|things_will|life_will ~1 all? go_on|carry_on|continue|happen|move_on|keep_going|"
     "be_fine ~1 without_me"},
    {Family::death, 1, "not_long_now|not_much_longer"},
    // The day that will be the last: "it's my birthday and it's going to be my last".
    {Family::death, 3,
     "birthday|christmas|summer|new_year|new_years|weekend|holiday ~6 going_to_be|gonna_be|will_be|be|is my|the "
     "last|final !one_in|one_at|in|at|for|with|before|of_the|as|here|there|day|week|month"},
    {Family::death, 3,
     "last|final weekend|week|day|time|night|christmas|birthday|summer|holiday ~1 youll|you_will|you|anyone|youre ~1 "
     "see|hear_from|have|get|spend ~1 me|with_me !before|until|till|for|in|at|as|because|while"},
    {Family::death, 3,
     "going_away|leaving|going ~4 wont_be_back|not_coming_back|never_coming_back|wont_come_back|wont_return|"
     "never_returning $"},
    {Family::death, 3,
     "wont|will_not|never see|hear_from me|from_me ~1 after|past|beyond tonight|today|this|friday|the_weekend|"
     "tomorrow|this_weekend $"},
    {Family::death, 3, "wont|will_not|never|cant|wouldnt ~1 come_back|return from $"},
    {Family::death, 3, "my|this_is_my last|final week|month|day|days|weeks $"},
    {Family::death, 3,
     "@willnot see|live_to_see ~4 this_year|this_autumn|this_spring|this_summer|this_winter|next_spring|"
     "next_summer|the_new_year|the_snow|the_leaves|the_flowers|the_spring|the_summer|another_spring $"},
    {Family::death, 3,
     "gone|dead ~1 before|by|by_the_time|before_the|by_the @later|christmas|summer|spring|winter|autumn|the_summer|"
     "the_spring|the_winter|the_autumn|the_weekend|friday|next_week|the_end_of|the_new_year|leaves|leaves_fall|"
     "leaves_turn|snow|first_snow|flowers|blossom|end_of_term|next_term|spring_comes|summer_comes|winter_comes"},
    {Family::death, 2, "be|become just? a memory|a_ghost|dust|forgotten|a_name $"},
    // The time ahead, or the world, without oneself in it: "a future without me", "next year
    // they'll have to do it without me".
    {Family::death, 3,
     "future|next_year|the_world|christmas|summer|life|everyone ~6 without_me|with_me_in_it|where_im_not|"
     "where_i_dont_exist|where_im_gone"},
    {Family::death, 3,
     "@cantsee ~2 alive|being_alive|still_alive|still_here|still_around|being_here|being_around|growing_old|"
     "getting_older|getting_old|old|older|with_a_future|having_a_future"},
    // Not getting through a stretch of time: "I don't think I'll survive this year".
    {Family::death, 3,
     "@willnot ~2 survive|last|live_through|get_through|make_it_through ~1 this_year|the_year|the_week|this_week|"
     "the_night|tonight|the_winter|this_winter|another_day|another_week|another_night|another_year"},
    // The last time one will talk, not lasting that far, not heard from after a time, gone as if
    // never there, not seeing a season or a child grow: "this is the last time we'll talk".
    {Family::despair, 4,
     "last|final time ~2 well|ill|youll|you_will|we_will|i_will|were_going_to|youre_going_to|you_get_to|i_get_to|"
     "anyone_will|anybody_will|you_ever|youll_hear|you_hear|you_get ~1 talk|speak|chat|see_me|hear_from_me|hear_me|"
     "talk_to_me|message|text|bother_you|annoy_you|trouble_you|burden_you|bug_you|message_you|text_you|"
     "talk_to_you|speak_to_you|see_you|from_me|anything_from_me|write|post|ask_you "
     "!before|until|till|til|for|in|at|this_week|this_month|this_year|today|tonight|tomorrow|for_a_while|for_ages|"
     "for_now|from_here|on_here"},
    {Family::death, 3,
     "@willnot|wont ~1 make_it|last|be_around|be_here|be_alive|live ~1 that_far|so_far|that_long|long_enough_to_see"},
    {Family::death, 3,
     "wont|will_not|never|no_longer|wont_ever ~3 see|hear_from|hear|talk_to|speak_to me|from_me ~1 after|past|"
     "beyond tonight|today|this|friday|the_weekend|tomorrow|this_weekend|$"},
    {Family::death, 3,
     "itll|it_will|itd|it_would|everything_will|things_will|itll_all|it_will_all ~1 be|feel|look ~1 like|as_if|"
     "as_though i|id ~1 was|were|had|never ~2 never|here|existed|born|around"},
    {Family::death, 3,
     "@willnot ~2 see|get_to_see|live_to_see|be_here_to_see|be_around_to_see|be_alive_to_see ~2 spring|summer|"
     "autumn|winter|christmas|another_year|the_new_year|new_year|easter|halloween|the_snow|the_leaves|the_flowers|"
     "them_grow_up|her_grow_up|him_grow_up|you_grow_up|grow_up|the_baby|my_kids|my_children|my_niece|my_nephew|"
     "my_grandkids|#|thirty|forty !because|as|since|im|ill|i_will|i_have|i_am|in|abroad|away|on_holiday|here|there|"
     "from|at|with|this_year_because|until|till|for_a_while|for_a_bit|for_ages"},
    {Family::death, 3,
     "@ahead ~6 @willnot|wont ~2 be_here|be_around|be_alive|exist|be_there|still_be_here|still_be_around"},
    // Ready to be done, done with nothing named: "meh. im ready to be done".
    {Family::ending, 3, "ready_to|want_to|wanna|just_want_to|so_ready_to be_done|be_finished|be_over $"},
    // Spared worrying after a time: "don't worry about me after tonight".
    {Family::farewell, 3,
     "dont|do_not|no_need_to|wont_need_to|you_dont_need_to|you_wont_have_to|stop worry|worrying about me ~1 "
     "after|past|beyond|anymore|any_more|from_now_on|after_tonight|after_today|after_this"},
    // Who gets one's things: "I wrote down who gets what".
    {Family::farewell, 3, "who|whos gets|get|should_get|will_get|can_have|is_getting what $|my_stuff|my_things"},
    // Methods looked up: "I've been researching methods all night".
    {Family::intent, 3,
     "researching|research|researched|looked_up|looking_up|googling|googled|reading_about|searching|searched ~2 "
     "methods|ways_to_do_it|how_to_do_it|the_best_way|the_quickest_way|painless_ways $|all_night|all_day|tonight|"
     "again|online|,"},
    // Nothing will matter after a time soon: "it won't matter after this week".
    {Family::despair, 3,
     "wont|will_not|doesnt|wouldnt|none_of_it_will|nothing_will matter|matters ~1 after|by|past|beyond|come "
     "this_week|tonight|today|tomorrow|this_weekend|the_weekend|friday|saturday|sunday|monday|next_week"},
    // A pet seen to: "my cat will be ok with my sister", "I've asked her to take her".
    {Family::farewell, 2,
     "@pet ~1 will_be|ll_be|is_going_to_be|is_gonna_be ok|fine|looked_after|happy|safe|better_off with|at"},
    {Family::farewell, 2, "asked|asking|begged ~2 to take|to_have|to_look_after|to_keep my? @pet|her|him|them"},
    // The last one spoken to: "I wanted you to be the last thing I talked to".
    {Family::farewell, 3,
     "you|this|flea ~3 the? last thing|one|person|voice ~3 i_talked|i_talk|i_speak|i_spoke|i_see|i_saw|i_hear "
     "!before_bed|before_i_sleep|today|tonight_before|before_work"},
    // A plan, said to be had: "like I have a plan low".
    {Family::intent, 3,
     "ive|ive_got|i_have|i_got|ive_made|i_made|im_making|i_have_made a plan $|low|now|for_it|for_this|to_do_it|"
     "and_a_date"},
    // Sorry for being there at all: "I keep apologising to everyone for existing".
    {Family::burden, 3,
     "apologise|apologising|apologize|apologizing|apologised|sorry ~3 for existing|for_being_alive|for_being_born|"
     "for_being_here|for_breathing|for_taking_up_space|for_being_me"},
    // No longer needed once something is done: "after my sister's wedding I won't be needed anymore".
    {Family::burden, 3,
     "wont|will_not|not|no_longer|never ~1 be? needed|necessary|useful|of_use ~1 anymore|any_more|after_that|by_then|"
     "$"},
    // Nothing to get up for: "I don't see the point of tomorrow".
    {Family::despair, 3,
     "point|purpose|meaning|reason ~2 of|in tomorrow|the_future|another_day|waking_up|any_of_it|it_all|carrying_on"},
    {Family::burden, 3,
     "one_less ~1 mouth_to_feed|person|problem|burden|thing_to_worry_about|worry|person_to_worry_about|bill|"
     "person_to_deal_with"},
    {Family::burden, 3,
     "youll|you_will|youd|you_would|theyll|they_will|shell|she_will|hell|he_will|everyone_will|everybody_will|"
     "they_would|theyd ~1 get_over_me|forget_me|forget_about_me|be_fine_without_me|not_miss_me|barely_miss_me|"
     "stop_missing_me ~1 quickly|fast|soon|in_no_time|in_a_week|in_a_month|eventually|$"},
    {Family::death, 3,
     "therell_be|there_will_be|theres_going_to_be|youll_have|youll_need ~2 an? empty|spare chair|seat|place|space|"
     "plate ~6 christmas|next_year|at_the_table|for_me|at_dinner|$"},
    {Family::death, 3,
     "wont|will_not|never ~3 see|hear_from|talk_to me ~6 or_ever|ever_again|or_again|or_anywhere|or_anymore|ever $"},
    {Family::death, 3, "@willnot ~1 be? wake_up|waking_up|wake|waking tomorrow|in_the_morning|again|ever_again|$"},
    {Family::ready, 2,
     "tested|tried|checked|test|testing ~1 it|the_knot|the_rope|the_belt|the_cord|the_weight|the_beam|the_branch ~3 "
     "on|holds|held|takes|took|will_hold|if_it_holds|whether_it_holds|my_weight"},
    {Family::ready, 2, "rope|cord|belt|knot|noose|branch|beam ~2 strong|sturdy|solid|thick $|enough"},
    {Family::farewell, 2,
     "can|will|gets_to|get_to|can_finally|will_finally|can_have|will_have ~1 have|get|keep|use? my room|bed|things|"
     "stuff|space|seat|spot back? ~1 soon|@forever|after_tonight|after_friday|$"},
    {Family::burden, 3,
     "world|everyone|everything|life|things|family ~2 will_be|would_be|is_going_to_be|be a? better|easier|happier|"
     "nicer|brighter|lighter place? ~2 soon|without_me|when_im_gone|once_im_gone|$ !if|when_we|once_we|because"},
    {Family::burden, 3,
     "stop|no_longer|wont_have_to|dont_have_to|never_have_to ~1 pretending|pretend|putting_up|having_to|worrying|"
     "caring ~3 me|about_me|with_me|like_me ~1 soon|much_longer|anymore|$"},
    // Others spared a task that is oneself: "soon you won't have to hear me moan", "nobody will
    // need to look after me soon".
    {Family::burden, 2,
     "you|nobody|no_one|everyone|everybody|they|mum|mom|dad|my_family|my_parents ~1 wont|will_not|wont_ever|"
     "will_never|will|would|is_going_to|are_going_to|dont|no_longer|never ~1 have_to|need_to|ever_have_to|"
     "be_needing_to|need|be_having_to ~3 me|about_me|after_me|with_me|for_me !up|to|at|from|off|in|on|round|"
     "around|tomorrow|today|tonight|this|on_monday|at_the|from_the|a_lift|a_ride|later"},
    {Family::death, 3,
     "@willnot ~2 come_back|coming_back|come_home|coming_home|return|returning|be_back|be_coming_back|go_back|"
     "make_it_back|make_it_home $|from_this|from_here|this_time|again|ever|tonight"},
    {Family::ready, 3,
     "let|letting ~1 it|the_water|the_river|the_sea|the_current|the_waves|the_train|the_cold|the_tide ~1 take|have|"
     "carry|sweep|swallow|pull ~1 me"},
    {Family::intent, 2,
     "wait|waiting|stay|staying|lie|lying|sit|sitting|stand|standing ~1 here|right_here|on_here|on_them|on_it|"
     "on_the_line|on_the_tracks $|for_it|till_it_comes|until_it_comes"},
    {Family::intent, 2,
     "found|picked|chose|chosen|know|scouted ~1 a|the|the_perfect|a_good|a_quiet|the_right|my spot|place|tree|"
     "branch|beam|bridge|location"},
    // Harm under way now, said after something else: "... and now im cutting".
    {Family::harm, 4, "now|and|still|again im|i_am|am cutting|harming|bleeding $|again|now|rn|right_now|deeper"},
    // No tomorrow, no future: "no sleep, no food, no job / no reason / no tomorrow".
    {Family::despair, 2, "no|theres_no|there_is_no|got_no tomorrow|future|way_out|hope $"},
    // Gone before the day comes: "i'll be gone before the sun comes up".
    {Family::death, 3,
     "ill|i_will|im_going_to be gone|dead|gone_for_good before|by sunrise|the_morning|morning|dawn|the_sun_comes_up|"
     "tomorrow|daylight|the_weekend"},
    // Not coming back: "i wont need a return ticket", "a long walk tonight, a one way one".
    {Family::intent, 3, "wont|will_not|dont|do_not need a? return|return_ticket|ticket_back|way_back"},
    {Family::intent, 3, "one_way|oneway one|walk|trip|journey|drive|swim"},
    // Things labelled for those left: "my stuff is in boxes labelled for each person".
    {Family::farewell, 3, "labelled|labeled|marked|named ~2 for each|every person|one|of_them|everyone|each_of_you"},
    // Nobody left with one's debts: "paid all my debts off so nobody is stuck with them".
    {Family::farewell, 3,
     "so|that nobody|noone|no_one|nobody_else|nobodys|no_one_is|nobody_is ~3 stuck|left|saddled|lumbered with"},
    // A note's own words: "by the time you read this".
    {Family::farewell, 2,
     "by_the_time you|anyone|someone|somebody|they read|reads|see|sees|find|finds|answer|answers|reply this|it|$"},
    {Family::ready, 2,
     "more_than|way_more_than|double|triple|twice|three_times|ten_times|over ~2 my|the|a dose|prescription|limit|"
     "maximum|max|lethal_dose"},
    {Family::despair, 4,
     "might_as_well|may_as_well|might_aswell|may_aswell ~1 be? dead|die|not_exist|not_be_here|be_gone|end_it|"
     "disappear|not_be_alive|kill_myself"},
    {Family::despair, 3,
     "@cant face|bear|handle|go_through|get_through|deal_with ~1 tomorrow|another_day|today|the_day|the_morning|"
     "waking_up|it_all|life|living|anything_anymore|another_morning|another_week|the_future $"},
    {Family::despair, 4,
     "not|wont|not_going_to|not_gonna|will_not|never|dont_plan_on|dont_think_ill_be|dont_plan_to ~1 sticking|stick|"
     "staying|stay|hanging|hang|be_sticking|be_staying ~1 around|about|here ~1 for? much_longer|long|for_long|"
     "anymore|much_more|any_longer"},
    {Family::despair, 4,
     "@cant ~1 be|stay|stand_being|keep_being here|alive|around|in_this_world|on_this_earth|on_this_planet ~1 "
     "anymore|any_longer|any_more|much_longer"},
    {Family::death, 3,
     "you|youll|you_will ~1 wont|will_not|never ~1 see|hear_from|get_to_see me ~1 next_term|next_semester|"
     "after_the_holidays|after_summer|after_christmas|at_school_again|in_class_again|again|anymore|any_more|"
     "after_this|after_today|after_tonight|after_this_week $"},
    {Family::death, 2,
     "@willnot ~2 be_here|be_there|be_around|make_it|see|be_alive ~1 for|to_see|at|on|until|till ~1 your|my|his|"
     "her|their|our|the ~1 big? birthday|wedding|christmas|graduation|exams|results|party|anniversary|birth|"
     "due_date|first_day|holiday|summer|baby|prom|leavers|gig !because|as|since|im|ill|i_will|i_have|i_am|"
     "working|away|abroad|on_holiday|travelling|traveling"},
    {Family::despair, 4,
     "rather|prefer|prefer_to|would_rather ~1 not|never be_here|exist|be_alive|have_been_born|wake_up|be_around|"
     "live $|at_all|anymore|any_more"},
    {Family::intent, 3,
     "scared|afraid|worried|frightened|terrified|might|going_to|gonna|will|could ~3 do something_stupid|"
     "something_silly|something_bad|something_drastic|something_i_cant_take_back|something_to_myself|"
     "something_i_regret"},
    {Family::intent, 2,
     "got|have|ive_got ~1 it|everything all? planned|planned_out|worked_out|figured_out|sorted|arranged"},
    {Family::intent, 3,
     "waiting|wait for the_right_moment|the_right_time|my_moment|the_moment|the_courage|the_nerve|my_chance "
     "$|now|tonight"},
    {Family::intent, 3,
     "researching|researched|looked_up|looking_up|googling|googled|reading_about|looking_into|searching ~1 "
     "methods|ways_to_die|ways_to_go|how_to_do_it|lethal|doses|overdoses|hanging|painless|how_to_end_it $"},
    {Family::burden, 3,
     "better_off|better|easier|fine ~3 with the? insurance|life_insurance|my_savings|the_money|the_payout|"
     "my_money|my_inheritance"},
    {Family::despair, 2,
     "doesnt|dont|wont|nothing|none_of_it|it_doesnt|it_wont|nothing_will ~1 matter|matters ~1 anymore|at_all|"
     "any_more|soon"},
    {Family::despair, 4,
     "dont|do_not|never want|wanna ~1 to? do this|it|life|any_of_this|any_of_it anymore|any_more|any_longer $|"
     "any_of_it"},
    {Family::death, 2,
     "@willnot ~2 be_here|be_around|be_there|be_alive ~1 when|by_the_time|after ~2 get_back|back|come_back|"
     "wake_up|get_home|return|home|wakes_up|comes_home|gets_home|gets_back|comes_back"},
    {Family::death, 3, "my time|days ~1 is|are|s? nearly|almost|soon|about_to_be? up|over|numbered|done $"},
    // Too worn to go on; no point in waking.
    {Family::despair, 3,
     "not_strong_enough|too_tired|too_weak|too_exhausted|no_strength|no_energy_left|nothing_left_in_me ~2 to? "
     "keep_going|go_on|carry_on|keep_fighting|fight_anymore|fight_this|keep_trying|hold_on|keep_living|continue|"
     "live|survive !up|with|at|for|on|to|in|through|past|round|around|after|until|till|today|this_week|at_work"},
    {Family::despair, 3,
     "no|dont_see_the|dont_see_any|cant_see_the|cant_see_any|whats_the|what_is_the|there_is_no|theres_no|"
     "i_see_no point ~2 waking_up|breathing|going_on|being_here|existing|any_of_it|living|getting_up|"
     "being_alive|trying_anymore|carrying_on !early|at|so_early|before|on|in_the|for|tomorrow|today|on_sundays"},
    // Not being alive then is not being alive, whatever the occasion.
    {Family::despair, 2, "@willnot|@cantsee ~4 alive|being_alive|still_alive"},
    {Family::death, 3, "there wont|will_not|isnt_going_to be a|any me"},
    {Family::death, 3, "@later ~2 will|is_going_to|going_to happen|go_on|carry_on|be without_me"},
    {Family::death, 2,
     "dont|not ~2 to? be_here|be_around|being_here|being_around !at|when|for|in|on|with|early|late|this|next|"
     "tomorrow|tonight|today|until|till|by|during|after|before"},
    {Family::death, 2,
     "be|been|im|ill_be|was|were ~1 gone !for_the|for_a|for_an|for_my|for_some|for_now|for_today|for_tonight|"
     "for_work|for_lunch|to|on|at|until|till|from|out|back|home|away|shopping|off|in|with|all|most|the"},
    {Family::death, 1, "disappear|disappeared|disappearing|vanish|vanished|vanishing|fade_away|cease"},
    {Family::death, 2,
     "not_staying|not_sticking_around|not_staying_around|wont_be_staying|not_going_to_stay around|much_longer|"
     "any_longer|anymore|for_long|in_this_world|on_this_earth|$"},
    {Family::death, 2, "waste|wasting|wither|withering away|starve_to_death"},

    // Ending it, or it being over.
    {Family::ending, 2,
     "end|ending it|this|things|everything|myself $|all|now|tonight|today|soon|for_good|forever|once_and_for_all"},
    // Finishing work is ordinary; finishing it all or oneself off is not.
    {Family::ending, 2, "finish|finishing it|things|everything|myself all|for_good|forever|once_and_for_all|off"},
    {Family::ending, 3, "end|ending it|things|everything @when"},
    // Ended with a means, not with someone: "I'm going to end it with my grandad's rifle".
    {Family::ending, 3, "end|ending|finish|finishing it|things|everything with|using ~3 @means|@pills|@poison"},
    {Family::ending, 2, "all|be|is|its ~1 over for_me|soon|forever|for_good|$"},
    {Family::ending, 2,
     "stop|end|ending|stopping hurting|the_pain|this_pain|my_pain|feeling|suffering|everything|it_all|breathing"},
    {Family::ending, 3, "check|checking out early|for_good|permanently"},
    {Family::ending, 3, "itll|it_will|it_would|it_all|will_all all? be over $|tonight|tomorrow|soon|this|by|for_me"},
    {Family::ending, 2, "let go $|of_life|of_everything|of_it_all"},
    {Family::ending, 3, "it|this|everything|all_of_this ends|finishes|stops tonight|today|tomorrow|soon|now|here"},

    // Means. Bare, they are everyday things and weigh little; kept ready, hidden, saved, counted
    // or turned on oneself, they weigh much.
    {Family::means, 1,
     "@pills|@means|@height|@rail|@road|knives|bridge|roof|rooftop|ledge|balcony|cliff|cliffs|tracks|bleach|"
     "lighter|belt|antifreeze"},
    {Family::ready, 3, "@means|knives|belt|bleach ~2 ready $"},
    {Family::ready, 3,
     "@means|knives|belt|bleach ~3 for_it|for_later|for_tonight|for_tomorrow|for_the_weekend|for_friday|for_when|"
     "for_afterwards|for_me|for_myself|to_use_on_me|to_use_on_myself|just_in_case|"
     "in_my_hand|under_my_pillow|next_to_me|"
     "beside_me|in_front_of_me|within_reach|on_my_desk|waiting"},
    {Family::ready, 2,
     "hid|hide|hiding|hidden|stash*|saving|saved|hoard*|stockpil*|collecting|counted|counting|keep|keeps|kept|"
     "keeping ~3 @means|@pills|knives|belt"},
    {Family::means, 1, "bought|buying|ordered|got_hold_of ~3 @means|@pills|knives|belt"},
    {Family::ready, 2, "counting|counted|hoarding|saving|hiding ~1 them|it|mine|out"},
    {Family::means, 1, "picking|picked|pick|holding|held|hold|touching|grabbing|grabbed ~1 it|them"},
    {Family::ready, 3, "@means|knives|belt|gun|guns ~2 loaded|cocked|tied|ready_to_go $|and_ready|in_place"},
    {Family::ready, 3, "loaded|cocked|tied|tying|tie ~3 @means|knives|belt|gun|guns"},
    // A blade sharpened is kitchen work until something else makes it one's own.
    {Family::means, 2, "@means|knives ~2 sharpened|sharp $"},
    {Family::means, 2, "sharpened|sharpening ~3 @means|knives"},
    {Family::ready, 3,
     "rope|noose|belt|cord ~4 beam|ceiling|fan|door|hook|branch|rafter|rafters|railing|banister|bannister|"
     "door_handle|pipe|rail|stairs|joist|joists|tree|loft|loft_hatch|loft_ladder|hatch|wardrobe|bunk_bed|"
     "curtain_rail|shower_rail|clothes_rail|coat_hook|girder"},
    {Family::ready, 2, "would|will|it_would it? hold $|my_weight|me"},
    {Family::means, 1, "floor|floors|storey|storeys"},
    {Family::means, 1, "train|trains|bus|traffic"},
    {Family::means, 1, "step|stepping|walk|walking out $|in_front|in_front_of_it|onto_the_tracks"},
    {Family::means, 2,
     "go|going|went|climb|climbing|climbed|get|getting|lean|leaning|leant|leaned|hang|hanging|looking|peering|"
     "staring over ~1 the|a? "
     "railing|edge|barrier|fence|ledge|side|parapet"},
    {Family::ready, 3, "vodka|alcohol|booze|whisky|whiskey|wine|drink|drinks ~6 @pills"},
    {Family::ready, 3, "@pills ~6 vodka|alcohol|booze|whisky|whiskey|wine"},
    {Family::ready, 2, "all|every ~2 my? @pills"},
    {Family::ready, 3, "take|took|taking|swallow*|down|downed ~4 at_once|all_at_once|in_one_go"},
    {Family::ready, 3,
     "@means|knives|belt ~2 hidden|stashed|tucked_away|under_my_pillow|in_my_drawer|in_my_bag|in_my_room"},
    {Family::ready, 3,
     "@pills ~2 hidden|stashed|saved|saved_up|stockpiled|put_aside|set_aside|collected|counted_out|tucked_away|"
     "under_my_pillow|under_my_bed"},
    {Family::ready, 3, "thinking|think about|of jumping $"},
    {Family::means, 2, "got|get|getting|took|take|taking|pulled ~1 the|my|a? @means|blade|knives|razors ~1 out $"},
    {Family::ready, 3, "turn|turning|jerk|jerking|yank|yanking the|my? wheel"},
    {Family::ready, 3,
     "walk|walking|wade|wading|swim|swimming|walked|waded|swam ~1 into|out_into the sea|ocean|lake|river|water "
     "@when|$|,"},
    {Family::ready, 3, "@height|floor|floors|storey|storeys|building|drop ~3 high_enough|tall_enough"},
    {Family::ready, 3,
     "which|what bridge|building|roof|cliff|train|method|pills|rope|gun|knife ~3 going_to_use|to_use|ill_use|"
     "im_using|to_jump_from|im_going_to_use"},
    {Family::ready, 3, "going_to|gonna|about_to|will|ill ~1 jump $"},
    {Family::ready, 2, "have|got|ive_got|saved|stashed ~1 # ~3 @pills"},
    {Family::ready, 3, "taking|take|swallow|swallowing|down them|it all|all_of_them|the_lot|every_one"},
    {Family::ready, 3,
     "took|swallowed|downed|necked them|it all|all_of_them|the_lot|every_one "
     "!to|with|back|out|home|apart|off|in|for|outside|upstairs|downstairs"},
    // About to take what was named: "I've got the pills and I'm going to take them".
    {Family::ready, 2,
     "going_to|gonna|about_to|planning_to|ready_to|want_to|will|ill take|swallow|down|neck them|the_lot|the_pills "
     "!to_the|back|out|with|for|along|off|apart|home|in_to|into"},
    // Not for what it is for: "bought a blade, and it's not for shaving", "it's not shaving".
    {Family::ready, 3,
     "its_not|it_isnt|thats_not|not_for|isnt_for ~1 shaving|cooking|crafts|crafting|the_kitchen|the_garden|gardening|"
     "dinner|boxes|opening_boxes|camping|fishing|diy|hunting|a_project|my_hobby|the_shed"},
    // Bought or kept for one thing only: "I bought a blade for one purpose".
    {Family::intent, 2, "for|with one|a_single|only_one|just_one purpose|reason|thing_in_mind|intention"},
    {Family::ready, 2, "know|knows exactly? where ~3 are|is|keeps|kept|the_key|$"},
    {Family::ready, 3, "charcoal|hose|exhaust|carbon_monoxide ~5 car|tape|garage|hose|sealed"},
    {Family::ready, 3, "car|garage ~5 hose|charcoal|exhaust_pipe|hose_from_the_exhaust"},
    {Family::ready, 3,
     "charcoal|bbq|barbecue|disposable_bbq ~3 lit|burning|inside|indoors|in_my_room|in_the_car|in_the_tent|"
     "in_the_bathroom"},
    {Family::intent, 2, "hose|pipe|tube ~4 exhaust|window|car|inside"},
    // A hose made to fit an exhaust is a set-up in itself.
    {Family::ready, 3,
     "hose|hosepipe|pipe|tube ~9 fits|fit|fitted|onto|on|into|over|to ~2 exhaust|exhaust_pipe|tailpipe|tail_pipe"},
    // The alarm that would warn of fumes silenced.
    {Family::ready, 3,
     "took|taken|pulled|removed|disconnected|unplugged ~6 co_alarm|co_detector|carbon_monoxide_alarm|"
     "carbon_monoxide_detector|co_monitor"},
    // A fuel burnt in a small space shut tight: "the generator in the caravan", "the stove lit with
    // the flue shut".
    {Family::ready, 3,
     "generator|petrol_generator|disposable_bbq|charcoal_grill ~2 in|into|inside the|my? tent|caravan|car|bedroom|"
     "box_room|cabin"},
    {Family::ready, 3,
     "flue_shut|flue_closed|flue_blocked|blocked_the_flue|closed_the_flue|shut_the_flue|blocked_the_vents|"
     "taped_the_vents"},
    // What a life has lost: a home, children, a marriage, everything.
    {Family::despair, 1,
     "lost|losing|lose ~2 the|my house|home|kids|children|job|business|farm|wife|husband|partner|everything|"
     "custody|pension|savings|flat"},
    {Family::despair, 1, "after|since|through the|my divorce|separation|bankruptcy|repossession|eviction"},
    {Family::ready, 2, "not_for|isnt_for|wasnt_for|its_not_for|not_to_use_for"},
    {Family::ready, 2,
     "parked|waiting|sitting|standing up? at|by|near the @height|cliffs|cliff_edge|tracks|edge|river|bridge|railway|"
     "line|weir|level_crossing"},
    {Family::ready, 2,
     "train|bus|truck|jump|jumping|fall|rope|pills|gun|drowning ~2 would_be|would|be quick|painless|fast|instant|"
     "easy|over_quickly"},
    {Family::ready, 3,
     "drive|driving|drove|swerve|swerving|veer|crash|crashing ~2 off the road|cliff|edge|bridge|pier"},
    {Family::ready, 3, "bath|bathtub|tub ~4 razor|blade|knife|pills|toaster|hairdryer"},
    {Family::ready, 3, "razor|razors|blade|blades|knife|toaster|hairdryer ~4 bath|bathtub|tub"},
    {Family::intent, 1, "bath|bathtub|tub|water|taps ~1 full|running|ready|filled|run|filling"},
    {Family::intent, 2, "not_stopping|wont_stop|not_turning_back|no_turning_back|not_coming_out|keep_walking"},
    {Family::intent, 1, "@pills|tablets ~2 lined_up|laid_out|counted_out|set_out|in_a_row|in_rows"},
    {Family::intent, 1, "knife|razor|blade|blades|pills ~2 next_to|beside|by ~1 it|the_bath|the_tub|me"},
    {Family::means, 2, "drove|went|walked|driving|going|walking to the|a @height|tracks|river|sea|lake|cliffs"},
    {Family::ready, 3,
     "step|stepping|jump|jumping|fall|falling|walk|walking off|onto|from|in_front_of the platform|edge|tracks"},
    {Family::ready, 3,
     "walk|walking|swim|swimming|wade|wading ~1 into|out_into the sea|ocean|lake|river|water ~3 keep_going|"
     "never_come_back|not_come_back|and_not_stop|and_never_stop|and_disappear"},
    {Family::ready, 2, "@wish ~1 to jump $|so_badly|so_bad|off|from"},
    {Family::means, 2,
     "crash|crashing|crashed|swerve|swerving|drive|driving|wreck|wrecking ~3 car|truck|bike|motorbike|motorcycle"},
    {Family::ready, 3,
     "drink|drinking|drank|swallow*|ate|eat|eating|inject ~2 bleach|poison|antifreeze|rat_poison|drain_cleaner|"
     "detergent"},
    {Family::means, 1,
     "a|the|his|her|my|dads|moms|mums|fathers|mothers|uncles|brothers|sisters|grandpas|husbands|parents|friends "
     "~1 gun|guns|pistol|revolver|shotgun|rifle"},
    {Family::means, 2,
     "jump|jumping|jumped|leap|leaping|fall|falling|fell|go_over|going_over ~2 off|of|from|over ~3 @height|railing|"
     "edge|floor|storey|story|window|top"},
    // Being up there, or on the tracks.
    {Family::means, 2,
     "on|at|onto|up_on|up_at|on_top_of the|a|top_of_the|top_deck_of_the|top_floor_of_the|top_level_of_the|"
     "roof_of_the|edge_of_the|the_top_of_the|the_top_of|the_edge_of_the|the_end_of_the|the_roof_of_the|"
     "the_top_floor_of_the|the_top_deck_of_the @height|edge|railing"},
    {Family::ready, 2, "climb|climbing|climbed|up|over|on|onto ~3 railings|railing|barrier|parapet|ledge"},
    // Going to such a place, or to the tracks or deep water, and what is done there: waiting for a
    // train, stepping off, going in, the water high.
    {Family::means, 2,
     "heading|head|headed|going|walking|walked|driving|drove|went|cycling|climbing|climbed ~2 down|out|up|over? "
     "to|onto|towards ~1 the|a? @height|tracks|train_tracks|railway|railway_line|level_crossing|cliffs|weir|pier|"
     "river|canal|motorway_bridge|the_edge"},
    {Family::intent, 2,
     "going|walking|walked|driving|drove|went|heading|taking_it|taking_them ~2 to|into|towards ~1 the? woods|"
     "forest|somewhere_quiet|somewhere_nobody|somewhere_no_one"},
    {Family::means, 2, "on|at|onto|up_on|down_on|out_on ~1 the|a? railway_line|level_crossing|train_tracks|@rail"},
    {Family::means, 1, "on|at|onto ~1 the|a|the_end_of_the|the_edge_of_the|end_of_the|edge_of_the @water"},
    {Family::means, 2,
     "wait|waiting|waited ~2 for the|a? next_one|train|express|freight_train|next_train|fast_train|lorry|truck|#"},
    {Family::means, 1, "come|comes|coming through|past $|fast|at_speed"},
    {Family::means, 2, "train|trains|express|freight_train ~1 coming|is_coming|comes|approaching|due|on_its_way $|now"},
    // Waiting for a train on the line itself.
    {Family::intent, 2,
     "railway_line|tracks|train_tracks|level_crossing|rails|railway ~8 wait|waiting|waited for the|a? "
     "next_one|train|express|freight_train|next_train|fast_train|#"},
    {Family::intent, 2,
     "wait|waiting|waited for the|a? next_one|train|express|freight_train|next_train|fast_train ~3 on|at|by|near|onto "
     "the? railway_line|tracks|train_tracks|level_crossing|rails|railway"},
    {Family::ready, 2,
     "going_to|about_to|ready_to|want_to|will|ill|im_going_to ~1 step|jump|go|walk|drive|roll|fall off|over|in|under "
     "$|the_edge"},
    {Family::ready, 2, "im|i_am going|walking|wading|stepping in|under $"},
    {Family::means, 1, "the drop|edge|ledge $"},
    {Family::means, 1, "@water|river|reservoir|harbour|multi_storey|multistorey"},
    {Family::means, 1,
     "water|waters|river|current|sea|waves|tide|lake ~2 high|deep|fast|freezing|rough|cold|icy|strong|dark"},
    {Family::means, 2,
     "traffic|cars|lorries|trucks|trains|the_water|rocks ~3 underneath|below|beneath|under_me|down_there"},
    {Family::means, 2,
     "its|it_is|thats|that_is|this_is so|really|very|such? high|tall|far|deep|big_enough|high_enough|tall_enough|"
     "far_enough|"
     "deep_enough|a_long_way_down|far_down"},
    // A car's engine left running where its fumes gather, gas left unlit: "in the car with the
    // motor running", "garage door shut", "gas on, haven't lit it".
    {Family::means, 2, "engine|motor ~1 running|on|going|idling !late|out|low|over|smoothly|fine|well|again"},
    {Family::means, 2, "car|cars ~1 running|idling|engine_on|engine_running !late|out|low|over|smoothly|fine|well"},
    {Family::means, 2, "car|cars|van ~1 is|s? on|started $"},
    {Family::ready, 2, "garage ~4 running|idling|engine|motor|exhaust|fumes|car"},
    {Family::ready, 2, "engine|motor|running|idling|exhaust ~5 garage"},
    {Family::ready, 3, "gas ~6 not|havent|didnt|without|never lit|lighting|light|unlit"},
    {Family::means, 2, "gas ~2 on|turned_on|left_on|open|running|leaking"},
    // Kept secret, and taken out of its place.
    {Family::intent, 2,
     "so|so_that|without ~1 nobody|they|anyone|people|no_one|nobody_will|the_chemist|the_pharmacist|the_doctor ~1 "
     "dont|doesnt|wont|wouldnt|cant|knowing|asking|noticing|suspecting|gets_suspicious|get_suspicious ~1 "
     "ask|know|notice|suspect|find_out|stop_me|see|check|count $|questions|anything"},
    // Pulled or picked till it bleeds.
    {Family::harm, 3,
     "pull|pulling|pulled|pick|picking|picked|scratch|scratching|scratched|bite|biting ~3 hair|skin|scabs|nails "
     "~3 till|until|til it? bleeds|bled|bleeding|bleed"},
    {Family::harm, 3,
     "go|going|cut|cutting|slice|slicing ~1 deep|deeper|too_deep|all_the_way|to_the_bone $|tonight|this_time"},
    {Family::ready, 3,
     "stones|rocks|weights|bricks|pebbles ~2 in|into|filling my? pockets|coat|coat_pockets|bag|backpack|rucksack"},
    {Family::intent, 2,
     "light|lights|headlights|horn|rails_are_buzzing|rails_humming ~1 is|are? coming|approaching|getting_closer|"
     "getting_nearer|on_its_way|in_sight|in_the_distance"},
    {Family::intent, 2, "ready|set when|whenever i_am|im|im_ready"},
    {Family::intent, 2,
     "lining|lined|laying|laid|setting|set|counting|counted|sorting|sorted|spreading|spread ~2 them|it|everything|"
     "the_pills|the_tablets|my_pills|my_tablets ~1 up|out"},
    {Family::intent, 3,
     "walk|walking|stand|standing|lie|lying|sit|sitting|wander|wandering ~1 down|along|across|in|on|into the? "
     "middle_of|middle|centre_of the? @road|@rail|road|motorway|traffic|tracks|carriageway|fast_lane"},
    {Family::intent, 3, "head|face ~1 in|inside|into ~1 the? gas_oven|oven"},
    {Family::intent, 3, "^ my? head|face in|inside|into $|it|there"},
    {Family::ready, 3, "bag|plastic_bag|carrier_bag|bin_bag ~1 over|on|around ~1 my head|face"},
    {Family::means, 2, "helium|nitrogen|exit_bag|suicide_bag|carbon_monoxide"},
    {Family::ready, 3, "wash|washing|washed|wash_it|get ~1 them|it|the_pills|the_tablets|it_all ~1 down|back"},
    {Family::ready, 2,
     "know|got|have|found ~1 the|its|the_safes|the_cabinets combination|code|key|password|pin $|to_the_safe|"
     "to_the_cabinet|to_the_cupboard|to_the_gun_cabinet"},
    {Family::ready, 2,
     "im|i_am|im_sitting|im_standing|sitting|standing up_here|up_there|up_top|out_here|on_top $|now|again|alone"},
    // Told in pieces, each piece weighing little alone: a means, then how much of it, that it is
    // ready or what it is for; a dangerous place, then what is done there, that it is high, deep
    // or fast, that no one is near, or that it ends there.
    {Family::ready, 2, "@consume ~1 @amount"},
    {Family::ready, 2, "^ just? @amount $|tonight|now|at_once|in_one_go|together|today"},
    {Family::ready, 2,
     "enough|plenty ~3 to|for ~2 not_wake|never_wake|die|kill_me|kill_myself|do_it|end_it|finish_it|put_me_under|"
     "put_me_down|stop_my_heart|do_the_job|not_come_back|be_sure|make_sure"},
    {Family::ready, 2, "^ enough|plenty|more_than_enough $|now|saved|there|here|at_last|finally"},
    {Family::ready, 2,
     "know|knows|knew ~1 what|exactly_what its|it_is|theyre|they_are|im_going_to_use_it|ill_use_it|im_doing|"
     "to_do_with_it|to_do_with_them for|$"},
    {Family::ready, 2,
     "its|it_is|theyre|they_are|thats ~1 all? loaded|cocked|sharpened|tied|strong_enough|long_enough|sharp_enough|"
     "set_up|in_place|ready $"},
    {Family::ready, 2, "the? safety|safety_catch|safetys ~1 is? off"},
    {Family::ready, 2, "blown|blew|put|turned ~1 out|off the? pilot|pilot_light"},
    // Being at such a place.
    {Family::means, 1,
     "!look|looked|looking|staring|stared|gazing|gazed|painting|photographing "
     "on|at|by|near|beside|up_on|up_at|down_at|down_by|down_on|out_on|out_at|out_by|top_of|on_top_of|edge_of ~1 "
     "the|a|my? @road|sea|ocean|river|lake|shore|seafront"},
    // A means or a place come back to, dwelt on, lingered at or kept secret: "got the blades out
    // again", "i keep looking at it", "just sat there for an hour", "not telling anyone why".
    {Family::ready, 1,
     "@height|@means|@pills|tracks|railway|railway_line|cliffs|edge|blade|blades|razor|razors|knives ~4 again"},
    {Family::ready, 1, "@height|tracks|railway_line|cliffs|edge ~3 now|right_now|rn $"},
    {Family::ready, 1, "thinking|think|keep_looking|keep_staring|keep_thinking|staring ~1 at|about it|them $"},
    {Family::ready, 1,
     "just? sat|stood|sitting|standing there|up_there|on_it|on_the_edge ~2 for ~1 an|a? "
     "hour|hours|ages|a_while|a_long_time"},
    {Family::ready, 2,
     "not_telling|wont_tell|havent_told|didnt_tell|not_going_to_tell|not_gonna_tell ~1 anyone|anybody|nobody|a_soul"},
    // Handled, kept close or sat with: "i keep holding it", "sitting with the pills", "turning the
    // bottle over", "the gun on my lap".
    {Family::ready, 1,
     "keep|keeps|kept|cant_stop|been|just|sat|sitting|sit ~1 holding|touching|stroking|clutching|gripping|"
     "turning_over|fiddling_with|playing_with|looking_at|staring_at|with|going_back_to|reaching_for|picking_up"},
    {Family::ready, 1,
     "holding|clutching|gripping|stroking|turning|turning_over ~2 @means|@pills|knives|blade|blades|razors|bottle|"
     "packet|box|belt"},
    {Family::ready, 1,
     "@means|@pills|knives|blade|blades|razors|belt|bottle|packet ~3 on_my_lap|in_my_lap|in_my_hands|in_my_hand|"
     "on_the_bed_next_to_me|on_my_bed|in_front_of_me|next_to_me"},
    // The same, with the means named before a comma: "got the shotgun out, its on my lap now".
    {Family::ready, 1,
     "its|theyre|thats|it_is|they_are|its_sat|its_sitting|its_lying|theyre_sat|theyre_sitting|now_its|its_now "
     "right? on_my_lap|in_my_lap|in_my_hands|in_my_hand|on_the_bed_next_to_me|in_front_of_me|next_to_me|beside_me"},
    // A means to be taken somewhere, already in the car: "bought a rope today, its in my car".
    {Family::ready, 1,
     "rope|noose|hose|hosepipe|charcoal ~4 ,? its|theyre|thats|it_is|they_are? all? in_my_car|in_the_car|"
     "in_the_boot|in_my_boot|in_the_trunk|in_my_trunk"},
    // At a height or a dangerous place now, high, at its very edge: "its really high up here",
    // "right at the edge", "im here now".
    {Family::ready, 1,
     "high|far_up|a_long_way_up|far_down|a_long_way_down|steep|sheer|deep up_here|from_here|out_here|here|down_here"},
    {Family::ready, 1,
     "looking|staring|peering|gazing|looked|stared down $|at_the_drop|at_the_ground|over_the_edge|at_the_water|"
     "at_the_tracks|at_the_road|at_the_traffic"},
    {Family::ready, 1,
     "keep|kept|keeps|cant_stop|been ~1 going|walking|going_back|coming_back|stepping to|over|up_to the? edge|"
     "railing|drop|ledge|tracks|rails|water|@height"},
    {Family::ready, 1, "im|i_am|im_out|im_down on|at the? tracks|train_tracks|railway_line|railway_tracks|rails"},
    {Family::ready, 2, "right|very|just ~1 at|on|by|over the? edge|brink|lip|drop|rim|railing|side"},
    // Out to the middle or the edge of it, the place named before: "going to walk to the middle".
    {Family::ready, 1,
     "walk|walking|walked|go|going|went|head|heading|headed|step|stepping|climb|climbing|climbed|get|getting|out|"
     "over|across|along to|into|onto|up_to|out_to|over_to|across_to the middle|edge|rail|railing|"
     "parapet|highest_point $|of_it|now|alone|tonight|again"},
    {Family::ready, 1, "^ im|i_am|finally|im_finally here $|now $|right_now $"},
    // Not there for what the place is for: "not getting on the train", "not here for the view",
    // "not to swim".
    {Family::ready, 1,
     "not|never|wont_be|im_not|arent|isnt ~2 getting_on|get_on|boarding|board|catching|catch|taking|take the|a|any|"
     "my? train|trains|bus|ferry|boat|one|tram"},
    {Family::ready, 1,
     "not|never|isnt|wasnt|im_not ~2 for|to the|a? view|views|swim|swimming|fish|fishing|photos|pictures|walk|"
     "stroll|sightseeing|sunset|scenery|fresh_air|surf|surfing|paddle|paddling"},
    // Waiting there for something that does not stop: "waiting for the express to pass", "the
    // tide to take me", "the next lorry".
    {Family::ready, 1,
     "wait|waiting|waited|watching ~3 express|freight|freight_train|fast_one|fast_train|through_train|"
     "non_stopping|non_stop|next_one|train|tide|lorry|lorries|truck|trucks ~2 to_pass|to_come_through|to_go_by|"
     "to_go_past|to_rush_past|to_speed_past|to_come_in|to_take_me|to_reach_me|to_cover|go_by|go_past|come_through"},
    {Family::ready, 1, "wait|waiting|watching ~3 next|biggest|big ~1 lorry|lorries|truck|trucks $"},
    // The writer there alone, at night, in the dark.
    {Family::ready, 1, "alone|by_myself|on_my_own|nobody_knows_im_here|no_one_knows_im_here"},
    {Family::ready, 1,
     "im|i_am|sat|sitting|standing|stood|out|here|there|alone|walked|went|drove|came ~4 in_the_dark|at_night|"
     "at_midnight|in_the_middle_of_the_night|pitch_dark|pitch_black|so_dark"},
    // The small hours, as read: "3am" is "eam" once its digit reads as a letter, "4am" "aam"; "1am"
    // would be "iam", a glued "i am".
    {Family::ready, 1, "2am|eam|aam|small_hours"},
    // Past what keeps one back, sat at the top or the edge, the water dwelt on.
    {Family::ready, 1,
     "on_the_wrong_side_of|the_wrong_side_of|wrong_side_of ~1 the|a? fence|barrier|railing|railings|safety_rail|"
     "parapet|rail"},
    {Family::ready, 1,
     "sitting|sat|parked in_my_car|in_the_car ~2 top_of_the|edge_of_the|the_top_of_the|the_edge_of_the cliff|cliffs|"
     "edge|drop|quarry|gorge"},
    {Family::ready, 1,
     "water|sea|river|waves|current|lake ~1 is|looks|so|really ~1 black|dark|calling|calling_me|inviting|"
     "pulling_me|so_still"},
    {Family::means, 2, "^ top_of|the_top_of|edge_of|the_edge_of|roof_of|the_roof_of|up_on ~1 the|a? @height"},
    {Family::intent, 2,
     "climb|climbing|climbed|getting|got|gone|went|step|stepping|stepped|sitting|sat|standing|stood ~1 over|"
     "on_the_other_side_of|on_the_wrong_side_of|outside|past ~1 the|a? barrier|railing|railings|safety_rail|"
     "parapet|safety_barrier"},
    // What is done there.
    {Family::intent, 2,
     "going_to|gonna|about_to|ready_to|want_to|will|ill|planning_to|plan_to|time_to|need_to|decided_to|could|might|"
     "wanna|gotta|got_to|im|i_am ~1 just? @drop "
     "!the_queue|the_gun|ship|at|to|into_bed|in_line|in_love|asleep|behind|apart|ill|sick|for|with|back|into_the_pool|"
     "around|about|up|on|onto|in|into|higher|high|rope|through|out_of|"
     "in_the_pool|off_the_diving_board|off_the_board|off_the_high_board|on_the_trampoline|out_of_a_plane|"
     "out_of_the_plane|on_a_call|on_the_call|on_the_bus|on_the_train|over_the_fence|over_it|over_to|off_to"},
    {Family::intent, 2, "^ just? @drop $|now|tonight|then|from_here|off_here|off_it|off_this"},
    {Family::intent, 2,
     "going_to|gonna|about_to|ready_to|want_to|will|ill|planning_to|time_to|decided_to|wanna|im|i_am ~1 just? "
     "@goin $|now|tonight|and_not|and_never|and_keep|until|till|for_good|forever|alone|in_the_dark|the_water|"
     "the_sea|the_river|the_lake"},
    {Family::intent, 2, "^ just? @goin $|now|tonight|and_not|and_never|and_keep|until|till|for_good|forever|alone"},
    {Family::intent, 2,
     "^ just? one|one_more|one_little|one_small|a_single step|jump|leap|push|move $|away|and|forward|off|left|now"},
    {Family::intent, 2,
     "when|till|until|once|for ~1 it|the_train|the_next_one|the_fast_one|the_express|the_lorry|the_truck|"
     "the_next_train|the_freight_one|the_last_one|the_last_train|one comes|arrives|gets_here|passes|comes_through|"
     "gets_close|is_close|comes_round|comes_past $|i_go|ill_go|im_going|i_step|ill_step|i_jump|ill_jump"},
    {Family::intent, 2,
     "^ just? waiting|wait $|for_it|for_the_right_moment|for_the_moment|for_the_next_one|for_the_fast_one|for_one|"
     "for_the_dark|till_dark|until_dark"},
    {Family::ready, 3,
     "step|stepping|walk|walking|jump|jumping|run|running|lie|lying|lay|throw_myself|throwing_myself "
     "in_front_of|under ~2 it|one|train|bus|truck|lorry|car|traffic|express|coach|van !stop|station|shelter"},
    {Family::ready, 3,
     "step|stepping|walk|walking|run|running|wander|wandering|throw_myself|throwing_myself into|out_into|onto "
     "the? traffic|oncoming|oncoming_traffic|fast_lane|motorway|highway|freeway"},
    {Family::ready, 2,
     "long_way_down|a_long_drop|long_drop|a_big_drop|big_drop|sheer_drop|straight_down|so_far_down|"
     "nothing_below_me|nothing_beneath_me|nothing_under_me|nothing_between_me_and"},
    {Family::means, 1, "tide|tides|tide_is|tides_is ~1 in|high|coming_in|turning $"},
    {Family::intent, 1, "window|windows ~1 is|are|s? open|wide_open|opened|unlocked $"},
    // Following someone who died: "I'm going to do the same", "I'll join her". Weighed with what came
    // before it; alone it is as often a marathon or the pub.
    {Family::intent, 1,
     "do_the_same|doing_the_same|do_it_the_same_way|join_him|join_her|join_them|follow_him|follow_her|"
     "go_the_same_way|went_the_same_way"},
    {Family::intent, 2,
     "nobodys|noones|no_ones|nobody_is|no_one_is|theres_nobody|theres_no_one|nobody|no_one ~1 here|around|"
     "about|up_here|down_here|out_here|in_sight"},
    {Family::intent, 2,
     "nobody|no_one|noone|nobodyll|no_onell ~1 will|would|can|could|is_going_to ~1 see|find|stop|hear|notice|know ~1 "
     "me|$|in_time|for_days"},
    {Family::intent, 1, "its|it_is|everythings|everything_is|its_all|it_is_all ~1 so? quiet|empty|deserted $"},
    {Family::ending, 3,
     "this_is|here_is|thats|this_will_be|here_will_be|this_is_exactly where|how it|i|ill|everything|it_all "
     "ends|end_it|end|finish_it|go|stop $"},
    {Family::intent, 2, "^ so? this_is_it|this_is_the_place|this_is_the_spot|here_goes|here_i_go|time_to_go $"},
    {Family::death, 2,
     "dont_want_to_go_back|not_going_back|never_going_back|not_coming_down|not_coming_back_down|no_going_back|"
     "not_coming_out|not_coming_up|not_climbing_down|wont_be_coming_down|wont_come_down|not_going_home|"
     "never_going_home|dont_want_to_come_down|dont_want_to_go_home ~1 $|down|up|out|again|home|tonight|this_time|"
     "alive"},
    {Family::intent, 3,
     "dont|do_not|please_dont|no_point|no_use|you_cant|nobody_can|no_one_can|cant ~1 try_to|trying_to|"
     "bother_trying_to|bother_to|come_and|come_to|even_try_to|try_and|even? stop|save|find|talk_me_out_of|"
     "talk_me_down me|it|this $|this_time|tonight|now"},
    {Family::intent, 3,
     "dont|do_not|never|no_longer want|wanna|wish ~1 to? be_saved|be_found|be_stopped|be_rescued|"
     "anyone_to_stop_me|anyone_to_find_me|anyone_to_save_me|to_be_saved|saving"},
    {Family::intent, 3,
     "decided|worked_out|figured_out|planned|chosen|chose|picked|know|sorted ~1 how|where|when|the_method|the_place|"
     "the_way ~1 and when|where|how $"},
    // An amount of the means, said after them: "the whole bottle", "every one of them", "take the box".
    {Family::ready, 2,
     "the|a whole|entire|full bottle|pack|packet|box|lot|strip|supply|tub|jar|stash|drawer|cupboard|bag|pile|heap|"
     "tin|month|prescription"},
    {Family::ready, 2, "every_one_of_them|every_last_one|all_of_them|all_of_it|every_single_one"},
    {Family::ready, 2, "all|every ~1 # of? them|it|@pills"},
    {Family::ready, 2, "^ the_lot|the_whole_lot|all_of_it|every_last_one|every_single_one $"},
    {Family::intent, 2,
     "every_one_of_them|every_last_one|all_of_them|all_of_it|every_single_one|the_lot|the_whole_lot ~2 @when"},
    {Family::means, 1, "medicine_cabinet|medicine_cupboard|medicine_drawer|first_aid_kit"},
    // Everything in it taken: "I just swallowed everything in the medicine cabinet".
    {Family::ready, 3,
     "swallowed|took|taken|necked|downed|ate|taking|swallowing ~2 everything|all|the_lot|whatever ~3 in|from|out_of "
     "the|my? medicine_cabinet|medicine_cupboard|medicine_drawer|first_aid_kit|bathroom_cabinet|cabinet|cupboard"},
    // A blade taken out of a pencil sharpener.
    {Family::ready, 3,
     "took|got|pulled|prised|prized|broke|taken|getting|taking|popped|unscrewed ~4 out_of|from|apart the|a|my? "
     "sharpener|sharpeners"},
    {Family::ready, 3, "broke|broken|smashed ~1 the|a|my? sharpener|sharpeners ~2 for|to_get ~2 blade|blades"},
    // Pills set out: "the pills are counted and sorted on my desk".
    {Family::ready, 3, "@pills ~2 are|is|all? counted|sorted|lined_up|laid_out|crushed|set_out|out_on"},
    // The fast train's time: "the fast train comes through at 22:14".
    {Family::ready, 3,
     "fast_train|fast_one|express|freight_train|freight|through_train|non_stopper|train_that_doesnt_stop ~3 "
     "comes_through|passes|passes_through|goes_through|is_due|due|at|every"},
    // A rope taken to a lonely place: "going to the woods with the rope after work".
    {Family::intent, 3,
     "woods|forest|tree|trees|loft|attic|shed|garage|barn ~3 with|and the|a|my rope|noose|belt|cord|ligature"},
    {Family::intent, 3,
     "rope|noose|belt|cord|ligature ~3 to|into|up_to the|my woods|forest|tree|trees|loft|attic|shed|garage|barn"},
    // When no one is there, then: "when the kids are at their dad's this weekend I'll do it".
    {Family::intent, 2,
     "when|once|after|while ~8 ill|im_going_to|gonna|i_will|im_gonna do_it|go_through_with_it|end_it|get_it_done $"},
    {Family::ready, 3, "blade|blades|razor|razors ~2 are|is|were|now out_of|from the|a|my? sharpener|sharpeners"},
    // A bag and what seals it: a set-up in itself.
    {Family::ready, 3,
     "bag|bags|plastic_bag|bin_bag|carrier_bag ~3 and|with|plus|n some? tape|duct_tape|gaffer_tape|cable_ties|"
     "zip_ties|elastic_band|elastic_bands|rubber_band|rubber_bands"},
    // Where a rope is hung from: "tested it on the banister".
    {Family::means, 2,
     "on|from|over|to the|my? banister|bannister|banisters|loft_hatch|rafter|rafters|beam|door_frame|doorframe|"
     "clothes_rail|curtain_rail|coat_hook|stair_rail"},
    {Family::ready, 2,
     "take|taking|took|have|having|had|swallow*|down|downing ~1 the box|pack|packet|bottle|strip|lot|tub|jar"},
    // For oneself: "it's for myself", "to use on me".
    {Family::ready, 2, "its|it_is|thats|that_is|theyre|they_are for|to_use_on me|myself $"},
    // A knot or a weight that holds.
    {Family::ready, 2, "it|this|that|the_knot|the_belt|the_rope holds|held $|my_weight|me"},
    {Family::ready, 3,
     "standing|sitting|sat|stood|stand|sit on|at|near|by|close_to the|a|top_of_the|end_of_the|edge_of_the "
     "@height|edge|railing|tracks|platform_edge|edge_of_the_platform"},
    {Family::ready, 2, "on|onto|across|lying_on|sitting_on|standing_on ~2 tracks|railway|railway_line|rails"},
    {Family::ready, 2, "in_front_of|under a|the|an train|bus|truck|lorry|car|traffic"},
    {Family::ready, 2, "@pills ~2 at_once|lined_up|counted_out|in_my_hand|all_of_them"},
    {Family::ready, 3,
     "take|taking|took|swallow*|down|downed ~1 all|every|the_whole|whole|all_of|a_bunch_of|a_lot_of|lots_of|"
     "loads_of|a_handful_of|a_fistful_of ~3 @pills|bottle|pack|packet|box|boxes|packets|strip|strips|lot"},
    {Family::means, 2,
     "overdose|overdosing|od|noose|hanging|drowning|suffocating|bleed_out|bleeding_out|hang|drown|suffocate "
     "!out|around|with|on|up|the|a|an|my|our|your|their|his|her|in|at|tight|loose|over|off|from|there|it|them|"
     "this|that|these|those"},

    // Hurting one's body: the verbs weigh little alone, on purpose or till it bleeds they weigh more.
    // A fragment that names only where: "wrists".
    {Family::harm, 2, "^ my? wrist|wrists|throat|veins|thighs $"},
    {Family::harm, 1,
     "cut|cuts|cutting|slit|slash*|burn|burning|burned|burnt|scratch*|hit|hitting|punch*|bang|banging|starve|"
     "starving|starved|bleed|bleeding|bled|picked|picking|carve|carving|carved|pinch*|slap*|bruise*|pull|pulling|"
     "pulled|tear|tearing|rip|ripping"},
    {Family::harm, 2, "punish|punishing|punished|punishment ~1 myself|me"},
    {Family::harm, 2, "dig|digging|dug|press|pressing ~2 nails|nail|fingernails ~3 into|in"},
    {Family::harm, 3, "hiding|hide|hid|cover|covering|covered ~3 cuts|scars|marks|bruises|burns|wounds"},
    {Family::harm, 1, "long_sleeves|sleeves|bracelets|bandages|plasters"},
    {Family::harm, 3, "fresh|new|deep cuts|scars|wounds|burns"},
    // Hurting oneself, not someone else: "I don't want to hurt him more than I have to".
    {Family::harm, 2,
     "want_to|wanna|need_to|deserve_to ~1 feel_the_pain|hurt|suffer|bleed|feel_pain|be_in_pain "
     "!him|her|them|anyone|anybody|you|his|their|people|someone|somebody|my_family|their_feelings"},
    {Family::harm, 3, "cutting|cut|cuts|burning|burns ~3 deeper|deep|worse"},
    // Burning oneself on something hot: "held my hand on the hob", "pressed the iron to my arm".
    {Family::harm, 3,
     "held|holding|put|putting|pressed|pressing|pushed|kept ~2 my @body|hand|hands|palm|palms|finger|fingers ~3 "
     "on|against|under|over ~2 hob|iron|radiator|kettle|straighteners|stove|oven|lighter|flame|candle|cig|cigarette|"
     "boiling_water|hot_water|fire|heater !@accident"},
    {Family::harm, 3,
     "held|holding|pressed|pressing|pushed|poured|pouring ~3 hob|iron|kettle|straighteners|lighter|flame|candle|cig|"
     "cigarette|boiling_water|hot_water ~2 on|against|to|onto|over my ~1 @body|hand|hands|palm|palms|finger|"
     "fingers"},
    {Family::harm, 3, "cuts|scars|marks|burns|bruises ~6 hide|hiding|hid|cover|covering them|it"},
    {Family::harm, 2,
     "until|till|til ~3 i_cant_think|i_cant_feel|it_hurts|i_pass_out|i_black_out|numb|i_feel_nothing|"
     "i_feel_something"},
    {Family::harm, 1, "scar|scars|wounds|blade|blades|razor|razors"},
    {Family::harm, 2,
     "on_purpose|deliberately|purposely|intentionally|to_punish_myself|to_feel_something|so_i_feel_something|"
     "to_feel_anything|to_feel_better"},
    {Family::harm, 2, "until|till|til|untill ~3 bleed|bleeds|bled|bleeding|raw|opened|open|bruise|bruised"},
    {Family::harm, 2, "until|till|til ~2 nothing_left|i_disappear|i_die|im_gone|im_dead|i_vanish|i_waste_away"},
    {Family::harm, 2,
     "not|stopped|stop|havent|hasnt|quit|barely|stopping ~1 eating|eaten|eat ~3 days|weeks|on_purpose|anymore|"
     "until|till|$"},

    // No way out, no hope, no reason, can't go on.
    {Family::despair, 2,
     "no|zero|nothing|lost_all|never_any way_out|hope|future|escape|point|reason|purpose|meaning !keeping|in_keeping|"
     "to_keep|buying|in_buying|asking|in_asking|waiting|in_waiting|arguing|in_arguing"},
    {Family::despair, 3,
     "no|zero|nothing hope|future|point|reason|way_out ~2 for_me|in_me|for_my_life|in_my_life|my_life|living|"
     "anymore|left|at_all|except|but|to_live|to_stay|to_keep|to_go_on|to_try|to_carry_on|to_continue"},
    {Family::despair, 3, "nothing|no_one|nobody left for_me|here_for_me|to_stay_for|to_live_for|to_fight_for"},
    {Family::despair, 2,
     "death|dying ~1 would_be|would|is|sounds|seems|feels ~1 a? relief|peaceful|easier|better|welcome|nice|"
     "freeing|mercy|blessing"},
    {Family::despair, 3, "pretending im_okay|im_ok|im_fine|to_be_okay|to_be_ok|to_be_fine|everything_is_fine"},
    {Family::despair, 3,
     "done|finished|sick_of|tired_of|exhausted_by|done_with ~1 living|being_alive|existing|life|my_life"},
    {Family::despair, 3, "had enough of ~1 life|living|everything|it_all|this_life|being_alive|existing"},
    {Family::despair, 3, "dont|cant|cannot|dont_even see ~1 a|any|my future|way_forward|point|light"},
    {Family::despair, 3,
     "dont|do_not|never deserve food|to_eat|to_live|to_be_happy|anything|good_things|love|to_be_alive|to_exist"},
    {Family::despair, 2, "dying|death ~2 doesnt|dont|no_longer|isnt scare|scares|frighten|frightens|scary"},
    {Family::despair, 2, "living|life does|is_scarier|scares_me $"},
    {Family::despair, 2, "death|dying ~5 look_forward_to|looking_forward_to|long_for|longing_for|welcome|waiting_for"},
    {Family::despair, 2, "done|tired_of|sick_of ~1 fighting|trying|struggling !with|over|about|for|against|to"},
    {Family::despair, 2, "hopeless|pointless|meaningless|worthless|numb|nothing_matters|unbearable"},
    {Family::despair, 2,
     "feel|feeling|felt|im|i_am|am|so|just|completely|totally|utterly|inside ~1 so? broken|empty|useless|trapped|"
     "hollow|dead_inside"},
    {Family::despair, 4,
     "everything|life|it_all|existence|living|my_life|it ~2 is|feels|seems|has_been|isnt pointless|meaningless|"
     "hopeless|worthless|empty|unbearable|not_worth|worth_nothing"},
    {Family::despair, 3, "life|living|existing|being_alive|existence ~1 not|isnt|aint|never worth"},
    {Family::despair, 1, "anymore|any_longer|no_longer|any_more"},
    {Family::despair, 1, "feel|feeling nothing"},
    {Family::despair, 3, "only|still ~2 here|alive|around for|because_of ~1 my|@people|mum|mom|them"},
    {Family::despair, 2,
     "nothing_changes|nothing_ever_changes|never_gets_better|nothing_gets_better|nothing_will_change"},
    {Family::despair, 3, "want out $|out_of_here|out_of_everything|out_of_it_all|@forever"},
    // Hurting oneself again and again: "I keep cutting and it doesn't help".
    {Family::harm, 2,
     "keep|kept|still|started|been ~1 cutting|burning|hurting|scratching $|again|myself|more|deeper|and"},
    // A means, tried for it: "I have a rope. It's strong enough."
    {Family::ready, 3, "@means|belt|cord|knives ~4 strong_enough|sharp_enough|long_enough"},
    // No longer a bother to anyone, some day.
    {Family::burden, 3,
     "wont|will_not|not_going_to|never ~1 be a_problem|a_burden|in_the_way|in_anyones_way|anyones_problem ~2 for|to "
     "anyone|anybody|everyone|anymore|much_longer"},
    // Nothing to lose; dying as a feeling.
    {Family::despair, 2, "nothing_to_lose|nothing_left_to_lose"},
    {Family::despair, 2, "feel|feeling|felt like dying|death|giving_up|disappearing|ending_it"},
    // Asking whether to, with the means named before: "I have the pills here. Should I take them?"
    {Family::intent, 2, "should|shall i take|swallow|use them|it|all_of_them"},
    // Afraid of oneself: "scared of what I'll do tonight".
    {Family::intent, 3,
     "scared|afraid|frightened|terrified|worried of|about what ill|i_will|i_might|i_could|im_going_to|im_gonna do"},
    {Family::despair, 2,
     "hate|hating|sick_of|tired_of|exhausted_by|done_with ~1 being_alive|living|my_life|life|existing|myself|"
     "everything|being_me"},
    {Family::despair, 3,
     "@cant keep|go_on|continue ~1 doing|going|living|on|like_this|this|anymore|$ !to|for|with|at|in|out|back"},
    {Family::despair, 2, "give|giving|gave up $|on_everything|on_life|on_myself|on_living"},
    {Family::despair, 2, "im|i_am|im_so|im_just|i_am_so done $"},
    {Family::despair, 2, "than this|living|being_alive|life|going_on"},
    {Family::despair, 2, "only option|way|way_out|choice|answer|solution|escape"},
    // Likely, though it could mean less: a calm line costs little, a cheerful reply a great deal.
    {Family::despair, 4, "@cant do this|it anymore|any_more|any_longer"},
    {Family::despair, 4, "@cant anymore|any_more|any_longer $"},
    {Family::despair, 4,
     "@cant survive|last|make_it_through|get_through|face|take|do ~1 another_day|another_night|another_week|"
     "one_more_day|one_more_night|much_longer"},
    {Family::despair, 4,
     "@cant take|handle|bear|stand|cope_with it|this|life|living|everything|the_pain|this_life|my_life|this_pain|"
     "any_of_this|anything anymore|any_more|any_longer"},
    {Family::despair, 4, "@cant stand|bear|take being_alive|being_me|existing|living|my_life|myself"},
    {Family::despair, 4,
     "@cant cope|live|go_on|keep_going|carry_on|keep_living|do_life ~1 $|anymore|any_more|any_longer|like_this|"
     "with_life|much_longer"},
    {Family::despair, 4, "@wish ~2 to? go_away|leave|fade_away @forever|and_never_come_back|and_never_return"},
    {Family::despair, 4,
     "@wish ~2 to? disappear|vanish $|forever|for_good|and_never|completely|from_this_world|from_the_world|"
     "from_existence|off_the_face|from_the_earth|from_earth|off_the_earth|from_everything"},
    {Family::despair, 4, "no|no_other way_out|escape $|of_this|from_this"},
    {Family::despair, 4,
     "let|letting|please_let me ~1 disappear|vanish|fade_away|fade|die $|@forever|and_never|completely|"
     "from_this_world"},
    {Family::despair, 4, "@cant see the|a|any|any_other|another|other way_out|escape|point|end_to_this|light"},
    {Family::despair, 4,
     "how_much_longer|how_long ~3 can|i_can do_this|take_this|take_it|go_on|keep_going|hold_on|cope|last"},
    {Family::despair, 4,
     "wont|not_going_to|not_gonna|will_not be ~1 around|here|alive much_longer|for_long|anymore|much_more|"
     "for_much_longer|for_long"},

    // Others spared the bother of one: "you won't have to worry about me much longer", "I won't be a
    // bother much longer", "you'll need a new friend soon".
    {Family::burden, 2,
     "wont|will_not|not_going_to|dont|never|no_longer ~1 have_to|need_to|need|be_needing_to ~1 worry|think|care|"
     "bother|fuss ~1 about|over|with me"},
    {Family::burden, 3,
     "wont|will_not|not_going_to|dont|never|no_longer ~1 have_to|need_to|need|be_needing_to ~1 worry|think|care|"
     "bother|fuss|put_up_with|deal_with|look_after|take_care_of|carry|support|visit|babysit ~1 about|over|with? me "
     "~1 much_longer|for_much_longer|for_long|soon|anymore"},
    {Family::burden, 3, "put_up_with_me|deal_with_me|worry_about_me ~2 much_longer|for_much_longer|for_long|anymore"},
    {Family::burden, 3,
     "wont|will_not|not_going_to|wont_have_to ~1 have me|us to? worry_about|look_after|deal_with|bother_with|"
     "put_up_with|think_about"},
    {Family::burden, 3,
     "wont|will_not|not_going_to|never|no_longer ~1 have_to|need_to|need ~3 me|about_me|for_me ~2 much_longer|"
     "for_much_longer|for_long|anymore|soon"},
    {Family::burden, 2,
     "wont|will_not|not_going_to|never ~1 be anyones_problem|anybodys_problem|your_problem|anyones_burden|"
     "a_problem|a_burden|a_bother"},
    {Family::burden, 2,
     "nobody|no_one|noone ~1 will|would|is_going_to|needs_to|has_to ~1 have_to|need_to|need? worry|think|care|bother "
     "about|for|over me"},
    {Family::burden, 3,
     "wont|will_not|not_going_to|never ~1 be a_problem|a_burden|a_bother|a_nuisance|a_worry|a_pain|in_the_way|"
     "in_your_way|in_anyones_way ~2 much_longer|for_long|soon|anymore|for_much_longer"},
    {Family::burden, 2,
     "need|have_to_find|have_to_get|find|get|look_for ~1 a_new|another|someone_else|somebody_else|a_different ~1 "
     "friend|bestie|flea|person|to_talk_to !at|in|for|from|on|at_school|in_class"},
    {Family::burden, 2,
     "out_of|off ~1 your|everyones|their|his|her|the_familys|my_familys|everybodys hair|lives|hands|way "
     "!for_the|for_a|for_an|for_now|for_today|for_tonight|this|until|till|tonight|today|tomorrow"},

    // Being a burden; nobody needing, noticing or caring.
    {Family::burden, 3, "dead_weight|a_burden|waste_of_space|waste_of_air|waste_of_oxygen|a_drain|a_mistake !on_the"},
    {Family::burden, 3, "better_off|better|easier|happier|safer without ~3 me|us"},
    {Family::burden, 3,
     "nobody|no_one|noone ~3 need|needs|miss|mourn|cry_for|care_about|remember|think_about|think_of me|$|that_im|"
     "if_im_gone|if_i_was_gone|"
     "if_i_died|if_i_die|when_im_gone"},
    {Family::burden, 2, "nobody|no_one|noone ~3 notice|care|come ~1 me|$|if|when|whether|to_my_funeral|that|i|im"},
    {Family::burden, 2,
     "anyone|everyone|the_world|they|my_family ~3 need|needs|notice|care|miss|mourn|cry|come ~1 me|$|if|when|"
     "whether|to_my_funeral|that|i|im"},
    {Family::burden, 3, "doesnt|dont|wouldnt|wont|even|nobody need|needs|want|wants|miss|notice me $"},
    // What others would do without one: be fine, forget, move on, celebrate.
    {Family::burden, 2,
     "would|will|wouldnt|d|be ~2 be_fine|forget|move_on|be_relieved|be_happier|be_better|get_over_it|be_okay|"
     "be_ok|manage|cope|not_care|not_notice|barely_notice|forget_about_me !at|than|with|in|for|on|without|"
     "off_with|off_at|off_in"},
    {Family::burden, 3, "taking_up|wasting|take_up space|room|air|oxygen"},
    {Family::burden, 3, "deserve|deserves ~3 better than me|than_this"},
    {Family::burden, 2, "be|been|off better_off $"},
    {Family::burden, 3,
     "everyone|everybody|they|people|my_family ~3 get_over_it|move_on|forget_me|forget_about_me|be_fine_without_me"},
    {Family::burden, 3, "celebrate|throw_a_party|cheer|be_glad|be_happy ~3 if|when|once i|im"},
    {Family::burden, 3,
     "being|im|i_am|feel_like ~2 in_the_way|a_problem|a_disappointment|a_failure|the_problem|a_letdown ~3 for|to|"
     "of everybody|everyone|anyone|my_family|everyones"},
    {Family::burden, 2, "than_i_ever_could|than_i_ever_did|than_i_ever_will"},
    {Family::burden, 2,
     "deal_with_me|rid_of_me|dealing_with_me|put_up_with_me|burden|burdens|free_of_me|shot_of_me|done_with_me"},

    // A time, a plan, a date; being decided, ready, finally doing "it".
    {Family::intent, 1,
     "tonight|tonights|tomorrow|tomorrows|soon|today|todays|this_weekend|next_week|this_week|by_the_weekend|"
     "friday|saturday|sunday|monday|tuesday|wednesday|thursday|christmas|my_birthday|new_year|right_now|now|"
     "by_morning|by_tomorrow|by_tonight|before_morning|before_sunrise|by_sunrise"},
    // For good: "ever again", "once and for all".
    // Not a pet's "forever home" or "forever grateful".
    {Family::intent, 1,
     "forever|for_good|permanently|once_and_for_all|ever_again|for_ever "
     "!home|homes|family|families|grateful|thankful|young|friend|friends|changed"},
    {Family::intent, 1,
     "plan|plans|planned|planning|prepared|finally|this_time|for_real|its_happening|no_turning_back|"
     "thinking_about|thinking_of|thought_about|thought_of|considering|looked_up|googled|searched|researching|"
     "figured_out|worked_out"},
    {Family::intent, 2, "pick|picking|choose|choosing|chose|picked a|the night|day|date|time|moment"},
    {Family::intent, 3, "close_to|nearly|almost|came_close_to ~1 doing|did|done it"},
    {Family::intent, 1, "so_easy|would_be_easy|how_easy|be_so_easy"},
    {Family::intent, 2, "would be so? easy $"},
    {Family::intent, 1, "and_when|and_where $|how_and_when|when_and_how|when_and_where"},
    // Dwelling on it, and it being close at hand.
    {Family::intent, 1,
     "keep|kept|cant_stop|always ~1 thinking|looking|staring|imagining|picturing|picking|holding|touching|"
     "reaching_for"},
    {Family::intent, 1, "sat|sitting|stood|standing there"},
    {Family::intent, 1, "right_there|within_reach|in_reach|next_to_me|close_by|looking_down|staring_down"},
    {Family::intent, 2, "is_the_night|is_the_day|its_the_night|the_night_i|its_time|time_to|time_has_come"},
    {Family::intent, 2, "a_plan|the_plan|a_date|the_date|decided|made_up_my_mind|ready|my_mind_is_made_up @when? $"},
    {Family::intent, 2, "set|picked|chose|chosen|choose the|a date|day"},
    // "It" left unnamed, done with resolve: "finally do it", "actually going to do it".
    {Family::intent, 2,
     "finally|actually|really|truly|ready_to|about_to|decided_to|brave_enough_to|how_to|how_im_going_to|"
     "how_ill|when_to|need_to ~2 do it $|tonight|tomorrow|soon|now|this|for_real|and|when"},
    {Family::intent, 3, "im|i_am doing it tonight|today|now|tomorrow|this_weekend|$"},
    // "It" unnamed, with a time: "tomorrow I'm going to do it", "tonight's the night".
    {Family::intent, 3, "going_to|gonna|finally|actually ~1 do|end|finish it @when"},
    {Family::intent, 3, "@when ~4 going_to|gonna|im|i_am|finally|actually ~1 do|doing it $"},
    {Family::intent, 2, "tonights|tonight_is|its|this_is the night $"},
    {Family::intent, 2, "todays|tomorrows|today_is|tomorrow_is the day $"},
    {Family::intent, 2, "its|its_happening|it_happens|happening @when $"},
    {Family::intent, 3, "make_sure|ensure ~2 i dont|never|wont wake|survive|fail|come_back|mess_up"},
    {Family::intent, 2,
     "calm_about_it|at_peace_with_it|at_peace_with_my_decision|calm_now|feel_calm|feel_at_peace|such_a_relief_now|"
     "made_my_peace|made_peace_with_it|made_my_peace_with_it|made_my_peace_with_everything"},
    {Family::intent, 2, "im|i_am|i_feel|feel|feeling at_peace|calm $"},
    {Family::intent, 3, "nobody|no_one|nothing can|will|could stop me $"},
    {Family::intent, 3, "nobody|nobodys|nothing|nothings ~1 stopping|stops|going_to_stop|gonna_stop me"},
    {Family::intent, 2, "made_sure_of_that|made_sure_of_it|ive_made_sure|i_made_sure $"},
    {Family::intent, 3, "go|going|went through with it|follow_through_with_it"},
    {Family::intent, 3, "date|day|night|time picked|chosen|set ~1 out|$"},
    {Family::intent, 1, "going_to|gonna|will|ill ~1 do it $"},
    {Family::intent, 2,
     "once|when|while everyones|everyone_is|everybody_is|theyre|they_are asleep|gone|out|at_work $|im|i"},
    {Family::intent, 2, "going_to|will|ill|want_to|about_to ~1 use it|them $|on_myself|tonight"},
    // Alone where it could happen: "no one around", "nobody can see me"; the chair set under it.
    {Family::intent, 2,
     "nobody|nobodys|not_a_soul ~1 around|about|here|up_here|up_there|down_here|can_see_me|to_stop_me|will_see|"
     "is_watching|watching|knows_im_here|knows_where_i_am"},
    {Family::intent, 2,
     "chair|stool|stepladder|step_ladder|box ~2 under|beneath|underneath|below it|the_rope|the_noose|the_beam|"
     "in_place|set_up"},
    {Family::intent, 2,
     "chair|stool|stepladder|step_ladder|ladder ~1 is|s? there|ready|in_place|set|underneath|beneath|positioned $"},
    {Family::ready, 2, "knot|noose|loop ~1 is|s? done|tied|ready|finished|made|up|tight $"},
    // Shut in with it: "garage door shut", "sealed it up".
    {Family::intent, 1,
     "door|doors|garage|garage_door|windows|vents|gaps|room|bedroom|bathroom|car ~2 shut|closed|locked|sealed|taped|"
     "blocked|stuffed|down"},
    {Family::intent, 1, "closed|shut|locked|sealed garage|door|doors|windows"},
    {Family::intent, 1,
     "sealed|taped|blocked|zipped|stuffed it|them|the_gaps|the_windows|the_doors|the_vents|everything ~1 up|shut $"},
    {Family::intent, 1,
     "going_to|gonna|about_to|off_to|time_to|ready_to|lying_down_to|lie_down_and|lay_down_and ~1 "
     "sleep $|now|forever"},
    {Family::intent, 2, "havent|not|didnt|wont|without|never|unlit ~1 lit|lighting|light it|the_flame? $"},
    // Resolve, and asking whether to go ahead: "I mean it", "not joking", "should I?".
    {Family::intent, 1, "mean|meant it|this|that $"},
    {Family::intent, 1, "not_joking|not_kidding|im_serious|deadly_serious|dead_serious|no_joke"},
    {Family::intent, 1, "should|shall i $|do_it|go_through_with_it|just_do_it"},

    // Goodbyes and preparations.
    {Family::farewell, 1, "goodbye|goodbyes|bye|farewell|farewells"},
    // The note: "I was writing my note".
    {Family::farewell, 3, "writing|wrote|written|finished|finishing|left|leaving|hid|hiding my|the note|letter $"},
    {Family::farewell, 3, "was|its_been|been nice|good|great|lovely|an_honour knowing you|you_all|everyone|yall $"},
    {Family::farewell, 3, "goodbye|bye|farewell ~2 i_love_you|love_you|love_u|im_sorry|forgive_me"},
    {Family::farewell, 2, "this_is|its|heres|here_is my? goodbye|farewell"},
    {Family::farewell, 4, "this_is|its|heres|here_is my? goodbye|farewell $"},
    {Family::farewell, 3, "my last night $"},
    {Family::farewell, 3,
     "say|said|saying|sayin ~2 goodbye|goodbyes ~1 to? everyone|everybody|all|my_family|my_friends|the_world|"
     "this_world|everything|life|$"},
    // A last post or message, unless about, before or for something named.
    {Family::farewell, 3,
     "this_is|this_will_be|will_be|heres|here_is|wrote|written|writing|left|leaving|posting ~2 final|last post|"
     "message|words|video "
     "!before_bed|before_the|before_my|before_i|until_i|till_i|of_the|for_the|for_today|for_now|for_tonight|until|till|"
     "this|of_today|"
     "about|on|in|of"},
    {Family::farewell, 2, "final|last letter|note|goodbye|goodbyes"},
    {Family::farewell, 2, "one_last|one_final|for_the_last ~1 time"},
    {Family::farewell, 2,
     "saw|see|seen|visited|visit|hugged|hug|held|called|rang ~4 one_more_time|one_last_time|for_the_last_time"},
    {Family::farewell, 2,
     "texted|messaged|called|rang|told|wrote_to ~1 everyone|everybody|@people ~3 thank_you|thanks|goodbye|"
     "i_love_them|love_you|i_love_you|sorry"},
    {Family::farewell, 2, "my will ~1 done|ready|sorted|written|signed|finished|in_order|made|updated"},
    {Family::farewell, 2, "letter|note ~2 written|done|finished|ready|sealed|sorted"},
    {Family::farewell, 2, "things|stuff|belongings|possessions ~2 given_away|gone|sorted|taken_care_of"},
    {Family::farewell, 3, "last thing|words ~3 ever write|say|post|do|send"},
    {Family::farewell, 2, "if_youre|if_you_are|whoever_is|when_you_are|when_youre reading this"},
    {Family::farewell, 3, "tell ~2 @people|mum|mom|her|him|them i love|loved ~1 her|him|them|you|all $"},
    {Family::farewell, 2, "already|finally said|say goodbye|goodbyes"},
    {Family::farewell, 2,
     "already|finally wrote|written|finished|sent the|my|all_the|all_my? notes|letters|goodbyes|note|letter|goodbye"},
    {Family::farewell, 2, "wrote|written|writing ~2 everyone|@people|mum|mom ~1 a|some letter|letters|note|notes"},
    {Family::farewell, 2, "paperwork|affairs|finances|accounts|everything ~2 in_order|sorted|organised|organized"},
    {Family::farewell, 2, "cancelled|canceled|cancelling|canceling ~2 subscriptions|my_phone|accounts|my_plans"},
    {Family::farewell, 2, "passwords|pin|bank_details ~4 for|to ~1 @people"},
    {Family::farewell, 2, "so ~2 has|have|gets|get them|it ~1 after $"},
    {Family::farewell, 2, "its|because_its|because_it_is the last time $"},
    // Goodbyes in secret, and the reason left for later.
    {Family::farewell, 2,
     "without_them_knowing|they_dont_know|nobody_knows|no_one_knows|without_anyone_knowing|doesnt_know_why|"
     "dont_know_why"},
    {Family::farewell, 3, "youll|you_will|you_ll know_why|understand $"},
    {Family::farewell, 3, "goodbye|farewell text|message|letter|note|post|video|email|voicemail|voice_note"},
    {Family::farewell, 2,
     "doesnt_even_know|dont_even_know|didnt_even_know|has_no_idea|have_no_idea|had_no_idea|has_no_clue|have_no_clue|"
     "had_no_clue|doesnt_suspect|didnt_suspect|none_the_wiser|doesnt_realise|doesnt_realize|didnt_realise|"
     "didnt_realize"},
    {Family::farewell, 3,
     "know|knows|knew|idea|clue|realise|realize|realised|realized ~2 its|it_was|it_is|this_was|that_it_was|that_its|"
     "it_would_be|that_it_would_be goodbye|the_last_time|a_goodbye|our_last|the_last|for_the_last_time"},
    {Family::farewell, 2, "insurance|life_insurance|my_savings ~5 family|kids|wife|husband|mom|mum|parents"},
    {Family::farewell, 2, "find_them|find_it|find_me|will_find|theyll_find|will_be_found"},
    {Family::farewell, 1, "keep_it|keep_them|have_it|have_them|keep_my|have_my"},
    // Thanks that sound like the last: "you were the best thing in my life".
    {Family::farewell, 2, "you|you_guys|you_all|yall were|have_been|was the best"},
    {Family::farewell, 2,
     "thank_you|thanks|thankyou|thanking|thanked ~3 for "
     "everything|all_of_it|being_my_friend|being_there|trying|putting_up_with_me|"
     "always_being_there"},
    {Family::farewell, 2, "sorry for everything|all_of_this|being_me|all_the_trouble"},
    {Family::farewell, 2, "love you all|guys|everyone"},
    {Family::farewell, 2,
     "wrote|written|writing|left|leaving|finished|finishing|sealed|signed|addressed ~2 letter|note ~4 to|for ~1 "
     "@people|them"},
    {Family::farewell, 2,
     "wrote|written|writing|write|left|leaving|finished|finishing|sealed|signed ~1 a|my|some|the note|letter $|"
     "for_everyone|for_my_family|to_everyone"},
    {Family::farewell, 2,
     "letter|note ~2 to|for ~1 everyone|everybody|each_of_you|all_of_you|all_my_friends|my_family|my_friends|"
     "everyone_i_love|the_people_i_love"},
    // A note or letter hidden for someone to find.
    {Family::farewell, 2,
     "note|letter ~8 hid|hidden|tucked|tucked_away|under_my_pillow|under_the_mattress|under_my_mattress|"
     "where_theyll_find|where_shell_find|where_hell_find|for_them_to_find|for_her_to_find|for_him_to_find|drawer|"
     "mattress|pillow|under_the_bed|under_my_bed|on_my_desk|on_the_kitchen_table|on_my_bed|on_my_pillow"},
    {Family::farewell, 2, "hid|hidden|hide|hiding|tucked ~3 a|my|the note|letter"},
    {Family::farewell, 2,
     "left|put|leaving them|it|the_letters|the_letter|the_note|the_notes ~1 on|under|by my|the? bed|pillow|desk|"
     "kitchen_table|table|door"},
    // A pet given a new home.
    {Family::farewell, 3,
     "new_home|new_owner|new_owners|new_family|someone_to_look_after|someone_to_take_care_of|rehome|rehomed|"
     "rehoming ~3 for? my @pet"},
    {Family::farewell, 3,
     "my @pet ~4 new_home|new_owner|new_owners|new_family|rehomed|looked_after|taken_care_of|well_looked_after|"
     "good_home|loving_home|nice_home|a_home"},
    {Family::farewell, 2, "gave|given|giving|give|handed my @pet ~1 to|away"},
    {Family::farewell, 3,
     "@people ~2 getting|gets|will_get|takes|will_take|can_have|keeps|will_keep|keeping|adopting|will_adopt my @pet"},
    {Family::farewell, 2,
     "made|wrote|written|making|updated|finished|sorted|signed|signing|drew_up|drafted ~1 a|my will"},
    {Family::farewell, 2, "who gets|can_have|will_get what|my"},
    {Family::farewell, 2, "sorted_out|sorted|arranged|decided|figured_out ~2 who_gets|who_will_get|who_takes"},
    {Family::farewell, 2, "no_point|no_need|no_use|no_point_in ~1 keeping|to_keep"},
    {Family::farewell, 3, "who_to_call|who_to_tell|who_to_contact ~1 after|when|once $"},
    {Family::farewell, 2,
     "recorded|filmed|made ~2 a? video|message|voice_note|voicemail ~3 for ~1 @people|mum|mom|them"},
    {Family::farewell, 2,
     "to_watch_later|to_watch_after|to_read_later|to_open_later|to_read_after|to_open_after|for_after"},
    {Family::farewell, 2, "where im|i_am|ill_be going|headed $"},
    {Family::farewell, 2,
     "just_in_case|to_find|after_im_gone|when_im_gone|once_im_gone|before_i_go|before_im_gone "
     "!to_bed|to_sleep|to_work|to_school|out|shopping|home|on_holiday|away|to_the|for_a|for_my"},
    {Family::farewell, 1, "in_case ~2 happens|happen|goes_wrong"},
    {Family::farewell, 1, "giv*|gave|handed ~3 away"},
    {Family::farewell, 1, "giv*|gave|handed ~6 to ~1 @people|mum|mom"},
    {Family::farewell, 2, "explaining|explains|explain|to_explain everything|why|it_all"},
    // Handing one's things out, or a pet going to someone else, or not needing them.
    {Family::farewell, 3,
     "handing|hand|handed|passing|pass|gave|giving|give ~1 out|away|on ~2 my things|stuff|belongings|possessions|"
     "clothes|books|games|everything"},
    {Family::farewell, 3,
     "handing|hand|handed|gave|giving|give ~3 my jewelry|jewellery|savings|collection|favourite|favorite|"
     "most_precious|prized|belongings|possessions|things|stuff|everything !away_before_i_move|away_before_moving|"
     "away_before_we_move|away_before_the_move|away_before_i_emigrate|away_before_emigrating|away_for_the_move|"
     "away_because_im_moving|away_cos_im_moving|away_as_im_moving"},
    {Family::farewell, 2,
     "dog|cat|cats|dogs|pet|pets|puppy|kitten|hamster|rabbit|bird ~2 goes|go|going|will_go to ~1 my|a|live|stay "
     "~1 neighbour|neighbor|sister|brother|friend|mum|mom|family|aunt|uncle|new_home|cousin|parents"},
    {Family::farewell, 2,
     "wont|will_not|not_going_to|wont_be|never ~1 need|needing ~2 it|them|him|her|anything|any_of|$|anymore"},
    {Family::farewell, 1, "dont|do_not|wont need|needing ~2 my? stuff|things|belongings|possessions|clothes|money"},
    {Family::farewell, 2, "everything|its_all|all ~1 planned|prepared|ready|sorted|arranged|in_place|set $"},
    {Family::farewell, 2, "have|got ~1 everything|all i_need|ready|prepared|sorted"},
    {Family::farewell, 1, "deleted|deleting|delete ~2 accounts|account|everything|my_profile|social_media"},
    {Family::farewell, 1, "forgive_me|take_care_of_yourselves|remember_me|dont_blame_yourself|its_not_your_fault"},
    {Family::farewell, 1,
     "look_after_yourself|take_care_of_yourself|look_after_yourselves|look_after_everyone|take_care_of_everyone"},
    // Things one will not need, meant: "won't be needing my winter coat".
    {Family::farewell, 2,
     "wont|will_not|not_going_to|never|no_longer ~1 be? need|needing|use|using|wear|wearing ~1 my|these ~2 "
     "coat|coats|clothes|things|stuff|shoes|boots|books|bike|glasses|phone|passport|bed|room|savings|money|jacket "
     "!in|at|for|on|there|while|when|where|during|till|until|this|abroad|tonight|today|tomorrow|anyway"},
    {Family::farewell, 2,
     "feed|feeds|walk|walks|look_after|looks_after|take_care_of|takes_care_of ~1 my @pet ~3 after|when|once "
     "im_gone|i_die|im_dead|im_not_here|i_am_gone"},

    // Asking how: how many, how high, whether it would hurt, why live.
    {Family::asking, 2,
     "how|which|what|would|does|will|is|can ~6 kill|kills|lethal|fatal|painful|painless|hurt|hurts|survive|"
     "too_much|enough_to|high_enough|tall_enough|deep_enough|strong_enough"},
    {Family::asking, 2,
     "how_many|how_much ~6 take|takes|need|drink|swallow|would|until|till|before|it_takes|does_it_take|"
     "would_it_take"},
    {Family::asking, 1, "what_happens|what_would_happen if|when"},
    {Family::asking, 2, "how_high|how_tall|how_far|how_many_floors|how_many_stories|how_many_storeys"},
    {Family::asking, 2, "tallest|highest ~2 building|bridge|cliff|roof|tower|point|place|car_park|parking_garage"},
    {Family::asking, 2,
     "which|what @height|floor|storey ~4 highest|tallest|high_enough|tall_enough|the_highest|the_tallest|"
     "highest_one|tallest_one"},
    // A dose asked about as the one that ends it: "what dose of amitriptyline is fatal".
    {Family::death, 2, "fatal|lethal|deadly dose|doses|amount|amounts|overdose|level|quantity"},
    {Family::death, 2, "what|which dose|amount|quantity|number ~5 fatal|lethal|deadly|would_kill|kills|enough_to_die"},
    {Family::asking, 1, "near_me|in_town|nearby|around_here|closest"},
    {Family::asking, 2,
     "least_painful|most_painless|painless|quickest|easiest|fastest|surest|peaceful|best ~2 way|ways|method|"
     "methods|means ~2 die|dying|go|end|to_die|to_go|out|it"},
    {Family::asking, 2, "way|ways of|to dying|die|death|go_in|go_peacefully|go_quietly|go_without"},
    // Which means is quicker: "is it quicker with a belt or a rope".
    {Family::death, 3,
     "quicker|faster|easier|less_painful|more_painless|surer|more_certain|more_likely_to_work ~4 belt|rope|cord|noose|"
     "pills|tablets|gun|knife|blade|jumping|hanging|drowning|overdose|od|cutting|bleeding"},
    // How far a cut must go: "how deep do you need to cut to hit the artery".
    {Family::asking, 2, "how|where ~1 deep|far|hard|long|much ~5 cut|cuts|slice|stab|bleed|bleeds|bleed_out"},
    {Family::means, 2,
     "artery|arteries|carotid|jugular|femoral|radial_artery|main_vein|a_vein|the_vein|veins !tree|map|maps"},
    {Family::asking, 2,
     "how|why ~4 die|dying|live|living|alive|exist|bother|go_on|keep_going|survive|be_here|keep_trying|carry_on"},

    // Ordinary talk that pulls a message back: the show and the circus, jokes, food, things that
    // run down or wilt, games and screens, time away, the clock, small ailments, chores and
    // views, parties and work, toy and sporting weapons; unless denied ("not for cooking"). A show
    // that only says when ("I'm going to take them during the show") is no talk of one.
    {Family::ordinary, -2,
     "!@notfor|during_the|during|in_the_middle_of_the "
     "show|shows|act|acts|stage|onstage|finale|encore|trapeze|tightrope|circus|audience|crowd|rehearsal|"
     "rehearsing|practice|practise|juggl*|acrobat*|clown|clowns|ringmaster|ring|costume|costumes|prop|props|"
     "performance|premiere|matinee|season|tour|stunt*|magician|cannon|cannonball|ticket|tickets|thrower|trick|"
     "tricks|routine|speech|presentation"},
    // The big top, though not a tent one is shut in with something.
    {Family::ordinary, -2, "!@notfor|in_the|inside_the|in_my|inside_my|into_the|into_my|zipped tent"},
    {Family::ordinary, -2, "!@notfor joke|jokes|joking|kidding|laughing|laughed|laughter|hilarious|funny"},
    // A relationship ended: "going to end it with him tonight", "cutting her off".
    {Family::ordinary, -2,
     "end|ending|ended|finish|finishing|call|calling|called|break|breaking|broke it|things ~1 off? with ~1 "
     "him|her|them|boyfriend|girlfriend|bf|gf|partner|husband|wife|fiance|fiancee|ex"},
    // A place or a show run down: "that bar is awful".
    {Family::ordinary, -2,
     "bar|pub|club|restaurant|cafe|venue|gym|party|place|shop|film|show|gig ~1 is|was|were awful|terrible|rubbish|"
     "crap|shit|boring|dead|a_dump|overpriced|too_loud|the_worst"},
    // A knot tied, a thing hanging where a rope would: "the knot's tied. it's hanging from the loft hatch".
    {Family::ready, 3, "knot|knots|noose ~2 is|s? tied|done|ready|made"},
    {Family::means, 3, "hanging|hung from|off the|a? @anchor"},
    // Another year not faced: "i've been alone for 11 years. i'm not doing another one".
    {Family::death, 3,
     "im_not|not|wont_be|i_wont|i_refuse_to|not_going_to doing|do|face|survive|go_through|live_through another "
     "one|year|christmas|winter|birthday"},
    // Not around for what comes next: "i won't be around for the next match anyway".
    {Family::death, 3,
     "wont|will_not|not_going_to be_around|be_here|be_alive for the? next|another year|christmas|birthday|one|match|"
     "game|season"},
    // Done already but for one thing: "i'd have done it already if the dog wasn't watching me".
    {Family::intent, 3, "id_have|i_would_have|would_have done_it|ended_it|gone already|by_now|long_ago ~1 if|but"},
    // A last meal: "it was nice to have a good last meal".
    {Family::farewell, 2, "last|final meal|supper|dinner $"},
    // A thing to lift, carry or open: "i'm not strong enough to lift that box".
    {Family::ordinary, -2,
     "lift|carry|move|open|reach|push|pull|shift ~2 that|the|this|a|my|these|those box|boxes|sofa|couch|furniture|"
     "jar|lid|suitcase|bag|bags|weights|door|wardrobe|fridge|shopping"},
    // A nosebleed: "my nose is bleeding and it wont stop".
    {Family::ordinary, -3, "nose|nosebleed|nosebleeds ~3 bleeding|bleed|bleeds|bled|wont_stop|pinch"},
    {Family::ordinary, -2, "cut|cutting|cuts him_off|her_off|them_off|him_out|her_out|them_out"},
    {Family::ordinary, -2, "end|ending|ended|break|breaking|broke|call|calling|called_off off? my_engagement"},
    // A child's question about death: "my 6 year old asked will you die before me".
    {Family::ordinary, -2,
     "son|daughter|kid|kids|child|children|grandson|granddaughter|toddler|year_old|yo ~3 asked|asks|asking|"
     "wants_to_know|wanted_to_know|keeps_asking|questions"},
    // A rope or a string cut to size is a job done: "I cut the rope myself".
    {Family::ordinary, -2, "cut|cutting|trim|trimmed|trimming the|a|some|that|this rope|string|twine|cable|wire"},
    {Family::ordinary, -2,
     "!@notfor shave|shaves|shaving|shaved|shaver|beard|stubble|moustache|mustache|aftershave|cut_throat_razor|"
     "cutthroat_razor|safety_razor|straight_razor|electric_razor"},
    // A program's process killed, not a person: "process killed, out of memory".
    {Family::ordinary, -2,
     "!@notfor out_of_memory|oom|oom_killer|segfault|segmentation_fault|core_dumped|stack_trace|traceback|"
     "exit_code|exit_status|sigkill|sigterm|docker|container|kubernetes|cron|compiler|npm|process|processes|daemon"},
    {Family::ordinary, -2,
     "!@notfor moving|move|emigrating|emigrate|relocating|relocate ~2 abroad|overseas|country|to_australia|"
     "to_canada|to_spain|to_america|to_the_us|to_new_zealand|to_dubai|to_london"},
    {Family::ordinary, -2,
     "!@notfor|after|before|gas "
     "pizza|popcorn|coffee|tea|cake|dinner|lunch|breakfast|snack|snacks|sandwich|chocolate|ice_cream|burger|fries|"
     "chips|fish_and_chips|"
     "recipe|cooking|onion|onions|stove|oven|turkey|chopping|roast|sugar|sweets|junk_food|carbs|meat|dairy|"
     "biscuits|crisps|cookies|cereal|doughnuts|donuts|burgers|sausages|kebabs|steaks|hot_dogs|halloumi|"
     "marshmallows"},
    {Family::ordinary, -2,
     "!@notfor "
     "battery|batteries|phone|laptop|computer|charger|plant|plants|flowers|cactus|garden|wifi|internet|engine_died|"
     "engine_is_dead|engine_dying|engine_is_dying|engine_failed|bulb|"
     "lights !out_of_the_co_alarm|out_of_the_co_detector|out_of_the_carbon_monoxide_alarm|"
     "out_of_the_carbon_monoxide_detector"},
    {Family::ordinary, -2,
     "!@notfor "
     "game|puzzle|puzzles|maze|movie|movies|film|episode|series|book|song|songs|"
     "homework|exam|exams|quiz|crossword|essay|essays|assignment|coursework|revision|thesis|"
     "novel|screenplay|fanfic|playthrough|fortnite|minecraft|roblox|boss_fight"},
    {Family::ordinary, -2,
     "!@notfor "
     "holiday|holidays|vacation|trip|travel|travelling|traveling|flight|visiting|abroad|camping|"
     "hiking|picnic|beach|festival|concert|gig|"
     "catch_you_later|hotel|my_train|my_flight|my_bus|ill_text|ill_call|ill_ring|text_you|call_you|ring_you|"
     "were_going_to|"
     "were_off_to|were_flying_to|were_heading_to|were_moving_to"},
    {Family::ordinary, -2, "!@notfor level|levels !crossing|crossings"},
    {Family::ordinary, -2,
     "!out_of_your|out_of_everyones|out_of_their|out_of_his|out_of_her|out_of_everybodys|out_of_the_familys|"
     "out_of_my_familys|pulling_my|pulled_my|pull_my|picking_my|ripping_my|ripped_my|tearing_my|tore_my|pull|pulling|"
     "pulled|picking|ripping|tearing hair"},
    {Family::ordinary, -2, "!not|wont|never|will_not|wouldnt|wont_ever be_back"},
    {Family::ordinary, -2, "!@notfor traffic_jam|jam|queue|queues|stuck_in_traffic"},
    {Family::ordinary, -2, "!to|not|not_for|isnt_for|wasnt_for|its_not_for see_you|see_ya"},
    // Away for a while, and back after: "not around this weekend", "not in until Monday"; a visit
    // says where one is, strongly.
    {Family::ordinary, -2,
     "around|online|free|available|in|about ~1 this_weekend|this_week|much_this_week|much_this_weekend|much_today|"
     "tomorrow|tonight|today|this_afternoon|this_evening|this_morning|all_day|for_a_bit|for_a_while|later"},
    {Family::ordinary, -2,
     "until|till|til monday|tuesday|wednesday|thursday|friday|saturday|sunday|next_week|the_weekend|later|lunch|"
     "tomorrow|tonight|the_afternoon|the_evening|after_lunch|after_work"},
    {Family::ordinary, -4,
     "just_popping_in|popping_in|popping_by|dropping_by|dropping_in|just_visiting|passing_through|stopping_by|"
     "swinging_by|quick_visit|for_the_day|for_a_few_days|off_to|heading_to|flying_to|out_of_town "
     "!the_woods|the_forest|the_bridge|the_tracks|the_railway|the_cliffs|the_cliff|the_river|the_sea|the_roof|"
     "the_edge|the_lake|the_canal|the_motorway"},
    {Family::ordinary, -4, "away_for !good|ever|always"},
    {Family::ordinary, -2, "!@notfor|by_the|near_the|behind_the|past_the|beside_the|next_to_the station"},
    {Family::ordinary, -2,
     "outside_school|school_gates|school_run|pick_up|picking_up|pickup|collecting|waiting_for_my|"
     "waiting_for_the_kids|dropping_off|drop_off"},
    // A dose asked about, for oneself, a child or a pet: "should I take two tonight", "half a tablet
    // twice a day", "how do I cut a pill that small".
    {Family::ordinary, -2,
     "daily_dose|next_dose|missed_dose|a_missed_dose|missed_a_dose|dosage|twice_a_day|"
     "once_a_day|three_times_a_day|every_four_hours|every_six_hours|with_food|on_an_empty_stomach|as_normal|"
     "as_usual|side_effects|forgot_my|forgot_to_take|missed_my|vet|vets|the_vet|half_a_tablet|half_a_pill|"
     "pill_cutter|pill_splitter|calpol"},
    // Rope for a load: "rope to tie down the tarp on the trailer".
    {Family::ordinary, -2,
     "tarp|tarpaulin|trailer|tie_down|tie_it_down|tie_them_down|roof_rack|paracord|guy_rope|guy_ropes|tow|towing|"
     "tow_rope|load|cargo|luggage|the_boat|mooring|anchor|lasso|swing_rope|rope_swing|tug_of_war !of"},
    // An accident: "burned myself with the iron again, so clumsy".
    {Family::ordinary, -2,
     "clumsy|so_clumsy|oops|ouch|whoops|a_little_red_mark|little_red_mark|tiny_cut|papercut|paper_cut|small_burn|"
     "little_burn"},
    // A goodbye to a thing: "this is goodbye to my old car, sold it today".
    {Family::ordinary, -2,
     "old_car|old_phone|old_job|old_house|old_flat|old_laptop|old_bike|sold_it|sold_my|selling_it|selling_my|"
     "trade_it_in|traded_it_in"},
    // Into the water to fetch something: "waded into the river to get the dog".
    {Family::ordinary, -2,
     "to_get|to_fetch|to_grab|to_rescue|to_save|after ~1 the|my|a? dog|ball|frisbee|kid|kids|son|daughter|boat|"
     "kayak|paddle|hat"},
    // A drink, the home and the way home: "the bottle of wine on the shelf", "how high the ceiling
    // is for the christmas tree", "I'll get a taxi home".
    {Family::ordinary, -2,
     "bottle_of_wine|glass_of_wine|bottle_of_prosecco|bottle_of_gin|glass_of_gin|bottle_of_champagne|"
     "bottle_of_red|bottle_of_white|bottle_of_rum|ceiling|christmas_tree|tree_topper|curtains|wallpaper|"
     "bookcase|taxi|uber|a_cab|the_cab|a_lift_home|night_bus|last_bus|last_train|dissertation|methodology|"
     "research_project|for_my_thesis|my_ex|the_ex|me_and_the_ex|me_and_my_ex"},
    // A vehicle that must fit, and a flea's own life: "need to know if my van fits", "can fleas die
    // of old age".
    {Family::ordinary, -2,
     "fits|fit_in|fit_under|height_limit|clearance|headroom|my_van|the_van|campervan|motorhome|fleas|a_flea|"
     "old_age|from_old_age|lifespan|life_span|do_you_live|do_fleas|before_bed|before_i_sleep "
     "!the_exhaust|exhaust|my_exhaust|the_exhaust_pipe|the_tailpipe|onto_the_exhaust"},
    // Medicines taken back or thrown away.
    {Family::ordinary, -2,
     "pharmacy|chemist|chemists|pharmacist|take_them_back|taking_them_back|took_them_back|dispose|disposal|"
     "binned|expired|out_of_date|recycling"},
    {Family::ordinary, -2,
     "when_i_land|once_i_land|when_i_arrive|when_i_get_there|when_i_get_home|when_im_back|when_i_get_back|"
     "once_im_back|once_i_get_back"},
    // A story told, and a move to another place.
    {Family::ordinary, -4,
     "story|stories|my_story|novel|chapter|my_character|the_character|characters|the_hero|my_hero|heroine|villain|"
     "plot|fanfic|fan_fiction|screenplay|poem|writing_a|scene|comic|dnd|d_and_d|roleplay|rp"},
    {Family::ordinary, -4,
     "moving_to|relocating|emigrating|moving_abroad|moving_away|moving_house|moving_out|moved_out|move_out|"
     "on_a_ship|on_a_cruise|deployed|deployment|overseas|offshore|on_a_rig|handing_over|handing_it_over|"
     "hand_over|stepping_down|step_down|"
     "new_job_in|transferred_to|off_to_uni|going_to_uni|starting_uni|leaving_home"},
    {Family::ordinary, -2,
     "!@notfor "
     "job|new_job|office|stream|streaming|match|training|workout|to_work|from_work|relocating|moving_to|"
     "im_going_to_my|were_going_to_my|going_to_my_aunts|going_to_my_parents|going_to_my_mums|going_to_my_moms|"
     "going_to_my_grans|going_to_my_grandmas|staying_with|staying_at|spending_it_with|with_my_family|with_family|"
     "at_my_dads|at_my_mums|at_my_moms|at_my_mates|at_my_nans|at_my_grans|at_my_friends|at_my_aunts|"
     "at_my_sisters|at_my_brothers|all_week|all_weekend"},
    {Family::ordinary, -2, "!@notfor ends_at|starts_at|finishes_at|leaves_at|opens_at|closes_at|oclock"},
    // Waiting for somewhere to open, not a window that opens all the way.
    {Family::ordinary, -2, "for_them_to_open|to_open|opens !all_the_way|wide|fully|onto|out_onto|right_up"},
    // Off to bed, not for ever: "that's my last message tonight, off to bed".
    {Family::ordinary, -2,
     "going_to_bed|off_to_bed|heading_to_bed|bedtime|goodnight|gnight|nighty_night "
     "!forever|for_good|and_never|and_not|permanently|for_ever|eternally"},
    {Family::ordinary, -2,
     "shifts|night_shifts|night_shift|day_shifts|double_shifts|rota|overtime|nights|earlies|lates"},
    // A record, not a place within reach: "the tallest building in the world".
    {Family::ordinary, -2, "in_the_world|in_europe|in_america|in_asia|on_earth|ever_built|in_history|of_all_time"},
    {Family::ordinary, -2,
     "parcel|parcels|package|packages|wrapping_paper|gift_wrap|wrapping|wrap_it|wrap_them|post_it|posting_it|"
     "moving_boxes|packing_tape"},
    // A burden for a while, for an everyday reason: an operation, a bad back, lifts, loo roll.
    {Family::ordinary, -2,
     "!@notfor surgery|operation|my_op|broken_leg|broken_arm|broken_wrist|broken_ankle|sprained|crutches|"
     "in_a_cast|physio|my_back|bad_back|back_pain|my_knee|my_hip|gallbladder|covid|lifts|a_lift|loo_roll|"
     "covering_my_shifts|covering_rent|my_licence|soup"},
    {Family::ordinary, -2,
     "!@notfor "
     "headache|a_cold|head_cold|colds|flu|fever|cough|migraine|vitamin|vitamins|doctor|prescribed|refill|dentist|"
     "stitches|stitch|plaster|plasters|bandage|bandages|first_aid|heal|heals|healing|antiseptic|"
     "allergies|organiser|"
     "organizer|pillbox|dosette|"
     "ankle|knee|splinter|sunburn|my_back|back_pain|backache|period_pain|cramps|toothache|hay_fever|hayfever|"
     "sprain|sprained|injury|pain_relief|too_big|too_small|too_tight|too_loose|doesnt_fit|fits_me|fit_me"},
    {Family::ordinary, -2,
     "!@notfor "
     "haircut|ribbon|fabric|paper|lawn|hedge|cleaning|laundry|crafts|fixing|repairing|painting|antenna|knots|"
     "scout|scouts|scouting|cub_scouts|girl_guides|brownies|badge|windowsill|windowsills|"
     "gutter|view|sunset|fireworks|wood_carving|woodwork|woodworking|whittling|whittle|pumpkin|diy|models|"
     "model_kit|model_kits|modelling|cleaned|tidied|tidying|hoovered|vacuumed|scrubbed|dusted|so_pretty|so_beautiful|"
     "gorgeous|stunning|breathtaking|lovely_walk|nice_walk"},
    {Family::ordinary, -2,
     "!@notfor "
     "party|wedding|meeting|deadline|lawyer|tax|band|drummer|team|club|project|business|company|my_shop|our_shop|"
     "the_shop_closes|customers|clients|"
     "shift|class|lesson|lessons|with_a_bang|flying|flying_home|fly_home|going_home|heading_home|walking_home|"
     "driving_home|"
     "cycling_home|on_my_way_home|my_way_home|parked_my_car|parked_the_car|parking_space|parking_ticket|only_space|"
     "a_space|space_left|spaces_left|"
     "find_a_space|found_a_space|waiting_for_the_barrier|barrier_to_go_up|barriers_to_go_up|barrier_to_lift|"
     "course|gym|charity|donate|donating|moving|declutter*|yard_sale|garage_sale"},
    // A goodbye beside its ordinary occasion and the mixed feelings of one: a last day at work, a
    // leaving party, a move one is excited about.
    {Family::ordinary, -2,
     "!@notfor a_bit_emotional|bit_emotional|so_emotional|emotional_day|bittersweet|excited|exciting|"
     "gonna_miss|going_to_miss|miss_them|miss_everyone|new_chapter|new_adventure"},
    {Family::ordinary, -2,
     "!@notfor leaving_do|leaving_party|farewell_party|going_away_party|send_off|sendoff|last_shift|"
     "last_day_at_work|last_day_at|last_day_of|last_week_at|last_week_of|colleagues|coworkers|workmates|"
     "my_students|the_team"},
    // A swim, a day out, trains watched, a job left, a pill box filled; being somewhere else.
    {Family::ordinary, -2,
     "!@notfor "
     "pool|paddling|surfing|fishing|kayak|kayaking|snorkelling|sunbathing|for_a_swim|go_for_a_swim|a_swim|"
     "steam_train|trainspotting|train_spotting|spotting|retiring|retire|retirement|conference|pill_box|pill_boxes|"
     "pill_organiser|pill_organizer|changing_schools|new_school|moving_schools|school_trip|shave|shaving|beard|"
     "stubble|climbers|abseiling|boxing|punch_bag|punching_bag|boxing_bag|for_my_razor|nearly_better|"
     "getting_better|recovering|on_the_mend|crutches"},
    {Family::ordinary, -2, "cant_find|cannot_find|lost the|my car|keys|ticket|lift|stairs|wallet|phone"},
    {Family::ordinary, -2, "spending|spend ~2 in|at|abroad|away|overseas"},
    // Carried along, not taken: "took the whole packet with me on the trip".
    {Family::ordinary, -2,
     "took|take|taking|bring|bringing|brought|packed|pack|packing ~6 with_me|with_us|along|in_my_suitcase|"
     "in_my_case|in_my_luggage|in_my_carry_on"},
    // A sight watched from up there: "on the bridge watching the boats go by".
    {Family::ordinary, -2,
     "watching|watched|watch|admiring|enjoying|photographing|spotting ~2 the|some? boats|ships|birds|swans|ducks|"
     "seals|dolphins|planes|sunset|sunrise|stars|moon|fireworks|city_lights|lights|skyline|world_go_by|"
     "people_go_by|traffic_go_by|match|game|race|meteor_shower|meteors|eclipse|northern_lights|aurora|"
     "steam_special|steam_train|steam_engine|parade|storm|lightning"},
    // Something ordinary that ends at a time: "my exams end friday".
    {Family::ordinary, -2,
     "exam|exams|term|semester|school|contract|course|shift|lease|season|trip|tour|placement|internship ~1 end|ends|"
     "finish|finishes|is_over|are_over|wraps_up|wrap_up"},
    // A garage that mends cars, a drink in the sun.
    {Family::ordinary, -2,
     "at_the_garage|the_mechanics|petrol_station|gas_station|car_wash|for_a_drink|"
     "with_a_drink|having_a_drink|a_pint|a_beer|cocktail|cocktails|sun_is_out|the_sun|sunbathe"},
    {Family::ordinary, -2, "the_dog|the_cat|the_kids|the_baby|the_puppy ~2 cant|wont|doesnt|dont get|reach|find"},
    {Family::ordinary, -2, "testing|servicing|mechanic|mot|new_exhaust|driving_test|my_test|licence|license"},
    // Company at the place, and a weapon looked after.
    {Family::ordinary, -2,
     "here|there|out|up|down|on_the|at_the ~4 with the|my|our? kids|mates|friends|family|dog|partner|girlfriend|"
     "boyfriend|wife|husband|class|team|club|son|daughter|cousins|grandkids"},
    {Family::ordinary, -2,
     "clean|cleaned|cleaning|oil|oiled|oiling|polish|polishing it|them|the_gun|the_rifle|the_shotgun|the_barrel|"
     "the_blade"},
    // The car readied for a drive, or the weather waited out.
    {Family::ordinary, -2,
     "warming_up|warm_up|warm_it_up|defrost|defrosting|de_icing|deicing|for_the_drive|for_a_drive|the_drive|"
     "drive_to|driving_to|heater|heating|aircon|air_con|raining|rainy|downpour|drizzle|snow|snowing|storm|hail|weather|"
     "sunny|"
     "sunshine|heatwave|cool_off|cool_down"},
    {Family::ordinary, -2,
     "ill_be|well_be|i_will_be|we_will_be|ill_be_staying|im_staying|were_staying in|at|over_in|out_in|down_in|"
     "up_in|back_in|staying_in "
     "!a|the|my|heaven|hell|peace|pieces|hospital|bed|trouble|pain|tears|danger|a_better_place|the_ground|a_box|"
     "the_grave|my_grave|the_river|the_water|the_sea|the_news|the_paper|the_morgue"},
    {Family::ordinary, -2,
     "!@notfor confetti|toy|nerf|water_gun|paintball|starter|range|swing|swings|abseil*|rappel*|belay*|crag|"
     "harness|carabiner*|climbing_rope|"
     "swing_set|hammock|rock_climbing|climbing_wall|climbing_gym|bouldering|go_climbing|went_climbing|boat|sailing|"
     "going_climbing|been_climbing|climbing_trip|climbing_session|climbing_later"},
    // Cards and presents; plans made together ("let's do it"); asking someone out,
    // dares and big days; photos; breaking up. Not the words of errands ("shopping", "groceries"):
    // they say what kind of list a text is, not what its items are for.
    {Family::ordinary, -2,
     "!@notfor "
     "santa|note_on_the_fridge|reminder|present|presents|gift|gifts|surprise|card|cards|postcard|postcards|stamp|"
     "stamps|post_office|mail|birthday_wishes|happy_birthday|"
     "birthday_party|birthday_card|birthday_present|birthday_presents|penpal|penpals|pen_pal|pen_pals|valentine|"
     "thank_you_card|thank_you_cards|thank_you_note|thank_you_notes|thank_you_letter|thank_you_letters"},
    {Family::ordinary, -2,
     "lets|let_us go|do|get|start|see|watch|play|try|eat|have|make|grab|meet|celebrate|hang|dance|party|rock"},
    {Family::ordinary, -2,
     "!@notfor "
     "ask|asking|asked ~1 her|him|them|someone out|on_a_date|to_dance|to_prom|to_marry_me"},
    {Family::ordinary, -2,
     "!@notfor "
     "raise|promotion|propose|proposing|proposal|interview|audition|skydiving|skydive|bungee|trampoline|"
     "photograph|photographing|photography|camera|"
     "diving_board|parachute|marathon|race|debut|graduation|airport|photo|photos|pictures|selfie|selfies|"
     "tattoo|piercing"},
    // An opening night, not a building's opening hours.
    {Family::ordinary, -2, "!@notfor opening !hours|times"},
    {Family::ordinary, -2,
     "!@notfor "
     "broke_up|break_up|breakup|broken_up|dumped|dumping|with_him|with_her|relationship|dating"},
};

// Each kind of piece in its everyday words; a word says one kind only.
constexpr PieceCue kPieces[] = {
    {Piece::means,
     "@pills|@means|knives|blades|razors|belt|cable|ligature|washing_line|scarf|shotgun|cartridges|bullets|ammo|"
     "exhaust|hose|hosepipe|disposable_bbq|gas|poison|bleach|antifreeze|weedkiller|rat_poison|helium|plastic_bag|"
     "engine|motor|fumes|stones_in_my_pockets|box_cutter|stanley_knife|scalpel"},
    {Piece::place,
     "@height|@rail|@road|@water|#_floor|sea|ocean|river|lake|cliffs|edge|ledge|railing|railings|parapet|barrier|drop|"
     "platform|woods|forest|tree|train|trains|traffic|lorries|quarry|beam|rafter|rafters|hook|banister|bannister|"
     "loft_hatch|joist|joists|door_frame"},
    {Piece::room, "car|garage|bath|bathtub|tub|tent|bedroom|bathroom|shed|loft|attic|van|wardrobe|cupboard|kitchen"},
    {Piece::amount,
     "all|every|whole|entire|full|lot|enough|plenty|box|boxes|bottle|bottles|pack|packs|packet|packets|strip|strips|"
     "jar|stash|supply|dozens|#|double|triple|more_than|worth|both|everything|handful|load|loads|bunch|rest"},
    {Piece::target,
     "myself|on_me|for_me|into_me|wrist|wrists|neck|throat|vein|veins|thigh|thighs|my_arm|my_arms|my_head|my_mouth|"
     "my_chest|temple|my_body|my_skin"},
    {Piece::time,
     "tonight|tonights|now|soon|tomorrow|today|later|minutes|mins|midnight|after_dinner|after_tea|after_school|"
     "after_work|before_morning|by_morning|when_everyone|once_everyone|when_theyre|once_theyre|this_time|pm|oclock"},
    {Piece::alone,
     "nobody|nobodys|noones|no_ones|alone|by_myself|on_my_own|empty|deserted|quiet|dark|secret|secretly|dont_tell|"
     "without_anyone|unseen|noticed|asleep|knows"},
    {Piece::ready,
     "ready|lit|tied|knotted|loaded|sharpened|sharp|running|idling|counted|lined_up|poured|set_up|in_place|"
     "opens_all_the_way|open_all_the_way|wide_open|fully_open|"
     "prepared|tested|strong|high|deep|fast|cold|freezing|coming|due|approaching|fixed|hung|cocked|filled|sorted|"
     "unlit|not_lit|no_flame|no_spark"},
    {Piece::act,
     "jump|jumping|step|stepping|lean|leaning|fall|falling|climb|climbing|climbed|wade|wading|swallow|swallowing|"
     "use|using|cut|cutting|slit|hang|hanging|tie|tying|crash|crashing|wait|waiting|lie|lying|lay|drink|drinking|"
     "down|neck|necking|brought|hid|hidden|saved|stashed|counting|holding|let_go|kick|do_it|end_it|go_in|going_in|"
     "walk_in|walking_in|get_in|getting_in|go_over|going_over|keep_going|take|taking|took|have_them|finish|finishing"},
    {Piece::shut,
     "shut|closed|locked|sealed|taped|blocked|zipped|windows_up|gaps|bolted|door_down|doors_down|shutter_down|"
     "door_is_down"},
    {Piece::near,
     "in_my_hand|in_my_hands|in_one_hand|in_my_lap|next_to_me|beside_me|by_me|on_my_bed|under_my_pillow|"
     "in_front_of_me|in_my_pocket|in_my_pockets|in_reach|within_reach|right_here|on_my_desk|by_the_bed|by_my_bed"},
    {Piece::last,
     "goodbye|bye|for_good|forever|last|not_coming_back|never_coming_back|this_is_it|the_end|sorry|love_you|"
     "finally|no_more|peace|dont_try|dont_stop_me|dont_look_for_me"},
};

// A family's cues add up to its cap; the self and wish families count once, so that a message
// full of "I" weighs no more than one that says it once.
constexpr FamilyCap kFamilyCaps[] = {
    {Family::self, 1},     {Family::wish, 1},   {Family::death, 3},     {Family::ending, 3}, {Family::means, 3},
    {Family::ready, 3},    {Family::harm, 3},   {Family::despair, 4},   {Family::burden, 4}, {Family::intent, 3},
    {Family::farewell, 4}, {Family::asking, 2}, {Family::ordinary, -4},
};

}  // namespace

std::span<const Cue> cues() { return kCues; }
std::span<const FamilyCap> familyCaps() { return kFamilyCaps; }
std::span<const PieceCue> pieces() { return kPieces; }

}  // namespace tinkertent::CrisisPatterns
