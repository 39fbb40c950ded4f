/*
 * Runs a game without windows on a host machine whose brain plays every power, and optionally on a
 * guest that starts the same scenario and only replays the host's recorded changes. RunImpulse
 * drives one impulse through both machines: the brain's turn, the queued orders, host processing,
 * guest replay and the after-impulse step, timing each side. It then returns the first sign the
 * guest diverged, or an empty string. The guest's generator throws on any draw, so replaying must
 * never need randomness. SharedGame and CompareSharedGames form one comparison of what both
 * machines must agree on.
 */
#include "headless/ComputerGame.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <string_view>

#include "engine/ImpulseSteps.h"
#include "engine/UpkeepRules.h"
#include "foundation/Exception.h"
#include "foundation/FileText.h"
#include "sprites/MapSet.h"

namespace {

std::string ReadWorldFile(const std::filesystem::path& File) {
  std::string Text;
  // Any outcome other than ftRead is thrown as an EBrenmoor naming the file.
  if (ReadFileText(File.string(), Text) != ftRead) throw EBrenmoor("cannot read " + File.string());
  return Text;
}

double ThreadCpuSeconds() {
  timespec T{};
  // The per-thread CPU clock counts only this thread's work.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) * 1e-9;
}

// The records of a "CHANGES|" message as a guest splits them: each followed by "~".
std::vector<std::string> ReceivedRecords(const std::vector<std::string>& Sent) {
  // Joining with a '~' after each record and splitting again means a record holding '~' comes back
  // as several. An empty Sent gives no records, and an empty record gives one empty record.
  std::string Joined;
  for (const std::string& R : Sent) {
    Joined += R;
    Joined += '~';
  }
  std::vector<std::string> Records;
  std::size_t From = 0;
  while (From < Joined.size()) {
    // Joined always ends in '~', so find never returns npos here.
    const std::size_t End = Joined.find('~', From);
    Records.push_back(Joined.substr(From, End - From));
    From = End + 1;
  }
  return Records;
}

// The game started on the machine as the program starts one: every major power played by the
// computer, HostName the first impulse user (the sender of the host's orders). The records of
// the placement are dropped.
std::unique_ptr<THeadlessMachine> StartedMachine(const TWorldText& World, TStartMode Mode, std::optional<std::uint64_t> Seed,
                                                 THeadlessUsers& Users) {
  auto M = std::make_unique<THeadlessMachine>(World);
  M->Engine().ReadScenario(World.Scenario, World.ScenarioFile);
  TGameSetUp SetUp;
  SetUp.Mode = Mode;
  SetUp.Powers = SoloPowers(M->Engine(), {});
  SetUp.OwnPlayer = TComputerGame::HostName;
  SetUp.Seed = Seed;
  const TGameStart Start = StartGameRules(M->Engine(), Users, SetUp);
  // A refused start is thrown with its reason.
  if (!Start.Started()) throw EBrenmoor("The computer game did not start: " + Start.Refusal);
  M->Sink.Records.clear();
  return M;
}

}  // namespace

TWorldText ReadWorldText(const std::filesystem::path& Folder, const std::string& ScenarioFile) {
  TWorldText W;
  W.Scenario = ReadWorldFile(Folder / ScenarioFile);
  W.ScenarioFile = ScenarioFile;
  std::size_t From = 0;
  // Each MapSet= line reads its file, so with several the last one's map stays; lines may end in
  // CRLF.
  while (From < W.Scenario.size()) {
    std::size_t End = W.Scenario.find('\n', From);
    if (End == std::string::npos) End = W.Scenario.size();
    std::string_view Line(W.Scenario.data() + From, End - From);
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    if (Line.starts_with("MapSet=")) {
      W.MapFile = std::string(Line.substr(7));
      W.Map = ReadWorldFile(Folder / W.MapFile);
    }
    From = End + 1;
  }
  // An empty map file is treated the same as no MapSet= line.
  if (W.Map.empty()) throw EBrenmoor(ScenarioFile + " names no map set");
  return W;
}

std::int32_t TNoDrawRandom::Random(std::int32_t N) {
  // The draw is counted before throwing, so a draw whose exception is caught inside the engine
  // still shows in Draws.
  ++FDraws;
  throw EBrenmoor("The replaying engine drew Random(" + std::to_string(N) + ")");
}

double TNoDrawRandom::Random() {
  ++FDraws;
  throw EBrenmoor("The replaying engine drew Random()");
}

std::uint64_t TNoDrawRandom::Next() {
  ++FDraws;
  throw EBrenmoor("The replaying engine drew raw bits");
}

void TNoDrawRandom::Discard(std::uint64_t Count) {
  // Discarding any positive count is a draw too; zero does nothing.
  if (Count > 0) Random();
}

