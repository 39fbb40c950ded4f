// Seeded games whose every state the rules reached before are kept as hashes of the whole
// state dump and of the change records: the Standard world with its scenario and map set, and
// the seven-nation grid with a thousand units spread out and with three thousand crowded. Any
// change to the rules' speed that changes a game result (a path, a routing's way, the order of
// combat or of removals) shows up here.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GridWorld.h"
#include "KeptGame.h"
#include "StandardMachine.h"
#include "engine/ImpulseSteps.h"
#include "engine/kit/RandomOrders.h"
#include "engine/kit/RulesKit.h"

namespace {

struct TGridMachine {
  grid_world::TSevenNationWorld World{1000};
  TBrenmoorEngine& Engine = World.Engine;
  kit::TKitSink Sink;
};

// Three thousand units on forty land and ten sea zones: crowded zones, combat everywhere.
struct TCrowdedGridMachine {
  grid_world::TSevenNationWorld World{3000, 40};
  TBrenmoorEngine& Engine = World.Engine;
  kit::TKitSink Sink;
};

// One recorded checkpoint: the hashes of the host's whole dump and of every record sent so far.
struct TCheckpoint {
  std::int32_t Impulse;
  std::uint64_t State;
  std::uint64_t Records;
};

// Plays Impulses impulses of the host, Orders' records of each impulse queued as the host
// collects its orders, then After(Impulse) sees the impulse's records in Host.Sink. Stops at the
// first fatal failure.
template <typename TMachine, typename TAfter>
void PlayHost(TMachine& Host, std::uint64_t Seed, kit::TRandomOrders& Orders, int OrdersPerImpulse, std::int32_t Impulses,
              const TAfter& After) {
  Host.Engine.SetChangeSink(&Host.Sink);
  Host.Engine.SetRandomSeed(Seed);
  const TImpulseHooks Hooks = kit::QueueOrdersHooks(Orders, OrdersPerImpulse);
  for (std::int32_t Impulse = 0; Impulse < Impulses; ++Impulse) {
    Host.Sink.Records.clear();
    RunHostImpulse(Host.Engine, Impulse, Hooks);
    After(Impulse);
    if (testing::Test::HasFatalFailure()) return;
  }
}

// Plays host and guest impulse by impulse (the guest replays the framed records) and compares
// the host with the recorded checkpoints and the guest with the host by the hash of the dump.
// BRENMOOR_PRINT_RECORDED=1 prints the checkpoints instead of comparing them.
template <typename TMachine>
void PlayAndCompare(std::uint64_t Seed, std::uint64_t OrderSeed, int OrdersPerImpulse, int HostilePercent,
                    const std::vector<TCheckpoint>& Recorded) {
  TMachine Host, Guest;
  Guest.Sink.Host = false;
  Guest.Engine.SetChangeSink(&Guest.Sink);
  kit::TForbiddenRandom None;
  Guest.Engine.SetRandomGenerator(&None);
  kit::TRandomOrders Orders(OrderSeed);
  Orders.HostilePercent = HostilePercent;
  const bool Print = std::getenv("BRENMOOR_PRINT_RECORDED") != nullptr;
  std::string AllRecords;
  std::size_t Next = 0;
  PlayHost(Host, Seed, Orders, OrdersPerImpulse, Recorded.back().Impulse + 1, [&](std::int32_t Impulse) {
    const std::vector<std::string> Received = kit::UnframeChanges(kit::FrameChanges(Impulse, Host.Sink.Records));
    for (const std::string& Record : Received) {
      AllRecords += Record;
      AllRecords += '~';
    }
    RunGuestImpulse(Guest.Engine, Impulse, Received);
    if (Impulse != Recorded[Next].Impulse) return;
    const kit::TDumpOptions Shared{false, false};
    ASSERT_EQ(kit::CompareStates(Host.Engine, Guest.Engine, Shared), "") << "impulse " << Impulse;
    const std::uint64_t State = kit::DumpHash(kit::DumpState(Host.Engine));
    const std::uint64_t Records = kit::DumpHash(AllRecords);
    if (Print)
      std::printf("    {%d, 0x%016llxULL, 0x%016llxULL},\n", Impulse, static_cast<unsigned long long>(State),
                  static_cast<unsigned long long>(Records));
    else {
      EXPECT_EQ(State, Recorded[Next].State) << "impulse " << Impulse;
      EXPECT_EQ(Records, Recorded[Next].Records) << "impulse " << Impulse;
    }
    ++Next;
  });
}

}  // namespace

