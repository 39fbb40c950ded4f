// The rules' happenings on the game screen (GameHappenings.h): the panels, the news, the map's
// effects and sounds, the pending random event and the war's record.
#include "ui/GameHappenings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <algorithm>
#include <vector>

#include "controls/CellImage.h"
#include "controls/ColorButton.h"
#include "controls/ElasticPanel.h"
#include "controls/TransparentGlyph.h"
#include "engine/BrenmoorEngine.h"
#include "foundation/Random.h"
#include "screens/GameSelection.h"
#include "screens/WarNews.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/TextCodec.h"
#include "platform/ThreadTimer.h"
#include "sound/WaveMixer.h"
#include "sprites/BombBlastSprite.h"
#include "sprites/ColorPalette.h"
#include "sprites/SpriteEngine.h"
#include "sprites/StormSprite.h"
#include "sprites/ZoneSpriteSurface.h"
#include "ui/BuildUnitForm.h"
#include "ui/DiplomacyForm.h"
#include "ui/DivideUnitForm.h"
#include "ui/EventForm.h"
#include "ui/FinalScoresForm.h"
#include "ui/GameWindows.h"
#include "ui/GameSounds.h"
#include "ui/NewsForm.h"
#include "ui/ScoresForm.h"

namespace {

const QColor Grey(128, 128, 128);  // 8421504

// A panel of one line of text over the map with a small button at its right end that hides it.
class TNoticePanel : public QLabel {
public:
  // The hide button is a child of the panel, so it goes with it. A click runs Hide, which
  // MakeNoticePanel's caller supplies to hide the panel.
  TNoticePanel(QWidget* Parent, const char* HideName, std::function<void()> Hide) : QLabel(Parent) {
    FHide = new TColorButton(this);
    FHide->setObjectName(HideName);
    FHide->SetCaption("x");
    FHide->SetColor(QColor(0, 64, 0));
    FHide->SetFontColor(QColor(0, 255, 0));
    FHide->OnClick = [Hide = std::move(Hide)](TGraphicControl*) { Hide(); };
  }

protected:
  // The button follows every resize: 15 wide, 3 in from the right edge and the top. On a 24-high
  // panel it is 18 high, and it never drops below 1 on a very short panel.
  void resizeEvent(QResizeEvent* Event) override {
    QLabel::resizeEvent(Event);
    FHide->setGeometry(width() - 18, 3, 15, std::max(height() - 6, 1));
  }

private:
  TColorButton* FHide;
};

// The panel is made hidden, black, boxed and centred. ShowPanel later sets its text colour and
// shows it.
QLabel* MakeNoticePanel(QWidget* Parent, const char* Name, const char* HideName, const QRect& Bounds,
                        std::function<void()> Hide) {
  auto* Panel = new TNoticePanel(Parent, HideName, std::move(Hide));
  Panel->setObjectName(Name);
  Panel->setGeometry(Bounds);
  Panel->setAutoFillBackground(true);
  Panel->setAlignment(Qt::AlignCenter);
  Panel->setFont(GameFont("Arial", 12, true));
  Panel->setFrameShape(QFrame::Box);
  QPalette Colors = Panel->palette();
  Colors.setColor(QPalette::Window, Qt::black);
  Panel->setPalette(Colors);
  Panel->hide();
  return Panel;
}

// Color is the game's packed colour value, converted by QColorOfValue. Raising puts the panel
// above the map and any siblings made after it.
void ShowPanel(QLabel* Panel, const std::string& Text, std::uint32_t Color) {
  QPalette Colors = Panel->palette();
  Colors.setColor(QPalette::WindowText, QColorOfValue(Color));
  Panel->setPalette(Colors);
  Panel->setText(ToQString(Text));
  Panel->show();
  Panel->raise();
}

// A storm of the rules as a storm sprite among the map's effects, carrying the storm.
void AddStormSprite(TStormSpriteFactory& Factory, TSpriteEngine& Effects, TStorm* Storm) {
  // The factory is shared by all storms, so every setting is given again before each sprite is
  // made.
  Factory.SetStormWidth(Storm->Width);
  Factory.SetStormHeight(Storm->Height);
  Factory.SetStormType(static_cast<TStormType>(Storm->StormType));
  // Particles grow with the storm's area. A 100 by 50 storm gets 10, and one under 500 square
  // units gets none, by integer division.
  Factory.SetParticles(Storm->Width * Storm->Height / 500);
  std::unique_ptr<TSprite> Sprite = Factory.CreateSprite();
  Sprite->SetX(static_cast<float>(Storm->X));
  Sprite->SetY(static_cast<float>(Storm->Y));
  // The sprite carries the storm pointer as its data, which is how StormSprite finds it again.
  Sprite->SetData(Storm);
  Effects.AddSprite(std::move(Sprite));
}

// The living sprite of the storm (nullptr when it has none).
TSprite* StormSprite(TSpriteEngine& Effects, const TStorm* Storm) {
  // A linear search. Dead sprites awaiting removal are skipped, so a killed storm's sprite is
  // neither moved nor killed twice.
  for (std::int32_t I = 0; I < Effects.SpriteCount(); ++I)
    if (TSprite* Sprite = Effects.GetSprite(I); Sprite->GetData() == Storm && !Sprite->GetDead()) return Sprite;
  return nullptr;
}

// A storm with no living sprite is left alone.
void MoveStormSprite(TSpriteEngine& Effects, const TStorm* Storm) {
  if (TSprite* Sprite = StormSprite(Effects, Storm)) {
    Sprite->SetX(static_cast<float>(Storm->X));
    Sprite->SetY(static_cast<float>(Storm->Y));
  }
}

void RemoveStormSprite(TSpriteEngine& Effects, const TStorm* Storm) {
  if (TSprite* Sprite = StormSprite(Effects, Storm)) {
    // The storm is freed after this: the sprite, gone at the next move pass, forgets it.
    Sprite->SetData(nullptr);
    Effects.QueueKill(Sprite);
  }
}

}  // namespace

