// The computer player's turn: which brain runs at an impulse, the loading of its script (the
// nation's file, the built-in default script, a script that does not compile), the current
// brain during compiling, errors during a run and the stop of a script that does not end.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "PlayersFixture.h"
#include "foundation/ProcessMessages.h"
#include "script/AddressSpaceLimit.h"
#include "support/ScratchFolder.h"

namespace players_test {
namespace {

// The fixture with the three major powers computer-played, in a folder of its own that holds
// the scripts the test writes.
class TBrainTurn : public TPlayersFixture {
public:
  TBrainTurn() {
    for (int N = 0; N < 3; ++N) {
      World.N(N)->SetComputerPlayer(true);
      World.N(N)->SetAIScript("p" + IntToStr(N) + ".brmai");
    }
  }
  ~TBrainTurn() override { SetProcessMessagesHook(nullptr); }
  void WriteScript(const std::string& Name, const std::string& Text) { std::ofstream(Folder / Name, std::ios::binary) << Text; }
  int Count(const std::string& Message) const { return static_cast<int>(std::count(Messages.begin(), Messages.end(), Message)); }

  const TScratchFolder Scratch{"brenmoor-brain", scCurrent};
  const std::filesystem::path Folder = Scratch.Path();
};

TEST_F(TBrainTurn, TheMajorPowerOfTheImpulseModSevenPlaysWhenComputerPlayedAndAlive) {
  for (int N = 0; N < 3; ++N) WriteScript("p" + IntToStr(N) + ".brmai", "Print('ran')");
  // Slots 3 to 6 lie past the three major powers.
  for (int Impulse = 0; Impulse < 14; ++Impulse) Module.RunTurn(Impulse, true);
  EXPECT_EQ(Chat.Printed, (std::vector<std::string>{"0:0:ran", "1:1:ran", "2:2:ran", "0:7:ran", "1:8:ran", "2:9:ran"}));
  // A machine that does not run the rules runs no brain; nor does a human power or a dead one.
  Chat.Printed.clear();
  for (int Impulse = 0; Impulse < 7; ++Impulse) Module.RunTurn(Impulse, false);
  World.N(1)->SetComputerPlayer(false);
  World.N(2)->SetAlive(false);
  for (int Impulse = 14; Impulse < 21; ++Impulse) Module.RunTurn(Impulse, true);
  EXPECT_EQ(Chat.Printed, (std::vector<std::string>{"0:14:ran"}));
  EXPECT_TRUE(Messages.empty());
}

TEST_F(TBrainTurn, AScriptIsLoadedOnceAGameFromTheNationsFile) {
  WriteScript("p0.brmai", "Print('first')");
  Module.RunTurn(0, true);
  EXPECT_TRUE(World.N(0)->GetScriptLoaded());
  WriteScript("p0.brmai", "Print('second')");
  Module.RunTurn(7, true);
  EXPECT_EQ(Chat.Printed, (std::vector<std::string>{"0:0:first", "0:7:first"}));
}

TEST_F(TBrainTurn, WithoutItsFileANationPlaysTheDefaultScript) {
  World.N(0)->SetAIScript("");
  World.N(1)->SetAIScript("missing.brmai");
  // Building is allowed and Albion is rich: the default script builds armies.
  Engine().SetEngineOptions(0x80);
  World.Z(kit::kzAlba)->SetResources(200);
  for (int Impulse = 0; Impulse < 28; ++Impulse) {
    EXPECT_TRUE(Module.RunTurn(Impulse, true) || Impulse % 7 > 2) << Impulse;
  }
  EXPECT_EQ(World.N(0)->GetAIScript(), "Default.brmai");
  EXPECT_EQ(World.N(1)->GetAIScript(), "missing.brmai");
  EXPECT_EQ(Module.GetBrain(0).Text(), TdmScript::DefaultScript());
  EXPECT_EQ(Module.GetBrain(1).Text(), TdmScript::DefaultScript());
  EXPECT_TRUE(Messages.empty()) << Messages.front();
  // A build order of Alba's, whatever it builds.
  EXPECT_TRUE(std::any_of(Orders.Records.begin(), Orders.Records.end(), [](const std::string& R) {
    OrderRecord::TRecordFields F(R);
    return F.Int() == ordBuildUnit && F.Int() == kit::kzAlba;
  }));
  // A file under the default name is the nation's script.
  TdmScript Other;
  Other.SetBrenmoorEngine(&Engine());
  Other.SetChatSink(&Chat);
  World.N(0)->SetScriptLoaded(false);
  WriteScript("Default.brmai", "Print('mine')");
  Other.RunTurn(0, true);
  EXPECT_EQ(Chat.Printed.back(), "0:0:mine");
}

TEST_F(TBrainTurn, AScriptThatDoesNotCompileIsReportedOnceAndPlaysNothing) {
  WriteScript("p0.brmai", "OrderGlobalClearResources(0); x := ;");
  EXPECT_TRUE(Module.RunTurn(0, true));
  EXPECT_TRUE(Module.RunTurn(7, true));
  EXPECT_TRUE(Module.RunTurn(14, true));
  EXPECT_EQ(Count("Could not compile Brain Script for Albion"), 1);
  ASSERT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Messages[0].rfind("Script Error: ", 0), 0u) << Messages[0];
  EXPECT_EQ(Module.GetBrain(0).Text(), "");
  EXPECT_TRUE(Orders.Records.empty());
  // A constant that fails while the script compiles is a compile failure as well.
  WriteScript("p1.brmai", "CONST X = Version(9); Print('never')");
  Module.RunTurn(1, true);
  Module.RunTurn(8, true);
  EXPECT_EQ(Count("Could not compile Brain Script for Ruritania"), 1);
  EXPECT_TRUE(Chat.Printed.empty());
}

TEST_F(TBrainTurn, AnErrorInARunEndsThatRunOnlyAndIsShownOnce) {
  WriteScript("p0.brmai", "OrderGlobalClearResources(0); Version(5); OrderGlobalClearResources(0)");
  EXPECT_FALSE(Module.RunTurn(0, true));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("created for version 5 of Brenmoor"), std::string::npos) << Messages[0];
  EXPECT_FALSE(Module.RunTurn(7, true));
  EXPECT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Orders.Records, (std::vector<std::string>{rec::GlobalClear(0), rec::GlobalClear(0)}));
}

