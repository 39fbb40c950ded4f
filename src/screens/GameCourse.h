#pragma once
// Where the main window's game stands, from its set-up to its end, and whose game it is. The
// course runs the impulse clock: a game's start sets it running (not paused), the pause holds
// it, every end (a victory, a free-for-all won, a surrender, a conquest) goes through End, which
// stops it or lets it run on for the others, and leaving the game stops it. The window shows
// the course (the banner, the Pause button) and asks it what follows: whether a victory found
// after an impulse is still to be told, whether leaving the game asks first, what the player's
// surrender does.
//
//   NoGame --ShowSetUp--> SetUp --Start--> Running <--SetPaused--> Paused
//   Running, Paused --End--> Over (how it ended, the clock stopped or running on)
//   Over (a victory) --GoOnInFreeForAll--> Running
//   any --Close--> NoGame (the clock stopped); any --Start--> Running
#include <cstdint>
#include <string>

// Where a game stands. Over: its end is shown, though the clock may run on (for the other
// players, or in free-for-all), until a game is set up or started again.
enum class TGamePhase : std::uint8_t { NoGame, SetUp, Running, Paused, Over };

// How a game ended here.
enum class TGameEndKind : std::uint8_t { None, Victory, FreeForAllWon, Surrender, Conquest };

// Whose game the set-up, and so the game, is: this machine's alone (a solo game, a computer
// duel, a saved solo game) or an online room's.
enum class TPlayKind : std::uint8_t { Solo, Online };

// What the player's surrender does: a game of this machine alone ends here at once; in an online
// game it goes to the host as an order, and the rules end it for every machine.
enum class TSurrenderStep : std::uint8_t { EndHere, SendOrder };

// The impulse clock as the course runs it (the window's is the engine's TRealTimeEngine).
class TCourseClock {
public:
  virtual ~TCourseClock() = default;
  // Whether the clock runs impulses (it may also stop by itself: the player here taken out of
  // an online game).
  virtual bool Running() const = 0;
  virtual void SetRunning(bool Value) = 0;
  virtual void SetPaused(bool Value) = 0;
};

class TGameCourse {
public:
  static constexpr const char* PausedBanner = "P A U S E D";

  // Clock: the clock the course runs (nullptr: none, as in a test of the phases alone); it must
  // outlive the course or be taken off first.
  explicit TGameCourse(TCourseClock* Clock = nullptr) : FClock(Clock) {}
  void SetClock(TCourseClock* Clock) { FClock = Clock; }

  TGamePhase Phase() const { return FPhase; }
  TPlayKind Kind() const { return FKind; }
  bool Solo() const { return FKind == TPlayKind::Solo; }
  bool Over() const { return FPhase == TGamePhase::Over; }
  bool Paused() const { return FPhase == TGamePhase::Paused; }
  // How the game ended (None until it did) and the end's message.
  TGameEndKind EndKind() const { return FEndKind; }
  // Whether the clock runs the game's impulses (paused or not; after an end that let it run on).
  bool ClockRunning() const { return FClock && FClock->Running(); }
  // The text over the map: "P A U S E D" while paused, the end's message once over, else none.
  std::string Banner() const;

  // The title's solo game and a saved solo game choose Solo; a room of the lobby Online. The
  // kind stays until another is chosen.
  void ChooseKind(TPlayKind Kind) { FKind = Kind; }
  // The set-up screen came to the front.
  void ShowSetUp();
  // A game starts: running, not paused, the clock started (a clock that runs already goes on).
  void Start();
  // The pause, only of a game that runs; returns whether the game is paused now.
  bool SetPaused(bool Value);
  // The game ends here as Kind says, Message over the map; StopClock stops the clock, else it
  // runs on. A game over already takes the later end (the clock is only ever stopped more).
  void End(TGameEndKind Kind, const std::string& Message, bool StopClock);
  // A victory that does not go on in free-for-all: the clock stops.
  void StopClock();
  // A victory whose game goes on in free-for-all: running again, no banner.
  void GoOnInFreeForAll();
  // The game is left: no game, the clock stopped and not paused.
  void Close();

  // A victory after an impulse is told, and the host's result sent to the server, once: not
  // again once the game is over here.
  bool TellsVictory() const { return FPhase != TGamePhase::Over; }
  // Leaving asks first, and offers a save, only while the clock runs a game not yet over here.
  bool AsksBeforeLeaving() const { return ClockRunning() && FPhase != TGamePhase::Over; }
  TSurrenderStep SurrenderStep() const { return Solo() ? TSurrenderStep::EndHere : TSurrenderStep::SendOrder; }

private:
  void ClockRuns(bool Value);
  void ClockPaused(bool Value);

  TCourseClock* FClock = nullptr;
  TGamePhase FPhase = TGamePhase::NoGame;
  TPlayKind FKind = TPlayKind::Solo;
  TGameEndKind FEndKind = TGameEndKind::None;
  std::string FEndMessage;
};
