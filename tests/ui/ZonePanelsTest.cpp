// What the panels beside the map show of the zone a player selects on the Standard scenario:
// of a zone the player cannot see, only the player's own forces; the status bar names every
// zone selected; the zone tab's texts fit the tab at the screen sizes players use.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "engine/BrenmoorEngine.h"
#include "engine/BrenmoorZone.h"
#include "engine/Nation.h"
#include "engine/Unit.h"
#include "support/GuiTest.h"
#include "ui/MainForm.h"
#include "ui/OrdersPanel.h"
#include "ui/StandardGameScreen.h"
#include "ui/UnitLists.h"

namespace {

struct ZonePanelsTest : TGuiTest {
  std::unique_ptr<TBrenmoorForms> Forms;

  TfrmMain& StartGame() {
    Forms = StartStandardGameScreen(Settings);
    return Forms->Main();
  }
  static TBrenmoorZone* Zone(TfrmMain& Main, const char* Name) {
    TBrenmoorZone* Found = Main.brm().FindZoneByName(Name);
    EXPECT_NE(Found, nullptr) << Name;
    return Found;
  }
  static std::vector<TUnit*> Listed(TfrmMain& Main) {
    auto* List = Main.findChild<TBrenmoorUnitListBox*>("lbUnits");
    std::vector<TUnit*> Units;
    for (int I = 0; I < List->count(); ++I) Units.push_back(List->Units(I));
    return Units;
  }
  static int ForcesRows(TfrmMain& Main) { return Main.findChild<TBrenmoorForcesListBox*>("lbForces")->count(); }
};

TEST_F(ZonePanelsTest, AZoneThePlayerCannotSeeListsNoForcesOfOtherNations) {
  TfrmMain& Main = StartGame();
  TNation* Germany = Main.CurrentNation();
  TBrenmoorZone* Quebec = Zone(Main, "Quebec");
  ASSERT_GT(Quebec->GetUnitCount(), 0);
  ASSERT_NE(Quebec->GetUnit(0)->GetOwner(), Germany);
  ASSERT_FALSE(Quebec->IsSeenHere());

  // Unseen: neither the unit list nor the forces panel shows the Canadian army.
  Main.Orders().surfaceZoneClick(Quebec);
  EXPECT_TRUE(Listed(Main).empty());
  EXPECT_EQ(ForcesRows(Main), 0);

  // An own army there is listed, alone, and its forces shown.
  TUnit* Own = Main.brm().AddUnit(std::make_unique<TUnit>(Main.brm(), Germany, ukArmy), Quebec);
  Own->SetCount(utInfantry, 3);
  Main.Orders().surfaceZoneClick(Quebec);
  EXPECT_EQ(Listed(Main), std::vector<TUnit*>{Own});
  EXPECT_EQ(ForcesRows(Main), 1);

  // Once seen, every unit there is listed.
  Quebec->SetVisibleTo(Germany, true);
  Main.Orders().surfaceZoneClick(Quebec);
  EXPECT_EQ(static_cast<int>(Listed(Main).size()), Quebec->GetUnitCount());
  auto* List = Main.findChild<TBrenmoorUnitListBox*>("lbUnits");
  for (int I = 0; I < List->count(); ++I) List->item(I)->setSelected(true);
  EXPECT_GT(ForcesRows(Main), 1);
}

TEST_F(ZonePanelsTest, TheStatusBarNamesTheSelectedZoneSeaOrLand) {
  TfrmMain& Main = StartGame();
  auto* Name = Main.findChild<QLabel*>("lblZoneName");
  ASSERT_NE(Name, nullptr);
  for (const char* Selected : {"Syria", "Persian Gulf", "Berlin", "North Sea"}) {
    Main.Orders().surfaceZoneClick(Zone(Main, Selected));
    EXPECT_EQ(Name->text().trimmed().toStdString(), Selected);
  }
}

TEST_F(ZonePanelsTest, TheZoneTabsTextsFitTheTabAtEveryScreenSize) {
  TfrmMain& Main = StartGame();
  // A zone whose rich resources show, at the largest bonus of the map.
  TBrenmoorZone* Rich = nullptr;
  for (int I = 0; I < Main.brm().GetZoneCount(); ++I) {
    TBrenmoorZone* Z = Main.brm().GetZone(I);
    if (Z->GetSea() == 0 && (!Rich || Z->GetRichResources() > Rich->GetRichResources())) Rich = Z;
  }
  ASSERT_NE(Rich, nullptr);
  ASSERT_GE(Rich->GetRichResources(), 1);
  Main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
  for (const QSize Size : {QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
    Main.setGeometry(QRect(QPoint(0, 0), Size));
    QApplication::processEvents();
    Main.Orders().surfaceZoneClick(Rich);
    for (const char* Label : {"lblZoneNameMain", "lblZoneValue", "lblZoneResourceBonus", "lblTerrainDefense", "lblZoneFactories"}) {
      auto* Text = Main.findChild<QLabel*>(Label);
      ASSERT_NE(Text, nullptr) << Label;
      if (Text->isHidden()) continue;
      EXPECT_LE(Text->fontMetrics().horizontalAdvance(Text->text()), Text->contentsRect().width())
          << Label << " \"" << Text->text().toStdString() << "\" at " << Size.width();
    }
  }
}

}  // namespace