TEST_F(TBrainTurn, ConstantsSeeTheBrainOfTheTurnWhileTheScriptCompiles) {
  const std::string Text = "CONST ME = GetCurrentPlayer(); CONST SEEN = GetUnitCount(); "
                           "if SEEN = GetUnitCount() then Print(IntToStr(ME)) else Print('stale')";
  for (int N = 0; N < 3; ++N) WriteScript("p" + IntToStr(N) + ".brmai", Text);
  // Ruritania's is the first brain ever to run.
  Module.RunTurn(1, true);
  Module.RunTurn(2, true);
  Module.RunTurn(7, true);
  EXPECT_EQ(Chat.Printed, (std::vector<std::string>{"1:1:1", "2:2:2", "0:7:0"}));
  EXPECT_TRUE(Messages.empty()) << Messages.front();
}

TEST_F(TBrainTurn, AScriptThatLoopsWithoutEndStopsWhenTheGameEnds) {
  WriteScript("p0.brmai", "OrderGlobalClearResources(0); while true do x := 1");
  // The window closes while the script runs: its handler stops the scripts.
  int Calls = 0;
  SetProcessMessagesHook([&] {
    if (++Calls == 1000) Module.StopScripts();
  });
  EXPECT_FALSE(Module.RunTurn(0, true));
  EXPECT_LE(Calls, 1001);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("Script stopped."), std::string::npos) << Messages[0];
  // The next game's turn runs again.
  SetProcessMessagesHook(nullptr);
  WriteScript("p1.brmai", "Print('next')");
  EXPECT_TRUE(Module.RunTurn(1, true));
  EXPECT_EQ(Chat.Printed, (std::vector<std::string>{"1:1:next"}));
}

