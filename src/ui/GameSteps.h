#pragma once
// The main window's steps of a game from its set-up to its end: the set-up screen in front, the
// start of a new or loaded game on the game screen, the impulse clock's steps (the date, the
// computer player's turn, the rules or the host's changes, the upkeep, the blasts, the victory
// check and the refreshes), pause and the computer players' fast duel, the end with the
// free-for-all question, surrender, the conquest of this machine's player and the close of the
// game. Where the game stands and what follows from it is a TGameCourse (screens/GameCourse.h).
#include <QCursor>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screens/GameCourse.h"

class QWidget;
class TBrenmoorEngine;
class TBrenmoorForms;
class TGameHappenings;
class TGameSession;
class TGameSounds;
class TNation;
class TOrdersPanel;
class TRealTimeEngine;
class TSetupScreen;
class TSpriteSurfaceNavigator;
class TThreadedTimer;
class TVexilConnection;
class TWindowOrderSink;
class TZoneSpriteSurface;
struct TGameBars;
struct TGameSelection;

inline constexpr const char* SurrenderedBanner = "S U R R E N D E R E D";
inline constexpr const char* ConqueredBanner = "C O N Q U E R E D !";
struct TGameSetUp;
struct TGameStart;

class TGameSteps {
public:
  // What the steps work on and need of the main window and its other parts.
  struct THooks {
    TBrenmoorEngine* Engine = nullptr;
    TRealTimeEngine* Clock = nullptr;
    TZoneSpriteSurface* Surface = nullptr;
    // The online game's start handshake and the lobby connection.
    TGameSession* Session = nullptr;
    TVexilConnection* Connection = nullptr;
    TGameSounds* Sounds = nullptr;
    TGameHappenings* Happenings = nullptr;
    // The game screen's chosen nation, zone and units.
    TGameSelection* Selection = nullptr;
    // The window that shows the busy cursor while a game starts, and that cursor.
    QWidget* Window = nullptr;
    std::function<QCursor()> BusyCursor;
    // The program's windows and the navigator (nullptr before they are made, or for a window
    // made alone).
    std::function<TBrenmoorForms*()> Forms;
    std::function<TSpriteSurfaceNavigator*()> Navigator;
    // The screens brought to the front.
    std::function<void()> ShowTitle;
    std::function<void()> ShowLobby;
    std::function<void()> ShowSetUp;
    std::function<void()> ShowGame;
    // The map drawn again (its banner changed).
    std::function<void()> RedrawMap;
    // The nations played here offered, the first one chosen (none when there are none).
    std::function<void(const std::vector<TNation*>& Nations)> ChooseLocalNations;
    // The current nation's texts on the status bar.
    std::function<void()> UpdateStatusBar;
    // The lobby's own user and the host's result of a victory sent to the server.
    std::function<std::string()> OwnUserId;
    std::function<void()> SendGameResult;
    // The tool windows hidden and their switches released.
    std::function<void()> HideToolWindows;
  };
  // Takes the clock's impulse steps and the engine's surrenders and removed players.
  explicit TGameSteps(THooks Hooks);
  ~TGameSteps();
  TGameSteps(const TGameSteps&) = delete;
  TGameSteps& operator=(const TGameSteps&) = delete;

  // The set-up screen, the orders panel and the game screen's bars, made after the steps, and
  // the battle sounds' timer, which a game's start and close switch.
  void UseScreens(TSetupScreen& Setup, TOrdersPanel& Orders, const TGameBars& Bars, TThreadedTimer& Explosions);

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
  TBrenmoorForms* Forms() const;
  TSpriteSurfaceNavigator* Navigator() const;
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

  THooks FHooks;
  TBrenmoorEngine& FEngine;
  TRealTimeEngine& FRte;
  TSetupScreen* FSetup = nullptr;
  TOrdersPanel* FOrders = nullptr;
  const TGameBars* FBars = nullptr;
  TThreadedTimer* FExplosions = nullptr;
  // The clock as the course runs it, and the course.
  std::unique_ptr<TCourseClock> FClock;
  TGameCourse FCourse;
  // The date of the impulse under way (the date label shows it once the impulse is over).
  double FImpulseDate = 0;
  int FImpulsesSinceScorePoint = 0;
  std::shared_ptr<TWindowOrderSink> FScriptOrders;
};
