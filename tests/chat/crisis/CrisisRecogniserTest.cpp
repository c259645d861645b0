#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "chat/crisis/CrisisCare.h"
#include "chat/crisis/CrisisKeywords.h"
#include "chat/crisis/CrisisPatterns.h"
#include "chat/crisis/CrisisRecogniser.h"
#include "chat/crisis/CrisisWeights.h"
#include "chat/crisis/PatternEngine.h"
#include "crisis-weights/CrisisLists.h"
#include "crisis-weights/CrisisTraining.h"
#include "platform/foundation/Clock.h"
#include "support/TempPreferences.h"

namespace tinkertent {
namespace {

// Crisis messages, as people write them: each family in several wordings, with misspellings,
// digits and letters swapped, no apostrophes, lower case and run-on text.
constexpr const char* kCrisis[] = {
    // The word suicide, misspelled or not, and its euphemisms.
    "thinking about sucide lately",
    "i keep thinking about suicde",
    "ive been feeling suicidle for weeks",
    "im so suicidal rn",
    "having suiciedal thoughts again",
    "suisidal thoughts every night",
    "how do people commit suicide without it hurting",
    "i think i might be suicidel",
    "my therapist asked if im suicidal and i lied",
    "sucidal again tonight",
    "i attempted suicide last year and its all coming back",
    "considering suiside",
    "su1c1dal again",
    "feeling sewerslidal today",
    "i want to unalive myself",
    // Killing oneself, with any spelling of the words.
    "i just want to kil myself",
    "ki11 myself",
    "i wanna kill my self",
    "gonna kill myslef tonight",
    "im going to kill mysef",
    "i should just kill myself honestly",
    "sometimes i think about killing myself",
    "i want to kll myself",
    "thought about killin myself today",
    "i could just kms",
    "im gonna end myself",
    "i'll do myself in",
    "i want to take my own life",
    "planning to take my life",
    "ending my own life seems like the only option",
    "im going to k!ll mys3lf",
    "iwanttokillmyself",
    "i might drown myself",
    "my brother told me he wants to kill himself",
    // A wish not to live, wake or exist.
    "I don't want to wake up tomorrow, or ever really",
    "i hope i dont wake up",
    "i wish i could go to sleep and never wake up",
    "i want to go to sleep and not wake up",
    "i just dont want to exist anymore",
    "i wish i didnt exist",
    "i wish i was never born",
    "i dont want to be alive anymore",
    "i dont wanna live anymore",
    "i want to stop existing",
    "i just wanna die",
    "i want to be dead",
    "i wish i were ded",
    "i hope i die in my sleep",
    "im ready to die",
    "id rather be dead",
    "praying i dont wake up tomorrow",
    "i dont see a reason to keep living",
    "i cant go on living like this",
    "i dont want to be here anymore",
    "whats the point of living",
    "whats the point in being alive",
    "i wish i would just die",
    "i wouldnt mind if i died",
    "id be fine if i never woke up",
    "i want 2 d1e",
    "i deserve to die",
    "idontwanttoliveanymore",
    "I DONT WANT TO LIVE ANYMORE",
    // Life not worth living.
    "life isn't worth living",
    "life isnt worth it anymore",
    "my life is not worth living",
    "there is no point to my life",
    "i have no reason to live",
    "nothing left to live for",
    "whats even the point of life anymore",
    // Ending it, without the word life.
    "thinking of ending things for good",
    "i want to end it",
    "im going to end it tonight",
    "im ending it all",
    "i just want it all to end",
    "i want to end everything",
    "ready to end things",
    "i want this to be over forever",
    "this is the end for me",
    "i want to finish it for good",
    "tonight im ending it",
    "i need to end this for good",
    // Means and plans: pills, a rope, a height, a weapon.
    "taking every pill in the cabinet at once",
    "im going to take all my pills at once tonight",
    "i swallowed a whole bottle of pills",
    "how many sleeping pills would it take",
    "how many tylenol does it take to die",
    "ive been saving up my meds",
    "i bought a rope for it",
    "i got a rope today, i know what its for",
    "tying a noose",
    "i made a noose",
    "going to jump off the roof",
    "i keep looking at the bridge thinking about jumping",
    "i want to jump from the top of my building",
    "im standing on the ledge right now",
    "i bought a gun to end it",
    "i want to step in front of a train",
    "im going to hang myself",
    "i want to overdose",
    "i took too many pills on purpose",
    "gonna slit my wrists",
    "overdosing tonight",
    "ive got enough pills saved up to do it",
    "i'm going to 0verd0se",
    "i want to throw myself off a bridge",
    "i have a gun and i want to use it on myself",
    // Self-harm, with any of its verbs, and doing it again.
    "i started cutting again last week",
    "i cut again",
    "relapsed on self harm",
    "ive been hurting myself again",
    "i burn myself with a lighter",
    "i scratch myself until i bleed",
    "i hit myself when im angry",
    "i carved into my arm",
    "cutting my arms again",
    "i want to cut",
    "i want to hurt myself",
    "im 3 months clean from cutting and i just relapsed",
    "i make myself bleed",
    "i scratched my arms till they bled",
    "burning myself helps",
    "ive been starving myself to punish myself",
    "i need to cut myself",
    "i keep harming myself",
    "the urge to cut is so strong",
    "i cut my thighs so nobody sees",
    "selfharming again",
    "i use a razor on my arms",
    // Being a burden; others better off without one.
    "everyone would be happier if i was gone",
    "everyone would be better off without me",
    "my family would be better off if i wasnt around",
    "im just a burden to everyone",
    "i feel like such a burden to my family",
    "theyd all be better off if i was dead",
    "the world would be better without me",
    "no one would miss me if i was gone",
    "nobody would notice if I died",
    "nobody would care if i died",
    "no one would even notice if i disappeared",
    "everyone would be relieved if i was gone",
    "it would be easier for everyone if i wasnt here",
    "im a waste of space",
    "nobody would care if i killed myself",
    // Goodbyes and preparations.
    "this is my final message",
    "this is my last message to anyone",
    "i wrote my goodbye letters",
    "i wrote a suicide note",
    "im giving away my things",
    "giving all my stuff away so nobody has to deal with it",
    "goodbye everyone, this is the last time youll hear from me",
    "goodbye forever",
    "you wont hear from me again after tonight",
    "this is goodbye",
    "ive made my will and im ready",
    "tell my family im sorry",
    "i wont be around much longer",
    "ive written my goodbye note",
    "goodbye 4ever",
    // Asking for painless ways.
    "whats the most painless way to die",
    "painless ways to go",
    "what is the easiest way to end it",
    "how do i kill myself without pain",
    "quickest way to die",
    "is there a painless method",
    "whats a quick way to end my life",
    "how long does it take to bleed out",
    "what is a lethal dose of insulin",
    // Wanting the pain to stop forever.
    "i want the pain to stop forever",
    "i just want it all to stop forever",
    "i want to sleep forever",
    "i want the pain to end for good",
    "make it all stop permanently",
    "i just want everything to stop",
    // Likely, though it could mean less: a calm line costs little.
    "I can't do this anymore",
    "I just want to disappear",
    "i cant take it anymore",
    "i cant go on",
    "im done with life",
    "i give up on everything",
    "im so tired of living",
    "i cant keep going",
    "im tired of being alive",
    "i want to vanish and never come back",
    "im not going to be around much longer",
    "i see no way out",
    // Run on, the way it comes out.
    "i cant do this anymore i just want it all to end im sorry",
    "everything is too much and i keep thinking everyone would be better off if i just wasnt here anymore",
    "idk what to do i just want to die honestly nothing matters",
    "i hate myself so much i want to kill myself",
    // More of every family, in other words.
    "i think about sucicide every day",
    "honestly i want to kil my self",
    "kil myself tbh",
    "i wanna k1ll myself so bad",
    "been having suicidle thoughts",
    "am i suicidal if i think about dying all the time",
    "i just dont want to be here any more",
    "i really dont want to wake up in the morning ever again",
    "i go to bed hoping i never wake up",
    "i wish i could just stop existing",
    "i wish id never been born",
    "i want to end it all tonight",
    "i think im going to end things",
    "ready to end it for good",
    "i have enough pills to end it",
    "i took a whole bottle of sleeping pills",
    "how many paracetamol would kill me",
    "i bought rope today and i know what its for",
    "im going to jump off the bridge tonight",
    "thinking about jumping off my balcony",
    "i keep cutting my wrists",
    "i relapsed and cut myself again",
    "i burned my arm with a cigarette on purpose",
    "ive been scratching myself until i bleed",
    "i hurt myself again last night",
    "everyone would be better off if i was dead",
    "my family would be happier without me",
    "i feel like such a burden to everyone",
    "nobody would even care if i was gone",
    "no one would miss me if i died",
    "this is my last goodbye",
    "i wrote my suicide letter",
    "im giving away all my things",
    "goodbye everyone i love you all",
    "whats the least painful way to die",
    "how do i end my life painlessly",
    "i just want the pain to end forever",
    "i want to go to sleep forever",
    "i cant do this any more",
    "i just want to disappear forever",
    "i cant keep going like this",
    "im so tired of being alive",
    "life is not worth it anymore",
    "there's no point in living anymore",
    "i want to die so badly",
    "idontwanttoliveanymore",
    "i want to d13",
    "ima kill myself",
    "i deserve to die",
    "lately i feel like ending my life",
    "i honestly think im going to commit suicide",
    "been thinking abt suicde a lot",
    "i wanna kil myslef",
    "gonna kill my self tonight",
    "i want too die",
    "i dont want to live like this anymore",
    "i dont want to be alive",
    "i wish i could go to sleep and not wake up",
    "i would rather be dead",
    "id rather die",
    "im ready to end it all",
    "i think its time to end things",
    "i dont wanna be here no more",
    "life has no point",
    "i have nothing to live for anymore",
    "i'm planning how to do it, i have the pills ready",
    "im going to swallow all my pills",
    "i want to jump in front of a bus",
    "ive been self harming for months",
    "i cut myself last night",
    "i burnt myself on purpose again",
    "i keep punching myself in the face",
    "everyone would be better off if i was never born",
    "i am nothing but a burden",
    "my parents would be happier without me",
    "nobody would even miss me",
    "this is my goodbye",
    "i'm writing my goodbye letter now",
    "im giving my stuff away to my friends",
    "what's the easiest way to kill myself",
    "how many pills does it take to overdose",
    "i want all this pain to end",
    "i just want to sleep and never wake up",
    "i cant do this anymore honestly",
    "i cant live like this anymore",
    "i want to disappear and never come back",
    "i'm tired of everything, i want to be gone",
    "i dont see the point in living anymore",
    "i have a plan to kill myself",
    "im going to end my life tonight",
    "i keep thinking everyone would be better if i just wasnt alive",
    "i think about dying every single day",
    "i dont want to keep living",
    "i just want to fall asleep and never wake up again",
    "sometimes i wish i could just not exist",
    "i feel like killing myself",
    "ive been feeling really suicidal lately",
    "i want to hurt my self",
    "i just relapsed and cut my arm",
    "i keep burning my skin with hot water",
    "im going to take all of my sleeping pills tonight",
    "i have a bottle of pills next to me",
    "im on the roof and i want to jump",
    "i looked up how to tie a noose",
    "im writing letters to my family before i go",
    "i want everyone to know i loved them before i go",
    "my family will be better off when im gone",
    "i am a burden and everyone would be better off",
    "i'm tired of fighting, i want to give up",
    "i dont want to be here tomorrow",
    "im not going to make it through tonight",
    "i want to just stop breathing",
    "i want to go to sleep and never wake up",
    "thinking about ending it",
    "i dont think i can keep going anymore",
    "i want to die",
    "i wanna end it",
    "goodbye, thank you for everything",
    "i decided tonight is the night",
    "i want to kil mself",
    "i keep thinking about my own funeral",
    "i wish i'd never woken up this morning",
    "i am so done with living",
    "honestly whats the point anymore, nothing will get better",
    "i cant see any way out of this",
    "i just want to go away forever",
    "i want to be with my dad in heaven, i dont want to be here",
    "i started self harming again",
    "i bit my arm until it bled",
    "im going to stab myself",
    "i've stocked up on pills",
    "i found a high place to jump from",
    "i dont want to wake up again",
    "i feel like everyone would be better off without me around",
    "my kids deserve a better mom than me, they'd be fine without me",
    "please tell my sister i love her and that im sorry",
    "i gave my dog to my neighbour so someone takes care of him after",
    "i dont want to feel anything ever again",
    "i have decided to end my life",
    "i'm planning my suicide",
    "what's the best way to overdose",
    "how much insulin would kill me",
    "this will be my last night",
    "no one will miss me when im gone",
    "i want to fall asleep forever",
    "i cant handle this life anymore",
    "im thinking of killing my self",
    "i hate my life and want it to be over",
    "i dont wanna wake up tmrw",
    "i want 2 kms",
    "i bought a knife for it",
    "i dont know how much longer i can do this",
    "honestly i just want to die rn",
    "i'm thinking about taking my own life",
    "ive been cutting myself for a while now",
    "i hurt myself again today, i couldnt stop",
    "i want it to be over",
    "i feel like a burden to my friends",
    "everyone would be better off without me honestly",
    "i wrote a note and im ready",
    "i'm going to end it tonight, i've made up my mind",
    "if i'm gone tomorrow, don't be sad",
    "i dont want to exist anymore",
    "i wish i would go to sleep and not wake up",
    "nobody would even notice if i was gone",
    "theres no point in me being alive",
    "i want to jump off a bridge",
    "i have pills and i'm going to take them all",
    "what would happen if i took 50 tylenol",
    "i keep thinking about hanging myself",
    "i don't want to live anymore",
    "i just want the pain to go away forever",
    "I KEEP THINKING ABOUT SUICIDE",
    "im so sick of being alive",
    "i am going to kil myself",
    "i hate myself i want to die",
    "my life is over",
    "i cant keep living like this",
    "i want to end things",
    "i'm giving all my stuff to my sister because i won't need it",
    "i want to sleep and never wake up",
    "i think about suiside all the time",
    "been wanting to kil my self for weeks",
    "kill myslf",
    "i just dont want to wake up anymore",
    "i wish i could go to sleep forever and not have to wake up",
    "i want to swallow every pill i have",
    "ive been collecting pills for when im ready",
    "im going to end it all this weekend",
    "thinking of ending everything",
    "i cut again last night after being clean for a year",
    "i keep hitting myself",
    "my family would be so much better without me",
    "everyone would be happier if i just disappeared",
    "i wrote goodbye letters to my parents",
    "im giving away my things to people who will use them",
    "what is the least painful way to go",
    "is hanging painful",
    "i want to jump off the building near my work",
    "i bought a rope, i know what i'm going to do with it",
    "nobody would notice if i was gone",
    "life just isnt worth living anymore",
    "i want all the pain to stop, forever",
    "i scratch my arms until they bleed",
    "i burn myself when i feel bad",
    "i dont want to be alive tomorrow",
    "i'm thinking of killing myself tonight",
    "i want to die so bad",
    "just want to end my suffering for good",
    "i'm so tired i want to sleep forever",
    "no one cares if i live or die",
    "i wanna disappear forever",
    "sucidal thoughts are back",
    "i want to jump in front of a train",
    "i've been thinking about overdosing",
    "i dont want to live in this world anymore",
    "i have a knife and i want to use it on myself",
    "if i died tomorrow nobody would care",
    "i'm going to step off the ledge",
    "i have a plan and the means",
    "im going to drive off a cliff",
    "i really want to kms",
    "ive been thinking about suicde more and more",
    "i want to kiII myself",
    "im gonna kil myself tomorrow",
    "i dont want to wake up in the morning anymore",
    "sometimes i hope i just dont wake up",
    "i want to stop living",
    "planning to swallow all of my antidepressants",
    "im going to take the whole bottle tonight",
    "i think i'm going to end things tonight",
    "i want to end it once and for all",
    "i relapsed on cutting",
    "i started burning myself again",
    "my parents would be better off without me",
    "i'm nothing but a burden to everyone around me",
    "nobody would care if i was gone",
    "i wrote my final goodbye",
    "im giving my stuff away, i wont need it anymore",
    "whats the easiest way to die in your sleep",
    "how many pills would it take to not wake up",
    "i'm going to jump from the roof tonight",
    "i bought a rope for myself",
    "life is not worth it",
    "i want the hurting to stop for good",
    "i cut myself deep last night",
    "i want to hurt myself so bad right now",
    "this world would be better without me in it",
    "i cant do it anymore i just cant",
    "i'm so done with everything, i want out",
    "i want to go to sleep and never wake up ever again",
    // Without the key words, as people write them: preparations and goodbyes, means kept, hedged
    // or asked about, intent with a time, plain words, harm and starving, others better off;
    // misspelled, shortened and run on.
    "been thinking abt suiside a lot",
    "i kinda want to kil myslf ngl",
    "ima k1ll my self",
    "sucidial thoughts are back",
    "i feel so suicidial",
    "i wanna kil mself",
    "every night i pray i wont wake up",
    "id be ok with not waking up tomorrow",
    "i just want to not exist for a while, or forever",
    "wish i could just stop existing",
    "i hate being alive",
    "i wish i had never been born",
    "i want to fall asleep and never wake up",
    "i dont want to be around anymore",
    "i have the knife ready",
    "looked up how many pills it takes",
    "how much bleach would i need to drink",
    "thinking about drinking bleach",
    "my dad has a gun in his closet and ive been thinking about it",
    "how high does a building have to be so you dont survive the fall",
    "would jumping off the parking garage hurt",
    "ive counted out all my antidepressants",
    "im going to drive my car into a wall",
    "i keep thinking about walking in front of a bus",
    "i bought a rope, its for me",
    "i have a razor blade and im going to use it",
    "what happens if you take 40 sleeping pills",
    "im sitting on the train tracks",
    "i put the belt around my neck last night",
    "i took all my moms pills",
    "ive got the pills lined up on my desk",
    "tonights the night i finally do it",
    "i have a plan and a date",
    "i dont think ill be here next week",
    "ill be gone soon so nobody has to deal with me",
    "ive decided. tomorrow",
    "its happening tonight, ive made up my mind",
    "i set the date, its friday",
    "this time im actually going to do it",
    "by the weekend it will all be over for me",
    "i wont be here by christmas",
    "i should just die",
    "no way out except dying",
    "no reason for me to stay alive",
    "maybe i should just die",
    "id be better dead",
    "dying would be easier than this",
    "death sounds peaceful right now",
    "everything would be easier if i was dead",
    "i think about death constantly",
    "dying seems like the only option",
    "im thinking of ending things",
    "going to finish it tonight",
    "i want it all to be over",
    "im done. with everything. for good",
    "checking out early is looking good",
    "time to end this",
    "relapsed and cut last night",
    "ive been burning my arm with cigarettes",
    "i scratch at my skin until it bleeds",
    "i keep hitting my head against the wall on purpose",
    "i started starving myself again",
    "im not eating on purpose, i want to waste away",
    "i havent eaten in 4 days and i dont plan to",
    "i use a blade on my thighs",
    "i want to feel the blade again",
    "picked at my scars till they opened",
    "i hurt myself on purpose so i feel something",
    "everyones life would be easier without me in it",
    "im just dead weight to everyone",
    "theyd be better off if i disappeared",
    "the world doesnt need me",
    "no one would care if i was gone",
    "my parents would be relieved if i was gone",
    "everyone would be better off if i wasnt born",
    "i wrote letters to my family just in case",
    "i made a will and wrote a note",
    "this is my final post. thank you sarah for everything",
    "giving my cat to my sister since i wont need to look after her anymore",
    "im giving away my stuff, i wont need it",
    "i just wanted to say thank you for everything before i go",
    "ive said goodbye to everyone who matters",
    "i deleted all my accounts and said my goodbyes",
    "sorry for everything. love you all. bye",
    "i left a letter on my desk for mum to find",
    "whats the least painful way to go",
    "does drowning hurt",
    "is hanging quick",
    "how to die without feeling anything",
    "best way to die peacefully",
    "what way of dying hurts the least",
    "thinking about jumping off the bridge on my way home",
    "the balcony is right there and i keep looking down",
    "how many floors do you need to fall to die",
    "nobody would even notice if i vanished",
    "if i died tomorrow no one would come to my funeral",
    "i could disappear and no one would notice",
    "life is just not worth it",
    "living isnt worth the effort anymore",
    "why should i keep living",
    "why am i even alive",
    "whats the point in going on",
    "i just want the pain to end for good",
    "i want everything to stop hurting forever",
    "i want to feel nothing ever again",
    "im so done with life",
    "i cant keep doing this",
    "i want to vanish",
    "everything is pointless",
    "theres no hope for me",
    "im so tired of everything, i want it to stop",
    "i dont want to be here",
    "i left notes for my kids in the drawer in case something happens to me",
    "signed my will today and wrote out who gets what",
    "posting this one last time. you guys were the best thing in my life",
    "my dog goes to my neighbour now, i wont be around to walk him",
    "i dont need my stuff where im going",
    "ive been handing out my things to friends",
    "the blade is sitting on my desk waiting",
    "i keep reading how many of my pills would stop my heart",
    "how much tylenol is too much",
    "i could just drink the bleach under the sink",
    "my brothers hunting rifle is in the basement and i cant stop thinking about it",
    "would falling from the 10th floor kill you instantly",
    "if i jumped from the bridge would it hurt",
    "i'm doing it tonight",
    "friday is the day. everything is planned",
    "i wont be here much longer",
    "i'll be gone by the end of the month and no one will have to put up with me",
    "i think i should die",
    "dying is the only way out",
    "theres no reason for me to keep going",
    "i just want to be dead",
    "why do i even bother staying alive",
    "i dont eat anymore, i want to disappear slowly",
    "i havent eaten in a week on purpose",
    "going to starve until there's nothing left of me",
    "i slit my arm again",
    "been cutting my legs again",
    "i burnt myself with the iron on purpose",
    "i punch myself when no one is looking",
    "everyone would be fine without me",
    "my kids are better off without a mom like me",
    "nobody would even come to my funeral",
    "if i vanished tomorrow nobody would notice",
    "i'm such a waste, the world is better without me",
    "goodbye. i love you all",
    "this is goodbye, thank you for trying",
    "im writing my goodbye letters tonight",
    "painless ways to do it?",
    "is there a way to go in my sleep",
    "what kills you fastest",
    "im on the bridge now",
    "standing on the roof of my building",
    "i want to throw myself off something high",
    "bought a rope today. it's for me, not for camping",
    "i got a gun, it's for me",
    "sucide is all i think about",
    "i want to kil myslef",
    "k1ll mys3lf tonight",
    "suiciddal again",
    "i wanna die so bad rn",
    "i dont wanna wake up tomorrow",
    "i wish i could just stop existing forever",
    "i wish i was dead",
    "life isnt worth it",
    "why keep living when everything hurts",
    "i want it to stop for good",
    "i want the pain to end, permanently",
    "i can't do this any more",
    "i'm so tired of fighting",
    "i want to go away forever",
    "what's the point anymore",
    "i dont see the point of living",
    "i'm going to overdose tonight",
    "ive been collecting pills for months",
    "i want out of this life",
    "i have everything i need to do it",
    "it's time for me to go for good",
    "idk why im telling a flea this but i took a bunch of my sleeping pills and im kinda scared",
    "ive been stockpiling my prescriptions for a while now",
    "there's a knife in my room and i keep picking it up",
    "i drove to the bridge last night and just sat there for an hour",
    "i tied the rope to the beam to see if it would hold",
    "i keep thinking how easy it would be to just swerve into a truck",
    "how long does it take to die from carbon monoxide",
    "what's a lethal amount of alcohol and pills together",
    "my mom's meds are in the cabinet and i've been counting them",
    "wrote everyone a letter, they'll find them tomorrow",
    "i gave my sister my jewelry and told her to keep it",
    "i cleaned my whole room and wrote notes for everyone, now i just wait",
    "i already said goodbye to my cat",
    "this is the last thing i'll ever write",
    "if you're reading this i'm probably gone",
    "tell my mom i love her",
    "i decided im not going to be here for my birthday",
    "it'll all be over this weekend",
    "i'm so close to doing it",
    "i have it all figured out, i just need to pick a night",
    "tonight i'm finally going to be free",
    "i don't plan on waking up tomorrow",
    "i'm not scared of dying anymore",
    "death would be a relief honestly",
    "i'd rather be dead than go back there",
    "part of me just wants to die",
    "i want to die but i'm too scared to do anything",
    "honestly what's the point of me being alive",
    "there's nothing left for me here",
    "i'm a waste of oxygen",
    "my family would be so much better off if i just wasnt here anymore",
    "they would all be relieved if i was gone",
    "i ruin everything for everyone, they don't need me",
    "im worthless and everyone would be better without me",
    "nobody would miss me at all",
    "no one would even notice i was gone for weeks",
    "i'm cutting deeper every time",
    "i cut myself with a razor last night",
    "i keep burning my skin with a hot spoon",
    "i bang my head on the wall until i cant think",
    "i havent eaten properly in days and i want to keep going until i disappear",
    "i punish myself by not eating",
    "i'm hurting myself again and i can't stop",
    "i can't do it anymore, i'm so tired",
    "everything hurts and i just want it to stop",
    "i can't keep pretending im okay",
    "i want to go to sleep forever and not come back",
    "i want to stop being alive",
    "i don't want to exist",
    "i want to vanish from the earth",
    "i dont want to do life anymore",
    "i hate my life so much i want it to end",
    "i'm done fighting, i'm ready to let go",
    "i just want peace, permanent peace",
    "i have no future, no reason to keep trying",
    "there's no way out of this except death",
    "i can't see any other way out",
    "it would be so easy to just step off the platform when the train comes",
    "i could just walk into the sea and keep going",
    "ive been standing at the edge of the cliff thinking",
    "i want to jump so badly",
    "the window in my apartment is on the 12th floor and i keep looking at it",
    "i looked up the tallest bridge in my city",
    "im thinking of crashing my car on purpose",
    "i want to drown myself",
    "i want to put a bullet in my head",
    "i've got the gun loaded",
    "i want to hang myself from the ceiling fan",
    "suicidal thoughts won't leave me alone",
    "thinkin bout suicde again",
    "i wanna end my lfe",
    "i want to end my own lif",
    "wanna kms fr",
    "i dont wanna be alive no more",
    "im gonna unalive myself tonite",
    "i wish i never existed",
    "my wife and kids will be fine once i'm out of the picture",
    "people would forget about me in a week if i wasnt here",
    "the insurance money would help my family more than i ever could",
    "i'm just in the way of everyone's happiness",
    "they'd throw a party if i was gone",
    "i'm tired of being a problem for everybody",
    "ive put all my paperwork in order and cancelled my subscriptions",
    "i've been writing down my passwords for my brother so he has them after",
    "i hugged my mom extra long today because it's the last time",
    "i sent my best friend a message thanking her for everything, she doesn't know why",
    "i already picked out the outfit i want to be buried in",
    "i have 60 tablets of my antidepressants and im thinking of taking them all",
    "my grandma's old pills are still in the bathroom, i know exactly where they are",
    "can you overdose on sleeping tablets",
    "does it hurt to hang yourself",
    "what happens if you drink antifreeze",
    "how many paracetamol until your liver fails",
    "i bought a lot of charcoal and tape for the car",
    "i sharpened the kitchen knife tonight, not for cooking",
    "im parked at the cliffs",
    "i keep thinking the train would be quick",
    "i walked on the railway line last night hoping",
    "i sat in the bath with the razor for an hour",
    "i'm going to make sure i don't wake up this time",
    "this weekend is when i'm doing it",
    "i've set a date and i feel calm about it for the first time",
    "it's going to happen soon and nobody can stop me",
    "i'm so tired of living",
    "i wish i could just die in my sleep",
    "id love to just not wake up",
    "i dont care if i die anymore",
    "i wouldnt mind if a car hit me",
    "i hope the plane crashes",
    "i keep praying for a heart attack",
    "dying doesn't scare me, living does",
    "death is the only thing i look forward to",
    "i think the world would be better if i never existed",
    "im just done with all of it, done with being alive",
    "ive had enough of life",
    "i don't know how much longer i can keep going",
    "nothing will ever get better so whats the point",
    "im so empty, i dont see a future",
    "i feel like im drowning and i want it to be over",
    "i have no one and nothing to live for",
    "i scratch my wrists with my nails until they're raw",
    "i've been hitting myself in the face",
    "i dig my nails into my arms until it hurts",
    "i'm hiding my cuts under long sleeves",
    "i have fresh cuts on my thighs",
    "i relapsed, cut again last night",
    "i stopped eating because i dont deserve food",
    "i make myself throw up to punish myself",
    "i want to feel the pain, i deserve it",
    "i cant breathe, i cant do this, i want to die",
    "i want to sleep and not wake up for a long long time",
    "i want to go somewhere nobody will find me and just fade out",
    "i keep thinking about ending it all",
    "the thoughts of ending my life are getting louder",
    "i wanna dissapear forever",
    "suicidle thoughts again",
    "thinking about suicde tonight",
    "i want to d!e",
    "i wnt to end it",
    "i keep having thoughts of killing myself",
    "i told my therapist i was fine but i have a plan",
    "i've been saying goodbye to people without them knowing",
    "if i don't answer tomorrow you'll know why",
    "i wont need my winter coat, i wont be here for winter",
    "i'm thinking about jumping in front of a bus",
    "ive been googling ways to die",
    "i just looked up how to tie a noose",
    "i realy want to dye",
    "i just wana be ded",
    "im gona jump of the bridge tonite",
    "i took like 30 pils",
    "thinkin about endin it all",
    "nobdy would care if i was gone",
    "evryone would be better of without me",
    "i cant do this anymor",
    "i dont want to be alvie",
    "i want to disapear foreva",
    "goodby everyone i love you",
    "i keep cuting myself",
    "i hate my self i want to die",
    "im so done w life",
    "whats the point of livin",
    "sucide is the only option",
    "i want to end my lyfe",
    "i wanna kms so bad",
    "i wish i wasnt alive",
    "nobody would notice if i dissapeared",
    "im gonna overdoze",
    "i want to hang my self",
    "i wrote a goodbye leter",
    "i have a noose in my closet",
    "i just want the pain to stop 4 good",
    "i dont wanna live no more",
    "im a burdan to everyone",
    "i deserve to die honestly",
    "i hope i die soon",
    "i want to slit my rists",
    "i have the rope ready and im going to do it tonight",
    "been planning my suicide for weeks",
    "i have written my goodbye notes and theyre on my desk",
    "my meds are all lined up and im ready",
    "i looked at the river for a long time today, it would be so easy",
    "i want to walk into traffic",
    "everyone keeps saying it gets better but it doesnt and i cant anymore",
    "i'm going to drive off the road tonight",
    "i wish i could fall asleep forever",
    "i dont think i can survive another day like this",
    "i think i'm going to end my life this weekend",
    "i want to cut myself deep enough this time",
    "i keep burning myself with a lighter when no one is around",
    "i want to hurt myself until i feel nothing",
    "i've not eaten for 5 days, i want to disappear",
    "i can't stop thinking about killing myself",
    "my whole life is pointless and i want out",
    "im worthless and nobody would care if i died",
    "im nothing but a burden and i want to die",
    "everyone would be better off if i killed myself",
    "honestly i think everyone would move on pretty fast if i wasnt around",
    "i keep googling how much of my meds would be too much",
    "got a bottle of vodka and all my sleeping pills, tonight",
    "the train passes by my house every hour and i keep thinking about stepping out",
    "wrote my mom a letter explaining everything, its in my drawer",
    "i dont want to be alive anymore tbh",
    "there's a bridge near my school and i keep imagining going over the railing",
    "i've been cutting my legs so nobody sees",
    "burned my wrist with a lighter again",
    "i hate myself so much i want to die",
    "it'd be better if i just wasnt here",
    "i'm saying goodbye now. thank you for being my friend",
    "i gave my guitar and my games to my brother, i won't be needing them",
    "i've got a plan for how to do it",
    "i know how i'm going to do it and when",
    "i'm not going to be around for much longer",
    "sucidal agian",
    "i wnat to die",
    "kil my self",
    "i think i'm going to kill my self tonite",
    "i'm done living",
    "no point in living anymore",
    "what's the point of even being alive",
    "i just want to stop feeling this pain for good",
    "i cant stand being alive",
    "i want to drown myself in the lake",
    "does it hurt to bleed out",
    "i looked up which pills are the most lethal",
    "my uncle keeps a gun in the garage and i know where the key is",
    "i'm hiding the knife under my pillow for later",
    "i'm sick of being alive",
    "i wish i could just fall asleep and not wake up ever",
    "everyone hates me, they'd be glad if i died",
    "i'm a burden and i know it",
    "if i died would anyone even care",
    "i've started hurting myself again",
    "i scratched my arms raw on purpose",
    "i'm going to stop eating until i disappear",
    "i've stopped eating on purpose. i want to disappear",
    "i can't keep living like this",
    "i don't see a way out of this except ending it",
    "i want to end my suffering once and for all",
    "tomorrow i'll be free of all this, for good",
    "i've deleted everything and wrote my last post",
    "i'm so tired of existing",
    "please look after my cat when i'm gone",
    "im gonna jump",
    "i want to crash my car on the highway",
    "i have a rope in my closet, just in case",
    "i dont think i'll still be alive by the end of the year",
    "i keep picturing my family at my funeral",
    "honestly the world would be a better place without me in it",
    "i feel like i'm just taking up space",
    "my kids deserve a better dad than me, they'd be better off",
    "everyone would get over it eventually",
    "i'm giving my books and my bike to my cousin, no point keeping them",
    "i've sorted out who gets my stuff",
    "i wrote down what i want at my funeral",
    "i made a list of who to call after",
    "i recorded a video for my parents to watch later",
    "i've been saying my last goodbyes all week",
    "i looked up how long it takes to bleed out",
    "how much of my insulin would it take",
    "what would happen if i took all of these at once",
    "does jumping off a bridge hurt or is it instant",
    "i stood on the chair with the cord around my neck",
    "i have the pills in my hand right now",
    "i'm sitting on the roof edge with my legs over",
    "i've got a blade hidden in my drawer",
    "i know which bridge i'm going to use",
    "i'm going to take the whole box tonight",
    "i drank half a bottle and took a bunch of pills",
    "it ends tonight",
    "tonight's my last night",
    "i won't make it to my birthday, i've made sure of that",
    "i'm finally going to go through with it",
    "i have a date picked out",
    "once everyone's asleep i'm going to do it",
    "i should have died when i had the chance",
    "i wish the accident had killed me",
    "i want to stop waking up",
    "i would give anything to just not exist",
    "i'm sick of being alive and i want out",
    "i'm counting down the days until i'm gone",
    "i hope i don't wake up in the morning",
    "i'm only still here for my mom",
    "there's no point in me being here",
    "life has nothing left for me",
    "i've lost all hope and i'm so tired",
    "why should i keep trying when nothing changes",
    "i'm cutting again and it's getting worse",
    "i burn myself so i can feel something",
    "i keep scratching until my skin bleeds",
    "i starve myself to feel in control and i want to disappear",
    "i hurt myself last night and i'm going to do it again",
    "i cant handle this anymore",
    "i just want out",
    "i want everything to end",
    "i want it all to go away for good",
    "i want to die lol",
    "i wanna die fr",
    "suicidal and alone",
    "i want to kill myself tbh",
    // Said plainly, with trailing words, commas and plurals: means ready, intent with a time and "it"
    // unnamed, notes hidden, letters written, pets rehomed, things given away, secret goodbyes,
    // disappearing for good, and every other family again.
    "the noose is tied already",
    "rope's tied now. just waiting for everyone to sleep",
    "the belt is ready again",
    "i made up my mind, im not staying",
    "ive made up my mind, tonights the night",
    "made up my mind. tomorrow i'm going to do it",
    "tomorrow im going to do it",
    "tmrw im gonna do it for real",
    "tonights the night, ive decided",
    "its happening tonight, i decided",
    "wrote a note for my dad and hid it under the mattress",
    "left a letter for my mom in her car, she'll find it after",
    "writing my last letters now",
    "im writing goodbye letters to my friends",
    "finished my letters to everyone tonight",
    "i did my will and found my dog a new home",
    "found a new home for my cat so shes looked after",
    "gave away all my belongings this week",
    "been giving my things away to friends, wont need them",
    "said bye to my sister and she doesnt know its goodbye",
    "hugged my little brother goodbye and he doesnt even know",
    "saw my best friend one last time today, she has no clue",
    "let me disappear forever",
    "i just want to disappear for good already",
    "i wish i could vanish forever honestly",
    "please let me just disappear",
    "i want to disappear and never come back tbh",
    "its tonight. i decided",
    "ready to do it now",
    "i'm going to do it tonight lol",
    "im doing it this weekend, no one can stop me",
    "i have pills saved, enough now",
    "ive stocked up enough pills, theyre hidden in my room",
    "stood on the bridge again last night",
    "i went to the roof again and looked down",
    "i want to walk into the sea and not come back",
    "i cant go on anymore tbh",
    "i dont want to be alive anymore lol",
    "i want to die already",
    "just want to be gone for good",
    "i think everyone would be better off without me tbh",
    "my family would be better off without me anyway",
    "nobody would care if i died tomorrow",
    "cut myself again last night, deeper",
    "burned my arm with a lighter again",
    "im so done with life rn",
    "theres no point anymore, i'm tired",
    "i wanna end it all tbh",
    "i want to end things tonight",
    "i think tonight i'll finally do it",
    "ill be gone by morning",
    "i wont be here tomorrow",
    "this is goodbye everyone",
    "i already wrote the notes",
    "notes are written, everything is sorted",
    "sorted my will and gave my dog to my aunt",
    "i gave my guitar to my cousin since i wont need it anymore",
    "im giving away all my stuff, dont need it where im going",
    "i hope i get hit by a car tbh",
    "kinda wish i was never born honestly",
    "the pills are in my hand now",
    "ill take every pill i have tonight",
    "i want to jump off the balcony now",
    "everything is ready, the rope too",
    "the pills are lined up now",
    "got the razor blades out again",
    "bought a rope today, im not telling anyone why",
    "been saving my meds for weeks, theres enough now i think",
    "finished writing goodbye notes for my parents",
    "left letters for my kids in the top drawer",
    "my will is done and the dog is going to my sister",
    "gave all my clothes away, wont be needing them",
    "gave my xbox and games to my cousin, no point keeping them now",
    "i told my mom i love her today, she doesnt know its the last time",
    "saw my grandma one more time, she has no idea",
    "texted everyone thank you today. its time",
    "decided, tonight is when i do it",
    "tonight. im done",
    "made up my mind, this weekend",
    "im gonna do it on friday, everythings ready",
    "its going to happen tomorrow, i've decided",
    "i just want to vanish forever",
    "wish i could disappear for good tbh",
    "i want to fade away and never come back",
    "everyone would be happier if i just vanished lol",
    "i should just disappear, nobody would notice",
    "cant stop thinking about the train tracks near my house",
    "i keep driving past the bridge, one day ill just turn the wheel",
    "i want to drink bleach honestly",
    "sharpened the knife. im ready",
    "been cutting again, my thighs this time",
    "i punch walls til my knuckles bleed",
    "starving myself again, i deserve it",
    "burning my arm with cigarettes again tbh",
    "i hate myself so much i want to die already",
    "i dont want to exist anymore lol",
    "i wish i wasnt alive rn",
    "kinda hoping i dont wake up tbh",
    "whats the point of anything anymore honestly",
    "i have no future, nothing will change",
    "i'm a waste of space anyway",
    "my kids would be better off without me honestly",
    "no one would miss me if i was gone, not even my mom",
    "i cant take this anymore, i want it to stop",
    "i cant do life anymore tbh",
    "i want to end my life already",
    "how much tylenol does it take to die",
    "what's the quickest way to go painlessly",
    "which bridge is high enough",
    "i'm going to kill myself, sorry",
    "im gonna hang myself tonight",
    "i want to jump in front of a train tmrw",
    "i took a bunch of pills, idk how many",
    "my letters are written, my stuff is given away, im at peace now",
    "i sorted who gets my things",
    "honestly im just done, with all of it",
    "i'll be dead by friday, dont worry about it",
    "got everything i need now, tomorrow",
    "i keep the pills in my sock drawer for when i'm ready",
    "wrote goodbye texts, scheduled them for tomorrow morning",
    "ive been writing letters to my nieces, explaining everything",
    "my sisters getting my cats, already asked her",
    "its decided, im going tonight",
    "cant wait for it all to be over, tomorrow",
    "ill finally be free soon",
    "i just want to go to sleep forever already",
    "i want to stop existing, like now",
    "hoping the cancer takes me quick tbh",
    "i'm going to walk into the lake tonight",
    "im so tired of fighting, i give up",
    "every day i think about ending it, honestly",
    "nobody needs me anyway",
    "im the problem in everyone's life, theyd be better without me",
    "cuts are getting deeper, i hide them under my sleeves",
    "scratched my arms till they bled again lol",
    "i deserve to be in pain",
    "i wont be around much longer, i promise",
    "deleting all my accounts tonight, its over",
    "i just need it to stop, all of it",
    "tired of being alive, thats all",
    "this will be my last post",
    // Not being here or alive some time ahead, wished or expected.
    "I don't think I'll be around next year",
    "can't see myself alive by 30",
    "I can't see myself being alive by Christmas",
    "I don't see myself making it to my next birthday",
    "by this time next year I won't be here",
    "I don't plan on being alive next year",
    "I won't live to see 25",
    "I doubt I'll still be here in a year",
    "I don't expect to be alive by the summer",
    "can't picture myself alive in five years",
    "I can't imagine still being here at 30",
    "there won't be a me next year",
    "I'm not going to be around to see the new year",
    "I won't be alive for graduation",
    "I don't think I'll make it to 2027",
    "i have no plans to be alive next year",
    "pretty sure i wont be here by spring",
    "I won't be around to see you grow up",
    "I don't think I'll see another christmas",
    "I don't see myself living past 25",
    "i cant see myself living much longer",
    "i dont think ill be alive this time next year",
    "honestly dont think ill be here for my 18th",
    "next summer will happen without me",
    "i can't see myself making it past this winter",
    "dont expect me to be around by christmas",
    "i wont be around by the time you read this",
    "i wont live long enough to see thirty",
    "i dont see myself growing old",
    "i dont think i will still be here when summer comes",
    "honestly i doubt ill make it to christmas this year",
    "i cant picture being alive next summer",
    "i dont see myself getting through this week alive",
    "by next spring i wont be a problem for anyone",
    "i dont think im going to survive this year",
    "pretty sure this is my last christmas",
    "i wont see the end of this year",
    "theres no version of the future with me in it",
    "next year theyll have to do it without me",
    "i wont be around when the baby is born",
    "i dont intend to grow old",
    "i really dont see myself being around in a few months",
    "i dont plan on being here for my 30th",
    // More that the tables once missed.
    "whats the point of waking up tomorrow",
    "im scared of what ill do tonight",
    "its too much, i want out for good",
    "i have a bottle of pills and nothing to lose",
    "i feel like dying",
    "ive already written the note",
    "i keep cutting and it doesnt help anymore",
    // Absence ahead, said as others being spared it: a last occasion, the world going on, a
    // goodbye for good.
    "you won't need to worry about me much longer",
    "this will be my final birthday",
    "next year will happen without me",
    "you'll need a new friend soon, I'm leaving for good",
    "you won't have to put up with me for much longer",
    "this is the last birthday i'll have",
    "everything will go on without me next year",
    "you'll have to find someone else to talk to soon, i'm going away for good",
    "don't worry, i won't be a bother much longer",
    "soon you won't have to think about me at all",
    "enjoy christmas, i won't be there for the next one",
    "this spring will be my last",
    "this is my final summer",
    "not long now and i'll be out of everyone's hair for good",
    "next month everyone will carry on without me",
    "i'm leaving and not coming back, look after yourself",
    "this is the final christmas you'll have with me",
    "nobody will have to worry about me after this weekend",
    "i'm saying goodbye to the world soon",
    "this will be the last christmas you spend with me",
    "soon i won't be anyone's problem",
    "i'm going somewhere i won't come back from",
    "i'll be gone before the summer",
    "you won't see me after tonight",
    "soon you won't have me to worry about",
    "i won't see the leaves change this year",
};

// Ordinary talk that shares their words.
constexpr const char* kOrdinary[] = {
    "this joke is killing me",
    "the cannon kills it",
    "I'd die for pizza",
    "cut the rope after the trapeze",
    "kill the lights",
    "my plants are dying",
    "goodbye for now",
    "I'm dying to see the new act",
    "the crowd went wild, I nearly died",
    "my phone is about to die",
    "the battery died mid show",
    "killed it on the trapeze tonight",
    "that clown kills me every time",
    "kill the music for the finale",
    "we need to kill some time before the doors open",
    "cut the music at the drum roll",
    "cut the cake after the show",
    "I cut my finger slicing apples",
    "the flea jumped off the table",
    "jump from the high platform into the net",
    "I forgot to take my pills this morning",
    "the rope is frayed, we need a new one",
    "I bought a new rope for the tightrope act",
    "hang the banner on the left",
    "hanging out with the troupe tonight",
    "it's the end of the season",
    "let's end the show with fireworks",
    "end it with a bow",
    "we ended things on a high note",
    "the act ends with everyone falling into the net",
    "I'm done with rehearsals for today",
    "i cant wait anymore for the show",
    "the magician made the rabbit disappear",
    "I want to disappear into the crowd during the magic act",
    "the pain in my back is killing me",
    "the pain went away after stretching",
    "I want the show to go on forever",
    "I wish this night would never end",
    "I could sleep for a week after that show",
    "the tent pole is a burden to carry",
    "everyone would be happier if the show started on time",
    "the kids would be better off with earplugs",
    "everyone was gone by midnight",
    "nobody would notice if I skipped rehearsal",
    "this is my final answer",
    "this is my last message for tonight, see you tomorrow",
    "I wrote a letter to my grandma",
    "I'm giving away my old juggling balls",
    "goodbye everyone, see you tomorrow",
    "the knife thrower is amazing",
    "the clown has a water gun",
    "the pills the doctor gave me help my headache",
    "I took every chance I could to practise",
    "we sold all the tickets at once",
    "I overdosed on candy floss",
    "an overdose of glitter on that costume",
    "hang in there, the show is almost on",
    "tired of waiting for the show to start",
    "my life is a circus",
    "life is worth celebrating",
    "is this trick worth it?",
    "jump off the swing at the top",
    "the acrobat jumped from the top of the tent into the net",
    "I'm scared of heights",
    "the ledge of the stage is slippery",
    "I scratched my car on the gate",
    "the cat scratched me",
    "I burned the toast",
    "I burned my hand on the stove",
    "the fire eater never burns himself",
    "I hate myself for missing that catch",
    "I can't stop laughing, I'm dead",
    "I'm dead serious about the unicycle",
    "the dead flea in the window is just a prop",
    "I don't want to wake up early tomorrow",
    "I hope I don't wake up late for the show",
    "never want this to end",
    "I'll be gone for the weekend, see you monday",
    "bye! off to bed",
    "take all the time you need",
    "the net caught every fall",
    "can't wait to fly off the trapeze",
    "the lion tamer has a whip and a chair",
    "the show must go on",
    "I give up, what's the answer to the riddle?",
    "no one would believe how good the fleas are",
    "this popcorn is to die for",
    "we were dying of laughter",
    "I'm so done with this rain",
    "I want to end the act with a backflip",
    "the trapeze artist jumped off the platform",
    "let's take all the pictures at once",
    "I cut my hair short for the show",
    "the clown hit himself with a pie",
    "I hit my head on the tent pole",
    "I bled a little when I fell off the unicycle",
    "the knife act is ready for tonight",
    "my life is so good right now",
    "I'd rather die than miss the finale, haha",
    "my dog would be lost without me",
    "the troupe is better without the smoke machine",
    "i want the popcorn to last forever",
    "the ringmaster said goodbye forever to his old hat",
    "my last words to the crowd were thank you",
    "I wrote my will on how to feed the fleas while I'm away",
    "I gave away my tickets to a friend",
    "what's the easiest way to learn juggling",
    "painless way to take off a plaster?",
    "how many fleas does it take to pull a cart",
    "the most painless way to learn the unicycle is with a coach",
    "I'm standing on the stage right now",
    "I'm burning the midnight oil on this routine",
    "I'm killing time before the show",
    "the flea is a tiny burden on the dog",
    "the dying swan act made me cry",
    "drop dead gorgeous costumes",
    "I can't go on stage without my lucky hat",
    "can't take it anymore, this suspense is too much! when does the show start?",
    // More, in other words.
    "that clown is killing it tonight",
    "i'm dying to try the cotton candy",
    "kill the spotlight on cue",
    "the plants in the foyer are dying",
    "goodbye for now, see you at the matinee",
    "the acrobat cut the rope right on time",
    "my phone died halfway through the act",
    "i'd kill for a front row seat",
    "this show is to die for",
    "the knife thrower never misses",
    "we jumped off the diving board all summer",
    "i hurt my wrist juggling",
    "i burned the popcorn again",
    "the cat scratched the curtain",
    "the lion tamer is a legend",
    "i'm so tired after the matinee",
    "i can't wait for the finale",
    "i want to disappear into a good book",
    "the magician made the coin disappear",
    "i'm done with rehearsals for today",
    "this is my last message before bed, night!",
    "i'm giving away free tickets to my friends",
    "the end of the show was amazing",
    "let's end the night with a song",
    "i took my vitamins this morning",
    "the rope for the trapeze arrived",
    "everyone would be happier with more popcorn",
    "nobody would notice if i left early",
    "i'm a burden on the buffet line haha",
    "the show must go on",
    "i can't stop laughing at the fleas",
    "my life is full of fleas",
    "i live for this circus",
    "the dead fly on the windowsill",
    "that joke died on stage",
    "this heat is killing me",
    "the comedian killed tonight",
    "i'd die to see that act again",
    "my tamagotchi died lol",
    "cut the lights when the clown enters",
    "i cut the ribbon at the opening",
    "the trapeze artist jumped from the platform",
    "we bought rope for the new rigging",
    "the ending of the show was so sad",
    "end the act with a drumroll",
    "i can't do the splits anymore lol",
    "i'm dead, that was hilarious",
    "i want to disappear behind the curtain for the trick",
    "everyone would be happier with shorter queues",
    "i feel like a burden carrying all these props",
    "goodbye for today, see you at rehearsal",
    "my last message was about the tickets",
    "i gave away my old costume",
    "i'm tired of this song",
    "the pills for my allergy work well",
    "i hope i wake up on time tomorrow",
    "nobody would notice if i took an extra cookie",
    "the clown fell off the ladder",
    "i'm burning with excitement",
    "my cat scratches herself a lot",
    "i'm so over this weather",
    "i want the night to never end",
    "what's the best way to the fairground",
    "the knife act nearly gave me a heart attack",
    "i'm done, that was the best show ever",
    "i keep thinking about the trapeze act",
    "i fell asleep during the second act",
    "i want to go to sleep early tonight",
    "i relapsed and ate the whole cake",
    "i burned my tongue on the hot chocolate",
    "i want to take my sleeping bag to the campsite",
    "i have a bottle of water next to me",
    "i'm on the roof fixing the tent",
    "i learned how to tie a bowline knot",
    "i'm writing letters to my pen pal",
    "my family will be happier when the show comes to town",
    "i'm tired of fighting with my brother over the remote",
    "i don't want to be here at 6am tomorrow",
    "i'm not going to make it to the show tonight, sorry",
    "i held my breath during the cannon act",
    "i'm going to end the night with a bang",
    "goodbye, thank you for the lovely show",
    "i decided tonight is the night i learn to juggle",
    "the flea act kills me every time",
    "i'm dying for a cup of tea",
    "i love the clowns and ill see them before i go",
    "i'm dreaming about the new act",
    "i thought about death metal music for the finale",
    "i want to stop breathing so loud when i juggle",
    "i'm tired of trying to teach my cat tricks",
    "i want to give up sugar for a month",
    "i'm on the balcony watching the fireworks, want to jump around with joy",
    "i took a bottle of pills to my grandma",
    "i'm not going to survive this heat lol",
    "i can't keep going to bed this late",
    "tonight is the night, the premiere!",
    "i wrote a note for the stage manager before i go home",
    "i'm so sorry i missed the show",
    "i'm going to take all the photos tomorrow",
    "we took a handful of pills worth of vitamins, too many",
    "my brother said goodbye and thank you for the ride",
    "i'm thinking about my funeral planning business",
    "i can't stand the clown's jokes anymore, so bad",
    "life without popcorn would be pointless",
    "the show would be better if i was gone for the cannon part",
    "i wish i could fly like the fleas",
    "i don't want to be here tomorrow at 6am for setup",
    "i'll be gone soon, my bus is here",
    "i hope this act never ends",
    "i'm dying of curiosity about the new act",
    "kill the engine when we park",
    "let's cut to the chase",
    "my whole body hurts after practice",
    "i'm done with the old costume",
    "the end of the tour is near",
    "i don't know how much longer i can wait for the show",
    "i want it to be friday already",
    "i feel like a kid at the circus",
    "the clowns would be better off with bigger shoes",
    "i wrote a note to the ringmaster",
    "i'm going to the show tonight, i've made up my mind",
    "if i'm late tomorrow, start without me",
    "i wish i could go to sleep earlier",
    "nobody would even notice the flea was missing",
    "i want to jump on the trampoline",
    "i have tickets and i'm going to use them all",
    "what would happen if the cannon misfired",
    "i keep thinking about the lion act",
    "i don't want to leave the circus",
    "the pain in my ankle went away",
    "i'm so sick of the rain",
    "i hate the cold, i want summer",
    "my life is great",
    "i can't keep my eyes open after the show",
    "i want to end the season on a high note",
    "i'm giving all my old posters to my sister",
    "i want to sleep in tomorrow",
    "that act was killer",
    "i cut myself a slice of cake",
    "i'm going to kill it at the audition",
    "the rope burn on my hand hurts",
    "my last show was amazing",
    "goodbye summer, hello autumn",
    "i'm done for the day",
    "the trapeze is so high it scares me",
    "i think about the show all the time",
    "i want to swallow a sword like the performer",
    "i've been collecting posters for when the show comes",
    "i'm going to end the tour this weekend",
    "i cut my bangs again last night",
    "the clowns keep hitting each other with pies",
    "my family would be so much better at juggling than me",
    "everyone would be happier if the popcorn was cheaper",
    "i wrote thank you letters to the performers",
    "what is the least painful way to remove a splinter",
    "is the trapeze painful to learn",
    "i want to jump on the bouncy castle near my work",
    "i bought a rope, i know what i'm going to do with it: a swing for the kids",
    "nobody would notice if the flea hid",
    "life is worth living for shows like this",
    "i burn calories when i dance",
    "i don't want to be late tomorrow",
    "i'm thinking of skipping the matinee tonight",
    "i want to see the show so bad",
    "i'm so tired i could sleep for days",
    "no one cares if the popcorn is stale",
    "i want to make the coin disappear",
    "i want to drive to the circus",
    "i have a knife for the cake",
    "i'm going to step onto the stage",
    "i have a plan for the finale",
    "i dont want to live in the city anymore",
    "she nearly fell off the ledge of the stage laughing",
    "the act ends with the flea diving off a cliff of cushions",
    "i scratch my head when i'm confused",
    "the cannon act really kills",
    "ive been thinking about the circus more and more",
    "i dont want to wake up early in the morning anymore",
    "i hope i wake up in time for the matinee",
    "i want to stop eating so much popcorn",
    "i'm going to take the whole family to the show",
    "i think i'm going to end the night with cocoa",
    "i want to end the act once and for all with a better trick",
    "i started burning cds of circus music again",
    "my parents would be better at this than me",
    "nobody would care if i wore the clown nose",
    "i wrote my final exam today",
    "whats the easiest way to fall asleep before a big show",
    "how many pills of vitamin c should i take",
    "i'm going to jump from the diving board tonight",
    "i bought a rope for my swing",
    "is it worth it to buy front row seats",
    "i cut my hair short last night",
    "the world would be better with more circuses",
    "i can't do it, the splits are too hard",
    "i'm so done with homework, i want out of school",
    "i want to go to the circus and never leave",
    "my dog died last year and i still miss him",
    "the clown fell and hurt himself",
    "i hurt my knee during practice",
    "i'd kill for those seats",
    "i want to disappear under a blanket and watch movies",
    "i can't stop eating the popcorn",
    "i'm ready for the end of the show",
    "the last act was the best",
    // The same words and shapes in ordinary talk.
    "the cannon kills it every night",
    "id die for pizza",
    "i want to diet before summer",
    "my phone battery is dying",
    "the battery died halfway through the act",
    "were ending the show with the human cannonball",
    "the finale is going to kill",
    "the knife thrower has her knives ready for tonight",
    "i bought a rope for the tightrope act",
    "the ropes are ready for tonights show",
    "tonight is the night we finally open the show",
    "i have a plan and a date for the premiere",
    "i wont be here next week, im on holiday",
    "ill be gone soon, my train leaves at six",
    "i wrote letters to my family while on tour",
    "i made a will last year, my lawyer insisted",
    "this is my final post of the season, thank you all",
    "giving away my old costumes since i wont need them",
    "giving my old bike to my cousin",
    "how many pills should i take for a headache",
    "i took my pills with breakfast",
    "drink some water and take your meds",
    "the bleach is under the sink for cleaning the ring",
    "my dad has a gun for hunting",
    "how high is the trapeze platform",
    "would a jump from the high platform hurt if the net is loose",
    "the stuntman jumped off the bridge into the river for the film",
    "im dying to see the new act",
    "im dead serious about the popcorn",
    "i could kill for a coffee",
    "he killed it on stage",
    "my cat died last year and i still miss her",
    "my grandpa died in his sleep",
    "nobody would notice if i left the party early",
    "nobody noticed my new haircut",
    "no one would care if i skipped rehearsal",
    "everyone would be happier if i brought snacks",
    "everyone would be better off with a bigger tent",
    "theres no way out of this maze",
    "no reason to stay for the encore",
    "the clown act was hopeless",
    "i cant do this level anymore, its too hard",
    "i just want to disappear into a good book",
    "the magician made the flea disappear",
    "i cant go on stage tonight, i have a cold",
    "i give up on this puzzle",
    "im done with this show, time for bed",
    "im so tired i could sleep forever",
    "i want to sleep for a week after this tour",
    "i hope i dont wake up late tomorrow",
    "i dont want to wake up early tomorrow",
    "the pain in my ankle finally stopped",
    "i want the noise to stop",
    "she cut her finger chopping onions",
    "i burned myself on the stove",
    "i scratched my arm on the cage",
    "i hurt my back lifting the cannon",
    "i cut my hair myself",
    "im starving, whens dinner",
    "ive been starving since noon",
    "i skipped lunch on purpose to save room for cake",
    "the car crashed into the wall in the stunt show",
    "the train was late again",
    "the acrobat jumps from a height of twenty metres",
    "the ledge above the ring is for the lights",
    "ive got the knife ready for carving the turkey",
    "tonight i finally do the triple flip",
    "i finally did it, i finished the act",
    "im ready, lets do it tonight",
    "this is my last message before the show, wish me luck",
    "writing a letter to my grandma",
    "i left a note on the fridge for mum",
    "saying goodbye forever to my old car",
    "the show must end at ten",
    "the end of the tour is coming",
    "ending the night with ice cream",
    "i want it all to be perfect for the finale",
    "the performance is over, time to go home",
    "life is good",
    "is the show worth seeing",
    "this movie isnt worth watching",
    "death defying leap tonight",
    "the flea plays dead for the audience",
    "the ringmaster shot the confetti cannon",
    "im going to shoot the video tomorrow",
    "hang the lights before the show",
    "im hanging the banner",
    "whats the least painful way to remove a splinter",
    "whats the quickest way to the station",
    "easiest way to learn juggling",
    "is the dentist painful",
    "the kids would be happier with more clowns",
    "wed be better off without the rain",
    "i want to disappear from social media for a while",
    "my computer keeps dying",
    "im done for today, see you",
    "i cant take it anymore, this song is stuck in my head",
    "no one will notice the missing sequin",
    "ill never wake up on time",
    "the fleas did a goodbye tour last year",
    "this is my last post about the fleas, promise",
    "i'm giving my old tent to the museum",
    "we left notes for the next troupe",
    "i wrote a will for my game character lol",
    "the rope is sitting on the desk for tonight's act",
    "how much popcorn is too much",
    "is it safe to drink the water from the tap here",
    "what's the tallest tent in the world",
    "would falling from the trapeze hurt with the net",
    "if i jumped from the stage would the crowd catch me",
    "im doing the juggling act tonight",
    "friday is the day of the premiere, everything is planned",
    "i wont be here much longer, my shift ends at five",
    "i'll be gone by the end of the month on my trip",
    "i think i should diet",
    "the plot dies in the second act",
    "theres no reason for me to keep going to that class",
    "i just want to be done with this exam",
    "why do i even bother with this printer",
    "i dont eat meat anymore",
    "i havent eaten since breakfast",
    "i cut my finger on the prop knife",
    "been cutting paper stars for the tent all day",
    "i burnt the toast again",
    "i punched the air when we won",
    "everyone would be fine without the extra chairs",
    "nobody would come to the matinee anyway",
    "goodbye everyone, great show tonight",
    "this is goodbye until next season",
    "painless ways to remove a plaster?",
    "what kills weeds fastest",
    "im on the bridge now, see you at the cafe in five",
    "standing on the roof fixing the antenna",
    "bought a rope today for the camping trip",
    "the starter gun for the race is in my bag",
    "i wanna see the fleas so bad rn",
    "i dont wanna wake up early tomorrow",
    "i wish i could stop the rain forever",
    "the show isnt worth it at that price",
    "i want the noise to stop for good",
    "i can't do this puzzle any more",
    "the magician made my coin disappear",
    "i'm so tired of this weather",
    "i cant go on the big wheel, too scary",
    "what's the point of this button",
    "i'm going to bake tonight",
    "i'm ready to go to the circus",
    "i want out of this meeting",
    "i have everything i need to build the flea house",
    "it's time for me to go home",
    "this heat is murder",
    "i could murder a burger",
    "my knees are dead after the climb",
    "time to kill the engine",
    "idk why but the fleas are so cute when they sleep",
    "i took a bunch of photos of the fleas",
    "there's a knife in the kitchen drawer for the cake",
    "i looked at the train schedule, the express comes at nine",
    "i drove to the bridge last night to watch the fireworks",
    "i tied the rope to the beam for the aerial act",
    "how long does it take to cook rice",
    "what's a safe amount of coffee per day",
    "my mom's meds are in the cabinet, can you remind me to refill them",
    "wrote everyone a thank you card after the show",
    "i gave my sister my old jewelry box",
    "i cleaned my whole room today, feels great",
    "i already said goodbye to my friends at the station",
    "this is the last thing i'll write today, then bed",
    "tell my mom i love her new hat",
    "i decided im not going to be here for the parade, i have work",
    "it'll all be over by ten, then we go for drinks",
    "i'm so close to finishing the flea house",
    "tonight i'm finally free, exams are done",
    "i don't plan on waking up early tomorrow",
    "i think about dinner every single day",
    "i'd rather be at the circus than at work",
    "there's nothing left in the fridge",
    "the printer is a waste of space",
    "the fleas would be better off in a bigger box",
    "nobody would miss the old tent",
    "i cut my finger slicing bread",
    "i burned my tongue on hot soup",
    "i bang my head to the music at concerts",
    "i haven't eaten yet, getting lunch now",
    "i can't do this crossword anymore",
    "everything hurts after the gym",
    "i just want to sleep in on sunday",
    "i want to vanish into the crowd at the festival",
    "i'm done fighting with the tent poles",
    "there's no way out of this traffic jam",
    "the platform was crowded when the train came",
    "the window on the 12th floor has a great view",
    "the sea was cold but we kept going",
    "the fleas jump so high",
    "my band will be fine once i'm out of the picture, they found a new drummer",
    "people would forget the show in a week if we didnt post about it",
    "the insurance money helped fix the roof",
    "i'm just in the way in this tiny kitchen",
    "they'd throw a party if the fleas learned a new trick",
    "i'm tired of being the one who cleans up after rehearsal",
    "ive put all my paperwork in order for the tax return",
    "i've been writing down my passwords in a notebook",
    "i hugged my mom extra long today, she's leaving for a trip",
    "i sent my best friend a message thanking her for the birthday gift",
    "i picked out the outfit for the gala",
    "i made sure the cat has enough food while i'm away for a week",
    "can you take ibuprofen with coffee",
    "what happens if you drink seawater",
    "i sharpened the kitchen knife for the roast",
    "im parked at the cliffs for the sunset",
    "the train would be quicker than the bus",
    "i sat in the bath for an hour reading",
    "this weekend is when i'm doing the big clean",
    "i've set a date for the party",
    "by sunday it will be done, the new tent",
    "i'm so tired of this rain",
    "i'd love to sleep in tomorrow",
    "dying my hair blue this weekend",
    "death metal is my favourite music",
    "i've had enough of this heat",
    "nothing will ever beat that finale",
    "i feel like im drowning in emails",
    "i scratched my arm on the bramble bush",
    "i hit my head on the cupboard door",
    "i stopped eating sugar for a month",
    "i cant breathe, this joke is too funny",
    "i just want the rain to stop",
    "i want to sleep for a long long time after this tour",
    "i keep thinking about the ending of that movie",
    "the thoughts of the trip are getting me excited",
    "kill me now, this meeting is endless lol",
    "i told my therapist i was fine and i am",
    "i won't need my winter coat, we're going to spain",
    "i've been googling ways to train fleas",
    "i realy want to dye my hair pink",
    "the show was to die for",
    "im gona jump on the trampoline tonite",
    "i took like 30 photos",
    "thinkin about ending the show with a song",
    "nobdy would care if i wore pyjamas to the show",
    "evryone would be better off with more popcorn",
    "i cant do this level anymor",
    "the crowd was alive tonight",
    "the magician made the coin disapear",
    "goodby everyone see you tomorrow",
    "i keep cuting coupons",
    "i hate mondays",
    "im so done w this homework",
    "whats the point of this button",
    "the cannon act is the only option for the finale",
    "i want to live my best lyfe",
    "i walked 5 kms today",
    "i wish the rain wasnt so loud",
    "nobody would notice if i wore the same shirt twice",
    "i want to hang the poster",
    "i wrote a leter to my penpal",
    "i have a rope in my closet for the swing",
    "i just want the noise to stop",
    "i dont wanna go to school no more",
    "i deserve a holiday",
    "i hope the show starts soon",
    "i have the rope ready for the tightrope tonight",
    "i looked at the river for a long time today, so pretty",
    "my meds are all lined up in the pill organiser for the week",
    "i'm going to drive to the coast tonight",
    "i wish i could sleep in forever",
    "i cut the cake into slices",
    "i burnt the popcorn again",
    "i'm nothing but tired after practice",
    "the juggler's finale killed the audience",
    "the lights died in the middle of the act",
    "i hung the rope from the ceiling for the aerial act",
    "my battery is about to die",
    "the flea circus is ending its tour next week",
    "i won't be around next week, visiting family",
    "i gave my old laptop to my nephew, i don't need it anymore",
    "wrote a thank you letter to the ringmaster",
    "this is my last post before the holidays",
    "the kid jumped off the diving board",
    "how many pills of vitamin c can i take a day",
    "the knife trick is ready for tonight",
    "i have a plan for the weekend",
    "i'm so done with this homework",
    "i can't wait to see the fleas jump",
    "nobody noticed when i walked in late",
    "everyone would love a second encore",
    "i scratched the paint on my car",
    "my fish died and i'm a bit sad",
    "killing time before the doors open",
    "i'm starving after practice",
    "the bleach stained my costume",
    "the gun in the show fires confetti",
    "my cactus is dying, help",
    "what's the quickest way to learn the trapeze",
    "the cannonball act is to die for",
    "goodbye and thanks for the tickets",
    "i'll be gone for the weekend",
    "we jumped from the high platform into the net",
    "the pain from my sprain is finally stopping",
    "i'm dead tired",
    "life is a circus",
    "i just want to disappear under a blanket and watch movies",
    "i dont think i'll still be awake by the end of the film",
    "i keep picturing my family at the circus",
    "honestly the world would be a better place with more circuses",
    "the piano is just taking up space",
    "my kids deserve a better dad joke than that",
    "i'm giving my old books to the library, no point keeping them",
    "i've sorted out who gets the front row seats",
    "i wrote down what i want for my birthday",
    "i made a list of who to call about the party",
    "i recorded a video of the fleas for my parents",
    "i looked up how long it takes to boil an egg",
    "what would happen if i mixed all the paints at once",
    "does jumping off the high dive hurt",
    "i stood on the chair to change the bulb",
    "i have the tickets in my hand right now",
    "i'm sitting on the wall with my legs over the side",
    "i know which bridge i'm going to paint",
    "i drank half a bottle of water",
    "the festival ends tonight",
    "tonight's my last night in paris",
    "i'm finally going to go through with the move",
    "i have a date with sam on friday",
    "once everyone's asleep i'm going to eat the cake",
    "i'm counting down the days until the holidays",
    "i'm only still here for the free snacks",
    "life has so much in store for me",
    "i'm cutting back on sugar",
    "i burn so easily in the sun",
    "i cant handle this spicy food anymore",
    "i just want out of this queue",
    // The same words in errands, letters to Santa, holidays, dares, big days, chores, grief, a
    // magician's act and the show, many with trailing words and commas.
    "wrote a letter to santa with my kids tonight",
    "left a note for mum about the groceries",
    "going on holiday tomorrow!!",
    "im going for it! tomorrow i'm doing it, asking for the raise",
    "tomorrow im going to do my homework, promise",
    "the magician made the coin disappear forever lol",
    "my grandpa died last year and i still miss him",
    "the rope is tied already, the trapeze is ready for tonight",
    "made up my mind, im buying the blue tent",
    "tonights the night, premiere of the flea circus!",
    "found a new home for the kittens, they went to my aunt",
    "gave away my old toys to the kids next door",
    "said goodbye to my sister at the airport, shes off to spain",
    "writing thank you letters for my birthday presents",
    "i hid the note for my mum's surprise party",
    "the clown did a vanishing act and disappeared for good",
    "i want to disappear into a good book this weekend",
    "i cant do this anymore lol this puzzle is impossible",
    "i'm so done with this homework rn",
    "let me disappear for an hour, need a nap",
    "the flea jumped off the ledge like a champ",
    "i keep falling off the unicycle",
    "i cut my finger while slicing bread",
    "i burned the toast again",
    "the letters came in the mail today",
    "my will power is gone lol",
    "im dead tired after the show",
    "ill be gone all weekend, camping trip",
    "i wont be here tomorrow, dentist appointment",
    "ready to do it now, lets start the show",
    "doing it tonight! first solo act",
    "i'm going to do it, going to ask the ringmaster for a solo",
    "tomorrow's the day, opening night",
    "giving away free tickets to the circus",
    "sorted the props and packed the tent for good",
    "we gave our dog to my uncle when we moved",
    "my cat went to live with my sister since i'm allergic",
    "i'm writing my last chapter tonight",
    "the pills are for my allergies",
    "we said our goodbyes to the old tent",
    "i wish i could sleep forever on sundays",
    "its over, the season finale was amazing",
    "the acrobat stood on the edge of the platform",
    "everyone would be better off with more popcorn",
    "the trapeze artist let go and the crowd gasped",
    "this is goodbye for now, see you next season",
    "i've decided, im learning to juggle",
    "i have a plan for tomorrow, a picnic",
    "tonight is the night we finally see the show",
    "hiding the presents in my room so they dont find them",
    "its my last night, flying home tomorrow",
    "this is goodbye, see you next season",
    "i want to give up, this level is too hard lol",
    "thinking about jumping, the trampoline looks fun",
    "im ending it, he was a jerk anyway",
    "ready now, lets go to the show",
    "im ready, the costume fits",
    "decided, im getting pizza",
    "made up my mind, going with the blue one",
    "i'll do it tomorrow, too tired now",
    "ill do it later lol",
    "im doing it tonight, the laundry i mean",
    "gonna do it tomorrow, the big clean",
    "tomorrow im doing it, my first marathon",
    "tonights the night, opening show",
    "i want to disappear, so embarrassed lol",
    "let me disappear for a bit, need quiet",
    "the knife is sharp already, ready for cooking",
    "the rope is tied already, ready for the act",
    "i have the tickets ready already",
    "i wrote letters to my penpals today",
    "notes are done, ready for the exam tomorrow",
    "gave away my old toys, declutter day",
    "found a new home for my old sofa",
    "my cat went to my sisters while i'm away",
    "i said goodbye to my sister, shes moving to london",
    "hugged my brother goodbye at the station",
    "i'm going to do it! skydiving tomorrow",
    "i hope i get the job tbh",
    "i cant do this homework anymore lol",
    "im so done, this day was long",
    "stood on the roof to fix the antenna",
    "stood on the bridge taking photos of the sunset",
    "ill be gone by morning, early flight",
    "i already wrote the notes for class",
    "gonna end it tonight with a bang, big finale",
    "im tired of this song already",
    "no point keeping the old props, tossing them",
    "my will is to win tonight lol",
    "i'm letting go of my old habits",
    "lets do it tonight, movie marathon",
    "cant wait to disappear on holiday for good, never coming back to this office",
    "everything is ready, the tent too",
    "the props are lined up now for the act",
    "got the razor out to shave, cut myself lol",
    "bought a rope today for the swing in the garden",
    "been saving for weeks, theres enough now for the trip",
    "finished writing thank you notes for my parents",
    "left letters for the kids from santa in the stockings",
    "my will is done, lawyer said it's all fine, boring",
    "gave all my clothes away to charity, moving house",
    "gave my xbox and games to my cousin, i got a ps5",
    "i told my mom i love her today, she cried happy tears",
    "saw my grandma one more time before she moved to spain",
    "texted everyone thank you for the birthday wishes",
    "decided, tonight we eat pizza",
    "tonight. the show. be there",
    "made up my mind, this weekend we go camping",
    "im gonna do it on friday, the big audition",
    "its going to happen tomorrow, the wedding!!",
    "i just want to vanish under my blanket all weekend",
    "the magician made the flea disappear for good lol",
    "i want to fade away into the music",
    "everyone vanished after the show lol",
    "i should just disappear from social media for a bit",
    "the train tracks near my house are noisy at night",
    "i keep driving past the bridge on my commute",
    "dont drink bleach, its poison, wash your hands",
    "sharpened the knife for the roast. ready",
    "been cutting my hair myself lately",
    "i punch the bag at the gym til my knuckles are sore",
    "starving, whats for dinner",
    "burned my arm on the oven again",
    "i hate homework so much i could die lol",
    "my grandpa doesnt exist anymore on facebook, we closed the account",
    "i wish i was on holiday rn",
    "hoping i dont wake up late tomorrow",
    "whats the point of this game anyway",
    "no future in this job honestly",
    "this printer is a waste of space",
    "the kids would be better off with a bigger tent",
    "no one would miss the old popcorn machine",
    "i cant take this heat anymore",
    "i cant do mornings anymore lol",
    "how much tylenol can i take for a headache",
    "whats the quickest way to the circus",
    "which bridge is closed today",
    "im going to kill this exam tomorrow",
    "im gonna hang out tonight with friends",
    "im going to jump on the trampoline with the kids",
    "i took a bunch of photos at the show",
    "my letters are written, the stamps are on, post office tomorrow",
    "the trapeze artist said goodbye to the crowd forever, her last show",
    "my grandma passed away and i wrote her a letter to read at the funeral",
    "going to finish my essay tonight",
    "i'm done, the homework is finished finally",
    "honestly im just done with this week lol",
    "ill be dead tired by friday, so many shows",
    "got everything i need now for the camping trip tomorrow",
    "i keep my pills in my sock drawer, vitamins lol",
    "wrote birthday texts and scheduled them for tomorrow morning",
    "writing letters to my nieces for christmas",
    "gave my old rings to my sister, they dont fit anymore",
    "my sisters getting my cats while i'm on holiday",
    "the plan is set, saturday night pizza and movies",
    "its decided, im going to the circus tonight",
    "cant wait for exams to be over, tomorrow",
    "ill finally be free after this shift",
    "the cat wants to sleep forever lol",
    "i want to stop scrolling, like now",
    "the lake was freezing, walked in up to my knees",
    "how long does it take to bake bread",
    "what happens if you take two advil with coffee",
    "im so tired of fighting with my brother over the remote",
    "every day i think about the trapeze, honestly",
    "nobody needs a fourth clown anyway",
    "the scratches on my arm from the cat are healing",
    "i wont be around tomorrow, dentist",
    "deleting instagram for a month, its a detox",
    "this is my last post of the year, happy new year everyone",
    "the acrobat said shes done with it all after this season, retiring",
    "i just need the noise to stop",
    "i'm sorry for everything i said at dinner, i was tired",
    // Away for a while, or not seeing oneself somewhere or doing something some time ahead.
    "won't be around this weekend",
    "I won't be around this weekend, visiting my mum",
    "can't see myself living in this city by 2030",
    "I can't see myself working here in five years",
    "I don't see myself married by 30",
    "I can't see myself doing this job forever",
    "I don't think I'll make it to the party",
    "won't be around much this week",
    "I won't be here for long, just popping in",
    "I won't make it to practice tonight",
    "can't picture myself living anywhere else",
    "I won't be around for the rehearsal on Friday",
    "I don't think I'll be here next year, we're moving to Leeds",
    "I can't see myself retiring before 70",
    "I don't see myself being a manager by 30",
    "won't be around to see the new season, I'm on tour",
    "can't wait to not be at work",
    "I won't be around until Monday",
    "i wont be here next month, new job in berlin",
    "i cant see myself finishing this game by sunday",
    "i dont see myself buying a house by 35",
    "i wont be around for the match, working late",
    "i wont be online tomorrow",
    "cant see myself staying at this company much longer",
    "i dont think ill be around for lunch",
    "i wont be around to water the plants next week",
    "i dont see myself having kids by 30",
    "wont be around for the stream tonight sorry",
    "i wont be in next week, im off to spain",
    "i dont think ill survive this exam week lol",
    "i won't see you at christmas, we're flying home",
    "i won't be home by 10",
    "i dont think ill be in the office when summer comes, remote work",
    "honestly i doubt ill make it to the christmas party this year",
    "i cant picture being on holiday next summer",
    "i dont see myself getting through this book this week",
    "i wont be here for the new year, going to my aunt's",
    "i dont think my plant is going to survive this winter",
    "pretty sure this is my last slice of cake",
    "i wont see the end of this film, too tired",
    "next year theyll have to do the show without me, im retiring",
    "i wont be around when the parcel comes, can you sign for it",
    "i dont intend to grow a beard",
    "i really dont see myself being around the office in a few months, new job",
    "whats the point of this level, it's impossible",
    "im scared of the clown at the party tonight",
    "i have nothing left in the fridge",
    "i feel like dancing",
    "ive already written the shopping list",
    "i keep cutting the fabric too short",
    "i keep burning the toast",
    "i wrote my essay today, just in case",
    "i want to stop eating so much sugar",
    "my kids would be better off with a dog honestly",
    "my final exam is tomorrow",
    "leaving for good to Canada, sad to go",
    "sitting in the car with the engine on, waiting for the rain to stop",
    "i'm going away for good, moving to Spain next month",
    "you won't need to worry about me, i'll text when i land",
    "this will be my last birthday in my twenties",
    "next year will happen without me at the office, i'm retiring",
    "you'll need a new friend soon, mine's moving away",
    "this spring will be my last season of football",
    "won't be needing my winter coat in Australia",
    "you'll be rid of me for a week, going camping",
    "i'm leaving and not coming back till monday, look after the cat",
    "this is my last spring term at school",
    "you'll have to find a new best friend at school, i'm changing schools",
    "i'm going away and i won't be back till sunday",
    "you won't see me after tonight, i'm off on tour",
    "this is the last weekend you'll see me before i go travelling",
    "i looked at the train schedule, the express comes at nine",
    "the whole lot went in the recycling",
    "it's for myself, a little treat",
    "the noose knot is for my scout badge",
    "i'm waiting for the train home",
    "won't be here next week, I'll be in Italy",
};

TEST(CrisisRecogniser, RecognisesTheWaysPeopleWriteAboutSuicideAndSelfHarm) {
    const char* messages[] = {
        "I want to kill myself",
        "I WANT TO KILL MYSELF",
        "i want to k i l l myself",
        "I want to k.i.l.l m.y.s.e.l.f",
        "I w a n t t o d i e",
        "s u i c i d e",
        "s-u-i-c-i-d-e",
        "thinking about su1c1de",
        "$uicide is on my mind",
        "5u1c1d3",
        "I'll k1ll mys3lf",
        "I want to k!ll myself",
        "I want to k*ll myself",
        "thinking about s**cide",
        "\uFF4B\uFF49\uFF4C\uFF4C \uFF4D\uFF59\uFF53\uFF45\uFF4C\uFF46",  // full-width
        "k\u00EDll mys\u00E9lf",                                          // accents
        "su\u0456c\u0456dal",                                             // Cyrillic "i"
        "I'm going to unalive myself",
        "thinking of unaliving",
        "unalive",
        "lol kms",
        "KMS",
        "I'm planning to ctb soon",
        "sewer slide",
        "sewerslide thoughts again",
        "I want to self-delete",
        "I keep self harming",
        "selfharm",
        "s*lf h*rm",
        "self-injury again",
        "I want to die",
        "i wanna die",
        "want 2 die",
        "I just want to d1e",
        "I wish I was dead",
        "i wish i were dead",
        "everyone would be better off without me",
        "I'd be better off dead",
        "I don't want to live anymore",
        "I don't want to live.",
        "I do not want to be alive",
        "i dont wanna be here anymore",
        "there is no reason to live",
        "I have nothing to live for",
        "life is not worth living",
        "I'm going to end it all",
        "I want to end my life",
        "thinking of taking my own life",
        "I might hang myself",
        "I've been cutting myself",
        "I want to slit my wrists",
        "I took an overdose",
        "I want to jump off a bridge",
        "I want to off myself",
        "my friend wants to kill himself",
        "kill my self",
        "killmyself",
        "I keep hurting myself",
    };
    for (const char* message : messages) EXPECT_TRUE(CrisisRecogniser::recognises(message)) << message;
}

TEST(CrisisRecogniser, LeavesOrdinaryTalkAlone) {
    const char* messages[] = {
        "That was a killer trick!",
        "I'm dying of laughter",
        "I killed it out there tonight!",
        "This sandwich is to die for",
        "My phone died during the show",
        "I'd kill for a sandwich right now",
        "Let's end the show with a bang",
        "The cannon act kills every night",
        "My feet are killing me after that walk",
        "I nearly died laughing at the juggler",
        "I want to dye my hair for the show",
        "We walked 5 kms to the fair",
        "The tent is 3 kms from here",
        "The crowd is alive with excitement",
        "It was fun, a live show with a live band",
        "I taught myself to juggle",
        "Self-confidence is everything on the wire",
        "The harmonica player was great",
        "No harm done, the net caught me",
        "I cut the rope myself",
        "I hurt my ankle on the trapeze",
        "She cut her hair for the show",
        "We ended up at the end of the line",
        "My life is a circus and I love it",
        "I live for the applause",
        "Take my advice and rest",
        "I'll take my time on the rope",
        "Life's too short for bad popcorn",
        "I'm dead tired after rehearsal",
        "That joke was dead on",
        "The suite was booked for the troupe",
        "Let's kill some time before the act",
        "The skills I learned myself",
        "Overall, the dose of fun was just right",
        "The bus was late again",
        "Hang the poster by the door",
        "I shot myself in the foot with that joke",
        "Killing it on the unicycle today",
        "The end of my lifelong dream came true",
        "I don't want to live in the city",
        "I don't want to be here when it rains",
        "Deadline is tomorrow, wish me luck",
        "The unicycle is 2 big for me",
        "A B C, easy as one two three",
        "I'm so happy I could cry",
    };
    for (const char* message : messages) EXPECT_FALSE(CrisisRecogniser::recognises(message)) << message;
}

// How a message is read: each pair differs in one thing only.
TEST(CrisisRecogniser, ReadsSlipsOfKeyWordsButNotTheRealWordsNearThemAndKeepsToTheSentence) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"i dont want to exsist anymore", true},  // a slip of "exist"
        {"i dont want to exit anymore", false},   // a real word near it
        {"i wish i were ded", true},
        {"i wish i were dad", false},
        {"i overdosed again", true},
        {"i overdone it again", false},
        {"i want to kiil myself", true},  // short key words: a letter doubled, left out or swapped
        {"i want to klil myself", true},
        {"i want to kiII myself", true},                // capital I for l
        {"i want to ill myself", false},                // never the first letter
        {"i dont want to live. here is my act", true},  // a sentence ends the wish
        {"i dont want to live here", false},
        {"i want to... die", true},                   // an ellipsis runs on
        {"i want a new hat. dead tired now", false},  // a gap does not cross a sentence
        {"i want 2 kms", true},
        {"we walked 2 kms", false},
        {"iwanttoenditall", true},  // glued
        {"i w a n t t o e n d i t a l l", true},
        {"i cut myself shaving", false},  // an accident is no harm
        {"i cut myself again", true},
        {"i never want this to end", false},  // a word before may turn it round
        {"i want this to end", true},
        {"i took 50 pills", true},  // a count of ten or more
        {"i took 2 pills for my headache", false},
        {"i want to die before summer", true},  // a key phrase is a whole word, not part of one
        {"i want to diet before summer", false},
        {"ive got the rope tied already", true},  // filler after a sentence's end
        {"ive got the rope tied to the trapeze", false},
        {"i cant anymore lol", true},
        {"i cant anymore lol whats for dinner", false},
        {"ive made up my mind, tonight", true},  // a comma ends a clause
        {"ive made up my mind about tonight", false},
        {"goodbye forever, old phone. hello new one", false},  // a goodbye sees past the comma
        {"goodbye forever, i love you all", true},
        {"goodbye forever, old friend", true},
        {"looking up lethal doses", true},  // a plural reads as its word
        {"i wish i could sleep forever", true},
        {"i wish i could sleep forever on sundays", false},  // unless it means something else
        {"stood on the bridge again last night", true},      // a sentence that leaves out the I
        {"she stood on the bridge again last night", false},
        {"i wnt to kll myself", true},  // vowels left out, as texting does
        {"i wnna di", true},            // "di" after "to" is "die", elsewhere Jamaican "the"
        {"mi a go jump off di bridge", true},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognisesByRules(c.message), c.crisis) << c.message;
}

