// Whether an order may be given, as order entry, the computer players and the host all ask it:
// the reach of each kind of path with its limit, an air unit's and the rockets' reach, where an
// army lands or boards, whom a nation may attack and the border defence's strongest level.
// The kit's world: Alba (Albion's) - Brae (Ruritania's, at war with Albion) - Dunmore
// (Freedonia's) - Ferro on land; North Sea off Alba and Brae; Channel off Brae, Dunmore and Hale.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/OrderReach.h"
#include "engine/kit/TestWorld.h"

namespace {

using namespace kit;
using namespace OrderReach;

struct TReachRow {
  const char* Name;
  std::function<bool(TKitWorld&)> Test;
  bool Expected;
};

TEST(OrderReachTest, EachRuleAnswersAsTheOrdersNeedIt) {
  const auto Army = [](TKitWorld& W) { return W.MakeUnit(0, ukArmy, kzAlba, {{utInfantry, 1}}); };
  const std::vector<TReachRow> Rows = {
      // A dock or bombard path at sea may leave the sea once, with its last step.
      {"dock: from the sea onto the coast", [](TKitWorld& W) { return DockReaches(W.Engine(), W.Z(kzNorthSea), W.Z(kzAlba)); }, true},
      {"dock: across a sea, then onto the coast",
       [](TKitWorld& W) { return DockReaches(W.Engine(), W.Z(kzChannel), W.Z(kzAlba)); }, true},
      {"dock: the coast, then one land zone further (2000)",
       [](TKitWorld& W) { return DockReaches(W.Engine(), W.Z(kzChannel), W.Z(kzFerro)); }, false},
      {"dock: overland, two zones", [](TKitWorld& W) { return DockReaches(W.Engine(), W.Z(kzAlba), W.Z(kzDunmore)); }, false},
      // A move takes no blocked step: not onto an enemy's land, nor across the coast.
      {"move: to its own zone", [&](TKitWorld& W) { return MoveReaches(W.Engine(), Army(W), W.Z(kzAlba)); }, true},
      {"move: into an enemy's zone (1000)", [&](TKitWorld& W) { return MoveReaches(W.Engine(), Army(W), W.Z(kzBrae)); }, false},
      {"move: into an ally's zone",
       [&](TKitWorld& W) {
         W.Z(kzBrae)->SetOwner(W.N(0));
         return MoveReaches(W.Engine(), Army(W), W.Z(kzBrae));
       },
       true},
      {"move: out to sea", [&](TKitWorld& W) { return MoveReaches(W.Engine(), Army(W), W.Z(kzNorthSea)); }, false},
      {"move: without a unit", [](TKitWorld& W) { return MoveReaches(W.Engine(), nullptr, W.Z(kzAlba)); }, false},
      {"route: into an enemy's zone", [](TKitWorld& W) { return RouteReaches(W.Engine(), W.Z(kzAlba), W.Z(kzBrae)); }, false},
      {"route: into an ally's zone",
       [](TKitWorld& W) {
         W.Z(kzBrae)->SetOwner(W.N(0));
         return RouteReaches(W.Engine(), W.Z(kzAlba), W.Z(kzBrae));
       },
       true},
      // Resources go on their own to a zone beside, or to one the convoys reach by sea.
      {"auto-route: to itself, cancelling", [](TKitWorld& W) { return MayAutoRoute(W.Engine(), W.Z(kzAlba), W.Z(kzAlba)); }, true},
      {"auto-route: across the sea to a coast of its own",
       [](TKitWorld& W) {
         W.Z(kzHale)->SetOwner(W.N(0));
         return MayAutoRoute(W.Engine(), W.Z(kzAlba), W.Z(kzHale));
       },
       true},
      {"auto-route: inland, where no convoy docks",
       [](TKitWorld& W) {
         W.Z(kzFerro)->SetOwner(W.N(0));
         return MayAutoRoute(W.Engine(), W.Z(kzAlba), W.Z(kzFerro));
       },
       false},
      {"auto-route: to an enemy's coast", [](TKitWorld& W) { return MayAutoRoute(W.Engine(), W.Z(kzAlba), W.Z(kzBrae)); }, false},
      {"route: across the sea, no way over land",
       [](TKitWorld& W) {
         W.Z(kzHale)->SetOwner(W.N(0));
         return MayRouteResources(W.Engine(), W.Z(kzAlba), W.Z(kzHale));
       },
       false},
      // Air ranges and the rockets count the zones on the way.
      {"range: two zones within two", [](TKitWorld& W) { return WithinRange(W.Z(kzAlba), W.Z(kzDunmore), 2); }, true},
      {"range: two zones within one", [](TKitWorld& W) { return WithinRange(W.Z(kzAlba), W.Z(kzDunmore), 1); }, false},
      {"rockets: three zones", [](TKitWorld& W) { return RocketsReach(W.Z(kzAlba), W.Z(kzHale)); }, true},
      // Landings and fleets.
      {"land neighbour: a land zone beside", [](TKitWorld& W) { return IsLandNeighbour(W.Z(kzBrae), W.Z(kzAlba)); }, true},
      {"land neighbour: a sea zone beside", [](TKitWorld& W) { return IsLandNeighbour(W.Z(kzNorthSea), W.Z(kzAlba)); }, false},
      {"land neighbour: a land zone further", [](TKitWorld& W) { return IsLandNeighbour(W.Z(kzDunmore), W.Z(kzAlba)); }, false},
      {"sea neighbour: a sea zone beside", [](TKitWorld& W) { return IsSeaNeighbour(W.Z(kzNorthSea), W.Z(kzAlba)); }, true},
      {"sea neighbour: a sea zone further", [](TKitWorld& W) { return IsSeaNeighbour(W.Z(kzChannel), W.Z(kzAlba)); }, false},
      // Whom a nation may attack, and where its armies may go ashore.
      {"attack: an enemy's zone", [](TKitWorld& W) { return MayAttack(W.N(0), W.Z(kzBrae)); }, true},
      {"attack: its own zone", [](TKitWorld& W) { return MayAttack(W.N(0), W.Z(kzAlba)); }, false},
      {"attack: a neutral's zone, no war declared",
       [](TKitWorld& W) {
         W.N(0)->SetAttackWithoutWar(false);
         return MayAttack(W.N(0), W.Z(kzDunmore));
       },
       false},
      {"attack: without a nation", [](TKitWorld& W) { return MayAttack(nullptr, W.Z(kzBrae)); }, false},
      {"land on: an enemy's zone", [](TKitWorld& W) { return MayLandOn(W.N(0), W.Z(kzBrae)); }, true},
      {"land on: its own zone", [](TKitWorld& W) { return MayLandOn(W.N(0), W.Z(kzAlba)); }, true},
      {"land on: a neutral's zone, no war declared",
       [](TKitWorld& W) {
         W.N(0)->SetAttackWithoutWar(false);
         return MayLandOn(W.N(0), W.Z(kzDunmore));
       },
       false},
      {"land on: without a nation", [](TKitWorld& W) { return MayLandOn(nullptr, W.Z(kzAlba)); }, false},
      {"allied owner: a sea zone of no one", [](TKitWorld& W) { return OwnerAlliedWith(W.Z(kzNorthSea), W.N(0)); }, false},
      // The border defence grows to the strongest level and no further.
      {"border: a level more towards a neighbour", [](TKitWorld& W) { return MayRaiseBorderDefense(W.Z(kzAlba), W.Z(kzBrae)); }, true},
      {"border: one below the strongest",
       [](TKitWorld& W) {
         W.Z(kzAlba)->SetBorderDefense(W.Z(kzBrae), StrongestBorderDefense - 1);
         return MayRaiseBorderDefense(W.Z(kzAlba), W.Z(kzBrae));
       },
       true},
      {"border: at the strongest",
       [](TKitWorld& W) {
         W.Z(kzAlba)->SetBorderDefense(W.Z(kzBrae), StrongestBorderDefense);
         return MayRaiseBorderDefense(W.Z(kzAlba), W.Z(kzBrae)) || !BorderDefenseAtStrongest(W.Z(kzAlba), W.Z(kzBrae));
       },
       false},
      {"border: towards a zone that is no neighbour",
       [](TKitWorld& W) { return MayRaiseBorderDefense(W.Z(kzAlba), W.Z(kzDunmore)); }, false},
  };
  for (const TReachRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    TKitWorld W;
    EXPECT_EQ(Row.Test(W), Row.Expected);
    // No rule leaves the paths searched in another mode than it found them.
    EXPECT_EQ(W.Engine().GetPathMode(), 0);
  }
}

TEST(OrderReachTest, TheDockPathCostsTheLandingAndPutsThePathModeBack) {
  TKitWorld W;
  EXPECT_EQ(DockPathCost(W.Engine(), W.Z(kzNorthSea), W.Z(kzAlba)), UnreachableMoveCost);
  EXPECT_EQ(DockPathCost(W.Engine(), W.Z(kzChannel), W.Z(kzAlba)), UnreachableMoveCost + 1);
  EXPECT_EQ(DockPathCost(W.Engine(), W.Z(kzChannel), W.Z(kzFerro)), UnreachableDockCost);
  // Asked while the rules search at sea, it leaves them searching at sea.
  W.Engine().SetPathMode(1);
  EXPECT_EQ(DockPathCost(W.Engine(), W.Z(kzNorthSea), W.Z(kzAlba)), UnreachableMoveCost);
  EXPECT_EQ(W.Engine().GetPathMode(), 1);
}

}  // namespace
