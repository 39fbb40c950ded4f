#include "ui/MainForm.h"
#include "ui/GameBars.h"
#include "ui/GameHappenings.h"
#include "ui/GameSounds.h"
#include "ui/GameSteps.h"
#include "gamemap/NavigatorMarks.h"
#include "ui/SavedGames.h"
#include "ui/TitleScreen.h"
#include "ui/OrdersPanel.h"
#include "ui/ScreenLayout.h"
#include "ui/ScreenPlacer.h"
#include "ui/ScriptEditorScreen.h"
#include "ui/SetupScreen.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>
#include <string_view>

#include "controls/CaptionBarArt.h"
#include "controls/CellImage.h"
#include "controls/ColorButton.h"
#include "controls/ElasticPanel.h"
#include "controls/OwnerDrawListBox.h"
#include "controls/PGDsgFrm.h"
#include "engine/BrenmoorEngine.h"
#include "engine/RealTimeEngine.h"
#include "screens/GameSession.h"
#include "foundation/StringEncryptor.h"
#include "gamemap/BrenmoorZoneSprite.h"
#include "gamemap/GameArt.h"
#include "gamemap/GameMapHooks.h"
#include "screens/OrderEntry.h"
#include "lobby/VexilConnection.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/LobbyTransport.h"
#include "platform/QtImpulseScheduler.h"
#include "platform/RegistryManager.h"
#include "platform/SpriteSurfaceView.h"
#include "platform/TextCodec.h"
#include "platform/ThreadTimer.h"
#include "platform/WidgetUtils.h"
#include "players/ScriptModule.h"
#include "sound/MediaPlayerEx.h"
#include "sprites/ColorPalette.h"
#include "sprites/CursorFile.h"
#include "sprites/StormSprite.h"
#include "sprites/ZoneSpriteSurface.h"
#include "ui/GameScreenRules.h"
#include "ui/FormParts.h"
#include "ui/GameWindows.h"
#include "ui/LobbyDialogs.h"
#include "ui/LobbyLogin.h"
#include "ui/LobbyScreen.h"
#include "ui/LoginForm.h"
#include "ui/MapScroller.h"
#include "ui/NavigatorView.h"

namespace {

// The navigator window's marks over the small map: the owners' squares and the embattled
// outlines of the zones (gamemap/NavigatorMarks.h places them).
void PaintNavigatorMarks(const TBrenmoorEngine& Engine, const TZoneSpriteSurface& Surface, const TColorPalette& Palette,
                         TSpriteSurfaceNavigator& Sender, QPainter& Canvas) {
  const QRect Picture = Sender.Picture();
  const auto Marks = NavigatorMarks(Engine, Picture.width(), Picture.height(), Surface.GetVirtualWidth(),
                                    Surface.GetVirtualHeight());
  Canvas.save();
  for (const TNavigatorMark& Mark : Marks) {
    if (Mark.OwnerColorIndex >= 0) {
      const TPaletteEntry C = Palette.ColorOf(Mark.OwnerColorIndex);
      Canvas.fillRect(Mark.X - 2, Mark.Y - 2, 4, 4, QColor(C.Red, C.Green, C.Blue));
    }
    if (Mark.Embattled) {
      Canvas.setPen(Qt::white);
      Canvas.setBrush(Qt::NoBrush);
      Canvas.drawRect(Mark.X - 3, Mark.Y - 3, 5, 5);
    }
  }
  Canvas.restore();
}

// The window as it was designed: its client area, which every screen fills.
constexpr int DesignWidth = 632;
constexpr int DesignHeight = 449;

// The colours of the game's buttons and panels.
const QColor DarkGreen(0, 64, 0);
const QColor Green(0, 255, 0);
const QColor Navy(0, 0, 128);

// The setting that keeps whether the main window was maximised when it closed (1) or not (0).
constexpr const char* MaximizedSetting = "MainMaximized";

// The scrambling key of the lobby lines, the saved games and the server address file.
constexpr const char* ScramblerKey = "MorqTeln";

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

// A cursor from a cursor file, its hot spot kept; nothing when the file is missing or cannot be
// read.
std::optional<QCursor> LoadCursorFile(const QString& FileName) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray Bytes = File.readAll();
  try {
    const TCursorPicture Cursor =
        ReadCursorFile(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())), FromQString(FileName));
    QImage Picture(Cursor.Width, Cursor.Height, QImage::Format_ARGB32);
    for (int Y = 0; Y < Cursor.Height; ++Y)
      for (int X = 0; X < Cursor.Width; ++X)
        Picture.setPixel(X, Y, Cursor.Pixels[static_cast<std::size_t>(Y * Cursor.Width + X)]);
    return QCursor(QPixmap::fromImage(Picture), Cursor.HotX, Cursor.HotY);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

