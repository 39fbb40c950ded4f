#pragma once
// The ranges of the numbers that a scenario file and a saved game give, each declared once and
// read by both readers: a value outside refuses the whole file. They are generous (far beyond
// any game the rules play) yet small enough that every sum and product the rules form of them
// stays within its type: an effective industry is industry plus rich resources, a world's
// industry is summed over the zones in 64 bits, an impulse counts on by one, a unit's strength
// multiplies counts, experience, organisation and type factors.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/EngineTypes.h"
#include "lobby/LobbyProtocol.h"

// The integers Min..Max.
struct TValueRange {
  std::int64_t Min;
  std::int64_t Max;
  constexpr bool Holds(std::int64_t V) const { return V >= Min && V <= Max; }
  // V held within the range (every range lies within 32 bits).
  constexpr std::int32_t Held(std::int64_t V) const { return static_cast<std::int32_t>(V < Min ? Min : V > Max ? Max : V); }
};

// The finite floating point numbers Min..Max.
struct TFloatRange {
  double Min;
  double Max;
  constexpr bool Holds(double V) const { return V >= Min && V <= Max; }
};

namespace FieldRange {

// Whatever the rules count on, a zone's industry or a nation's stability: far beyond a game,
// and the product of two still fits 64 bits, the sum of a million 32 bits.
inline constexpr std::int64_t Large = 1000000;

// An index into the game's nations, zones or units, -1 for none (checked against the game's
// own counts where it is resolved).
inline constexpr TValueRange Index{-1, Large};
// A unit's identifier: the list files units under it and counts on from the highest, and the
// identifier the next unit takes, one beyond the highest a unit may bear (-1: not kept). No unit
// is made beyond it, so a game that loads always saves and loads again.
inline constexpr TValueRange UnitID{0, 100000000};
inline constexpr TValueRange UnitIDOrNone{-1, UnitID.Max};
inline constexpr TValueRange NextUnitID{-1, UnitID.Max + 1};

// A 16-bit count: of a unit type in a unit, a tally, a nation's unit costs and research.
inline constexpr TValueRange Count{0, 65535};

// A scenario's number of nations: every nation keeps a relation towards every other.
inline constexpr TValueRange NationCount{0, 1000};

// A zone's.
inline constexpr TValueRange Industry{0, Large};
inline constexpr TValueRange Factories{0, Large};
inline constexpr TValueRange RichResources{0, Large};
inline constexpr TValueRange Income{-Large, Large};
inline constexpr TValueRange StrikeCount{0, Large};
inline constexpr TValueRange BorderCount{0, 10000};
inline constexpr TValueRange BorderLevel{-Large, Large};
inline constexpr TValueRange TerrainDefense{0, 255};
inline constexpr TValueRange BuildKind{-1, 255};
inline constexpr TFloatRange Resources{-1e9, 1e9};
inline constexpr TFloatRange BuildAmount{-1e9, 1e9};

// A nation's.
inline constexpr TValueRange NationNumber{-10000, 10000};  // value 5, countdown, stability
inline constexpr TValueRange DiplomaticInterval{0, 10000};
inline constexpr TValueRange ResearchSpendingTotal{0, Large};
inline constexpr TValueRange ScoreDeduction{-100000000, 100000000};
// A nation's influence on another: an espionage adds to it, counter-espionage takes from it.
inline constexpr TValueRange Influence{-Large, Large};

// A unit's.
inline constexpr TValueRange Ordinal{0, Large};
inline constexpr TValueRange PatrolPlace{-Large, Large};
// Experience grows without end in a long game: any float.
inline constexpr TFloatRange Experience{-3.4e38, 3.4e38};
inline constexpr TFloatRange Organization{-1e4, 1e4};
// A nation's or a unit's factor of a unit type's strength.
inline constexpr TFloatRange TypeFactor{-1e4, 1e4};
inline constexpr TFloatRange SortKey{-1e9, 1e9};

// A storm's, a routing's, an active event's: places and sizes on the map and counts of impulses.
inline constexpr TValueRange MapPlace{-Large, Large};
inline constexpr TValueRange MapSize{0, Large};
inline constexpr TValueRange Impulses{-Large, Large};
inline constexpr TValueRange Chance{-Large, Large};
inline constexpr TValueRange Amount{-Large, Large};
inline constexpr TValueRange AllianceKey{-1, Large};
// A random event's change in per cent and the factor of an active event made of it.
inline constexpr TValueRange Percent{-Large, Large};
inline constexpr TFloatRange Factor{-1e4, 1e4};
// A victory condition's share of the world in per cent, or its impulses to survive.
inline constexpr TValueRange VictoryTarget{-Large, Large};

// The game's: the impulse counts on by one each impulse; a date is days since 30 December 1899
// within the years 1..9999.
inline constexpr TValueRange Impulse{0, 100000000};
inline constexpr TFloatRange Date{-693593, 2958465};

}  // namespace FieldRange