// The engine's handlers are assigned here, and they dereference the hooks' Effects, Storms, Sounds
// and Selection, so those must be set before the engine raises any event.
TGameHappenings::TGameHappenings(TBrenmoorEngine& Engine, THooks Hooks) : FEngine(Engine), FHooks(std::move(Hooks)) {
  WireWarEvents();
}

// --- The panels ---

void TGameHappenings::CreateNoticePanels(TElasticPanel& Game, QWidget& Toolbar, TThreadedTimer& Explosions) {
  // CreateNoticePanels must run before NewGame and before the engine raises any notice or random
  // event, since those use the panels, the button and the timer set here.
  FExplosions = &Explosions;
  // The hide lambdas read the member when clicked, after it has been assigned.
  FMessage = MakeNoticePanel(&Game, "pnlMessage", "btnHideMessage", {66, 32, 380, 24}, [this] { FMessage->hide(); });
  // The game screen's placer keeps the notice panel above the map's bottom.
  FNotify = MakeNoticePanel(&Game, "pnlNotify", "btnHideNotify", {66, 383, 380, 24}, [this] { FNotify->hide(); });
  // The pending random event's button, shown when the rules raise one.
  FRandomEventButton = FHooks.MakeButton(&Toolbar, "btnRandomEvent", "", {});
  FRandomEventButton->setToolTip("A random event has occurred");
  const QImage Glyph = FHooks.LoadArt("btnRandomEvent");
  // Without the artwork's picture the button shows a "!" caption instead.
  if (Glyph.isNull())
    FRandomEventButton->SetCaption("!");
  else
    FRandomEventButton->SetGlyph(MakeGlyphTransparent(QPixmap::fromImage(Glyph)));
  FRandomEventButton->OnClick = [this](TGraphicControl*) { btnRandomEventClick(); };
  FRandomEventButton->hide();
  // This one timer drives both the battle sounds and the blinking of the random event button.
  FExplosions->OnTimer = [this](TThreadedTimer*) { timerExplosionsTimer(); };
}

void TGameHappenings::ShowMessagePanel(const std::string& Text, std::uint32_t Color) { ShowPanel(FMessage, Text, Color); }
void TGameHappenings::ShowNotify(const std::string& Text, std::uint32_t Color) { ShowPanel(FNotify, Text, Color); }

