// The impulse at the unit limits, on the Standard world of the program folder: the first host
// impulse and the guest's replay of it (a world where every nation stands in every zone fights
// everywhere, one shot for every unit counted) and the resident set, for
//   - a scenario whose zones are filled to the zone limit, all seven powers' every unit type,
//     one zone after another until the game limit is reached;
//   - the game limit in one zone, in units of 65,535 of one type;
//   - the game limit in one zone, one unit for each unit counted (as many units as may be);
// and a guest that replays a hostile host's records: 85,597 divides of one unit onto one carrier
// and 599,184 arrivals of one reinforcement, the units they leave and the time they take.
//
// A figure printer: each case is one impulse of a world too large to repeat in a timing loop.
// Run by CTest (with its --benchmark_min_time argument, which is ignored) it plays the cases at
// a twentieth of the limits; with --full at the limits themselves.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/BrenmoorEngine.h"
#include "engine/ImpulseSteps.h"
#include "engine/UpkeepRules.h"
#include "engine/kit/RulesKit.h"
#include "foundation/CurrentFolder.h"
#include "foundation/FileText.h"
#include "foundation/StringUtils.h"
#include "sprites/MapSet.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration D) { return std::chrono::duration<double>(D).count(); }

long ResidentMiB() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind("VmRSS:", 0) == 0) return std::atol(Line.c_str() + 6) / 1024;
  return -1;
}

const std::filesystem::path& Folder() {
  static const std::filesystem::path Path = std::filesystem::path(BRENMOOR_BINARY_DIR) / "bin";
  return Path;
}

// One machine with a Standard world read from Scenario, its starting units placed.
struct TMachine {
  explicit TMachine(const std::string& Scenario, bool Host = true) {
    Map.OnCreateZone = [this](TZoneMap* Sender, std::unique_ptr<TZone>& AZone, const std::string& S) {
      AZone = Engine.CreateZone(*Sender, S);
    };
    Engine.SetZoneMap(&Map);
    Sink.Host = Host;
    Engine.SetChangeSink(&Sink);
    const TCurrentFolder In(Folder());
    Engine.ReadScenario(Scenario, "Standard.brmscen");
    LoadZoneMapFromFile(Map, MapSetFileNamePart(Engine.GetMapSet()));
    Engine.LoadZoneData();
    Engine.PlaceInitialUnits();
    Engine.Upkeep().UpdateVisibility(0);
  }
  ~TMachine() { Engine.SetZoneMap(nullptr); }
  TZoneMap Map;
  TBrenmoorEngine Engine;
  kit::TKitSink Sink;
};

// The Standard scenario with each zone's tallies given by Tallies(zone number) ("" keeps them,
// "none" leaves none).
template <class F>
std::string WithTallies(const std::string& Scenario, F Tallies) {
  std::string Out;
  int Zone = 0;
  for (TTokenReader Lines(Scenario); !Lines.AtEnd();) {
    const std::string Line(Lines.Next('\n'));
    if (Line.rfind("Zone=", 0) != 0) {
      Out += Line + "\n";
      continue;
    }
    const std::string Given = Tallies(Zone++);
    std::vector<std::string> Fields;
    for (TTokenReader Rest(Line); !Rest.AtEnd();) Fields.emplace_back(Rest.Next(';'));
    if (!Given.empty() && Fields.size() > 7) Fields[7] = Given == "none" ? std::string() : Given;
    for (const std::string& Field : Fields) Out += Field + ";";
    Out += "\n";
  }
  return Out;
}

// Every major power's every unit type at Count.
std::string EveryTally(int Majors, int Count) {
  std::string Text;
  for (int Row = 0; Row < Majors; ++Row)
    for (int T = 0; T < UnitTypeCount; ++T) Text += std::to_string(Row) + "#" + std::to_string(T) + "#" + std::to_string(Count) + "#";
  return Text;
}

// One host impulse and the guest's replay of its records, with the time and memory they take.
void RunImpulse(const char* Title, TMachine& Host, TMachine& Guest) {
  std::printf("%s: %d units, %lld counted\n", Title, Host.Engine.GetUnitCount(), static_cast<long long>(Host.Engine.GetCountedUnits()));
  std::fflush(stdout);
  const Clock::time_point Start = Clock::now();
  RunHostImpulse(Host.Engine, Host.Engine.GetImpulse());
  const double HostSeconds = Seconds(Clock::now() - Start);
  std::vector<std::string> Records = std::move(Host.Sink.Records);
  Host.Sink.Records.clear();
  const Clock::time_point Replay = Clock::now();
  RunGuestImpulse(Guest.Engine, Guest.Engine.GetImpulse(), Records);
  const double GuestSeconds = Seconds(Clock::now() - Replay);
  const std::string Same = kit::CompareStates(Host.Engine, Guest.Engine, {false, false});
  std::printf("  first impulse: host %.3f s, guest %.3f s (%zu records), %d units left; resident %ld MiB; guest %s\n", HostSeconds,
              GuestSeconds, Records.size(), Host.Engine.GetUnitCount(), ResidentMiB(), Same.empty() ? "in step" : Same.c_str());
  std::fflush(stdout);
}

