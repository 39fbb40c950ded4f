// The main window from start-up to close: the windows made in their order, the first run with
// empty settings, placements, the music switch, the minimum size, an escaped exception, the
// screens (each grabbed to a picture), the window switches, the status bar and the zone
// factories on the Standard map.
#include <QApplication>
#include <algorithm>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/ColorButton.h"
#include "controls/ElasticPanel.h"
#include "controls/ModalSteps.h"
#include "controls/OwnerDrawListBox.h"
#include "controls/PGDsgFrm.h"
#include "controls/TipFrm.h"
#include "controls/TransparentGlyph.h"
#include "gamemap/BrenmoorZoneSprite.h"
#include "engine/BrenmoorEngine.h"
#include "engine/RealTimeEngine.h"
#include "lobby/VexilConnection.h"
#include "foundation/CurrentFolder.h"
#include "platform/RegistryManager.h"
#include "platform/SpriteSurfaceView.h"
#include "platform/WidgetUtils.h"
#include "players/ScriptModule.h"
#include "sound/FakeMediaPlayer.h"
#include "sound/MediaPlayerEx.h"
#include "sprites/StormSprite.h"
#include "sprites/ZoneSpriteSurface.h"
#include "support/GuiTest.h"
#include "ui/GameScreenRules.h"
#include "ui/GameWindows.h"
#include "ui/Help.h"
#include "ui/Startup.h"
#include "ui/GameSounds.h"
#include "ui/MainForm.h"
#include "ui/TitleScreen.h"
#include "ui/OrdersPanel.h"
#include "ui/MapScroller.h"
#include "ui/NavigatorView.h"

namespace {

// The program folder of the build; the tests enter it with TCurrentFolder around every load by
// bare file name (the Standard map, its scenario, the cursor files), so those names resolve there
// and nowhere else.
const std::filesystem::path ProgramFolder = std::filesystem::path(BRENMOOR_BINARY_DIR) / "bin";

// Each test builds the whole set of windows afresh through Start; Settings, Prompter, WhenModal,
// RunUntil, ClickControl and GrabToPng come from TGuiTest.
struct MainFormTest : TGuiTest {
  // What the music device was told; it outlives the windows.
  TFakePlayer::TState Log;
  // Declared after Log, so it is destroyed before Log: a fake player that writes into Log can
  // still do so while the windows are torn down. Resetting it closes down every window, which the
  // tests use to stand for quitting before the next start.
  std::unique_ptr<TBrenmoorForms> Forms;

  // The program's windows on the test's settings file.
  TfrmMain& Start(const QString& SettingsFile) {
    // The windows take ownership of a settings store on the given file. Assigning builds the new
    // set before the old one is destroyed, so tests that start a second time reset Forms first and
    // let the old windows finish their close-time writes.
    Forms = std::make_unique<TBrenmoorForms>(std::make_unique<TRegistryManager>(SettingsFile));
    return Forms->Main();
  }
  // The usual start, on the fixture's own settings file.
  TfrmMain& Start() { return Start(Settings.FileName()); }
  // Settings that skip the start-up tip.
  void NoTip() { Settings.Store().WriteString("ShowTip", "1"); }
  // EXPECT rather than ASSERT, so a window that is slow to appear still lets the test go on. The
  // same reference comes back so calls can be chained as ShowMain(Start()).
  TfrmMain& ShowMain(TfrmMain& Main) {
    Main.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Main));
    return Main;
  }
  // A press and release of the left button on a caption bar item, as a person clicks it.
  static void ClickItem(TfrmMain& Main, const char* Name) {
    // Caption bar items are looked up as children of the main window but are drawn on it, so the
    // events go to the main window at the item's centre.
    auto* Item = Main.findChild<TPGCaptionBarComponent*>(Name);
    ASSERT_NE(Item, nullptr) << Name;
    const QPoint Global = Item->ScreenRect().center();
    const QPoint Local = Main.mapFromGlobal(Global);
    // The press carries the left button in the held buttons; the release carries none, as a real
    // release reports. sendEvent delivers both at once, so the click's effect can be checked on
    // the next line.
    QMouseEvent Press(QEvent::MouseButtonPress, QPointF(Local), QPointF(Global), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Main, &Press);
    QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(Local), QPointF(Global), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&Main, &Release);
  }
  // Reads the file on disk with QSettings, past the program's store, so a value counts only once
  // it is written. A key that was never written comes back as the empty string, which the
  // first-run test relies on for Sound before the close.
  static std::string Stored(const QString& File, const char* Name) {
    QSettings Ini(File, QSettings::IniFormat);
    return Ini.value(QString("Software/Quillfen/Brenmoor/") + Name).toString().toStdString();
  }
};

}  // namespace

