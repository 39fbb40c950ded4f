// The main window's game screen: the toolbar and its window switches, the map with its zone
// factories, the control tabs, the status bar and the current nation, and the set-up screen's
// victory-condition list.
#include <QComboBox>
#include <QImage>
#include <cstring>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

#include "controls/CellImage.h"
#include "controls/ColorButton.h"
#include "controls/ElasticPanel.h"
#include "controls/OwnerDrawListBox.h"
#include "controls/TransparentGlyph.h"
#include "engine/BrenmoorEngine.h"
#include "gamemap/GameArt.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/SpriteSurfaceView.h"
#include "platform/TextCodec.h"
#include "platform/WidgetUtils.h"
#include "sprites/ZoneSpriteSurface.h"
#include "ui/CommsForm.h"
#include "ui/FinalScoresForm.h"
#include "ui/FormParts.h"
#include "ui/GameBars.h"
#include "ui/GameHappenings.h"
#include "ui/GameSteps.h"
#include "ui/SavedGames.h"
#include "ui/GameScreenRules.h"
#include "ui/GameWindows.h"
#include "ui/NewsForm.h"
#include "ui/ScoresForm.h"
#include "ui/MainForm.h"
#include "ui/MapScroller.h"
#include "ui/NavigatorView.h"
#include "ui/OrdersPanel.h"

namespace {

// The dark green of each tab's face; the current tab is drawn lighter from it.
const QColor TabFace(0, 64, 0);  // 16384
// The green of every tab caption.
const QColor TabText(0, 255, 0);  // 65280

// The control tabs' bar: each tab a dark green rectangle with its caption in green, centred
// across and 2 pixels below the top.
class TDrawnTabBar : public QTabBar {
public:
  using QTabBar::QTabBar;

protected:
  // Paints the whole bar itself rather than the style's tabs: black behind, then each tab in turn,
  // so a tab's look depends only on these two colours and whether it is current.
  void paintEvent(QPaintEvent*) override {
    QPainter Canvas(this);
    Canvas.fillRect(rect(), Qt::black);
    for (int I = 0; I < count(); ++I) {
      const QRect Tab = tabRect(I);
      // Trimming one pixel off the right leaves a black seam between neighbouring tabs;
      // lighter(150) makes the current tab's face brighter than the rest.
      Canvas.fillRect(Tab.adjusted(0, 0, -1, 0), I == currentIndex() ? TabFace.lighter(150) : TabFace);
      Canvas.setPen(TabText);
      const int Width = Canvas.fontMetrics().horizontalAdvance(tabText(I));
      // Centres the caption across the tab: a tab at left 0 that is 80 wide, with a caption 40
      // wide, starts the text at 20; the baseline sits the font's ascent below a point 2 pixels
      // under the tab's top.
      Canvas.drawText(Tab.left() + (Tab.width() - Width) / 2, Tab.top() + 2 + Canvas.fontMetrics().ascent(), tabText(I));
    }
  }
};

// A tab widget whose bar is the drawn one above, handed over at construction before any tab is
// added.
class TPageControl : public QTabWidget {
public:
  explicit TPageControl(QWidget* Parent) : QTabWidget(Parent) { setTabBar(new TDrawnTabBar(this)); }
};

}  // namespace