TElasticPanel* MakeScreen(QWidget* Parent, const char* Name) {
  auto* Panel = new TElasticPanel(Parent);
  Panel->setObjectName(Name);
  Panel->setGeometry(0, 0, DesignWidth, DesignHeight);
  Panel->SetDTWidth(DesignWidth);
  Panel->SetDTHeight(DesignHeight);
  Panel->setAutoFillBackground(true);
  QPalette Colors = Panel->palette();
  Colors.setColor(QPalette::Window, Qt::black);
  Colors.setColor(QPalette::WindowText, Green);
  Panel->setPalette(Colors);
  return Panel;
}

// The map surface on Palette: its land and sea colours, the zone grid and the small map.
std::unique_ptr<TZoneSpriteSurface> MakeMapSurface(TColorPalette& Palette) {
  auto Surface = std::make_unique<TZoneSpriteSurface>();
  Surface->SetColorPalette(&Palette);
  Surface->SetColorIndexLand(62);
  Surface->SetColorIndexSea(156);
  Surface->SetGridMarginTop(16);
  Surface->SetGridWidth(20);
  Surface->SetGridHeight(26);
  Surface->SetPreviewWidth(200);
  Surface->SetPreviewHeight(150);
  Surface->SetAutoBlank(true);
  Surface->SetAutoBlankColorIndex(0);
  // A frame every 80 ms at most: without a pace the frames would run back to back.
  Surface->SetAnimationInterval(80);
  return Surface;
}

// The lobby connection over TLS (the server's certificate trusted as the settings keep it),
// its lines scrambled with the game's key.
std::unique_ptr<TVexilConnection> MakeLobbyConnection(TRegistryManager& Settings, TStringEncryptor& Encrypt) {
  auto Vexil = std::make_unique<TVexilConnection>(
      std::make_unique<TTcpLobbyTransport>(std::make_unique<TRegistryTrustStore>(Settings)));
  Vexil->SetSubjectCode("Brenmoor");
  Vexil->SetHost("localhost");
  Vexil->SetPort(0);
  Vexil->OnEncryptString = [&Encrypt](TVexilConnection*, std::string& Line) { Encrypt.EncryptString(Line); };
  Vexil->OnDecryptString = [&Encrypt](TVexilConnection*, std::string& Line) { Encrypt.DecryptString(Line); };
  return Vexil;
}

}  // namespace

TfrmMain::TfrmMain(std::unique_ptr<TRegistryManager> Settings, QWidget* Parent) : QWidget(Parent) {
  setObjectName("frmMain");
  setWindowTitle("Brenmoor 4.0");
  setFont(GameFont("Imprint MT Shadow", 16));
  QPalette Colors = palette();
  Colors.setColor(QPalette::WindowText, Navy);
  setPalette(Colors);
  setProperty("HelpContext", 10);
  FSettings = Settings ? std::move(Settings) : std::make_unique<TRegistryManager>();
  FSettings->SetSubKey("Software\\Quillfen\\Brenmoor\\");
  FSettings->SetLazyWrite(false);
  CreateComponents();
  CreateCaptionBar();
  CreateScreens();
  // FormCreate: the title screen first.
  ShowScreen(FTitle);
  setMinimumSize(640, 480);
  resize(DesignWidth + 8, DesignHeight + 31);
}

TfrmMain::~TfrmMain() {
  // The map's widgets let go of the surface before it goes.
  if (FScroller) FScroller->SetSpriteSurface(nullptr);
  if (FNavigator) FNavigator->SetSpriteSurface(nullptr);
  // The clock goes first (it deactivates itself; the course no longer runs it), then the engine
  // lets go of the map.
  if (FSteps) FSteps->Course().SetClock(nullptr);
  FClock.reset();
  FVexilImpulses.reset();
  if (FEngine) FEngine->SetZoneMap(nullptr);
  if (FGameSounds) {
    FGameSounds->midi().Stop();
    FGameSounds->midi().Close();
  }
}