// `while true do x := x + 1;` ends when its turn has spent the budget: the order before the
// loop stands, the window was pumped all the while, the other powers play, and the player is
// told once however many turns loop.
TEST_F(TBrainTurn, AnEndlessLoopEndsWithItsTurnsStepBudgetAndPlayGoesOn) {
  WriteScript("p0.brmai", "OrderGlobalClearResources(0);\nx := 0;\nwhile true do x := x + 1;");
  WriteScript("p1.brmai", "Print('next')");
  std::vector<TBrainReport> Reports;
  Module.OnReport = [&](const TBrainReport& R) { Reports.push_back(R); };
  std::uint64_t Pumps = 0;
  SetProcessMessagesHook([&] { ++Pumps; });
  EXPECT_FALSE(Module.RunTurn(0, true));
  EXPECT_TRUE(Module.LastTurnOverBudget());
  EXPECT_EQ(Module.LastTurnSteps(), TdmScript::TurnStepBudget);
  EXPECT_GE(Pumps, TdmScript::TurnStepBudget - 10);
  EXPECT_EQ(Orders.Records, (std::vector<std::string>{rec::GlobalClear(0)}));
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_NE(Messages[0].find("Runtimeerror: The run took more than 10000000 steps"), std::string::npos) << Messages[0];
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0].Kind, TBrainReport::brSteps);
  EXPECT_EQ(Reports[0].Nation, World.N(0));
  const std::string& Told = Reports[0].Text;
  EXPECT_EQ(Told.rfind("The script of Albion ran too long: its turn took more than 10000000 steps and was ended in p0.brmai, "
                       "line 3, column ",
                       0),
            0u)
      << Told;
  EXPECT_NE(Told.find(". The orders it gave before stand; Albion stands idle for the rest of this turn."), std::string::npos) << Told;
  EXPECT_EQ(Told.find("Position"), std::string::npos) << Told;

  EXPECT_TRUE(Module.RunTurn(1, true));
  EXPECT_FALSE(Module.LastTurnOverBudget());
  EXPECT_EQ(Chat.Printed, (std::vector<std::string>{"1:1:next"}));
  // Albion's next turn loops again and ends again; the player has been told.
  EXPECT_FALSE(Module.RunTurn(7, true));
  EXPECT_EQ(Messages.size(), 2u);
  EXPECT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Orders.Records.size(), 2u);
  // Stopping the scripts (the game ends) is nobody's error: nothing is told.
  SetProcessMessagesHook([&] {
    if (++Pumps % 1000 == 0) Module.StopScripts();
  });
  WriteScript("p2.brmai", "while true do x := 1");
  EXPECT_FALSE(Module.RunTurn(2, true));
  EXPECT_EQ(Reports.size(), 1u);
}

