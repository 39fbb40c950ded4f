#include "screens/GameCourse.h"

std::string TGameCourse::Banner() const {
  if (FPhase == TGamePhase::Paused) return PausedBanner;
  if (FPhase == TGamePhase::Over) return FEndMessage;
  return "";
}

void TGameCourse::ShowSetUp() { FPhase = TGamePhase::SetUp; }

void TGameCourse::Start() {
  FPhase = TGamePhase::Running;
  FEndKind = TGameEndKind::None;
  FEndMessage.clear();
  // The pause of a game left paused does not hold the next one (nor a loaded one, whose saved
  // state keeps no pause).
  ClockPaused(false);
  ClockRuns(true);
}

bool TGameCourse::SetPaused(bool Value) {
  if (FPhase == TGamePhase::Running || FPhase == TGamePhase::Paused) {
    FPhase = Value ? TGamePhase::Paused : TGamePhase::Running;
    ClockPaused(Value);
  }
  return Paused();
}

void TGameCourse::End(TGameEndKind Kind, const std::string& Message, bool StopClock) {
  FPhase = TGamePhase::Over;
  FEndKind = Kind;
  FEndMessage = Message;
  // A clock that runs on (for the other players) does not stay held by a pause no one can lift.
  ClockPaused(false);
  if (StopClock) ClockRuns(false);
}

void TGameCourse::StopClock() { ClockRuns(false); }

void TGameCourse::GoOnInFreeForAll() {
  if (FPhase != TGamePhase::Over || FEndKind != TGameEndKind::Victory) return;
  FPhase = TGamePhase::Running;
  FEndKind = TGameEndKind::None;
  FEndMessage.clear();
}

void TGameCourse::Close() {
  FPhase = TGamePhase::NoGame;
  ClockRuns(false);
  ClockPaused(false);
}

void TGameCourse::ClockRuns(bool Value) {
  if (FClock && FClock->Running() != Value) FClock->SetRunning(Value);
}

void TGameCourse::ClockPaused(bool Value) {
  if (FClock) FClock->SetPaused(Value);
}
