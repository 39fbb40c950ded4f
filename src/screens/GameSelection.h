#pragma once
// What the game screen has chosen: the nation whose orders and status it shows among those played
// on this machine, the zone selected on the map and the units selected in its list. The main
// window holds it; its parts (the orders panel, the game's steps and happenings, the lobby's
// chat) read and change it as the player clicks and as the impulses go by.
#include <vector>

class TBrenmoorZone;
class TNation;
class TUnit;

struct TGameSelection {
  // The nation the status bar and the orders speak for (nullptr before a game, or when none of
  // this machine's nations is left).
  TNation* CurrentNation = nullptr;
  // The nations played on this machine, in the nation chooser's order.
  std::vector<TNation*> LocalNations;
  // The zone selected on the map (nullptr: none) and the units selected in its list.
  TBrenmoorZone* Zone = nullptr;
  std::vector<TUnit*> Units;
};
