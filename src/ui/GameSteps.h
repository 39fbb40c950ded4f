#pragma once
// The main window's steps of a game from its set-up to its end: the set-up screen in front, the
// start of a new or loaded game on the game screen, the impulse clock's steps (the date, the
// computer player's turn, the rules or the host's changes, the upkeep, the blasts, the victory
// check and the refreshes), pause and the computer players' fast duel, the end with the
// free-for-all question, surrender, the conquest of this machine's player and the close of the
// game. Where the game stands and what follows from it is a TGameCourse (screens/GameCourse.h).
#include <memory>
#include <string>

#include "screens/GameCourse.h"

class TBrenmoorForms;
class TfrmMain;
class TWindowOrderSink;

inline constexpr const char* SurrenderedBanner = "S U R R E N D E R E D";
inline constexpr const char* ConqueredBanner = "C O N Q U E R E D !";
struct TGameSetUp;
struct TGameStart;

class TGameSteps {
public:
  // Main: the window whose engine, clock, map and game screen the steps reach. Takes the
  // clock's impulse steps and the engine's surrenders and removed players.
  explicit TGameSteps(TfrmMain& Main);
  ~TGameSteps();
  TGameSteps(const TGameSteps&) = delete;
  TGameSteps& operator=(const TGameSteps&) = delete;

  // Where the game stands and whose it is.
  TGameCourse& Course() { return FCourse; }
  bool GameOver() const { return FCourse.Over(); }
  // The computer players' orders go the way a person's do: through the orders panel to the clock.
  void ConnectScriptOrders(TBrenmoorForms& Forms);

  // The title screen's solo game: the set-up screen with the solo options.
  void btnNewGameClick();
  // The set-up screen (SetupScreen.h) in front, its scenario list brought up to date.
  void ShowSetupPanel();
  // The game screen for the game of SetUp: a new game (the scenario's zones and units, the
  // powers handed out) or a loaded one (its own state, players and impulse), the rules taking
  // orders only from the game's players; the clock starts. A set-up the start refuses is said
  // and starts nothing (false).
  bool StartGame(const TGameSetUp& SetUp);
  // The impulse clock's step after the rules ran: the upkeep, the map's blasts, the date, a victory.
  void rteAfterProcess();
  void btnPauseClick();
  void btnFastAIDuelClick();
  void btnSurrenderClick();
  // Every end of the game here (Kind): the course over with Message for its banner, for a
  // victory the final scores and the free-for-all question, the clock stopped when Stop (or
  // when a victory does not go on), the selection mode.
  void EndGame(TGameEndKind Kind, const std::string& Message, bool Stop);
  // Leaves the running game: the lists and the selection emptied, music and clock stopped,
  // the game's dialogs cancelled and its tool windows hidden; the lobby or the title screen in
  // front.
  void CloseGame();

private:
  void WireClockEvents();
  // The Pause button as the course stands (the banner is drawn from the course).
  void ShowCourse();
  void brmPlayerSurrender(const std::string& PlayerName);
  void brmRemovePlayer(const std::string& PlayerName);
  // The steps of StartGame: the last game's traces off the game screen; the nations played
  // here and the controls the game shows.
  void ResetGameScreen();
  void ShowPlayedNations(const TGameStart& Start);
  // The selection follows the first selected unit to its new zone.
  void FollowSelectedUnit();
  // The refreshes after an impulse.
  void RefreshAfterImpulse();

  TfrmMain& FMain;
  // The clock as the course runs it, and the course.
  std::unique_ptr<TCourseClock> FClock;
  TGameCourse FCourse;
  // The date of the impulse under way (the date label shows it once the impulse is over).
  double FImpulseDate = 0;
  int FImpulsesSinceScorePoint = 0;
  std::shared_ptr<TWindowOrderSink> FScriptOrders;
};
