#pragma once
// The rules' happenings as the game screen shows them: the message panel at the top and the
// notice panel at the bottom of the map, the news, the storms, rockets and atomic blasts on the
// map with their sounds, the blasts of each impulse's bombs and bombardments, the pending random
// event with its blinking button, the battle sounds, and the war's record kept by the news and
// score windows. What the texts say and when a line is told is decided in screens/WarNews.h.
#include <cstdint>
#include <string>

#include "sprites/BombBlastSprite.h"

class TBrenmoorEngine;
class TBrenmoorForms;
class TBrenmoorZone;
class TColorButton;
class TElasticPanel;
class TfrmMain;
class TfrmNews;
class TfrmScores;
class TRandomEvent;
struct TWarNotice;
class QLabel;
class QWidget;

class TGameHappenings {
public:
  // Main: the window whose engine, map, effects, sounds and game screen the happenings reach.
  // Takes the engine's events of the war (news, notices, storms, blasts, random events, units
  // leaving the game).
  explicit TGameHappenings(TfrmMain& Main);
  TGameHappenings(const TGameHappenings&) = delete;
  TGameHappenings& operator=(const TGameHappenings&) = delete;

  // The notice panels over the game screen Game, the random event's button on its toolbar, and
  // the battle sounds' timer.
  void CreateNoticePanels(TElasticPanel& Game, QWidget& Toolbar);
  // The news, score and final score windows on the window's engine, map and flags.
  void ConnectWarWindows(TBrenmoorForms& Forms);

  // The message panel at the top and the notice panel at the bottom of the game screen: the
  // text in Color (a window-system colour value) and shown.
  void ShowMessagePanel(const std::string& Text, std::uint32_t Color);
  void ShowNotify(const std::string& Text, std::uint32_t Color);

  // A new game: the panels hidden, the last game's random event forgotten (its rules are gone),
  // the score history and the news empty.
  void NewGame();
  // A point of the score history (taken every 30 impulses).
  void AddScorePoint();
  // The score history and the news, standing actions too, start empty.
  void ClearWarRecord();
  // After every impulse: the news window lets its standing actions expire.
  void ExpireStandingActions();

  // Bomb and bombardment blasts at each zone hit in this impulse, as many as the map can show
  // (ImpulseBlasts); the embattled zones counted. True when a zone was bombarded (its sound
  // is due).
  bool AddImpulseBlasts();
  // The zones where battle goes on, counted after each impulse: the explosion sounds follow it.
  int ZonesUnderAttack() const { return FZonesUnderAttack; }
  void SetZonesUnderAttack(int Value) { FZonesUnderAttack = Value; }

  // The random event the rules last raised, waiting for the player to read it.
  bool RandomEventPending() const { return FRandomEventNotice == rnUnread; }
  TRandomEvent* PendingRandomEvent() const { return FPendingRandomEvent; }
  // Shows the pending event in the event window, modally.
  void btnRandomEventClick();
  // The battle sounds and the pending event's blinking button.
  void timerExplosionsTimer();

private:
  // The engine's events of the war: those on the map (storms, conquered zones, attacks, rockets,
  // atomic bombs), those told as notices, and those of nations and units.
  void WireWarEvents();
  void WireMapEvents(TBrenmoorEngine& E);
  void WireNoticeEvents(TBrenmoorEngine& E);
  void WireNationEvents(TBrenmoorEngine& E);
  TfrmNews* NewsWindow() const;
  TfrmScores* ScoresWindow() const;
  // A happening's text where it belongs: the news (centred on NewsZone) and a panel.
  void TellNotice(const TWarNotice& Notice, TBrenmoorZone* NewsZone);
  // One blast of Kind at the zone's centre moved by (DX, DY), at Z order Z; none while the map
  // holds MaxBlastsOnMap effects.
  void AddBlast(TBlastKind Kind, const TBrenmoorZone* Zone, int DX, int DY, int Z);

  TfrmMain& FMain;
  QLabel* FMessage = nullptr;
  QLabel* FNotify = nullptr;
  TColorButton* FRandomEventButton = nullptr;
  // The random event the rules last raised in this game (nullptr: none yet) and where its
  // button stands: hidden, blinking until read, steady once read (a click shows it again).
  TRandomEvent* FPendingRandomEvent = nullptr;
  enum TRandomEventNotice : std::uint8_t { rnNone, rnUnread, rnRead } FRandomEventNotice = rnNone;
  int FZonesUnderAttack = 0;
};
