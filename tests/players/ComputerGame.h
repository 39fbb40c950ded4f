#pragma once
// The headless computer game (src/headless) as the players' tests, benchmarks and soak runs
// play it: on the generated seven-power world unless another scenario and map set are given, and
// with a guest held against the host by the rules test kit's checks (the model's invariants on
// both machines and the canonical dump of every shared field), which see more than the saved
// games the game itself compares.
#include <cstdint>
#include <string>
#include <string_view>

#include "SevenPowerWorld.h"
#include "engine/kit/RulesKit.h"
#include "headless/ComputerGame.h"

namespace players_test {

using ::TWorldText;

inline TWorldText SevenPowerWorld() { return {seven_power_world::ScenarioText(), seven_power_world::MapText(), {}, {}}; }

// The dump without what only the machine that runs the brains keeps: the brains' script names,
// whether they are loaded, and their private data.
inline std::string SharedGame(const std::string& Dump) {
  std::string Out;
  std::size_t From = 0;
  while (From < Dump.size()) {
    std::size_t To = Dump.find('\n', From);
    if (To == std::string::npos) To = Dump.size();
    const std::string_view Line(Dump.data() + From, To - From);
    if (Line.find(".aiScript=") == std::string_view::npos && Line.find(".scriptLoaded=") == std::string_view::npos &&
        Line.find(".brainData=") == std::string_view::npos) {
      Out.append(Line);
      Out += '\n';
    }
    From = To + 1;
  }
  return Out;
}

// "" when both machines hold together and agree on every shared field; else the first fault.
inline std::string KitComparison(TBrenmoorEngine& Host, TBrenmoorEngine& Guest) {
  for (TBrenmoorEngine* E : {&Host, &Guest})
    if (std::string Fault = kit::CheckInvariants(*E); !Fault.empty()) return Fault;
  const kit::TDumpOptions Shared{false, false};
  const std::string DH = SharedGame(kit::DumpState(Host, Shared));
  const std::string DG = SharedGame(kit::DumpState(Guest, Shared));
  if (DH != DG) return kit::FirstDifference(DH, DG);
  return {};
}

class TComputerGame : public ::TComputerGame {
public:
  TComputerGame(std::uint64_t Seed, bool WithGuest, const TWorldText& World = SevenPowerWorld())
      : ::TComputerGame(Seed, WithGuest, World) {
    CompareMachines = KitComparison;
  }
};

}  // namespace players_test
