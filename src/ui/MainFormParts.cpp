// The main window's parts, each made with the components it works on and a hooks struct of what
// it needs of the others: the window is where the parts meet, no part reaches another's
// widgets and no part includes the window.
#include "controls/CellImage.h"
#include "controls/ColorButton.h"
#include "controls/ElasticPanel.h"
#include "engine/RealTimeEngine.h"
#include "lobby/VexilConnection.h"
#include "screens/GameStart.h"
#include "ui/GameSteps.h"
#include "ui/LobbyScreen.h"
#include "ui/GameHappenings.h"
#include "ui/LobbyDialogs.h"
#include "ui/MainForm.h"
#include "ui/SetupScreen.h"
#include "ui/TitleScreen.h"
#include "ui/SavedGames.h"
#include "ui/LobbyLogin.h"
#include "ui/GameSounds.h"
#include "ui/GameBars.h"
#include "ui/NavigatorView.h"
#include "screens/GameSession.h"
#include "sprites/ZoneSpriteSurface.h"
#include "platform/SpriteSurfaceView.h"
#include "ui/GameHappenings.h"
#include "ui/OrdersPanel.h"
#include "ui/GameWindows.h"

// Shared by the parts whose buttons need no toggle or other extras; each call goes through the
// window's MakeButton with its defaults.
std::function<TColorButton*(QWidget*, const char*, const QString&, const QRect&)> TfrmMain::PlainButtonMaker() {
  return [this](QWidget* Parent, const char* Name, const QString& Caption, const QRect& Bounds) {
    return MakeButton(Parent, Name, Caption, Bounds);
  };
}

// The hooks capture this and run later, so FSteps, FForms and FLobbyScreen need only exist by the
// time a hook is called, not when the set-up screen is made.
void TfrmMain::CreateSetupScreen() {
  TSetupScreen::THooks Hooks;
  Hooks.MakeButton = PlainButtonMaker();
  Hooks.DrawVictoryLine = [this](TOwnerDrawListBox* Control, QPainter& Canvas, int Index, const QRect& Rect,
                                 unsigned State) { lbVictoryConditionsCustomDraw(Control, Canvas, Index, Rect, State); };
  Hooks.BusyCursor = [this] { return ScreenCursor(2); };
  Hooks.IsSolo = [this] { return FSteps->Course().Solo(); };
  // Cancelling returns to the lobby while logged in, otherwise to the title.
  Hooks.OnCancel = [this] { ShowScreen(FVexil->LoggedIn() ? FLobby : FTitle); };
  // The scripts window of the computer players is made with the program's windows.
  Hooks.AIScriptsWindow = [this]() -> TfrmAIScripts* { return FForms ? &FForms->AIScripts() : nullptr; };
  Hooks.OnNewGameRoom = [this](const std::string& GameName) { FLobbyScreen->CreateNewGameRoom(GameName); };
  Hooks.OnStart = [this](const TGameSetUp& SetUp) { StartSoloGame(SetUp); };
  FSetup = std::make_unique<TSetupScreen>(*this, *FGameSetup, *FEngine, *FSettings,
                                          *FFlags, std::move(Hooks));
}

void TfrmMain::CreateTitleScreen() {
  TTitleScreen::THooks Hooks;
  Hooks.MakeButton = PlainButtonMaker();
  Hooks.OnSoloGame = [this] { FSteps->btnNewGameClick(); };
  Hooks.OnSavedGame = [this] { FSaves->btnOpenSavedGameClick(); };
  Hooks.OnScriptEditor = [this] { ShowScreen(FEditor); };
  Hooks.OnExit = [this] { close(); };
  // The title screen's login button is handed to the lobby login part, which must exist by the
  // time this hook runs.
  Hooks.UseLoginButton = [this](TColorButton& Button) { FLobbyLogin->UseLoginButton(Button); };
  FTitleScreen = std::make_unique<TTitleScreen>(*this, *FTitle, *FSettings, std::move(Hooks));
}

void TfrmMain::CreateSavedGames() {
  TSavedGames::THooks Hooks;
  Hooks.Window = this;
  Hooks.BusyCursor = [this] { return ScreenCursor(2); };
  // Course is taken now, not through a lambda, so the game steps must be made before the saved
  // games.
  Hooks.Course = &FSteps->Course();
  Hooks.OnCloseGame = [this] { FSteps->CloseGame(); };
  Hooks.OnStartSolo = [this](const TGameSetUp& SetUp) { StartSoloGame(SetUp); };
  FSaves = std::make_unique<TSavedGames>(*FEngine, *FEncrypt, *FSettings, *FSurface, std::move(Hooks));
}

// Clearing the clock's connection makes the game local; CloseOnlineGame below treats a running
// game with a connection as online.
void TfrmMain::StartSoloGame(const TGameSetUp& SetUp) {
  FClock->SetConnection(nullptr);
  FSteps->StartGame(SetUp);
}

