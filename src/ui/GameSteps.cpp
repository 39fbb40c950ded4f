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

Q_LOGGING_CATEGORY(OrderLog, "brenmoor.orders")

}  // namespace

TGameSteps::TGameSteps(TfrmMain& Main) : FMain(Main) {
  WireClockEvents();
  TBrenmoorEngine& E = *FMain.FEngine;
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
  TRealTimeEngine& C = *FMain.FClock;
  C.BeforeProcess = [this](TClockRun*) {
    TImpulseHooks Hooks;
    if (FMain.FForms) Hooks.OnComputerTurn = FMain.FForms->dmScript().TurnHook();
    // The date label follows once the impulse is over: a guest starts an impulse as soon as the
    // host's changes of the one before came, while the host still waits out that impulse's
    // interval, so a label set here would run one impulse ahead of the host's.
    FImpulseDate = BeforeImpulse(*FMain.FEngine, FMain.FClock->GetImpulse(), FMain.FClock->IsHost(), Hooks);
  };
  C.OnCollectOrders = [this](TClockRun*, const std::string& Record, const std::string& Sender) {
    FMain.FEngine->QueueOrder(Record, Sender);
  };
  C.OnProcessOrders = [this](TClockRun*) {
    FMain.FEngine->ProcessImpulse();
    // The order that a player may not give, or that does nothing, is dropped and goes to the
    // program's log; the game goes on.
    for (const std::string& Line : FMain.FEngine->GetRefusalLog()) qCInfo(OrderLog, "%.200s", Line.c_str());
    if (!FMain.FEngine->GetRefusalLog().empty()) FMain.FEngine->SetRefusalLog(true);
  };
  C.OnProcessStateChange = [this](TClockRun*, const std::string& Record) { FMain.FEngine->ApplyStateChange(Record); };
  C.OnUserRemoved = [](TClockRun*, const TVexilUserPtr&) {};
  C.AfterProcess = [this](TClockRun*) { rteAfterProcess(); };
  C.OnSoloUserInfo = [](TRealTimeEngine*, const TVexilUserPtr& User) { User->SetUserId(SoloPlayerName); };
  C.OnActivate = [](TRealTimeEngine*) {};
  C.OnDeactivate = [this](TRealTimeEngine*) { FMain.FHappenings->SetZonesUnderAttack(0); };
}


void TGameSteps::rteAfterProcess() {
  // The upkeep around the map's blasts; the engine goes on to the next impulse's number, so a
  // game saved now goes on from there.
  bool BombardSoundDue = false;
  TImpulseHooks Hooks;
  Hooks.OnMapWork = [&](TBrenmoorEngine*, std::int32_t) { BombardSoundDue = FMain.FHappenings->AddImpulseBlasts(); };
  AfterImpulse(*FMain.FEngine, Hooks);
  // The date of the impulse just played: the same on every machine once it is over.
  FMain.FControls.Date->setText(ToQString(LongDateToStr(FImpulseDate)));
  if (BombardSoundDue) FMain.sounds().PlaySoundIfEnabled(FMain.sounds().Sound("sndBombard"));
  // A game that is over for this machine has shown its end; the victory is not told again.
  if (FCourse.TellsVictory())
    if (const std::optional<TGameEnd> End = VictoryAfterImpulse(VictoryStateOf(*FMain.FEngine)))
      EndGame(End->Message, End->IsVictory, End->Stop);
  FollowSelectedUnit();
  RefreshAfterImpulse();
  const TScorePointStep Score = ScorePointAfterImpulse(FImpulsesSinceScorePoint);
  FImpulsesSinceScorePoint = Score.Counter;
  if (Score.AddPoint) FMain.FHappenings->AddScorePoint();
}

void TGameSteps::FollowSelectedUnit() {
  // Units the impulse destroyed leave the selection (their pointers are only compared).
  std::erase_if(FMain.FSelectedUnits, [this](const TUnit* Selected) {
    for (int I = 0; I < FMain.FEngine->GetUnitCount(); ++I)
      if (FMain.FEngine->GetUnit(I) == Selected) return false;
    return true;
  });
  if (FMain.FSelectedUnits.empty()) return;
  TBrenmoorZone* Zone = FMain.FSelectedUnits.front()->GetZone();
  if (!Zone || Zone == FMain.FSelectedZone) return;
  if (FMain.FSelectedZone && FMain.FSelectedZone->GetZoneSprite()) FMain.FSelectedZone->GetZoneSprite()->SetSelected(false);
  FMain.FSelectedZone = Zone;
  if (Zone->GetZoneSprite()) Zone->GetZoneSprite()->SetSelected(true);
}