// Units of every major power in Zone, of the largest size, until the game holds Units.
void FillZone(TBrenmoorEngine& E, TBrenmoorZone* Zone, std::int64_t Units, bool OnePerUnit) {
  std::vector<TNation*> Majors;
  for (int I = 0; I < E.GetNationCount(); ++I)
    if (E.GetNation(I)->GetMajorPower()) Majors.push_back(E.GetNation(I));
  const auto Powers = static_cast<int>(Majors.size());
  for (int I = 0; E.GetCountedUnits() < Units; ++I) {
    TNation* Nation = Majors[static_cast<std::size_t>(I % Powers)];
    const int Type = OnePerUnit ? utInfantry : (I / Powers) % UnitTypeCount;
    const TUnitKind Kind = UnitTypes[static_cast<std::size_t>(Type)].Kind;
    auto Unit = std::make_unique<TUnit>(E, Nation, Kind);
    const std::int64_t Left = Units - E.GetCountedUnits();
    const auto Count = static_cast<std::uint16_t>(std::min<std::int64_t>(OnePerUnit ? 1 : 65535, Left));
    Unit->SetCount(Type, Count);
    // Every machine plays its fleets on the surface here: the tallies count every unit.
    Zone->ChangeTally(Nation->GetMajorIndex(), Type, Count);
    E.AddUnit(std::move(Unit), Zone);
  }
}

void HostileReplay(const std::string& Scenario, int Divides, int Arrivals) {
  TMachine Guest(Scenario, false);
  TBrenmoorEngine& E = Guest.Engine;
  kit::TForbiddenRandom None;
  E.SetRandomGenerator(&None);
  // A fleet with one carrier and a great air force beside it, in the Channel.
  TBrenmoorZone* Sea = nullptr;
  for (int I = 0; I < E.GetZoneCount() && !Sea; ++I)
    if (E.GetZone(I)->GetSea() != 0) Sea = E.GetZone(I);
  auto Fleet = std::make_unique<TUnit>(E, E.GetNation(0), ukNavy);
  Fleet->SetCount(utCarrier, 1);
  Sea->ChangeTally(0, utCarrier, 1);
  TUnit* Carrier = E.AddUnit(std::move(Fleet), Sea);
  auto Air = std::make_unique<TUnit>(E, E.GetNation(0), ukAirForce);
  Air->SetCount(utFighter, 65535);
  Sea->ChangeTally(0, utFighter, 65535);
  TUnit* Planes = E.AddUnit(std::move(Air), Sea);
  std::vector<std::string> Records;
  const std::string Divide = ChangeRecord(chUnitDivided, Planes->ID, std::string("0#0#0#0#0#1#"), Sea->GetIndex(), Carrier->ID);
  for (int I = 0; I < Divides; ++I) Records.push_back(Divide);
  for (int I = 0; I < Arrivals; ++I) Records.push_back(ChangeRecord(chReinforcement, 0));
  int Notes = 0;
  E.OnDebugNote = [&Notes](TBrenmoorEngine*, const std::string&) { ++Notes; };
  const int Before = E.GetUnitCount();
  const Clock::time_point Start = Clock::now();
  E.SetImpulse(E.GetReinforcement(0)->ArrivalImpulse);
  RunGuestImpulse(E, E.GetImpulse(), Records);
  std::printf("A hostile host's %d divides onto one carrier and %d arrivals of one reinforcement: %.3f s on the guest, %d units made, "
              "%d records refused\n",
              Divides, Arrivals, Seconds(Clock::now() - Start), E.GetUnitCount() - Before, Notes);
  std::fflush(stdout);
}

}  // namespace

int main(int Argc, char** Argv) {
  bool Full = false;
  for (int I = 1; I < Argc; ++I) Full = Full || std::strcmp(Argv[I], "--full") == 0;
  const std::int64_t Scale = Full ? 1 : 20;
  const std::int64_t ZoneLimit = UnitLimit::Zone / Scale, GameLimit = UnitLimit::Game / Scale;
  std::string Scenario;
  if (ReadFileText((Folder() / "Standard.brmscen").string(), Scenario) != ftRead) {
    std::printf("The Standard world: its files are not in %s\n", Folder().string().c_str());
    return 1;
  }
  std::printf("Unit limits: %lld a zone, %lld the game%s\n", static_cast<long long>(UnitLimit::Zone), static_cast<long long>(UnitLimit::Game),
              Full ? "" : " (played at a twentieth; --full plays them whole)");
  {
    // Every tally of a zone at the count that keeps the zone within its limit, zone after zone
    // while the game's limit lasts.
    const int Majors = TMachine(Scenario).Engine.GetMajorCount();
    const auto PerTally = static_cast<int>(std::min<std::int64_t>(65535, ZoneLimit / (Majors * UnitTypeCount)));
    const std::int64_t PerZone = std::int64_t{PerTally} * Majors * UnitTypeCount;
    const std::int64_t Zones = GameLimit / PerZone;
    const std::string Filled = WithTallies(Scenario, [&](int Zone) { return Zone < Zones ? EveryTally(Majors, PerTally) : std::string("none"); });
    TMachine Host(Filled), Guest(Filled, false);
    const std::string Title = "Every nation's every unit type at " + std::to_string(PerTally) + " in " + std::to_string(Zones) +
                              " zones (" + std::to_string(PerZone) + " a zone)";
    RunImpulse(Title.c_str(), Host, Guest);
  }
  for (const bool OnePerUnit : {false, true}) {
    const std::string Empty = WithTallies(Scenario, [](int) { return std::string("none"); });
    TMachine Host(Empty), Guest(Empty, false);
    for (TMachine* M : {&Host, &Guest}) FillZone(M->Engine, M->Engine.GetZone(0), GameLimit, OnePerUnit);
    RunImpulse(OnePerUnit ? "The game's limit in one zone, one unit for each" : "The game's limit in one zone, in units of 65,535", Host, Guest);
  }
  HostileReplay(Scenario, 85597, 599184);
  return 0;
}