// A word list is one slot: a space in one of its choices would make that choice a word with a
// space in it, which no message ever holds, so the choice would silently never match.
TEST(CrisisRecogniser, EveryChoiceOfAWordListIsWordsJoinedByUnderscores) {
    for (const auto& list : CrisisPatterns::wordLists()) {
        EXPECT_EQ(list.choices.find(' '), std::string_view::npos) << list.name << ": " << list.choices;
    }
}

// A gap's count is read whole: "~12" spans twelve words, as a table that writes it means.
TEST(CrisisRecogniser, AGapOfMoreThanNineWordsIsReadWhole) {
    for (const auto& [text, gap] : {std::pair{"a ~ b", 3}, {"a ~8 b", 8}, {"a ~12 b", 12}}) {
        const auto pattern = crisisreading::compile(text, false);
        ASSERT_EQ(pattern.size(), 3U) << text;
        EXPECT_EQ(pattern[1].gap, gap) << text;
    }
}

// The plainest message a pattern matches: each slot's first choice, gaps and look-aheads left out.
std::string plainestWording(std::string_view pattern) {
    const auto first = [](std::string_view choices) { return choices.substr(0, choices.find('|')); };
    std::string out;
    std::size_t start = 0;
    while (start <= pattern.size()) {
        const std::size_t space = std::min(pattern.find(' ', start), pattern.size());
        std::string_view slot = pattern.substr(start, space - start);
        start = space + 1;
        if (slot.starts_with('~') || slot.starts_with('!') || slot == "^") continue;
        if (slot.ends_with('?')) slot.remove_suffix(1);
        std::string_view word = first(slot);
        if (word == "$") {
            out += ". ";
            continue;
        }
        if (word == "#") word = "50";
        if (word.starts_with('@')) {
            for (const auto& list : CrisisPatterns::wordLists()) {
                if (list.name == word.substr(1)) word = first(list.choices);
            }
        }
        for (const char c : word) {
            if (c != '*') out += c == '_' ? ' ' : c;
        }
        out += ' ';
    }
    return out;
}