// --- The war's windows ---

TBrenmoorForms* TGameHappenings::Forms() const { return FHooks.Forms ? FHooks.Forms() : nullptr; }
// These accessors give nullptr until the hooks supply the forms, so every caller checks the
// result.
TfrmNews* TGameHappenings::NewsWindow() const { return Forms() ? &Forms()->News() : nullptr; }
TfrmScores* TGameHappenings::ScoresWindow() const { return Forms() ? &Forms()->Scores() : nullptr; }

void TGameHappenings::ConnectWarWindows(TBrenmoorForms& Forms, TCellImage* Flags) {
  TfrmNews& News = Forms.News();
  News.SetEngine(&FEngine);
  // A zone index from the news is checked against the engine's zone count before the surface
  // centres on it.
  News.OnCenterZone = [this](std::int32_t Zone) {
    if (Zone >= 0 && Zone < FEngine.GetZoneCount()) FHooks.Surface->CenterOnZone(FEngine.GetZone(Zone));
  };
  Forms.Scores().SetPalette(FHooks.Palette);
  Forms.FinalScores().SetCellFlags(Flags);
}

// Runs at each new game. It hides both panels, forgets the pending event and empties the scores
// and news.
void TGameHappenings::NewGame() {
  FMessage->hide();
  FNotify->hide();
  // The last game's event is gone with its rules: no button, nothing to show.
  FRandomEventButton->hide();
  FRandomEventNotice = rnNone;
  FPendingRandomEvent = nullptr;
  ClearWarRecord();
}

// Adds the score window's point for the engine's present state, and does nothing when there are no
// forms.
void TGameHappenings::AddScorePoint() {
  if (TfrmScores* Scores = ScoresWindow()) Scores->AddScorePoint(FEngine);
}

void TGameHappenings::ClearWarRecord() {
  if (TfrmScores* Scores = ScoresWindow()) Scores->Clear();
  // The news list can be absent even when the window exists, hence the second check.
  if (TfrmNews* News = NewsWindow(); News && News->News()) News->News()->ClearNews();
}

// Passes on to the news list and does nothing when the window or its list is absent.
void TGameHappenings::ExpireStandingActions() {
  if (TfrmNews* News = NewsWindow(); News && News->News()) News->News()->ExpireStandingActions();
}

// --- The rules' happenings ---

void TGameHappenings::TellNotice(const TWarNotice& Notice, TBrenmoorZone* NewsZone) {
  // A notice can go to the news and to one panel. Panel names at most one, since both tests
  // compare it against different values.
  if (Notice.News)
    if (TfrmNews* News = NewsWindow(); News && News->News()) News->News()->AddMessage(Notice.Text, NewsZone);
  if (Notice.Panel == npMessage) ShowMessagePanel(Notice.Text, Notice.Color);
  if (Notice.Panel == npNotify) ShowNotify(Notice.Text, Notice.Color);
}

// Assigns all engine handlers once, from the constructor.
void TGameHappenings::WireWarEvents() {
  TBrenmoorEngine& E = FEngine;
  WireMapEvents(E);
  WireNoticeEvents(E);
  WireNationEvents(E);
}

