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
                                       {49, 0x8d84214999e1bdfeULL, 0x9aecd152e84c25d9ULL},
                                       {99, 0x5b1474daa47c26cfULL, 0xa030293c98481458ULL},
                                       {149, 0xc3b7ba8ee11efa33ULL, 0x530f0a2a7c04f058ULL},
                                       {199, 0x2dec391294ceda9aULL, 0x5a38ab9f5bac64d7ULL},
                                       {249, 0x604bff97443038cfULL, 0x3fb43a4529c9cd5eULL},
                                       {299, 0x0faff52c1fc08899ULL, 0xfde7e0aeb82daaabULL},
                                       {349, 0xa042cc00ef40be66ULL, 0x523bb636bcd1f342ULL},
                                       {399, 0xdef1d4c5e5a6824eULL, 0xadfc3c4b81f86157ULL},
                                       {449, 0x7b9f9646a65f878fULL, 0xd045ec449aa9eef1ULL},
                                       {499, 0xbe9f8d053d79f7ebULL, 0x1a2146b108bdedeeULL},
                                       {549, 0xaa744d79ddfb7847ULL, 0x8d720ea181889f22ULL},
                                       {599, 0xf0b393e30396b2b3ULL, 0x03509e6a30826340ULL},
                                   });
}

TEST(RecordedGamesTest, TheSevenNationGridReachesTheRecordedStates) {
  PlayAndCompare<TGridMachine>(1077, 55, 20, 5,
                               {
                                   {49, 0x5cf39a831106ba71ULL, 0x1b061de524ed6da4ULL},
                                   {99, 0x320dc5be54ad6026ULL, 0x57cd5103a06cd5a1ULL},
                                   {149, 0x1b2f4d4522f58bb3ULL, 0xd1037b82e93229fbULL},
                                   {199, 0xfede68fa9c63507fULL, 0x06db177087f84a86ULL},
                                   {249, 0xad0623f2f017b616ULL, 0xd4570b781e9ed292ULL},
                                   {299, 0xbc16813abd5b8fffULL, 0x073ffef7bc26af99ULL},
                                   {349, 0x0c659a43fa5ec54dULL, 0xed952c8f77fea0dbULL},
                                   {399, 0x43b43226b5e416e7ULL, 0x8f917a92b7ab62ddULL},
                                   {449, 0xf190ec57a2d49082ULL, 0x0b30b61b21b42fb0ULL},
                               });
}

TEST(RecordedGamesTest, TheCrowdedSevenNationGridReachesTheRecordedStates) {
  PlayAndCompare<TCrowdedGridMachine>(1941, 66, 20, 5,
                                      {
                                          {29, 0x1847cbed61f5a059ULL, 0x2f13a414fdfa08edULL},
                                          {59, 0x8531bfe3b1a251b0ULL, 0x11da37d9a342a06cULL},
                                          {89, 0x74aa778043cd4cb8ULL, 0x313e045722b29f90ULL},
                                          {119, 0xa8998dc94cf7905fULL, 0xaa0ac5600788efe4ULL},
                                          {149, 0xdfc8221bdf61d97dULL, 0xd3366b3cbb1064a7ULL},
                                          {179, 0x8e19f97a894fbadfULL, 0x20dde95969bc402eULL},
                                          {209, 0x2c8aac4784bd7176ULL, 0x49552443e2d41541ULL},
                                          {239, 0x4f658efb03aac7fcULL, 0xb7212a3d14192d87ULL},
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
