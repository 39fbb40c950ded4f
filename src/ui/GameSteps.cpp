// The main window's steps of a game from its set-up to its end (GameSteps.h).
#include "ui/GameSteps.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLoggingCategory>
#include <algorithm>

#include "controls/ColorButton.h"
#include "controls/ElasticPanel.h"
#include "engine/BrenmoorEngine.h"
#include "engine/BrenmoorZone.h"
#include "engine/DiplomacyRules.h"
#include "engine/EngineTypes.h"
#include "engine/ImpulseSteps.h"
#include "engine/Nation.h"
#include "engine/RealTimeEngine.h"
#include "engine/Unit.h"
#include "engine/UpkeepRules.h"
#include "foundation/DateUtils.h"
#include "gamemap/BrenmoorZoneSprite.h"
#include "screens/GameSelection.h"
#include "screens/GameSession.h"
#include "screens/GameSetupRules.h"
#include "screens/GameStart.h"
#include "screens/WarNews.h"
#include "lobby/LobbyProtocol.h"
#include "lobby/VexilConnection.h"
#include "lobby/VexilUser.h"
#include "lobby/VexilUtils.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"
#include "platform/ThreadTimer.h"
#include "players/ScriptModule.h"
#include "sound/MediaPlayerEx.h"
#include "sprites/SpriteEngine.h"
#include "sprites/ZoneSpriteSurface.h"
#include "ui/BuildUnitForm.h"
#include "ui/DiplomacyForm.h"
#include "ui/DivideUnitForm.h"
#include "ui/EventForm.h"
#include "ui/FormationsForm.h"
#include "ui/GameBars.h"
#include "ui/GameWindows.h"
#include "ui/ResearchForm.h"
#include "ui/SetupScreen.h"
#include "ui/GameHappenings.h"
#include "ui/GameSounds.h"
#include "ui/OrdersPanel.h"
#include "ui/NavigatorView.h"
#include "ui/UnitLists.h"

// The computer players' orders go the way a person's do: through the orders panel to the clock.
class TWindowOrderSink : public TOrderSink {
public:
  explicit TWindowOrderSink(TOrdersPanel& Orders) : FOrders(Orders) {}
  void IssueOrder(const std::string& Record) override { FOrders.IssueOrderRecord(Record); }

private:
  TOrdersPanel& FOrders;
};

namespace {

// The impulse clock as the game's course runs it.
class TClockOfCourse : public TCourseClock {
public:
  explicit TClockOfCourse(TRealTimeEngine& Clock) : FClock(Clock) {}
  bool Running() const override { return FClock.GetActive(); }
  void SetRunning(bool Value) override { FClock.SetActive(Value); }
  void SetPaused(bool Value) override { FClock.SetPaused(Value); }

private:
  TRealTimeEngine& FClock;
};

// The rules' refusals of orders, most of them the computer players' tries: quiet unless asked
// for (QT_LOGGING_RULES="brenmoor.orders.debug=true"). A player's own refused order is told on
// the game screen when it is given.
Q_LOGGING_CATEGORY(OrderLog, "brenmoor.orders", QtWarningMsg)
// An impulse's messages refused for their size.
Q_LOGGING_CATEGORY(ImpulseLog, "brenmoor.impulse")

}  // namespace

TGameSteps::TGameSteps(THooks Hooks)
    : FHooks(std::move(Hooks)),
      FEngine(*FHooks.Engine),
      FRte(*FHooks.Clock),
      FClock(std::make_unique<TClockOfCourse>(FRte)) {
  FCourse.SetClock(FClock.get());
  WireClockEvents();
  TBrenmoorEngine& E = FEngine;
  E.OnRemovePlayer = [this](TBrenmoorEngine*, const std::string& Name) { brmRemovePlayer(Name); };
  E.OnPlayerSurrender = [this](TBrenmoorEngine*, const std::string& Name) { brmPlayerSurrender(Name); };
}

TGameSteps::~TGameSteps() = default;

void TGameSteps::UseScreens(TSetupScreen& Setup, TOrdersPanel& Orders, const TGameBars& Bars, TThreadedTimer& Explosions) {
  FSetup = &Setup;
  FOrders = &Orders;
  FBars = &Bars;
  FExplosions = &Explosions;
}

TBrenmoorForms* TGameSteps::Forms() const { return FHooks.Forms ? FHooks.Forms() : nullptr; }
TSpriteSurfaceNavigator* TGameSteps::Navigator() const { return FHooks.Navigator ? FHooks.Navigator() : nullptr; }

// --- The impulse clock's steps ---

void TGameSteps::ConnectScriptOrders(TBrenmoorForms& Forms) {
  // The computer player's orders go the way a person's do, into this impulse's orders.
  if (!FScriptOrders) FScriptOrders = std::make_shared<TWindowOrderSink>(*FOrders);
  Forms.dmScript().SetOrderSink(FScriptOrders.get());
}

