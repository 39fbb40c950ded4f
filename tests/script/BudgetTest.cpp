// The budgets of a run: dear built-ins in endless loops end at the step budget having made no
// more passes than their work pays for, and texts and arrays beyond the memory budget end the
// run, which gives what it took back.
#include <gtest/gtest.h>

#include <string>

#include "script/AddressSpaceLimit.h"
#include "script/Script.h"

namespace {

class ScriptBudgets : public ::testing::Test {
protected:
  ScriptBudgets() { S.SetFunctions(&Funcs); }
  std::int32_t Value(const char* Name) const { return S.FindDataItem(Name)->Value().AsInteger(); }

  TFuncs Funcs;
  TScript S;
};

// s holds a text of 1 MiB, built by twenty doublings.
const std::string MiB = "s := 'x'; for i := 1 to 20 do s := s + s; n := 0; ";

}  // namespace

// Each loop makes a pass of a few calls over a text or an array of about a megabyte: counted
// by its calls alone, a budget of a million steps would let it make some hundred thousand
// passes (minutes of copying); paid by its work, it makes a few dozen.
TEST_F(ScriptBudgets, EachDearBuiltinInAnEndlessLoopEndsAtTheStepBudgetAfterFewPasses) {
  const TAddressSpaceLimit Limit(std::uint64_t{1} << 30);
  constexpr std::uint64_t Budget = 1'000'000;
  Funcs.SetStepBudget(Budget);
  const struct {
    const char* Name;
    std::string Text;
  } Loops[] = {
      {"join", MiB + "while true do begin t := s + 'y'; n := n + 1 end"},
      {"assignment", MiB + "while true do begin t := s; n := n + 1 end"},
      {"copy", MiB + "while true do begin t := copy(s, 1, 1048576); n := n + 1 end"},
      {"pos", MiB + "while true do begin k := pos('xy', s); n := n + 1 end"},
      {"comparison", MiB + "while true do begin b := s = s; n := n + 1 end"},
      {"insert", MiB + "t := s; while true do begin insert('y', t, 5); n := n + 1 end"},
      {"delete", MiB + "while true do begin t := s; delete(t, 1, 1); n := n + 1 end"},
      {"format", MiB + "while true do begin t := format('%s', s); n := n + 1 end"},
      {"host call argument", MiB + "while true do begin k := length(s + ''); n := n + 1 end"},
      {"formatdatetime", MiB + "while true do begin t := formatdatetime(s, 0.5); n := n + 1 end"},
      {"array copy", "n := 0; SetArray(a, 30000); a[0] := 1; while true do begin b := a; n := n + 1 end"},
      {"array growth", "n := 0; SetArray(a, 1); a[0] := 1; while true do begin SetArray(a, 30000); SetArray(a, 1); n := n + 1 end"},
  };
  for (const auto& L : Loops) {
    S.SetText(L.Text);
    try {
      S.Execute();
      ADD_FAILURE() << L.Name << ": the loop ran on";
    } catch (const EStepsSpent& E) {
      EXPECT_EQ(E.Detail(), "The run took more than 1000000 steps") << L.Name;
    }
    EXPECT_EQ(S.LastSteps(), Budget) << L.Name;
    // A pass pays for at least a megabyte (or 30,000 elements) of work: 16,384 steps (18,750).
    EXPECT_GT(Value("N"), 0) << L.Name;
    EXPECT_LE(Value("N"), static_cast<std::int32_t>(Budget / 16384)) << L.Name;
  }
}

TEST_F(ScriptBudgets, TextsAndArraysBeyondTheMemoryBudgetEndTheRunWhichGivesThemBack) {
  const TAddressSpaceLimit Limit(std::uint64_t{1} << 30);
  Funcs.SetMemoryBudget(std::uint64_t{8} << 20);
  // An array of copies of a 1 MiB text: a copy beyond the eighth megabyte is refused before it
  // is taken. (What the compiled script's own texts hold is there before and after.)
  S.SetText(MiB + "SetArray(a, 1000); for i := 0 to 999 do a[i] := s");
  ASSERT_TRUE(S.Compile());
  std::int64_t Before = TValueMeter::Held();
  try {
    S.Execute();
    ADD_FAILURE() << "the copies were all taken";
  } catch (const EMemorySpent& E) {
    EXPECT_EQ(E.Detail(), "The run's texts and arrays took more than 8388608 bytes");
    EXPECT_EQ(E.Position(), static_cast<std::int32_t>(MiB.size() + 41));  // the ":=" of a[i] := s
  }
  EXPECT_GT(S.LastPeakBytes(), std::uint64_t{7} << 20);
  EXPECT_LE(S.LastPeakBytes(), std::uint64_t{8} << 20);
  // Given back: the variables are emptied and start the next run unassigned.
  EXPECT_EQ(TValueMeter::Held(), Before);
  EXPECT_TRUE(S.FindDataItem("A")->Type() & tbVoid);
  EXPECT_TRUE(S.FindDataItem("S")->Type() & tbVoid);

  // What the variables keep from run to run counts: 4 MiB kept, then 6 MiB more refused (6
  // alone would fit).
  S.SetText("if Type(k) = 1 then begin k := 0; s := 'x'; for i := 1 to 22 do s := s + s end "
            "else t := s + copy(s, 1, 2097152)");
  ASSERT_TRUE(S.Compile());
  Before = TValueMeter::Held();
  EXPECT_TRUE(S.Execute());
  EXPECT_EQ(S.HeldBytes(), std::uint64_t{4} << 20);
  EXPECT_THROW(S.Execute(), EMemorySpent);
  EXPECT_EQ(TValueMeter::Held(), Before);

  // A sound run stays within and keeps its variables.
  S.SetText(MiB + "t := s + s");
  EXPECT_TRUE(S.Execute());
  EXPECT_EQ(S.LastPeakBytes(), std::uint64_t{3} << 20);
  EXPECT_EQ(S.HeldBytes(), std::uint64_t{3} << 20);
}

// The arrays a run makes count their elements' room too, and a text that a built-in would make
// beyond the language's longest is refused whatever the budget.
TEST_F(ScriptBudgets, ArraysCountTheirRoomAndBuiltTextsStayWithinTheLongest) {
  const TAddressSpaceLimit Limit(std::uint64_t{1} << 30);
  Funcs.SetMemoryBudget(std::uint64_t{1} << 20);
  S.SetText("SetArray(a, 1000000)");
  EXPECT_THROW(S.Execute(), EMemorySpent);
  Funcs.SetMemoryBudget(0);
  for (const char* Text : {"s := 'x'; for i := 1 to 20 do s := s + s; r := format('%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s%s', "
                           "s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s)",
                           "s := 'dddddd'; for i := 1 to 20 do s := s + ' ' + s; r := formatdatetime(s, 1.5)"}) {
    S.SetText(Text);
    try {
      S.Execute();
      ADD_FAILURE() << Text;
    } catch (const ERuntimeError& E) {
      EXPECT_EQ(E.Detail(), "String too long") << Text;
    }
  }
}