// CreationOrder must match this list exactly, so a window added, dropped or made in another order
// fails here.
TEST_F(MainFormTest, StartUpMakesTheMainWindowAndThenEveryWindowInOrder) {
  TfrmMain& Main = Start();
  std::vector<std::string> Expected = {"frmMain", "frmNavigator", "frmDivideUnit", "frmBuildUnit", "frmNews",
                                       "frmLogin", "frmAssignPlayers", "frmFormations", "frmScores",
                                       "frmDiplomacy", "frmResearch", "frmEvent", "frmComms", "dmScript",
                                       "frmFinalScores", "frmAIScripts", "frmDebug"};
  EXPECT_EQ(Forms->CreationOrder(), Expected);
  EXPECT_EQ(Main.objectName(), "frmMain");
  EXPECT_EQ(Main.windowTitle(), "Brenmoor 4.0");
  std::vector<std::string> TopLevel;
  // Names of every top-level widget, to check that each companion window is a window of its own
  // and not a child of the main one.
  for (QWidget* W : QApplication::topLevelWidgets()) TopLevel.push_back(W->objectName().toStdString());
  for (const std::string& Name : Expected) {
    // The main window is checked through Main, and the script module through dmScript() below, so
    // neither is looked up with Form.
    if (Name == "frmMain" || Name == "dmScript") continue;
    ASSERT_NE(Forms->Form(Name), nullptr) << Name;
    EXPECT_EQ(Forms->Form(Name)->objectName().toStdString(), Name);
    EXPECT_NE(std::find(TopLevel.begin(), TopLevel.end(), Name), TopLevel.end()) << Name;
  }
  // The script module plays on the main window's engine.
  EXPECT_EQ(Forms->dmScript().GetBrenmoorEngine(), &Main.brm());
  // Components as the window keeps them.
  EXPECT_EQ(Main.rte().GetInterval(), 4000);
  EXPECT_NE(Main.rte().GetConnection(), nullptr);
  EXPECT_EQ(Main.vexil().SubjectCode(), "Brenmoor");
  EXPECT_EQ(Main.vexil().Host(), "localhost");
  EXPECT_EQ(Main.vexil().Port(), 0);
  EXPECT_FALSE(Main.reg().LazyWrite());
  EXPECT_EQ(Main.reg().SubKey(), "Software\\Quillfen\\Brenmoor\\");
  // Every name in the sound table must have a loaded sound; a name outside the table gives null
  // rather than a default sound.
  for (const auto& [Name, File] : TGameSounds::SoundFiles()) EXPECT_NE(Main.sounds().Sound(Name), nullptr) << Name;
  EXPECT_EQ(Main.sounds().Sound("sndNothing"), nullptr);
  // The title panel is the front screen before anything is shown.
  EXPECT_EQ(Main.FrontScreen(), Main.pnlTitle());
}

TEST_F(MainFormTest, AFirstRunShowsTheTipOnceTheWindowIsUpAndWritesTheSettingsOnClose) {
  TfrmMain& Main = Start();
  bool UpWhenTipShowed = false;
  std::string TipCaption;
  // The handler answers the next modal dialog; it is kept in a variable for the whole test so it
  // is still in place when the tip comes up after the show.
  auto Armed = WhenModal([&](QDialog& Window) {
    // Recorded inside the handler, so it shows whether the main window was already visible when
    // the tip opened.
    UpWhenTipShowed = Main.isVisible();
    TipCaption = Window.windowTitle().toStdString();
    auto* Tips = qobject_cast<TTipsForm*>(&Window);
    ASSERT_NE(Tips, nullptr);
    Tips->OKBtnClick();
  });
  ShowMain(Main);
  // The tip comes up some time after the show, so events are run until the handler has seen it.
  ASSERT_TRUE(RunUntil([&] { return !TipCaption.empty(); }));
  EXPECT_TRUE(UpWhenTipShowed);
  EXPECT_EQ(TipCaption, "Brenmoor Tips");
  // With empty settings both switches start on.
  EXPECT_TRUE(Main.sounds().SoundOn());
  EXPECT_TRUE(Main.sounds().MusicOn());
  // The tip is written at once; the rest when the window closes.
  EXPECT_EQ(Stored(Settings.FileName(), "ShowTip"), "0");
  EXPECT_EQ(Stored(Settings.FileName(), "TipNum"), "1");
  EXPECT_EQ(Stored(Settings.FileName(), "Sound"), "");
  bool Terminated = false;
  Main.OnTerminate = [&] { Terminated = true; };
  // Known placements, so the values written on close can be checked; the news window is placed
  // although it is never shown.
  Main.move(40, 30);
  Forms->Form("frmNews")->move(300, 200);
  Main.close();
  EXPECT_TRUE(Terminated);
  // The stored switch reads 0 while it is on; the next test starts with Sound 1 and gets SoundOn
  // false.
  EXPECT_EQ(Stored(Settings.FileName(), "Sound"), "0");
  EXPECT_EQ(Stored(Settings.FileName(), "Music"), "0");
  // Compared with where the window stands after the move, not with the literal 40.
  EXPECT_EQ(Stored(Settings.FileName(), "MainLeft"), std::to_string(Main.x()));
  EXPECT_EQ(Stored(Settings.FileName(), "MainWidth"), std::to_string(Main.width()));
  EXPECT_EQ(Stored(Settings.FileName(), "frmNewsLeft"), "300");
  // Companions that were never shown still have their heights written.
  for (const char* Prefix : {"frmNavigator", "frmScores", "frmComms"})
    EXPECT_NE(Stored(Settings.FileName(), (std::string(Prefix) + "Height").c_str()), "") << Prefix;
  // With no game running, closing asks nothing.
  EXPECT_TRUE(Prompter.Prompts().empty());
}