TEST(RecordedGamesTest, TheStandardWorldReachesTheRecordedStates) {
  PlayAndCompare<TStandardMachine>(1939, 917, 12, 0,
                                   {
                                       {49, 0x7067b8d446e2915dULL, 0x017c589dc955c024ULL},
                                       {99, 0xb111d592c26fa1c5ULL, 0xdf25204797d29fd5ULL},
                                       {149, 0x90f8735fc6d6ec1cULL, 0x6ed084721b9627aeULL},
                                       {199, 0x26c3e934c025ecb1ULL, 0x07c42b1fa1f123f7ULL},
                                       {249, 0xa7c216f08d0256f0ULL, 0x7e51d9da3015719bULL},
                                       {299, 0xfdaa30d041af6c4eULL, 0xe98caa32cbe149c8ULL},
                                       {349, 0xb029f01df016e9d4ULL, 0x6d0374d958469284ULL},
                                       {399, 0xc24c317440a515a5ULL, 0x28364247294f44a7ULL},
                                       {449, 0x90803565ceb1ae07ULL, 0x5fd2f672824dc3e6ULL},
                                       {499, 0xfd615567dc0a5bdeULL, 0x93b39ee2ee90ec82ULL},
                                       {549, 0x73a2ba57eedeae3aULL, 0x8a981a4709bfd3d8ULL},
                                       {599, 0x1646d38e40d8aa98ULL, 0xadda4f6e7f568912ULL},
                                   });
}

TEST(RecordedGamesTest, TheSevenNationGridReachesTheRecordedStates) {
  PlayAndCompare<TGridMachine>(1077, 55, 20, 5,
                               {
                                   {49, 0x18106fd60e7f6304ULL, 0x7ddf4b0c5c01a836ULL},
                                   {99, 0x1d12bc0e973aedcbULL, 0xb5e326be645814efULL},
                                   {149, 0xc4ed9960333ea386ULL, 0x8bb61bcc46145a14ULL},
                                   {199, 0x14c97120a6d2dcfbULL, 0xcff4cc7d82d02fa2ULL},
                                   {249, 0xb55d1af690c055e8ULL, 0x9cc0b792000fc05cULL},
                                   {299, 0x8ce960346371741eULL, 0x1c9c96528d49c9daULL},
                                   {349, 0xc2f3e8bb7cad0910ULL, 0x08812b06f26cb67bULL},
                                   {399, 0x0140228494b2a173ULL, 0xa4474ae7921c5732ULL},
                                   {449, 0x25c13230f40f90b8ULL, 0x8313cd6f1590e421ULL},
                               });
}

TEST(RecordedGamesTest, TheCrowdedSevenNationGridReachesTheRecordedStates) {
  PlayAndCompare<TCrowdedGridMachine>(1941, 66, 20, 5,
                                      {
                                          {29, 0x619c11aa4e323bbbULL, 0x681cd5273f2c00cbULL},
                                          {59, 0x8880f19058e981ccULL, 0x5e4e3895b234d06aULL},
                                          {89, 0xae30fca654d60b0dULL, 0x53e0ee9dfaff958cULL},
                                          {119, 0x419cf0f198b13f2dULL, 0x77fb23271d0f35c0ULL},
                                          {149, 0xc215b68cc67469f8ULL, 0xac52981798098f9aULL},
                                          {179, 0x9bb174b2695d8ffdULL, 0xb0a3c253bcc1f9baULL},
                                          {209, 0xcc4f88dfd477ec06ULL, 0xc7179faacd86b3a6ULL},
                                          {239, 0x6fe3e4a34d019e02ULL, 0xbf2de61c75594fe0ULL},
                                      });
}

// The Standard world's seeded game kept as text: every record of 150 impulses and the saved
// game at impulses 75 and 150, each saved game read back by a new machine and saved again
// unchanged.
TEST(RecordedGamesTest, TheStandardWorldWritesTheKeptRecordsAndSavedGames) {
  TStandardMachine Host;
  kit::TRandomOrders Orders(917);
  std::string Records;
  PlayHost(Host, 1939, Orders, 12, 150, [&](std::int32_t Impulse) {
    Records += "impulse " + std::to_string(Impulse) + "\n";
    for (const std::string& Record : Host.Sink.Records) Records += Record + "\n";
    if (Impulse != 74 && Impulse != 149) return;
    const std::string Saved = Host.Engine.SaveToString();
    kept::ExpectKept("standard-saved-" + std::to_string(Impulse + 1) + ".txt", Saved);
    TStandardMachine Reader;
    {
      const TCurrentFolder In(std::filesystem::path(BRENMOOR_BINARY_DIR) / "bin");
      Reader.Engine.LoadFromString(Saved);
    }
    EXPECT_EQ(kit::FirstDifference(Reader.Engine.SaveToString(), Saved), "") << "impulse " << Impulse;
  });
  kept::ExpectKept("standard-records.txt", Records);
}