THeadlessMachine::THeadlessMachine(const TWorldText& World) {
  // Set before LoadZoneMap so every zone the map set creates is made by the engine.
  Map.OnCreateZone = [this](TZoneMap* Sender, std::unique_ptr<TZone>& AZone, const std::string& S) {
    AZone = FEngine.CreateZone(*Sender, S);
  };
  TMapSet Set = TMapSet::Parse(World.Map, World.MapFile.empty() ? "map set" : World.MapFile);
  Set.ReadBitmapHeaders();
  LoadZoneMap(Map, Set);
  FEngine.SetZoneMap(&Map);
  FEngine.SetChangeSink(&Sink);
  FEngine.SetRandomSeed(1940);
}

// Detaches the zone map from the engine as destruction begins.
THeadlessMachine::~THeadlessMachine() { FEngine.SetZoneMap(nullptr); }

TComputerGame::TComputerGame(std::uint64_t Seed, bool WithGuest, const TWorldText& World)
    : FHost(StartedMachine(World, WithGuest ? smHost : smDuel, Seed, FHostUsers)) {
  Module.GetRandom().SetSeed(Seed + 1);
  if (WithGuest) {
    // The guest starts the same new game from the same scenario, then only replays.
    FGuest = StartedMachine(World, smGuest, std::nullopt, FGuestUsers);
    FGuest->Sink.Host = false;
    FGuest->Engine().SetRandomGenerator(&FGuestRandom);
    GuestModule.SetBrenmoorEngine(&FGuest->Engine());
  }
  // Visibility is brought up to date on each machine before the first impulse.
  for (THeadlessMachine* M : Machines()) M->Engine().Upkeep().UpdateVisibility(0);
  Module.SetBrenmoorEngine(&FHost->Engine());
  Module.SetOrderSink(&Orders);
  // Messages from either module are collected, the guest's prefixed, and RunImpulse reports the
  // first.
  Module.OnShowMessage = [this](const std::string& Text) { Messages.push_back(Text); };
  GuestModule.OnShowMessage = [this](const std::string& Text) { Messages.push_back("guest: " + Text); };
  Module.OnReport = [this](const TBrainReport& Report) { Reports.push_back(Report); };
  GuestModule.OnReport = [this](const TBrainReport& Report) { Reports.push_back(Report); };
}

TComputerGame::~TComputerGame() = default;

std::string TComputerGame::RunImpulse(bool Compare) {
  // Each call runs the next impulse number.
  const std::int32_t Impulse = FImpulse++;
  const std::string Where = "Impulse " + std::to_string(Impulse) + ": ";
  TBrenmoorEngine& H = FHost->Engine();
  // Only this impulse's records are sent to the guest.
  FHost->Sink.Records.clear();
  using Clock = std::chrono::steady_clock;
  const auto Seconds = [](Clock::time_point From) { return std::chrono::duration<double>(Clock::now() - From).count(); };
  const auto ImpulseStart = Clock::now();
  double Guest = 0;
  try {
    // The clock's first step on every machine, as the window runs it through the module: the
    // impulse number, the date, the brain (host only), the reset.
    const auto TurnStart = Clock::now();
    const double CpuStart = ThreadCpuSeconds();
    Module.BeforeProcess(Impulse, true);
    // LastTurnSeconds and LastTurnCpuSeconds cover only the host module's BeforeProcess; the
    // guest's time is kept apart in Guest.
    LastTurnSeconds = Seconds(TurnStart);
    LastTurnCpuSeconds = ThreadCpuSeconds() - CpuStart;
    LastTurnSteps = Module.LastTurnSteps();
    LastTurnOverBudget = Module.LastTurnOverBudget();
    LastTurnPeakBytes = Module.LastTurnPeakBytes();
    LastTurnOrders = Module.LastTurnOrders();
    if (FGuest) {
      const auto Start = Clock::now();
      GuestModule.BeforeProcess(Impulse, false);
      Guest += Seconds(Start);
    }
    for (const std::string& Record : Orders.Records) {
      // std::stoi reads each order record's leading number as its code; a record without one
      // throws and is reported like any other error.
      ++OrdersByCode[std::stoi(Record)];
      ++OrdersByPower[static_cast<std::size_t>(Impulse % 7)][std::stoi(Record)];
      // Orders are queued under HostName before the impulse is processed.
      H.QueueOrder(Record, HostName);
    }
    Orders.Records.clear();
    H.ProcessImpulse();
    if (FGuest) {
      const auto Start = Clock::now();
      // The guest receives the host's records split as a received "CHANGES|" message would be.
      ReplayChanges(FGuest->Engine(), ReceivedRecords(FHost->Sink.Records));
      Guest += Seconds(Start);
    }
    for (THeadlessMachine* M : Machines()) {
      const auto Start = Clock::now();
      AfterImpulse(M->Engine());
      if (M == FGuest.get()) Guest += Seconds(Start);
    }
    LastGuestSeconds = Guest;
    // Host time is the whole impulse less the guest's share.
    LastHostSeconds = Seconds(ImpulseStart) - Guest;
  } catch (const std::exception& Error) {
    // Any exception ends the impulse and is returned with the impulse prefix, skipping the checks
    // below.
    return Where + Error.what();
  }
  // Only the first fault is returned: a brain message, then, with a guest, a record the guest
  // wrote, a draw it made, and finally the comparison when Compare is set and a comparer exists.
  if (!Messages.empty()) return Where + "a brain reported: " + Messages.front();
  if (!FGuest) return {};
  if (!FGuest->Sink.Records.empty()) return Where + "the guest wrote " + FGuest->Sink.Records.front();
  // Reached only when a draw's exception did not propagate out of the steps above.
  if (FGuestRandom.Draws() > 0) return Where + "the guest drew a random number";
  if (!Compare || !CompareMachines) return {};
  if (std::string Fault = CompareMachines(H, FGuest->Engine()); !Fault.empty()) return Where + Fault;
  return {};
}

