// The screens and the game's windows in a window as big as the screen: the game screen's
// parts tile it without overlapping, the side panel's lists and buttons span it, hidden
// buttons leave no gaps; and a picture of every screen and window for a person to look at.
// tools/screenshot.sh --sizes runs this under virtual displays of the sizes players use.
#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/ColorButton.h"
#include "controls/ElasticPanel.h"
#include "controls/GraphicPanel.h"
#include "controls/ModalSteps.h"
#include "controls/OwnerDrawListBox.h"
#include "engine/BrenmoorEngine.h"
#include "engine/BrenmoorZone.h"
#include "engine/Nation.h"
#include "engine/RealTimeEngine.h"
#include "engine/Unit.h"
#include "foundation/CurrentFolder.h"
#include "platform/SpriteSurfaceView.h"
#include "platform/WidgetUtils.h"
#include "sprites/ZoneSpriteSurface.h"
#include "support/GuiTest.h"
#include "ui/BuildUnitForm.h"
#include "ui/CommsForm.h"
#include "ui/DivideUnitForm.h"
#include "ui/GameWindows.h"
#include "ui/MainForm.h"
#include "ui/NavigatorView.h"
#include "ui/NewsForm.h"
#include "ui/OrdersPanel.h"
#include "ui/ProgramWindows.h"
#include "ui/ScoresForm.h"
#include "ui/ScreenLayout.h"
#include "ui/ScreenPlacer.h"
#include "ui/TitleScreen.h"
#include "ui/UnitLists.h"

namespace {

const std::filesystem::path ProgramFolder = std::filesystem::path(BRENMOOR_BINARY_DIR) / "bin";

std::string Name(const QWidget* Widget) { return Widget->objectName().toStdString(); }

// The shown widgets directly on Parent.
std::vector<QWidget*> ShownChildren(const QWidget& Parent) {
  std::vector<QWidget*> Shown;
  for (QObject* Child : Parent.children())
    if (auto* Widget = qobject_cast<QWidget*>(Child); Widget && !Widget->isWindow() && !Widget->isHidden())
      Shown.push_back(Widget);
  return Shown;
}

// No two of Widgets overlap, and each lies within Parent.
void ExpectTiled(const QWidget& Parent, const std::vector<QWidget*>& Widgets) {
  for (std::size_t I = 0; I < Widgets.size(); ++I) {
    EXPECT_TRUE(Parent.rect().contains(Widgets[I]->geometry())) << Name(Widgets[I]) << " sticks out of " << Name(&Parent);
    for (std::size_t J = I + 1; J < Widgets.size(); ++J)
      EXPECT_FALSE(Widgets[I]->geometry().intersects(Widgets[J]->geometry()))
          << Name(Widgets[I]) << " overlaps " << Name(Widgets[J]);
  }
}

struct GameScreenLayoutTest : TGuiTest {
  std::unique_ptr<TBrenmoorForms> Forms;