// The units one zone and the whole game may hold, counted as the tallies count them (each
// division, ship and squadron), a unit holding fewer than LeastPerUnit counting as that many:
// a unit costs the impulse far more than one of what it holds (its place in the zone, its
// combat lists), so the limit also keeps the number of units within a share of it. The scenario
// reader and the saved-game reader refuse a file beyond either limit; builds, reinforcements,
// convoys and divides are refused at either, on the host and in the replay alike. Moves are not
// held: the units of the whole game may gather in one zone. A zone holds one unit at the top of
// every count (16 x 65,535). The Standard world played 700 impulses by seven computer players
// holds at most 281 in a zone and 1,454 in the game (each unit counted once); the first impulse
// at the limits (bench/engine/UnitLimitBench.cpp) takes at most 0.6 s on the host.
namespace UnitLimit {

inline constexpr std::int64_t Zone = 1100000;
inline constexpr std::int64_t Game = 2200000;
inline constexpr std::int64_t LeastPerUnit = 160;

// A unit that holds Total as the limits count it.
constexpr std::int64_t Counted(std::int64_t Total) { return Total < LeastPerUnit ? LeastPerUnit : Total; }

// What counts by type make when they become one unit for each unit kind with a count (as a
// scenario zone's tally row and a reinforcement place them), as the limits count them; Units,
// when given, takes how many units that is.
template <typename TCounts>
std::int64_t CountedByKind(const TCounts& Counts, int* Units = nullptr) {
  std::int64_t Total = 0;
  for (const TUnitKind Kind : {ukNavy, ukArmy, ukAirForce}) {
    std::int64_t OfKind = 0;
    for (int T = 0; T < UnitTypeCount; ++T)
      if (UnitTypes[static_cast<std::size_t>(T)].Kind == Kind) OfKind += Counts[static_cast<std::size_t>(T)];
    if (OfKind == 0) continue;
    Total += Counted(OfKind);
    if (Units) ++*Units;
  }
  return Total;
}

// Why a zone or a game of Units is refused, as both readers say it.
inline std::string ZoneTooFull(const std::string& Zone, std::int64_t Units) {
  return "zone " + Zone + " holds " + std::to_string(Units) + " units, more than the " + std::to_string(UnitLimit::Zone) +
         " units a zone may hold";
}
inline std::string GameTooFull(std::int64_t Units) {
  return "the game holds " + std::to_string(Units) + " units, more than the " + std::to_string(UnitLimit::Game) +
         " units a game may hold";
}

}  // namespace UnitLimit

// The sizes of the game's inputs: each reader refuses a text beyond its limit, with a message
// naming what and the limit, and reads every text in one pass. Each limit lies far above what
// a sound game makes and far below what would hold the game up. The figures beside them: the
// Standard world played 700 impulses by seven computer players, and a grid of 60 x 40 zones
// with 8,000 units played 300 impulses.
namespace InputLimit {

// The host's "CHANGES|" message of one impulse: what a data line of the lobby carries whatever
// its bytes, so the host never sends a line the lobby cuts; a guest refuses a longer one
// (Standard: 3,777 bytes; the grid: 103,222).
inline constexpr std::size_t ChangesMessageBytes = LobbySureDataTextBytes;
// What the rules' own changes of an impulse may take of it (the grid's largest: 103,222); the
// rest is for the changes the players' orders make.
inline constexpr std::size_t RulesChangesBytes = 128 * 1024;
// The change records a legal order makes hold at most this many times the order's bytes (an
// order names its unit and what it does; its changes name the unit and the outcome).
inline constexpr std::size_t OrderChangeFactor = 2;
// One player's "ORDERS|" message of one impulse (the Standard world's host, whose message holds
// every computer player's orders: at most 897 bytes): every seat of the largest game sending
// its most still makes changes within their message.
inline constexpr std::size_t OrdersMessageBytes =
    (ChangesMessageBytes - RulesChangesBytes) / (MaxMajorPowers * OrderChangeFactor);
static_assert(MaxMajorPowers * OrderChangeFactor * OrdersMessageBytes + RulesChangesBytes <= ChangesMessageBytes);
// The items of the "#"-lists of one change record (Standard: 381; the grid: 18,984, the
// organisation of every unit that changed, three items a unit).
inline constexpr std::size_t ChangeListItems = 300000;
// The unit tallies (row, type, count) of one zone line of a scenario: 8 rows of 16 types name
// each tally once (a tally named again replaces the first).
inline constexpr std::size_t ScenarioZoneTallies = 1024;
// A scenario file (the Standard world's: 20,375 bytes).
inline constexpr std::size_t ScenarioBytes = 4 * 1024 * 1024;
// A saved game's text (the Standard world after 720 impulses of seven computer players:
// 57,158 bytes, bench_engine_impulse --long --only Standard; 3,000 units on the 300 zones of a
// grid: about 0.5 MB).
inline constexpr std::size_t SavedGameBytes = 32 * 1024 * 1024;
// Why a saved game of Bytes is refused, as the engine and the load window both say it.
inline std::string SavedGameTooLong(std::uint64_t Bytes) {
  return std::to_string(Bytes) + " bytes long, more than the " + std::to_string(SavedGameBytes) + " bytes a saved game may hold";
}

}  // namespace InputLimit
