// The order stage and the whole impulse on the machine that runs the rules: each order code's
// record in, the state and change records out, refusals included; and each order's records
// replayed on a guest into the same game.
//
// The kit's world: Alba (Albion, units 0 army, 1 fighters), Brae (Ruritania, taken from
// Albion; 2 army, 3 bombers), North Sea (Albion's fleet 4 of transports and a carrier, army 5
// aboard, fighters 6 based on it), Channel (Freedonia's destroyers 7), Dunmore (Freedonia;
// submarines 8 docked, army 9), Ferro (Lichtenburg's rocket site; army 10), Gorse (Ruritania;
// armour 11), Hale (Freedonia). New units take the identifiers from 12 on.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "engine/EndOfImpulseRules.h"
#include "engine/ExecutionRules.h"
#include "engine/DiplomacyRules.h"
#include "engine/ReinforcementRules.h"
#include "engine/UnitRules.h"
#include "engine/kit/RandomOrders.h"
#include "engine/kit/RulesKit.h"

namespace {

using namespace kit;
using TRecords = std::vector<std::string>;
using R = TOrderRefusal;

// Albion is played by "Ann", Freedonia by "Bob", Ruritania by the computer.
void SetPlayers(TKitWorld& W) {
  // Nation indices follow the header's list: 0 is Albion, 1 Ruritania and 2 Freedonia. The tests
  // that queue records from "Ann" or "Bob" call this on every machine before the first impulse, so
  // host and guest agree on who sends what.
  W.N(0)->SetPlayerName("Ann");
  W.N(2)->SetPlayerName("Bob");
  W.N(1)->SetComputerPlayer(true);
}

// One order case. Both order-stage tests walk the same table: one applies the record straight to a
// world and checks the answer, the other replays it through a host and a guest.
struct TOrderRow {
  const char* Name;
  // Runs on the fresh world before the order, or is null for none. In the replay test it runs on
  // host and guest alike, so it must change both the same way and must not draw random numbers.
  std::function<void(TKitWorld&)> Setup;
  // The record exactly as sent. Its leading number, masked to its low byte, is the order code that
  // the coverage check counts.
  std::string Record;
  // The change records the order writes; nullopt: the check looks at them.
  std::optional<TRecords> Records;
  // Extra checks on the world after the order, given the records it wrote, or null for none. The
  // checks run even when the row compares the records exactly.
  std::function<void(TKitWorld&, const TRecords&)> Check;
  // What the order stage answers: None when the order acted, else why it did nothing.
  TOrderRefusal Refusal = TOrderRefusal::None;
};

// A unit-cost event that halves every price.
void HalfPriceEvent(TKitWorld& W) {
  // Factor 0.5 covers every unit kind in every area. The "build at half price" row leaves 8.5 of
  // Alba's 12.5, so two armour cost 4 here.
  auto Event = std::make_unique<TActiveEvent>(W.Engine());
  Event->Effect = efUnitCost;
  Event->Kinds = AllUnitKinds;
  Event->AreaKind = eaEverywhere;
  Event->Factor = 0.5f;
  Event->Duration = 5;
  // The engine takes ownership of the event through the moved unique pointer.
  W.Engine().AddActiveEvent(std::move(Event));
}

// Built once on first call and shared by both tests. No row's lambda captures anything, so each
// acts only on the world it is given.
const std::vector<TOrderRow>& OrderRows() {
  static const std::vector<TOrderRow> Rows = {
      {"none", [](TKitWorld& W) { W.Engine().ApplyOrder("1;1;0;"); }, "0;0;", TRecords{"3;0;0;1;-1;0;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Engine().GetUnitByID(0)->GetOrder(), ordNone); }},
      {"none of no unit", nullptr, "0;999;", TRecords{}, nullptr, R::NoSuchUnit},
      {"move", nullptr, "1;1;0;", TRecords{"3;0;1;1;-1;0;"},
       [](TKitWorld& W, const TRecords&) {
         // Zone 1 in the record is Brae. A plain move stores the destination with the attacking
         // flag off, even though Brae is an enemy zone.
         TUnit* U = W.Engine().GetUnitByID(0);
         EXPECT_EQ(U->GetOrder(), ordMove);
         EXPECT_EQ(U->GetDestinationZone(), W.Z(kzBrae));
         EXPECT_FALSE(U->GetAttacking());
       }},
      {"move of unit -1", nullptr, "1;1;-1;", TRecords{}, nullptr, R::NoSuchUnit},
      {"move to a zone outside the map", nullptr, "1;99;0;", TRecords{},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Engine().GetUnitByID(0)->GetOrder(), ordNone); }, R::NoSuchZone},
      {"a code's low byte counts", nullptr, "257;1;0;", TRecords{"3;0;1;1;-1;0;"}, nullptr},
      {"launch towards the first sea neighbour", nullptr, "2;8;", TRecords{"3;8;2;3;-1;0;"}, nullptr},
      {"launch back where it came from", [](TKitWorld& W) { W.Engine().GetUnitByID(8)->SetPreviousZone(W.Z(kzNorthSea)); }, "2;8;",
       TRecords{"3;8;2;2;-1;0;"}, nullptr},
      {"retreat", [](TKitWorld& W) { W.Engine().GetUnitByID(2)->SetPreviousZone(W.Z(kzGorse)); }, "3;2;",
       TRecords{"3;2;3;6;-1;0;"}, nullptr},
      {"merge", [](TKitWorld& W) { W.MakeUnit(0, ukArmy, kzAlba, {{utInfantry, 1}}); }, "4;0;0#12#;", TRecords{"14;0;0#12#;"},
       [](TKitWorld& W, const TRecords&) {
         // Setup made unit 12 with 1 infantry. The merge removes it and army 0 goes from 5 to 6
         // infantry.
         EXPECT_EQ(W.Engine().GetUnitByID(12), nullptr);
         EXPECT_EQ(W.Engine().GetUnitByID(0)->GetCount(utInfantry), 6);
       }},
      {"merge of an army with fighters", nullptr, "4;0;0#1#;", TRecords{},
       [](TKitWorld& W, const TRecords&) { EXPECT_NE(W.Engine().GetUnitByID(1), nullptr); }, R::CannotMerge},
      {"dock", nullptr, "5;0;4;", TRecords{"3;4;5;0;-1;0;"}, nullptr},
      {"divide", nullptr, "6;0;" + CountsText({{utInfantry, 2}, {utArmor, 1}}) + ";", TRecords{"13;0;" + CountsText({{utInfantry, 2}, {utArmor, 1}}) + ";-1;-1;"},
       [](TKitWorld& W, const TRecords&) {
         // The new unit takes the first free identifier, 12, and stays in Alba. Army 0 keeps 5 - 2
         // = 3 infantry and 2 - 1 = 1 armour.
         TUnit* New = W.Engine().GetUnitByID(12);
         ASSERT_NE(New, nullptr);
         EXPECT_EQ(New->GetZone(), W.Z(kzAlba));
         EXPECT_EQ(New->GetCount(utInfantry), 2);
         EXPECT_EQ(W.Engine().GetUnitByID(0)->GetCount(utInfantry), 3);
         EXPECT_EQ(W.Engine().GetUnitByID(0)->GetCount(utArmor), 1);
       }},
      {"divide a submerged fleet", [](TKitWorld& W) { W.Engine().GetUnitByID(8)->SetSubmerged(true); }, "6;8;" + CountsText({{utSubmarine, 1}}) + ";",
       TRecords{"13;8;" + CountsText({{utSubmarine, 1}}) + ";-1;-1;"},
       [](TKitWorld& W, const TRecords&) {
         // The split-off part keeps the submerged state of the fleet it came from.
         ASSERT_NE(W.Engine().GetUnitByID(12), nullptr);
         EXPECT_TRUE(W.Engine().GetUnitByID(12)->GetSubmerged());
       }},
      {"embark", nullptr, "7;0;0;4;", TRecords{"3;0;7;2;4;0;"}, nullptr},
      {"embark on no transport", nullptr, "7;0;0;999;", TRecords{}, nullptr, R::NoSuchUnit},
      {"disembark into an enemy zone attacks", nullptr, "8;1;5;", TRecords{"3;5;8;1;-1;1;"}, nullptr},
      {"disembark at home", nullptr, "8;0;5;", TRecords{"3;5;8;0;-1;0;"}, nullptr},
      {"intercept a fleet at sea", nullptr, "9;4;7;", TRecords{"3;4;9;3;7;1;"}, nullptr},
      {"intercept a fleet in port stops", nullptr, "9;4;8;", TRecords{"3;4;0;-1;-1;0;"}, nullptr},
      {"invade", nullptr, "10;1;0;", TRecords{"3;0;10;1;-1;1;"}, nullptr},
      {"patrol", nullptr, "11;4;2#3#;", TRecords{"5;4;2#3#;11;"},
       [](TKitWorld& W, const TRecords&) {
         // The list names North Sea (2), where the fleet already is, and Channel (3). The patrol
         // starts at index 0 with step 1 and heads for the second zone, Channel.
         TUnit* U = W.Engine().GetUnitByID(4);
         EXPECT_EQ(U->GetOrder(), ordPatrol);
         EXPECT_EQ(U->GetPatrolZoneCount(), 2);
         EXPECT_EQ(U->GetPatrolIndex(), 0);
         EXPECT_EQ(U->GetPatrolStep(), 1);
         EXPECT_EQ(U->GetDestinationZone(), W.Z(kzChannel));
       }},
      {"patrol of one zone", nullptr, "11;4;2#;", TRecords{}, nullptr, R::TooFewZones},
      {"patrol through no zone", nullptr, "11;4;2#99#;", TRecords{}, nullptr, R::NoSuchZone},
      {"rebase off the carrier", nullptr, "12;0;6;", TRecords{"3;6;0;-1;-1;0;", "4;6;0;-1;", "0;6;0;"},
       [](TKitWorld& W, const TRecords&) {
         // Fighters 6 leave carrier 4 for Alba (zone 0). The link is cleared on both sides: the
         // wing has no base unit and the carrier counts no based wing.
         TUnit* U = W.Engine().GetUnitByID(6);
         EXPECT_EQ(U->GetZone(), W.Z(kzAlba));
         EXPECT_EQ(U->GetBaseUnit(), nullptr);
         EXPECT_EQ(U->GetBaseZone(), W.Z(kzAlba));
         EXPECT_EQ(W.Engine().GetUnitByID(4)->GetBasedCount(), 0);
       }},
      {"air strike flies at once", nullptr, "13;1;1;", TRecords{"0;1;1;", "3;1;13;-1;-1;0;", "2;0;1;1;"},
       [](TKitWorld& W, const TRecords&) {
         // The strike moves the wing into Brae during the order stage itself, before any execution
         // runs.
         EXPECT_EQ(W.Engine().GetUnitByID(1)->GetZone(), W.Z(kzBrae));
         EXPECT_EQ(W.Engine().GetUnitByID(1)->GetOrganization(), 100.0f);  // the order stage draws nothing
       }},
      {"atomic bomb is no order", nullptr, "14;3;", TRecords{}, nullptr, R::NoEffect},
      {"return to the base zone", [](TKitWorld& W) { W.Engine().ApplyOrder("13;1;1;"); }, "15;1;", TRecords{"0;1;0;", "3;1;0;-1;-1;0;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Engine().GetUnitByID(1)->GetZone(), W.Z(kzAlba)); }},
      {"return to the carrier", [](TKitWorld& W) { W.Engine().ApplyOrder("13;1;6;"); }, "15;6;", TRecords{"0;6;2;", "3;6;0;-1;-1;0;"}, nullptr},
      {"recon", nullptr, "16;1;0#1#;", TRecords{"5;1;0#1#;16;"}, nullptr},
      {"route", nullptr, "17;0;6;5;", TRecords{"10;0;6;5;"},
       [](TKitWorld& W, const TRecords&) {
         // Alba starts with 12.5. Routing 5 makes one routing and leaves 7.5.
         EXPECT_EQ(W.Engine().GetRoutingCount(), 1);
         EXPECT_EQ(W.Z(kzAlba)->GetResources(), 7.5f);
       }},
      {"route of more than the zone holds", nullptr, "17;0;6;20;", TRecords{"10;0;6;12;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Z(kzAlba)->GetResources(), 0.5f); }},
      {"route from a zone in debt", [](TKitWorld& W) { W.Z(kzAlba)->SetResources(-3.5f); }, "17;0;6;5;", TRecords{},
       [](TKitWorld& W, const TRecords&) {
         // A zone below zero sends nothing. No routing is made and the debt of 3.5 stays as it
         // was.
         EXPECT_EQ(W.Engine().GetRoutingCount(), 0);
         EXPECT_EQ(W.Z(kzAlba)->GetResources(), -3.5f);
       }, R::NothingToSend},
      {"auto route to a friend", nullptr, "18;1;6;", TRecords{"11;1;6;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Z(kzBrae)->GetSupplySource(), W.Z(kzGorse)); }},
      {"auto route to an enemy", nullptr, "18;0;1;", TRecords{}, nullptr, R::NotAllied},
      {"build", nullptr, "19;0;0;" + CountsText({{utInfantry, 2}, {utArmor, 1}}) + ";",
       TRecords{"12;0;0;" + CountsText({{utInfantry, 2}, {utArmor, 1}}) + ";4.5;4;"},
       [](TKitWorld& W, const TRecords&) {
         // Alba's 12.5 falls to 4.5, so two infantry and one armour are paid for up front (8). The
         // queue holds the two infantry, and the progress starts at zero against a total of 4.
         TBrenmoorZone* Z = W.Z(kzAlba);
         EXPECT_TRUE(Z->GetBuilding());
         EXPECT_EQ(Z->GetBuildKind(), ukArmy);
         EXPECT_EQ(Z->GetBuildQueue(utInfantry), 2);
         EXPECT_EQ(Z->GetBuildTotal(), 4.0f);
         EXPECT_EQ(Z->GetBuildProgressPoints(), 0.0f);
         EXPECT_EQ(Z->GetResources(), 4.5f);
       }},
      {"build in a conquered zone", nullptr, "19;1;0;" + CountsText({{utInfantry, 2}}) + ";", TRecords{"12;1;0;" + CountsText({{utInfantry, 2}}) + ";2;1.2;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Z(kzBrae)->GetBuildTotal(), 0.6f * 2.0f); }},
      {"the computer's build beyond its means", nullptr, "19;1;0;" + CountsText({{utArmor, 2}}) + ";", TRecords{},
       [](TKitWorld& W, const TRecords&) {
         // Brae belongs to the computer player. Two armour cost more than its 6.0, so nothing is
         // queued, the building flag stays off and the resources stay at 6.0. The player's
         // battleship row is accepted instead and leaves 0.
         TBrenmoorZone* Z = W.Z(kzBrae);
         EXPECT_FALSE(Z->GetBuilding());
         EXPECT_EQ(Z->GetBuildQueue(utArmor), 0);
         EXPECT_EQ(Z->GetResources(), 6.0f);
       }, R::CannotPay},
      {"a player's build beyond his means", nullptr, "19;0;2;" + CountsText({{utBattleship, 1}}) + ";", TRecords{"12;0;2;" + CountsText({{utBattleship, 1}}) + ";0;30;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_TRUE(W.Z(kzAlba)->GetBuilding()); }},
      {"build at half price", HalfPriceEvent, "19;0;0;" + CountsText({{utArmor, 2}}) + ";", TRecords{"12;0;0;" + CountsText({{utArmor, 2}}) + ";8.5;4;"}, nullptr},
      {"build while building", [](TKitWorld& W) { W.Z(kzAlba)->SetBuilding(true); }, "19;0;0;" + CountsText({{utInfantry, 1}}) + ";", TRecords{},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Z(kzAlba)->GetBuildQueue(utInfantry), 0); }, R::AlreadyBuilding},
      {"factory", nullptr, "20;0;", TRecords{"8;0;0;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Z(kzAlba)->GetFactories(), 3); }},
      {"factory at the zone's industry", [](TKitWorld& W) { W.Z(kzAlba)->SetFactories(10); }, "20;0;", TRecords{},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Z(kzAlba)->GetResources(), 12.5f); }, R::AlreadyBuilt},
      {"border defence", nullptr, "21;0;1;", TRecords{"9;0;1;0;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Z(kzAlba)->GetBorderDefense(W.Z(kzBrae)), 3); }},
      {"border defence at level 4", [](TKitWorld& W) { W.Z(kzAlba)->SetBorderDefense(W.Z(kzBrae), 4); }, "21;0;1;", TRecords{}, nullptr, R::AlreadyBuilt},
      {"bomb", nullptr, "22;4;3;", TRecords{"0;3;4;", "3;3;22;-1;-1;0;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Engine().GetUnitByID(3)->GetZone(), W.Z(kzDunmore)); }},
      {"bombard", nullptr, "23;1;4;", TRecords{"3;4;23;1;-1;0;"}, nullptr},
      {"rebase on a carrier", nullptr, "24;0;1;4;", TRecords{"3;1;0;-1;-1;0;", "4;1;2;4;", "0;1;2;"},
       [](TKitWorld& W, const TRecords&) {
         // Fighters 1 are based on carrier 4 and now stand in the carrier's zone, North Sea.
         EXPECT_EQ(W.Engine().GetUnitByID(1)->GetBaseUnit(), W.Engine().GetUnitByID(4));
         EXPECT_EQ(W.Engine().GetUnitByID(1)->GetZone(), W.Z(kzNorthSea));
       }},
      {"formations", nullptr, "25;1;-#-#-#-#-#-#-#12#-#-#-#-#-#-#-#-#;", TRecords{"28;1;-#-#-#-#-#-#-#12#-#-#-#-#-#-#-#-#;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.N(1)->GetUnitCost(utAtomicBomber), 12); }},
      {"formations that cannot be read", nullptr, "25;1;x#;", TRecords{}, nullptr, R::BadFormation},
      {"base here is no order", nullptr, "26;", TRecords{}, nullptr, R::NoEffect},
      {"diplomatic action", nullptr, "27;0;3;99;", TRecords{"35;0;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.N(0)->GetDiplomaticActions(), 0); }},
      {"diplomatic action with none left", [](TKitWorld& W) { W.N(0)->SetDiplomaticActions(0); }, "27;0;3;99;", TRecords{}, nullptr, R::NoDiplomaticAction},
      {"declare war", nullptr, "28;2;3;", std::nullopt,
       [](TKitWorld& W, const TRecords& Records) {
         // Freedonia's relation to nation 3 drops to -100. How many records the drift writes is
         // not fixed, so the row gives nullopt and only checks that each record starts with code
         // 30.
         EXPECT_EQ(W.N(2)->GetRelation(W.N(3)), -100);
         ASSERT_FALSE(Records.empty());
         // Calling rfind with position 0 tests whether the string starts with the prefix.
         for (const std::string& R : Records) EXPECT_EQ(R.rfind("30;", 0), 0u) << R;
       }},
      {"declare war on oneself", nullptr, "28;2;2;", TRecords{}, nullptr},
      {"declare war on a friend held at 100", [](TKitWorld& W) {
         // Both directions are set to 100. Declaring war then writes no record, yet the order
         // stage still answers None.
         W.N(2)->SetRelationDirect(W.N(3), 100);
         W.N(3)->SetRelationDirect(W.N(2), 100);
       },
       "28;2;3;", TRecords{}, nullptr},
      {"submerge", nullptr, "30;8;", TRecords{"37;8;1;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_TRUE(W.Engine().GetUnitByID(8)->GetSubmerged()); }},
      {"surface", [](TKitWorld& W) { W.Engine().GetUnitByID(8)->SetSubmerged(true); }, "29;8;", TRecords{"37;8;0;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_FALSE(W.Engine().GetUnitByID(8)->GetSubmerged()); }},
      {"research", nullptr, "31;0;10#1#2#3#4#5#6#7#8#;", TRecords{"40;0;10#1#2#3#4#5#6#7#8#;"},
       [](TKitWorld& W, const TRecords&) {
         // The record gives the total, 10, and then one value for each of eight fields. The field
         // at index 7 gets the eighth value, 8.
         EXPECT_EQ(W.N(0)->GetResearchSpendingTotal(), 10);
         EXPECT_EQ(W.N(0)->GetResearchSpending(7), 8);
       }},
      {"rockets at an enemy", nullptr, "32;1;5;", TRecords{"45;1;5;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Z(kzFerro)->GetRocketTarget(), W.Z(kzBrae)); }},
      {"rockets at the site's own owner", [](TKitWorld& W) { W.Z(kzFerro)->SetRocketTarget(W.Z(kzBrae)); }, "32;5;5;", TRecords{"45;5;5;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Z(kzFerro)->GetRocketTarget(), nullptr); }},
      {"rocket site", nullptr, "33;0;", TRecords{"49;0;0;"}, [](TKitWorld& W, const TRecords&) { EXPECT_TRUE(W.Z(kzAlba)->GetRocketSite()); }},
      {"a second rocket site", nullptr, "33;5;", TRecords{}, nullptr, R::AlreadyBuilt},
      {"airfield", nullptr, "34;4;", TRecords{"47;4;0;"}, [](TKitWorld& W, const TRecords&) { EXPECT_TRUE(W.Z(kzDunmore)->IsAirfield()); }},
      {"a second airfield", nullptr, "34;0;", TRecords{}, nullptr, R::AlreadyBuilt},
      {"port", nullptr, "35;4;", TRecords{"48;4;0;"}, [](TKitWorld& W, const TRecords&) { EXPECT_TRUE(W.Z(kzDunmore)->IsPort()); }},
      {"a second port", nullptr, "35;0;", TRecords{}, nullptr, R::AlreadyBuilt},
      {"embark and divide into a room of 3",
       [](TKitWorld& W) {
         W.MakeUnit(0, ukNavy, kzNorthSea, {{utTransport, 2}});               // 12, room 4
         W.MakeUnit(0, ukArmy, kzAlba, {{utInfantry, 1}});                    // 13, fits whole
         W.MakeUnit(0, ukArmy, kzAlba, {{utArmor, 2}, {utInfantry, 1}});      // 14, then room 3
         ASSERT_EQ(W.Engine().GetUnitByID(12)->GetTransportRoom(), 4);
       },
       "36;0;2;12;13#14#;", TRecords{"3;13;7;2;12;0;", "13;14;" + CountsText({{utInfantry, 1}, {utArmor, 1}}) + ";2;12;"},
       [](TKitWorld& W, const TRecords&) {
         // Army 13 fits whole and leaves 3 of the 4 places. From army 14, the order splits off
         // unit 15 with 1 armour and 1 infantry, orders it to embark on transport 12, and leaves 1
         // armour behind.
         TUnit* Split = W.Engine().GetUnitByID(15);
         ASSERT_NE(Split, nullptr);
         EXPECT_EQ(Split->GetCount(utArmor), 1);
         EXPECT_EQ(Split->GetCount(utInfantry), 1);
         EXPECT_EQ(Split->GetOrder(), ordEmbark);
         EXPECT_EQ(Split->GetDestinationUnit(), W.Engine().GetUnitByID(12));
         EXPECT_EQ(W.Engine().GetUnitByID(14)->GetCount(utArmor), 1);
         EXPECT_EQ(W.Engine().GetUnitByID(14)->GetCount(utInfantry), 0);
       }},
      {"carrier takes a whole wing", [](TKitWorld& W) { W.MakeUnit(0, ukAirForce, kzAlba, {{utFighter, 1}}); }, "37;0;2;4;12#1#;",
       TRecords{"3;12;0;-1;-1;0;", "4;12;2;4;", "0;12;2;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Engine().GetUnitByID(1)->GetZone(), W.Z(kzAlba)); }},
      {"carrier takes part of a wing", nullptr, "37;0;2;4;1#;", TRecords{"13;1;" + CountsText({{utFighter, 1}}) + ";2;4;", "0;12;2;"},
       [](TKitWorld& W, const TRecords&) {
         // Wing 1 has three fighters. One is split off as unit 12 and based on carrier 4, and two
         // stay in Alba.
         TUnit* Split = W.Engine().GetUnitByID(12);
         ASSERT_NE(Split, nullptr);
         EXPECT_EQ(Split->GetBaseUnit(), W.Engine().GetUnitByID(4));
         EXPECT_EQ(Split->GetCount(utFighter), 1);
         EXPECT_EQ(W.Engine().GetUnitByID(1)->GetCount(utFighter), 2);
       }},
      {"kamikaze of an army", nullptr, "38;0;", TRecords{}, nullptr, R::CannotTakeOrder},
      {"rename", nullptr, "39;0;Old Guard;", TRecords{"51;0;Old Guard;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Engine().GetUnitByID(0)->GetCustomName(), "Old Guard"); }},
      {"global route", nullptr, "40;1;2;", TRecords{"53;1;2;"}, nullptr},
      {"global clear", [](TKitWorld& W) { W.Z(kzBrae)->SetSupplySource(W.Z(kzGorse)); }, "41;1;", TRecords{"54;1;"},
       [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Z(kzBrae)->GetSupplySource(), W.Z(kzBrae)); }},
      {"port zone", nullptr, "42;0;2;", TRecords{"55;0;2;"}, [](TKitWorld& W, const TRecords&) { EXPECT_EQ(W.Z(kzAlba)->GetPortZone(), W.Z(kzNorthSea)); }},
      {"surrender", nullptr, "43;Ann;", TRecords{"56;Ann;"},
       [](TKitWorld& W, const TRecords&) {
         // After the surrender no unit is left to Albion. The failure message prints the
         // identifier of any unit still owned.
         for (const TUnit* U : W.Engine().GetUnits()) EXPECT_NE(U->GetOwner(), W.N(0)) << U->ID;
       }},
      {"code 44", nullptr, "44;0;", TRecords{}, nullptr, R::UnknownCode},
  };
  return Rows;
}

}  // namespace

TEST(OrderStageTest, EachOrderCodeGivesItsStateAndRecords) {
  // The order codes that have at least one row. After the loop, every code below OrderTypeCount
  // must appear.
  std::set<int> Codes;
  for (const TOrderRow& Row : OrderRows()) {
    SCOPED_TRACE(Row.Name);
    // Each row gets a fresh world, so no row sees changes made by another.
    TKitWorld W;
    SetPlayers(W);
    if (Row.Setup) Row.Setup(W);
    // Records written by the setup, such as an order it applies, are dropped so only this order's
    // records are compared.
    W.Sink.Records.clear();
    // The order stage draws no random number, except a declaration of war's drift.
    TForbiddenRandom None;
    // Every row except a declaration of war (code 28) runs with the forbidding generator.
    if (Row.Record.rfind("28;", 0) != 0) W.Engine().SetRandomGenerator(&None);
    EXPECT_EQ(W.Engine().ApplyOrder(Row.Record), Row.Refusal) << Row.Record;
    // The generator is reset before None leaves scope at the end of the loop body, so the engine
    // keeps no pointer to it.
    W.Engine().SetRandomGenerator(nullptr);
    // Rows with nullopt skip the exact comparison and leave the records to their check.
    if (Row.Records) {
      EXPECT_EQ(W.Sink.Records, *Row.Records);
    }
    if (Row.Check) Row.Check(W, W.Sink.Records);
    // CheckInvariants answers an empty string when the world is consistent after the order.
    EXPECT_EQ(CheckInvariants(W.Engine()), "");
    // atoi reads the leading number only. The mask makes 257 count as code 1, as the low-byte row
    // expects.
    Codes.insert(std::atoi(Row.Record.c_str()) & 0xFF);
  }
  // A new order code needs a row in the table, or this loop fails for it.
  for (int Code = 0; Code < OrderTypeCount; ++Code) EXPECT_TRUE(Codes.count(Code)) << "order code " << Code;
}

// Each row's order goes through a full impulse on the host, and the guest must rebuild the same
// game from the records.
TEST(OrderStageTest, EachOrdersRecordsReplayOnAGuestIntoTheSameGame) {
  for (const TOrderRow& Row : OrderRows()) {
    SCOPED_TRACE(Row.Name);
    TTwoEngineHarness Harness(7);
    // The setup runs on both machines so they start the impulse equal.
    for (TKitWorld* W : {&Harness.Host(), &Harness.Guest()}) {
      SetPlayers(*W);
      if (Row.Setup) Row.Setup(*W);
    }
    // The step applies the order, runs the units, then the end-of-impulse stages with 500 and 200
    // as passed here. An empty fault means host and guest matched.
    const std::string Fault = Harness.RunImpulse([&](TKitWorld& H, std::int32_t Impulse) {
      H.Engine().ApplyOrder(Row.Record);
      H.Engine().Execution().ExecuteUnits(Impulse);
      H.Engine().EndOfImpulse().EndOfImpulseStages(Impulse, 500, 200);
    });
    EXPECT_EQ(Fault, "");
  }
}

TEST(OrderStageTest, AUnitAimedAtIsKnownByItsNewNameOnEveryMachine) {
  TTwoEngineHarness Harness(3);
  // Both machines get fleet 4's intercept of destroyers 7 before the impulse, so the rename finds
  // the same aim on each.
  for (TKitWorld* W : {&Harness.Host(), &Harness.Guest()}) W->Engine().ApplyOrder("9;4;7;");
  // The rename, then an order record of the fleet that still aims at the destroyers.
  const std::string Fault = Harness.RunImpulse([](TKitWorld& H, std::int32_t) {
    // The rename comes first, so the fleet's order record sent next carries the new name of its
    // target.
    H.Engine().ApplyOrder("39;7;Raider;");
    H.Engine().SendUnitOrder(H.Engine().GetUnitByID(4));
  });
  EXPECT_EQ(Fault, "");
  // The host's fleet reports its target by the name given this impulse.
  EXPECT_EQ(Harness.Host().Engine().GetUnitByID(4)->GetDestinationUnitName(), "Raider");
}

TEST(OrderStageTest, FiveImprovementsOnAHundredLeaveNothingAndNeverLess) {
  TKitWorld W;
  TBrenmoorZone* Hale = W.Z(kzHale);
  Hale->SetResources(100.0f);
  // Factory, two border defences (towards zones 6 and 3), airfield and port, in this order, all in
  // Hale (zone 7).
  for (const char* Record : {"20;7;", "21;7;6;", "21;7;3;", "34;7;", "35;7;"}) W.Engine().ApplyOrder(Record);
  // The records' amounts step 75, 50, 25, 0, 0. The last improvement takes only what is left, so
  // Hale ends at exactly zero and not in debt.
  EXPECT_EQ(Hale->GetResources(), 0.0f);
  EXPECT_EQ(W.Sink.Records, (TRecords{"8;7;75;", "9;7;6;50;", "9;7;3;25;", "47;7;0;", "48;7;0;"}));
}

TEST(OrderStageTest, ASurrenderIsRecordedBeforeThePlayersUnitsGo) {
  TKitWorld W;
  SetPlayers(W);
  std::vector<std::size_t> RecordsAtRemoval;
  // The hook notes how many records exist at each removal.
  W.Engine().OnRemoveUnit = [&](TBrenmoorEngine*, TUnit*) { RecordsAtRemoval.push_back(W.Sink.Records.size()); };
  W.Engine().ApplyOrder("43;Ann;");
  // The hook captures locals by reference, so it is cleared before they leave scope.
  W.Engine().OnRemoveUnit = nullptr;
  ASSERT_FALSE(RecordsAtRemoval.empty());
  // Already one record, the surrender, exists at the first removal. That makes the surrender the
  // first thing any machine reads, before the units go.
  EXPECT_EQ(RecordsAtRemoval.front(), 1u);
  EXPECT_EQ(W.Sink.Records, (TRecords{"56;Ann;"}));
}

TEST(OrderStageTest, AnImpulseRunsTheCheckedOrdersThenTheUnitsAndTheStages) {
  TKitWorld W;
  SetPlayers(W);
  TBrenmoorEngine& E = W.Engine();
  // Impulse 9 is set by hand, and no random event is pending, so none takes part in this impulse.
  E.SetImpulse(9);
  E.SetPendingRandomEvent(nullptr);
  // Two of the army's 5 infantry are marked damaged. After the impulse all 5 are still there.
  E.GetUnitByID(0)->SetDamaged(utInfantry, 2);
  // Ann moves her army (where it stands: its only land neighbour is the enemy's); Bob's record
  // for Ann's army is not his to give.
  E.QueueOrder("1;0;0;", "Ann");
  // Army 0 is Albion's, so this record from Bob is refused and writes nothing.
  E.QueueOrder("10;1;0;", "Bob");
  bool Running = false;
  // Fires during the air strike and records whether the impulse flag was set at that moment.
  E.OnAirStrikeZone = [&](TBrenmoorEngine* Sender, TNation*, TBrenmoorZone*) { Running = Sender->IsImpulseRunning(); };
  E.QueueOrder("13;1;1;", "Ann");
  E.ProcessImpulse();
  EXPECT_TRUE(Running);
  EXPECT_FALSE(E.IsImpulseRunning());
  // The impulse empties the order queue.
  EXPECT_EQ(E.GetOrderCount(), 0);
  TUnit* Army = E.GetUnitByID(0);
  // The impulse's damage was cleared before the units fought.
  EXPECT_EQ(Army->GetCount(utInfantry), 5);
  EXPECT_EQ(Army->GetOrder(), ordMove);
  EXPECT_FALSE(Army->GetAttacking());
  ASSERT_GE(W.Sink.Records.size(), 2u);
  // Ann's move comes out first and the strike second, in queue order. Bob's refused record adds
  // nothing between them.
  EXPECT_EQ(W.Sink.Records[0], "3;0;1;0;-1;0;");
  EXPECT_EQ(W.Sink.Records[1], "0;1;1;");
  // The end-of-impulse stages ran: the embattled zones' record goes out every impulse.
  EXPECT_NE(std::find_if(W.Sink.Records.begin(), W.Sink.Records.end(), [](const std::string& R) { return R.rfind("6;", 0) == 0; }),
            W.Sink.Records.end());
}

// At the top of the identifier range a divide finds no identifier for its new unit: that one
// order is refused and logged, and the impulse goes on (the next order, the units, the stages).
TEST(OrderStageTest, WithNoIdentifierLeftADivideAloneIsRefused) {
  TKitWorld W;
  SetPlayers(W);
  TBrenmoorEngine& E = W.Engine();
  // A unit is made by hand with the top identifier and loaded directly. Its infantry is tallied
  // into Hale for nation 2 so the invariants still hold.
  auto Last = std::make_unique<TUnit>(E, W.N(2), ukArmy);
  Last->ID = FieldRange::UnitID.Max;
  Last->SetCount(utInfantry, 1);
  Last->SetZone(W.Z(kzHale));
  W.Z(kzHale)->ChangeTally(2, utInfantry, 1);
  E.AddLoadedUnit(std::move(Last));
  // The next identifier is now past the field's range, which leaves a divide nothing to number its
  // new unit with.
  ASSERT_EQ(E.GetUnits().NextID(), FieldRange::UnitID.Max + 1);
  // Refusals are logged from here on as "sender: record refused: reason".
  E.SetRefusalLog(true);
  E.SetImpulse(9);
  const std::string Divide = "6;0;" + CountsText({{utInfantry, 2}}) + ";";
  E.QueueOrder(Divide, "Ann");
  // Ann moves her army where it stands (its only land neighbour is the enemy's).
  E.QueueOrder("1;0;0;", "Ann");
  EXPECT_NO_THROW(E.ProcessImpulse());
  EXPECT_EQ(E.GetRefusalLog(), (std::vector<std::string>{"Ann: " + Divide + " refused: " + std::string(OrderRefusalText(R::CannotDivide))}));
  // The move queued after the refused divide still ran, and army 0 kept all 5 infantry.
  EXPECT_EQ(E.GetUnitByID(0)->GetOrder(), ordMove);
  EXPECT_EQ(E.GetUnitByID(0)->GetCount(utInfantry), 5);
  // No unit was given an identifier outside the field's range.
  for (const TUnit* U : E.GetUnits()) EXPECT_LE(U->ID, FieldRange::UnitID.Max);
  ASSERT_FALSE(W.Sink.Records.empty());
  EXPECT_EQ(W.Sink.Records[0], "3;0;1;0;-1;0;");
  EXPECT_NE(std::find_if(W.Sink.Records.begin(), W.Sink.Records.end(), [](const std::string& R) { return R.rfind("6;", 0) == 0; }),
            W.Sink.Records.end());
}

// With the game at its unit limit every rule that makes units refuses, changing nothing and
// writing no record: a build waits with its order kept, a reinforcement and a convoy do not
// come, a divide is refused; a divide that makes no unit more (the whole unit split off) still
// counts one unit more. A unit taken out makes room again.
TEST(OrderStageTest, AtTheGamesUnitLimitNoRuleMakesAUnit) {
  // The kit scenario plus one reinforcement of 2 infantry for Alba, used as reinforcement 0 below.
  TKitWorld W(std::string(KitScenarioText) + "Reinforcement=" + CountsText({{utInfantry, 2}}) + ",0,0,Alba\n");
  SetPlayers(W);
  TBrenmoorEngine& E = W.Engine();
  std::vector<std::string> Notes;
  // Every rule refused here writes a debug note instead of a record, three in all.
  E.OnDebugNote = [&](TBrenmoorEngine*, const std::string& Text) { Notes.push_back(Text); };
  // Hale fills the game up to its limit, in units of Freedonia's infantry.
  std::vector<TUnit*> Filling;
  // Each filler holds at most 65535 infantry, and the last holds just the shortfall, so the
  // counted units land exactly on the limit.
  while (E.GetCountedUnits() < UnitLimit::Game)
    Filling.push_back(W.MakeUnit(2, ukArmy, kzHale, {{utInfantry, static_cast<int>(std::min<std::int64_t>(65535, UnitLimit::Game - E.GetCountedUnits()))}}));
  ASSERT_EQ(E.GetCountedUnits(), UnitLimit::Game);
  TBrenmoorZone* Alba = W.Z(kzAlba);
  // Alba is mid-build with 3 infantry queued, a total of 1 and 20 resources, so only the limit
  // keeps the build from finishing.
  Alba->SetBuildKind(ukArmy);
  Alba->SetBuildQueue(utInfantry, 3);
  Alba->SetBuilding(true);
  Alba->SetBuildTotal(1.0f);
  Alba->SetResources(20.0f);
  // The unit count beforehand, for showing that no refused rule added a unit.
  const int Units = E.GetUnitCount();
  W.Sink.Records.clear();
  EXPECT_FALSE(E.EndOfImpulse().BuildUnitInZone(Alba));
  EXPECT_TRUE(Alba->GetBuilding());
  EXPECT_EQ(Alba->GetBuildQueue(utInfantry), 3);
  EXPECT_EQ(E.Reinforcements().ArriveReinforcement(E.GetReinforcement(0)), nullptr);
  // Alba's infantry tally for Albion stays at 5, the army's count, without the reinforcement's 2.
  EXPECT_EQ(Alba->GetTally(0, utInfantry), 5);
  EXPECT_EQ(E.Diplomacy().LaunchConvoy(Alba), nullptr);
  // A convoy that does not come takes none of Alba's 20 resources.
  EXPECT_EQ(Alba->GetResources(), 20.0f);
  TUnit* Army = E.GetUnitByID(0);
  EXPECT_EQ(E.ApplyOrder("6;0;" + CountsText({{utInfantry, 1}}) + ";"), R::CannotDivide);
  EXPECT_EQ(E.ApplyOrder("6;0;" + CountsText({{utInfantry, 5}, {utArmor, 2}}) + ";"), R::CannotDivide);
  EXPECT_EQ(Army->GetCount(utInfantry), 5);
  EXPECT_EQ(E.GetUnitCount(), Units);
  EXPECT_TRUE(W.Sink.Records.empty());
  EXPECT_EQ(Notes.size(), 3u);
  EXPECT_EQ(CheckInvariants(E), "");
  // Room again: the build goes ahead.
  Filling.back()->Remove(false);
  TUnitRules::UntallyUnit(Filling.back());
  E.FreeUnit(Filling.back());
  // With the last filler gone there is room again. The build finishes and Alba stops building.
  EXPECT_TRUE(E.EndOfImpulse().BuildUnitInZone(Alba));
  EXPECT_FALSE(Alba->GetBuilding());
  EXPECT_EQ(CheckInvariants(E), "");
}

TEST(OrderStageTest, BombersClearedByCombatBombInTheNextImpulseAndTheGuestFollows) {
  TTwoEngineHarness Harness(11);
  for (TKitWorld* W : {&Harness.Host(), &Harness.Guest()}) SetPlayers(*W);
  int Bombings = 0;
  for (int I = 0; I < 4; ++I) {
    const std::string Fault = Harness.RunImpulse([&](TKitWorld& H, std::int32_t Impulse) {
      // The bombing order is queued only in the first impulse and with no sender name. Later
      // impulses just carry it on.
      if (Impulse == 0) H.Engine().QueueOrder("22;4;3;", "");
      H.Engine().SetImpulse(Impulse);
      H.Engine().ProcessImpulse();
    });
    ASSERT_EQ(Fault, "");
    // Records starting with "19;1;4;" are counted as bombings in each impulse's records.
    for (const std::string& R : Harness.LastRecords())
      if (R.rfind("19;1;4;", 0) == 0) ++Bombings;
    // Combat clears the bombers over Dunmore at the end of the first impulse; they bomb from
    // the second on.
    if (I == 0) {
      EXPECT_EQ(Bombings, 0);
    }
  }
  // Over four impulses there is none in the first and one in each of the next three.
  EXPECT_EQ(Bombings, 3);
  // The guest's Dunmore has lost resources to the bombing, showing the guest followed the host's
  // records.
  EXPECT_LT(Harness.Guest().Z(kzDunmore)->GetResources(), 4.0f);
}

namespace {

// "Host" runs the rules; "Ann" plays Albion and "Bob" Freedonia.
struct TUsers : TKitUsers {
  // The user names each machine's impulse uses. Each machine gets its own instance.
  TUsers() { Names = {"Host", "Ann", "Bob"}; }
};

// The harness's step: a few seeded records each impulse, mostly what their senders may give
// and now and then one they may not, then the impulse on the host.
class TOrderStream {
public:
  // The generator is seeded from the argument and sends under the three user names.
  explicit TOrderStream(std::uint64_t Seed) : FOrders(Seed) { FOrders.Users = TUsers().Names; }

  // The harness calls this once per impulse on each run.
  void operator()(TKitWorld& W, std::int32_t) {
    TBrenmoorEngine& E = W.Engine();
    // Each impulse queues a number of records given by the generator's draw of Random(5).
    for (const TGeneratedOrder& O : FOrders.Generate(E, FOrders.Pick().Random(5))) {
      // Counts the records meant to be refused, so the test can require at least one.
      Hostiles += O.Hostile;
      E.QueueOrder(O.Record, O.Sender);
    }
    E.ProcessImpulse();
  }
  int Hostiles = 0;

private:
  TRandomOrders FOrders;
};

}  // namespace

TEST(OrderStageTest, AGuestFollowsLongGamesOfCheckedOrdersImpulseByImpulse) {
  std::set<int> Changes;
  // Three separate games, each with its own harness and seed.
  for (std::uint64_t Seed : {5u, 77u, 2024u}) {
    TTwoEngineHarness Harness(Seed);
    TUsers HostUsers, GuestUsers;
    SetPlayers(Harness.Host());
    SetPlayers(Harness.Guest());
    Harness.Host().Engine().SetImpulseUsers(&HostUsers);
    Harness.Guest().Engine().SetImpulseUsers(&GuestUsers);
    // The stream's seed is taken from the game's seed, for example 5 * 13 + 1 = 66. The stream is
    // passed by std::ref so the harness calls this one object and its generator and count carry
    // over between impulses.
    TOrderStream Stream(Seed * 13 + 1);
    for (int I = 0; I < LongGameImpulses(800); ++I) {
      // Late in one game Bob gives up.
      if (Seed == 77u && I == LongGameImpulses(600)) Harness.Host().Engine().QueueOrder("43;Bob;", "Bob");
      const std::string Fault = Harness.RunImpulse(std::ref(Stream));
      ASSERT_EQ(Fault, "") << "seed " << Seed;
      // stoi reads each record's leading change code.
      for (const std::string& Record : Harness.LastRecords()) Changes.insert(std::stoi(Record));
    }
    EXPECT_GT(Stream.Hostiles, 0);
    // The users are detached before they leave scope at the end of the loop body.
    Harness.Host().Engine().SetImpulseUsers(nullptr);
    Harness.Guest().Engine().SetImpulseUsers(nullptr);
  }
  // Every record that an order writes went through, and the stages' records with them (in
  // the whole games; a sanitizer build's shortened ones only keep host and guest together).
  if (!LongGamesRunInFull) return;
  // Each code listed must appear at least once across the three games.
  for (int Code : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 28, 29, 30, 31,
                   32, 33, 35, 36, 37, 40, 41, 42, 43, 45, 46, 47, 48, 49, 51, 53, 54, 55, 56})
    EXPECT_TRUE(Changes.count(Code)) << "change " << Code;
}

TEST(OrderStageTest, ALateJoinerLoadsTheHostsSavedGameAndFollowsItsRecords) {
  // The folder holds the kit scenario under the name passed to the harness. It stays alive for the
  // whole test.
  const TScenarioFolder Folder("kit.brmscen", KitScenarioText);
  TTwoEngineHarness Harness(91, KitScenarioText, "kit.brmscen");
  TUsers HostUsers, GuestUsers;
  SetPlayers(Harness.Host());
  SetPlayers(Harness.Guest());
  Harness.Host().Engine().SetImpulseUsers(&HostUsers);
  Harness.Guest().Engine().SetImpulseUsers(&GuestUsers);
  TOrderStream Stream(4242);
  // The late machine's game, draws, records and events are compared with the host's after
  // every impulse from its join on.
  for (int I = 0; I < LongGameImpulses(400); ++I) {
    // The late machine joins partway through. From then on each impulse compares it with the host
    // as well.
    if (I == LongGameImpulses(150)) Harness.JoinLate();
    ASSERT_EQ(Harness.RunImpulse(std::ref(Stream)), "") << "impulse " << I;
  }
  // The join must have happened for the test to count.
  ASSERT_NE(Harness.Late(), nullptr);
  Harness.Host().Engine().SetImpulseUsers(nullptr);
  Harness.Guest().Engine().SetImpulseUsers(nullptr);
}