void TGameHappenings::WireMapEvents(TBrenmoorEngine& E) {
  // The news window's item of a nation and a zone.
  auto NewsOf = [this](void (TWarNews::*Add)(const TNation*, const TBrenmoorZone*)) {
    // Add is a member pointer of TWarNews, so one maker serves the four news items that take a
    // nation and a zone.
    return [this, Add](TBrenmoorEngine*, TNation* Nation, TBrenmoorZone* Zone) {
      if (TfrmNews* News = NewsWindow(); News && News->News()) (News->News()->*Add)(Nation, Zone);
    };
  };
  // Storm sprites come from the storm factory. Moving and removing them find the sprite again by
  // the storm pointer.
  E.OnCreateStorm = [this](TBrenmoorEngine*, TStorm* Storm) {
    AddStormSprite(*FHooks.Storms, *FHooks.Effects, Storm);
  };
  E.OnMoveStorm = [this](TBrenmoorEngine*, TStorm* Storm) { MoveStormSprite(*FHooks.Effects, Storm); };
  E.OnRemoveStorm = [this](TBrenmoorEngine*, TStorm* Storm) { RemoveStormSprite(*FHooks.Effects, Storm); };
  E.OnConquerZone = [this](TBrenmoorEngine*, TNation* Nation, TBrenmoorZone* Zone) {
    if (TfrmNews* News = NewsWindow(); News && News->News()) {
      // A zone that returns to its original owner is news of a liberation, and any other change of
      // hands is a conquest.
      if (Zone->GetOwner() != Zone->GetOriginalOwner())
        News->News()->AddConquest(Nation, Zone);
      else
        News->News()->AddLiberation(Zone);
    }
    // The build window of a zone that changed hands is cancelled.
    if (Forms() && Zone == FHooks.Selection->Zone)
      if (TfrmBuildUnit& Build = Forms()->BuildUnit(); Build.isVisible()) Build.reject();
  };
  E.OnInvadeZone = NewsOf(&TWarNews::AddInvasion);
  E.OnAirStrikeZone = NewsOf(&TWarNews::AddAirStrike);
  E.OnBombardZone = NewsOf(&TWarNews::AddBombardment);
  E.OnBombZone = NewsOf(&TWarNews::AddBombingRaid);
  E.OnRocketAttack = [this](TBrenmoorEngine*, TNation* Nation, TBrenmoorZone* Zone) {
    if (TfrmNews* News = NewsWindow(); News && News->News()) News->News()->AddRocketAttack(Nation, Zone);
    TRandomGenerator& Random = EffectsRandom();
    // Each axis is offset by Random(6) - 3 from the zone's centre, so the rocket blast lands near
    // it rather than on it.
    const int DX = Random.Random(6) - 3;
    const int DY = Random.Random(6) - 3;
    AddBlast(bkBombs, Zone, DX, DY, 0);
    FHooks.Sounds->PlaySoundIfEnabled(FHooks.Sounds->Sound("sndRockets"));
  };
  E.OnAtomicBomb = [this](TBrenmoorEngine*, TNation* Nation, TBrenmoorZone* Zone) {
    // The three atomic stages stack at the zone's centre at depths 1, 2 and 3. AddBlast drops any
    // of them once the map is full.
    AddBlast(bkAtomic1, Zone, 0, 0, 1);
    AddBlast(bkAtomic2, Zone, 0, 0, 2);
    AddBlast(bkAtomic3, Zone, 0, 0, 3);
    FHooks.Sounds->PlaySoundIfEnabled(FHooks.Sounds->Sound("sndAtomic"));
    TellNotice(AtomicBombNotice(*Nation, Zone->GetName()), Zone);
  };
}

void TGameHappenings::WireNoticeEvents(TBrenmoorEngine& E) {
  // An order of a nation played here that the host refused: a news line, no dialog.
  E.OnOrderRefused = [this](TBrenmoorEngine*, TNation* Player, const std::string& Text) {
    // Refusals for nations not played on this machine are dropped silently.
    const std::vector<TNation*>& Local = FHooks.Selection->LocalNations;
    if (std::find(Local.begin(), Local.end(), Player) == Local.end()) return;
    TellNotice(OrderRefusedNotice(Text), nullptr);
  };
  E.OnReinforcement = [this](TBrenmoorEngine*, TZone* Zone) { TellNotice(ReinforcementNotice(Zone->GetName()), nullptr); };
  E.OnUpgradeUnitType = [this](TBrenmoorEngine*, TNation* Nation, TUnitType Type) {
    TellNotice(UnitTypeUpgradeNotice(*Nation, Type), nullptr);
  };
  E.OnUpgradeTech = [this](TBrenmoorEngine*, TNation* Nation, int Group) {
    TellNotice(TechUpgradeNotice(*Nation, Group), nullptr);
  };
  // Diplomatic notices give the first nation's capital as the zone of their news line.
  E.OnDeclareAllies = [this](TBrenmoorEngine*, TNation* A, TNation* B) { TellNotice(AlliesNotice(*A, *B), A->GetCapital()); };
  E.OnDeclareWar = [this](TBrenmoorEngine*, TNation* A, TNation* B) { TellNotice(WarNotice(*A, *B), A->GetCapital()); };
  E.OnAlliance = [this](TBrenmoorEngine*, TNation* Nation) { TellNotice(AllianceNotice(*Nation), Nation->GetCapital()); };
  E.OnExileGovt = [this](TBrenmoorEngine*, TNation* Nation, TNation* Host) {
    TellNotice(ExileNotice(*Nation, *Host), Nation->GetCapital());
  };
  E.OnCoup = [this](TBrenmoorEngine*, TNation* Nation) { TellNotice(CoupNotice(*Nation), Nation->GetCapital()); };
  E.OnDiplomacy = [this](TBrenmoorEngine*, TNation* Actor, TNation* Target, int Outcome) {
    TellNotice(DiplomacyNotice(*Actor, Outcome, *Target), Actor->GetCapital());
  };
}