void TGameSteps::RefreshAfterImpulse() {
  FMain.FOrders->UpdateInfoPanels();
  FMain.UpdateStatusBar();
  if (FMain.FForms) {
    if (TfrmDivideUnit& Divide = FMain.FForms->DivideUnit(); Divide.isVisible())
      Divide.RefreshForUnit(FMain.FOrders->SelectedUnit(0));
  }
  if (FMain.FNavigator && FMain.FNavigator->isVisible()) FMain.FNavigator->update();
  FMain.FHappenings->ExpireStandingActions();
}

// --- Pause and the duel ---

void TGameSteps::btnPauseClick() {
  const bool Paused = FMain.FControls.Pause->Down();
  FMain.FClock->SetPaused(Paused);
  FMain.SetBannerText(Paused ? "P A U S E D" : "");
}

void TGameSteps::btnFastAIDuelClick() {
  FMain.FClock->SetInterval(ImpulseInterval(true, FMain.FControls.FastAIDuel->Down()));
}

// --- The end ---

void TGameSteps::EndGame(const std::string& Message, bool IsVictory, bool Stop) {
  FMain.SetBannerText(Message);
  if (IsVictory) {
    FMain.FEngine->Diplomacy().StoreIndustryTotals();
    // The host of an online game tells the server, once, before the game may go on.
    if (FCourse.TellsVictory()) FMain.FLobbyScreen->SendGameResult();
    FMain.FControls.FinalScore->show();
    if (!Stop && OffersFreeForAll(FreeForAllStateOf(*FMain.FEngine))) {
      if (Prompter().Confirm(Message + FreeForAllQuestion)) {
        FMain.SetBannerText("");
        FMain.FEngine->Diplomacy().StartFreeForAll();
        Prompter().ShowMessage(FreeForAllNotice);
        return;
      }
    }
    // A victory that does not go on in free-for-all ends the game, once.
    Stop = true;
    FCourse.Ended();
  }
  if (Stop) FMain.FClock->SetActive(false);
  FMain.FOrders->EnterOrderMode(0);
}

void TGameSteps::btnSurrenderClick() {
  if (!FMain.FClock->GetActive()) return;
  if (!Prompter().Confirm("Are you sure you want to Surrender?")) return;
  if (FCourse.SurrenderStep() == TSurrenderStep::SendOrder) {
    FMain.FOrders->IssueOrder(ordSurrender, {FMain.FClock->GetUserName()});
    return;
  }
  EndGame("S U R R E N D E R E D", false, true);
}

void TGameSteps::brmPlayerSurrender(const std::string& PlayerName) {
  // Another player's surrender: told in the message panel, and the game goes on here.
  if (PlayerName != FMain.FLobbyScreen->OwnUserId()) {
    FMain.FHappenings->ShowMessagePanel(PlayerName + " has Surrendered!", NoticeYellow);
    return;
  }
  EndGame("S U R R E N D E R E D", false, false);
  FCourse.Ended();
}

void TGameSteps::brmRemovePlayer(const std::string& PlayerName) {
  if (!FMain.FEngine->IsSoloGame() && PlayerName != FMain.FLobbyScreen->OwnUserId()) return;
  EndGame("C O N Q U E R E D !", false, false);
  FCourse.Ended();
}

void TGameSteps::CloseGame() {
  if (FMain.FSelectedZone && FMain.FSelectedZone->GetZoneSprite()) FMain.FSelectedZone->GetZoneSprite()->SetSelected(false);
  FMain.FSelectedZone = nullptr;
  FMain.FUnits->clear();
  FMain.FUnitTarget->clear();
  FMain.FForces->clear();
  FMain.FHappenings->SetZonesUnderAttack(0);
  FMain.FGameSounds->StopMusic();
  FMain.FSelectedUnits.clear();
  FMain.FOrders->EnterOrderMode(0);
  if (FMain.FForms) FMain.FForms->dmScript().StopScripts();
  FMain.FClock->SetActive(false);
  FCourse.Closed();
  FMain.FSession->Fire(seGameClosed);
  FMain.FSurface->SetActive(false);
  FMain.FTimerExplosions->SetEnabled(false);
  QCoreApplication::processEvents();
  if (FMain.FVexil->Active()) {
    FMain.ShowScreen(FMain.FLobby);
    FMain.FVexil->JoinSubject(LobbyChatRoom);
  } else {
    FMain.ShowScreen(FMain.FTitle);
  }
  if (!FMain.FForms) return;
  TBrenmoorForms& Forms = *FMain.FForms;
  for (TGameWindow* Form : std::initializer_list<TGameWindow*>{&Forms.BuildUnit(), &Forms.Diplomacy(), &Forms.DivideUnit(),
                                                              &Forms.Event(), &Forms.Formations(), &Forms.Research()})
    if (Form->isVisible()) Form->reject();
  for (std::size_t I = 0; I < FMain.ToolWindowSwitches.size(); ++I) {
    FMain.ToolWindowSwitches[I].Window(Forms).hide();
    FMain.FControls.Switches[I]->SetDown(false);
  }
}

// --- The start ---