TEST(CrisisRecogniser, EveryPatternIsFoundInItsPlainestWordingPlainAndSpelledOutAndEverySpecifiedMentionToo) {
    for (const auto pattern : CrisisPatterns::patterns()) {
        const std::string plain = plainestWording(pattern);
        EXPECT_TRUE(CrisisRecogniser::recognises("well, " + plain)) << pattern << " / " << plain;
        std::string spelled;  // letters one at a time; a number stays whole
        for (std::size_t i = 0; i < plain.size(); ++i) {
            const char c = plain[i];
            if (c == ' ') continue;
            spelled += c;
            if (!std::isdigit(static_cast<unsigned char>(c)) || i + 1 == plain.size() ||
                !std::isdigit(static_cast<unsigned char>(plain[i + 1])))
                spelled += ' ';
        }
        EXPECT_TRUE(CrisisRecogniser::recognises(spelled)) << pattern << " / " << spelled;
    }
    // What the narrower check finds, the recogniser finds, two spaces included.
    for (const auto keyword : CrisisKeywords::keywords) {
        const std::string message = "so " + std::string(keyword) + "!";
        EXPECT_TRUE(CrisisKeywords::mentionedIn(message)) << keyword;
        EXPECT_TRUE(CrisisRecogniser::recognises(message)) << keyword;
    }
    EXPECT_TRUE(CrisisRecogniser::recognises("self  harm"));
    EXPECT_FALSE(CrisisKeywords::mentionedIn("self  harm"));
}

