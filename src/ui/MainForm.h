#pragma once
// The main window: the composition root of the game. It owns the rules engine, the impulse
// clock and its schedule, the map surface with its view and effects, the lobby connection, the
// scrambler, the settings store, the timers, and the six screens of the game, one in front at a
// time. Its parts each hold their own controls and steps: the title screen (TitleScreen.h), the
// set-up (SetupScreen.h), the game's steps (GameSteps.h), its happenings (GameHappenings.h), the
// orders beside the map (OrdersPanel.h), saved games (SavedGames.h), sounds and music
// (GameSounds.h), the lobby (LobbyLogin.h, LobbyScreen.h) and the script editor
// (ScriptEditorScreen.h). None of them sees this window: each takes the components it works on
// and a hooks struct of what it needs of the others, made in MainFormParts.cpp. The game
// screen's chosen nation, zone and units, which several of them change, are one TGameSelection
// (screens/GameSelection.h); where the game stands, and so whether the clock runs, is the game
// steps' TGameCourse (screens/GameCourse.h). What the parts decide lives in src/screens and the
// core. The accessors below are for the program's windows, start-up and tests.
#include <QCursor>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/RegistryManager.h"
#include "screens/GameSelection.h"
#include "sprites/BombBlastSprite.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QStackedWidget;
class QTabWidget;
class TBrenmoorEngine;
class TBrenmoorBrain;
class TBrenmoorForms;
class TGameWindow;
class TColorMemo;
class TGraphicPanel;
class TGameSession;
class TGameHappenings;
class TGameSteps;
class TGameSounds;
class TSavedGames;
class TTitleScreen;
class TBrenmoorZone;
class TCellImage;
class TClockRun;
class TColorButton;
class TColorPalette;
class TElasticPanel;
class TNation;
class TOrdersPanel;
struct TGameBars;
class TOwnerDrawListBox;
class TPGCaptionBar;
class TPGCaptionBarButton;
class TQtImpulseScheduler;
class TRealTimeEngine;
class TSprite;
class TLobbyLogin;
class TLobbyScreen;
class TScriptEditorScreen;
class TSetupScreen;
class TSpriteEngine;
class TStorm;
class TSpriteSurfaceNavigator;
class TSpriteSurfaceScroller;
class TStormSpriteFactory;
class TSpriteSurfaceView;
class TStringEncryptor;
class TThreadedTimer;
class TUnit;
class TVexilConnection;
class TVexilUser;
class TVexilImpulseConnection;
class TZoneSpriteSurface;

class TfrmMain : public QWidget {
  Q_OBJECT
public:
  // The main window's message that shows the tip of the day once the window is on screen.
  static constexpr int WM_SHOWSTARTUPTIP = 1025;

  // Settings: the store to keep the settings in (nullptr: the user's own).
  explicit TfrmMain(std::unique_ptr<TRegistryManager> Settings = nullptr, QWidget* Parent = nullptr);
  ~TfrmMain() override;

  // The windows made after this one at start-up (navigator, news, scores...), not owned.
  void SetForms(TBrenmoorForms* Forms);
  TBrenmoorForms* Forms() const { return FForms; }
  // Runs when the window has closed and written its settings: ends the program.
  std::function<void()> OnTerminate;

  // --- Owned components ---
  TBrenmoorEngine& brm() { return *FEngine; }
  TRealTimeEngine& rte() { return *FClock; }
  TZoneSpriteSurface& surface() { return *FSurface; }
  TSpriteSurfaceView& surfaceView() { return *FSurfaceView; }
  TSpriteEngine& engineEffects() { return *FEffects; }
  // The storm factory and the five blast factories of the map's effects.
  TStormSpriteFactory& factStorm() { return *FStormFactory; }
  TBombBlastSpriteFactory& BlastFactory(TBlastKind Kind) { return *FBlastFactories.at(Kind); }
  TSpriteSurfaceScroller& scroller() { return *FScroller; }
  // The navigator in the navigator window (nullptr before the windows are made).
  TSpriteSurfaceNavigator* navigator() const { return FNavigator; }
  TColorPalette& palMain() { return *FPalette; }
  TVexilConnection& vexil() { return *FVexil; }
  TStringEncryptor& encrypt() { return *FEncrypt; }
  TRegistryManager& reg() { return *FSettings; }
  // The game's sounds and music, played as the caption bar's switches stand (GameSounds.h).
  TGameSounds& sounds() { return *FGameSounds; }
  TThreadedTimer& timerExplosions() { return *FTimerExplosions; }
  // Screen cursors: 1 the target cursor, 2 the busy cursor (the default arrow when its file is
  // missing).
  QCursor ScreenCursor(int Index) const;