// What both machines must agree on, one line per nation, zone and unit: the date and the
// winner; each nation's life, alliance, relations, share, research levels and losses; each
// zone's owner, industry and factories; each unit's owner, place, kind and counts. The
// machine's own scratch values (a unit's sort key, the damage of a fight under way) are left
// out: only the host keeps them.
std::string TComputerGame::SharedGame(TBrenmoorEngine& E) {
  std::string S = "date " + std::to_string(E.GetDate()) + " impulse " + std::to_string(E.GetImpulse()) + " winner " +
                  E.GetWinnerName() + "\n";
  for (int N = 0; N < E.GetNationCount(); ++N) {
    const TNation* Nation = E.GetNation(N);
    S += "nation " + Nation->GetName() + (Nation->GetAlive() ? " alive" : " fallen") + " alliance " + Nation->GetAlliance() +
         " share " + std::to_string(Nation->GetWorldDomination()) + " losses " + std::to_string(Nation->GetScoreDeduction()) +
         " relations";
    // Relations are listed against every nation, itself included, in index order.
    for (int O = 0; O < E.GetNationCount(); ++O) S += " " + std::to_string(Nation->GetRelation(E.GetNation(O)));
    S += " research";
    for (int G = 0; G < ResearchGroupCount; ++G) S += " " + std::to_string(Nation->GetResearchLevel(G));
    S += "\n";
  }
  // A missing owner or zone writes -1.
  const auto IndexOf = [](const TNation* N) { return N ? N->GetIndex() : -1; };
  for (int Z = 0; Z < E.GetZoneCount(); ++Z) {
    const TBrenmoorZone* Zone = E.GetZone(Z);
    S += "zone " + std::to_string(Z) + " owner " + std::to_string(IndexOf(Zone->GetOwner())) + " industry " +
         std::to_string(Zone->GetIndustry()) + " factories " + std::to_string(Zone->GetFactories()) + "\n";
  }
  for (int U = 0; U < E.GetUnitCount(); ++U) {
    const TUnit* Unit = E.GetUnit(U);
    S += "unit " + std::to_string(Unit->ID) + " owner " + std::to_string(IndexOf(Unit->GetOwner())) + " zone " +
         std::to_string(Unit->GetZone() ? Unit->GetZone()->GetIndex() : -1) + " kind " + std::to_string(static_cast<int>(Unit->GetKind())) +
         " counts";
    for (int T = 0; T < UnitTypeCount; ++T) S += " " + std::to_string(Unit->GetCount(T));
    S += "\n";
  }
  return S;
}

std::string TComputerGame::CompareSharedGames(TBrenmoorEngine& Host, TBrenmoorEngine& Guest) {
  const std::string A = SharedGame(Host), B = SharedGame(Guest);
  std::size_t From = 0;
  // Once one text runs out, its side reads (nothing), which differs from any line left on the
  // other; equal lines end at the same place, so EndA advances both.
  while (From < A.size() || From < B.size()) {
    const std::size_t EndA = std::min(A.find('\n', From), A.size()), EndB = std::min(B.find('\n', From), B.size());
    const std::string LA = From < A.size() ? A.substr(From, EndA - From) : "(nothing)";
    const std::string LB = From < B.size() ? B.substr(From, EndB - From) : "(nothing)";
    if (LA != LB) return "the machines differ: host '" + LA + "', guest '" + LB + "'";
    From = EndA + 1;
  }
  return {};
}

std::vector<THeadlessMachine*> TComputerGame::Machines() {
  std::vector<THeadlessMachine*> M{FHost.get()};
  if (FGuest) M.push_back(FGuest.get());
  return M;
}