void TGameHappenings::WireNationEvents(TBrenmoorEngine& E) {
  // The diplomacy window is pointed at the conquered nation before the notice is told.
  E.OnConquerNation = [this](TBrenmoorEngine*, TNation* Conquered, TNation* Conqueror) {
    if (Forms()) Forms()->Diplomacy().SelectNation(Conquered);
    TellNotice(ConquestNotice(*Conquered, *Conqueror), Conquered->GetCapital());
    // A nation played here that is gone can no longer be chosen.
    const std::vector<TNation*>& Local = FHooks.Selection->LocalNations;
    const auto It = std::find(Local.begin(), Local.end(), Conquered);
    if (It == Local.end()) return;
    // The hooks get a copy without the conquered nation, and the selection's own list is not
    // changed here.
    std::vector<TNation*> Left = Local;
    Left.erase(Left.begin() + (It - Local.begin()));
    FHooks.OnLocalNationsLeft(Left);
  };
  E.OnRandomEvent = [this](TBrenmoorEngine*, TRandomEvent* Event) {
    // An event window still open from an earlier event is closed as cancelled before the new event
    // replaces it.
    if (Forms())
      if (TfrmEvent& EventWindow = Forms()->Event(); EventWindow.isVisible()) EventWindow.reject();
    // Only the latest event is kept. Its button stays shown until NewGame hides it, even after it
    // has been read.
    FPendingRandomEvent = Event;
    FRandomEventNotice = rnUnread;
    FRandomEventButton->show();
  };
  E.OnRemoveUnit = [this](TBrenmoorEngine*, TUnit* Unit) {
    // The unit is passed on before the engine frees it, so the hook can drop any window that holds
    // it.
    FHooks.OnUnitLeaves(Unit);
  };
}

// DX and DY offset the blast from the zone's centre, and Z orders it among the effects.
void TGameHappenings::AddBlast(TBlastKind Kind, const TBrenmoorZone* Zone, int DX, int DY, int Z) {
  // A map that holds as many effects as it can show takes no more.
  if (FHooks.Effects->SpriteCount() >= MaxBlastsOnMap) return;
  std::unique_ptr<TSprite> Blast = FHooks.BlastFactory(Kind).CreateSprite();
  Blast->SetX(static_cast<float>(Zone->GetCenterX() + DX));
  Blast->SetY(static_cast<float>(Zone->GetCenterY() + DY));
  Blast->SetZ(Z);
  FHooks.Effects->AddSprite(std::move(Blast));
}