void TfrmMain::CreateLobbyLogin() {
  TLobbyLogin::THooks Hooks;
  Hooks.LoginWindow = [this]() -> TfrmLogin* { return FForms ? &FForms->Login() : nullptr; };
  Hooks.ClearLobbyLists = [this] { FLobbyScreen->ClearLists(); };
  Hooks.ClearRooms = [this] { FLobbyScreen->ClearRooms(); };
  Hooks.ShowLobby = [this] {
    ShowScreen(FLobby);
    FLobbyScreen->FocusChat();
  };
  Hooks.ShowTitle = [this] { ShowScreen(FTitle); };
  Hooks.CloseOnlineGame = [this] {
    // Logging out closes only an online game; a solo game goes on.
    if (GameRuns() && FClock->GetConnection()) FSteps->CloseGame();
  };
  FLobbyLogin = std::make_unique<TLobbyLogin>(*FVexil, *FSettings, *FEncrypt, std::move(Hooks));
}

void TfrmMain::CreateGameSounds() {
  TGameSounds::THooks Hooks;
  Hooks.GameRuns = [this] { return GameRuns(); };
  Hooks.PlayersWait = [this] {
    // All four must hold: e.g. a logged-in player with the buzzer on but alone on the server gets
    // false.
    return FVexil->Active() && FVexil->LoggedIn() && FLobbyScreen->BuzzerOn() && FVexil->UserCount() >= 2;
  };
  FGameSounds = std::make_unique<TGameSounds>(std::move(Hooks));
}

// The surface, effects, palette and sounds pointers are read now, so the game sounds must be made
// before the happenings.
void TfrmMain::CreateHappenings() {
  TGameHappenings::THooks Hooks;
  Hooks.Surface = FSurface.get();
  Hooks.Effects = FEffects.get();
  Hooks.Storms = FStormFactory.get();
  Hooks.BlastFactory = [this](TBlastKind Kind) -> TBombBlastSpriteFactory& { return BlastFactory(Kind); };
  Hooks.Palette = FPalette.get();
  Hooks.Sounds = FGameSounds.get();
  Hooks.Selection = &FSelection;
  Hooks.Forms = [this] { return FForms; };
  Hooks.MakeButton = PlainButtonMaker();
  Hooks.LoadArt = [this](const QString& Name) { return LoadArt(Name); };
  Hooks.GameRuns = [this] { return GameRuns(); };
  Hooks.OnLocalNationsLeft = [this](const std::vector<TNation*>& Left) { ChooseFirstLocalNation(Left); };
  Hooks.OnUnitLeaves = [this](TUnit* Unit) {
    // Unit removals are dropped until both the clock and the orders panel exist; the orders panel
    // is made with the game screen.
    if (FClock && FOrders) FOrders->brmRemoveUnit(Unit);
  };
  FHappenings = std::make_unique<TGameHappenings>(*FEngine, std::move(Hooks));
}

// Takes the engine, clock, happenings, sounds and the rest as pointers now, so they must all be
// made first; the window's screens and widgets are reached through lambdas when a step runs.
void TfrmMain::CreateGameSteps() {
  TGameSteps::THooks Hooks;
  Hooks.Engine = FEngine.get();
  Hooks.Clock = FClock.get();
  Hooks.Surface = FSurface.get();
  Hooks.Session = FSession.get();
  Hooks.Connection = FVexil.get();
  Hooks.Sounds = FGameSounds.get();
  Hooks.Happenings = FHappenings.get();
  Hooks.Selection = &FSelection;
  Hooks.Window = this;
  Hooks.BusyCursor = [this] { return ScreenCursor(2); };
  Hooks.Forms = [this] { return FForms; };
  Hooks.Navigator = [this] { return FNavigator; };
  Hooks.ShowTitle = [this] { ShowScreen(FTitle); };
  Hooks.ShowLobby = [this] { ShowScreen(FLobby); };
  Hooks.ShowSetUp = [this] { ShowScreen(FGameSetup); };
  Hooks.ShowGame = [this] { ShowScreen(FGame); };
  Hooks.RedrawMap = [this] {
    if (FSurfaceView) FSurfaceView->update();
  };
  Hooks.ChooseLocalNations = [this](const std::vector<TNation*>& Nations) { ChooseFirstLocalNation(Nations); };
  Hooks.UpdateStatusBar = [this] { UpdateStatusBar(); };
  Hooks.OwnUserId = [this] { return FLobbyScreen->OwnUserId(); };
  Hooks.SendGameResult = [this] { FLobbyScreen->SendGameResult(); };
  Hooks.HideToolWindows = [this] {
    // A game's windows hidden with a minimised main window do not come back with it after the
    // game has closed.
    FHiddenWithMain.clear();
    // The bars' Switches share ToolWindowSwitches' indices, so each window is hidden and its
    // button raised, ready for the next game.
    for (std::size_t I = 0; I < ToolWindowSwitches.size(); ++I) {
      ToolWindowSwitches[I].Window(*FForms).hide();
      FBars->Switches[I]->SetDown(false);
    }
  };
  FSteps = std::make_unique<TGameSteps>(std::move(Hooks));
}

