// The headless game on the Standard world of the program folder: its world read as the game
// reads it, and a guest that leaves the host's game found out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/CurrentFolder.h"
#include "headless/ComputerGame.h"
#include "sprites/MapSet.h"
#include "support/ScratchFolder.h"

namespace {

const std::filesystem::path ProgramFolder = std::filesystem::path(BRENMOOR_BINARY_DIR) / "bin";

// The headless world has the map's size as the game reads it, from the headers of the map
// set's bitmaps: the storms' paths and the reinforcements' distances depend on it.
TEST(HeadlessGame, TheStandardWorldHasTheSizeOfItsBitmaps) {
  const TCurrentFolder In(ProgramFolder);
  const TWorldText World = ReadWorldText(ProgramFolder, "Standard.brmscen");
  EXPECT_EQ(World.MapFile, "Standard.brmmap");
  TComputerGame Game(1939, false, World);
  TZoneMap GameMap;
  LoadZoneMapFromFile(GameMap, "Standard.brmmap");
  const TMapExtent Extent = Game.Host().Map.GetExtent();
  EXPECT_EQ(Extent, GameMap.GetExtent());
  // The places of the elements alone would end short of the last tiles' edges.
  const TMapExtent Elements = TMapSet::Parse(World.Map, World.MapFile).GetExtent();
  EXPECT_GT(Extent.Width, Elements.Width);
  EXPECT_GT(Extent.Height, Elements.Height);
}

TEST(HeadlessGame, AWorldThatCannotBeReadIsNamed) {
  const TScratchFolder Folder("brenmoor-headless");
  Folder.Write("NoMap.brmscen", "Description=no map\nNationCount=0\n");
  Folder.Write("Lost.brmscen", "MapSet=maps\\lost.brmmap\nNationCount=0\n");
  const struct {
    const char* Scenario;
    std::string Message;
  } Cases[] = {
      {"None.brmscen", "cannot read " + (Folder.Path() / "None.brmscen").string()},
      {"NoMap.brmscen", "NoMap.brmscen names no map set"},
      {"Lost.brmscen", "cannot read " + (Folder.Path() / "maps\\lost.brmmap").string()},
  };
  for (const auto& C : Cases) {
    try {
      ReadWorldText(Folder.Path(), C.Scenario);
      ADD_FAILURE() << C.Scenario << " was read";
    } catch (const EBrenmoor& E) {
      EXPECT_EQ(E.what(), C.Message);
    }
  }
}

// The guest replays the host's game in step; a guest whose game has left the host's (a unit's
// count, a zone's owner) is found at the next comparison, with the place named.
TEST(HeadlessGame, AGuestThatLeavesTheHostsGameIsFoundOut) {
  const TCurrentFolder In(ProgramFolder);
  const TWorldText World = ReadWorldText(ProgramFolder, "Standard.brmscen");
  for (const bool Zone : {false, true}) {
    TComputerGame Game(1939, true, World);
    for (int I = 0; I < 8; ++I) ASSERT_EQ(Game.RunImpulse(true), "") << I;
    TBrenmoorEngine& Guest = Game.Guest()->Engine();
    std::string Expected;
    if (Zone) {
      TBrenmoorZone* Paris = nullptr;
      for (int Z = 0; Z < Guest.GetZoneCount() && !Paris; ++Z)
        if (Guest.GetZone(Z)->GetOwner() && Guest.GetZone(Z)->GetOwner()->GetName() == "France") Paris = Guest.GetZone(Z);
      ASSERT_NE(Paris, nullptr);
      Paris->SetOwner(Guest.GetNation(0));
      // The nations come first: Germany's share, which the zone raised at the upkeep.
      Expected = "nation Germany alive alliance Axis share ";
      EXPECT_NE(TComputerGame::SharedGame(Guest).find("zone " + std::to_string(Paris->GetIndex()) + " owner 0 "), std::string::npos);
    } else {
      TUnit* Unit = Guest.GetUnit(0);
      Unit->SetCount(utInfantry, static_cast<std::uint16_t>(Unit->GetCount(utInfantry) + 1));
      Expected = "unit " + std::to_string(Unit->ID) + " ";
    }
    // An impulse without the comparison does not look.
    EXPECT_EQ(Game.RunImpulse(false), "");
    const std::string Fault = Game.RunImpulse(true);
    EXPECT_NE(Fault.find("Impulse 9: the machines differ: host '"), std::string::npos) << Fault;
    EXPECT_NE(Fault.find("guest '" + Expected), std::string::npos) << Fault;
  }
}

}  // namespace