// Builds the game screen in an order later steps rely on: the bars get their pictures before the
// status bar is made, the map view exists before the orders panel takes it from its hooks, and the
// tab widget exists before the orders panel fills its pages; the bars learn of the tab widget
// last.
void TfrmMain::CreateGameScreen() {
  FBars = std::make_unique<TGameBars>();
  FBars->Flags = FFlags;
  FBars->DiplomacyPictures = FDiplomacyPictures;
  FBars->GreenBullet = FGreenBullet;
  const QPalette Colors = FGame->palette();
  QWidget* Toolbar = CreateGameToolbar(FGame);

  FSurfaceView = new TSpriteSurfaceView(*FSurface, FGame);
  FSurfaceView->setObjectName("surface");
  // The map view fills the left of the screen under the 28-pixel toolbar; the tab widget at x 452
  // takes the rest of the 632-pixel width.
  FSurfaceView->setGeometry(0, 28, 452, 397);
  // The compass over the map's top-left corner.
  FScroller = new TSpriteSurfaceScroller(FGame);
  FScroller->setObjectName("scroller");
  FScroller->setGeometry(4, 32, 57, 57);
  FScroller->SetColorHighlight(Qt::black);
  FScroller->SetColorShadow(Qt::black);
  FScroller->SetGlyph(QPixmap::fromImage(LoadArt(GameArt::CompassGlyph)));
  FScroller->SetSpriteSurface(FSurface.get());
  // The orders panel is made further down in this method; the compass only reaches it when
  // centred, by which time it exists.
  FScroller->OnCenter = [this](TSpriteSurfaceScroller&) { FOrders->scrollerCenter(); };

  auto* Pages = new TPageControl(FGame);
  Pages->setObjectName("pageControls");
  Pages->setGeometry(452, 28, 180, 397);
  Pages->setFont(GameFont("Arial", 12, true));
  Pages->setStyleSheet("QTabWidget::pane { border: 1px solid rgb(0,64,0); background: black; }");
  // Two plain pages, Units and Zone, each filling its background with the game screen's own
  // palette.
  for (auto [Name, Caption] : {std::pair{"tabUnits", "Units"}, std::pair{"tabZone", "Zone"}}) {
    auto* Page = new QWidget;
    Page->setObjectName(Name);
    Page->setAutoFillBackground(true);
    Page->setPalette(Colors);
    Pages->addTab(Page, Caption);
  }

  // The status bar's pictures are loaded by name through LoadArt.
  FBars->MakeStatusBar(*FGame, [this](const QString& Name) { return LoadArt(Name); });
  // QComboBox sends activated only for a person's choice, not for setCurrentIndex, so a nation
  // chosen in code must call cmbCurrentNationClick itself.
  connect(FBars->Nations, &QComboBox::activated, this, [this](int Index) { RunGuarded([&] { cmbCurrentNationClick(Index); }); });
  // Must come after the status bar and the tabs: the orders panel is built on the pages and the
  // bars.
  CreateOrdersPanel(*Pages);
  FHappenings->CreateNoticePanels(*FGame, *Toolbar, *FTimerExplosions);
  FBars->Pages = Pages;
}

