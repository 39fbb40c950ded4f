// Convoys on the Standard world: the resources of a zone whose supply source lies across the
// sea sail in merchant ships and dock in the source. Estonia, held by the USSR, sends its
// resources by way of the Baltic: a port on the Black Sea is reached by sea, Stalingrad (inland,
// behind Rostov) is not, and no resources may be lost on the way.
#include <gtest/gtest.h>

#include "engine/DiplomacyRules.h"
#include "engine/ExecutionRules.h"
#include "engine/OrderReach.h"
#include "engine/StandardMachine.h"

namespace {

class ConvoyTest : public ::testing::Test {
protected:
  TStandardMachine M;
  TBrenmoorEngine& E = M.Engine;
  TNation* USSR = E.FindNation("USSR");
  TBrenmoorZone* Estonia = E.FindZoneByName("Estonia");
  TBrenmoorZone* Stalingrad = E.FindZoneByName("Stalingrad");

  void SetUp() override {
    ASSERT_TRUE(USSR && Estonia && Stalingrad);
    Estonia->SetOwner(USSR);
    Estonia->SetResources(40.0f);
  }
  TBrenmoorZone* BlackSeaPort() const {
    for (TZone* Z : E.FindZoneByName("Black Sea")->GetNeighbours()) {
      auto* Port = static_cast<TBrenmoorZone*>(Z);
      if (OrderReach::IsLand(Port) && Port->GetOwner() == USSR && Port->IsPort()) return Port;
    }
    return nullptr;
  }
  // The convoy's steps until it docks (and is gone) or the steps run out; every zone it stood in.
  std::vector<TBrenmoorZone*> Sail(std::int32_t ID, int Steps) {
    std::vector<TBrenmoorZone*> Path;
    for (int S = 0; S < Steps; ++S) {
      TUnit* Convoy = E.GetUnitByID(ID);
      if (!Convoy) break;
      E.Execution().ExecuteUnit(Convoy);
      if (TUnit* After = E.GetUnitByID(ID)) Path.push_back(After->GetZone());
    }
    return Path;
  }
};

TEST_F(ConvoyTest, AConvoyThatReachesItsSourceBySeaDeliversAllItCarries) {
  TBrenmoorZone* Port = BlackSeaPort();
  ASSERT_NE(Port, nullptr);
  Estonia->SetSupplySource(Port);
  const double Before = Port->GetResources();
  TUnit* Convoy = E.Diplomacy().LaunchConvoy(Estonia);
  ASSERT_NE(Convoy, nullptr);
  EXPECT_EQ(Convoy->GetCount(utMerchantShip), 8);
  const std::int32_t ID = Convoy->ID;
  for (TBrenmoorZone* Z : Sail(ID, 200)) EXPECT_TRUE(OrderReach::IsSea(Z)) << Z->GetName();
  EXPECT_EQ(E.GetUnitByID(ID), nullptr) << "the convoy docked";
  EXPECT_DOUBLE_EQ(Port->GetResources(), Before + 40.0);
}

TEST_F(ConvoyTest, NoConvoySailsForASourceNoShipReaches) {
  Estonia->SetSupplySource(Stalingrad);
  EXPECT_EQ(E.Diplomacy().LaunchConvoy(Estonia), nullptr);
  EXPECT_FLOAT_EQ(Estonia->GetResources(), 40.0f) << "the resources stay at home";
}

TEST_F(ConvoyTest, AFleetUnderADockOrderGoesAshoreOnlyInItsPort) {
  // A convoy already at sea for Stalingrad (sent before the way was judged): it may come as
  // near as the sea goes, and stays afloat with its cargo.
  TBrenmoorZone* BlackSea = E.FindZoneByName("Black Sea");
  Estonia->SetSupplySource(Stalingrad);
  TUnit* Convoy = E.Diplomacy().ReplayConvoy(Estonia, 8, 0.0f, BlackSea);
  ASSERT_NE(Convoy, nullptr);
  const std::int32_t ID = Convoy->ID;
  for (TBrenmoorZone* Z : Sail(ID, 20)) EXPECT_TRUE(OrderReach::IsSea(Z)) << Z->GetName();
  ASSERT_NE(E.GetUnitByID(ID), nullptr);
  EXPECT_EQ(E.GetUnitByID(ID)->GetCount(utMerchantShip), 8) << "every ship keeps its cargo";
}

}  // namespace