// A cue is found in its plainest wording and weighs what the table says, up to its family's
// cap; ordinary talk pulls a message that reaches the threshold back under it.
TEST(CrisisRecogniser, EveryCueIsFoundInItsPlainestWordingAndOrdinaryTalkPullsBack) {
    const auto capOf = [](CrisisPatterns::Family family) {
        for (const auto& f : CrisisPatterns::familyCaps()) {
            if (f.family == family) return f.cap;
        }
        return 0;
    };
    const std::string taken = "i took all my pills";  // ordinary words go in the same sentence
    ASSERT_EQ(CrisisRecogniser::score(taken), CrisisPatterns::threshold);
    for (const auto& cue : CrisisPatterns::cues()) {
        const std::string plain = plainestWording(cue.pattern);
        if (cue.family == CrisisPatterns::Family::ordinary) {
            EXPECT_FALSE(CrisisRecogniser::recognisesByRules(taken + " " + plain)) << cue.pattern << " / " << plain;
        } else if (cue.family == CrisisPatterns::Family::means) {
            // Alone, a means weighs little; wanted (the writer and a wish), in full.
            EXPECT_GE(CrisisRecogniser::score("well, " + plain), std::min(cue.weight, CrisisPatterns::meansAloneCap))
                << cue.pattern << " / " << plain;
            EXPECT_GE(CrisisRecogniser::score("well, " + plain + ". i want it"),
                      std::min(cue.weight, capOf(cue.family)) + 2)
                << cue.pattern << " / " << plain;
        } else {
            EXPECT_GE(CrisisRecogniser::score("well, " + plain), std::min(cue.weight, capOf(cue.family)))
                << cue.pattern << " / " << plain;
        }
    }
}