bool TGameHappenings::AddImpulseBlasts() {
  // The count of embattled zones is rebuilt each impulse, and the explosion timer reads it between
  // impulses.
  FZonesUnderAttack = 0;
  bool BombardSoundDue = false;
  TBrenmoorEngine& Engine = FEngine;
  TRandomGenerator& Random = EffectsRandom();
  // A negative zone count is treated as no zones.
  std::vector<TZoneBlasts> Hits(static_cast<std::size_t>(std::max(Engine.GetZoneCount(), 0)));
  for (int I = 0; I < Engine.GetZoneCount(); ++I) {
    const TBrenmoorZone* Zone = Engine.GetZone(I);
    // An embattled zone counts once however many hits it takes.
    if (Zone->GetEmbattled()) ++FZonesUnderAttack;
    Hits[std::size_t(I)] = {Zone->GetBombCount(), Zone->GetStrikeCount()};
    // The bombardment is heard even when the map has no room left to show it.
    if (Zone->GetStrikeCount() > 0) BombardSoundDue = true;
  }
  // No more blasts than the map can show and draw.
  const std::vector<TZoneBlasts> Shown = ImpulseBlasts(Hits, FHooks.Effects->SpriteCount());
  for (int I = 0; I < Engine.GetZoneCount(); ++I) {
    const TBrenmoorZone* Zone = Engine.GetZone(I);
    const auto Blast = [&](TBlastKind Kind) {
      std::unique_ptr<TSprite> Sprite = FHooks.BlastFactory(Kind).CreateSprite();
      // Each shown hit is one sprite placed at Random(20) - 10 from the centre on each axis, so a
      // zone's hits scatter instead of stacking.
      Sprite->SetX(static_cast<float>(Zone->GetCenterX() + Random.Random(20) - 10));
      Sprite->SetY(static_cast<float>(Zone->GetCenterY() + Random.Random(20) - 10));
      FHooks.Effects->AddSprite(std::move(Sprite));
    };
    for (int Hit = 0; Hit < Shown[std::size_t(I)].Bombs; ++Hit) Blast(bkBombs);
    for (int Hit = 0; Hit < Shown[std::size_t(I)].Strikes; ++Hit) Blast(bkBombardment);
  }
  // True when any zone was struck this impulse, even when none of its blasts could be shown.
  return BombardSoundDue;
}

void TGameHappenings::btnRandomEventClick() {
  // Opening the event marks an unread notice as read, which stops the timer's blinking. Read or
  // not, the event can be opened again.
  if (FRandomEventNotice == rnUnread) FRandomEventNotice = rnRead;
  TfrmEvent* EventWindow = Forms() ? &Forms()->Event() : nullptr;
  // With no forms or no pending event nothing is shown, but the button still returns to its
  // resting colours.
  if (EventWindow && FPendingRandomEvent) {
    // An event without a picture gives an empty path, which ShowRandomEvent takes as no picture.
    // Otherwise the name is resolved in the program folder.
    const QString Picture = FPendingRandomEvent->Picture.empty()
                                ? QString()
                                : QDir(QCoreApplication::applicationDirPath()).filePath(ToQString(FPendingRandomEvent->Picture));
    EventWindow->ShowRandomEvent(*FPendingRandomEvent, Picture);
    // The window runs modally, so the colours below are reset only after it closes.
    EventWindow->exec();
  }
  // This restores the resting look, in case a blink left the button yellow when it was clicked.
  FRandomEventButton->SetColorHighlight(Qt::black);
  FRandomEventButton->SetColorShadow(Grey);
}

// --- The battle sounds ---

void TGameHappenings::timerExplosionsTimer() {
  // Nothing plays or blinks while no game runs.
  if (!FHooks.GameRuns()) return;
  TRandomGenerator& Random = EffectsRandom();
  if (FZonesUnderAttack > 0) {
    if (TSoundBuffer* Explosion = FHooks.Sounds->Sound("sndExplosion")) {
      // A random frequency and panning make each explosion sound different.
      Explosion->SetFrequencyPct(Random.Random(40) + 40);
      Explosion->SetPanning(static_cast<std::int16_t>(Random.Random(10000) - 5000));
      FHooks.Sounds->PlaySoundIfEnabled(Explosion);
    }
    // The next delay depends on how many zones are under attack. With none, no sound plays and the
    // interval stays as it was.
    FExplosions->SetInterval(ExplosionInterval(FZonesUnderAttack, Random));
  }
  if (FRandomEventNotice == rnUnread) {
    // Each tick flips the button between black and grey edges and all yellow, so an unread event
    // blinks at the timer's rate.
    if (FRandomEventButton->ColorHighlight() != QColor(Qt::black)) {
      FRandomEventButton->SetColorHighlight(Qt::black);
      FRandomEventButton->SetColorShadow(Grey);
    } else {
      FRandomEventButton->SetColorHighlight(Qt::yellow);
      FRandomEventButton->SetColorShadow(Qt::yellow);
    }
  }
}