TEST_F(MainFormTest, ASwitchTurnedOffStaysOffAtTheNextStart) {
  NoTip();
  Settings.Store().WriteString("Sound", "1");
  TfrmMain& Main = ShowMain(Start());
  EXPECT_FALSE(Main.sounds().SoundOn());
  EXPECT_TRUE(Main.sounds().MusicOn());
  // Only the music switch is pressed; the sound switch keeps the state it read from the file.
  ClickItem(Main, "cbtnMidi");
  EXPECT_FALSE(Main.sounds().MusicOn());
  Main.close();
  // Both are written as off: Sound unchanged at 1, Music now 1 from the click.
  EXPECT_EQ(Stored(Settings.FileName(), "Sound"), "1");
  EXPECT_EQ(Stored(Settings.FileName(), "Music"), "1");
}

// The four placements cover each case of Left: 120 and 1 are restored; 0 and -20 are not, and
// those windows keep the size they were made with.
TEST_F(MainFormTest, PlacementsAreRestoredOnlyWhenTheirLeftIsAboveZero) {
  NoTip();
  TRegistryManager& S = Settings.Store();
  struct TPlace {
    const char* Prefix;
    int Left, Top, Width, Height;
  };
  const TPlace Places[] = {{"Main", 120, 90, 700, 520}, {"frmNavigator", 0, 90, 300, 200},
                           {"frmNews", -20, 40, 500, 220}, {"frmScores", 1, 2, 490, 330}};
  for (const TPlace& P : Places) {
    S.WriteInteger(std::string(P.Prefix) + "Left", P.Left);
    S.WriteInteger(std::string(P.Prefix) + "Top", P.Top);
    S.WriteInteger(std::string(P.Prefix) + "Width", P.Width);
    S.WriteInteger(std::string(P.Prefix) + "Height", P.Height);
  }
  TfrmMain& Main = Start();
  // Sizes taken before the show, as made with nothing restored, to compare with after.
  const QSize NavigatorSize = Forms->Form("frmNavigator")->size();
  const QSize NewsSize = Forms->Form("frmNews")->size();
  ShowMain(Main);
  // Client size and position, not the frame, are what the stored Width, Height, Left and Top give
  // back.
  EXPECT_EQ(Main.geometry().size(), QSize(700, 520));
  EXPECT_EQ(Main.pos(), QPoint(120, 90));
  EXPECT_EQ(Forms->Form("frmNavigator")->size(), NavigatorSize);
  EXPECT_EQ(Forms->Form("frmNews")->size(), NewsSize);
  // A Left of 1 is above zero, so even a placement this close to the corner comes back in full.
  EXPECT_EQ(Forms->Form("frmScores")->size(), QSize(490, 330));
  EXPECT_EQ(Forms->Form("frmScores")->pos(), QPoint(1, 2));
}

TEST_F(MainFormTest, AWindowClosedMaximisedComesBackMaximisedAndRestoresToItsPlaceBefore) {
  NoTip();
  {
    TfrmMain& Main = ShowMain(Start());
    Main.setGeometry(150, 110, 720, 540);
    // The normal placement, taken before maximising; the stored Left, Top, Width and Height must
    // be this, not the maximised geometry.
    const QRect Before(Main.x(), Main.y(), Main.width(), Main.height());
    ClickItem(Main, "cbtnMaximize");
    ASSERT_TRUE(Main.isMaximized());
    // Closed with the caption bar's close button.
    ClickItem(Main, "cbtnClose");
    EXPECT_EQ(Stored(Settings.FileName(), "MainMaximized"), "1");
    EXPECT_EQ(Stored(Settings.FileName(), "MainLeft"), std::to_string(Before.x()));
    EXPECT_EQ(Stored(Settings.FileName(), "MainTop"), std::to_string(Before.y()));
    EXPECT_EQ(Stored(Settings.FileName(), "MainWidth"), "720");
    EXPECT_EQ(Stored(Settings.FileName(), "MainHeight"), "540");
    // Destroys the windows so the next Start reads the file as a new run would.
    Forms.reset();
  }
  {
    TfrmMain& Main = ShowMain(Start());
    EXPECT_TRUE(Main.isMaximized());
    // Maximised at start-up, the window fills the available area of its screen.
    EXPECT_EQ(Main.geometry(), Main.screen()->availableGeometry());
    // Restore goes back to the place the window had before it was maximised.
    ClickItem(Main, "cbtnMaximize");
    EXPECT_FALSE(Main.isMaximized());
    EXPECT_EQ(Main.size(), QSize(720, 540));
    EXPECT_EQ(Main.pos(), QPoint(150, 110));
    // Closed as it now stands: not maximised at the next start.
    Main.close();
    EXPECT_EQ(Stored(Settings.FileName(), "MainMaximized"), "0");
    Forms.reset();
  }
  TfrmMain& Main = ShowMain(Start());
  EXPECT_FALSE(Main.isMaximized());
  EXPECT_EQ(Main.size(), QSize(720, 540));
}

