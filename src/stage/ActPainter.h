#pragma once
// The apparatus and the performer of each act, drawn from the act's state. The performer is drawn
// through drawActFlea with the act's key, so a custom flea of that act performs in its looks.
// Drawing changes nothing: the sparkles some acts throw off are spawned by the frame.

#include "CannonAct.h"
#include "FireBreatherAct.h"
#include "JugglingAct.h"
#include "MotorcycleAct.h"
#include "StrongFleaAct.h"
#include "TightropeAct.h"
#include "TrapezeAct.h"
#include "UnicycleAct.h"
#include "flea/paint/FleaFigure.h"

class QPainter;

namespace tinkertent::ActPainter {

void draw(QPainter& painter, const TightropeAct& act, const ActPerformers& performers);
void draw(QPainter& painter, const TrapezeAct& act, const ActPerformers& performers);
void draw(QPainter& painter, const CannonAct& act, const ActPerformers& performers);
void draw(QPainter& painter, const StrongFleaAct& act, const ActPerformers& performers);
void draw(QPainter& painter, const UnicycleAct& act, const ActPerformers& performers);
void draw(QPainter& painter, const JugglingAct& act, const ActPerformers& performers);
// Each flame puff takes one of five flame colours, scattered anew by the act's phase every frame.
void draw(QPainter& painter, const FireBreatherAct& act, const ActPerformers& performers);
void draw(QPainter& painter, const MotorcycleAct& act, const ActPerformers& performers);

}  // namespace tinkertent::ActPainter