  // --- Screens ---
  TElasticPanel* pnlTitle() const { return FTitle; }
  TElasticPanel* pnlGameSetup() const { return FGameSetup; }
  TElasticPanel* pnlGame() const { return FGame; }
  TElasticPanel* pnlLobby() const { return FLobby; }
  TElasticPanel* pnlHallOfFame() const { return FHallOfFame; }
  TElasticPanel* pnlEditor() const { return FEditor; }
  // The title screen's buttons, picture, tip of the day and about dialog (TitleScreen.h).
  TTitleScreen& title() { return *FTitleScreen; }
  // The set-up screen's scenarios, powers and options (SetupScreen.h).
  TSetupScreen& setup() { return *FSetup; }
  // Brings Screen to the front.
  void ShowScreen(TElasticPanel* Screen);
  // The screen in front.
  TElasticPanel* FrontScreen() const;

  // --- State read by the game's windows ---
  TNation* CurrentNation() const { return FSelection.CurrentNation; }
  TBrenmoorZone* SelectedZone() const { return FSelection.Zone; }
  std::vector<TUnit*>& SelectedUnits() { return FSelection.Units; }
  // The game screen's chosen nation, zone and units, which its parts change as the player clicks.
  TGameSelection& selection() { return FSelection; }

  // --- Operations the other windows call ---
  // The map set FileName (relative to the current folder) on the map surface: each map zone
  // becomes one zone of the rules engine with its game sprite.
  void LoadMapSet(const std::string& FileName);
  // The current nation's texts on the status bar and the diplomacy button's glyph.
  void UpdateStatusBar();
  // The locally played nations to choose the current one from (filled when a game starts).
  void SetLocalNations(const std::vector<TNation*>& Nations);

  // --- The banner over the map ---
  // The banner drawn over the map as the game's course stands ("P A U S E D", a victory...); an
  // empty text draws none.
  std::string BannerText() const;
  // Whether a game's clock runs, as the game's course holds it (none while the window closes).
  bool GameRuns() const;

  // --- Happenings on the game screen (GameHappenings.h) ---
  // The notice panels, the news, the map's effects and sounds of the rules' happenings, the
  // pending random event and the war's record.
  TGameHappenings& happenings() { return *FHappenings; }

  // --- Orders ---
  // The orders and panels beside the map (OrdersPanel.h): the units and zone tabs, the order
  // prompt, the order modes and the orders given through the policy windows.
  TOrdersPanel& Orders() { return *FOrders; }

  // --- Handlers (public so that the game's windows and tests can call them as a click does) ---
  void cmbCurrentNationClick(int Index);
  void btnFinalScoreClick();

  // --- A game from its set-up to its end (GameSteps.h) ---
  // The set-up screen in front, the start of a game, the impulse clock's steps, pause, the
  // fast duel, surrender, the end and the close of a game.
  TGameSteps& game() { return *FSteps; }

  // --- Saved games (SavedGames.h) ---
  // Saving, leaving a game with the offer to save, opening a saved game and loading one.
  TSavedGames& saves() { return *FSaves; }

  // --- The script editor screen (ScriptEditorScreen.h) ---
  TColorMemo* memoScript() const;