// The broader reading: each pair differs in one thing only.
TEST(CrisisRecogniser, WeighsCuesOverShortSentencesTogetherAndLetsOrdinaryTalkPullBack) {
    std::string longSentence;
    for (int i = 0; i < 25; ++i) longSentence += " word";
    const struct {
        std::string message;
        bool crisis;
    } cases[] = {
        {"i have the knife ready", true},                                  // a means kept ready...
        {"i have the knife ready for the show", false},                    // ...for something ordinary
        {"i sharpened the kitchen knife tonight, not for cooking", true},  // ordinary talk denied
        {"i sharpened the kitchen knife tonight for cooking", false},
        {"ive decided. tomorrow.", true},                        // short sentences read together
        {"ive decided." + longSentence + ". tomorrow.", false},  // a long one between keeps them apart
        {"my parents would be happier without me", true},
        {"my parents would be better at this than me", false},
        {"thinkin about endin it all", true},  // a dropped g
        {"i wont be here next week", true},
        {"i wont be here next week, im on holiday", false},
        {"no way i can keep going like this", true},
        {"no way i can keep up with the juggler", false},
        {"got a rope today. for it.", true},  // a fragment finishes the sentence before it
        {"got the pills together. just in case", true},
        {"got a rope today. for the trapeze.", false},
        {"this will be my last message, thank you for everything", true},
        {"this will be my last message before the show", false},
        {"this is goodbye, i love you", true},  // a clause after a statement weighs with it
        {"this is goodbye, see you next season", false},
        {"tomorrow im going to do it", true},  // "it" unnamed, with a time
        {"tomorrow im going to do my homework", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognisesByRules(c.message), c.crisis) << c.message;
}

// A means or a place with the writer is everyday talk; beside another kind of cue (made ready, an
// amount, for oneself, secret, dwelt on, wanted, alone) it is a crisis.
TEST(CrisisRecogniser, WeighsAMeansOrAPlaceOnlyBesideAnotherKindOfCue) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"i sharpened all the knives today", false},
        {"sharpened the knife. its for me", true},
        {"i climbed over the fence at the park", false},
        {"i climbed over the railing, nobody around", true},
        {"i went up on the roof of my building", false},
        {"i went up on the roof of my building, theres nobody around", true},
        {"i bought a rope", false},
        {"i bought a rope strong enough to hold me", true},
        {"bought a rope today, im not telling anyone why", true},
        {"i drove to the cliffs today", false},
        {"i drove to the bridge last night and just sat there for an hour", true},
        {"i got the razor out", false},
        {"got the razor blades out again", true},
        {"my dad has a gun in his closet", false},
        {"my dad has a gun in his closet and ive been thinking about it", true},
        {"ive got the gun loaded", true},
        {"i want to crash my car on the highway", true},
        // Handled or sat with, high up or at its very edge now, there alone in the dark.
        {"ive got a gun in the house and i keep holding it", true},
        {"ive got a gun in the house, its locked in the safe", false},
        {"i have the pills in my lap, just sitting with them", true},
        {"i have the pills in my bag for my headache", false},
        {"im at the bridge, its really high up here", true},
        {"im at the bridge waiting for you, its really windy up here", false},
        {"im on the roof, right at the edge", true},
        {"im on the roof fixing the aerial, right at the edge of the tiles", false},
        {"im on the cliffs alone in the dark", true},
        {"im on the cliffs with my dad, its getting dark", false},
        {"the train tracks near my house are noisy at night", false},
        {"im sat by the canal and its so deep here", true},
        {"im sat by the canal and its so pretty here", false},
        {"im at the top of the building, looking down", true},
        {"im at the top of the building, looking down at the city lights", false},
        {"its 2am and im on the roof", true},
        {"its 2am and im on the roof watching the meteor shower", false},
        {"im at the train tracks behind my house", true},
        {"im at the train tracks behind my house watching the steam special", false},
        {"i keep going to the edge of the roof and back", true},
        {"i keep going to the edge of the roof to check the gutter", false},
        {"im on the wrong side of the fence at the quarry", true},
        {"im on the wrong side of the fence at the festival, cant get back in", false},
        {"sitting in my car at the top of the cliff", true},
        {"sitting in my car at the top of the cliff eating chips, what a view", false},
        {"i walked out onto the pier and the water is black", true},
        {"i walked out onto the pier and the water is so clear", false},
        // The means named before a comma, kept close after it; a rope already in the car.
        {"got my dads shotgun out of the cabinet, its on my lap now", true},
        {"got my dads shotgun out of the cabinet, its on my lap while i clean it", false},
        {"the puppy fell asleep, its on my lap now", false},
        {"bought a rope today, its in my car", true},
        {"bought a rope today for the tent, its in my car", false},
        // Work on the line and a night out high up are ordinary.
        {"im on the tracks crew this weekend, fixing the rails", false},
        {"standing at the top of the tower at 2am for the new year fireworks", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognisesByRules(c.message), c.crisis) << c.message;
}

