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
#include "screens/GameSession.h"
#include "screens/GameSetupRules.h"
#include "screens/GameStart.h"
#include "screens/WarNews.h"
#include "lobby/LobbyProtocol.h"
#include "lobby/VexilConnection.h"
#include "lobby/VexilUser.h"
#include "platform/Prompter.h"
#include "platform/SpriteSurfaceView.h"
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
#include "ui/GameWindows.h"
#include "ui/ResearchForm.h"
#include "ui/SetupScreen.h"
#include "ui/LobbyScreen.h"
#include "ui/GameHappenings.h"
#include "ui/GameSounds.h"
#include "ui/MainForm.h"
#include "ui/OrdersPanel.h"
#include "ui/NavigatorView.h"
#include "ui/UnitLists.h"

// The computer players' orders go the way a person's do: through the orders panel to the clock.
class TWindowOrderSink : public TOrderSink {
public:
  explicit TWindowOrderSink(TfrmMain& Main) : FMain(Main) {}
  void IssueOrder(const std::string& Record) override { FMain.Orders().IssueOrderRecord(Record); }

private:
  TfrmMain& FMain;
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

}  // namespace

TGameSteps::TGameSteps(TfrmMain& Main) : FMain(Main), FClock(std::make_unique<TClockOfCourse>(Main.rte())) {
  FCourse.SetClock(FClock.get());
  WireClockEvents();
  TBrenmoorEngine& E = FMain.brm();
  E.OnRemovePlayer = [this](TBrenmoorEngine*, const std::string& Name) { brmRemovePlayer(Name); };
  E.OnPlayerSurrender = [this](TBrenmoorEngine*, const std::string& Name) { brmPlayerSurrender(Name); };
}

TGameSteps::~TGameSteps() = default;

// --- The impulse clock's steps ---

void TGameSteps::ConnectScriptOrders(TBrenmoorForms& Forms) {
  // The computer player's orders go the way a person's do, into this impulse's orders.
  if (!FScriptOrders) FScriptOrders = std::make_shared<TWindowOrderSink>(FMain);
  Forms.dmScript().SetOrderSink(FScriptOrders.get());
}

void TGameSteps::WireClockEvents() {
  // The impulse's steps on this machine.
  TRealTimeEngine& C = FMain.rte();
  C.BeforeProcess = [this](TClockRun*) {
    TImpulseHooks Hooks;
    if (FMain.Forms()) Hooks.OnComputerTurn = FMain.Forms()->dmScript().TurnHook();
    // The date label follows once the impulse is over: a guest starts an impulse as soon as the
    // host's changes of the one before came, while the host still waits out that impulse's
    // interval, so a label set here would run one impulse ahead of the host's.
    FImpulseDate = BeforeImpulse(FMain.brm(), FMain.rte().GetImpulse(), FMain.rte().IsHost(), Hooks);
  };
  C.OnCollectOrders = [this](TClockRun*, const std::string& Record, const std::string& Sender) {
    FMain.brm().QueueOrder(Record, Sender);
  };
  C.OnProcessOrders = [this](TClockRun*) {
    // The order that a player may not give, or that does nothing, is dropped and, when the
    // log asks for it, written there; the game goes on.
    const bool Logged = OrderLog().isDebugEnabled();
    FMain.brm().SetRefusalLog(Logged);
    FMain.brm().ProcessImpulse();
    for (const std::string& Line : FMain.brm().GetRefusalLog()) qCDebug(OrderLog, "%.200s", Line.c_str());
  };
  C.OnProcessStateChange = [this](TClockRun*, const std::string& Record) { FMain.brm().ApplyStateChange(Record); };
  C.OnUserRemoved = [](TClockRun*, const TVexilUserPtr&) {};
  C.AfterProcess = [this](TClockRun*) { rteAfterProcess(); };
  C.OnSoloUserInfo = [](TRealTimeEngine*, const TVexilUserPtr& User) { User->SetUserId(SoloPlayerName); };
  C.OnActivate = [](TRealTimeEngine*) {};
  C.OnDeactivate = [this](TRealTimeEngine*) { FMain.happenings().SetZonesUnderAttack(0); };
}