TEST_F(MainFormTest, ReleasingTheMusicSwitchStopsTheMusicAtOnce) {
  NoTip();
  TfrmMain& Main = ShowMain(Start());
  // From here every call to the music device is recorded in Log.
  Main.sounds().SetMusicDevice(std::make_unique<TFakePlayer>(Log));
  Main.sounds().midi().PlayFile("march.mid");
  ASSERT_TRUE(Log.Playing);
  // Cleared so that only what the switch itself does is counted.
  Log.Calls.clear();
  ClickItem(Main, "cbtnMidi");
  EXPECT_FALSE(Main.sounds().MusicOn());
  EXPECT_FALSE(Log.Playing);
  // Exactly a stop followed by a close: the music is ended at once, not left to finish.
  EXPECT_EQ(Log.Calls, (std::vector<std::string>{"stop", "close"}));
  // Pressed again, the music waits for a game: the timer plays nothing while none runs.
  ClickItem(Main, "cbtnMidi");
  EXPECT_TRUE(Main.sounds().MusicOn());
  Log.Calls.clear();
  // The timer's handler is called directly, so nothing waits on the timer's interval.
  Main.sounds().timerMidiTimer();
  EXPECT_TRUE(Log.Calls.empty());
  // While a game runs the next tick starts a piece of the program folder's music.
  Main.rte().SetActive(true);
  Main.sounds().timerMidiTimer();
  // After the march, the tick makes two calls, the second a play, and a second file is played; its
  // path must lie in the music folder.
  ASSERT_EQ(Log.Calls.size(), 2u);
  EXPECT_EQ(Log.Calls[1], "play");
  ASSERT_EQ(Log.Played.size(), 2u);
  EXPECT_NE(Log.Played[1].find("/music/"), std::string::npos) << Log.Played[1];
  // Closing the window during a game asks as the game's Exit does: staying keeps the game and
  // the window; leaving (here without saving) ends the game.
  Prompter.AnswerNo();
  EXPECT_FALSE(Main.close());
  EXPECT_TRUE(Main.rte().GetActive());
  EXPECT_TRUE(Main.isVisible());
  // Yes to the exit question, then No to the save question; with the refused close that makes
  // three prompts, of which the first and third are checked by text.
  Prompter.AnswerYes().AnswerNo();
  Main.close();
  EXPECT_FALSE(Main.rte().GetActive());
  ASSERT_EQ(Prompter.Prompts().size(), 3u);
  EXPECT_EQ(Prompter.Prompts()[0].Text, "Are you sure you want to Exit the Game now?");
  EXPECT_EQ(Prompter.Prompts()[2].Text, "Do you want to Save this Game?");
}

TEST_F(MainFormTest, HelpOpensTheMainTopicAndAboutShowsTheVersion) {
  // Kept and put back at the end, so later tests see the application name as it was before this
  // one.
  const QString TestName = QCoreApplication::applicationName();
  SetUpApplication();
  NoTip();
  TfrmMain& Main = ShowMain(Start());
  // The scenario editor's button is not shown on the title screen.
  EXPECT_FALSE(Main.findChild<TColorButton*>("btnScenarioEditor")->isVisible());
  std::vector<QUrl> Opened;
  // Help pages go to this recorder instead of a browser; it answers true, as if the page had
  // opened. It is removed right after the click.
  SetHelpBrowser([&](const QUrl& Page) {
    Opened.push_back(Page);
    return true;
  });
  ClickControl(Main.findChild<TColorButton*>("btnHelp"));
  SetHelpBrowser(nullptr);
  ASSERT_EQ(Opened.size(), 1u);
  // The page must be the local help file and must exist in the program's help folder.
  EXPECT_TRUE(Opened[0].toLocalFile().endsWith("/help/Dezavuvi10.html")) << Opened[0].toString().toStdString();
  EXPECT_TRUE(QFileInfo(Opened[0].toLocalFile()).isFile());
  std::string Version, Caption;
  // The about box's caption and version label are read while it is open.
  auto Armed = WhenModal([&](QDialog& Window) {
    Caption = Window.windowTitle().toStdString();
    Version = Window.findChild<QLabel*>("lblVersion")->text().toStdString();
  });
  ClickControl(Main.findChild<TColorButton*>("btnAbout"));
  EXPECT_EQ(Caption, "About Brenmoor");
  EXPECT_EQ(Version, "Version 4.0 Build 2");
  QCoreApplication::setApplicationName(TestName);
}