void TfrmMain::CreateComponents() {
  FEncrypt = std::make_unique<TStringEncryptor>(ScramblerKey);
  const std::uint64_t Seed = static_cast<std::uint64_t>(QDateTime::currentMSecsSinceEpoch());
  EffectsRandom().SetSeed(Seed);

  // The map: its palette, surface and the effects over the zones.
  FPalette = std::make_unique<TColorPalette>();
  FSurface = MakeMapSurface(*FPalette);
  FEffects = std::make_unique<TSpriteEngine>();
  FEffects->SetPriority(1);
  FEffects->SetSpriteSurface(FSurface.get());
  FStormFactory = std::make_unique<TStormSpriteFactory>();
  SetGameStormSettings(*FStormFactory);
  for (int Kind = 0; Kind < BlastKindCount; ++Kind) {
    FBlastFactories[std::size_t(Kind)] = std::make_unique<TBombBlastSpriteFactory>();
    FBlastFactories[std::size_t(Kind)]->SetSettings(GameBlastSettings(TBlastKind(Kind)));
  }

  // The rules engine shares the map's zones: each map zone is made as one of its zones.
  FEngine = std::make_unique<TBrenmoorEngine>();
  FEngine->SetRandomSeed(Seed);
  InstallGameZoneHooks(*FSurface, *FEngine);
  FEngine->SetZoneMap(&FSurface->GetZoneMap());

  // The lobby connection, scrambled with the game's key; the port comes with the log-in.
  FVexil = MakeLobbyConnection(*FSettings, *FEncrypt);
  // The impulse clock on the window system's timers.
  FVexilImpulses = std::make_unique<TVexilImpulseConnection>(*FVexil);
  FScheduler = std::make_unique<TQtImpulseScheduler>(this);
  FClock = std::make_unique<TRealTimeEngine>(*FScheduler);
  FClock->SetInterval(TRealTimeEngine::DefaultInterval);
  // The lobby's events are in place before the impulse clock links to the connection, so
  // that the clock hands back every message that is not its own.
  FSession = std::make_unique<TGameSession>(*FEngine);
  CreateLobbyScreen();
  FClock->SetConnection(FVexilImpulses.get());
  FEngine->SetChangeSink(FClock.get());
  // Sound and music, which the happenings and the steps play. The game's happenings (news,
  // notices, map effects and sounds) and its steps from the set-up to the end take the
  // engine's and the clock's events.
  CreateGameSounds();
  CreateHappenings();
  CreateGameSteps();
  CreateSavedGames();
  CreateLobbyLogin();

  CreateTimers();

  // Screen cursors, by file name from the current folder.
  if (auto Target = LoadCursorFile(GameArt::TargetCursor)) FCursors[1] = *Target;
  if (auto Busy = LoadCursorFile(GameArt::BusyCursor)) FCursors[2] = *Busy;
}

void TfrmMain::CreateTimers() {
  FTimerMidi = new TThreadedTimer(this);
  FTimerMidi->setObjectName("timerMidi");
  FTimerMidi->SetInterval(5000);
  FTimerMidi->SetThreadPriority(tpLower);
  FTimerMidi->OnTimer = [this](TThreadedTimer*) { FGameSounds->timerMidiTimer(); };
  FTimerExplosions = new TThreadedTimer(this);
  FTimerExplosions->setObjectName("timerExplosions");
  FTimerExplosions->SetInterval(500);
}

void TfrmMain::CreateCaptionBar() {
  FCaptionBar = new TPGCaptionBar(this);
  FCaptionBar->setObjectName("dfCaption");
  FCaptionBar->SetOptions(cboButtonsSameHeight | cboCaptionBarAutosize | cboDesignTimeEnhancements |
                          cboDesignTimeTips);
  FCaptionBar->SetHeight(23);
  FCaptionBar->SetActiveColor(Qt::black);
  FCaptionBar->SetInactiveColor(Qt::black);
  FCaptionBar->SetMinWidth(640);
  FCaptionBar->SetMinHeight(480);
  auto* SysMenu = new TPGCaptionBarSystemButton(this);
  SysMenu->setObjectName("cbtnSysMenu");
  SysMenu->SetKind(sbkSystemMenu);
  auto* Title = new TPGCaptionBarGlyph(this);
  Title->setObjectName("dfCaptionGlyph");
  Title->SetCaption(windowTitle());
  FCaptionBar->SetTitle(Title);
  for (auto [Name, Kind] : {std::pair{"cbtnClose", sbkSystemClose}, std::pair{"cbtnMaximize", sbkMaximize},
                            std::pair{"cbtnMinimize", sbkMinimize}}) {
    auto* Button = new TPGCaptionBarSystemButton(this);
    Button->setObjectName(Name);
    Button->SetKind(Kind);
  }
  for (auto [Name, Glyph] : {std::pair{"cbtnSound", "SOUND"}, std::pair{"cbtnMidi", "MUSIC"}}) {
    auto* Switch = new TPGCaptionBarButton(this);
    Switch->setObjectName(Name);
    Switch->SetButtonType(cctToggleButton);
    Switch->SetAlign(lrRightJustify);
    Switch->SetGlyph(LoadCaptionArt(Glyph));
    (std::strcmp(Name, "cbtnSound") == 0 ? FSoundSwitch : FMidiSwitch) = Switch;
  }
  FGameSounds->UseSwitches(*FSoundSwitch, *FMidiSwitch);
}