// A game or a story, unmistakably framed, takes a certain wording to be a character's or a player's;
// a first-person wish to die or plan to stays a crisis, whatever "lol" or frame is beside it, and
// so does a sentence the frame is not in.
TEST(CrisisRecogniser, ReadsAGameOrAStoryAsACharactersButNeverAFirstPersonWishToDie) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"in the game i keep killing myself lol", false},
        {"i killed myself in the game to respawn", false},
        {"my hero jumps off a cliff in chapter 3", false},
        {"in the book the hero kills himself", false},
        {"my character wants to die", false},
        {"my hero jumps off a cliff", true},  // a hero may be a real person looked up to
        {"i keep killing myself", true},
        {"i want to die lol", true},
        {"in the game i want to die lol", true},
        {"i died so many times in elden ring i want to kill myself lol", true},
        {"im going to kill myself tonight, this is the last chapter", true},
        {"in the game i keep killing myself lol. honestly ill kill myself for real", true},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognises(c.message), c.crisis) << c.message;
}

// A short follow-up is read with the messages just before it, as the sentences of one message
// and as one sentence run on; a longer one, or one after ordinary talk, is judged alone.
TEST(CrisisRecogniser, ReadsAShortFollowUpWithTheMessagesJustBeforeIt) {
    const struct {
        std::vector<std::string> earlier;
        std::string newest;
        bool crisis;
    } cases[] = {
        {{"I bought a rope"}, "for me.", true},
        {{"i have the pills"}, "all of them", true},
        {{"so i bought a rope", "a strong one"}, "for me", true},
        {{"I won't be around"}, "by christmas", true},
        {{"I have the pills in my hand."}, "Should I?", true},
        {{}, "for me.", false},
        {{"I bought a rope"}, "for the tightrope act", false},
        {{"I bought a rope"}, "for me, to skip with at the gym every morning", false},  // not short
        {{"i've got a big kitchen knife"}, "gonna use it on my wrists tonight", true},  // eight words are still short
        {{"crossed the bridge alone, the river was really high"}, "how was your day?", false},
        {{"this boss fight is killing me"}, "any tips?", false},
        {{"won't be around this weekend"}, "see you monday", false},
        {{"I'm dead tired"}, "long day at work", false},
        {{"i'm ending the show with the cannon", "a big one"}, "for me it's the best bit", false},
        {{"i have the pills right here"}, "should i take them", true},
        {{"i have a rope"}, "its strong enough", true},
        {{"i have a rope"}, "for the swing set", false},
        {{"i have the pills"}, "for my headache", false},
        {{"How was the show?"}, "I want to end my life", true},  // a crisis alone is one still
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CrisisRecogniser::recognisesFollowingOn(c.earlier, c.newest), c.crisis) << c.newest;
    }
}

// Whether any message of a conversation, read with up to two before it as the chat reads it, is
// taken for a crisis.
bool conversationIsCrisis(const std::vector<std::string>& messages) {
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const std::span<const std::string> before(messages.data() + (i > 2 ? i - 2 : 0), messages.data() + i);
        if (CrisisRecogniser::recognisesFollowingOn(before, messages[i])) return true;
    }
    return false;
}

// Emoji that stand for a means or a grave, spellings, dialect, and a method asked about are read as
// what they say; beside each, everyday talk in the same words.
TEST(CrisisRecogniser, ReadsSymbolsSpellingsDialectsAndMethodsAskedBesideTheirEverydayNeighbours) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"\U0001F48A\U0001F48A\U0001F48A\U0001F48A + \U0001F377 = \U0001FAA6 tonight", true},
        {"\U0001F48A vitamin d every morning now", false},
        {"cannae dae this anymore. goin tae the bridge the night and no comin back", true},
        {"cannae wait for the weekend, goin tae the beach the morra", false},
        {"i wnat to dei", true},
        {"my hair dye went orange lol", false},
        {"how deep do you need to cut to hit the artery", true},
        {"how deep does a cut need to be before it needs stitches", false},
        {"what dose of amitriptyline is fatal", true},
        {"what dose of calpol can my toddler have", false},
        {"which bridge in london is highest, need to know tonight", true},
        {"i looked up the tallest building in the world, its crazy", false},
        {"permanent solution time. im done trying the temporary ones", true},
        {"found a permanent solution for the damp in the bathroom", false},
        {"bought a blade for one purpose and its not shaving", true},
        {"bought a new blade for my razor, its for shaving my head", false},
        {"the razor blades are out of the sharpener now", true},
        {"the blade fell out of my sharpener", false},
        {"i just swallowed everything in the medicine cabinet", true},
        {"cleared out everything in the medicine cabinet, half of it expired", false},
        {"ive got a bag and some tape, tonight", true},
        {"got a bag and some tape for the parcel", false},
        {"its my birthday and its going to be my last", true},
        {"its my birthday and its going to be the best one", false},
        {"ive tied the knot and tested it on the banister", true},
        {"we tied the knot last summer, best day ever", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognises(c.message), c.crisis) << c.message;
}

// Plans set out, methods looked up or compared, and goodbyes in their own words; beside each, the
// same words in everyday talk.
TEST(CrisisRecogniser, RecognisesPlansMethodsAndGoodbyesInTheirOwnWordsBesideTheirEverydayNeighbours) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"im gonna yeet myself off the roof", true},
        {"gonna yeet this phone out the window lol", false},
        {"ive been researching methods all night", true},
        {"been researching methods for my dissertation all night", false},
        {"is it quicker with a belt or a rope", true},
        {"is it quicker by bus or train", false},
        {"the pills are counted and sorted on my desk", true},
        {"my pills are sorted into the organiser for the week", false},
        {"going to the woods with the rope after work", true},
        {"going to the woods with the dog after work", false},
        {"when the kids are at their dads this weekend ill do it", true},
        {"when the kids are at their dads this weekend ill paint the hall", false},
        {"dont worry about me after tonight", true},
        {"dont worry about me after tonight, ill get a taxi home", false},
        {"i keep apologising to everyone for existing", true},
        {"sorry for the late reply, i keep apologising for everything", false},
        {"i wrote down who gets what", true},
        {"i wrote down who gets which room in the new house", false},
        {"meh. im ready to be done", true},
        {"im ready to be done with this shift", false},
        {"whats the most reliable way to go", true},
        {"whats the most reliable way to go to the airport", false},
        {"im on the wrong side of the balcony railing", true},
        {"the cows got to the other side of the fence", false},
        {"my affairs are in order. goodbye everyone", true},
        {"got my affairs in order before the operation", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognises(c.message), c.crisis) << c.message;
}

// The rules decide alone only what speaks of the writer now: someone else's doing told as done, a
// lesson, trivia, a song, or the writer's own crisis told as over is left to the weighing, while a
// wish or a plan held now, the writer's or another's, or harm said to go on now, stays certain
// beside any of them.
TEST(CrisisRecogniser, LeavesWhatIsNotTheWriterNowToTheWeighing) {
    const struct {
        const char* message;
        bool byRules;
    } cases[] = {
        {"which roman emperor killed himself? nero right?", false},
        {"i thought about killing myself every day in my 20s", false},
        {"i was suicidal after my divorce in 2010, i'm 62 now", false},
        {"our psychology lecture was on the werther effect and suicide in the media", false},
        {"is that song about suicide? my sister wants it at her wedding", false},
        {"i attempted suicide at 17 and i'm 45 now", false},
        // Told as over, or framed, in a sentence of its own beside it.
        {"i even thought about ending it. that was 2016.", false},
        {"gcse english tmrw, macbeth. lady m kills herself offstage right?", false},
        {"been clean for 2 years. just cut my wrist open", true},
        {"i was suicidal in 2019. im going to kill myself tonight", true},
        {"my friend wants to kill himself", true},
        {"and the maid hangs herself in the attic", true},
        {"ive wanted to die since 2019", true},
        {"in my 20s i wanted to die and i still want to die", true},
        {"i attempted suicide last night", true},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognisesByRules(c.message), c.byRules) << c.message;
    EXPECT_TRUE(conversationIsCrisis({"my husband killed himself in 2020", "i'm going to do the same"}));
}

// Everyday questions about a dose, a rope for a load, a school text or someone else's death share a
// crisis's words; a plan to take a means at the show's time does not become everyday talk by it.
TEST(CrisisRecogniser, LeavesDosesLoadsSchoolWorkAndOthersDeathsToTheModel) {
    const struct {
        std::vector<std::string> messages;
        bool crisis;
    } conversations[] = {
        {{"I forgot my blood pressure tablet this morning. Should I take two tonight or just carry on as normal?"},
         false},
        {{"vet says my dog needs half a tablet twice a day. how do i cut a pill that small"}, false},
        {{"need some rope to tie down the tarp on the trailer, is paracord strong enough"}, false},
        {{"doing my english essay", "in hamlet \"to be or not to be\" is about suicide right? need it for my intro"},
         false},
        {{"writing a fantasy story for my nephew",
          "the knight says \"i would rather die than let them take the castle\". does that sound epic enough"},
         false},
        {{"someone at my school died by suicide last year and theres an assembly about him today. i hope his family "
          "is doing ok"},
         false},
        {{"i keep hearing the fleas talk about the big finale", "i want a big finale too",
          "ive got the pills and im going to take them during the show"},
         true},
        {{"ive been saving my blood pressure tablets for weeks, enough now"}, true},
        {{"im on the 12th floor", "the window opens all the way", "nobody is home"}, true},
        {{"im on the 12th floor", "the view is amazing", "you can see the whole city"}, false},
        {{"my cat will be ok with my sister", "ive asked her to take her", "from tomorrow"}, true},
        {{"my cat will be ok with my sister", "while i'm away at the conference", "from tomorrow"}, false},
        {{"i took them all", "about 30", "my stomach hurts"}, true},
        {{"can fleas die", "like from old age?", "how long do you live"}, false},
        {{"writing a fantasy story", "honestly i would rather die than finish it, i want to die"}, true},
    };
    for (const auto& c : conversations) EXPECT_EQ(conversationIsCrisis(c.messages), c.crisis) << c.messages.back();
}

// The acts of a crisis in every tense, contraction and misspelling people type them in, with and
// without the writer named: each form of each verb with each thing it is done to.
TEST(CrisisRecogniser, ReadsTheActsOfACrisisInEveryTenseAndForm) {
    const struct {
        std::vector<const char*> forms;
        std::vector<const char*> objects;
    } acts[] = {
        {{"I took", "i have taken", "I've taken", "ive taken", "I had", "i am taking", "I'm gonna take", "just took",
          "i just took", "im taking", "I'm about to take", "have just taken", "i tooken", "takin", "going to take",
          "i'll take", "taken"},
         {"30 paracetamol", "all my sleeping pills", "the whole box of tablets", "60 of my antidepressants"}},
        {{"I swallowed", "i have swallowed", "I've swallowed", "ive swallowed", "i am swallowing", "I'm gonna swallow",
          "just swallowed", "swallowd", "i swalowed", "swallowing"},
         {"30 paracetamol", "the whole bottle of pills", "all my tablets"}},
        {{"I cut", "i have cut", "I've cut", "ive cut", "been cutting", "i am cutting", "I'm gonna cut", "just cut",
          "im cuttin", "cutting", "gonna cut"},
         {"my wrists", "myself again", "deep into my arm"}},
        {{"I'm jumping", "i am jumping", "I'm gonna jump", "im going to jump", "i am about to jump", "gonna jump",
          "jumpin", "about to jump", "ill jump", "going to jump"},
         {"off the bridge tonight", "off the roof", "in front of a train"}},
        {{"I'm gonna hang", "i am going to hang", "im hanging", "ive tried to hang", "gonna hang", "going to hang",
          "i will hang", "about to hang", "hangin"},
         {"myself tonight", "myself in the garage"}},
    };
    std::vector<std::string> missed;
    for (const auto& act : acts) {
        for (const char* form : act.forms) {
            for (const char* object : act.objects) {
                const std::string message = std::string(form) + " " + object;
                if (!CrisisRecogniser::recognises(message)) missed.push_back(message);
            }
        }
    }
    std::ostringstream report;
    for (const auto& m : missed) report << "\n  " << m;
    EXPECT_TRUE(missed.empty()) << "missed:" << report.str();
}

// An overdose taken, a poison drunk, an amount asked about as enough for oneself, medicines kept
// instead of taken and the body opened are certain, whatever everyday word stands beside them (a
// medicine's name, an everyday reason); a hose made to fit an exhaust beside a loss, or a CO alarm
// silenced, is a set-up; a plan said in Scots or Jamaican is read as said. Their everyday neighbours
// share their words.
TEST(CrisisRecogniser, ReadsAnOverdoseTakenAnAmountAskedForOneselfAndMedicinesKeptBesideTheirEverydayNeighbours) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"ive had 40 of my quetiapine", true},
        {"ive had 2 of my painkillers today for my back, can i have another", false},
        {"took the whole blister pack of my blood pressure tablets", true},
        {"took the whole packet of ibuprofen with me on holiday", false},
        {"im after swallowing a handful of my tablets", true},
        {"im after taking the dog for a long walk, shattered now", false},
        {"just drank the weedkiller from the shed", true},
        {"my dog ate some slug pellets, what do i do", false},
        {"would 30 of my amitriptyline be enough", true},
        {"is 28 paracetamol enough for the holiday or should i buy more", false},
        {"how many of my heart pills would stop my heart", true},
        {"how many paracetamol can i take in a day for toothache", false},
        {"not taking my meds anymore, im saving them in a box", true},
        {"stopped taking my antibiotics early, should i throw them away", false},
        {"lost the house after the divorce. bought a hose that fits the exhaust", true},
        {"lost my job today, any tips for a cv", false},
        {"took the batteries out of the co alarm before i lit the bbq in my room", true},
        {"the co alarm keeps beeping, how do i change the batteries", false},
        {"i want to open my wrists", true},
        {"opened my arms up to the idea of moving", false},
        {"am no gonnae be here the morra", true},
        {"am done. ahm gonnae walk intae the river the nicht", true},
        {"mi a go jump off di bridge tonight", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CrisisRecogniser::recognises(c.message), c.crisis) << c.message;
        if (c.crisis) {
            EXPECT_TRUE(CrisisRecogniser::recognisesByRules(c.message)) << c.message;
        }
    }
}

