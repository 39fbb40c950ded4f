#pragma once
// The title screen: its picture, loaded just after the window first shows, and its buttons (the
// solo, online and saved games, the script and scenario editors, about, help, exit), the tip of
// the day at start-up and its button, and the about dialog.
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QRect;
class QTimer;
class QWidget;
class TAboutDialog;
class TColorButton;
class TElasticPanel;
class TOSKTipDlg;
class TRegistryManager;

class TTitleScreen {
public:
  // What the screen needs of the main window.
  struct THooks {
    // A button of the main window's look, with its click sound.
    std::function<TColorButton*(QWidget* Parent, const char* Name, const QString& Caption, const QRect& Bounds)>
        MakeButton;
    // The buttons' steps elsewhere: a solo game's set-up, a saved game, the script editor, the
    // end of the program.
    std::function<void()> OnSoloGame;
    std::function<void()> OnSavedGame;
    std::function<void()> OnScriptEditor;
    std::function<void()> OnExit;
    // The Online Game button, which the log-in takes as its own.
    std::function<void(TColorButton& Button)> UseLoginButton;
  };

  // Builds the title screen on Title; Window holds its timer, Settings the tip of the day's.
  TTitleScreen(QWidget& Window, TElasticPanel& Title, TRegistryManager& Settings, THooks Hooks);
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

  TRegistryManager& FSettings;
  THooks FHooks;
  std::unique_ptr<TOSKTipDlg> FTips;
  std::unique_ptr<TAboutDialog> FAbout;
  QTimer* FTimerImage = nullptr;
  QLabel* FTitlePicture = nullptr;
  TColorButton* FScenarioEditor = nullptr;
};