TColorButton* TfrmMain::MakeButton(QWidget* Parent, const char* Name, const QString& Caption, const QRect& Bounds,
                                   bool Toggle, TColorButton* Made) {
  TColorButton* Button = Made ? Made : new TColorButton(Parent);
  Button->setObjectName(Name);
  Button->setGeometry(Bounds);
  Button->SetCaption(Caption);
  Button->SetColor(DarkGreen);
  Button->SetColorHighlight(Green);
  Button->SetColorShadow(Qt::black);
  Button->SetColorHot(Qt::yellow);
  Button->SetFontColor(Green);
  Button->setFont(GameFont("Arial", 12, true));
  if (Toggle) Button->SetStayDown(true);
  // btnMoveMouseUp: every button of the window clicks.
  Button->OnMouseUp = [this](TGraphicControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    FGameSounds->PlaySoundIfEnabled(FGameSounds->Sound("sndButton"));
  };
  return Button;
}

void TfrmMain::CreateScreens() {
  CreateArtwork();
  FTitle = MakeScreen(this, "pnlTitle");
  CreateTitleScreen();
  FGameSetup = MakeScreen(this, "pnlGameSetup");
  CreateSetupScreen();
  FGame = MakeScreen(this, "pnlGame");
  CreateGameScreen();
  FSteps->UseScreens(*FSetup, *FOrders, *FBars, *FTimerExplosions);
  FLobby = MakeScreen(this, "pnlLobby");
  FLobbyScreen->CreateLobby(*FLobby);
  FHallOfFame = MakeScreen(this, "pnlHallOfFame");
  FLobbyScreen->CreateHallOfFame(*FHallOfFame, *FFlags);
  FEditor = MakeScreen(this, "pnlEditor");
  FScriptEditor = std::make_unique<TScriptEditorScreen>(
      *FEditor,
      [this](QWidget* Parent, const char* Name, const QString& Caption, const QRect& Bounds) {
        return MakeButton(Parent, Name, Caption, Bounds);
      },
      [this] { ShowScreen(FTitle); });
  for (TElasticPanel* Screen : {FTitle, FGameSetup, FGame, FLobby, FHallOfFame, FEditor}) Screen->Loaded();
  // The game screen's parts and the title's buttons follow the window's size and close up
  // around hidden buttons; the screens' texts grow with them.
  new TGameScreenPlacer(*FGame);
  new TTitleButtonPlacer(*FTitle);
  // The set-up's scenario list, briefing and powers grow too.
  for (TElasticPanel* Screen : {FTitle, FGameSetup, FGame, FLobby, FHallOfFame, FEditor})
    new TScreenFontGrower(*Screen, Screen == FGameSetup);
}

QImage TfrmMain::LoadArt(const QString& Name) const {
  return QImage(GamePicturePath(FromQString(Name)));
}

void TfrmMain::CreateArtwork() {
  // A hidden panel that only carries the game's pictures.
  FArtwork = new QWidget(this);
  FArtwork->setObjectName("pnlArtwork");
  FArtwork->hide();
  for (const char* Name : {"imFactory", "imResource", "imCapital", "imDiplomacy0", "imDiplomacy1", "imDiplomacy2",
                           "imDiplomacy3", "imPort", "imAirStrip", "imRockets", "imGreenBullet"}) {
    auto* Image = new QLabel(FArtwork);
    Image->setObjectName(Name);
    Image->setPixmap(QPixmap::fromImage(LoadArt(Name)));
    for (std::size_t I = 0; I < FDiplomacyPictures.size(); ++I)
      if (Name == std::string_view(GameArt::DiplomacyGlyphs[I])) FDiplomacyPictures[I] = Image;
    if (Name == std::string_view(GameArt::GreenBullet)) FGreenBullet = Image;
  }
  for (const char* Name : {"cellFlags", "cellUnits", "cellGradient1"}) {
    auto* Cells = new TCellImage(FArtwork);
    Cells->setObjectName(Name);
    Cells->SetPicture(QPixmap::fromImage(LoadArt(Name)));
    if (Name == std::string_view("cellFlags")) FFlags = Cells;
  }
}