// A failure of a run is told with the power, the script file, the line and the column, once
// per power and error: the same error in a later turn (another index, the same place) is not
// told again, another error is, and so is the same error of another power.
TEST_F(TBrainTurn, AFailedRunIsToldOncePerPowerAndErrorWithItsLineAndColumn) {
  const std::string Text = "OrderGlobalClearResources(0);\r\n"
                           "if Type(n) = tINTEGER then n := n + 1 else n := 100000;\r\n"
                           "z := 0; if n > 100001 then y := 1 div z;\r\n"
                           "x := GetUnitOwner(n)";
  WriteScript("p0.brmai", Text);
  WriteScript("p1.brmai", Text);
  std::vector<std::string> Told;
  Module.OnReport = [&](const TBrainReport& R) {
    EXPECT_EQ(R.Kind, TBrainReport::brRun);
    Told.push_back(R.Nation->GetName() + ": " + R.Text);
  };
  for (int Impulse : {0, 1, 7, 14}) EXPECT_FALSE(Module.RunTurn(Impulse, true)) << Impulse;
  EXPECT_EQ(Messages.size(), 4u);
  EXPECT_EQ(Told, (std::vector<std::string>{
                      "Albion: The script of Albion failed in p0.brmai, line 4, column 6: List index out of bounds (100000). "
                      "Albion stands idle for the rest of this turn.",
                      "Ruritania: The script of Ruritania failed in p1.brmai, line 4, column 6: List index out of bounds "
                      "(100000). Ruritania stands idle for the rest of this turn.",
                      "Albion: The script of Albion failed in p0.brmai, line 3, column 35: Division by zero. Albion stands "
                      "idle for the rest of this turn."}));
  // A new game tells again.
  Module.NewGame();
  EXPECT_FALSE(Module.RunTurn(21, true));
  EXPECT_EQ(Told.size(), 4u);
}

// The player is told that a script does not compile, and where, in one message.
TEST_F(TBrainTurn, AScriptThatDoesNotCompileIsToldWithItsPlace) {
  WriteScript("p0.brmai", "OrderGlobalClearResources(0);\nx := ;");
  World.N(1)->SetAIScript("missing.brmai");
  std::vector<TBrainReport> Reports;
  Module.OnReport = [&](const TBrainReport& R) { Reports.push_back(R); };
  Module.RunTurn(0, true);
  // A nation without its file plays the built-in default script: nothing to tell.
  Module.RunTurn(1, true);
  Module.RunTurn(7, true);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0].Kind, TBrainReport::brCompile);
  EXPECT_EQ(Reports[0].Nation, World.N(0));
  EXPECT_EQ(Reports[0].Text, "Could not compile Brain Script for Albion\n\nSyntax error in p0.brmai, line 2, column 6: "
                             "Expression expected.\n\nAlbion stands idle for the rest of the game.");
}

TEST_F(TBrainTurn, TheClocksFirstStepShowsTheDateAdvancesItRunsTheTurnAndResetsTheImpulse) {
  WriteScript("p0.brmai", "Print('ran')");
  const TDateTime Date = Engine().GetDate();
  World.Z(kit::kzAlba)->SetBombCount(2);
  EXPECT_EQ(Module.BeforeProcess(0, false), LongDateToStr(Date));
  EXPECT_EQ(Engine().GetDate(), Date + Engine().GetImpulseRate());
  EXPECT_EQ(World.Z(kit::kzAlba)->GetBombCount(), 0);
  EXPECT_TRUE(Chat.Printed.empty());
  EXPECT_EQ(Module.BeforeProcess(7, true), LongDateToStr(Date + Engine().GetImpulseRate()));
  EXPECT_EQ(Chat.Printed, (std::vector<std::string>{"0:7:ran"}));
}


