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
                                       {49, 0x41012d1b087ec53fULL, 0x70ca5a1612e7f7a4ULL},
                                       {99, 0xc7c5c94714d804d0ULL, 0x3e5f0b6d42bd3b1dULL},
                                       {149, 0x62c58ba06ebbeadfULL, 0x8de426f017f44c17ULL},
                                       {199, 0xdbf3fcfeeda3723eULL, 0x46f06751acd4503bULL},
                                       {249, 0xd4f09445add5dbfdULL, 0x35772d4d248ac213ULL},
                                       {299, 0xa1f37a33d63bdc68ULL, 0xa27c7f591267a3d2ULL},
                                       {349, 0x04706ea404a29b07ULL, 0x84414acf6a5a823eULL},
                                       {399, 0xdb249b77ce133533ULL, 0x4ad5e5ca7202f1a3ULL},
                                       {449, 0x14d542d147584153ULL, 0xcd12a0afc54d2b8dULL},
                                       {499, 0xa98f7d084c05d153ULL, 0x7b166ef4efe6b8d1ULL},
                                       {549, 0x6182ede55f9bc21fULL, 0xe7974c9aef43a4a8ULL},
                                       {599, 0x5305436f7fd990bfULL, 0xd756cd4e9db17c1bULL},
                                   });
}

TEST(RecordedGamesTest, TheSevenNationGridReachesTheRecordedStates) {
  PlayAndCompare<TGridMachine>(1077, 55, 20, 5,
                               {
                                   {49, 0xdd8ffc9ab671c2d2ULL, 0x5500fd9c70f7cc8eULL},
                                   {99, 0x013eb574a5fac21fULL, 0x50c7793ac8979443ULL},
                                   {149, 0x54ee9dba9b4e5c9eULL, 0x261be9a5294325c4ULL},
                                   {199, 0xbb81bb790d22a36cULL, 0x29b2dcbebd293f46ULL},
                                   {249, 0xd2ac32db4a69cdafULL, 0x8ca7927e2b05a8bdULL},
                                   {299, 0x71451856417c4754ULL, 0x7402939f2c64241fULL},
                                   {349, 0xcf67a3f071e6ed4fULL, 0x75c2ce5ad2b27a0bULL},
                                   {399, 0x5102db7ab9013d14ULL, 0x91d66f16dc8a86c1ULL},
                                   {449, 0x2ed4e7549a62ac26ULL, 0x85fd7f12bd2514bdULL},
                               });
}

TEST(RecordedGamesTest, TheCrowdedSevenNationGridReachesTheRecordedStates) {
  PlayAndCompare<TCrowdedGridMachine>(1941, 66, 20, 5,
                                      {
                                          {29, 0x0310d16509230ca4ULL, 0x6008198789faf7e3ULL},
                                          {59, 0xdd86db5feda15c97ULL, 0xdbdf8a2bd1f290caULL},
                                          {89, 0x3385c4a526000393ULL, 0xac4fedf3c023f00dULL},
                                          {119, 0xa3f92fc610517e72ULL, 0x7f909e82ef4edf46ULL},
                                          {149, 0xdd602a0d4583ac30ULL, 0xfb0dd6033f31cd4aULL},
                                          {179, 0x448ff0002803e230ULL, 0x97779dc501689b32ULL},
                                          {209, 0x67a8f07431b6d739ULL, 0xc3115602ac5062a7ULL},
                                          {239, 0xf970970ba70e5742ULL, 0xb6432c6c6b55fa51ULL},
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