TEST_F(MainFormTest, TheHelpNamesTheTitleScreensButtonsAsTheyRead) {
  NoTip();
  TfrmMain& Main = ShowMain(Start());
  QStringList Captions;
  // The captions of every button on the title panel are collected, to hold the help text against
  // them.
  for (const TColorButton* B : Main.findChild<QWidget*>("pnlTitle")->findChildren<TColorButton*>()) Captions << B->Caption();
  const QDir Help(QCoreApplication::applicationDirPath() + "/help");
  const QRegularExpression Named(R"(title screen choose <b>([^<]+)</b>|[Cc]hoose <b>([^<]+)</b> on the title screen)");
  int Found = 0;
  for (const QString& Page : Help.entryList({"*.html"})) {
    QFile File(Help.filePath(Page));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << Page.toStdString();
    // simplified() folds line breaks and runs of spaces into single spaces, so a phrase split
    // across lines in the page still matches.
    const QString Text = QString::fromLatin1(File.readAll()).simplified();
    for (auto It = Named.globalMatch(Text); It.hasNext();) {
      const QRegularExpressionMatch M = It.next();
      const QString Button = M.captured(1).isEmpty() ? M.captured(2) : M.captured(1);
      EXPECT_TRUE(Captions.contains(Button)) << Page.toStdString() << " names \"" << Button.toStdString() << "\"";
      ++Found;
    }
  }
  // At least one match must be found, so the test cannot pass with no page checked.
  EXPECT_GT(Found, 0);
}

TEST_F(MainFormTest, TheWindowCannotBeMadeSmallerThan640By480) {
  NoTip();
  TfrmMain& Main = ShowMain(Start());
  EXPECT_EQ(Main.minimumSize(), QSize(640, 480));
  // A resize below the minimum is clamped to 640 by 480.
  Main.resize(300, 200);
  EXPECT_EQ(Main.size(), QSize(640, 480));
  // The screens fill the client area inside the caption bar and frame.
  EXPECT_EQ(Main.pnlTitle()->geometry(), Main.contentsRect());
  Main.resize(900, 700);
  // Lets the layout that follows the resize run before the game panel's geometry is checked.
  QApplication::processEvents();
  EXPECT_EQ(Main.pnlGame()->geometry(), Main.contentsRect());
}

TEST_F(MainFormTest, AnExceptionInAHandlerIsShownAsTheInternalErrorAndTheGameGoesOn) {
  // A settings file that cannot be written: saving the tip's choice fails.
  QFile Blocker(QFileInfo(Settings.FileName()).dir().filePath("blocker"));
  ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
  Blocker.close();
  TfrmMain& Main = Start(Blocker.fileName() + "/settings.ini");
  // The tip comes up on this first run and is accepted at once.
  auto Armed = WhenModal([](QDialog& Window) { Window.accept(); });
  ShowMain(Main);
  // The error message is shown some time after the show, so events run until it arrives.
  ASSERT_TRUE(RunUntil([&] { return !Prompter.Messages().empty(); }));
  EXPECT_EQ(Prompter.Messages(), std::vector<std::string>{"An internal error has occured: Failed to set data for 'ShowTip'"});
  // The window still answers.
  ClickControl(Main.findChild<TColorButton*>("btnEditor"));
  EXPECT_EQ(Main.FrontScreen(), Main.pnlEditor());
}

TEST_F(MainFormTest, EachScreenComesToTheFrontAndIsGrabbed) {
  NoTip();
  TfrmMain& Main = ShowMain(Start());
  Main.resize(800, 600);
  {
    // The scenario and map set are loaded by bare name inside the program folder; the folder is
    // left again at the end of the block.
    const TCurrentFolder In(ProgramFolder);
    Main.brm().SetScenarioFile("Standard.brmscen");
    Main.LoadMapSet("Standard.brmmap");
    Main.brm().LoadZoneData();
  }
  // The surface starts drawing; the title picture is loaded once the title's image timer has
  // stopped.
  Main.surface().SetActive(true);
  ASSERT_TRUE(RunUntil([&] { return !Main.title().timerImage().isActive(); }));
  EXPECT_FALSE(Main.findChild<QLabel*>("imTitle")->pixmap().isNull());
  for (TElasticPanel* Screen : {Main.pnlTitle(), Main.pnlGameSetup(), Main.pnlGame(), Main.pnlLobby(),
                                Main.pnlHallOfFame(), Main.pnlEditor()}) {
    Main.ShowScreen(Screen);
    EXPECT_EQ(Main.FrontScreen(), Screen) << Screen->objectName().toStdString();
    EXPECT_EQ(Screen->geometry(), Main.contentsRect());
    // The game screen waits for more than one drawn frame, so its picture shows the map and not a
    // blank surface.
    if (Screen == Main.pnlGame()) {
      ASSERT_TRUE(RunUntil([&] { return Main.surfaceView().FramesShown() > 1; }));
    }
    GrabToPng(Main, Screen->objectName());
  }
  // The surface is stopped so it draws nothing while the windows are torn down.
  Main.surface().SetActive(false);
}