void TGameSteps::WireClockEvents() {
  // The impulse's steps on this machine, each stage the one of engine/ImpulseSteps.h that the
  // tests and benchmarks run whole (BeforeImpulse, the orders queued and ProcessOrders on the
  // host, ReplayChange on a guest, AfterImpulse).
  TRealTimeEngine& C = FRte;
  C.BeforeProcess = [this](TClockRun*) {
    TImpulseHooks Hooks;
    if (Forms()) Hooks.OnComputerTurn = Forms()->dmScript().TurnHook();
    // The date label follows once the impulse is over: a guest starts an impulse as soon as the
    // host's changes of the one before came, while the host still waits out that impulse's
    // interval, so a label set here would run one impulse ahead of the host's.
    FImpulseDate = BeforeImpulse(FEngine, FRte.GetImpulse(), FRte.IsHost(), Hooks);
  };
  C.OnCollectOrders = [this](TClockRun*, const std::string& Record, const std::string& Sender) {
    FEngine.QueueOrder(Record, Sender);
  };
  C.OnProcessOrders = [this](TClockRun*) {
    // The order that a player may not give, or that does nothing, is dropped and, when the
    // log asks for it, written there; the game goes on.
    const bool Logged = OrderLog().isDebugEnabled();
    FEngine.SetRefusalLog(Logged);
    ProcessOrders(FEngine);
    for (const std::string& Line : FEngine.GetRefusalLog()) qCDebug(OrderLog, "%s", LogSafe(Line, 300).c_str());
  };
  C.OnProcessStateChange = [this](TClockRun*, const std::string& Record) { ReplayChange(FEngine, Record); };
  C.OnUserRemoved = [](TClockRun*, const TVexilUserPtr&) {};
  C.AfterProcess = [this](TClockRun*) { rteAfterProcess(); };
  C.OnSoloUserInfo = [](TRealTimeEngine*, const TVexilUserPtr& User) { User->SetUserId(SoloPlayerName); };
  C.OnActivate = [](TRealTimeEngine*) {};
  C.OnDeactivate = [this](TRealTimeEngine*) { FHooks.Happenings->SetZonesUnderAttack(0); };
  // A message of the impulse refused for its size never stops the game: it is logged, and told
  // in the news (this machine's own orders not sent also at the top of the screen).
  C.OnMessageRefused = [this](TRealTimeEngine* Clock, const std::string& From, const std::string& Text) {
    qCWarning(ImpulseLog, "%s", LogSafe(Text, 300).c_str());
    FHooks.Happenings->TellNotice(MessageRefusedNotice(Text, From == Clock->GetUserName()), nullptr);
  };
}


void TGameSteps::rteAfterProcess() {
  // The upkeep around the map's blasts; the engine goes on to the next impulse's number, so a
  // game saved now goes on from there.
  bool BombardSoundDue = false;
  TImpulseHooks Hooks;
  Hooks.OnMapWork = [&](TBrenmoorEngine*, std::int32_t) { BombardSoundDue = FHooks.Happenings->AddImpulseBlasts(); };
  AfterImpulse(FEngine, Hooks);
  // The date of the impulse just played: the same on every machine once it is over.
  FBars->Date->setText(ToQString(LongDateToStr(FImpulseDate)));
  if (BombardSoundDue) FHooks.Sounds->PlaySoundIfEnabled(FHooks.Sounds->Sound("sndBombard"));
  // A game that is over for this machine has shown its end; the victory is not told again.
  if (FCourse.TellsVictory())
    if (const std::optional<TGameEnd> End = VictoryAfterImpulse(VictoryStateOf(FEngine)))
      EndGame(End->IsVictory ? TGameEndKind::Victory : TGameEndKind::FreeForAllWon, End->Message, End->Stop);
  FollowSelectedUnit();
  RefreshAfterImpulse();
  const TScorePointStep Score = ScorePointAfterImpulse(FImpulsesSinceScorePoint);
  FImpulsesSinceScorePoint = Score.Counter;
  if (Score.AddPoint) FHooks.Happenings->AddScorePoint();
}

void TGameSteps::FollowSelectedUnit() {
  TGameSelection& Selection = *FHooks.Selection;
  // Units the impulse destroyed leave the selection (their pointers are only compared).
  std::erase_if(Selection.Units, [this](const TUnit* Selected) {
    for (int I = 0; I < FEngine.GetUnitCount(); ++I)
      if (FEngine.GetUnit(I) == Selected) return false;
    return true;
  });
  if (Selection.Units.empty()) return;
  TBrenmoorZone* Zone = Selection.Units.front()->GetZone();
  if (!Zone || Zone == Selection.Zone) return;
  if (Selection.Zone && Selection.Zone->GetZoneSprite()) Selection.Zone->GetZoneSprite()->SetSelected(false);
  Selection.Zone = Zone;
  if (Zone->GetZoneSprite()) Zone->GetZoneSprite()->SetSelected(true);
}