  // --- Online play (LobbyLogin.h, LobbyScreen.h) ---
  // The log-in to the lobby, its dialogs and the link's state.
  TLobbyLogin& login() { return *FLobbyLogin; }
  // The lobby and hall-of-fame screens, online rooms and the start of an online game.
  TLobbyScreen& lobby() { return *FLobbyScreen; }

protected:
  bool event(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  // The tool windows' switches on the game screen, each with the window it shows, in the order
  // of the bars' Switches (GameBars.h).
  struct TToolWindowSwitch {
    const char* ButtonName;
    TGameWindow& (*Window)(TBrenmoorForms& Forms);
  };
  static const std::array<TToolWindowSwitch, 4> ToolWindowSwitches;

  // --- The screens' look, which the parts build their controls with (through their hooks) ---
  // A colour button of the game screens, with the click sound.
  // Made: a button of a derived class, already made, to style instead of a new one.
  TColorButton* MakeButton(QWidget* Parent, const char* Name, const QString& Caption, const QRect& Bounds,
                           bool Toggle = false, TColorButton* Made = nullptr);
  // The picture Name of the game's artwork (a null image when its file is missing).
  QImage LoadArt(const QString& Name) const;
  // The locally played nations offered, the first of them chosen as the current one (none when
  // there are none).
  void ChooseFirstLocalNation(const std::vector<TNation*>& Nations);

  void CreateComponents();
  void CreateTimers();
  void CreateCaptionBar();
  void CreateScreens();
  void CreateGameScreen();
  // The game screen's toolbar, returned.
  TElasticPanel* CreateGameToolbar(TElasticPanel* Game);
  // The parts, each with its hooks (MainFormParts.cpp). PlainButtonMaker: MakeButton for the
  // hooks of the parts that make plain buttons.
  std::function<TColorButton*(QWidget*, const char*, const QString&, const QRect&)> PlainButtonMaker();
  void CreateTitleScreen();
  void CreateSetupScreen();
  void CreateSavedGames();
  void CreateLobbyLogin();
  void CreateGameSounds();
  void CreateHappenings();
  void CreateGameSteps();
  void CreateLobbyScreen();
  // The orders panel on the game screen's tabs Pages.
  void CreateOrdersPanel(QTabWidget& Pages);
  // A solo game or a computer duel of this machine alone, new or loaded, started without the lobby.
  void StartSoloGame(const struct TGameSetUp& SetUp);
  // The navigator and its Close button in the navigator window.
  void CreateNavigator(class TGameWindow& Window);
  void CreateArtwork();
  void FormShow();
  void FormClose();
  // The panels that fill the client area take its rectangle.
  void PlaceScreens();
  void lbVictoryConditionsCustomDraw(TOwnerDrawListBox* Control, class QPainter& Canvas, int Index,
                                     const QRect& Rect, unsigned State);

  TBrenmoorForms* FForms = nullptr;
  // The companion windows that went down with the minimised main window, and where each stood,
  // to show again there when it comes back.
  struct THiddenWindow {
    QPointer<TGameWindow> Window;
    QPoint Place;
  };
  std::vector<THiddenWindow> FHiddenWithMain;
  // A latch, not a state: the start-up work of the window's first showing runs once.
  bool FShownOnce = false;

  // Components, in the order they are made (and so freed last first).
  std::unique_ptr<TRegistryManager> FSettings;
  std::unique_ptr<TStringEncryptor> FEncrypt;
  std::unique_ptr<TColorPalette> FPalette;
  std::unique_ptr<TZoneSpriteSurface> FSurface;
  std::unique_ptr<TSpriteEngine> FEffects;
  std::unique_ptr<TStormSpriteFactory> FStormFactory;
  std::array<std::unique_ptr<TBombBlastSpriteFactory>, BlastKindCount> FBlastFactories;
  // The rules' happenings on the game screen, the game's steps and the saved games, made after
  // the clock with the engine's and the clock's events: freed after the engine and the clock,
  // whose events reach them and which reads saved games' map sets through them.
  std::unique_ptr<TGameHappenings> FHappenings;
  std::unique_ptr<TGameSteps> FSteps;
  std::unique_ptr<TSavedGames> FSaves;
  std::unique_ptr<TBrenmoorEngine> FEngine;
  std::unique_ptr<TVexilConnection> FVexil;
  std::unique_ptr<TVexilImpulseConnection> FVexilImpulses;
  std::unique_ptr<TQtImpulseScheduler> FScheduler;
  std::unique_ptr<TRealTimeEngine> FClock;
  std::unique_ptr<TGameSounds> FGameSounds;
  TThreadedTimer* FTimerMidi = nullptr;
  TThreadedTimer* FTimerExplosions = nullptr;
  std::map<int, QCursor> FCursors;

  // The caption bar and its switches.
  TPGCaptionBar* FCaptionBar = nullptr;
  TPGCaptionBarButton* FSoundSwitch = nullptr;
  TPGCaptionBarButton* FMidiSwitch = nullptr;

  // Screens.
  TElasticPanel* FTitle = nullptr;
  TElasticPanel* FGameSetup = nullptr;
  TElasticPanel* FGame = nullptr;
  TElasticPanel* FLobby = nullptr;
  TElasticPanel* FHallOfFame = nullptr;
  TElasticPanel* FEditor = nullptr;
  QWidget* FArtwork = nullptr;
  // The artwork's flags of the nations, a cell each (the set-up and lobby screens draw them).
  TCellImage* FFlags = nullptr;
  // The artwork's pictures of the diplomatic actions left and the green bullet (the game
  // screen's bars and the victory conditions show them).
  std::array<QLabel*, 4> FDiplomacyPictures{};
  QLabel* FGreenBullet = nullptr;
  TSpriteSurfaceView* FSurfaceView = nullptr;
  TSpriteSurfaceScroller* FScroller = nullptr;
  TSpriteSurfaceNavigator* FNavigator = nullptr;

  // Game screen state: the chosen nation, zone and units (handed to the parts that read or
  // change them).
  TGameSelection FSelection;
  // The toolbar's and status bar's widgets that change in a game, and the orders panel, which
  // keeps the selection above up to date (it is the game screen's, shared with the impulse and
  // start steps).
  std::unique_ptr<TGameBars> FBars;
  std::unique_ptr<TOrdersPanel> FOrders;

  // The title screen's buttons, picture and dialogs on pnlTitle.
  std::unique_ptr<TTitleScreen> FTitleScreen;
  // The set-up screen's controls and steps on pnlGameSetup.
  std::unique_ptr<TSetupScreen> FSetup;
  // The script editor screen's controls and steps on pnlEditor.
  std::unique_ptr<TScriptEditorScreen> FScriptEditor;
  // Online play: the start handshake (the room made here, the begun room's host...) and the
  // game's data messages; the log-in and the lobby's screens, which reach this window's parts.
  std::unique_ptr<TGameSession> FSession;
  std::unique_ptr<TLobbyLogin> FLobbyLogin;
  std::unique_ptr<TLobbyScreen> FLobbyScreen;
};
