// The main window's set-up screen (SetupScreen.h), made with the hooks by which it reaches the
// game's steps (GameSteps.h), the lobby and the computer players' scripts.
#include "controls/CellImage.h"
#include "controls/ElasticPanel.h"
#include "engine/RealTimeEngine.h"
#include "lobby/VexilConnection.h"
#include "screens/GameStart.h"
#include "ui/GameSteps.h"
#include "ui/LobbyScreen.h"
#include "ui/MainForm.h"
#include "ui/SetupScreen.h"

void TfrmMain::CreateSetupScreen() {
  TSetupScreen::THooks Hooks;
  Hooks.MakeButton = [this](QWidget* Parent, const char* Name, const QString& Caption, const QRect& Bounds) {
    return MakeButton(Parent, Name, Caption, Bounds);
  };
  Hooks.DrawVictoryLine = [this](TOwnerDrawListBox* Control, QPainter& Canvas, int Index, const QRect& Rect,
                                 unsigned State) { lbVictoryConditionsCustomDraw(Control, Canvas, Index, Rect, State); };
  Hooks.BusyCursor = [this] { return ScreenCursor(2); };
  Hooks.IsSolo = [this] { return FSteps->Course().Solo(); };
  Hooks.OnCancel = [this] { ShowScreen(FVexil->LoggedIn() ? FLobby : FTitle); };
  // The scripts window of the computer players is made with the script editor's screens.
  Hooks.OnSpecifyAI = [this] { SpecifyAIScripts(); };
  Hooks.OnNewGameRoom = [this](const std::string& GameName) { FLobbyScreen->CreateNewGameRoom(GameName); };
  Hooks.OnStart = [this](const TGameSetUp& SetUp) {
    FClock->SetConnection(nullptr);
    FSteps->StartGame(SetUp);
  };
  FSetup = std::make_unique<TSetupScreen>(*this, *FGameSetup, *FEngine, *FSettings,
                                          *FFlags, std::move(Hooks));
}
