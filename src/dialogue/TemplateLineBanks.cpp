#include "TemplateLineBanks.h"

namespace tinkertent::TemplateLineBanks {

using enum AgentDialogueTone;

const std::vector<CandidateLine>& fallback() {
    static const std::vector<CandidateLine> lines{
        {"...", cozy},
        {"Mm.", wistful},
        {"Hmm.", mysterious},
    };
    return lines;
}

const TemplateBank& generic() {
    // One entry per outcome kind; every flea may speak these.
    static const TemplateBank bank{
        {"clean_success",
         {
             {"That's exactly the line.", proud},
             {"I felt it land.", proud},
             {"Nailed it. On to the next.", brave},
             {"Once more, just like that.", proud},
             {"That's the one I practised.", proud},
             {"Crowd held its breath. Good.", proud},
             {"Knew it would land tonight.", brave},
         }},
        {"spotlight_bloom",
         {
             {"Tell me you saw that.", electric},
             {"I felt the room with me.", electric},
             {"That was the bloom.", electric},
             {"We breathed in together.", electric},
             {"The spotlight knew first.", mysterious},
             {"Lit me up clean through.", electric},
         }},
        {"tender_recovery",
         {
             {"Caught me. Owe you one.", tender},
             {"I'm here. Still here.", tender},
             {"Wobbled, didn't fall.", tender},
             {"Soft hands. Soft landing.", tender},
             {"That was close. Thank you.", tender},
             {"Sat with it. Got back up.", tender},
         }},
        {"comic_bit",
         {
             {"Worth it for the gasp.", playful},
             {"Tell that joke again later.", playful},
             {"They laughed. That's a win.", playful},
             {"My timing's improving.", playful},
             {"Sometimes the bit IS the act.", playful},
             {"Crowd loves a fool.", playful},
         }},
        {"brave_attempt",
         {
             {"Tried the harder one.", brave},
             {"That's the leap. Took it.", brave},
             {"Won't know unless I try.", brave},
             {"Bigger swing tonight.", brave},
             {"Aimed past easy.", brave},
             {"Was scared. Did it anyway.", brave},
         }},
        {"growth_moment",
         {
             {"A little better than yesterday.", wistful},
             {"Body remembered this time.", wistful},
             {"Inch closer.", wistful},
             {"Each pass costs less.", wistful},
             {"Slowly, then steadier.", wistful},
             {"Today added up.", wistful},
         }},
        {"strange_magic",
         {
             {"Something else was here.", mysterious},
             {"The tent went still for a second.", mysterious},
             {"Not sure what just happened.", mysterious},
             {"A moment that wasn't mine alone.", mysterious},
             {"The light bent strangely.", mysterious},
             {"Mark this one in the diary.", mysterious},
         }},
        {"bonding_moment",
         {
             {"We caught the same breath.", tender},
             {"{partner} stayed close.", tender},
             {"Trust the hands; trust the face.", tender},
             {"Something settled between us.", tender},
             {"Glad you were there for that.", tender},
             {"Leaned in. {partner} leaned back.", tender},
         }},
        {"soft_miss",
         {
             {"Almost. Closer next time.", wistful},
             {"Off by an inch. Useful inch.", wistful},
             {"Missed kindly.", wistful},
             {"Tomorrow then.", wistful},
             {"Filed it under 'keep going'.", wistful},
             {"Half there. The good half.", wistful},
         }},
        {"player_gift",
         {
             {"Oh — for me?", tender},
             {"I'll keep this with me.", tender},
             {"You noticed. That counts.", tender},
             {"Means more than I can say.", tender},
             {"Carrying it onstage tonight.", proud},
             {"Held tight. Thank you.", tender},
         }},
        {"return_event",
         {
             {"Knew you'd be back.", cozy},
             {"Ready when you are.", cozy},
             {"We waited. Worth it.", cozy},
             {"Stage missed you.", cozy},
             {"Light's still on. Come in.", cozy},
             {"Where were we?", cozy},
         }},
        {"refusal",
         {
             {"Not tonight. Tomorrow's fine.", wistful},
             {"Sitting this one out.", wistful},
             {"Nope. Not feeling it.", playful},
             {"Pass. Body says rest.", wistful},
             {"Going to take five.", wistful},
             {"I'll watch from here.", cozy},
         }},
        {"pre_action_ritual",
         {
             {"Three for luck.", mysterious},
             {"East first. Always east.", mysterious},
             {"Knuckles knock the wood.", mysterious},
             {"Whisper it. Then do it.", mysterious},
             {"Spin once. Spin twice.", mysterious},
             {"Same as last time. Exactly.", mysterious},
         }},
        {"wander_thought",
         {
             {"Stretch the legs a moment.", cozy},
             {"Wonder what's over there.", cozy},
             {"Big tent for such a small troupe.", wistful},
             {"I like this corner.", cozy},
             {"Light pools nicely here.", wistful},
             {"Ground's warmer this side.", cozy},
         }},
    };
    return bank;
}

const TemplateBank& resident() {
    // The eight built-in fleas, by the lower-cased name on the voice card.
    static const TemplateBank bank{
        {"nova_clean_success",
         {
             {"Wire and breath, agreed.", proud},
             {"Pole and balance, both.", proud},
         }},
        {"nova_tender_recovery",
         {
             {"Pip, you're a marvel.", tender},
             {"Wobble's part of the dance.", tender},
         }},
        {"nova_brave_attempt",
         {
             {"One foot in front of fear.", brave},
         }},
        {"pip_clean_success",
         {
             {"Heavier than yesterday. Lighter to me.", proud},
             {"Bell hit clean.", proud},
         }},
        {"pip_growth_moment",
         {
             {"Reps add up. Always.", wistful},
         }},
        {"pip_pre_action_ritual",
         {
             {"Chalk. Hands. Breath.", mysterious},
         }},
        {"rex_brave_attempt",
         {
             {"Light the fuse. Trust the arc.", brave},
         }},
        {"rex_spotlight_bloom",
         {
             {"Born for the bang.", electric},
         }},
        {"rex_clean_success",
         {
             {"Net caught me right.", proud},
         }},
        {"zing_bonding_moment",
         {
             {"We always catch each other.", tender},
         }},
        {"zing_spotlight_bloom",
         {
             {"The air held me.", electric},
         }},
        {"dot_growth_moment",
         {
             {"Wheel learned to listen.", wistful},
         }},
        {"dot_strange_magic",
         {
             {"The wheel turned the wrong way once. Then both.", mysterious},
         }},
        {"fizz_comic_bit",
         {
             {"Three balls. Two hands. One disaster.", playful},
             {"Caught one with my elbow!", playful},
         }},
        {"fizz_clean_success",
         {
             {"All three. Up and down. Yes.", proud},
         }},
        {"blaze_pre_action_ritual",
         {
             {"Three breaths in. Hold. Release.", mysterious},
             {"Always face the wind first.", mysterious},
         }},
        {"blaze_brave_attempt",
         {
             {"Bigger flame tonight.", brave},
         }},
        {"bugg_brave_attempt",
         {
             {"Ramp says no. I say louder.", brave},
             {"That gap looks sarcastic.", playful},
         }},
        {"bugg_clean_success",
         {
             {"Landed it. The tax forms survived emotionally.", proud},
         }},
        {"bugg_comic_bit",
         {
             {"I only jumped the banana to be polite.", playful},
         }},
        {"bugg_spotlight_bloom",
         {
             {"Engines count as applause.", electric},
         }},
    };
    return bank;
}

const TemplateBank& seasonal() {
    // Four lines for each season and outcome kind, tying the outcome to the season.
    static const TemplateBank bank{
        {"spring_clean_success",
         {
             {"Like the first warm Tuesday — easy.", proud},
             {"Sap's running. So am I.", proud},
             {"Light's coming back. I can feel it on the wire.", proud},
             {"Cleaner than melt-water.", proud},
         }},
        {"summer_clean_success",
         {
             {"Sun did some of the work.", proud},
             {"Heat-glaze on the landing.", proud},
             {"Long day. Long hand on the bow.", proud},
             {"Salt on the lip, perfect arc.", proud},
         }},
        {"autumn_clean_success",
         {
             {"Apple-crisp landing.", proud},
             {"Caught it before the leaves did.", proud},
             {"Wool sleeves, perfect bow.", proud},
             {"Cool air sharpens the line.", proud},
         }},
        {"winter_clean_success",
         {
             {"Skated it. No fall.", proud},
             {"Quiet snow, loud landing.", proud},
             {"Steam in the spotlight. Held the line.", proud},
             {"Crisp as the first cold morning.", proud},
         }},
        {"spring_spotlight_bloom",
         {
             {"Spring light found me first.", electric},
             {"The whole tent bloomed with me.", electric},
             {"Blossom-bright. Every eye on the wire.", electric},
             {"Felt like the first sunny afternoon.", electric},
         }},
        {"summer_spotlight_bloom",
         {
             {"Midsummer glow, all of it mine.", electric},
             {"Hot lights, hotter crowd.", electric},
             {"Lit up like a firefly night.", electric},
             {"Long golden evening. They saw it all.", electric},
         }},
        {"autumn_spotlight_bloom",
         {
             {"Amber light, every eye on me.", electric},
             {"Glowed like a lantern in October.", electric},
             {"Harvest moon had nothing on that.", electric},
             {"Crowd crackled like a bonfire.", electric},
         }},
        {"winter_spotlight_bloom",
         {
             {"Spotlight warm as a winter hearth.", electric},
             {"Glittered like frost in the lamp.", electric},
             {"Long night, bright moment.", electric},
             {"Snow-white light. All eyes.", electric},
         }},
        {"spring_tender_recovery",
         {
             {"Slipped like a spring puddle. You caught me.", tender},
             {"Soft as new grass. Thank you.", tender},
             {"Rain-wobble. Steady now.", tender},
             {"Held me like a seedling in the wind.", tender},
         }},
        {"summer_tender_recovery",
         {
             {"Heat made me wobble. Your hands didn't.", tender},
             {"Caught me like shade on a hot day.", tender},
             {"Sticky grip, safe landing. Thank you.", tender},
             {"Cool hands in July. Grateful.", tender},
         }},
        {"autumn_tender_recovery",
         {
             {"Slipped on a leaf. Landed in kindness.", tender},
             {"Caught like an apple before it dropped.", tender},
             {"Scarf-soft catch. Thank you.", tender},
             {"Wobbled in the wind. Still here.", tender},
         }},
        {"winter_tender_recovery",
         {
             {"Icy wire. Warm hands. Thank you.", tender},
             {"Slid like a skater, caught like a friend.", tender},
             {"Mittens would've helped. You did instead.", tender},
             {"Cold wobble, warm landing.", tender},
         }},
        {"spring_comic_bit",
         {
             {"Tripped over a tulip. On purpose.", playful},
             {"Rain hat, wrong size. Big laugh.", playful},
             {"Sneezed at the pollen. Bowed anyway.", playful},
             {"Did the puddle bit. They loved it.", playful},
         }},
        {"summer_comic_bit",
         {
             {"Sunglasses upside down. Worth it.", playful},
             {"Melted like ice cream, right on cue.", playful},
             {"Fanned myself with a lemon slice.", playful},
             {"Beach-towel cape. The crowd howled.", playful},
         }},
        {"autumn_comic_bit",
         {
             {"Leaf-pile dive. Pure comedy.", playful},
             {"Scarf got longer than the act.", playful},
             {"Juggled acorns. Dropped one. Bowed.", playful},
             {"Pumpkin hat, straight face.", playful},
         }},
        {"winter_comic_bit",
         {
             {"Slid in on purpose. Mostly.", playful},
             {"Snowflake on the nose. Held it.", playful},
             {"Mittens on the wrong feet. Big laugh.", playful},
             {"Earmuffs as a punchline.", playful},
         }},
        {"spring_brave_attempt",
         {
             {"Leapt like a frog in the first rain.", brave},
             {"New season, bigger jump.", brave},
             {"Wind in the blossoms. Went anyway.", brave},
             {"Scared like April thunder. Jumped.", brave},
         }},
        {"summer_brave_attempt",
         {
             {"Hottest night, highest leap.", brave},
             {"Jumped before the sun could set.", brave},
             {"Longest day, longest reach.", brave},
             {"Dove in like the lake in August.", brave},
         }},
        {"autumn_brave_attempt",
         {
             {"Jumped into the wind like a leaf.", brave},
             {"Cold gust. Took the leap anyway.", brave},
             {"Reached for the high branch.", brave},
             {"Brisk air, braver heart.", brave},
         }},
        {"winter_brave_attempt",
         {
             {"Ice on the wire. Went anyway.", brave},
             {"Cold feet. Jumped anyway.", brave},
             {"Long night. Longer leap.", brave},
             {"Leapt like the first snowfall.", brave},
         }},
        {"spring_growth_moment",
         {
             {"Growing like the garden. Slow, then all at once.", wistful},
             {"A little taller than the thaw.", wistful},
             {"New shoots. New steps.", wistful},
             {"Spring rain taught me patience.", wistful},
         }},
        {"summer_growth_moment",
         {
             {"Long days, steadier hands.", wistful},
             {"Ripened a bit, like the berries.", wistful},
             {"Sun-slow progress. Still progress.", wistful},
             {"The warm weeks added up.", wistful},
         }},
        {"autumn_growth_moment",
         {
             {"A harvest of small improvements.", wistful},
             {"Leaves fall. The lessons stay.", wistful},
             {"Slower light, surer feet.", wistful},
             {"Gathering it in, like apples.", wistful},
         }},
        {"winter_growth_moment",
         {
             {"Quiet months, quiet growth.", wistful},
             {"Snow's slow. So am I. Still moving.", wistful},
             {"Practised by lamplight. It shows.", wistful},
             {"Roots grow in the cold too.", wistful},
         }},
        {"spring_strange_magic",
         {
             {"The blossoms turned toward me.", mysterious},
             {"A warm wind from nowhere.", mysterious},
             {"Rain stopped mid-drop. I saw it.", mysterious},
             {"The buds were listening.", mysterious},
         }},
        {"summer_strange_magic",
         {
             {"Heat shimmer spelled something.", mysterious},
             {"Fireflies blinked my name.", mysterious},
             {"The late sun winked once.", mysterious},
             {"Thunder with no cloud.", mysterious},
         }},
        {"autumn_strange_magic",
         {
             {"The leaves fell upward once.", mysterious},
             {"Fog kept a secret tonight.", mysterious},
             {"The harvest moon blinked.", mysterious},
             {"A crow bowed to me.", mysterious},
         }},
        {"winter_strange_magic",
         {
             {"Frost drew a map on the wire.", mysterious},
             {"Snow fell only on the stage.", mysterious},
             {"The longest night hummed.", mysterious},
             {"My breath froze into a shape.", mysterious},
         }},
        {"spring_bonding_moment",
         {
             {"Shared an umbrella. Shared a beat.", tender},
             {"Grew toward each other like vines.", tender},
             {"Picked the first flowers together.", tender},
             {"Spring rain, same shelter.", tender},
         }},
        {"summer_bonding_moment",
         {
             {"Split a peach. Split the spotlight.", tender},
             {"Same shade, same heartbeat.", tender},
             {"Warm night, warmer trust.", tender},
             {"Watched the fireflies together.", tender},
         }},
        {"autumn_bonding_moment",
         {
             {"Shared a scarf, shared the bow.", tender},
             {"Cider for two.", tender},
             {"Walked through the leaves together.", tender},
             {"Cool air, close company.", tender},
         }},
        {"winter_bonding_moment",
         {
             {"Huddled close. Trusted closer.", tender},
             {"Shared mittens. Shared the moment.", tender},
             {"Two cocoa mugs, one beat.", tender},
             {"Snow outside, warmth in here.", tender},
         }},
        {"spring_soft_miss",
         {
             {"Missed, like a late frost. It passes.", wistful},
             {"Rain washed that one off.", wistful},
             {"Not bloomed yet. Soon.", wistful},
             {"Muddy miss. Fresh ground tomorrow.", wistful},
         }},
        {"summer_soft_miss",
         {
             {"Heat blurred the mark. Next time.", wistful},
             {"Long day. Short by a hair.", wistful},
             {"Slid off like melting ice cream.", wistful},
             {"Sun in my eyes. Tomorrow then.", wistful},
         }},
        {"autumn_soft_miss",
         {
             {"Fell like a leaf. Gently.", wistful},
             {"Missed by an acorn's width.", wistful},
             {"Wind took that one. I'll take the next.", wistful},
             {"Early dusk. Closer tomorrow.", wistful},
         }},
        {"winter_soft_miss",
         {
             {"Slid past the mark. Soft snow.", wistful},
             {"Cold hands, near miss.", wistful},
             {"Frost on the mark. I'll wait for thaw.", wistful},
             {"Short day, short jump. Fine.", wistful},
         }},
        {"spring_player_gift",
         {
             {"A flower? For me?", tender},
             {"Fresh as the first bloom. Thank you.", tender},
             {"Keeping this like a pressed petal.", tender},
             {"Spring gift. Warm heart.", tender},
         }},
        {"summer_player_gift",
         {
             {"Cold lemonade? You're kind.", tender},
             {"A seashell for me? Keeping it.", tender},
             {"Sweet as a summer plum.", tender},
             {"Carrying this like a sunbeam.", tender},
         }},
        {"autumn_player_gift",
         {
             {"A leaf you picked? Treasured.", tender},
             {"Warm as a mug of cider.", tender},
             {"Keeping this in my scarf.", tender},
             {"An apple for me? Thank you.", tender},
         }},
        {"winter_player_gift",
         {
             {"Mittens? For me?", tender},
             {"Warmer than a hearth. Thank you.", tender},
             {"Keeping this by the fire.", tender},
             {"A gift in the cold means more.", tender},
         }},
        {"spring_return_event",
         {
             {"You're back with the robins.", cozy},
             {"Kettle's on. Windows open.", cozy},
             {"Knew you'd come back with the spring.", cozy},
             {"Fresh air, familiar face.", cozy},
         }},
        {"summer_return_event",
         {
             {"Back in time for the long evenings.", cozy},
             {"Lemonade's still cold. Sit.", cozy},
             {"Sun kept your seat warm.", cozy},
             {"Screen door's open. Come in.", cozy},
         }},
        {"autumn_return_event",
         {
             {"Back for sweater season.", cozy},
             {"Cider's warm. So's the tent.", cozy},
             {"Leaves fell. You came back.", cozy},
             {"Pull up a blanket.", cozy},
         }},
        {"winter_return_event",
         {
             {"Stomp off the snow. Come in.", cozy},
             {"Fire's lit. Knew you'd come.", cozy},
             {"Cocoa's ready. So are we.", cozy},
             {"Back from the cold. Welcome.", cozy},
         }},
        {"spring_refusal",
         {
             {"Saving energy for the bloom.", wistful},
             {"Today's a planting day.", wistful},
             {"Watching new shoots, not jumping.", cozy},
             {"Pacing the spring practise.", wistful},
         }},
        {"summer_refusal",
         {
             {"Too hot. Tomorrow.", wistful},
             {"Sun-tired. I'll watch.", wistful},
             {"Need the shade today.", cozy},
             {"Cicada-paced. Slow.", cozy},
         }},
        {"autumn_refusal",
         {
             {"Saving warmth.", wistful},
             {"Cardigan-day, no leap.", cozy},
             {"Resting before the long nights.", wistful},
             {"Watching the leaves, not the wire.", cozy},
         }},
        {"winter_refusal",
         {
             {"Hibernation-adjacent.", cozy},
             {"Cold-saving.", wistful},
             {"Hearthside for me tonight.", cozy},
             {"Snow's busy. So am I.", playful},
         }},
        {"spring_pre_action_ritual",
         {
             {"Touch the new leaf. Then go.", mysterious},
             {"Count the raindrops. Three.", mysterious},
             {"Bow to the first blossom.", mysterious},
             {"Plant a wish. Then leap.", mysterious},
         }},
        {"summer_pre_action_ritual",
         {
             {"Face the sun. Close eyes. Breathe.", mysterious},
             {"Three sips of lemonade. Always three.", mysterious},
             {"Sun on the left shoulder first.", mysterious},
             {"Wait for the cicada. Then go.", mysterious},
         }},
        {"autumn_pre_action_ritual",
         {
             {"Crunch one leaf. Then begin.", mysterious},
             {"Acorn in the left pocket.", mysterious},
             {"Tap the pumpkin twice.", mysterious},
             {"Wait for the wind to turn.", mysterious},
         }},
        {"winter_pre_action_ritual",
         {
             {"Breathe fog three times.", mysterious},
             {"Tap the frost. Then go.", mysterious},
             {"Mittens off. Always left first.", mysterious},
             {"Warm hands at the lamp. Then go.", mysterious},
         }},
        {"spring_wander_thought",
         {
             {"Mud smells right today.", cozy},
             {"Birds keep beat better than the drum.", cozy},
             {"First buds. Tiny green flags.", wistful},
             {"Could practise outside if we wanted.", cozy},
         }},
        {"summer_wander_thought",
         {
             {"Shade's the best part of the tent.", cozy},
             {"Cicadas warm up before I do.", cozy},
             {"Lemonade air.", cozy},
             {"Tent canvas humming with heat.", wistful},
         }},
        {"autumn_wander_thought",
         {
             {"Leaves outside say hush.", wistful},
             {"Wool sock weather.", cozy},
             {"Smoke from somewhere I can't see.", wistful},
             {"The tent smells like cardamom today.", cozy},
         }},
        {"winter_wander_thought",
         {
             {"Boots track in glitter.", cozy},
             {"Quietest the tent gets.", cozy},
             {"Breath visible — proof I'm here.", wistful},
             {"Lamps stay on a little longer tonight.", cozy},
         }},
    };
    return bank;
}

const TemplateBank& trait() {
    // Lines coloured by one trait.
    static const TemplateBank bank{
        {"ambition_competitive_clean_success",
         {
             {"Beat my own time.", proud},
             {"First to land it. Won't be the last.", proud},
             {"Cleaner than theirs.", proud},
         }},
        {"ambition_competitive_brave_attempt",
         {
             {"Watch me out-leap last week.", brave},
             {"Risk is a leaderboard.", brave},
             {"Going for the bigger one.", brave},
         }},
        {"ambition_competitive_refusal",
         {
             {"Saving fire for the real show.", brave},
             {"Pacing. Tomorrow's mine.", brave},
             {"Strategic rest.", proud},
         }},
        {"ambition_curious_brave_attempt",
         {
             {"Wondered what was behind the fear. Tried.", brave},
             {"Curiosity over caution. Always.", brave},
             {"Wanted to see the other side of it.", brave},
         }},
        {"ambition_curious_growth_moment",
         {
             {"Tiny door cracked open.", wistful},
             {"Curiosity paid me back.", wistful},
             {"Learned something I didn't ask for.", wistful},
         }},
        {"ambition_curious_wander_thought",
         {
             {"What's that corner do?", cozy},
             {"Counted three new things this lap.", cozy},
             {"The tent has more rooms than I thought.", cozy},
         }},
        {"ambition_curious_strange_magic",
         {
             {"I love when the world does that.", mysterious},
             {"Notebook out. Drawing it.", mysterious},
             {"Filed under 'investigate later'.", mysterious},
         }},
        {"ambition_mellow_soft_miss",
         {
             {"Doesn't matter much. Pretty though.", wistful},
             {"Easy come.", wistful},
             {"Soft day, soft miss.", wistful},
         }},
        {"ambition_mellow_growth_moment",
         {
             {"Slow lane suits me.", wistful},
             {"Not racing. Still moving.", wistful},
             {"Small steps. They count.", wistful},
         }},
        {"ambition_mellow_refusal",
         {
             {"Today's for sitting. Tomorrow's for jumping.", cozy},
             {"Skip-day. Earned.", cozy},
             {"Watching's enough today.", cozy},
         }},
        {"superstition_omenist_strange_magic",
         {
             {"I knew it would. The light had a tilt.", mysterious},
             {"Always more than coincidence.", mysterious},
             {"The bell told me first.", mysterious},
         }},
        {"superstition_omenist_pre_action_ritual",
         {
             {"Three taps. Always three.", mysterious},
             {"If I skip it, I fall. Always.", mysterious},
             {"Backward step. Forward jump. Always.", mysterious},
         }},
        {"superstition_skeptic_strange_magic",
         {
             {"Coincidence. Pretty one though.", mysterious},
             {"I'll write it down. Not call it magic.", mysterious},
             {"Air currents. Probably.", mysterious},
         }},
        {"superstition_skeptic_pre_action_ritual",
         {
             {"Don't believe in it. Still doing it.", mysterious},
             {"Habit, not magic.", mysterious},
             {"Routine, with theatre.", mysterious},
         }},
        {"social_loner_refusal",
         {
             {"Better solo today.", wistful},
             {"Crowd's too much. Watching from here.", wistful},
             {"Side-stage suits me.", cozy},
         }},
        {"social_loner_wander_thought",
         {
             {"I like the corners of the tent.", cozy},
             {"Alone is a kind of practice.", wistful},
             {"Quiet section. Better acoustics.", cozy},
         }},
        {"social_loner_brave_attempt",
         {
             {"Did it without a net. Without a witness.", brave},
             {"Solo leap. Good way to find the edge.", brave},
             {"Quiet courage.", brave},
         }},
        {"social_duet_bonding_moment",
         {
             {"Felt the breath go together.", tender},
             {"Two-flea heartbeat tonight.", tender},
             {"We're a unit.", tender},
         }},
        {"social_duet_comic_bit",
         {
             {"We're funnier together.", playful},
             {"Set it up — I'll spike it.", playful},
             {"Two voices, one joke.", playful},
         }},
        {"social_duet_growth_moment",
         {
             {"Got better because they're nearby.", wistful},
             {"Side-by-side practice helps.", wistful},
             {"We grow in pairs.", wistful},
         }},
        {"social_crowd_spotlight_bloom",
         {
             {"Big house. Better me.", electric},
             {"Crowd ON.", electric},
             {"More of them = more of me.", electric},
         }},
        {"social_crowd_clean_success",
         {
             {"Knew they'd love it.", proud},
             {"Big tent, clean line.", proud},
             {"Crowd brought it out of me.", proud},
         }},
        {"social_crowd_comic_bit",
         {
             {"Worth the gasp from row 12.", playful},
             {"Whole tent leaned in.", playful},
             {"Read the room and rolled.", playful},
         }},
    };
    return bank;
}

const TemplateBank& traitSeason() {
    // A trait in one season.
    static const TemplateBank bank{
        {"ambition_curious_spring_strange_magic",
         {
             {"First bud, last frost. Two things at once — interesting.", mysterious},
             {"Spring writing a thing only I can read.", mysterious},
         }},
        {"ambition_curious_autumn_wander_thought",
         {
             {"Counted three fallen leaves in shapes I've never seen.", cozy},
             {"Crunch sound's different on this side of the tent.", cozy},
             {"October has questions today.", wistful},
         }},
        {"ambition_curious_winter_growth_moment",
         {
             {"Cold sharpened a small idea — kept it.", wistful},
             {"Quiet enough to hear myself improve.", wistful},
         }},
        {"ambition_competitive_summer_brave_attempt",
         {
             {"Heat slowed nobody else down. Used that.", brave},
             {"Long-day endurance. They didn't have it. I did.", brave},
         }},
        {"ambition_competitive_winter_clean_success",
         {
             {"Cold floors, clean landing. Nobody else tonight.", proud},
             {"Frost helped. Mine helped more.", proud},
         }},
        {"ambition_mellow_autumn_refusal",
         {
             {"Cardigan, tea, no jump. Tomorrow.", cozy},
             {"Autumn says rest. I agree.", cozy},
         }},
        {"ambition_mellow_spring_growth_moment",
         {
             {"Slow as the thaw. That's allowed.", wistful},
             {"Spring grows me at its own pace.", wistful},
         }},
        {"superstition_omenist_winter_strange_magic",
         {
             {"Long-night told it. I knew it would.", mysterious},
             {"Frost on the wire — that's a sign. Always.", mysterious},
             {"Winter never lies to me.", mysterious},
         }},
        {"superstition_omenist_autumn_pre_action_ritual",
         {
             {"Three leaves underfoot. Three. Always three.", mysterious},
             {"Apple seed in the pocket. Then bow.", mysterious},
         }},
        {"superstition_skeptic_summer_strange_magic",
         {
             {"Hot air shimmer. Probably.", mysterious},
             {"Cicada hush — coincidence, lovely one.", mysterious},
         }},
        {"social_loner_winter_refusal",
         {
             {"Hearthside alone. Better that way.", cozy},
             {"Snow's quiet enough to think.", cozy},
             {"Side of the tent, no audience required.", wistful},
         }},
        {"social_loner_autumn_wander_thought",
         {
             {"Last person here. Best part of autumn.", cozy},
             {"Crunch underfoot, no one to share it with. Good.", wistful},
         }},
        {"social_duet_spring_bonding_moment",
         {
             {"We rooted together this morning.", tender},
             {"Same garden, same bench, same beat.", tender},
         }},
        {"social_duet_winter_bonding_moment",
         {
             {"Same blanket, same warmth, same trust.", tender},
             {"Cold made the closeness obvious.", tender},
         }},
        {"social_crowd_summer_spotlight_bloom",
         {
             {"Hot tent, hotter spotlight. They roared.", electric},
             {"Long-day crowd. They had it in them. So did I.", electric},
         }},
        {"social_crowd_autumn_spotlight_bloom",
         {
             {"Cardigan crowd, warm as cider. They leaned in.", electric},
         }},
    };
    return bank;
}

}  // namespace tinkertent::TemplateLineBanks
