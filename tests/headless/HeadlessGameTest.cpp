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
// count, a zone's owner) is found at the next comparison. What is changed is the United
// States', whose first turn comes at the seventh impulse: no order of another power's first
// turns reaches it.
TEST(HeadlessGame, AGuestThatLeavesTheHostsGameIsFoundOut) {
  const TCurrentFolder In(ProgramFolder);
  const TWorldText World = ReadWorldText(ProgramFolder, "Standard.brmscen");
  for (const bool Zone : {false, true}) {
    TComputerGame Game(1939, true, World);
    ASSERT_EQ(Game.RunImpulse(true), "");
    TBrenmoorEngine& Guest = Game.Guest()->Engine();
    const TNation* States = Guest.FindNation("United States");
    ASSERT_NE(States, nullptr);
    // The line of what was changed ("zone 5 " or "unit 130 "), and how the guest's begins now.
    std::string Key, Changed;
    if (Zone) {
      TBrenmoorZone* Held = nullptr;
      for (int Z = 0; Z < Guest.GetZoneCount() && !Held; ++Z)
        if (Guest.GetZone(Z)->GetOwner() == States) Held = Guest.GetZone(Z);
      ASSERT_NE(Held, nullptr);
      Held->SetOwner(Guest.GetNation(0));
      Key = "zone " + std::to_string(Held->GetIndex()) + " ";
      Changed = Key + "owner 0 ";
    } else {
      TUnit* Unit = nullptr;
      for (int U = 0; U < Guest.GetUnitCount() && !Unit; ++U)
        if (Guest.GetUnit(U)->GetOwner() == States) Unit = Guest.GetUnit(U);
      ASSERT_NE(Unit, nullptr);
      Unit->SetCount(utInfantry, static_cast<std::uint16_t>(Unit->GetCount(utInfantry) + 1));
      Key = Changed = "unit " + std::to_string(Unit->ID) + " ";
    }
    // An impulse without the comparison does not look.
    EXPECT_EQ(Game.RunImpulse(false), "");
    const std::string Fault = Game.RunImpulse(true);
    EXPECT_EQ(Fault.rfind("Impulse 2: the machines differ: host '", 0), 0u) << Fault;
    const auto LineOf = [&Key](const std::string& Game) {
      const std::size_t At = Game.find("\n" + Key);
      return At == std::string::npos ? std::string() : Game.substr(At + 1, Game.find('\n', At + 1) - At - 1);
    };
    const std::string GuestLine = LineOf(TComputerGame::SharedGame(Guest));
    EXPECT_EQ(GuestLine.rfind(Changed, 0), 0u) << GuestLine;
    EXPECT_NE(LineOf(TComputerGame::SharedGame(Game.Host().Engine())), GuestLine);
    // The unit's line is the first that differs; a zone that changed hands moves the nations'
    // shares, which come before it, or else it is its own line that differs.
    if (!Zone) {
      EXPECT_NE(Fault.find("guest '" + Changed), std::string::npos) << Fault;
    }
  }
}

}  // namespace