// The connection, engine, clock, clock link and session are read now; the set-up, game steps,
// saved games, login and happenings are reached through lambdas.
void TfrmMain::CreateLobbyScreen() {
  TLobbyScreen::THooks Hooks;
  Hooks.Connection = FVexil.get();
  Hooks.Engine = FEngine.get();
  Hooks.Clock = FClock.get();
  Hooks.ClockLink = FVexilImpulses.get();
  Hooks.Session = FSession.get();
  Hooks.Selection = &FSelection;
  Hooks.Forms = [this] { return FForms; };
  // Lobby buttons may be toggles, so this maker passes the flag through rather than using the
  // plain one.
  Hooks.MakeButton = [this](QWidget* Parent, const char* Name, const QString& Caption, const QRect& Bounds,
                            bool Toggle) { return MakeButton(Parent, Name, Caption, Bounds, Toggle); };
  Hooks.ShowLobby = [this] { ShowScreen(FLobby); };
  Hooks.ShowHallOfFame = [this] { ShowScreen(FHallOfFame); };
  Hooks.ChooseOnline = [this] { FSteps->Course().ChooseKind(TPlayKind::Online); };
  Hooks.GameRuns = [this] { return GameRuns(); };
  Hooks.ShowOnlineSetUp = [this] {
    // The online set-up shows the set-up panel with ShowOptions(false).
    FSetup->ShowOptions(false);
    FSteps->ShowSetupPanel();
  };
  Hooks.SetUpPlayers = [this] { return FSetup->Players(); };
  // Returns what the game steps return from starting, so the lobby gets the outcome.
  Hooks.StartGame = [this](const TGameSetUp& SetUp) { return FSteps->StartGame(SetUp); };
  Hooks.LoadSavedGameFile = [this] { return FSaves->LoadGameFile(); };
  Hooks.SavedGameFile = [this] { return FSaves->SavedGameFile(); };
  Hooks.LoadSavedGameText = [this](const std::string& Text) { return FSaves->LoadGameText(Text); };
  Hooks.FirePresence = [this](TLobbyEvent Event) { return FLobbyLogin->Presence().Fire(Event); };
  Hooks.UserInfoDialog = [this]() -> TdlgUserInfo& { return FLobbyLogin->dlgUserInfo(); };
  Hooks.OnServerStats = [this] { FLobbyLogin->btnServerStatsClick(); };
  Hooks.OnDisconnect = [this] { FLobbyLogin->btnVexilDisconnectClick(); };
  Hooks.ShowMessagePanel = [this](const std::string& Text, std::uint32_t Color) {
    FHappenings->ShowMessagePanel(Text, Color);
  };
  FLobbyScreen = std::make_unique<TLobbyScreen>(std::move(Hooks));
}

// Called from CreateGameScreen once the map view, the bars and the tab pages exist; the view is
// handed over as a pointer here.
void TfrmMain::CreateOrdersPanel(QTabWidget& Pages) {
  TOrdersPanel::THooks Hooks;
  Hooks.Engine = FEngine.get();
  Hooks.Clock = FClock.get();
  Hooks.Surface = FSurface.get();
  Hooks.SurfaceView = FSurfaceView;
  Hooks.Sounds = FGameSounds.get();
  Hooks.Selection = &FSelection;
  Hooks.Window = this;
  Hooks.Forms = [this] { return FForms; };
  // Passes Made through to MakeButton, always with toggle off.
  Hooks.MakeButton = [this](QWidget* Parent, const char* Name, const QString& Caption, const QRect& Bounds,
                            TColorButton* Made) { return MakeButton(Parent, Name, Caption, Bounds, false, Made); };
  Hooks.LoadArt = [this](const QString& Name) { return LoadArt(Name); };
  Hooks.TargetCursor = [this] { return ScreenCursor(1); };
  Hooks.GameRuns = [this] { return GameRuns(); };
  // True only while the game screen is the one in front.
  Hooks.GameScreenInFront = [this] { return FrontScreen() == FGame; };
  Hooks.Banner = [this] { return BannerText(); };
  Hooks.ChooseCurrentNation = [this](int I) { cmbCurrentNationClick(I); };
  Hooks.ShowNotify = [this](const std::string& Text, std::uint32_t Color) { FHappenings->ShowNotify(Text, Color); };
  // Gets the game panel, the tab pages and the bars by reference.
  FOrders = std::make_unique<TOrdersPanel>(std::move(Hooks), *FGame, Pages, *FBars);
}