  // The main window filling the screen, as maximised.
  TfrmMain& ShowFullScreen() {
    Forms = OpenProgramWindows(Settings);
    TfrmMain& Main = Forms->Main();
    Main.setGeometry(QApplication::primaryScreen()->availableGeometry());
    QApplication::processEvents();
    return Main;
  }
  static void Click(TfrmMain& Main, const char* Button) {
    auto* Found = Main.findChild<TColorButton*>(Button);
    ASSERT_NE(Found, nullptr) << Button;
    ClickControl(Found);
  }
  // Clicks Button, whose window is modal, and grabs that window as File.
  static void GrabModal(TfrmMain& Main, const char* Button, const QString& File) {
    auto Armed = WhenModal([&](QDialog& Window) { GrabToPng(Window, File); });
    Click(Main, Button);
  }
  // The game screen's parts, the toolbar's buttons and the side panel's contents.
  static void ExpectGameScreenFits(TfrmMain& Main) {
    QWidget* Game = Main.pnlGame();
    auto* Toolbar = Game->findChild<QWidget*>("pnlToolbar");
    auto* Pages = Game->findChild<QTabWidget*>("pageControls");
    ExpectTiled(*Game, {Toolbar, Game->findChild<QWidget*>("surface"), Pages, Game->findChild<QWidget*>("pnlStatusBar")});
    ExpectTiled(*Toolbar, ShownChildren(*Toolbar));
    // The shown buttons close up from the left, a small gap before the policy group only.
    std::vector<QWidget*> Row = ShownChildren(*Toolbar);
    std::erase_if(Row, [](QWidget* Button) { return Button->objectName() == "btnRandomEvent"; });
    std::sort(Row.begin(), Row.end(), [](QWidget* A, QWidget* B) { return A->x() < B->x(); });
    for (std::size_t I = 1; I < Row.size(); ++I)
      EXPECT_LE(Row[I]->x() - Row[I - 1]->geometry().right(), Row[I]->width() / 4 + 4) << Name(Row[I]);
    for (const char* Tab : {"tabUnits", "tabZone"}) {
      auto* Page = Game->findChild<QWidget*>(Tab);
      const std::vector<QWidget*> Parts = ShownChildren(*Page);
      ExpectTiled(*Page, Parts);
      // What the tab shows spans its width.
      for (QWidget* Part : Parts) {
        const bool Beside = Part->objectName() == "imZoneFlagMain" || Part->objectName() == "pnlLandZone";
        if (!Beside) {
          EXPECT_EQ(Part->width(), Page->width() - 4) << Name(Part);
        }
      }
    }
    auto* Orders = Game->findChild<QWidget*>("pnlUnitControl");
    ExpectTiled(*Orders, ShownChildren(*Orders));
    // The lists' rows grow with the side panel and hold their grown text.
    const double Grow = ScreenGrow(Game->width(), Game->height());
    for (const char* Name : {"lbUnits", "lbForces"}) {
      auto* List = Game->findChild<TOwnerDrawListBox*>(Name);
      EXPECT_EQ(List->ItemHeight(), Grown(18, Grow)) << Name;
      EXPECT_GE(List->ItemHeight(), QFontMetrics(List->font()).height()) << Name;
    }
  }
};

struct ScreenTextGrowthTest : TGuiTest {};
struct GameWindowLayoutTest : TGuiTest {};

}  // namespace

// A self-drawn list on a screen: its text and its rows grow as the screen's other texts do,
// always from the sizes it was made with, and its rows follow at once.
TEST_F(ScreenTextGrowthTest, ASelfDrawnListsRowsAndTextGrowWithTheScreen) {
  QWidget Screen;
  Screen.resize(ScreenDesignWidth, ScreenDesignHeight);
  auto* List = new TOwnerDrawListBox(&Screen);
  List->setGeometry(10, 10, 200, 200);
  List->SetItemHeight(18);
  QFont Font = List->font();
  Font.setPixelSize(12);
  List->setFont(Font);
  List->addItem("Berlin;7");
  Screen.show();
  new TScreenFontGrower(Screen);
  const struct {
    int Width, Height, Row, Text;
  } Cases[] = {{948, 674, 27, 18},      // half again as big
               {1264, 449, 18, 12},     // wider only: the smaller ratio counts
               {2000, 1500, 29, 19},    // beyond the largest growth
               {632, 449, 18, 12}};     // back to the designed size, not compounded
  for (const auto& C : Cases) {
    Screen.resize(C.Width, C.Height);
    QApplication::processEvents();
    EXPECT_EQ(List->ItemHeight(), C.Row) << C.Width << "x" << C.Height;
    EXPECT_EQ(List->font().pixelSize(), C.Text) << C.Width << "x" << C.Height;
    EXPECT_EQ(List->visualItemRect(List->item(0)).height(), C.Row) << C.Width << "x" << C.Height;
  }
}

