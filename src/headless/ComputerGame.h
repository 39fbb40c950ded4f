#pragma once
// A headless game of computer players only, as the main window runs it: on the host, at every
// impulse, the brain of the impulse plays (the module's turn), its orders are queued and the
// rules run the impulse; a guest, when asked for, replays the host's change records; both run
// the upkeep. The tournament plays its games on it, and the tests and benchmarks theirs.
//
// A world is given as the texts of its scenario and map set. The map is read as the game reads
// it: its zones from the text, its size from the headers of the bitmaps it names (relative
// names against the current folder, as the game's program folder), so that the storms and the
// reinforcements' distances are those of the game.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/BrenmoorEngine.h"
#include "players/ScriptModule.h"
#include "screens/GameStart.h"
#include "sprites/ZoneMap.h"

// The texts of a world: its scenario, its map set, the scenario's file name and the map set's
// (which the map set's errors name).
struct TWorldText {
  std::string Scenario;
  std::string Map;
  std::string ScenarioFile;
  std::string MapFile;
};

// The scenario ScenarioFile of Folder and the map set its "MapSet=" line names (relative to
// Folder). Raises EBrenmoor naming a file that cannot be read, or a scenario without a map set.
TWorldText ReadWorldText(const std::filesystem::path& Folder, const std::string& ScenarioFile);

// One machine's change records; host and active unless told otherwise.
class THeadlessSink : public TChangeSink {
public:
  bool IsHost() const override { return Host; }
  bool IsActive() const override { return Active; }
  void AddChange(const std::string& Record) override { Records.push_back(Record); }
  bool Host = true;
  bool Active = true;
  std::vector<std::string> Records;
};

// The orders the brain of the impulse gives, kept until the host queues them.
class TQueueingOrders : public TOrderSink {
public:
  void IssueOrder(const std::string& Record) override { Records.push_back(Record); }
  std::vector<std::string> Records;
};

// The users of the game as the impulse clock knows them, the host first.
class THeadlessUsers : public TImpulseUsers {
public:
  explicit THeadlessUsers(std::vector<std::string> AName) : Names(std::move(AName)) {}
  int GetUserCount() const override { return static_cast<int>(Names.size()); }
  std::string GetUserName(int I) const override { return Names.at(static_cast<std::size_t>(I)); }
  void MarkUserRemoved(const std::string& Name) override { Removed.push_back(Name); }
  std::vector<std::string> Names;
  std::vector<std::string> Removed;
};

// The generator of a machine that replays: it must draw nothing. Every draw is counted and
// raised as an error.
class TNoDrawRandom : public TRandomGenerator {
public:
  std::int32_t Random(std::int32_t N) override;
  double Random() override;
  std::uint64_t Next() override;
  void Discard(std::uint64_t Count) override;
  int Draws() const { return FDraws; }

private:
  int FDraws = 0;
};

// One machine: a zone map of the world's map set and an engine on it, writing its records to
// the sink, its rules generator seeded with 1940 until the game's start seeds it.
class THeadlessMachine {
public:
  // Raises EMapSet for a map set the game refuses.
  explicit THeadlessMachine(const TWorldText& World);
  ~THeadlessMachine();
  THeadlessMachine(const THeadlessMachine&) = delete;
  THeadlessMachine& operator=(const THeadlessMachine&) = delete;

  TBrenmoorEngine& Engine() { return FEngine; }

  TZoneMap Map;
  THeadlessSink Sink;

private:
  TBrenmoorEngine FEngine;
};

class TComputerGame {
public:
  // The sender of the host's own orders: the first impulse user, the machine that runs the rules.
  static constexpr const char* HostName = "Host";
  // What tells whether host and guest still hold the same game: "" when they do, else the
  // first difference.
  using TMachineCheck = std::function<std::string(TBrenmoorEngine& Host, TBrenmoorEngine& Guest)>;

  // The world's scenario read and its game started as the program starts one, every major
  // power played by the computer, the host's rules seeded with Seed. Raises what the map set,
  // the scenario or the start raise.
  TComputerGame(std::uint64_t Seed, bool WithGuest, const TWorldText& World);
  virtual ~TComputerGame();
  TComputerGame(const TComputerGame&) = delete;
  TComputerGame& operator=(const TComputerGame&) = delete;

  THeadlessMachine& Host() { return *FHost; }
  THeadlessMachine* Guest() { return FGuest.get(); }
  std::int32_t GetImpulse() const { return FImpulse; }

  // One impulse; "" when it ran and (with a guest) both machines agree, else a report. With
  // Compare set the two games are also held against each other by CompareMachines (the dear
  // part).
  std::string RunImpulse(bool Compare = true);

  // How RunImpulse compares the machines: by default what both must agree on (SharedGame).
  TMachineCheck CompareMachines = CompareSharedGames;
  // The date, the winner, the nations, the zones' owners and the units, a line each, as both
  // machines must hold them; and the first line in which the two machines differ ("" for none).
  static std::string SharedGame(TBrenmoorEngine& Engine);
  static std::string CompareSharedGames(TBrenmoorEngine& Host, TBrenmoorEngine& Guest);

  TdmScript Module;
  TdmScript GuestModule;
  TQueueingOrders Orders;
  std::vector<std::string> Messages;
  // What the players would be told of the brains' failures (once per power and error).
  std::vector<TBrainReport> Reports;
  std::map<int, int> OrdersByCode;
  // The same per major power (the power whose brain gave them: the power of the impulse).
  std::array<std::map<int, int>, 7> OrdersByPower;
  // The time the host's start of the last impulse took (the date, the brain's turn, the
  // reset): on the clock, and the processor time of this thread (which other programs on a
  // busy machine do not inflate as much).
  double LastTurnSeconds = 0;
  double LastTurnCpuSeconds = 0;
  // The script steps of the last impulse's turn (of the brain that ran last).
  std::uint64_t LastTurnSteps = 0;
  bool LastTurnOverBudget = false;
  // The most bytes its texts and arrays held at once, and the orders it gave.
  std::uint64_t LastTurnPeakBytes = 0;
  std::uint64_t LastTurnOrders = 0;
  // The last impulse's time on the host (the brain's turn, the rules, the upkeep) and on the
  // guest (its module's step, the replay, the upkeep), the comparison left out.
  double LastHostSeconds = 0;
  double LastGuestSeconds = 0;

private:
  std::vector<THeadlessMachine*> Machines();

  // Before the machines: their engines keep pointers to these.
  THeadlessUsers FHostUsers{std::vector<std::string>{HostName}};
  THeadlessUsers FGuestUsers{std::vector<std::string>{HostName}};
  TNoDrawRandom FGuestRandom;
  std::unique_ptr<THeadlessMachine> FHost;
  std::unique_ptr<THeadlessMachine> FGuest;
  std::int32_t FImpulse = 0;
};