void TGameSteps::rteAfterProcess() {
  // The upkeep around the map's blasts; the engine goes on to the next impulse's number, so a
  // game saved now goes on from there.
  bool BombardSoundDue = false;
  TImpulseHooks Hooks;
  Hooks.OnMapWork = [&](TBrenmoorEngine*, std::int32_t) { BombardSoundDue = FMain.happenings().AddImpulseBlasts(); };
  AfterImpulse(FMain.brm(), Hooks);
  // The date of the impulse just played: the same on every machine once it is over.
  FMain.gameControls().Date->setText(ToQString(LongDateToStr(FImpulseDate)));
  if (BombardSoundDue) FMain.sounds().PlaySoundIfEnabled(FMain.sounds().Sound("sndBombard"));
  // A game that is over for this machine has shown its end; the victory is not told again.
  if (FCourse.TellsVictory())
    if (const std::optional<TGameEnd> End = VictoryAfterImpulse(VictoryStateOf(FMain.brm())))
      EndGame(End->IsVictory ? TGameEndKind::Victory : TGameEndKind::FreeForAllWon, End->Message, End->Stop);
  FollowSelectedUnit();
  RefreshAfterImpulse();
  const TScorePointStep Score = ScorePointAfterImpulse(FImpulsesSinceScorePoint);
  FImpulsesSinceScorePoint = Score.Counter;
  if (Score.AddPoint) FMain.happenings().AddScorePoint();
}