// Builds the toolbar from the table below, one button per entry, and records in the bars the
// buttons that change while a game runs.
TElasticPanel* TfrmMain::CreateGameToolbar(TElasticPanel* Game) {
  auto* Toolbar = new TElasticPanel(Game);
  Toolbar->setObjectName("pnlToolbar");
  Toolbar->setGeometry(0, 0, 632, 28);
  struct TTool {
    const char* Name;
    const char* Caption;
    bool Toggle;
    const char* Hint;
    // The click of an action (the switches show their windows; diplomacy is the orders panel's).
    std::function<void()> Click;
    // Where the bars keep the button, for those that change while a game runs.
    TColorButton** Held;
  };
  TGameBars& B = *FBars;
  B.Toolbar = Toolbar;
  const TTool Tools[] = {
      {"btnNavigator", "Map", true, "Show the navigator", nullptr, nullptr},
      {"btnNews", "News", true, "Show the world news", nullptr, &B.News},
      {"btnScores", "Scores", true, "Show the score history", nullptr, nullptr},
      {"btnCommunicate", "Chat", true, "Talk with the other players", nullptr, &B.Communicate},
      {"btnShowOrders", "Orders", true, "Show the orders of your units on the map", nullptr, &B.ShowOrders},
      {"btnPause", "Pause", true, "Pause the game", [this] { FSteps->btnPauseClick(); }, &B.Pause},
      {"btnFastAIDuel", "Fast", true, "Let the computer players duel at full speed", [this] { FSteps->btnFastAIDuelClick(); },
       &B.FastAIDuel},
      {"btnDiplomacy", "", false, "Diplomacy", nullptr, &B.Diplomacy},
      {"btnResearch", "Research", false, "Research", [this] { FOrders->btnResearchClick(); }, &B.Research},
      {"btnFormations", "Forms", false, "Formations", [this] { FOrders->btnFormationsClick(); }, &B.Formations},
      {"btnFinalScore", "Final", false, "Final scores", [this] { btnFinalScoreClick(); }, &B.FinalScore},
      {"btnSurrender", "Give up", false, "Surrender", [this] { FSteps->btnSurrenderClick(); }, &B.Surrender},
      {"btnSave", "Save", false, "Save the game", [this] { FSaves->btnSaveClick(); }, nullptr},
      {"btnExitGame", "Exit", false, "Leave the game", [this] { FSaves->btnExitGameClick(); }, nullptr},
  };
  // Each button shows its picture (a caption only where the picture is missing). The screen's
  // placer puts the buttons on the bar, closing up around the hidden ones.
  for (const TTool& T : Tools) {
    const QImage Glyph = LoadArt(T.Name);
    // A caption is passed only when the art is missing, so a button with art shows its picture
    // alone; the diplomacy button's caption is empty either way.
    TColorButton* Button = MakeButton(Toolbar, T.Name, Glyph.isNull() ? T.Caption : "", {}, T.Toggle);
    Button->setFont(GameFont("Arial", 11, true));
    Button->setToolTip(T.Hint);
    if (!Glyph.isNull()) Button->SetGlyph(MakeGlyphTransparent(QPixmap::fromImage(Glyph)));
    // The click is copied into the button's handler, so it outlives the table, which ends with
    // this method.
    if (T.Click) Button->OnClick = [Click = T.Click](TGraphicControl*) { Click(); };
    // A switch shows or hides its companion window as it stands.
    for (std::size_t I = 0; I < ToolWindowSwitches.size(); ++I) {
      const TToolWindowSwitch& Switch = ToolWindowSwitches[I];
      // A button named in ToolWindowSwitches takes that switch's index in the bars' Switches, and
      // its handler replaces any click from the table.
      if (std::strcmp(T.Name, Switch.ButtonName) != 0) continue;
      B.Switches[I] = Button;
      // Switch refers to an element of the static array, so the reference stays valid; at each
      // click the window follows the button's down state, e.g. pressing Map down shows the
      // navigator and releasing it hides it.
      Button->OnClick = [this, &Switch, Button](TGraphicControl*) {
        if (FForms) Switch.Window(*FForms).setVisible(Button->Down());
      };
    }
    // Only buttons with a place in the bars are remembered; Save and Exit have none, and Map and
    // Scores are kept only through Switches.
    if (T.Held) *T.Held = Button;
  }
  // The diplomacy button shows the actions left; none shown yet.
  SetComponentTag(FBars->Diplomacy, -1);
  // Until the status bar changes it, the diplomacy button shows picture 1, when that picture
  // exists.
  if (QLabel* One = FBars->DiplomacyPictures[1]) FBars->Diplomacy->SetGlyph(MakeGlyphTransparent(One->pixmap()));
  // Called once every button is on the bar, so the placer sees them all.
  Toolbar->Loaded();
  return Toolbar;
}

// --- The map ---

void TfrmMain::LoadMapSet(const std::string& FileName) {
  FSurface->LoadMapSet(FileName);
  // The navigator exists only once made; its background becomes the new map set's preview so the
  // marks are drawn over the right map.
  if (FNavigator) FNavigator->SetBackground(ImageOfBitmap(FSurface->GetPreview()));
}

// --- The current nation and the status bar ---

void TfrmMain::SetLocalNations(const std::vector<TNation*>& Nations) {
  // The combo's items are added in the same order as LocalNations, so a combo index is an index
  // into that list.
  FSelection.LocalNations = Nations;
  QComboBox* Combo = FBars->Nations;
  Combo->clear();
  for (TNation* Nation : Nations) Combo->addItem(ToQString(Nation->GetName()));
  // -1 leaves no item shown until a nation is chosen.
  Combo->setCurrentIndex(-1);
}

void TfrmMain::ChooseFirstLocalNation(const std::vector<TNation*>& Nations) {
  // Cleared first, so an empty list leaves no current nation and UpdateStatusBar then changes
  // nothing.
  FSelection.CurrentNation = nullptr;
  SetLocalNations(Nations);
  if (Nations.empty()) return;
  FBars->Nations->setCurrentIndex(0);
  // Picks the first nation so its flag and status bar show at once.
  cmbCurrentNationClick(0);
}