// The set-up screen's scenario list, briefing and powers grow their text with the screen as its
// labels do, the powers' flags and first column with them; back at the designed size, as made.
TEST_F(ScreenTextGrowthTest, TheSetUpsListsAndBriefingGrowWithTheScreen) {
  const TCurrentFolder In(ProgramFolder);
  auto Forms = OpenProgramWindows(Settings);
  TfrmMain& Main = Forms->Main();
  ClickControl(Main.findChild<TColorButton*>("btnNewGame"));
  ASSERT_EQ(Main.FrontScreen(), Main.pnlGameSetup());
  auto* Powers = Main.pnlGameSetup()->findChild<QTreeWidget*>("lvMajorPowers");
  ASSERT_GT(Powers->topLevelItemCount(), 0);
  const std::vector<QWidget*> Views = {Main.pnlGameSetup()->findChild<QWidget*>("lbScenarios"),
                                       Main.pnlGameSetup()->findChild<QWidget*>("memoScenarioDesc"), Powers};
  auto* Label = Main.pnlGameSetup()->findChild<QWidget*>("lblStartingDate");
  const int LabelMade = Label->font().pixelSize();
  std::vector<int> Made;
  for (QWidget* View : Views) Made.push_back(View->font().pixelSize());
  const int ColumnMade = Powers->header()->sectionSize(0);
  const QSize IconMade = Powers->iconSize();
  Main.showNormal();
  for (const QSize Size : {QSize(1264, 898), QSize(ScreenDesignWidth, ScreenDesignHeight)}) {
    Main.pnlGameSetup()->resize(Size);
    QApplication::processEvents();
    const double Grow = ScreenGrow(Size.width(), Size.height());
    EXPECT_EQ(Label->font().pixelSize(), Grown(LabelMade, Grow));
    for (std::size_t I = 0; I < Views.size(); ++I)
      EXPECT_EQ(Views[I]->font().pixelSize(), Grown(Made[I], Grow)) << Name(Views[I]) << " " << Size.width();
    EXPECT_EQ(Powers->header()->sectionSize(0), Grown(ColumnMade, Grow));
    EXPECT_EQ(Powers->iconSize(), QSize(Grown(IconMade.width(), Grow), Grown(IconMade.height(), Grow)));
  }
}

// The chat window and the divide and build windows lay their parts out to their size: as
// designed and bigger, nothing overlaps or sticks out, the memos or lists take the room and the
// buttons keep their places in the bottom-right corner (Cancel left of Proceed's place).
TEST_F(GameWindowLayoutTest, TheChatAndOrderWindowsLayTheirPartsOutToTheirSize) {
  TfrmComms Comms;
  TfrmDivideUnit Divide;
  TfrmBuildUnit Build;
  const struct {
    QWidget* Window;
    QSize Designed;
    const char* Growing;
    const char* Corner;
    QPoint Margin;
  } Windows[] = {{&Comms, {420, 260}, "pnlMemos", "btnClose", {4, 4}},
                 {&Divide, {400, 300}, "lbNew", "btnCancel", {93, 8}},
                 {&Build, {420, 330}, "lbForces", "btnCancel", {93, 8}}};
  for (const auto& W : Windows) {
    W.Window->show();
    QSize Before;
    for (const QSize Size : {W.Designed, W.Designed * 1.6}) {
      W.Window->resize(Size);
      // The window system reports the new size after a while; the layout follows it.
      ASSERT_TRUE(QTest::qWaitFor([&] { return W.Window->layout()->geometry() == W.Window->rect(); }));
      const std::string Where = Name(W.Window) + " at " + std::to_string(Size.width());
      ExpectTiled(*W.Window, ShownChildren(*W.Window));
      for (QWidget* Panel : ShownChildren(*W.Window))
        if (Panel->objectName().startsWith("pnl")) ExpectTiled(*Panel, ShownChildren(*Panel));
      const QSize Grown = W.Window->findChild<QWidget*>(W.Growing)->size();
      if (Before.isValid()) {
        EXPECT_GT(Grown.width(), Before.width()) << Where;
        EXPECT_GT(Grown.height(), Before.height()) << Where;
      }
      Before = Grown;
      const auto* Corner = W.Window->findChild<QWidget*>(W.Corner);
      const QPoint BottomRight = Corner->mapTo(W.Window, QPoint(Corner->width(), Corner->height()));
      EXPECT_EQ(W.Window->width() - BottomRight.x(), W.Margin.x()) << Where;
      EXPECT_EQ(W.Window->height() - BottomRight.y(), W.Margin.y()) << Where;
    }
    W.Window->hide();
  }
}