TEST_F(MainFormTest, TheToolbarSwitchesShowAndHideTheCompanionWindows) {
  NoTip();
  TfrmMain& Main = ShowMain(Start());
  // The game screen carries the toolbar whose switches are pressed below.
  Main.ShowScreen(Main.pnlGame());
  for (auto [Button, Form] : {std::pair{"btnNavigator", "frmNavigator"}, std::pair{"btnNews", "frmNews"},
                              std::pair{"btnScores", "frmScores"}, std::pair{"btnCommunicate", "frmComms"}}) {
    auto* Switch = Main.findChild<TColorButton*>(Button);
    TGameWindow* Window = Forms->Form(Form);
    // For each switch: pressing shows its window and leaves the switch down; pressing again hides
    // it; after a third press, closing the window itself must release the switch.
    ClickControl(Switch);
    EXPECT_TRUE(Switch->Down()) << Button;
    EXPECT_TRUE(Window->isVisible()) << Form;
    ClickControl(Switch);
    EXPECT_FALSE(Window->isVisible()) << Form;
    // The window's own close releases the switch.
    ClickControl(Switch);
    Window->close();
    EXPECT_FALSE(Switch->Down()) << Button;
  }
  // F5 turns between the units and the zone tab while a game runs (and does nothing before).
  auto* Pages = Main.findChild<QTabWidget*>("pageControls");
  EXPECT_TRUE(Main.Orders().UnitsTabShowing());
  // The key clicks below reach the main window only while it is the active window.
  Main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main));
  QTest::keyClick(&Main, Qt::Key_F5);
  // Before a game runs F5 leaves the first tab showing.
  EXPECT_EQ(Pages->currentIndex(), 0);
  Main.rte().SetActive(true);
  QTest::keyClick(&Main, Qt::Key_F5);
  // During a game each F5 turns to the other tab: 0 to 1, then back to the units.
  EXPECT_EQ(Pages->currentIndex(), 1);
  EXPECT_FALSE(Main.Orders().UnitsTabShowing());
  QTest::keyClick(&Main, Qt::Key_F5);
  EXPECT_TRUE(Main.Orders().UnitsTabShowing());
  Main.rte().SetActive(false);
}

TEST_F(MainFormTest, EveryCompanionWindowIsAWindowOfTheMainOneAndStaysInFrontOfIt) {
  NoTip();
  TfrmMain& Main = ShowMain(Start());
  const std::vector<std::string> Tools = {"frmNavigator", "frmNews", "frmScores", "frmComms"};
  for (const std::string& Name : TBrenmoorForms::StartupOrder()) {
    TGameWindow* Window = Forms->Form(Name);
    // The script module is skipped, having no window to check.
    if (Name == "dmScript") continue;
    ASSERT_NE(Window, nullptr) << Name;
    EXPECT_EQ(Window->OwnerWindow(), &Main) << Name;
    EXPECT_TRUE(Window->isWindow()) << Name;
    const bool Tool = std::find(Tools.begin(), Tools.end(), Name) != Tools.end();
    // The four companions are tool windows; every other window is a dialog.
    EXPECT_EQ(Window->windowType(), Tool ? Qt::Tool : Qt::Dialog) << Name;
    // Shown, the window system knows it as the main window's: kept above it, minimised with it.
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window)) << Name;
    ASSERT_NE(Window->windowHandle(), nullptr) << Name;
    // Each shown window's handle names the main window's handle as its transient parent, which is
    // how the window system ties them together.
    EXPECT_EQ(Window->windowHandle()->transientParent(), Main.windowHandle()) << Name;
    Window->hide();
  }
  // A click on the map leaves the news in front; minimising the main window takes the shown
  // tool windows down with it, and they come back with it.
  Main.ShowScreen(Main.pnlGame());
  ClickControl(Main.findChild<TColorButton*>("btnNews"));
  TGameWindow* News = Forms->Form("frmNews");
  ASSERT_TRUE(News->isVisible());
  Main.activateWindow();
  // A click on the map makes the main window the one clicked; the news window must stay shown.
  QTest::mouseClick(&Main.surfaceView(), Qt::LeftButton);
  EXPECT_TRUE(News->isVisible());
  // They come back where the player left them, at the main window's every size: a window the
  // player dragged is not one the program placed, so the window system's move is stood for by
  // a move that leaves no mark of a placing.
  ClickControl(Main.findChild<TColorButton*>("btnNavigator"));
  TGameWindow* Navigator = Forms->Form("frmNavigator");
  ASSERT_TRUE(Navigator->isVisible());
  for (const QSize Size : {QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
    Main.showNormal();
    Main.resize(Size);
    // Places the news window in the bottom-right corner, 8 pixels in: at 1024 by 768 its top-left
    // goes to 1016 less its width, 760 less its height. The navigator goes to the bottom-left
    // corner the same way.
    const QPoint NewsPlace(Size.width() - News->width() - 8, Size.height() - News->height() - 8);
    const QPoint NavigatorPlace(8, Size.height() - Navigator->height() - 8);
    for (auto [Window, Place] : {std::pair{News, NewsPlace}, std::pair{Navigator, NavigatorPlace}}) {
      Window->move(Place);
      Window->setAttribute(Qt::WA_Moved, false);
    }
    // Minimising the main window hides both shown tool windows, and restoring it shows them again
    // where they were put.
    Main.showMinimized();
    EXPECT_FALSE(News->isVisible());
    EXPECT_FALSE(Navigator->isVisible());
    Main.showNormal();
    EXPECT_TRUE(News->isVisible());
    EXPECT_EQ(News->pos(), NewsPlace) << Size.width();
    EXPECT_EQ(Navigator->pos(), NavigatorPlace) << Size.width();
  }
  // The scores window was never switched on, so minimising and restoring does not bring it up.
  EXPECT_FALSE(Forms->Form("frmScores")->isVisible());
}

