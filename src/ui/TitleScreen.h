#pragma once
// The title screen: its picture, loaded just after the window first shows, and its buttons (the
// solo, online and saved games, the script and scenario editors, about, help, exit), the tip of
// the day at start-up and its button, and the about dialog.
#include <memory>

class QLabel;
class QTimer;
class TAboutDialog;
class TColorButton;
class TElasticPanel;
class TfrmMain;
class TOSKTipDlg;

class TTitleScreen {
public:
  // Builds the title screen on Title; Main: the window whose settings, screens, game steps,
  // saves and log-in the buttons reach.
  TTitleScreen(TfrmMain& Main, TElasticPanel& Title);
  ~TTitleScreen();
  TTitleScreen(const TTitleScreen&) = delete;
  TTitleScreen& operator=(const TTitleScreen&) = delete;

  // The scenario editor's button shows only where the editor is in the program's folder.
  void ShowScenarioEditorWhereItIs();
  // The tip of the day as the window first shows (when the settings want it), and its button's.
  void ShowStartupTip();
  void imTipsClick();
  void btnAboutClick();
  void btnHelpClick();
  // Starts the scenario editor from the program's folder.
  void btnScenarioEditorClick();
  // The title picture, once the window is on screen.
  QTimer& timerImage() { return *FTimerImage; }
  void timerImageTimer();

private:
  void MakeButtons(TElasticPanel& Title);
  void MakeTipsButton(TElasticPanel& Title);

  TfrmMain& FMain;
  std::unique_ptr<TOSKTipDlg> FTips;
  std::unique_ptr<TAboutDialog> FAbout;
  QTimer* FTimerImage = nullptr;
  QLabel* FTitlePicture = nullptr;
  TColorButton* FScenarioEditor = nullptr;
};