void TGameSteps::RefreshAfterImpulse() {
  FOrders->UpdateInfoPanels();
  FHooks.UpdateStatusBar();
  if (Forms()) {
    if (TfrmDivideUnit& Divide = Forms()->DivideUnit(); Divide.isVisible())
      Divide.RefreshForUnit(FOrders->SelectedUnit(0));
  }
  if (Navigator() && Navigator()->isVisible()) Navigator()->update();
  FHooks.Happenings->ExpireStandingActions();
}

// --- Pause and the duel ---

void TGameSteps::btnPauseClick() {
  FCourse.SetPaused(FBars->Pause->Down());
  ShowCourse();
}

void TGameSteps::ShowCourse() {
  // The banner is drawn from the course at each frame; the button shows whether the game is held.
  if (FBars->Pause->Down() != FCourse.Paused()) FBars->Pause->SetDown(FCourse.Paused());
  FHooks.RedrawMap();
}

void TGameSteps::btnFastAIDuelClick() {
  FRte.SetInterval(ImpulseInterval(true, FBars->FastAIDuel->Down()));
}

// --- The end ---

void TGameSteps::EndGame(TGameEndKind Kind, const std::string& Message, bool Stop) {
  // The host of an online game tells the server of a victory, once, before the game may go on.
  const bool TellsVictory = FCourse.TellsVictory();
  FCourse.End(Kind, Message, Stop);
  ShowCourse();
  if (Kind == TGameEndKind::Victory) {
    FEngine.Diplomacy().StoreIndustryTotals();
    if (TellsVictory) FHooks.SendGameResult();
    FBars->FinalScore->show();
    if (!Stop && OffersFreeForAll(FreeForAllStateOf(FEngine))) {
      if (Prompter().Confirm(Message + FreeForAllQuestion)) {
        FCourse.GoOnInFreeForAll();
        ShowCourse();
        FEngine.Diplomacy().StartFreeForAll();
        Prompter().ShowMessage(FreeForAllNotice);
        return;
      }
    }
    // A victory that does not go on in free-for-all ends the game.
    FCourse.StopClock();
  }
  FOrders->EnterOrderMode(0);
}

void TGameSteps::btnSurrenderClick() {
  if (!FCourse.ClockRunning()) return;
  if (!Prompter().Confirm("Are you sure you want to Surrender?")) return;
  if (FCourse.SurrenderStep() == TSurrenderStep::SendOrder) {
    FOrders->IssueOrder(ordSurrender, {FRte.GetUserName()});
    return;
  }
  EndGame(TGameEndKind::Surrender, SurrenderedBanner, true);
}

void TGameSteps::brmPlayerSurrender(const std::string& PlayerName) {
  // Another player's surrender: told in the message panel, and the game goes on here.
  if (PlayerName != FHooks.OwnUserId()) {
    FHooks.Happenings->ShowMessagePanel(PlayerName + " has Surrendered!", NoticeYellow);
    return;
  }
  EndGame(TGameEndKind::Surrender, SurrenderedBanner, false);
}

void TGameSteps::brmRemovePlayer(const std::string& PlayerName) {
  if (!FEngine.IsSoloGame() && PlayerName != FHooks.OwnUserId()) return;
  EndGame(TGameEndKind::Conquest, ConqueredBanner, false);
}

void TGameSteps::CloseGame() {
  TGameSelection& Selection = *FHooks.Selection;
  if (Selection.Zone && Selection.Zone->GetZoneSprite()) Selection.Zone->GetZoneSprite()->SetSelected(false);
  Selection.Zone = nullptr;
  TOrdersPanel& Orders = *FOrders;
  Orders.ClearLists(true);
  FHooks.Happenings->SetZonesUnderAttack(0);
  FHooks.Sounds->StopMusic();
  Selection.Units.clear();
  Orders.EnterOrderMode(0);
  if (Forms()) Forms()->dmScript().StopScripts();
  FCourse.Close();
  ShowCourse();
  FHooks.Session->Fire(seGameClosed);
  FHooks.Surface->SetActive(false);
  FExplosions->SetEnabled(false);
  QCoreApplication::processEvents();
  if (FHooks.Connection->Active()) {
    FHooks.ShowLobby();
    FHooks.Connection->JoinSubject(LobbyChatRoom);
  } else {
    FHooks.ShowTitle();
  }
  if (!Forms()) return;
  TBrenmoorForms& Windows = *Forms();
  for (TGameWindow* Form : std::initializer_list<TGameWindow*>{&Windows.BuildUnit(), &Windows.Diplomacy(),
                                                              &Windows.DivideUnit(), &Windows.Event(),
                                                              &Windows.Formations(), &Windows.Research()})
    if (Form->isVisible()) Form->reject();
  FHooks.HideToolWindows();
}

