// The main window's parts and the includes between them. Each part takes what it needs of the
// window as a hooks struct, so none includes the window's header, and a part uses another part
// only where the table below says so: the parts form no cycle, and a part that reaches another
// part's widgets or steps outside its place is named with the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// A part: its header's name under src/ui (the .h and the .cpp of that name are its files) and
// the parts it may include. The main window (MainForm*.cpp) makes them all and may include any.
struct TPart {
  std::string_view Name;
  std::vector<std::string_view> Uses;
};

const std::vector<TPart> Parts = {
    {"GameSounds", {}},
    {"TitleScreen", {}},
    {"SetupScreen", {}},
    {"ScriptEditorScreen", {}},
    {"SavedGames", {}},
    {"LobbyLogin", {}},
    {"LobbyScreen", {}},
    // The happenings and the orders panel play the game's sounds.
    {"GameHappenings", {"GameSounds"}},
    {"OrdersPanel", {"GameSounds"}},
    // A game's start, impulses and end use the set-up screen's scripts and flags, the orders
    // panel's refreshes and records, the happenings' panels and blasts, and the sounds.
    {"GameSteps", {"GameSounds", "GameHappenings", "OrdersPanel", "SetupScreen"}},
};

constexpr std::string_view WindowHeader = "MainForm";

const TPart* FindPart(std::string_view Name) {
  for (const TPart& P : Parts)
    if (P.Name == Name) return &P;
  return nullptr;
}

// The name between "ui/" and ".h" of an #include "ui/X.h" line ("" for any other line).
std::string UiInclude(std::string_view Line) {
  while (!Line.empty() && (Line.front() == ' ' || Line.front() == '\t')) Line.remove_prefix(1);
  if (!Line.starts_with("#")) return "";
  Line.remove_prefix(1);
  while (!Line.empty() && (Line.front() == ' ' || Line.front() == '\t')) Line.remove_prefix(1);
  if (!Line.starts_with("include")) return "";
  const std::size_t Open = Line.find("\"ui/");
  if (Open == std::string_view::npos) return "";
  const std::size_t Close = Line.find(".h\"", Open);
  if (Close == std::string_view::npos) return "";
  return std::string(Line.substr(Open + 4, Close - Open - 4));
}

// Every include of a part or the window by a part's files under Root that the table does not
// allow, "file:line: what", in the table's order.
std::vector<std::string> ScanParts(const fs::path& Root) {
  std::vector<std::string> Problems;
  for (const TPart& Part : Parts) {
    for (const char* Ext : {".h", ".cpp"}) {
      const fs::path File = Root / "src/ui" / (std::string(Part.Name) + Ext);
      if (!fs::exists(File)) {
        if (std::string_view(Ext) == ".h") Problems.push_back("src/ui/" + std::string(Part.Name) + ".h: a part that is not there");
        continue;
      }
      std::ifstream In(File, std::ios::binary);
      std::string Line;
      for (int Number = 1; std::getline(In, Line); ++Number) {
        const std::string Name = UiInclude(Line);
        if (Name.empty() || Name == Part.Name) continue;
        const std::string Where = fs::relative(File, Root).generic_string() + ":" + std::to_string(Number) + ": ";
        if (Name == WindowHeader)
          Problems.push_back(Where + std::string(Part.Name) + " includes the main window; it takes hooks instead");
        else if (FindPart(Name) && std::find(Part.Uses.begin(), Part.Uses.end(), Name) == Part.Uses.end())
          Problems.push_back(Where + std::string(Part.Name) + " includes the part " + Name + ", which it may not use");
      }
    }
  }
  return Problems;
}

// The parts of the table in an order where each comes after those it uses; empty when the
// uses form a cycle.
std::vector<std::string_view> PartsInOrder() {
  std::vector<std::string_view> Order;
  std::set<std::string_view> Done;
  while (Order.size() < Parts.size()) {
    bool Moved = false;
    for (const TPart& P : Parts)
      if (!Done.count(P.Name) &&
          std::all_of(P.Uses.begin(), P.Uses.end(), [&](std::string_view U) { return Done.count(U) > 0; })) {
        Order.push_back(P.Name);
        Done.insert(P.Name);
        Moved = true;
      }
    if (!Moved) return {};
  }
  return Order;
}

std::string Joined(const std::vector<std::string>& Lines) {
  std::string S;
  for (const std::string& L : Lines) S += L + "\n";
  return S;
}

TEST(WindowParts, EveryPartIncludesOnlyThePartsItMayUseAndNoneTheWindow) {
  EXPECT_EQ(Joined(ScanParts(BRENMOOR_SOURCE_DIR)), "");
}

TEST(WindowParts, ThePartsFormNoCycleAndUseOnlyParts) {
  EXPECT_EQ(PartsInOrder().size(), Parts.size());
  for (const TPart& P : Parts)
    for (std::string_view Used : P.Uses) EXPECT_NE(FindPart(Used), nullptr) << P.Name << " uses " << Used;
}

TEST(WindowParts, AnIncludeOutOfPlaceIsNamedWithItsFileAndLine) {
  const TScratchFolder Tree("brenmoor-parts");
  std::map<std::string, std::string> Files;
  for (const TPart& P : Parts) Files["src/ui/" + std::string(P.Name) + ".h"] = "#pragma once\n";
  Files["src/ui/GameSounds.cpp"] = "#include \"ui/GameSounds.h\"\n#include \"ui/LobbyScreen.h\"\n";
  Files["src/ui/GameSteps.cpp"] =
      "#include \"ui/GameSteps.h\"\n#include \"ui/OrdersPanel.h\"\n  #  include \"ui/MainForm.h\"\n"
      "#include \"ui/GameWindows.h\"\n#include \"ui/SavedGames.h\"\n";
  Files["src/ui/OrdersPanel.h"] = "#pragma once\n#include \"ui/GameSteps.h\"\n#include \"ui/GameBars.h\"\n";
  Files.erase("src/ui/TitleScreen.h");
  for (const auto& [Name, Text] : Files) Tree.Write(Name, Text);

  EXPECT_EQ(Joined(ScanParts(Tree.Path())),
            Joined({
                "src/ui/GameSounds.cpp:2: GameSounds includes the part LobbyScreen, which it may not use",
                "src/ui/TitleScreen.h: a part that is not there",
                "src/ui/OrdersPanel.h:2: OrdersPanel includes the part GameSteps, which it may not use",
                "src/ui/GameSteps.cpp:3: GameSteps includes the main window; it takes hooks instead",
                "src/ui/GameSteps.cpp:5: GameSteps includes the part SavedGames, which it may not use",
            }));
}

}  // namespace