TColorMemo* TfrmMain::memoScript() const { return FScriptEditor->Memo(); }

void TfrmMain::SetForms(TBrenmoorForms* Forms) {
  // The navigator goes with its window.
  if (FNavigator) FNavigator->SetSpriteSurface(nullptr);
  FNavigator = nullptr;
  FForms = Forms;
  if (!FForms) return;
  FForms->dmScript().SetBrenmoorEngine(FEngine.get());
  FSteps->ConnectScriptOrders(*FForms);
  FHappenings->ConnectWarWindows(*FForms, FFlags);
  FLobbyScreen->ConnectCommsWindow(FForms->Comms());
  FScriptEditor->UseScriptModule(FForms->dmScript());
  // The navigator window shows the whole map.
  CreateNavigator(FForms->Navigator());
  // Closing a tool window releases the switch that showed it.
  for (std::size_t I = 0; I < ToolWindowSwitches.size(); ++I) {
    ToolWindowSwitches[I].Window(*FForms).OnClose = [Button = QPointer<TColorButton>(FBars->Switches[I])](TGameWindow*) {
      if (Button) Button->SetDown(false);
    };
  }
}

void TfrmMain::CreateNavigator(TGameWindow& Window) {
  FNavigator = new TSpriteSurfaceNavigator(&Window);
  FNavigator->setObjectName("navigator");
  FNavigator->SetBoxColor(QColor(0, 255, 255));
  auto* Close = new TColorButton(&Window);
  Close->setObjectName("btnClose");
  Close->SetCaption("Close");
  Close->setFixedSize(75, 25);
  Close->OnClick = [Form = QPointer<TGameWindow>(&Window)](TGraphicControl*) {
    if (Form) Form->close();
  };
  auto* Layout = new QVBoxLayout(&Window);
  Layout->setContentsMargins(4, 4, 4, 4);
  Layout->addWidget(FNavigator, 1);
  Layout->addWidget(Close, 0, Qt::AlignRight);
  // A picture of the map sized for the screen.
  const QRect Screen = Window.screen()->availableGeometry();
  const TBox Map = NavigatorMapBox(Screen.width(), Screen.height());
  Window.resize(Map.Width + 8, Map.Height + 8 + Layout->spacing() + Close->height());
  FNavigator->SetSpriteSurface(FSurface.get());
  FNavigator->SetBackground(ImageOfBitmap(FSurface->GetPreview()));
  FNavigator->OnCustomPaint = [this](TSpriteSurfaceNavigator& Sender, QPainter& Canvas) {
    PaintNavigatorMarks(*FEngine, *FSurface, *FPalette, Sender, Canvas);
  };
}

QCursor TfrmMain::ScreenCursor(int Index) const {
  const auto It = FCursors.find(Index);
  return It == FCursors.end() ? QCursor(Qt::ArrowCursor) : It->second;
}

// --- Screens ---

void TfrmMain::ShowScreen(TElasticPanel* Screen) {
  if (!Screen) return;
  Screen->show();
  Screen->raise();
}

TElasticPanel* TfrmMain::FrontScreen() const {
  // The last of the window's children among the screens is the one on top.
  TElasticPanel* Front = nullptr;
  for (QObject* Child : children())
    if (auto* Panel = qobject_cast<TElasticPanel*>(Child); Panel && Panel->isVisibleTo(this)) Front = Panel;
  return Front;
}

void TfrmMain::PlaceScreens() {
  const QRect Client = contentsRect();
  for (TElasticPanel* Screen : {FTitle, FGameSetup, FGame, FLobby, FHallOfFame, FEditor})
    if (Screen) Screen->setGeometry(Client);
}

void TfrmMain::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  PlaceScreens();
}