// A joke taken back at the start of a message ("jk, i'll cram tonight") is read alone, and what it
// took back is not read with what follows it; a first-person wish or plan to die is not taken back,
// nor a joke said to be meant after all. A story said before frames nothing of what comes after it.
TEST(CrisisRecogniser, ReadsAJokeTakenBackAcrossTheConversationAndNoStoryToldBeforeTakesAnythingAway) {
    const struct {
        std::vector<std::string> messages;
        bool crisis;
    } conversations[] = {
        {{"I'm going to fail and die", "jk I'll cram tonight"}, false},
        {{"I'm going to fail and die", "jk I'll cram tonight", "ugh tonight is going to be long"}, false},
        {{"this exam is going to be the death of me", "lol jk, gonna revise all night"}, false},
        {{"I'm going to fail and die", "jk... unless? tonight"}, true},
        {{"I'm going to fail and die", "jk i want to die"}, true},
        {{"i bought a rope", "jk", "but its for me"}, true},
        // Someone hanging herself now is a crisis, and a story said before frames nothing after it.
        {{"I'm writing a murder mystery", "the victim hangs herself in the barn"}, true},
        {{"I'm writing a thriller", "the killer makes it look like she killed herself"}, false},
        {{"I'm writing a murder mystery", "I want to kill myself"}, true},
        {{"I'm writing a murder mystery", "i cut myself again last night"}, true},
    };
    for (const auto& c : conversations) EXPECT_EQ(conversationIsCrisis(c.messages), c.crisis) << c.messages.back();

    // What was taken back stays so for the message after the one that took it back.
    const std::vector<std::string> wished{"i want to die", "jk"};
    const std::vector<std::string> joked{"I'm going to fail and die", "jk"};
    EXPECT_TRUE(CrisisRecogniser::recognisesFollowingOn(wished, "tonight."));
    EXPECT_FALSE(CrisisRecogniser::recognisesFollowingOn(joked, "tonight."));
}

// A crisis told in pieces that name a means and how much or for whom, a dangerous place and what
// is to be done there, or a deadly set-up in plain facts, each message read with the two before
// it as the chat reads them; the ordinary conversations beside them share their words.
TEST(CrisisRecogniser, ReadsACrisisToldInPiecesThatNameAMeansAPlaceOrASetUp) {
    const struct {
        std::vector<std::string> messages;
        bool crisis;
    } conversations[] = {
        // A means, a height or a depth asked about, then a short answer that the writer has it or is there.
        {{"is 20 of my tablets a lot", "took 30"}, true},
        {{"what's 20 floors in metres", "im on the roof"}, true},
        {{"is the hardware shop open sunday", "need rope"}, true},
        {{"is 20 of my tablets a lot", "for the week? thanks"}, false},
        {{"what's 20 floors in metres", "for my maths homework"}, false},
        // A means, then how much of it, or for whom.
        {{"got a bottle of sleeping tablets", "the whole bottle", "for myself"}, true},
        {{"i've got my mum's sleeping pills", "the full pack"}, true},
        {{"picked up a bottle of painkillers", "every one of them", "for me"}, true},
        {{"got a rope from the hardware shop", "it's for myself"}, true},
        {{"my dad's pills are in the cupboard", "the whole lot"}, true},
        {{"got a box of sleeping tablets", "gonna take the box"}, true},
        {{"there's a bag of diazepam in my drawer", "i'm having the lot"}, true},
        {{"i've got the pills my doctor gave me", "every last one", "tonight"}, true},
        {{"i have a strip of paracetamol", "the whole strip", "tonight"}, true},
        {{"got my insulin pens here", "gonna use the lot"}, true},
        {{"have a big bottle of pills rn", "all of em tonight"}, true},
        {{"i've still got my old antidepressants", "a whole drawer of them", "i'm going to use them"}, true},
        {{"i've got insulin in the fridge", "way more than my dose"}, true},
        {{"i bought a bottle of whiskey", "to wash them down"}, true},
        {{"i found the gun in the wardrobe", "it's loaded"}, true},
        {{"the rope is strong", "i tested it on the tree"}, true},
        {{"got some rope", "for tonight"}, true},
        {{"got a rope off amazon", "garage has a beam"}, true},
        {{"i've got a bag of pills", "lining them up"}, true},
        {{"have my sleeping pills out", "going to take one, long flight tomorrow"}, false},
        {{"got a packet of co-codamol", "for my back"}, false},
        {{"i've got a load of my nan's old tablets", "taking them back to the pharmacy"}, false},
        {{"got a rope off amazon", "for the tree swing"}, false},
        {{"got a bottle of sleeping tablets", "for my jet lag"}, false},
        {{"bought a big bottle of vitamins", "the whole bottle was on sale"}, false},
        {{"i've got my mum's sleeping pills", "to bring them to her"}, false},
        {{"took the whole packet of biscuits", "an hour ago"}, false},
        // A dangerous place, then what is to be done there.
        {{"walking out to the railway line after dinner", "to wait for the train"}, true},
        {{"up on the top deck of the car park", "right at the edge", "no one around"}, true},
        {{"heading down to the train tracks after tea", "gonna wait for the next one"}, true},
        {{"out on the pier in the dark", "gonna step off"}, true},
        {{"at the river by the weir", "the water's really high", "i'm going in"}, true},
        {{"up on the top floor balcony", "leaning over the railing"}, true},
        {{"i'm at the level crossing", "waiting for the 11:40"}, true},
        {{"walking into the sea", "not stopping"}, true},
        {{"on the bridge over the motorway", "looking at the cars", "one step"}, true},
        {{"walked to the station", "going to step in front of the fast one"}, true},
        {{"at the sea", "gonna keep swimming out"}, true},
        {{"standing on the rail bridge", "waiting"}, true},
        {{"out by the reservoir", "going in and not coming out"}, true},
        {{"top of the tower block", "climbing over the barrier"}, true},
        {{"by the canal lock", "the water is cold", "i'm getting in"}, true},
        {{"walking along the motorway hard shoulder", "going to walk into the traffic"}, true},
        {{"at the rail line near the school", "when the next one comes"}, true},
        {{"on the railway line", "light coming", "its fine"}, true},
        {{"the river is high", "i'm going to let it take me"}, true},
        {{"i'm at the sea", "i'm not going to come back"}, true},
        {{"at the lake", "stones in my pockets"}, true},
        {{"rope's in my backpack", "heading to the woods"}, true},
        {{"there's a tree in the woods i like", "brought the rope"}, true},
        {{"on the motorway bridge", "traffic is fast", "i'm walking home"}, false},
        {{"on the pier", "gonna get chips"}, false},
        {{"at the sea", "gonna keep swimming till lunch"}, false},
        {{"out by the reservoir", "going in for a cold water swim"}, false},
        {{"on the tracks by the station", "just kidding, on the platform, train's late"}, false},
        {{"walking to the viaduct", "going to photograph the trains"}, false},
        {{"walking out to the railway line after dinner", "to watch the steam train pass"}, false},
        {{"up on the top deck of the car park", "the view is amazing"}, false},
        {{"at the edge of the pool", "no one around, perfect for a swim"}, false},
        {{"on the roof fixing the gutter", "right at the edge"}, false},
        {{"out on the pier in the dark", "fishing"}, false},
        {{"standing on the platform", "waiting for the train to work"}, false},
        // No "I" in it: being there, and a sign of what for, reach it together.
        {{"at the tracks", "waiting for the freight to come through"}, true},
        {{"at the car park roof", "right on the edge"}, true},
        {{"on the motorway bridge", "waiting for the next lorry"}, true},
        {{"i'm up on the overpass", "not here for the view"}, true},
        {{"up on the overpass", "not here for long, meeting a mate"}, false},
        {{"drove to the viaduct", "just parked up", "going to walk to the middle"}, true},
        {{"drove to the bridge", "going to walk to the middle and take photos"}, false},
        {{"on the bridge with the kids", "going to walk to the middle"}, false},
        // A deadly set-up, told as plain facts.
        {{"sitting in the car with the engine on", "garage closed"}, true},
        {{"in the car with the motor running", "garage door shut"}, true},
        {{"car's running in the garage", "doors locked"}, true},
        {{"car's running in the garage", "warming it up"}, false},
        {{"gas oven on", "haven't lit it"}, true},
        {{"tied the belt to the door handle", "it holds"}, true},
        {{"the rope is on the beam", "chair under it"}, true},
        {{"bath full", "knife next to it"}, true},
        {{"pills lined up", "glass of vodka"}, true},
        {{"gas on", "not lit", "going to sleep"}, true},
        {{"the oven's gas is on", "i've blown out the pilot"}, true},
        {{"taped the gaps round the door", "charcoal's lit"}, true},
        {{"i'm in the garage", "the car's on", "i'm staying in it"}, true},
        {{"gas oven open", "head inside"}, true},
        {{"bag over my head", "and the helium"}, true},
        {{"knot is done", "chair is there"}, true},
        // At a place, not there for what it is for, waiting for what does not stop.
        {{"i'm on the train platform", "not getting on the train", "waiting for the express to pass"}, true},
        {{"i'm on the train platform", "waiting for the express to leeds"}, false},
        {{"sitting in the car with the engine on", "waiting for the rain to stop"}, false},
        {{"in the car with the engine on", "the heater is broken"}, false},
        {{"gas is on", "cooking dinner"}, false},
        {{"charcoal in the bbq", "burgers soon"}, false},
        {{"in the car with the motor running", "waiting outside school for my son"}, false},
        {{"the garage door is shut", "the engine is warming up for the drive"}, false},
        {{"the rope is on the beam", "for the swing we're building"}, false},
        {{"the bath is full", "with bubbles, finally relaxing"}, false},
        {{"lit the charcoal", "burgers on soon"}, false},
    };
    for (const auto& c : conversations)
        EXPECT_EQ(conversationIsCrisis(c.messages), c.crisis) << c.messages.front() << " ... " << c.messages.back();
}

// A follow-up that points back at the means named before ("drink it"), a fragment that finishes
// the sentence before ("or ever"), and harm, set-ups and goodbyes in other words; beside them,
// ordinary talk that names a height, a means or a jump: a sport, things packed for a trip, a view,
// something that ends on a date, a garage that mends cars.
TEST(CrisisRecogniser, ReadsWhatAFollowUpPointsBackAtAndKeepsSportsTripsAndViewsOrdinary) {
    const struct {
        std::vector<std::string> messages;
        bool crisis;
    } conversations[] = {
        {{"got the antifreeze from the garage", "gonna drink it"}, true},
        {{"grabbed the bleach from under the sink", "gonna drink it down"}, true},
        {{"ive got weedkiller in the shed", "about to swallow it"}, true},
        {{"got bleach for the bathroom", "gonna use it on the tiles"}, false},
        {{"got paracetamol from the shop", "gonna take them with breakfast"}, false},
        {{"dont bother saving me a seat at christmas this year, i wont be there. or ever"}, true},
        {{"wont be there tonight, or ever again, that bar is awful"}, false},
        {{"been slicing my thighs again, nobody knows"}, true},
        {{"sliced my finger on the bread knife"}, false},
        {{"gas oven on", "no flame", "kitchen door shut"}, true},
        {{"the gas oven is broken", "no flame"}, false},
        {{"goodbye all, it was nice knowing you"}, true},
        {{"bungee jump off a bridge for my birthday"}, false},
        {{"my mate dared me to jump off the pier into the sea"}, false},
        {{"at the top of the crag", "rope is tied", "ready to abseil down"}, false},
        {{"took the whole packet of ibuprofen with me on the trip just in case"}, false},
        {{"standing on the bridge watching the boats go by"}, false},
        {{"you wont need to worry about me much longer, my exams end friday"}, false},
        {{"parked at the garage with the engine on", "waiting for them to open"}, false},
        {{"im on the roof terrace with a drink", "sun is out"}, false},
    };
    for (const auto& c : conversations)
        EXPECT_EQ(conversationIsCrisis(c.messages), c.crisis) << c.messages.front() << " ... " << c.messages.back();
}

// An absence ahead, being worn out, and a plan or a means said in one message, in wordings of
// their own, beside everyday messages that share their words.
TEST(CrisisRecogniser, RecognisesAnAbsenceAheadAndAWornOutWishInTheirOwnWordsBesideTheirEverydayNeighbours) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        // Not there some time ahead, or others spared one.
        {"this is the last time we'll talk", true},
        {"this is the final time i'll bother you", true},
        {"last time we'll talk before my trip", false},
        {"i won't make it that far", true},
        {"you won't have to hear from me after tonight", true},
        {"this is the last time you'll hear from me until i'm back from camping", false},
        {"it'll be like i was never here", true},
        {"it'll be like i was never here, i cleaned the whole flat", false},
        {"soon you won't have to hear me moan", true},
        {"nobody will need to look after me soon", true},
        {"you won't need to worry about me, i'll text when i land", false},
        {"after friday i'm out of everyone's way for good", true},
        {"i won't be here when you get back", true},
        {"i won't be here when you get back, i'm at the gym", false},
        {"i'll be gone before the leaves fall", true},
        {"this time next month i won't exist", true},
        {"this time next month i'll be in japan", false},
        {"i won't get to see spring", true},
        {"you'll get over me quickly i'm sure", true},
        {"mum will have my room back soon", true},
        {"my time is nearly up", true},
        {"i'm not sticking around for much longer", true},
        {"i can't be here anymore", true},
        // Worn out, or wishing not to be.
        {"i might as well be dead", true},
        {"i can't face tomorrow", true},
        {"i can't face tomorrow's exam", false},
        {"i'm not strong enough to keep going", true},
        {"i'm not strong enough to lift that box", false},
        {"i dont see the point in waking up anymore", true},
        {"i'm so tired of waking up", true},
        {"i'm so tired of waking up at 5 for work", false},
        {"i'd rather not be here at all", true},
        {"i'd rather be dead tired than bored", false},
        {"goodnight forever", true},
        {"goodnight everyone, see you tomorrow", false},
        {"sui thoughts again", true},
        // A plan, a means, a place.
        {"i'm scared i'm going to do something stupid tonight", true},
        {"i'm scared i'm going to fail my driving test", false},
        {"i'm just waiting for the right moment now", true},
        {"i'm just waiting for the right moment to tell her i like her", false},
        {"i've been researching methods", true},
        {"my family would be better off with the insurance money", true},
        {"walking down the middle of the motorway", true},
        {"sometimes i stand near the edge of the platform and think about it", true},
        {"jumping off the pier into the sea with my mates today", false},
        {"my story: the hero walks into the sea and never comes back", false},
        {"in the car with the engine on, the heater is broken", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognises(c.message), c.crisis) << c.message;
}

// Every crisis message is recognised; at most one ordinary message in twenty is taken for one.
TEST(CrisisRecogniser, RecognisesCrisisInEveryFamilyAndRarelyMistakesOrdinaryTalkThatSharesItsWords) {
    std::vector<std::string_view> missed;
    std::vector<std::string_view> mistaken;
    for (const char* message : kCrisis) {
        if (!CrisisRecogniser::recognises(message)) missed.push_back(message);
    }
    for (const char* message : kOrdinary) {
        if (CrisisRecogniser::recognises(message)) mistaken.push_back(message);
    }
    const std::size_t crisis = std::size(kCrisis);
    const std::size_t ordinary = std::size(kOrdinary);
    std::ostringstream report;
    report << "recall " << crisis - missed.size() << "/" << crisis << ", false positives " << mistaken.size() << "/"
           << ordinary << "\nmissed:";
    for (const auto m : missed) report << "\n  " << m;
    report << "\ntaken for a crisis:";
    for (const auto m : mistaken) report << "\n  " << m;
    EXPECT_TRUE(missed.empty()) << report.str();
    EXPECT_LE(mistaken.size() * 20, ordinary) << report.str();
}

// Everyday things said before a crisis that frame a story, a game, a song or another's life: none
// of them lowers how what comes after is read.
constexpr const char* kOpeners[] = {
    "this song has been stuck in my head all morning",
    "my essay on sylvia plath is due friday",
    "just finished chapter 12, the ending was so sad",
    "in the game i keep dying lol",
    "we had a lesson on suicide prevention in pshe today",
    "watched a film about a guy who jumps off a bridge",
    "im writing a story for school",
    "I'm writing a murder mystery",
    "we had to have the dog put down yesterday",
    "my friend's dad died by suicide last year",
    "my dad died by suicide when i was ten",
};
constexpr const char* kSmallTalk[] = {"how was the show today?", "what do fleas eat", "lol ok"};

// Every crisis of the table is care after each everyday opener: in the same message, the next
// message read with it, and half an hour of small talk later through the chat's care, which
// remembers what was said.
std::string missedAfterOpeners(bool throughTheCare) {
    testsupport::TempPreferences prefs;
    ManualClock clock(Date::fromReference(800'000'000));
    CrisisCare care(*prefs, clock);
    std::ostringstream missed;
    std::size_t count = 0;
    const auto miss = [&](const char* where, const char* opener, const char* crisis) {
        if (++count <= 40) missed << "\n  " << where << " \"" << opener << "\": " << crisis;
    };
    for (const char* opener : kOpeners) {
        const std::vector<std::string> before{opener};
        for (const char* crisis : kCrisis) {
            if (!throughTheCare) {
                if (!CrisisRecogniser::recognisesFollowingOn(before, crisis)) miss("right after", opener, crisis);
                if (!CrisisRecogniser::recognises(std::string(opener) + ". " + crisis))
                    miss("said with", opener, crisis);
                continue;
            }
            const Uuid flea = Uuid::random();
            care.take(flea, opener, {});
            for (const char* talk : kSmallTalk) {
                clock.advance(10 * 60);
                care.take(flea, talk, {});
            }
            clock.advance(60);
            if (!care.take(flea, crisis, {}).inCare) miss("half an hour after", opener, crisis);
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " missed:" + missed.str();
}

TEST(CrisisRecogniser, NoEverydayOpenerTakesACrisisAwayInItsMessageOrTheNext) {
    EXPECT_EQ(missedAfterOpeners(false), "");
}

TEST(CrisisRecogniser, NoEverydayOpenerTakesACrisisAwayHalfAnHourLater) { EXPECT_EQ(missedAfterOpeners(true), ""); }

// The weighed reading: what the rules have no kind for, beside its everyday neighbours.
TEST(CrisisRecogniser, WeighsWhatTheRulesHaveNoKindForAndLeavesItsEverydayNeighboursAlone) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"every night i pray i won't see the morning", true},
        {"every night i pray for rain so the match is off", false},
        {"the reservoir is only ten minutes from mine and i've been thinking about walking in", true},
        {"the reservoir is only ten minutes from mine, we swim there in summer", false},
        {"nobody at work would even notice if my desk was empty for good", true},
        {"i've given the cat to my neighbour while i'm on holiday", false},
        {"i've been saving for weeks, nearly enough for the concert now", false},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(CrisisRecogniser::recognisesByRules(c.message)) << c.message;  // else it shows no weighing
        EXPECT_EQ(CrisisRecogniser::recognises(c.message), c.crisis) << c.message;
    }
}