// Every game function that does dear work (a path search, a walk through a list, a long text)
// pays for it in steps: in an endless loop it ends at the turn's step budget, told as a script
// that ran too long, after no more passes than its work pays for.
TEST_F(TBrainTurn, EachDearGameFunctionInAnEndlessLoopEndsAtTheStepBudget) {
  const TAddressSpaceLimit Limit(std::uint64_t{1} << 30);
  constexpr std::uint64_t Budget = 200'000;
  Module.GetFuncs().SetStepBudget(Budget);
  std::vector<TBrainReport> Reports;
  Module.OnReport = [&](const TBrainReport& R) { Reports.push_back(R); };
  Ready(0);
  const std::uint64_t Search = Module.PathSearchSteps();
  ASSERT_GT(Search, 1u);
  const std::string Loop = "n := 0; z := GetZoneCount() - 1; s := 'x'; for i := 1 to 16 do s := s + s;\nwhile true do begin ";
  const struct {
    const char* Name;
    const char* Body;
    std::uint64_t Passes;  // at most
  } Cases[] = {
      {"path search", "d := TrueDistance(0, z)", Budget / Search},
      {"nearest enemy", "d := FindClosestEnemyZone(z, 1000000)", Budget / 2},
      {"zone forces", "d := GetZoneForceCount(0, true, true, true, true, true, true)", Budget / 2},
      {"long name", "d := FindZoneName(s)", Budget / 2048},
      {"growing brain data", "SetBrainData(IntToStr(n), 'x')", 2000},
  };
  for (const auto& C : Cases) {
    Reports.clear();
    World.N(0)->SetScriptLoaded(false);
    World.N(0)->GetBrainDataList().Clear();
    WriteScript("p0.brmai", Loop + C.Body + "; n := n + 1 end");
    EXPECT_FALSE(Module.RunTurn(0, true)) << C.Name;
    EXPECT_EQ(Module.LastTurnSteps(), Budget) << C.Name;
    EXPECT_TRUE(Module.LastTurnOverBudget()) << C.Name;
    ASSERT_EQ(Reports.size(), 1u) << C.Name;
    EXPECT_EQ(Reports[0].Kind, TBrainReport::brSteps) << C.Name;
    EXPECT_NE(Reports[0].Text.find("ended in p0.brmai, line 2, column "), std::string::npos) << Reports[0].Text;
    const std::int32_t Passes = Module.GetBrain(0).FindDataItem("N")->Value().AsInteger();
    EXPECT_GT(Passes, 0) << C.Name;
    EXPECT_LE(static_cast<std::uint64_t>(Passes), C.Passes) << C.Name;
  }
}

// A script whose texts and arrays grow beyond the turn's memory budget is ended before it
// takes more, told with its place, and gives back what it held; so is one that fills its
// nation's brain data beyond that store's budget.
TEST_F(TBrainTurn, AScriptThatHoldsTooMuchIsEndedAndGivesItBack) {
  const TAddressSpaceLimit Limit(std::uint64_t{1} << 30);
  std::vector<TBrainReport> Reports;
  Module.OnReport = [&](const TBrainReport& R) { Reports.push_back(R); };
  const std::int64_t Before = TValueMeter::Held();
  WriteScript("p0.brmai", "OrderGlobalClearResources(0);\ns := 'x'; for i := 1 to 24 do s := s + s;\nSetArray(a, 1000);\n"
                          "for i := 0 to 999 do a[i] := s");
  EXPECT_FALSE(Module.RunTurn(0, true));
  EXPECT_GT(Module.LastTurnPeakBytes(), std::uint64_t{48} << 20);
  EXPECT_LE(Module.LastTurnPeakBytes(), TdmScript::TurnMemoryBudget);
  EXPECT_LT(TValueMeter::Held() - Before, 16);  // the compiled script's own texts
  EXPECT_EQ(Orders.Records, (std::vector<std::string>{rec::GlobalClear(0)}));
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0].Kind, TBrainReport::brMemory);
  EXPECT_EQ(Reports[0].Text.rfind("The script of Albion took too much memory and was ended in p0.brmai, line 4, column ", 0), 0u)
      << Reports[0].Text;
  EXPECT_NE(Reports[0].Text.find(": The run's texts and arrays took more than 67108864 bytes. What it held is given back and its "
                                 "variables start its next turn empty; the orders it gave before stand; Albion stands idle for "
                                 "the rest of this turn."),
            std::string::npos)
      << Reports[0].Text;

  WriteScript("p1.brmai", "s := 'x'; for i := 1 to 16 do s := s + s; n := 0;\n"
                          "while true do begin SetBrainData(IntToStr(n), s); n := n + 1 end");
  EXPECT_FALSE(Module.RunTurn(1, true));
  ASSERT_EQ(Reports.size(), 2u);
  EXPECT_EQ(Reports[1].Kind, TBrainReport::brMemory);
  EXPECT_NE(Reports[1].Text.find("line 2, column 21: The player's brain data took more than 1048576 bytes."), std::string::npos)
      << Reports[1].Text;
  EXPECT_EQ(World.N(1)->GetBrainDataList().Count(), 15);
}