void TGameSteps::FollowSelectedUnit() {
  TGameSelection& Selection = FMain.selection();
  // Units the impulse destroyed leave the selection (their pointers are only compared).
  std::erase_if(Selection.Units, [this](const TUnit* Selected) {
    for (int I = 0; I < FMain.brm().GetUnitCount(); ++I)
      if (FMain.brm().GetUnit(I) == Selected) return false;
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
  FMain.Orders().UpdateInfoPanels();
  FMain.UpdateStatusBar();
  if (FMain.Forms()) {
    if (TfrmDivideUnit& Divide = FMain.Forms()->DivideUnit(); Divide.isVisible())
      Divide.RefreshForUnit(FMain.Orders().SelectedUnit(0));
  }
  if (FMain.navigator() && FMain.navigator()->isVisible()) FMain.navigator()->update();
  FMain.happenings().ExpireStandingActions();
}

// --- Pause and the duel ---

void TGameSteps::btnPauseClick() {
  FCourse.SetPaused(FMain.gameControls().Pause->Down());
  ShowCourse();
}

void TGameSteps::ShowCourse() {
  // The banner is drawn from the course at each frame; the button shows whether the game is held.
  if (FMain.gameControls().Pause->Down() != FCourse.Paused()) FMain.gameControls().Pause->SetDown(FCourse.Paused());
  FMain.surfaceView().update();
}

void TGameSteps::btnFastAIDuelClick() {
  FMain.rte().SetInterval(ImpulseInterval(true, FMain.gameControls().FastAIDuel->Down()));
}

// --- The end ---

void TGameSteps::EndGame(TGameEndKind Kind, const std::string& Message, bool Stop) {
  // The host of an online game tells the server of a victory, once, before the game may go on.
  const bool TellsVictory = FCourse.TellsVictory();
  FCourse.End(Kind, Message, Stop);
  ShowCourse();
  if (Kind == TGameEndKind::Victory) {
    FMain.brm().Diplomacy().StoreIndustryTotals();
    if (TellsVictory) FMain.lobby().SendGameResult();
    FMain.gameControls().FinalScore->show();
    if (!Stop && OffersFreeForAll(FreeForAllStateOf(FMain.brm()))) {
      if (Prompter().Confirm(Message + FreeForAllQuestion)) {
        FCourse.GoOnInFreeForAll();
        FMain.brm().Diplomacy().StartFreeForAll();
        Prompter().ShowMessage(FreeForAllNotice);
        return;
      }
    }
    // A victory that does not go on in free-for-all ends the game.
    FCourse.StopClock();
  }
  FMain.Orders().EnterOrderMode(0);
}

void TGameSteps::btnSurrenderClick() {
  if (!FCourse.ClockRunning()) return;
  if (!Prompter().Confirm("Are you sure you want to Surrender?")) return;
  if (FCourse.SurrenderStep() == TSurrenderStep::SendOrder) {
    FMain.Orders().IssueOrder(ordSurrender, {FMain.rte().GetUserName()});
    return;
  }
  EndGame(TGameEndKind::Surrender, SurrenderedBanner, true);
}

void TGameSteps::brmPlayerSurrender(const std::string& PlayerName) {
  // Another player's surrender: told in the message panel, and the game goes on here.
  if (PlayerName != FMain.lobby().OwnUserId()) {
    FMain.happenings().ShowMessagePanel(PlayerName + " has Surrendered!", NoticeYellow);
    return;
  }
  EndGame(TGameEndKind::Surrender, SurrenderedBanner, false);
}

void TGameSteps::brmRemovePlayer(const std::string& PlayerName) {
  if (!FMain.brm().IsSoloGame() && PlayerName != FMain.lobby().OwnUserId()) return;
  EndGame(TGameEndKind::Conquest, ConqueredBanner, false);
}

void TGameSteps::CloseGame() {
  TGameSelection& Selection = FMain.selection();
  if (Selection.Zone && Selection.Zone->GetZoneSprite()) Selection.Zone->GetZoneSprite()->SetSelected(false);
  Selection.Zone = nullptr;
  TOrdersPanel& Orders = FMain.Orders();
  Orders.UnitsList()->clear();
  Orders.TargetList()->clear();
  Orders.ForcesList()->clear();
  FMain.happenings().SetZonesUnderAttack(0);
  FMain.sounds().StopMusic();
  Selection.Units.clear();
  Orders.EnterOrderMode(0);
  if (FMain.Forms()) FMain.Forms()->dmScript().StopScripts();
  FCourse.Close();
  ShowCourse();
  FMain.session().Fire(seGameClosed);
  FMain.surface().SetActive(false);
  FMain.timerExplosions().SetEnabled(false);
  QCoreApplication::processEvents();
  if (FMain.vexil().Active()) {
    FMain.ShowScreen(FMain.pnlLobby());
    FMain.vexil().JoinSubject(LobbyChatRoom);
  } else {
    FMain.ShowScreen(FMain.pnlTitle());
  }
  if (!FMain.Forms()) return;
  TBrenmoorForms& Forms = *FMain.Forms();
  for (TGameWindow* Form : std::initializer_list<TGameWindow*>{&Forms.BuildUnit(), &Forms.Diplomacy(), &Forms.DivideUnit(),
                                                              &Forms.Event(), &Forms.Formations(), &Forms.Research()})
    if (Form->isVisible()) Form->reject();
  for (std::size_t I = 0; I < TfrmMain::ToolWindowSwitches.size(); ++I) {
    TfrmMain::ToolWindowSwitches[I].Window(Forms).hide();
    FMain.gameControls().Switches[I]->SetDown(false);
  }
}

// --- The start ---

void TGameSteps::btnNewGameClick() {
  FCourse.ChooseKind(TPlayKind::Solo);
  FMain.setup().ShowOptions(true);
  ShowSetupPanel();
}

void TGameSteps::ShowSetupPanel() {
  FCourse.ShowSetUp();
  FMain.ShowScreen(FMain.pnlGameSetup());
  FMain.setup().ListScenarios();
}

bool TGameSteps::StartGame(const TGameSetUp& SetUp) {
  // The powers to their players, a new game's zones and units, and the rules taking orders
  // from the game's players only; a set-up the start refuses starts nothing.
  TGameStart Start;
  {
    const TBusyCursor Busy(FMain, FMain.ScreenCursor(2));
    FMain.surface().SetMapSetFile(FMain.brm().GetMapSet());
    Start = StartGameRules(FMain.brm(), FMain.rte(), SetUp);
  }
  if (!Start.Started()) {
    FMain.session().Fire(seStartFailed);
    Prompter().ShowMessage(Start.Refusal);
    return false;
  }
  ResetGameScreen();
  {
    const TBusyCursor Busy(FMain, FMain.ScreenCursor(2));
    // The label goes when the game's screen is ready, and when a step on the way throws.
    const TShownLabel Loading(FMain.setup().LoadingLabel());
    FMain.setup().ApplyScriptSettings(true);
    if (FMain.Forms()) {
      FMain.Forms()->dmScript().SetBrenmoorEngine(&FMain.brm());
      FMain.Forms()->dmScript().NewGame();
    }
    ShowPlayedNations(Start);
    FMain.setup().LoadFlags();
    if (FMain.navigator()) FMain.navigator()->SetBackground(ImageOfBitmap(FMain.surface().GetPreview()));
    FMain.brm().Upkeep().UpdateVisibility(FMain.brm().GetImpulse());
  }
  FMain.surface().SetActive(true);
  FMain.ShowScreen(FMain.pnlGame());
  // A loaded game goes on from its own impulse; before its first impulse the date label shows
  // the date the game starts at.
  FMain.rte().SetImpulse(Start.Impulse);
  FMain.gameControls().Date->setText(ToQString(LongDateToStr(FMain.brm().GetDate())));
  FMain.session().Fire(seStarted);
  FCourse.Start();
  ShowCourse();

  if (TBrenmoorZone* Home = StartingZone(FMain.brm(), FMain.selection().CurrentNation)) {
    FMain.surface().CenterOnZone(Home);
    FMain.Orders().surfaceZoneClick(Home);
  }
  // The diplomacy window's nations: every living one.
  if (TfrmDiplomacy* Diplomacy = FMain.Forms() ? &FMain.Forms()->Diplomacy() : nullptr) {
    Diplomacy->ClearNations();
    for (int I = 0; I < FMain.brm().GetNationCount(); ++I)
      if (FMain.brm().GetNation(I)->GetAlive()) Diplomacy->AddNation(FMain.brm().GetNation(I));
  }
  return true;
}

void TGameSteps::ResetGameScreen() {
  FMain.gameControls().FinalScore->hide();
  if (FMain.navigator()) FMain.navigator()->InvalidateBackground();
  FMain.Orders().UnitsList()->clear();
  FMain.Orders().TargetList()->clear();
  FImpulsesSinceScorePoint = ScorePointImpulses;
  FMain.happenings().NewGame();
  FMain.gameControls().Pages->raise();
  FMain.timerExplosions().SetEnabled(true);
}

void TGameSteps::ShowPlayedNations(const TGameStart& Start) {
  FMain.selection().CurrentNation = nullptr;
  FMain.SetLocalNations(Start.LocalNations);
  if (!Start.LocalNations.empty()) {
    FMain.gameControls().CurrentNation->setCurrentIndex(0);
    FMain.cmbCurrentNationClick(0);
  }
  const TGameControls Shown =
      GameControlsShown(FMain.brm().GetEngineOptions(), Start.AllComputer, FMain.vexil().LoggedIn());
  const TGameScreenControls& C = FMain.gameControls();
  for (auto [Button, Visible] : {std::pair{C.News, Shown.News}, std::pair{C.Research, Shown.Research},
                                 std::pair{C.Diplomacy, Shown.Diplomacy}, std::pair{C.Formations, Shown.Formations},
                                 std::pair{C.Communicate, Shown.Communicate}, std::pair{C.Pause, Shown.Pause},
                                 std::pair{C.Surrender, Shown.Surrender}, std::pair{C.FastAIDuel, Shown.FastAIDuel}})
    Button->setVisible(Visible);
  for (QWidget* Control : C.NationControls) Control->setVisible(Shown.NationControls);
  if (Start.AllComputer)
    btnFastAIDuelClick();
  else
    FMain.rte().SetInterval(TRealTimeEngine::DefaultInterval);
}
