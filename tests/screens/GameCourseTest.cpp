// Where a game stands and whose it is, as the main window's game steps move it: a victory is told
// once, leaving asks only while a game not yet over runs, and a surrender ends a solo game here
// but goes to the host of an online one.
#include <gtest/gtest.h>

#include <functional>

#include "screens/GameCourse.h"

namespace {

TEST(GameCourseTest, APhaseFollowsTheGameFromItsSetUpToItsEndAndTheKindStaysUntilChosenAgain) {
  TGameCourse Course;
  EXPECT_EQ(Course.Phase(), TGamePhase::NoGame);
  EXPECT_EQ(Course.Kind(), TPlayKind::Solo);

  Course.ChooseKind(TPlayKind::Online);
  Course.SetUpShown();
  EXPECT_EQ(Course.Phase(), TGamePhase::SetUp);
  Course.Started();
  EXPECT_EQ(Course.Phase(), TGamePhase::Running);
  Course.Ended();
  EXPECT_TRUE(Course.Over());
  // Leaving the game ends its phase, not whose game it was: the lobby's next room is online too.
  Course.Closed();
  EXPECT_EQ(Course.Phase(), TGamePhase::NoGame);
  EXPECT_EQ(Course.Kind(), TPlayKind::Online);
  // A game started again after its end runs again.
  Course.Started();
  Course.Ended();
  Course.Started();
  EXPECT_FALSE(Course.Over());
}

TEST(GameCourseTest, AVictoryIsToldAndLeavingAsksOnlyWhileTheGameIsNotOverHere) {
  const struct {
    const char* Name;
    std::function<void(TGameCourse&)> Steps;
    bool ClockActive;
    bool TellsVictory;
    bool Asks;
  } Cases[] = {
      {"no game", [](TGameCourse&) {}, false, true, false},
      {"set-up shown", [](TGameCourse& C) { C.SetUpShown(); }, false, true, false},
      {"running", [](TGameCourse& C) { C.Started(); }, true, true, true},
      {"running, clock stopped", [](TGameCourse& C) { C.Started(); }, false, true, false},
      // A victory or a surrender shown: the clock may run on in free-for-all or for the others.
      {"over, clock running", [](TGameCourse& C) { C.Started(); C.Ended(); }, true, false, false},
      {"over, clock stopped", [](TGameCourse& C) { C.Started(); C.Ended(); }, false, false, false},
      {"left after its end", [](TGameCourse& C) { C.Started(); C.Ended(); C.Closed(); }, false, true, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TGameCourse Course;
    C.Steps(Course);
    EXPECT_EQ(Course.TellsVictory(), C.TellsVictory);
    EXPECT_EQ(Course.AsksBeforeLeaving(C.ClockActive), C.Asks);
  }
}

TEST(GameCourseTest, ASurrenderEndsASoloGameHereAndGoesToTheHostOfAnOnlineOne) {
  TGameCourse Course;
  EXPECT_EQ(Course.SurrenderStep(), TSurrenderStep::EndHere);
  Course.ChooseKind(TPlayKind::Online);
  Course.Started();
  EXPECT_EQ(Course.SurrenderStep(), TSurrenderStep::SendOrder);
  Course.ChooseKind(TPlayKind::Solo);
  EXPECT_EQ(Course.SurrenderStep(), TSurrenderStep::EndHere);
}

}  // namespace