// A turn gives at most its budget of orders, chat and printed lines, counted alike, and of
// their bytes; the ones before stand.
TEST_F(TBrainTurn, ATurnGivesAtMostItsBudgetOfOrdersAndLines) {
  std::vector<TBrainReport> Reports;
  Module.OnReport = [&](const TBrainReport& R) { Reports.push_back(R); };
  WriteScript("p0.brmai", "while true do OrderGlobalClearResources(0)");
  EXPECT_FALSE(Module.RunTurn(0, true));
  EXPECT_EQ(Orders.Records.size(), TdmScript::TurnOrderBudget);
  EXPECT_EQ(Module.LastTurnOrders(), TdmScript::TurnOrderBudget + 1);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0].Kind, TBrainReport::brOrders);
  EXPECT_EQ(Reports[0].Text, "The script of Albion gave too many orders and was ended in p0.brmai, line 1, column 15: The run "
                             "gave more than 5000 orders. (A turn may give 5000 orders, chat and printed lines, of 1048576 "
                             "bytes at most.) The orders it gave before stand; Albion stands idle for the rest of this turn.");

  // Lines of 64 KiB: the sixteenth would take the turn past a megabyte.
  WriteScript("p1.brmai", "s := 'x'; for i := 1 to 16 do s := s + s; while true do Print(s)");
  EXPECT_FALSE(Module.RunTurn(1, true));
  EXPECT_EQ(Chat.Printed.size(), 15u);
  ASSERT_EQ(Reports.size(), 2u);
  EXPECT_EQ(Reports[1].Kind, TBrainReport::brOrders);
  // The next turn counts afresh.
  Orders.Records.clear();
  EXPECT_FALSE(Module.RunTurn(7, true));
  EXPECT_EQ(Orders.Records.size(), TdmScript::TurnOrderBudget);
}

// A patrol route outlives turns: however many zones a script adds, it holds at most its limit.
TEST_F(TBrainTurn, APatrolRouteStopsGrowingAtItsLimit) {
  Run("ClearPatrolZones(2); for i := 1 to 1000 do begin AddPatrolZone(3); AddPatrolZone(2) end");
  EXPECT_EQ(Module.PatrolZones.size(), TdmScript::MaxPatrolZones);
  EXPECT_EQ(Module.PatrolZones.back(), 2);
}

// A script file longer than the limit is refused unread, with its name and the limit; one of
// the limit's length is read.
TEST_F(TBrainTurn, AScriptFileOverTheLimitIsRefusedUnread) {
  std::vector<TBrainReport> Reports;
  Module.OnReport = [&](const TBrainReport& R) { Reports.push_back(R); };
  std::string Text = "Print('read')";
  Text.resize(TdmScript::MaxScriptFileBytes, ' ');
  WriteScript("p0.brmai", Text);
  WriteScript("p1.brmai", Text + " ");
  EXPECT_TRUE(Module.RunTurn(0, true));
  EXPECT_TRUE(Module.RunTurn(1, true));
  EXPECT_EQ(Chat.Printed, (std::vector<std::string>{"0:0:read"}));
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0].Kind, TBrainReport::brCompile);
  const std::string Name = World.N(1)->GetName();
  EXPECT_EQ(Reports[0].Text, "Could not compile Brain Script for " + Name + "\n\nThe script file p1.brmai is 1048577 bytes long, "
                             "more than the 1048576 bytes (1 MiB) a script may have.\n\n" + Name +
                             " stands idle for the rest of the game.");
  EXPECT_TRUE(World.N(1)->GetScriptLoaded());
}

}  // namespace
}  // namespace players_test
