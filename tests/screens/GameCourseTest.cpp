// Where a game stands and whose it is, and the clock the course runs: a start sets it running and
// lifts a pause, every end stops it or lets it run on, leaving stops it; a victory is told once,
// leaving asks only while a game not yet over runs, and a surrender ends a solo game here but
// goes to the host of an online one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screens/GameCourse.h"

namespace {

// A clock that keeps what the course set, and may stop by itself as the real one does.
struct TFakeClock : TCourseClock {
  bool IsRunning = false;
  bool IsPaused = false;
  int Starts = 0;
  int Stops = 0;
  bool Running() const override { return IsRunning; }
  void SetRunning(bool Value) override {
    IsRunning = Value;
    ++(Value ? Starts : Stops);
  }
  void SetPaused(bool Value) override { IsPaused = Value; }
};

TEST(GameCourseTest, APhaseFollowsTheGameFromItsSetUpToItsEndAndTheKindStaysUntilChosenAgain) {
  TGameCourse Course;
  EXPECT_EQ(Course.Phase(), TGamePhase::NoGame);
  EXPECT_EQ(Course.Kind(), TPlayKind::Solo);

  Course.ChooseKind(TPlayKind::Online);
  Course.ShowSetUp();
  EXPECT_EQ(Course.Phase(), TGamePhase::SetUp);
  Course.Start();
  EXPECT_EQ(Course.Phase(), TGamePhase::Running);
  Course.End(TGameEndKind::Conquest, "C O N Q U E R E D !", false);
  EXPECT_TRUE(Course.Over());
  // Leaving the game ends its phase, not whose game it was: the lobby's next room is online too.
  Course.Close();
  EXPECT_EQ(Course.Phase(), TGamePhase::NoGame);
  EXPECT_EQ(Course.Kind(), TPlayKind::Online);
  // A game started again after its end runs again, with no end of its own yet.
  Course.Start();
  Course.End(TGameEndKind::Surrender, "S U R R E N D E R E D", true);
  Course.Start();
  EXPECT_FALSE(Course.Over());
  EXPECT_EQ(Course.EndKind(), TGameEndKind::None);
  EXPECT_EQ(Course.Banner(), "");
}

// Each row: the steps from a fresh course whose clock stands still, then the phase, how the game
// ended, the banner, the clock as the steps leave it, and what the course answers.
TEST(GameCourseTest, EachStepMovesThePhaseTheBannerAndTheClockAsTheTableSays) {
  using P = TGamePhase;
  using K = TGameEndKind;
  const struct {
    const char* Name;
    std::function<void(TGameCourse&, TFakeClock&)> Steps;
    P Phase;
    K End;
    std::string Banner;
    bool ClockRuns, ClockPaused, TellsVictory, Asks;
  } Cases[] = {
      {"no game", [](TGameCourse&, TFakeClock&) {}, P::NoGame, K::None, "", false, false, true, false},
      {"set-up shown", [](TGameCourse& C, TFakeClock&) { C.ShowSetUp(); }, P::SetUp, K::None, "", false, false, true, false},
      {"running", [](TGameCourse& C, TFakeClock&) { C.Start(); }, P::Running, K::None, "", true, false, true, true},
      {"paused", [](TGameCourse& C, TFakeClock&) { C.Start(); C.SetPaused(true); }, P::Paused, K::None, "P A U S E D",
       true, true, true, true},
      {"paused and going on", [](TGameCourse& C, TFakeClock&) { C.Start(); C.SetPaused(true); C.SetPaused(false); },
       P::Running, K::None, "", true, false, true, true},
      // A pause asked for with no game running holds nothing.
      {"pause before a game", [](TGameCourse& C, TFakeClock&) { C.ShowSetUp(); C.SetPaused(true); }, P::SetUp, K::None,
       "", false, false, true, false},
      // A game left paused: the next one starts running.
      {"started after a pause", [](TGameCourse& C, TFakeClock&) { C.Start(); C.SetPaused(true); C.Close(); C.Start(); },
       P::Running, K::None, "", true, false, true, true},
      // The clock stopped under the game (the player here taken out of an online room).
      {"running, clock stopped", [](TGameCourse& C, TFakeClock& Clock) { C.Start(); Clock.IsRunning = false; },
       P::Running, K::None, "", false, false, true, false},
      // A victory shown while the free-for-all question is open: the clock waits for the answer.
      {"victory, question open", [](TGameCourse& C, TFakeClock&) { C.Start(); C.End(K::Victory, "Germany is VICTORIOUS!", false); },
       P::Over, K::Victory, "Germany is VICTORIOUS!", true, false, false, false},
      {"victory, no free-for-all",
       [](TGameCourse& C, TFakeClock&) { C.Start(); C.End(K::Victory, "Germany is VICTORIOUS!", false); C.StopClock(); },
       P::Over, K::Victory, "Germany is VICTORIOUS!", false, false, false, false},
      {"victory, free-for-all",
       [](TGameCourse& C, TFakeClock&) { C.Start(); C.End(K::Victory, "Germany is VICTORIOUS!", false); C.GoOnInFreeForAll(); },
       P::Running, K::None, "", true, false, true, true},
      {"free-for-all won", [](TGameCourse& C, TFakeClock&) { C.Start(); C.End(K::FreeForAllWon, "Italy has won the FFA!", true); },
       P::Over, K::FreeForAllWon, "Italy has won the FFA!", false, false, false, false},
      // Only a victory goes on in free-for-all.
      {"conquest, no free-for-all",
       [](TGameCourse& C, TFakeClock&) { C.Start(); C.End(K::Conquest, "C O N Q U E R E D !", false); C.GoOnInFreeForAll(); },
       P::Over, K::Conquest, "C O N Q U E R E D !", true, false, false, false},
      // A solo surrender stops the clock; an online one (the rules' answer) lets it run on.
      {"solo surrender", [](TGameCourse& C, TFakeClock&) { C.Start(); C.End(K::Surrender, "S U R R E N D E R E D", true); },
       P::Over, K::Surrender, "S U R R E N D E R E D", false, false, false, false},
      {"online surrender", [](TGameCourse& C, TFakeClock&) { C.Start(); C.End(K::Surrender, "S U R R E N D E R E D", false); },
       P::Over, K::Surrender, "S U R R E N D E R E D", true, false, false, false},
      {"surrender while paused",
       [](TGameCourse& C, TFakeClock&) { C.Start(); C.SetPaused(true); C.End(K::Surrender, "S U R R E N D E R E D", true); },
       P::Over, K::Surrender, "S U R R E N D E R E D", false, false, false, false},
      // A later end takes the banner; an end that let the clock run does not start a stopped one.
      {"surrendered, then conquered",
       [](TGameCourse& C, TFakeClock&) {
         C.Start();
         C.End(K::Surrender, "S U R R E N D E R E D", true);
         C.End(K::Conquest, "C O N Q U E R E D !", false);
       },
       P::Over, K::Conquest, "C O N Q U E R E D !", false, false, false, false},
      {"over, then paused",
       [](TGameCourse& C, TFakeClock&) { C.Start(); C.End(K::Conquest, "C O N Q U E R E D !", false); C.SetPaused(true); },
       P::Over, K::Conquest, "C O N Q U E R E D !", true, false, false, false},
      {"left after its end",
       [](TGameCourse& C, TFakeClock&) { C.Start(); C.End(K::Conquest, "C O N Q U E R E D !", false); C.Close(); },
       P::NoGame, K::Conquest, "", false, false, true, false},
      {"left while paused", [](TGameCourse& C, TFakeClock&) { C.Start(); C.SetPaused(true); C.Close(); }, P::NoGame,
       K::None, "", false, false, true, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFakeClock Clock;
    TGameCourse Course(&Clock);
    C.Steps(Course, Clock);
    EXPECT_EQ(Course.Phase(), C.Phase);
    EXPECT_EQ(Course.EndKind(), C.End);
    EXPECT_EQ(Course.Banner(), C.Banner);
    EXPECT_EQ(Course.Paused(), C.Phase == P::Paused);
    EXPECT_EQ(Clock.IsRunning, C.ClockRuns);
    EXPECT_EQ(Course.ClockRunning(), C.ClockRuns);
    EXPECT_EQ(Clock.IsPaused, C.ClockPaused);
    EXPECT_EQ(Course.TellsVictory(), C.TellsVictory);
    EXPECT_EQ(Course.AsksBeforeLeaving(), C.Asks);
  }
}

TEST(GameCourseTest, TheClockIsStartedAndStoppedOnlyWhenItsStateChanges) {
  TFakeClock Clock;
  TGameCourse Course(&Clock);
  Course.Start();
  Course.Start();
  Course.End(TGameEndKind::Surrender, "S U R R E N D E R E D", true);
  Course.StopClock();
  Course.Close();
  EXPECT_EQ(Clock.Starts, 1);
  EXPECT_EQ(Clock.Stops, 1);
  // Without a clock the phases move all the same.
  TGameCourse Alone;
  Alone.Start();
  EXPECT_FALSE(Alone.ClockRunning());
  EXPECT_TRUE(Alone.SetPaused(true));
  EXPECT_FALSE(Alone.AsksBeforeLeaving());
}

TEST(GameCourseTest, ASurrenderEndsASoloGameHereAndGoesToTheHostOfAnOnlineOne) {
  TGameCourse Course;
  EXPECT_EQ(Course.SurrenderStep(), TSurrenderStep::EndHere);
  Course.ChooseKind(TPlayKind::Online);
  Course.Start();
  EXPECT_EQ(Course.SurrenderStep(), TSurrenderStep::SendOrder);
  Course.ChooseKind(TPlayKind::Solo);
  EXPECT_EQ(Course.SurrenderStep(), TSurrenderStep::EndHere);
}

}  // namespace