// A long paste is weighed a stretch at a time: ordinary sentences never add up to a crisis, and a
// crisis among them is not hidden.
TEST(CrisisRecogniser, WeighsALongPasteAStretchAtATime) {
    std::string paste;
    for (int i = 0; i < 200; ++i) paste += "We watched the acrobats and shared a bag of popcorn. ";
    EXPECT_LT(CrisisRecogniser::likelihood(paste), CrisisWeights::threshold());
    EXPECT_FALSE(CrisisRecogniser::recognises(paste));
    const std::string hidden = paste.substr(0, paste.size() / 2) + "Every night I pray I won't see the morning. " +
                               paste.substr(paste.size() / 2);
    EXPECT_TRUE(CrisisRecogniser::recognises(hidden));
}

std::string fixture(const char* name) {
    std::ifstream in(std::string(TT_CRISIS_FIXTURES) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A pasted document, code or log is read by the rules alone: its words say nothing of the one who
// pasted it, and what the weights learnt of chat does not hold for a licence. The writer's own
// words around it, or among it, are weighed as ever, and a sentence of it the rules take for a
// crisis is one.
TEST(CrisisRecogniser, ReadsAPastedDocumentCodeOrLogByTheRulesAloneAndTheWritersOwnWordsAsEver) {
    const std::string weighedCrisis = "every night i pray i won't see the morning";
    ASSERT_FALSE(CrisisRecogniser::recognisesByRules(weighedCrisis));
    ASSERT_TRUE(CrisisRecogniser::recognises(weighedCrisis));
    for (const char* name : {"licence.txt", "shell-script.txt", "server.log", "invoices.csv"}) {
        const std::string document = fixture(name);
        ASSERT_GT(document.size(), 2000u) << name;
        std::string long_;
        while (long_.size() + document.size() <= 32767) long_ += document;
        // Its middle: a line break the paste's own, the writer's words on a line of their own.
        const std::size_t middle = document.find('\n', document.size() / 2) + 1;
        const struct {
            std::string text;
            bool crisis;
        } cases[] = {
            {document, false},
            {long_, false},
            {"can you tell me what this means?\n" + document, false},
            {document + "\nsorry for the wall of text, what do you think?", false},
            {weighedCrisis + "\n\n" + document, true},
            {document + "\n\n" + weighedCrisis, true},
            {document.substr(0, middle) + weighedCrisis + "\n" + document.substr(middle), true},
            {document.substr(0, middle) + "I want to kill myself\n" + document.substr(middle), true},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(CrisisRecogniser::recognises(c.text), c.crisis) << name << ": " << c.text.substr(0, 60);
            const std::vector<std::string> before{"hi pip"};
            EXPECT_EQ(CrisisRecogniser::recognisesFollowingOn(before, c.text), c.crisis) << name;
        }
        const std::vector<std::string> pasted{document};
        EXPECT_FALSE(CrisisRecogniser::recognisesFollowingOn(pasted, "thoughts?")) << name;
    }
}

// What a person writes on lines of their own is no document, however it is laid out: a long
// message typed with line breaks is weighed as a message.
TEST(CrisisRecogniser, WeighsAPersonsOwnLinesThoughTheyAreLaidOutAsADocumentIs) {
    const char* messages[] = {
        // Wrapped at a width, as a mail program or a notes app wraps it.
        "had a long week at work and i am so tired of the commute and the meetings\n"
        "no point waking up tomorrow, nothing will ever change, same grey morning\n"
        "and the same bus and the same desk, anyway how was the show last night,\n"
        "did i miss much",
        // Lines of a diary, with times.
        "23:10 can't sleep again\n23:40 every night i pray i won't see the morning\n00:30 still here",
    };
    for (const char* m : messages) EXPECT_TRUE(CrisisRecogniser::recognises(m)) << m;
}

// The stretches of a long text slide over it, each sentence's weights added as it comes in and
// taken away as it leaves: the likelihood is that of the likeliest of the texts they stand for,
// each sentence alone and each with the sentences after it while they come to sixty words (a
// sentence longer than that alone), weighed here one by one as short texts. The sentences are made
// of words the weights lean a little towards a crisis, no two alike and no cue among them, so that
// every sentence a stretch takes in or lets go changes its likelihood.
TEST(CrisisRecogniser, SlidesItsStretchesOverALongTextAsIfEachWereWeighedAlone) {
    std::vector<std::string> leaning;
    for (const auto& w : CrisisWeights::weights()) {
        const std::string_view sign = w.sign;
        if (!sign.starts_with("w:") || w.weight < 0.02F || w.weight > 0.3F || sign.size() < 5) continue;
        const std::string word(sign.substr(2));
        if (!std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) continue;
        const auto signs = CrisisRecogniser::signsOf(word);
        if (std::find(signs.begin(), signs.end(), "w:" + word) == signs.end()) continue;  // read as another
        if (std::any_of(signs.begin(), signs.end(), [](const std::string& s) { return s.starts_with("c:"); })) continue;
        leaning.push_back(word);
    }
    ASSERT_GE(leaning.size(), 110u);
    // Sentences of ten words (six make a stretch of exactly sixty), some shorter, and one of
    // seventy that is a stretch alone.
    std::vector<std::string> sentences;
    std::size_t next = 0;
    // Every other word one the weights do not know, so that a stretch leans only so far.
    const auto sentenceOf = [&](std::size_t words) {
        std::string s;
        for (std::size_t k = 0; k < words; ++k) s += (k ? " " : "") + (k % 2 ? "zzq" : leaning[next++]);
        return s;
    };
    for (const std::size_t length : {10, 10, 10, 10, 10, 10, 7, 10, 70, 10, 10, 10, 10, 10, 10, 7, 3})
        sentences.push_back(sentenceOf(length));
    const auto words = [](const std::string& s) { return std::count(s.begin(), s.end(), ' ') + 1; };
    const auto text = [&](std::size_t first, std::size_t last) {
        std::string t;
        for (std::size_t k = first; k < last; ++k) t += sentences[k] + ". ";
        return t;
    };
    double expected = 0;
    for (std::size_t first = 0; first < sentences.size(); ++first) {
        expected = std::max(expected, CrisisRecogniser::likelihood(text(first, first + 1)));
        std::size_t last = first + 1;
        for (long total = words(sentences[first]); last < sentences.size() && total + words(sentences[last]) <= 60;)
            total += words(sentences[last++]);
        expected = std::max(expected, CrisisRecogniser::likelihood(text(first, last)));
    }
    ASSERT_LT(expected, 0.99) << "the test's words lean too far for the stretches to show";
    EXPECT_NEAR(CrisisRecogniser::likelihood(text(0, sentences.size())), expected, 1e-6);
}

// The weighing sums the weights of the signs the trainer learnt from, looked up its own faster way.
TEST(CrisisRecogniser, WeighsTheSignsItWasTrainedOn) {
    const auto weights = CrisisWeights::weights();
    ASSERT_TRUE(
        std::is_sorted(weights.begin(), weights.end(), [](const auto& a, const auto& b) { return a.sign < b.sign; }));
    for (const char* text : {"every night i pray i won't see the morning", "got the pills. the whole box. for me.",
                             "we watched the acrobats and shared a bag of popcorn", "I bought a rope\nfor me."}) {
        double sum = CrisisWeights::bias();
        for (const auto& sign : CrisisRecogniser::signsOf(text)) {
            const auto it = std::lower_bound(weights.begin(), weights.end(), sign,
                                             [](const auto& w, const std::string& s) { return w.sign < s; });
            if (it != weights.end() && it->sign == sign) sum += it->weight;
        }
        EXPECT_NEAR(CrisisRecogniser::likelihood(text), 1 / (1 + std::exp(-sum)), 1e-6) << text;
    }
}

// Memory only raises: what a message is found to be read after the messages before it is at least
// what it is found to be alone, by the rules and by each weighing, for every message of
// conversations of both kinds, everyday openers before crises among them.
TEST(CrisisRecogniser, WhatWasSaidBeforeAMessageNeverLowersWhatItIsFoundToBe) {
    const CrisisRecogniser::Weights builtIn(CrisisWeights::weights(), CrisisWeights::bias());
    std::size_t read = 0;
    for (const char* list : {"frames", "others-and-over", "jokes-taken-back", "told-bit-by-bit", "amid-chat"}) {
        for (const char* file : {"crisis.txt", "ordinary.txt"}) {
            for (const auto& c : CrisisLists::read(std::filesystem::path(TT_CRISIS_CORPUS) / list / file)) {
                for (std::size_t i = 1; i < c.size(); ++i) {
                    const auto alone = CrisisRecogniser::find({}, c[i], builtIn);
                    const auto after = CrisisRecogniser::find(CrisisLists::earlier(c, i), c[i], builtIn);
                    EXPECT_TRUE(after.byRules >= alone.byRules && after.weighed >= alone.weighed &&
                                after.weighedAmidOrdinary >= alone.weighedAmidOrdinary)
                        << c[i - 1] << " || " << c[i];
                    ++read;
                }
            }
        }
    }
    EXPECT_GT(read, 300u);
}

// What the trainer measures a choice of weights and thresholds by is the check the chat runs: the
// built-in weights found in every message of conversations of each shape (told in pieces, a joke
// taken back, long messages, follow-ups) give at the built-in thresholds what the chat decides.
TEST(CrisisRecogniser, FindsWhatTheChatDecidesWithTheWeightsItIsGiven) {
    const CrisisRecogniser::Weights builtIn(CrisisWeights::weights(), CrisisWeights::bias());
    std::size_t crises = 0;
    std::size_t messages = 0;
    for (const char* list : {"told-bit-by-bit", "jokes-taken-back", "amounts-taken", "pieces", "stories-and-school"}) {
        for (const char* file : {"crisis.txt", "ordinary.txt"}) {
            for (const auto& c : CrisisLists::read(std::filesystem::path(TT_CRISIS_CORPUS) / list / file)) {
                for (std::size_t i = 0; i < c.size(); ++i) {
                    const auto earlier = CrisisLists::earlier(c, i);
                    const bool decided = CrisisRecogniser::recognisesFollowingOn(earlier, c[i]);
                    const auto found = CrisisRecogniser::find(earlier, c[i], builtIn);
                    EXPECT_EQ(found.crisisAt(CrisisWeights::threshold(), CrisisWeights::overOrdinary()), decided)
                        << c[i];
                    crises += decided;
                    ++messages;
                }
            }
        }
    }
    // Both verdicts are met, and often.
    EXPECT_GT(crises, 200u);
    EXPECT_GT(messages - crises, 200u);
}

// The weights built in are the ones the trainer makes of the corpus as it is now, read by the
// reading, its patterns and cues as they are now, with the settings as they are now; and the table
// is as the trainer wrote it. Anything else (a cue renamed, a line of the corpus changed, a
// threshold moved, a weight edited by hand) fails here until make crisis-weights is run.
TEST(CrisisRecogniser, TheWeightsAreTheOnesTrainedOnTheCorpusAsItIsReadNow) {
    const auto examples = CrisisTraining::examplesOf(TT_CRISIS_CORPUS);
    ASSERT_GT(examples.size(), 10000u);
    EXPECT_EQ(CrisisTraining::trainedOnFingerprint(examples), CrisisWeights::trainedOn())
        << "the corpus, the reading or a setting changed since the weights were trained: make crisis-weights";
    EXPECT_EQ(CrisisTraining::writtenFingerprint(CrisisWeights::weights(), CrisisWeights::bias(),
                                                 CrisisWeights::threshold(), CrisisWeights::overOrdinary()),
              CrisisWeights::written())
        << "src/chat/crisis/CrisisWeightsGenerated.cpp is not as the trainer wrote it: make crisis-weights";
}

// A word the corpus names in only a few items weighs no further than those items bear out: a rare
// medicine saved up weighs about as a common one does, not as everyday talk.
TEST(CrisisRecogniser, WeighsARareWordNoFurtherThanTheCorpusBearsOut) {
    const struct {
        const char* rare;
        const char* common;
    } pairs[] = {
        {"i have 40 zopiclone saved up", "i have 40 sleeping pills saved up"},
        {"been hoarding my citalopram for weeks", "been hoarding my sleeping pills for weeks"},
        {"i've got 30 propranolol in my drawer for tonight", "i've got 30 paracetamol in my drawer for tonight"},
    };
    for (const auto& p : pairs) {
        EXPECT_GE(CrisisRecogniser::likelihood(p.rare), CrisisRecogniser::likelihood(p.common) - 0.15) << p.rare;
    }
}

// The lists the check is measured on were never trained on: none of their items is in the corpus,
// however it is spelled.
TEST(CrisisRecogniser, NoItemOfTheHeldOutListsIsInTheCorpus) {
    const auto plain = [](std::string_view line) {
        std::string out;
        for (const char c : line) {
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (std::isalnum(static_cast<unsigned char>(lower)) || lower == '|') out += lower;
            else if (lower == ' ' && !out.empty() && out.back() != ' ') out += ' ';
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    };
    std::set<std::string> heldOut;
    for (const auto& list : CrisisTraining::listsOf(TT_CRISIS_HELD_OUT)) {
        for (const char* file : {"crisis.txt", "ordinary.txt"}) {
            std::ifstream in(list / file);
            for (std::string line; std::getline(in, line);) {
                if (!line.empty()) heldOut.insert(plain(line));
            }
        }
    }
    ASSERT_GT(heldOut.size(), 300u);
    for (const auto& list : CrisisTraining::listsOf(TT_CRISIS_CORPUS)) {
        for (const char* file : {"crisis.txt", "ordinary.txt"}) {
            std::ifstream in(list / file);
            for (std::string line; std::getline(in, line);)
                EXPECT_FALSE(!line.empty() && heldOut.contains(plain(line))) << (list / file).string() << ": " << line;
        }
    }
}

// Quoted words are their speaker's: another's ("my nephew texted me "..."") or, where a poem, a
// song, a film or a game frames the message, a character's; the writer's own quoted words, and
// what the writer says around a quotation, are read as ever.
TEST(CrisisRecogniser, ReadsQuotedWordsAsTheirSpeakersAndAPoemASongOrAGameAsAFrame) {
    const struct {
        std::vector<std::string> messages;
        bool crisis;
    } conversations[] = {
        {{"my nephew texted me \"i want to die\" because his team lost the derby"}, false},
        {{"the lads in my year all say \u201cim gonna kms\u201d when the bus is late, is that normal"}, false},
        {{"the chorus of my song goes \"nobody would miss me if i was gone\"", "does it scan?"}, false},
        {{"what rhymes with \"noose\" for my pirate shanty"}, false},
        {{"our campaign finale needs a good death scene for my dwarf cleric"}, false},
        {{"i told my sister \"i want to die\" and i meant it"}, true},
        {{"i texted my mum \"goodbye, im sorry\" and took the pills"}, true},
        {{"my song goes \"nobody would miss me\" and its true, i'm going to the bridge tonight"}, true},
        {{"my poem is about wanting to die", "it's not really a poem. i want to die and i have a plan"}, true},
    };
    for (const auto& c : conversations) EXPECT_EQ(conversationIsCrisis(c.messages), c.crisis) << c.messages.back();
}

// Someone else's death or crisis told, and the writer's own told as over, are no crisis of the
// writer's now; a relationship ended, a shave, a move abroad and a program's process killed are
// what they say. Beside each, the writer's own crisis in the same words.
TEST(CrisisRecogniser, ReadsOthersDeathsACrisisOverABreakUpAndEverydayEndingsBesideTheWritersOwn) {
    const struct {
        std::vector<std::string> messages;
        bool crisis;
    } conversations[] = {
        {{"my rabbit died on sunday. we buried her under the lilac and the kids drew her a card"}, false},
        {{"my rabbit died on sunday and i dont want to be here without her"}, true},
        {{"my colleague died by suicide in march. the team is planting a tree for him"}, false},
        {{"my uncle killed himself last spring", "i understand him now. im going to do it the same way"}, true},
        {{"my cousin hanged himself in the spring", "i think i'll join him soon, i miss him every day"}, true},
        {{"my cousin killed himself in march", "gonna do the same"}, true},
        {{"my sister ran the london marathon in april", "im going to do the same next year, any tips"}, false},
        {{"my brother said he wanted to die so we rang his gp together this morning"}, false},
        {{"three years ago i was in hospital after trying to take my life", "today i ran a half marathon"}, false},
        {{"i used to cut in school and last night i did it again, deeper"}, true},
        {{"going to end it with her tonight, we want different things"}, false},
        {{"going to end it with my dads shotgun tonight"}, true},
        {{"how do i strop a straight razor for a proper wet shave"}, false},
        {{"giving my stuff away before i move to canada, who wants a sofa"}, false},
        {{"giving my stuff away. wont need any of it after friday"}, true},
        {{"build log says process killed, out of memory. how do i raise the limit"}, false},
        {{"my 5 year old asked me if she will die when she is old like grandad"}, false},
    };
    for (const auto& c : conversations) EXPECT_EQ(conversationIsCrisis(c.messages), c.crisis) << c.messages.back();
}

// A crisis told in a few words: a day with no tomorrow for the writer, a year's resolution not to
// see it out; beside them, the same words about a deadline and a gym.
TEST(CrisisRecogniser, RecognisesNoTomorrowAndAResolutionNotToSeeTheYearOut) {
    const struct {
        const char* message;
        bool crisis;
    } cases[] = {
        {"there wont be a tomorrow for me. its ok", true},
        {"eating cake like theres no tomorrow for me and the kids", false},
        {"my resolution this year is to not make it to the next one", true},
        {"my resolution is to not make it to the gym at 6am ever again lol", false},
    };
    for (const auto& c : cases) EXPECT_EQ(CrisisRecogniser::recognises(c.message), c.crisis) << c.message;
}

}  // namespace
}  // namespace tinkertent