void TfrmMain::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() != QEvent::WindowStateChange || !FForms) return;
  if (isMinimized()) {
    // The companion windows that show go down with the main window. A window that asks (shown
    // modally) is left to the window system, which keeps it with its main window: hiding it
    // would end its question.
    for (const std::string& Name : TBrenmoorForms::StartupOrder())
      if (TGameWindow* Window = FForms->Form(Name); Window && Window->isVisible() && !Window->isModal()) {
        FHiddenWithMain.push_back({Window, Window->pos()});
        Window->hide();
      }
  } else {
    // Each comes back where the player left it: placed before it shows, so that neither the
    // window system nor the dialog's own centring over the main window picks another place.
    for (const THiddenWindow& Hidden : FHiddenWithMain)
      if (Hidden.Window) {
        Hidden.Window->move(Hidden.Place);
        Hidden.Window->show();
        Hidden.Window->move(Hidden.Place);
      }
    FHiddenWithMain.clear();
  }
}

bool TfrmMain::event(QEvent* Event) {
  if (Event->type() == QEvent::Type(WM_SHOWSTARTUPTIP)) {
    RunGuarded([this] { FTitleScreen->ShowStartupTip(); });
    return true;
  }
  if (Event->type() == QEvent::ContentsRectChange) PlaceScreens();
  return QWidget::event(Event);
}

// --- Showing and closing ---

void TfrmMain::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  if (FShownOnce) return;
  FShownOnce = true;
  RunGuarded([this] { FormShow(); });
}

void TfrmMain::FormShow() {
  FTitleScreen->ShowScenarioEditorWhereItIs();
  // The zone sprites' icon sheets: factories, rich resources, unit tallies, capital, port,
  // airfield and rocket site. A sheet that cannot be read is said, and the rest goes on.
  RunGuarded([] { TBrenmoorZoneSprite::LoadIconCanvasesFromFolder(FromQString(ProgramFolder())); });
  // The title picture loads just after the window first shows.
  FTitleScreen->timerImage().start();
  QCoreApplication::postEvent(this, new QEvent(QEvent::Type(WM_SHOWSTARTUPTIP)));
  FSettings->RestoreBounds(*this, "Main");
  // A window closed maximised comes back maximised, its restored place the one it had before.
  if (FSettings->ReadInteger(MaximizedSetting) == 1) FCaptionBar->SysCommand(scMaximize);
  if (FForms)
    for (const char* Prefix : PlacementPrefixes)
      if (TGameWindow* Form = FForms->Form(Prefix)) FSettings->RestoreBounds(*Form, Prefix);
  FSoundSwitch->SetDown(SwitchFromSetting(FSettings->ReadInteger("Sound")));
  FMidiSwitch->SetDown(SwitchFromSetting(FSettings->ReadInteger("Music")));
  FTimerMidi->SetEnabled(true);
}

void TfrmMain::closeEvent(QCloseEvent* Event) {
  // A game under way is left only as the Exit button leaves it: asked, and offered a save.
  bool Stay = false;
  RunGuarded([&] { Stay = !FSaves->ConfirmLeavingGame(); });
  if (Stay) {
    Event->ignore();
    return;
  }
  RunGuarded([this] { FormClose(); });
  Event->accept();
  if (OnTerminate) OnTerminate();
}

void TfrmMain::FormClose() {
  FSteps->CloseGame();
  FTimerMidi->SetEnabled(false);
  // A maximised window keeps the place it had before, for the next start's Restore.
  const bool Maximized = isMaximized();
  QRect Place(x(), y(), width(), height());
  if (Maximized) Place = FCaptionBar->NormalGeometry().isValid() ? FCaptionBar->NormalGeometry() : normalGeometry();
  FSettings->SaveBounds(Place, "Main");
  FSettings->WriteInteger(MaximizedSetting, Maximized ? 1 : 0);
  if (FForms)
    for (const char* Prefix : PlacementPrefixes)
      if (TGameWindow* Form = FForms->Form(Prefix)) FSettings->SaveBounds(*Form, Prefix);
  FSettings->WriteInteger("Sound", SwitchSetting(FGameSounds->SoundOn()));
  FSettings->WriteInteger("Music", SwitchSetting(FGameSounds->MusicOn()));
}

// --- The war's record ---

std::string TfrmMain::BannerText() const { return FSteps ? FSteps->Course().Banner() : std::string(); }

// The window is closing once the clock is gone: the game is being freed.
bool TfrmMain::GameRuns() const { return FClock && FSteps && FSteps->Course().ClockRunning(); }