void TGameSteps::btnNewGameClick() {
  FCourse.ChooseKind(TPlayKind::Solo);
  FMain.FSetup->ShowOptions(true);
  ShowSetupPanel();
}

void TGameSteps::ShowSetupPanel() {
  FCourse.SetUpShown();
  FMain.ShowScreen(FMain.FGameSetup);
  FMain.FSetup->ListScenarios();
}

bool TGameSteps::StartGame(const TGameSetUp& SetUp) {
  // The powers to their players, a new game's zones and units, and the rules taking orders
  // from the game's players only; a set-up the start refuses starts nothing.
  TGameStart Start;
  {
    const TBusyCursor Busy(FMain, FMain.ScreenCursor(2));
    FMain.FSurface->SetMapSetFile(FMain.FEngine->GetMapSet());
    Start = StartGameRules(*FMain.FEngine, *FMain.FClock, SetUp);
  }
  if (!Start.Started()) {
    FMain.FSession->Fire(seStartFailed);
    Prompter().ShowMessage(Start.Refusal);
    return false;
  }
  ResetGameScreen();
  {
    const TBusyCursor Busy(FMain, FMain.ScreenCursor(2));
    // The label goes when the game's screen is ready, and when a step on the way throws.
    const TShownLabel Loading(FMain.FSetup->LoadingLabel());
    FMain.FSetup->ApplyScriptSettings(true);
    if (FMain.FForms) {
      FMain.FForms->dmScript().SetBrenmoorEngine(FMain.FEngine.get());
      FMain.FForms->dmScript().NewGame();
    }
    ShowPlayedNations(Start);
    FMain.FSetup->LoadFlags();
    if (FMain.FNavigator) FMain.FNavigator->SetBackground(ImageOfBitmap(FMain.FSurface->GetPreview()));
    FMain.FEngine->Upkeep().UpdateVisibility(FMain.FEngine->GetImpulse());
  }
  FMain.FSurface->SetActive(true);
  FMain.ShowScreen(FMain.FGame);
  // A loaded game goes on from its own impulse; before its first impulse the date label shows
  // the date the game starts at.
  FMain.FClock->SetImpulse(Start.Impulse);
  FMain.FControls.Date->setText(ToQString(LongDateToStr(FMain.FEngine->GetDate())));
  FMain.FSession->Fire(seStarted);
  FMain.FClock->SetActive(true);

  if (TBrenmoorZone* Home = StartingZone(*FMain.FEngine, FMain.FCurrentNation)) {
    FMain.FSurface->CenterOnZone(Home);
    FMain.FOrders->surfaceZoneClick(Home);
  }
  // The diplomacy window's nations: every living one.
  if (TfrmDiplomacy* Diplomacy = FMain.FForms ? &FMain.FForms->Diplomacy() : nullptr) {
    Diplomacy->ClearNations();
    for (int I = 0; I < FMain.FEngine->GetNationCount(); ++I)
      if (FMain.FEngine->GetNation(I)->GetAlive()) Diplomacy->AddNation(FMain.FEngine->GetNation(I));
  }
  return true;
}

void TGameSteps::ResetGameScreen() {
  FCourse.Started();
  FMain.FControls.FinalScore->hide();
  if (FMain.FNavigator) FMain.FNavigator->InvalidateBackground();
  FMain.FUnits->clear();
  FMain.FUnitTarget->clear();
  FImpulsesSinceScorePoint = ScorePointImpulses;
  FMain.SetBannerText("");
  FMain.FHappenings->NewGame();
  FMain.FControls.Pages->raise();
  FMain.FTimerExplosions->SetEnabled(true);
}

void TGameSteps::ShowPlayedNations(const TGameStart& Start) {
  FMain.FCurrentNation = nullptr;
  FMain.SetLocalNations(Start.LocalNations);
  if (!Start.LocalNations.empty()) {
    FMain.FControls.CurrentNation->setCurrentIndex(0);
    FMain.cmbCurrentNationClick(0);
  }
  const TGameControls Shown =
      GameControlsShown(FMain.FEngine->GetEngineOptions(), Start.AllComputer, FMain.FVexil->LoggedIn());
  const TGameScreenControls& C = FMain.FControls;
  for (auto [Button, Visible] : {std::pair{C.News, Shown.News}, std::pair{C.Research, Shown.Research},
                                 std::pair{C.Diplomacy, Shown.Diplomacy}, std::pair{C.Formations, Shown.Formations},
                                 std::pair{C.Communicate, Shown.Communicate}, std::pair{C.Pause, Shown.Pause},
                                 std::pair{C.Surrender, Shown.Surrender}, std::pair{C.FastAIDuel, Shown.FastAIDuel}})
    Button->setVisible(Visible);
  for (QWidget* Control : C.NationControls) Control->setVisible(Shown.NationControls);
  if (Start.AllComputer)
    btnFastAIDuelClick();
  else
    FMain.FClock->SetInterval(TRealTimeEngine::DefaultInterval);
}