// --- The start ---

void TGameSteps::btnNewGameClick() {
  FCourse.ChooseKind(TPlayKind::Solo);
  FSetup->ShowOptions(true);
  ShowSetupPanel();
}

void TGameSteps::ShowSetupPanel() {
  FCourse.ShowSetUp();
  FHooks.ShowSetUp();
  FSetup->ListScenarios();
}

bool TGameSteps::StartGame(const TGameSetUp& SetUp) {
  // The powers to their players, a new game's zones and units, and the rules taking orders
  // from the game's players only; a set-up the start refuses starts nothing.
  TGameStart Start;
  {
    const TBusyCursor Busy(*FHooks.Window, FHooks.BusyCursor());
    FHooks.Surface->SetMapSetFile(FEngine.GetMapSet());
    Start = StartGameRules(FEngine, FRte, SetUp);
  }
  if (!Start.Started()) {
    FHooks.Session->Fire(seStartFailed);
    Prompter().ShowMessage(Start.Refusal);
    return false;
  }
  ResetGameScreen();
  {
    const TBusyCursor Busy(*FHooks.Window, FHooks.BusyCursor());
    // The label goes when the game's screen is ready, and when a step on the way throws.
    const TShownLabel Loading(FSetup->LoadingLabel());
    FSetup->ApplyScriptSettings(true);
    if (Forms()) {
      Forms()->dmScript().SetBrenmoorEngine(&FEngine);
      Forms()->dmScript().NewGame();
    }
    ShowPlayedNations(Start);
    FSetup->LoadFlags();
    if (Navigator()) Navigator()->SetBackground(ImageOfBitmap(FHooks.Surface->GetPreview()));
    FEngine.Upkeep().UpdateVisibility(FEngine.GetImpulse());
  }
  FHooks.Surface->SetActive(true);
  FHooks.ShowGame();
  // A loaded game goes on from its own impulse; before its first impulse the date label shows
  // the date the game starts at.
  FRte.SetImpulse(Start.Impulse);
  FBars->Date->setText(ToQString(LongDateToStr(FEngine.GetDate())));
  FHooks.Session->Fire(seStarted);
  FCourse.Start();
  ShowCourse();

  if (TBrenmoorZone* Home = StartingZone(FEngine, FHooks.Selection->CurrentNation)) {
    FHooks.Surface->CenterOnZone(Home);
    FOrders->surfaceZoneClick(Home);
  }
  // The diplomacy window's nations: every living one.
  if (TfrmDiplomacy* Diplomacy = Forms() ? &Forms()->Diplomacy() : nullptr) {
    Diplomacy->ClearNations();
    for (int I = 0; I < FEngine.GetNationCount(); ++I)
      if (FEngine.GetNation(I)->GetAlive()) Diplomacy->AddNation(FEngine.GetNation(I));
  }
  return true;
}

void TGameSteps::ResetGameScreen() {
  FBars->FinalScore->hide();
  if (Navigator()) Navigator()->InvalidateBackground();
  FOrders->ClearLists(false);
  FImpulsesSinceScorePoint = ScorePointImpulses;
  FHooks.Happenings->NewGame();
  FBars->Pages->raise();
  FExplosions->SetEnabled(true);
}

void TGameSteps::ShowPlayedNations(const TGameStart& Start) {
  FHooks.ChooseLocalNations(Start.LocalNations);
  const TGameControls Shown =
      GameControlsShown(FEngine.GetEngineOptions(), Start.AllComputer, FHooks.Connection->LoggedIn());
  const TGameBars& C = *FBars;
  for (auto [Button, Visible] : {std::pair{C.News, Shown.News}, std::pair{C.Research, Shown.Research},
                                 std::pair{C.Diplomacy, Shown.Diplomacy}, std::pair{C.Formations, Shown.Formations},
                                 std::pair{C.Communicate, Shown.Communicate}, std::pair{C.Pause, Shown.Pause},
                                 std::pair{C.Surrender, Shown.Surrender}, std::pair{C.FastAIDuel, Shown.FastAIDuel}})
    Button->setVisible(Visible);
  for (QWidget* Control : C.NationControls()) Control->setVisible(Shown.NationControls);
  if (Start.AllComputer)
    btnFastAIDuelClick();
  else
    FRte.SetInterval(TRealTimeEngine::DefaultInterval);
}
