#pragma once
// Where the main window's game stands, from its set-up to its end, and whose game it is; and
// what follows from that: whether a victory found after an impulse is still to be told, whether
// leaving the game asks first, and what the player's surrender does. The window's game steps
// move it and show its answers.
#include <cstdint>

// Where a game stands. Over: its end is shown (a victory, a surrender, a conquest), though the
// clock may run on, until a game is set up or started again.
enum class TGamePhase : std::uint8_t { NoGame, SetUp, Running, Over };

// Whose game the set-up, and so the game, is: this machine's alone (a solo game, a computer
// duel, a saved solo game) or an online room's.
enum class TPlayKind : std::uint8_t { Solo, Online };

// What the player's surrender does: a game of this machine alone ends here at once; in an online
// game it goes to the host as an order, and the rules end it for every machine.
enum class TSurrenderStep : std::uint8_t { EndHere, SendOrder };

class TGameCourse {
public:
  TGamePhase Phase() const { return FPhase; }
  TPlayKind Kind() const { return FKind; }
  bool Solo() const { return FKind == TPlayKind::Solo; }
  bool Over() const { return FPhase == TGamePhase::Over; }

  // The title's solo game and a saved solo game choose Solo; a room of the lobby Online. The
  // kind stays until another is chosen.
  void ChooseKind(TPlayKind Kind) { FKind = Kind; }
  // The set-up screen came to the front; a game started; its end was shown; it was left.
  void SetUpShown() { FPhase = TGamePhase::SetUp; }
  void Started() { FPhase = TGamePhase::Running; }
  void Ended() { FPhase = TGamePhase::Over; }
  void Closed() { FPhase = TGamePhase::NoGame; }

  // A victory after an impulse is told, and the host's result sent to the server, once: not
  // again once the game is over here.
  bool TellsVictory() const { return FPhase != TGamePhase::Over; }
  // Leaving asks first, and offers a save, only while the clock runs a game not yet over here.
  bool AsksBeforeLeaving(bool ClockActive) const { return ClockActive && FPhase != TGamePhase::Over; }
  TSurrenderStep SurrenderStep() const { return Solo() ? TSurrenderStep::EndHere : TSurrenderStep::SendOrder; }

private:
  TGamePhase FPhase = TGamePhase::NoGame;
  TPlayKind FKind = TPlayKind::Solo;
};