TEST_F(MainFormTest, TheZoneFactoriesMakeEachZoneOfTheStandardMapOneEngineZoneWithItsSprite) {
  NoTip();
  TfrmMain& Main = Start();
  {
    const TCurrentFolder In(ProgramFolder);
    // Only the map set is loaded here, with no scenario.
    Main.LoadMapSet("Standard.brmmap");
  }
  TZoneSpriteSurface& Surface = Main.surface();
  ASSERT_GT(Surface.ZoneCount(), 50);
  // The engine and the surface must hold the same number of zones, more than 50 on the Standard
  // map.
  ASSERT_EQ(Main.brm().GetZoneCount(), Surface.ZoneCount());
  for (int I = 0; I < Surface.ZoneCount(); ++I) {
    auto* Zone = dynamic_cast<TBrenmoorZone*>(Surface.GetZone(I));
    ASSERT_NE(Zone, nullptr) << I;
    // The surface's zone and the engine's zone at the same index are one object, and its sprite
    // points back to that same zone.
    EXPECT_EQ(Main.brm().GetZone(I), Zone);
    auto* Sprite = dynamic_cast<TBrenmoorZoneSprite*>(Zone->GetZoneSprite());
    ASSERT_NE(Sprite, nullptr) << Zone->GetName();
    EXPECT_EQ(&Sprite->GetGameZone(), Zone);
  }
  // One sprite per zone in the zone engine, with none left over.
  EXPECT_EQ(Surface.GetZoneEngine().SpriteCount(), Surface.ZoneCount());
}

TEST_F(MainFormTest, TheStatusBarShowsTheCurrentNationAndTheDiplomacyGlyphFollowsTheActionsLeft) {
  NoTip();
  TfrmMain& Main = ShowMain(Start());
  {
    const TCurrentFolder In(ProgramFolder);
    Main.brm().SetScenarioFile("Standard.brmscen");
    Main.LoadMapSet("Standard.brmmap");
    Main.brm().LoadZoneData();
  }
  std::vector<TNation*> Majors;
  // The first GetMajorCount nations of the engine are taken as the major nations.
  for (int I = 0; I < Main.brm().GetMajorCount(); ++I) Majors.push_back(Main.brm().GetNation(I));
  ASSERT_GE(Majors.size(), 2u);
  Main.SetLocalNations(Majors);
  auto* Combo = Main.findChild<QComboBox*>("cmbCurrentNation");
  EXPECT_EQ(Combo->count(), static_cast<int>(Majors.size()));
  TNation* Nation = Majors[1];
  // The count is set before the nation is chosen, so the status bar first shows it with one
  // action.
  Nation->SetDiplomaticActions(1);
  Main.cmbCurrentNationClick(1);
  EXPECT_EQ(Main.CurrentNation(), Nation);
  auto Text = [&](const char* Name) { return Main.findChild<QLabel*>(Name)->text().toStdString(); };
  ASSERT_GT(Nation->GetTotalResources(), 0);
  // Resources show with a leading space and thousands separators; the score shows with a leading
  // space and a percent sign.
  EXPECT_EQ(Text("lblNationResources"), " " + FormatThousands(Nation->GetTotalResources()));
  EXPECT_EQ(Text("lblNationScore"), " " + std::to_string(Nation->GetWorldDomination()) + "%");

  auto* Diplomacy = Main.findChild<TColorButton*>("btnDiplomacy");
  auto Picture = [&](int N) {
    // The hidden image labels hold the diplomacy pictures; they are made transparent as the
    // button's glyph would be, so they can be compared image for image.
    return MakeGlyphTransparent(Main.findChild<QLabel*>("imDiplomacy" + QString::number(N))->pixmap()).toImage();
  };
  // The button's tag follows the count of actions left: 1, then 5, then 2.
  EXPECT_EQ(ComponentTag(Diplomacy), 1);
  ASSERT_FALSE(Picture(1).isNull());
  ASSERT_NE(Picture(1), Picture(2));
  EXPECT_EQ(Diplomacy->Glyph().toImage(), Picture(1));
  Nation->SetDiplomaticActions(5);
  Main.UpdateStatusBar();
  EXPECT_EQ(ComponentTag(Diplomacy), 5);
  // Five actions keep the first picture, as one did; two take the second.
  EXPECT_EQ(Diplomacy->Glyph().toImage(), Picture(1));
  Nation->SetDiplomaticActions(2);
  Main.UpdateStatusBar();
  EXPECT_EQ(ComponentTag(Diplomacy), 2);
  EXPECT_EQ(Diplomacy->Glyph().toImage(), Picture(2));
  // Without nations to play the list is empty and the bar keeps its texts.
  const std::string Score = Text("lblNationScore");
  // An empty list of nations empties the combo box but leaves the status bar's texts as they were.
  Main.SetLocalNations({});
  EXPECT_EQ(Combo->count(), 0);
  EXPECT_EQ(Text("lblNationScore"), Score);
  GrabToPng(*Main.findChild<QWidget*>("pnlStatusBar"));
}