TEST_F(GameScreenLayoutTest, EveryScreenAndGameWindowFitsTheScreenAndIsGrabbed) {
  const TCurrentFolder In(ProgramFolder);
  TfrmMain& Main = ShowFullScreen();
  const QString Size = QString("%1x%2").arg(Main.width()).arg(Main.height());
  ASSERT_TRUE(RunUntil([&] { return !Main.title().timerImage().isActive(); }));

  // The title: the scenario editor's button is hidden (no editor beside the program) and the
  // buttons under it close up.
  auto* Editor = Main.findChild<TColorButton*>("btnScenarioEditor");
  ASSERT_TRUE(Editor->isHidden());
  const int Pitch = Main.findChild<QWidget*>("btnEditor")->y() - Main.findChild<QWidget*>("btnOpenSavedGame")->y();
  EXPECT_NEAR(Main.findChild<QWidget*>("btnAbout")->y() - Main.findChild<QWidget*>("btnEditor")->y(), Pitch, 1);
  ExpectTiled(*Main.pnlTitle(), {Main.findChild<QWidget*>("btnNewGame"), Main.findChild<QWidget*>("btnLogin"),
                                  Main.findChild<QWidget*>("btnOpenSavedGame"), Main.findChild<QWidget*>("btnEditor"),
                                  Main.findChild<QWidget*>("btnAbout"), Main.findChild<QWidget*>("btnHelp"),
                                  Main.findChild<QWidget*>("btnExit")});
  GrabToPng(Main, Size + "-title");

  // The set-up of a solo game of the Standard scenario, Germany played here.
  Click(Main, "btnNewGame");
  ASSERT_EQ(Main.FrontScreen(), Main.pnlGameSetup());
  auto* Powers = Main.findChild<QTreeWidget*>("lvMajorPowers");
  ASSERT_GT(Powers->topLevelItemCount(), 0);
  Powers->topLevelItem(0)->setCheckState(0, Qt::Checked);
  GrabToPng(Main, Size + "-setup");
  Click(Main, "btnOkNewGame");
  ASSERT_EQ(Main.FrontScreen(), Main.pnlGame());
  TRealTimeEngine& Clock = Main.rte();
  Clock.SetPaused(true);
  TBrenmoorEngine& E = Main.brm();
  ASSERT_TRUE(RunUntil([&] { return Main.surfaceView().FramesShown() > 1; }));

  // The army of Berlin chosen: its details and orders; the solo game's toolbar hides chat,
  // fast, final and give up, and the rest close up.
  TBrenmoorZone* Berlin = E.FindZoneByName("Berlin");
  Main.Orders().surfaceZoneClick(Berlin);
  TUnit* Army = Berlin->GetUnit(0);
  auto* Units = Main.findChild<TBrenmoorUnitListBox*>("lbUnits");
  for (int I = 0; I < Units->count(); ++I) Units->item(I)->setSelected(Units->Units(I) == Army);
  for (const char* Hidden : {"btnCommunicate", "btnFastAIDuel", "btnFinalScore", "btnSurrender"})
    EXPECT_TRUE(Main.findChild<QWidget*>(Hidden)->isHidden()) << Hidden;
  ExpectGameScreenFits(Main);
  GrabToPng(Main, Size + "-game-units");

  // A move order: the prompt in the side panel; the order waits for the next impulse, and once
  // the rules have taken it the unit's panel shows it.
  Click(Main, "btnMove");
  GrabToPng(Main, Size + "-game-order-prompt");
  TBrenmoorZone* Ruhr = E.FindZoneByName("Ruhr");
  Main.Orders().surfaceZoneClick(Ruhr);
  ASSERT_EQ(Main.Orders().OrderMode(), 0);
  // Just one impulse runs: the clock stops after it. A fast machine runs several impulses
  // between two looks of the test, and the army that arrived in Ruhr keeps its destination
  // but has no order left.
  int Impulses = 0;
  const auto AfterImpulse = Clock.AfterProcess;
  Clock.AfterProcess = [&](TClockRun* Run) {
    AfterImpulse(Run);
    ++Impulses;
    Clock.SetPaused(true);
  };
  Clock.SetInterval(0);
  Clock.SetPaused(false);
  ASSERT_TRUE(RunUntil([&] { return Impulses > 0; }, 60000));
  Clock.AfterProcess = AfterImpulse;
  EXPECT_EQ(Army->GetOrder(), ordMove);
  EXPECT_EQ(Army->GetDestinationZone(), Ruhr);
  const TGraphicPanel* OrderText = Main.findChild<TGraphicPanel*>("gpnlOrderDesc");
  EXPECT_EQ(OrderText->Caption().toStdString(), "Move Ruhr");
  GrabToPng(Main, Size + "-game-moving");

  // The zone tab of Berlin, with a random event waiting on the toolbar.
  Main.Orders().surfaceZoneClick(Berlin);
  Main.findChild<QTabWidget*>("pageControls")->setCurrentIndex(1);
  ASSERT_GT(E.GetRandomEventCount(), 0);
  E.OnRandomEvent(&E, E.GetRandomEvent(0));
  QApplication::processEvents();
  ExpectGameScreenFits(Main);
  GrabToPng(Main, Size + "-game-zone");

  // The tool windows the toolbar shows, and the chat window an online game shows.
  for (const char* Button : {"btnNavigator", "btnNews", "btnScores"}) Click(Main, Button);
  for (QWidget* Window : {static_cast<QWidget*>(&Forms->Navigator()), static_cast<QWidget*>(&Forms->News()),
                          static_cast<QWidget*>(&Forms->Scores())})
    EXPECT_TRUE(Window->isVisible()) << Name(Window);
  // The navigator has the map's shape, sized for the screen, and a click on it centres the map.
  auto* Navigator = Forms->Navigator().findChild<TSpriteSurfaceNavigator*>("navigator");
  const QRect Screen = QApplication::primaryScreen()->availableGeometry();
  EXPECT_GE(Navigator->width(), std::min(Screen.width() / 4, Screen.height() / 3 * 4 / 3) - 8);
  EXPECT_NEAR(Navigator->Picture().height(), Navigator->height(), 1);
  const QPoint Before(Main.surface().GetOffsetX(), Main.surface().GetOffsetY());
  QTest::mouseClick(Navigator, Qt::LeftButton, {}, QPoint(Navigator->width() / 10, Navigator->height() * 9 / 10));
  EXPECT_LT(Main.surface().GetOffsetX(), Before.x());
  EXPECT_GT(Main.surface().GetOffsetY(), Before.y());
  GrabToPng(Forms->Navigator(), Size + "-navigator");
  GrabToPng(Forms->News(), Size + "-news");
  GrabToPng(Forms->Scores(), Size + "-scores");
  Forms->Comms().show();
  GrabToPng(Forms->Comms(), Size + "-chat");

  // The windows that open modally.
  GrabModal(Main, "btnRandomEvent", Size + "-event");
  GrabModal(Main, "btnResearch", Size + "-research");
  GrabModal(Main, "btnFormations", Size + "-formations");
  GrabModal(Main, "btnDiplomacy", Size + "-diplomacy");
  GrabModal(Main, "btnBuildLand", Size + "-build");
  Main.findChild<QTabWidget*>("pageControls")->setCurrentIndex(0);
  for (int I = 0; I < Units->count(); ++I) Units->item(I)->setSelected(Units->Units(I) == Berlin->GetUnit(0));
  GrabModal(Main, "btnDivide", Size + "-divide");
  auto Armed = WhenModal([&](QDialog& Window) { GrabToPng(Window, Size + "-final-scores"); });
  Main.btnFinalScoreClick();
}
