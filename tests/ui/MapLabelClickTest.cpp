// A player clicks the names on the Standard map: a real mouse click on the middle of every land
// zone's label selects the zone it names, and a move, an invasion and a build given by clicking
// names reach the zones named.
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ZoneLabels.h"
#include "controls/ColorButton.h"
#include "engine/BrenmoorEngine.h"
#include "engine/BrenmoorZone.h"
#include "engine/Nation.h"
#include "engine/RealTimeEngine.h"
#include "engine/Unit.h"
#include "engine/kit/Records.h"
#include "foundation/StringUtils.h"
#include "platform/SpriteSurfaceView.h"
#include "platform/WidgetUtils.h"
#include "sprites/ZoneSpriteSurface.h"
#include "support/GuiTest.h"
#include "ui/MainForm.h"
#include "ui/OrdersPanel.h"
#include "ui/StandardGameScreen.h"

namespace {

struct MapLabelClickTest : TGuiTest {
  std::unique_ptr<TBrenmoorForms> Forms;
  std::unique_ptr<TLabelMeasure> Measure;

  TfrmMain& StartGame() {
    Forms = StartStandardGameScreen(Settings);
    Measure = std::make_unique<TLabelMeasure>((std::filesystem::path(BRENMOOR_BINARY_DIR) / "bin" / "fonts").string());
    return Forms->Main();
  }
  static TBrenmoorZone* Zone(TfrmMain& Main, const char* Name) { return Main.brm().FindZoneByName(Name); }

  // The middle of the zone's label as the game draws it from the zone's first corner: the
  // capital icon of a major power's own capital, the name, room for the industry and the
  // resources (the box the label checker measures).
  TPoint LabelMiddle(const TBrenmoorZone& Z) const {
    const TNation* Owner = Z.GetOwner();
    const bool Icon = Z.GetCapital() && Owner && Owner == Z.GetOriginalOwner() && Owner->GetMajorPower();
    const TRect Box = LabelBox(Z.Point(0), Measure->Size(Z.GetName(), Icon));
    return {Box.Left + Box.Width() / 2, Box.Top + Box.Height() / 2};
  }

  // A left click on the map view at map point P, the map first scrolled to bring it into view.
  static void ClickMap(TfrmMain& Main, TPoint P) {
    TZoneSpriteSurface& Surface = Main.surface();
    Surface.CenterOn(P.X, P.Y);
    const QPoint At(P.X - Surface.GetOffsetX(), P.Y - Surface.GetOffsetY());
    ASSERT_TRUE(Main.surfaceView().rect().contains(At)) << P.X << "," << P.Y;
    QTest::mouseClick(&Main.surfaceView(), Qt::LeftButton, {}, At);
  }
  void ClickName(TfrmMain& Main, const char* Name) { ClickMap(Main, LabelMiddle(*Zone(Main, Name))); }

  static std::vector<std::string> Orders(TfrmMain& Main) {
    std::vector<std::string> Records;
    std::string Text = Main.rte().GetOrdersBuffer();
    while (!Text.empty()) Records.push_back(NextToken(Text, "~"));
    return Records;
  }
};

TEST_F(MapLabelClickTest, AClickOnTheMiddleOfEveryLandZonesLabelSelectsThatZone) {
  TfrmMain& Main = StartGame();
  int Land = 0;
  for (int I = 0; I < Main.brm().GetZoneCount(); ++I) {
    TBrenmoorZone* Z = Main.brm().GetZone(I);
    if (Z->GetSea() != 0) continue;
    ++Land;
    ClickMap(Main, LabelMiddle(*Z));
    EXPECT_EQ(Main.selection().Zone, Z) << Z->GetName() << " selected "
                                         << (Main.selection().Zone ? Main.selection().Zone->GetName() : "nothing");
  }
  EXPECT_GE(Land, 150);
}

TEST_F(MapLabelClickTest, AMoveAnInvasionAndABuildGivenByClickingNamesReachTheZonesNamed) {
  TfrmMain& Main = StartGame();
  TBrenmoorZone* Berlin = Zone(Main, "Berlin");
  TUnit* Army = Berlin->GetUnit(0);
  ASSERT_EQ(Army->GetKind(), ukArmy);
  auto Click = [&](const char* Button) {
    auto* Control = Main.findChild<TColorButton*>(Button);
    ASSERT_TRUE(Control && Control->isVisible()) << Button;
    ClickControl(Control);
  };
  Main.rte().SetActive(true);

  // Berlin's army, chosen by a click on Berlin's name, moves to the Ruhr by a click on its name.
  ClickName(Main, "Berlin");
  ASSERT_EQ(Main.selection().Zone, Berlin);
  ASSERT_EQ(Main.selection().Units, std::vector<TUnit*>{Army});
  Click("btnMove");
  ClickName(Main, "Ruhr");
  // Next to Poland a click on Poznan's name asks to invade it; Yes queues the invasion.
  ClickName(Main, "Berlin");
  Click("btnMove");
  Prompter.AnswerYes();
  ClickName(Main, "Poznan");
  ASSERT_FALSE(Prompter.Prompts().empty());
  EXPECT_EQ(Prompter.Prompts().back().Text, "Invade Poznan?");
  // A factory for Hamburg, which has the room and the resources for one, chosen by a click on
  // its name.
  TBrenmoorZone* Hamburg = Zone(Main, "Hamburg");
  Hamburg->SetBuilding(false);
  Hamburg->SetFactories(Hamburg->GetIndustry() - 1);
  Hamburg->SetResources(30.0f);
  ClickName(Main, "Hamburg");
  ASSERT_EQ(Main.selection().Zone, Hamburg);
  Main.findChild<QTabWidget*>("pageControls")->setCurrentIndex(1);
  Click("btnBuildFactory");
  EXPECT_EQ(Orders(Main), (std::vector<std::string>{rec::Move(Army, Zone(Main, "Ruhr")->GetIndex()),
                                                     rec::Invade(Army, Zone(Main, "Poznan")->GetIndex()),
                                                     rec::BuildFactory(Hamburg->GetIndex())}));
  Main.rte().SetActive(false);
}

}  // namespace