TEST_F(MainFormTest, TheCompassCentresOnTheCapitalAndTheEffectsDrawOverTheStandardMap) {
  NoTip();
  TfrmMain& Main = ShowMain(Start());
  Main.resize(800, 600);
  Main.ShowScreen(Main.pnlGame());
  {
    const TCurrentFolder In(ProgramFolder);
    Main.brm().SetScenarioFile("Standard.brmscen");
    Main.LoadMapSet("Standard.brmmap");
    Main.brm().LoadZoneData();
  }
  ASSERT_NE(Main.navigator(), nullptr);
  EXPECT_FALSE(Main.navigator()->Background().isNull());
  TNation* Nation = Main.brm().GetNation(0);
  ASSERT_NE(Nation->GetCapital(), nullptr);
  Main.SetLocalNations({Nation});
  Main.cmbCurrentNationClick(0);
  // The compass's double click in its middle asks for the capital.
  TSpriteSurfaceScroller& Compass = Main.scroller();
  // The double click at 28, 28 falls in the compass's middle.
  QTest::mouseDClick(&Compass, Qt::LeftButton, Qt::NoModifier, QPoint(28, 28));
  TZoneSpriteSurface& Surface = Main.surface();
  const TBrenmoorZone& Capital = *Nation->GetCapital();
  // The view's centre is its offset plus half its size; it must lie within 2 pixels of the
  // capital's centre in each direction.
  EXPECT_NEAR(Surface.GetOffsetX() + Surface.GetWidth() / 2, Capital.GetCenterX(), 2);
  EXPECT_NEAR(Surface.GetOffsetY() + Surface.GetHeight() / 2, Capital.GetCenterY(), 2);

  // A storm and each kind of blast over the capital, drawn for a while.
  TSprite* Storm = Main.engineEffects().AddSprite(Main.factStorm().CreateSprite());
  Storm->SetX(float(Capital.GetCenterX() - 200));
  Storm->SetY(float(Capital.GetCenterY() - 125));
  for (int Kind = 0; Kind < BlastKindCount; ++Kind) {
    TSprite* Blast = Main.engineEffects().AddSprite(Main.BlastFactory(TBlastKind(Kind)).CreateSprite());
    Blast->SetX(float(Capital.GetCenterX() - 60 + 30 * Kind));
    Blast->SetY(float(Capital.GetCenterY()));
  }
  // One storm and one blast of each kind, and nothing else, in the effects engine.
  EXPECT_EQ(Main.engineEffects().SpriteCount(), 1 + BlastKindCount);
  Surface.SetActive(true);
  // Counted from the frames already shown, so at least eleven new frames are drawn before the
  // grab.
  const int Start = Main.surfaceView().FramesShown();
  ASSERT_TRUE(RunUntil([&] { return Main.surfaceView().FramesShown() > Start + 10; }));
  GrabToPng(Main);
  Surface.SetActive(false);
}

TEST_F(MainFormTest, TheScreenCursorsComeFromTheCursorFilesOfTheCurrentFolder) {
  NoTip();
  {
    const TCurrentFolder In(ProgramFolder);
    TfrmMain& Main = Start();
    for (int Index : {1, 2}) {
      // Inside the program folder both screen cursors are bitmaps, with the hot spot inside the
      // picture.
      const QCursor Cursor = Main.ScreenCursor(Index);
      EXPECT_EQ(Cursor.shape(), Qt::BitmapCursor) << Index;
      EXPECT_FALSE(Cursor.pixmap().isNull()) << Index;
      EXPECT_TRUE(QRect(QPoint(0, 0), Cursor.pixmap().size()).contains(Cursor.hotSpot())) << Index;
    }
  }
  // Elsewhere the files are missing: the cursors stay the arrow.
  Forms.reset();
  TfrmMain& Main = Start();
  EXPECT_EQ(Main.ScreenCursor(1).shape(), Qt::ArrowCursor);
  EXPECT_EQ(Main.ScreenCursor(2).shape(), Qt::ArrowCursor);
}

TEST_F(MainFormTest, AVictoryConditionGetsAGreenBulletAndAHeadingNone) {
  NoTip();
  TfrmMain& Main = ShowMain(Start());
  Main.ShowScreen(Main.pnlGameSetup());
  auto* List = Main.findChild<TOwnerDrawListBox*>("lbVictoryConditions");
  // An empty heading and an empty condition: only the bullet can draw.
  List->addItems({"*", ""});
  const QImage Picture = GrabToPng(*List);
  const int Row = List->ItemHeight();
  // The grab covers the whole list, frame included, so each point is shifted by the viewport's
  // position inside the list.
  auto Greenish = [&](int X0, int Y0, int W, int H) {
    for (int Y = Y0; Y < Y0 + H; ++Y)
      for (int X = X0; X < X0 + W; ++X)
        if (QColor(Picture.pixel(X + List->viewport()->x(), Y + List->viewport()->y())).green() > 128) return true;
    return false;
  };
  // The left 16 pixels of the heading's row have no green; those of the condition's row, starting
  // 4 pixels down, must have some.
  EXPECT_FALSE(Greenish(0, 0, 16, Row));
  EXPECT_TRUE(Greenish(0, Row + 4, 16, Row - 4));
}
