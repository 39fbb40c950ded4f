#pragma once
// The rules' happenings as the game screen shows them: the message panel at the top and the
// notice panel at the bottom of the map, the news, the storms, rockets and atomic blasts on the
// map with their sounds, the blasts of each impulse's bombs and bombardments, the pending random
// event with its blinking button, the battle sounds, and the war's record kept by the news and
// score windows. What the texts say and when a line is told is decided in screens/WarNews.h.
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sprites/BombBlastSprite.h"

class TBombBlastSpriteFactory;
class TBrenmoorEngine;
class TBrenmoorForms;
class TBrenmoorZone;
class TCellImage;
class TColorButton;
class TColorPalette;
class TElasticPanel;
class TfrmNews;
class TfrmScores;
class TGameSounds;
class TNation;
class TRandomEvent;
class TSpriteEngine;
class TStormSpriteFactory;
class TThreadedTimer;
class TUnit;
class TZoneSpriteSurface;
struct TGameSelection;
struct TWarNotice;
class QLabel;
class QRect;
class QWidget;

class TGameHappenings {
public:
  // What the happenings work on and need of the main window and its other parts.
  struct THooks {
    // The map and its effects: the storms' factory and each kind of blast's.
    TZoneSpriteSurface* Surface = nullptr;
    TSpriteEngine* Effects = nullptr;
    TStormSpriteFactory* Storms = nullptr;
    std::function<TBombBlastSpriteFactory&(TBlastKind Kind)> BlastFactory;
    TColorPalette* Palette = nullptr;
    TGameSounds* Sounds = nullptr;
    // The game screen's chosen nation, zone and units.
    TGameSelection* Selection = nullptr;
    // The program's windows (nullptr before they are made, or for a window made alone).
    std::function<TBrenmoorForms*()> Forms;
    // A button of the main window's look; a picture of its artwork.
    std::function<TColorButton*(QWidget* Parent, const char* Name, const QString& Caption, const QRect& Bounds)>
        MakeButton;
    std::function<QImage(const QString& Name)> LoadArt;
    // A game's clock runs (the battle sounds sound only then).
    std::function<bool()> GameRuns;
    // The nations played here that are left after a conquest: the choice of the current nation
    // offers them, the first one chosen (none when none is left).
    std::function<void(const std::vector<TNation*>& Left)> OnLocalNationsLeft;
    // A unit left the game (the orders panel lets go of it).
    std::function<void(TUnit* Unit)> OnUnitLeaves;
  };
  // Engine: the game whose events of the war the happenings take (news, notices, storms,
  // blasts, random events, units leaving the game).
  TGameHappenings(TBrenmoorEngine& Engine, THooks Hooks);
  TGameHappenings(const TGameHappenings&) = delete;
  TGameHappenings& operator=(const TGameHappenings&) = delete;

  // The notice panels over the game screen Game, the random event's button on its toolbar, and
  // the battle sounds' timer Explosions.
  void CreateNoticePanels(TElasticPanel& Game, QWidget& Toolbar, TThreadedTimer& Explosions);
  // The news, score and final score windows on the engine, the map and the scenario's Flags.
  void ConnectWarWindows(TBrenmoorForms& Forms, TCellImage* Flags);

  // The message panel at the top and the notice panel at the bottom of the game screen: the
  // text in Color (a window-system colour value) and shown.
  void ShowMessagePanel(const std::string& Text, std::uint32_t Color);
  void ShowNotify(const std::string& Text, std::uint32_t Color);
  // A happening's text where it belongs: the news (centred on NewsZone) and a panel.
  void TellNotice(const TWarNotice& Notice, TBrenmoorZone* NewsZone);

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
  TBrenmoorForms* Forms() const;
  TfrmNews* NewsWindow() const;
  TfrmScores* ScoresWindow() const;
  // One blast of Kind at the zone's centre moved by (DX, DY), at Z order Z; none while the map
  // holds MaxBlastsOnMap effects.
  void AddBlast(TBlastKind Kind, const TBrenmoorZone* Zone, int DX, int DY, int Z);

  TBrenmoorEngine& FEngine;
  THooks FHooks;
  TThreadedTimer* FExplosions = nullptr;
  QLabel* FMessage = nullptr;
  QLabel* FNotify = nullptr;
  TColorButton* FRandomEventButton = nullptr;
  // The random event the rules last raised in this game (nullptr: none yet) and where its
  // button stands: hidden, blinking until read, steady once read (a click shows it again).
  TRandomEvent* FPendingRandomEvent = nullptr;
  enum TRandomEventNotice : std::uint8_t { rnNone, rnUnread, rnRead } FRandomEventNotice = rnNone;
  int FZonesUnderAttack = 0;
};