void TfrmMain::cmbCurrentNationClick(int Index) {
  // Out-of-range indices, including -1 from an empty combo, are ignored and the current nation
  // stays.
  if (Index < 0 || Index >= static_cast<int>(FSelection.LocalNations.size())) return;
  FSelection.CurrentNation = FSelection.LocalNations[static_cast<std::size_t>(Index)];
  // The flag is the cell in column 0 at the nation's own index; without a flag image the label is
  // cleared.
  const QPixmap* Flag = FBars->Flags ? FBars->Flags->GetCell(FSelection.CurrentNation->GetIndex(), 0) : nullptr;
  FBars->PlayerFlag->setPixmap(Flag ? *Flag : QPixmap());
  UpdateStatusBar();
}

void TfrmMain::UpdateStatusBar() {
  const TNation* Nation = FSelection.CurrentNation;
  if (!Nation) return;
  const TStatusBarTexts Texts = StatusBarTexts(*Nation);
  FBars->Resources->setText(ToQString(Texts.Resources));
  FBars->Score->setText(ToQString(Texts.Score));
  TColorButton* Diplomacy = FBars->Diplomacy;
  // The change is worked out from the nation's diplomatic actions and the tag of the glyph shown
  // now; no new tag means nothing changed and the button isn't repainted.
  const TDiplomacyGlyphChange Change = DiplomacyGlyphChange(Nation->GetDiplomaticActions(), ComponentTag(Diplomacy));
  if (!Change.Tag) return;
  SetComponentTag(Diplomacy, *Change.Tag);
  if (Change.Picture) {
    // E.g. picture 3 is named imDiplomacy3; the name is kept on the button as GlyphName even when
    // that label is missing.
    const QString Name = "imDiplomacy" + QString::number(*Change.Picture);
    // at() checks the index against the pictures kept by the bars.
    if (QLabel* Picture = FBars->DiplomacyPictures.at(static_cast<std::size_t>(*Change.Picture)))
      Diplomacy->SetGlyph(MakeGlyphTransparent(Picture->pixmap()));
    Diplomacy->setProperty("GlyphName", Name);
  }
  Diplomacy->update();
}

// --- The window switches ---

const std::array<TfrmMain::TToolWindowSwitch, 4> TfrmMain::ToolWindowSwitches{{
    {"btnNavigator", [](TBrenmoorForms& F) -> TGameWindow& { return F.Navigator(); }},
    {"btnNews", [](TBrenmoorForms& F) -> TGameWindow& { return F.News(); }},
    {"btnCommunicate", [](TBrenmoorForms& F) -> TGameWindow& { return F.Comms(); }},
    {"btnScores", [](TBrenmoorForms& F) -> TGameWindow& { return F.Scores(); }},
}};

// Shows the final scores modally, filled from the engine each time it opens; without the program's
// windows nothing happens.
void TfrmMain::btnFinalScoreClick() {
  TfrmFinalScores* Form = FForms ? &FForms->FinalScores() : nullptr;
  if (!Form) return;
  Form->Fill(*FEngine);
  Form->exec();
}

// --- The set-up screen's victory conditions ---

void TfrmMain::lbVictoryConditionsCustomDraw(TOwnerDrawListBox* Control, QPainter& Canvas, int Index,
                                             const QRect& Rect, unsigned) {
  // Each item's text is turned into a line that is either a heading or an entry.
  const TVictoryLine Line = VictoryLine(FromQString(Control->item(Index)->text()));
  Canvas.setPen(Control->FontColor());
  const int Baseline = Rect.top() + Canvas.fontMetrics().ascent();
  // Headings start at the left edge with no bullet.
  if (Line.Heading) {
    Canvas.drawText(Rect.left(), Baseline, ToQString(Line.Text));
    return;
  }
  // Entries get the green bullet 4 pixels down, when the bars and the bullet exist, and their text
  // 16 pixels in, past it.
  if (const QLabel* Bullet = FBars ? FBars->GreenBullet : nullptr)
    Canvas.drawPixmap(Rect.left(), Rect.top() + 4, MakeGlyphTransparent(Bullet->pixmap()));
  Canvas.drawText(Rect.left() + 16, Baseline, ToQString(Line.Text));
}
