// The game screen's orders and panels beside the map: the order prompt page, the units and zone
// tabs with their order buttons, the map clicks in each mode, proceed and cancel, and the order
// records handed to the impulse clock. What a click decides lives in TOrderEntry and the panel
// rules; this file only shows their results.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>

#include "controls/CellImage.h"
#include "controls/ColorButton.h"
#include "controls/ColorProgressBar.h"
#include "controls/GraphicPanel.h"
#include "controls/TransparentGlyph.h"
#include "controls/ElasticPanel.h"
#include "engine/BrenmoorEngine.h"
#include "engine/BrenmoorZone.h"
#include "engine/Nation.h"
#include "engine/OrderRecord.h"
#include "engine/Unit.h"
#include "engine/RealTimeEngine.h"
#include "foundation/NumberText.h"
#include "gamemap/GameArt.h"
#include "gamemap/MapOverlay.h"
#include "screens/GameSelection.h"
#include "screens/OrderEntry.h"
#include "screens/PanelRules.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/Prompter.h"
#include "platform/SpriteSurfaceView.h"
#include "platform/TextCodec.h"
#include "sprites/Bitmap.h"
#include "sprites/Canvas.h"
#include "sprites/DIBCanvas.h"
#include "sprites/ZoneSprite.h"
#include "sprites/ZoneSpriteSurface.h"
#include "ui/FormParts.h"
#include "ui/BuildUnitForm.h"
#include "ui/DiplomacyForm.h"
#include "ui/DivideUnitForm.h"
#include "ui/FormationsForm.h"
#include "ui/GameWindows.h"
#include "ui/GameBars.h"
#include "ui/GameSounds.h"
#include "ui/OrdersPanel.h"
#include "ui/ScreenLayout.h"
#include "ui/ResearchForm.h"
#include "ui/UnitLists.h"

namespace {

// What a button of the control tabs does: enter an order mode, give a direct order, open the
// divide window or the build window of a kind.
enum TButtonAction : std::uint8_t { baMode, baDirect, baDivide, baBuild };

// The units tab's order buttons (pnlUnitControl): each stands for the order it gives, shows only
// while every selected unit may take it, and is clicked by its hot letter.
struct TUnitButton {
  // The object name given to MakeButton, which LoadArt also uses to find the button's picture.
  const char* Name;
  const char* Caption;
  // Matched against the upper-cased letter typed in FormKeyDown; each row's letter differs from
  // every other's.
  char Hot;
  // Stored on the button by SetOrder; UpdateUnitPanel shows the button only when the selection's
  // Allowed set holds this order.
  TOrderType Order;
  TButtonAction Action;
  int Value;  // the mode or the direct order
};
constexpr std::array<TUnitButton, 25> UnitButtons{{
    {"btnMove", "Move", 'M', ordMove, baMode, omMove},
    {"btnEmbark", "Embark", 'E', ordEmbark, baMode, omEmbark},
    {"btnDisembark", "Disembark", 'D', ordDisembark, baMode, omDisembark},
    {"btnIntercept", "Intercept", 'I', ordIntercept, baMode, omIntercept},
    {"btnInvade", "Invade", 'V', ordInvade, baMode, omInvade},
    {"btnDock", "Dock", 'K', ordDock, baMode, omDock},
    {"btnPatrol", "Patrol", 'P', ordPatrol, baMode, omPatrol},
    {"btnAirStrike", "Air Strike", 'S', ordAirStrike, baMode, omAirStrike},
    {"btnRebase", "Rebase", 'B', ordRebase, baMode, omRebase},
    {"btnBomb", "Bomb", 'O', ordBomb, baMode, omBomb},
    {"btnRecon", "Recon", 'N', ordRecon, baMode, omRecon},
    {"btnBombard", "Bombard", 'R', ordBombard, baMode, omBombard},
    {"btnAimRockets", "Rockets", 'T', ordTargetRockets, baMode, omAimRockets},
    {"btnClearOrders", "Clear", 'C', ordNone, baDirect, doClearOrders},
    {"btnLaunch", "Launch", 'L', ordLaunch, baDirect, doLaunch},
    {"btnRetreat", "Retreat", 'A', ordRetreat, baDirect, doRetreat},
    {"btnMerge", "Merge", 'G', ordMerge, baDirect, doMerge},
    {"btnConsolidate", "Consolidate", 'Q', ordMerge, baDirect, doConsolidate},
    {"btnDivide", "Divide", 'W', ordDivide, baDivide, 0},
    {"btnBaseHere", "Base Here", 'H', ordBaseHere, baDirect, doBaseHere},
    {"btnAtomic", "Atomic", 'X', ordAtomicBomb, baDirect, doAtomic},
    {"btnReturnToBase", "Return", 'U', ordReturnToBase, baDirect, doReturnToBase},
    {"btnSurface", "Surface", 'F', ordSurface, baDirect, doSurface},
    {"btnSubmerge", "Submerge", 'Y', ordSubmerge, baDirect, doSubmerge},
    {"btnKamakaze", "Kamikaze", 'Z', ordKamakaze, baDirect, doKamakaze},
}};

// The pictures of the order buttons are this high at most.
constexpr int OrderGlyphHeight = 16;
// The zone tab's buttons stand in two columns under the zone's resources.
QRect ZoneButtonCell(int I) { return QRect{(I % 2) * 88, 20 + (I / 2) * 21, 86, 20}; }
// The units tab's order buttons stand in two columns under the unit's details.
QRect UnitButtonCell(int I) { return QRect{(I % 2) * 88, 38 + (I / 2) * 19, 86, 18}; }

// The zone tab's buttons (pnlZoneOwned), for a land zone played here, in the order of their
// kinds.
struct TZoneButton {
  TZoneButtonKind Kind;
  const char* Name;
  const char* Caption;
  TButtonAction Action;
  // For baBuild the value is a TUnitKind handed to BuildUnits.
  int Value;  // the mode, the direct order or the kind built
};
constexpr std::array<TZoneButton, ZoneButtonCount> ZoneButtons{{
    {zbRouteResources, "btnRouteResources", "Route", baMode, omRouteResources},
    {zbAutoRoute, "btnAutoRoute", "Auto Route", baMode, omAutoRoute},
    {zbBorderDefense, "btnBuildBorderDefense", "Border Defense", baMode, omBorderDefense},
    {zbPortZone, "btnPortZone", "Port Zone", baMode, omPortZone},
    {zbBuildFactory, "btnBuildFactory", "Build Factory", baDirect, doBuildFactory},
    {zbBuildRockets, "btnBuildRockets", "Build Rockets", baDirect, doBuildRockets},
    {zbBuildAirfield, "btnBuildAirfield", "Build Airfield", baDirect, doBuildAirfield},
    {zbBuildPort, "btnBuildPort", "Build Port", baDirect, doBuildPort},
    {zbBuildConvoys, "btnBuildConvoys", "Build Convoys", baDirect, doBuildConvoys},
    {zbBuildLand, "btnBuildLand", "Build Land", baBuild, ukArmy},
    {zbBuildAir, "btnBuildAir", "Build Air", baBuild, ukAirForce},
    {zbBuildSea, "btnBuildSea", "Build Sea", baBuild, ukNavy},
    {zbGlobalRoute, "btnGlobalRoute", "Global Route", baDirect, doGlobalRoute},
    {zbGlobalClear, "btnGlobalClear", "Global Clear", baDirect, doGlobalClear},
}};

// Panel labels are MakeGreenLabel labels, 8 points unless a size is given.
QLabel* PanelLabel(QWidget* Parent, const char* Name, const QRect& Bounds, int Size = 8) {
  return MakeGreenLabel(Parent, Name, Bounds, Size);
}

// A dark-green panel with bright-green, 7-point bold text, used for the experience, the order
// description and the building caption.
TGraphicPanel* InfoPanel(QWidget* Parent, const char* Name, const QRect& Bounds) {
  auto* Panel = new TGraphicPanel(Parent);
  Panel->setObjectName(Name);
  Panel->setGeometry(Bounds);
  Panel->SetColor(QColor(0, 64, 0));
  Panel->SetFontColor(QColor(0, 255, 0));
  Panel->SetColorHighlight(Qt::black);
  Panel->SetColorShadow(QColor(0, 255, 0));
  Panel->setFont(GameFont("Arial", 7, true));
  return Panel;
}

// Values run from 0 to 100; 33 and 66 are the bar's low and medium marks.
TColorProgressBar* ProgressBar(QWidget* Parent, const char* Name, const QRect& Bounds) {
  auto* Bar = new TColorProgressBar(Parent);
  Bar->setObjectName(Name);
  Bar->setGeometry(Bounds);
  Bar->SetMax(100);
  Bar->SetValueLow(33);
  Bar->SetValueMedium(66);
  return Bar;
}

}  // namespace

namespace {
// Looks at the keys of the main window before its controls do (a list would take a letter for
// its search): the game's keys act only while a game runs; text boxes keep their keys.
class TGameKeys : public QObject {
public:
  // The filter is owned by the panel and compares each target's top-level window with the main
  // window.
  TGameKeys(TOrdersPanel& Panel, const QWidget& Window) : QObject(&Panel), FPanel(Panel), FWindow(&Window) {}

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress) return false;
    auto* Widget = qobject_cast<QWidget*>(Watched);
    // Keys in other top-level windows, such as the order dialogs, are left to those windows.
    if (!Widget || Widget->window() != FWindow) return false;
    // Text-entry controls receive letters as typing, not as order keys.
    if (qobject_cast<QLineEdit*>(Widget) || qobject_cast<QAbstractSpinBox*>(Widget) ||
        qobject_cast<QTextEdit*>(Widget) || qobject_cast<QPlainTextEdit*>(Widget))
      return false;
    const auto* Key = static_cast<QKeyEvent*>(Event);
    bool Handled = false;
    RunGuarded([&] { Handled = FPanel.FormKeyDown(Key->key(), Key->text()); });
    // Returning true swallows the key before the focused control sees it; false lets it through.
    return Handled;
  }

private:
  TOrdersPanel& FPanel;
  const QWidget* FWindow;
};
}  // namespace

namespace {
// Calls OnDouble on a double click into the watched control.
class TDoubleClicks : public QObject {
public:
  TDoubleClicks(QObject* Parent, std::function<void()> OnDouble) : QObject(Parent), FOnDouble(std::move(OnDouble)) {}

protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    // The double click is swallowed so the line edit does not run its own word selection; every
    // other event passes through.
    if (Event->type() != QEvent::MouseButtonDblClick) return false;
    RunGuarded(FOnDouble);
    return true;
  }

private:
  std::function<void()> FOnDouble;
};
}  // namespace

namespace {
// The port picture drawn on the selected zone's port zone (nullptr when its file is missing).
const TBitmap* PortPicture() {
  // Loaded once, at the first call; a load that throws leaves an empty value, so every later call
  // returns nullptr without trying again.
  static const std::optional<TBitmap> Picture = []() -> std::optional<TBitmap> {
    try {
      return TBitmap::LoadFromFile(FromQString(GamePicturePath(GameArt::IconSheets[4])));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }();
  return Picture ? &*Picture : nullptr;
}
void DrawOverlay(TCanvas& Canvas, TDIBCanvas& DIBCanvas, const TOverlayShapes& Shapes);
// An order button shows its small picture before the caption (the larger toolbar pictures
// do not fit).
void SetOrderGlyph(TColorButton& Button, const QImage& Glyph) {
  // A missing picture, or one taller than 16 pixels, leaves the button without a glyph.
  if (!Glyph.isNull() && Glyph.height() <= OrderGlyphHeight)
    Button.SetGlyph(MakeGlyphTransparent(QPixmap::fromImage(Glyph)));
}


// Compile-time test behind the static_assert below.
constexpr bool ZoneButtonsInKindOrder() {
  for (std::size_t I = 0; I < ZoneButtons.size(); ++I)
    if (static_cast<std::size_t>(ZoneButtons[I].Kind) != I) return false;
  return true;
}
static_assert(ZoneButtonsInKindOrder());
// The unit buttons whose showing the zone and the selection's size decide.
constexpr std::size_t UnitButtonIndex(std::string_view Name) {
  // Returns the table's size when the name is absent, which the static_assert below turns into a
  // build error if a button is renamed.
  for (std::size_t I = 0; I < UnitButtons.size(); ++I)
    if (Name == UnitButtons[I].Name) return I;
  return UnitButtons.size();
}
constexpr std::size_t AimRocketsButton = UnitButtonIndex("btnAimRockets");
constexpr std::size_t DivideButton = UnitButtonIndex("btnDivide");
constexpr std::size_t MergeButton = UnitButtonIndex("btnMerge");
constexpr std::size_t ConsolidateButton = UnitButtonIndex("btnConsolidate");
static_assert(AimRocketsButton < UnitButtons.size() && DivideButton < UnitButtons.size() &&
              MergeButton < UnitButtons.size() && ConsolidateButton < UnitButtons.size());

}  // namespace

// Wires the map's render and click callbacks to this panel, builds the two tabs and the order
// prompt, and filters the application's keys. The tab widget must already hold the units page at
// index 0 and the zone page at index 1. FEntry keeps the order mode and turns clicks into steps,
// which this panel only displays.
TOrdersPanel::TOrdersPanel(THooks Hooks, TElasticPanel& Game, QTabWidget& Pages, TGameBars& Bars)
    : FHooks(std::move(Hooks)),
      FEngine(*FHooks.Engine),
      FSelection(*FHooks.Selection),
      FBars(Bars),
      FPages(Pages),
      FEntry(std::make_unique<TOrderEntry>(FEngine, FSelection)) {
  TZoneSpriteSurface& Surface = *FHooks.Surface;
  Surface.AfterSpriteRender = [this](TSpriteSurface&, TCanvas& Canvas, TDIBCanvas& DIBCanvas) {
    surfaceAfterSpriteRender(Canvas, DIBCanvas);
  };
  Surface.OnZoneClick = [this](TZoneSpriteSurface&, TZone* Zone) {
    // The static_cast takes every zone of this surface to be a TBrenmoorZone.
    RunGuarded([&] { surfaceZoneClick(static_cast<TBrenmoorZone*>(Zone)); });
  };
  // Records which tab the user chose, so leaving the order prompt returns to that tab.
  connect(&FPages, &QTabWidget::currentChanged, this, [this](int Index) { pageControlsChange(Index); });

  CreateUnitsTab(*FPages.widget(0));
  CreateZoneTab(*FPages.widget(1));
  CreateOrderPrompt(Game);

  // The game's keys, seen before the controls see them.
  qApp->installEventFilter(new TGameKeys(*this, *FHooks.Window));
  // The toolbar's policy windows.
  FBars.Diplomacy->OnClick = [this](TGraphicControl*) { btnDiplomacyClick(); };
}

// Without a Forms hook this is nullptr, and every window-based order then does nothing.
TBrenmoorForms* TOrdersPanel::Forms() const { return FHooks.Forms ? FHooks.Forms() : nullptr; }

TOrdersPanel::~TOrdersPanel() {
  // The map outlives the panel: it no longer reports to it.
  FHooks.Surface->AfterSpriteRender = nullptr;
  FHooks.Surface->OnZoneClick = nullptr;
}

void TOrdersPanel::CreateUnitsTab(QWidget& Units) {
  // The selected zone's units (several may be chosen) and the forces of the chosen ones.
  FUnits = new TBrenmoorUnitListBox(&Units);
  FUnits->setObjectName("lbUnits");
  FUnits->setGeometry(2, 2, 176, 80);
  // Several units may be selected at once; lbUnitsClick rebuilds Selection.Units from whatever
  // rows are selected.
  FUnits->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FUnits->SetBrenmoorEngine(&FEngine);
  FUnits->SetCellFlags(FBars.Flags);
  connect(FUnits, &QListWidget::itemSelectionChanged, this, [this] { RunGuarded([&] { lbUnitsClick(); }); });
  // A double click renames the unit on that row, through lbUnitsDblClick.
  connect(FUnits, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
    RunGuarded([&] { lbUnitsDblClick(FUnits->Units(FUnits->row(Item))); });
  });
  FForces = new TBrenmoorForcesListBox(&Units);
  FForces->setObjectName("lbForces");
  FForces->setGeometry(2, 84, 176, 66);
  FForces->setSelectionMode(QAbstractItemView::NoSelection);
  FForces->SetBrenmoorEngine(&FEngine);
  FForces->SetCellForces(MakeUnitIcons(&Units));

  // The units tab: the details of one selected unit above its order buttons.
  // It scales its details and buttons to the size the game screen gives it.
  FUnitControl = MakeInnerPanel(&Units, "pnlUnitControl", {2, 152, UnitControlDesignWidth, UnitControlDesignHeight});
  QWidget* Control = FUnitControl;
  FOrgLabel = PanelLabel(Control, "lblOrg", {0, 1, 24, 14}, 7);
  FOrgLabel->setText("Org:");
  FOrganization = ProgressBar(Control, "progOrganization", {24, 1, 62, 14});
  FExpLabel = PanelLabel(Control, "lblExp", {90, 1, 24, 14}, 7);
  FExpLabel->setText("Exp:");
  FExperience = InfoPanel(Control, "gpnlExperienceLevel", {114, 0, 62, 16});
  FOrderDesc = InfoPanel(Control, "gpnlOrderDesc", {0, 18, 176, 16});
  CreateUnitButtons();
  // Called only after all of the panel's children exist.
  FUnitControl->Loaded();
  // Nothing is chosen yet: no details and no orders.
  HideUnitControl();
}

void TOrdersPanel::CreateUnitButtons() {
  QWidget* Control = FUnitControl;
  // Two columns of order buttons, in the table's order.
  for (std::size_t I = 0; I < UnitButtons.size(); ++I) {
    const TUnitButton& B = UnitButtons[I];
    auto* Button = new TBrenmoorOrderButton(Control);
    // The button is made here and handed to MakeButton, whereas the zone tab lets MakeButton make
    // its own.
    FUnitButtons[I] = Button;
    FHooks.MakeButton(Control, B.Name, B.Caption, UnitButtonCell(static_cast<int>(I)), Button);
    Button->setFont(GameFont("Arial", 7, true));
    // LoadArt looks the picture up by object name, which is read only after MakeButton has set up
    // the button.
    SetOrderGlyph(*Button, FHooks.LoadArt(Button->objectName()));
    Button->SetOrder(B.Order);
    // The hot letter lights up in the caption where the caption holds it.
    const qsizetype At = QString(B.Caption).indexOf(QChar(B.Hot), 0, Qt::CaseInsensitive);
    if (At >= 0) Button->SetHighlightChar(QString(B.Caption).at(At));
    const TButtonAction Action = B.Action;
    const int Value = B.Value;
    // Action and Value are copied into the lambda so each button keeps its own row's behaviour.
    Button->OnClick = [this, Action, Value, Button](TGraphicControl*) {
      RunGuarded([&] {
        if (Action == baMode) EnterOrderMode(Value);
        else if (Action == baDivide) btnDivideClick();
        else DirectOrderClick(static_cast<TDirectOrder>(Value), Button);
      });
    };
  }
}

void TOrdersPanel::HideUnitControl() {
  for (QWidget* Detail : std::initializer_list<QWidget*>{FOrgLabel, FOrganization, FExpLabel, FExperience, FOrderDesc})
    Detail->hide();
  // Hides every order button; UpdateUnitPanel shows them again as the selection allows.
  for (TBrenmoorOrderButton* Button : FUnitButtons) Button->hide();
}

void TOrdersPanel::CreateLandZonePanel(QWidget& ZoneTab) {
  // The flag of the zone's owner and the panel of what a land zone is; beside the zone's bonus
  // the status bar's resources picture.
  FZoneFlagMain = new QLabel(&ZoneTab);
  FZoneFlagMain->setObjectName("imZoneFlagMain");
  FZoneFlagMain->setGeometry(146, 4, 28, 20);
  FZoneFlagMain->setScaledContents(true);
  FZoneFlagMain->hide();
  auto* LandZone = new TElasticPanel(&ZoneTab);
  FLandZone = LandZone;
  LandZone->setObjectName("pnlLandZone");
  LandZone->setGeometry(2, 2, 142, 104);
  FZoneNameMain = PanelLabel(LandZone, "lblZoneNameMain", {2, 2, 140, 22}, 11);
  FZoneValue = PanelLabel(LandZone, "lblZoneValue", {2, 26, 140, 16});
  FResourceBonusPicture = new QLabel(LandZone);
  FResourceBonusPicture->setObjectName("imZoneResourceBonus");
  FResourceBonusPicture->setGeometry(2, 44, 16, 16);
  FResourceBonusPicture->setScaledContents(true);
  // The status bar may have no resources picture, in which case the zone's bonus picture stays
  // empty.
  if (FBars.ResourcesPicture) FResourceBonusPicture->setPixmap(FBars.ResourcesPicture->pixmap());
  FResourceBonus = PanelLabel(LandZone, "lblZoneResourceBonus", {20, 44, 122, 16});
  FTerrainDefense = PanelLabel(LandZone, "lblTerrainDefense", {2, 62, 140, 16});
  FZoneFactories = PanelLabel(LandZone, "lblZoneFactories", {2, 80, 140, 16});
  // Stays hidden until UpdateZoneTab finds a land zone.
  LandZone->hide();
}

void TOrdersPanel::CreateZoneTab(QWidget& ZoneTab) {
  // The zone tab: what a land zone is, then the orders of a zone played here.
  CreateLandZonePanel(ZoneTab);
  FZoneOwned = MakeInnerPanel(&ZoneTab, "pnlZoneOwned", {2, 108, ZoneOwnedDesignWidth, ZoneOwnedDesignHeight});
  TElasticPanel* Owned = FZoneOwned;
  Owned->hide();
  FZoneResources = PanelLabel(Owned, "lblZoneResources", {2, 0, 172, 18}, 10);
  for (std::size_t I = 0; I < ZoneButtons.size(); ++I) {
    const TZoneButton& B = ZoneButtons[I];
    // Passing nullptr lets MakeButton create the button; the result is stored by table index,
    // which equals the button's kind.
    TColorButton* Button = FHooks.MakeButton(Owned, B.Name, B.Caption, ZoneButtonCell(static_cast<int>(I)), nullptr);
    FZoneButtons[I] = Button;
    Button->setFont(GameFont("Arial", 7, true));
    SetOrderGlyph(*Button, FHooks.LoadArt(Button->objectName()));
    const TButtonAction Action = B.Action;
    const int Value = B.Value;
    Button->OnClick = [this, Action, Value, Button](TGraphicControl*) {
      RunGuarded([&] {
        if (Action == baMode) EnterOrderMode(Value);
        else if (Action == baBuild) BuildUnits(static_cast<TUnitKind>(Value));
        else DirectOrderClick(static_cast<TDirectOrder>(Value), Button);
      });
    };
  }
  FGlobalRouteDepth = new QSpinBox(Owned);
  FGlobalRouteDepth->setObjectName("spinGlobalRouteDepth");
  // The route depth takes the cell after the last button (with 14 buttons, cell 14 at (0, 167));
  // UpdateZoneTab later moves it to follow the shown buttons.
  FGlobalRouteDepth->setGeometry(ZoneButtonCell(static_cast<int>(ZoneButtons.size())));
  // The depth is passed to FEntry->Direct with every direct zone order.
  FGlobalRouteDepth->setRange(1, 99);
  FGlobalRouteDepth->setValue(3);
  FGlobalRouteDepth->setToolTip("Depth of the global route");
  // QRect::bottom is top + height - 1, so cell 14 ends at 186 and the building caption starts at
  // 192, with its bar 18 below.
  const int BuildingTop = ZoneButtonCell(static_cast<int>(ZoneButtons.size())).bottom() + 6;
  FBuilding = InfoPanel(Owned, "gpnlBuilding", {2, BuildingTop, 172, 16});
  FBuilding->SetCaption("Building...");
  FBuildProgress = ProgressBar(Owned, "progBuilding", {2, BuildingTop + 18, 172, 14});
  Owned->Loaded();
}

void TOrdersPanel::CreateOrderPrompt(TElasticPanel& Game) {
  // The order prompt page, in front of the tabs while an order waits for its click.
  FOrderTarget = MakeInnerPanel(&Game, "pnlOrderTarget", {452, 28, 180, 397});
  FOrderTarget->setStyleSheet("background: black;");
  FOrderTarget->hide();
  FOrderPrompt = new QLabel(FOrderTarget);
  FOrderPrompt->setObjectName("lblOrderTarget");
  FOrderPrompt->setGeometry(4, 4, 172, 84);
  FOrderPrompt->setWordWrap(true);
  FOrderPrompt->setFont(GameFont("Arial", 12, true));
  FOrderPrompt->setStyleSheet("color: rgb(0,255,0);");
  FUnitTarget = new TBrenmoorUnitListBox(FOrderTarget);
  FUnitTarget->setObjectName("lbUnitTarget");
  FUnitTarget->setGeometry(4, 92, 172, 140);
  FUnitTarget->hide();
  connect(FUnitTarget, &QListWidget::itemClicked, this, [this] { RunGuarded([&] { lbUnitTargetClick(); }); });
  connect(FUnitTarget, &QListWidget::itemDoubleClicked, this, [this] { RunGuarded([&] { lbUnitTargetDblClick(); }); });
  FRouteQtyLabel = new QLabel("Quantity:", FOrderTarget);
  FRouteQtyLabel->setObjectName("lblRouteQty");
  FRouteQtyLabel->setGeometry(4, 238, 80, 20);
  FRouteQtyLabel->setFont(GameFont("Arial", 12, true));
  FRouteQtyLabel->setStyleSheet("color: rgb(0,255,0);");
  FRouteQtyLabel->hide();
  FRouteQty = new QSpinBox(FOrderTarget);
  FRouteQty->setObjectName("spinRouteQty");
  FRouteQty->setGeometry(88, 236, 84, 22);
  // A double click on the quantity routes all the zone's resources.
  FRouteQty->findChild<QLineEdit*>()->installEventFilter(new TDoubleClicks(FRouteQty, [this] { spinRouteQtyDblClick(); }));
  FRouteQty->hide();
  FOrderError = new QLabel(FOrderTarget);
  FOrderError->setObjectName("lblOrderError");
  FOrderError->setGeometry(4, 262, 172, 70);
  FOrderError->setWordWrap(true);
  // In the prompt's face: the window's own is the title's display face.
  FOrderError->setFont(GameFont("Arial", 12, true));
  FOrderError->setStyleSheet("color: rgb(255,0,0);");
  FOrderError->hide();
  // Proceed stays hidden until an order step shows it; Cancel is always on the prompt.
  FOrderProceed = FHooks.MakeButton(FOrderTarget, "btnOrderProceed", "Proceed", {4, 340, 82, 25}, nullptr);
  FOrderProceed->OnClick = [this](TGraphicControl*) { btnOrderProceedClick(); };
  FOrderProceed->hide();
  FOrderCancel = FHooks.MakeButton(FOrderTarget, "btnOrderCancel", "Cancel", {94, 340, 82, 25}, nullptr);
  FOrderCancel->OnClick = [this](TGraphicControl*) { btnOrderCancelClick(); };
  FOrderTarget->Loaded();
}

void TOrdersPanel::IssueOrder(std::uint8_t Code, const std::vector<std::string>& Values) {
  // The numeric code is taken as a TOrderType and formatted, with its fields, into one record.
  IssueOrderRecord(OrderRecord::OrderFieldsText(static_cast<TOrderType>(Code), Values));
}

void TOrdersPanel::ClearLists(bool Forces) {
  FUnits->clear();
  FUnitTarget->clear();
  // The forces list is cleared only on request.
  if (Forces) FForces->clear();
}

// Every order this panel issues reaches the impulse clock through this one call.
void TOrdersPanel::IssueOrderRecord(const std::string& Record) { FHooks.Clock->AddOrder(Record); }

void TOrdersPanel::ShowOrderPrompt(bool Prompt) {
  if (Prompt) {
    FOrderTarget->show();
    FOrderTarget->raise();
    FPages.hide();
  } else {
    FOrderTarget->hide();
    FPages.show();
    FPages.raise();
    // Back from the prompt, the tab shown follows FControlTab, the user's last chosen tab.
    FPages.setCurrentIndex(FControlTab == ctUnits ? 0 : 1);
  }
}

void TOrdersPanel::EnterOrderMode(int Mode) {
  // Numbers outside the order modes are ignored.
  if (Mode < 0 || Mode >= OrderModeCount) return;
  FRouteQtyLabel->hide();
  FRouteQty->hide();
  // These are hidden before FEntry is asked, so even a refused mode leaves them hidden.
  FOrderError->hide();
  const TOrderPrompt Prompt = FEntry->EnterMode(static_cast<TOrderMode>(Mode), FHooks.GameRuns());
  // A refused mode leaves the cursor, the prompt and the target list as they were.
  if (Prompt.Refused) return;
  // The route points are copied so the overlay draws the route FEntry is building.
  FRoutePoints = FEntry->RoutePoints();
  // omNone ends order entry: the arrow cursor returns, the target list is hidden and the tabs come
  // back in front.
  if (Mode == omNone) {
    FHooks.SurfaceView->setCursor(Qt::ArrowCursor);
    FUnitTarget->hide();
    ShowOrderPrompt(false);
    return;
  }
  FHooks.SurfaceView->setCursor(FHooks.TargetCursor());
  ShowOrderPrompt(true);
  FOrderPrompt->setText(ToQString(Prompt.Text));
  FOrderProceed->hide();
  FUnitTarget->clear();
  // The target list is emptied, and shown only for modes that pick a unit from it.
  FUnitTarget->setVisible(Prompt.TargetList);
  if (Prompt.RouteQuantity) {
    FRouteQtyLabel->show();
    FRouteQty->setMaximum(Prompt.QuantityMax);
    // The quantity starts at its maximum, so routing defaults to everything available.
    FRouteQty->setValue(Prompt.QuantityMax);
    FRouteQty->show();
  }
}

// Applies what FEntry decided about a click. A refusal plays the error sound, shows the reason and
// hides Proceed; otherwise the click sound plays. When there is a question, a yes issues
// YesRecords and leaves the mode. A no, or no question at all, issues Records and leaves the mode
// only when LeaveMode is set.
void TOrdersPanel::ApplyOrderStep(const TOrderStep& Step) {
  FRoutePoints = FEntry->RoutePoints();
  if (!Step.Refusal.empty()) {
    FHooks.Sounds->PlaySoundIfEnabled(FHooks.Sounds->Sound("sndError"));
    FOrderError->setText(ToQString(Step.Refusal));
    FOrderError->show();
    FOrderProceed->hide();
    if (Step.FocusQuantity) FRouteQty->setFocus();
  } else {
    FHooks.Sounds->PlaySoundIfEnabled(FHooks.Sounds->Sound("sndClick"));
    if (Step.HideError) FOrderError->hide();
    FOrderProceed->setVisible(Step.ShowProceed);
  }
  if (Step.HideTargets) FUnitTarget->hide();
  if (Step.FillTargets) {
    FUnitTarget->clear();
    for (TUnit* Unit : Step.Targets) FUnitTarget->AddUnit(Unit);
    // The first target is made current so Proceed has a unit to act on.
    if (FUnitTarget->count() > 0) FUnitTarget->setCurrentRow(0);
  }
  // Indexed by kind, which equals the table row.
  if (Step.HideBorderDefense) FZoneButtons[zbBorderDefense]->hide();
  if (!Step.Question.empty() && Prompter().Confirm(Step.Question)) {
    for (const std::string& Record : Step.YesRecords) IssueOrderRecord(Record);
    EnterOrderMode(omNone);
    return;
  }
  for (const std::string& Record : Step.Records) IssueOrderRecord(Record);
  if (Step.LeaveMode) EnterOrderMode(omNone);
}

void TOrdersPanel::surfaceZoneClick(TBrenmoorZone* Zone) {
  if (!Zone) return;
  // With no order under way a click selects the zone; during a mode the click goes to FEntry
  // instead.
  if (OrderMode() == omNone) {
    FHooks.Sounds->PlaySoundIfEnabled(FHooks.Sounds->Sound("sndClick"));
    TBrenmoorZone*& Selected = FSelection.Zone;
    // The old zone's sprite is deselected first, so only one zone shows as selected.
    if (Selected && Selected->GetZoneSprite()) Selected->GetZoneSprite()->SetSelected(false);
    Selected = Zone;
    if (Zone->GetZoneSprite()) Zone->GetZoneSprite()->SetSelected(true);
    UpdateInfoPanels();
    // The zone's first unit is chosen, as if clicked in the list.
    if (FUnits->count() > 0) {
      // Signals are blocked so changing the selection does not run lbUnitsClick; it runs once
      // below for the final selection.
      const QSignalBlocker Quiet(FUnits);
      FUnits->clearSelection();
      FUnits->setCurrentRow(0);
      FUnits->item(0)->setSelected(true);
    }
    lbUnitsClick();
    // Clicking a zone of a locally played nation makes that nation current, by its index in
    // LocalNations.
    if (Zone->GetOwner() && Zone->GetOwner()->GetLocalPlayer()) {
      const std::vector<TNation*>& Local = FSelection.LocalNations;
      for (std::size_t I = 0; I < Local.size(); ++I)
        if (Local[I] == Zone->GetOwner()) FHooks.ChooseCurrentNation(static_cast<int>(I));
    }
    return;
  }
  // The quantity is handed over first because the zone click may use it for a route.
  FEntry->SetRouteQuantity(FRouteQty->value());
  ApplyOrderStep(FEntry->ZoneClick(Zone));
}

void TOrdersPanel::UpdateInfoPanels() {
  TBrenmoorZone* Zone = FSelection.Zone;
  std::vector<TUnit*>& Selected = FSelection.Units;
  // The list's scroll position is kept across the rebuild.
  const int Top = FUnits->verticalScrollBar()->value();
  {
    // Signals are blocked so that clearing and refilling does not run lbUnitsClick for every
    // change.
    const QSignalBlocker Quiet(FUnits);
    FUnits->clear();
    // With no zone the list stays empty and the zone tab is left alone, since UpdateZoneTab reads
    // the zone.
    if (!Zone) return;
    // The quantity to route never exceeds the zone's resources.
    FRouteQty->setMaximum(static_cast<int>(std::trunc(Zone->GetResources())));
    const std::vector<TUnit*> Listed = ListedUnits(*Zone);
    for (TUnit* Unit : Listed) FUnits->AddUnit(Unit);
    // The units still here stay selected.
    Selected = KeptSelection(Listed, Selected);
    for (int I = 0; I < FUnits->count(); ++I)
      if (std::find(Selected.begin(), Selected.end(), FUnits->Units(I)) != Selected.end())
        FUnits->item(I)->setSelected(true);
  }
  FUnits->verticalScrollBar()->setValue(Top);
  // Selection.Units, the forces and the unit panel are then rebuilt from the restored rows.
  lbUnitsClick();
  UpdateZoneTab();
}

void TOrdersPanel::UpdateZoneTab() {
  const TGameSelection& Selection = FSelection;
  // Needs a selected zone; ZonePanelState decides what is shown, and this method only applies it.
  const TZonePanel Zone = ZonePanelState(FEngine, *Selection.Zone, Selection.CurrentNation);
  FLandZone->setVisible(Zone.Land);
  FZoneOwned->setVisible(Zone.Owned);
  // The status bar follows the selected zone, a sea zone too.
  FBars.ZoneName->setText(ToQString(Zone.Name));
  if (Zone.Land) {
    FZoneNameMain->setText(ToQString(Zone.Name));
    FZoneValue->setText(ToQString(Zone.IndustryText));
    FResourceBonusPicture->setVisible(Zone.ResourceBonus);
    FResourceBonus->setVisible(Zone.ResourceBonus);
    FResourceBonus->setText(ToQString(Zone.ResourceBonusText));
    FTerrainDefense->setVisible(Zone.TerrainDefense);
    FTerrainDefense->setText(ToQString(Zone.TerrainDefenseText));
    FZoneFactories->setText(ToQString(Zone.FactoriesText));
  }
  if (Zone.Owned) {
    FZoneResources->setText(ToQString(Zone.ResourcesText));
    // The buttons that apply close up in the table's order, the route depth and the
    // production in progress after them.
    int Cell = 0;
    for (std::size_t I = 0; I < ZoneButtons.size(); ++I) {
      TColorButton* Button = FZoneButtons[I];
      Button->setVisible(ZoneButtonShown(ZoneButtons[I].Kind, Zone));
      // Example: with only the third and fifth buttons shown, they take cells 0 and 1, at (0, 20)
      // and (88, 20).
      if (!Button->isHidden()) FZoneOwned->SetDesignedBounds(Button, ZoneButtonCell(Cell++));
    }
    FZoneOwned->SetDesignedBounds(FGlobalRouteDepth, ZoneButtonCell(Cell));
    // With 5 buttons shown, the depth takes cell 5 at (88, 62), which ends at 81, so the building
    // caption starts at 87.
    const int BuildingTop = ZoneButtonCell(Cell).bottom() + 6;
    FBuilding->setVisible(Zone.Building);
    FZoneOwned->SetDesignedBounds(FBuilding, {2, BuildingTop, 172, 16});
    FBuildProgress->setVisible(Zone.Building);
    FZoneOwned->SetDesignedBounds(FBuildProgress, {2, BuildingTop + 18, 172, 14});
    if (Zone.Building) FBuildProgress->SetValue(Zone.BuildProgress);
  }
  // The owner's flag, on the status bar and on the tab, for land and sea.
  const QPixmap* Flag = Zone.Flag && FBars.Flags ? FBars.Flags->GetCell(Zone.FlagNation, 0) : nullptr;
  for (QLabel* Image : {FBars.ZoneFlag, FZoneFlagMain}) {
    Image->setVisible(Zone.Flag);
    Image->setPixmap(Flag ? *Flag : QPixmap());
  }
  FBars.ZoneFlag->setToolTip(ToQString(Zone.FlagHint));
}

TUnit* TOrdersPanel::SelectedUnit(int Index) const {
  const std::vector<TUnit*>& Selected = FSelection.Units;
  // Out-of-range indexes give nullptr.
  return Index >= 0 && static_cast<std::size_t>(Index) < Selected.size() ? Selected[static_cast<std::size_t>(Index)] : nullptr;
}

int TOrdersPanel::SelectedUnitCount() const { return static_cast<int>(FSelection.Units.size()); }

void TOrdersPanel::lbUnitsClick() {
  TGameSelection& Selection = FSelection;
  std::vector<TUnit*>& Selected = Selection.Units;
  // Selection.Units is rebuilt from the list's selected rows, in list order.
  Selected.clear();
  // The forces list keeps its scroll position.
  const int ForcesTop = FForces->verticalScrollBar()->value();
  FForces->clear();
  for (int I = 0; I < FUnits->count(); ++I) {
    if (!FUnits->item(I)->isSelected()) continue;
    TUnit* Unit = FUnits->Units(I);
    // The forces list shows the forces of every selected unit.
    FForces->AddForcesOf(Unit);
    Selected.push_back(Unit);
  }
  FForces->verticalScrollBar()->setValue(ForcesTop);
  const std::vector<TNation*>& Local = Selection.LocalNations;
  // NationOfSelection may choose another local nation for these units; the nation box and the
  // current nation then follow it.
  TNation* Chosen = NationOfSelection(Selected, Selection.CurrentNation, Local);
  if (Chosen != Selection.CurrentNation)
    for (std::size_t I = 0; I < Local.size(); ++I)
      if (Local[I] == Chosen) {
        FBars.Nations->setCurrentIndex(static_cast<int>(I));
        FHooks.ChooseCurrentNation(static_cast<int>(I));
      }
  UpdateUnitPanel();
}

void TOrdersPanel::UpdateUnitPanel() {
  const TGameSelection& Selection = FSelection;
  // Nothing changes while no zone is selected.
  if (!Selection.Zone) return;
  const TUnitPanel Units = UnitPanelState(FEngine, *Selection.Zone, Selection.Units, Selection.CurrentNation);
  if (Units.Hidden) {
    HideUnitControl();
    return;
  }
  FUnits->show();
  FForces->show();
  for (QWidget* Detail : std::initializer_list<QWidget*>{FOrganization, FExperience, FOrderDesc, FOrgLabel, FExpLabel})
    Detail->setVisible(Units.One);
  if (Units.One) {
    FOrganization->SetValue(Units.Organization);
    FExperience->SetCaption(ToQString(Units.Experience));
    FOrderDesc->SetCaption(ToQString(Units.OrderText));
  }
  // The order buttons every selected unit allows, then the buttons the zone and the
  // selection's size decide.
  for (TBrenmoorOrderButton* Button : FUnitButtons) Button->setVisible(Units.Allowed.Contains(Button->Order()));
  // These four are then set by their own flags, overriding the Allowed test, because Merge and
  // Consolidate share one order type and the others also depend on the zone or the selection's
  // size.
  FUnitButtons[AimRocketsButton]->setVisible(Units.AimRockets);
  FUnitButtons[DivideButton]->setVisible(Units.Divide);
  FUnitButtons[MergeButton]->setVisible(Units.Merge);
  FUnitButtons[ConsolidateButton]->setVisible(Units.Consolidate);
  // Raised so the Merge button lies above any sibling in its place.
  if (Units.Merge) FUnitButtons[MergeButton]->raise();
  // The buttons shown close up in the table's order.
  int Cell = 0;
  // Example: three shown buttons take cells 0, 1 and 2, at (0, 38), (88, 38) and (0, 57).
  for (TBrenmoorOrderButton* Button : FUnitButtons)
    if (!Button->isHidden()) FUnitControl->SetDesignedBounds(Button, UnitButtonCell(Cell++));
}

void TOrdersPanel::lbUnitTargetClick() {
  // Clicking a row hides Proceed until FEntry's step shows it again.
  TUnit* Target = FUnitTarget->currentRow() >= 0 ? FUnitTarget->Units(FUnitTarget->currentRow()) : nullptr;
  if (!Target) return;
  FOrderProceed->hide();
  ApplyOrderStep(FEntry->TargetClick(Target));
}

void TOrdersPanel::btnOrderProceedClick() {
  // A target is taken only while the target list is shown; only the step's records and LeaveMode
  // are used here.
  TUnit* Target = FUnitTarget->isVisible() && FUnitTarget->currentRow() >= 0 ? FUnitTarget->Units(FUnitTarget->currentRow())
                                                                           : nullptr;
  const TOrderStep Step = FEntry->Proceed(Target);
  for (const std::string& Record : Step.Records) IssueOrderRecord(Record);
  if (Step.LeaveMode) EnterOrderMode(omNone);
}

void TOrdersPanel::DirectOrderClick(TDirectOrder Order, QWidget* Button) {
  // The route depth is passed with every direct order; FEntry decides whether it is used.
  const TDirectStep Step = FEntry->Direct(Order, FGlobalRouteDepth->value());
  // The step may hide the clicked button, so it cannot be clicked a second time.
  if (Step.HideButton) Button->hide();
  if (Step.LeaveMode) EnterOrderMode(omNone);
  for (const std::string& Record : Step.Records) IssueOrderRecord(Record);
}

void TOrdersPanel::lbUnitsDblClick(TUnit* Unit) {
  // Only units of a locally played nation can be renamed.
  if (!Unit || !Unit->GetOwner() || !Unit->GetOwner()->GetLocalPlayer()) return;
  const std::optional<std::string> Typed = Prompter().InputText("Rename Unit", "New Name:", Unit->GetName());
  // A cancelled prompt renames nothing.
  if (!Typed) return;
  const TRenameStep Step = RenameUnit(*Unit, *Typed);
  // The refusal and the record are independent, so one rename may produce both.
  if (!Step.Refusal.empty()) Prompter().ShowMessage(Step.Refusal);
  if (!Step.Record.empty()) IssueOrderRecord(Step.Record);
}

void TOrdersPanel::btnOrderCancelClick() { EnterOrderMode(omNone); }

// Page 0 is the units tab; any other page is the zone tab.
void TOrdersPanel::pageControlsChange(int Index) { FControlTab = Index == 0 ? ctUnits : ctZone; }

void TOrdersPanel::scrollerCenter() {
  const TNation* Nation = FSelection.CurrentNation;
  // Centres on the current nation's capital; with no nation or no capital, the map does not move.
  if (Nation && Nation->GetCapital()) FHooks.Surface->CenterOnZone(Nation->GetCapital());
}

void TOrdersPanel::surfaceAfterSpriteRender(TCanvas& Canvas, TDIBCanvas& DIBCanvas) {
  TZoneSpriteSurface& Surface = *FHooks.Surface;
  Canvas.Brush().SetStyle(bsClear);
  // The phase falls by one on every render and is passed to the overlay to drive its animation.
  --FAnimationPhase;
  const TOverlayView View{Surface.GetOffsetX(), Surface.GetOffsetY(), Surface.GetVirtualWidth(), Surface.GetVirtualHeight()};
  const TGameSelection& Selection = FSelection;
  // Recomputed every frame from the selected zone, the selected units, the route points, the
  // toolbar's order toggle and the visible part of the map.
  const TOverlayShapes Shapes = TMapOverlay(FEngine).Compute(Selection.Zone, Selection.Units, FRoutePoints,
                                                                 FBars.ShowOrders->Down(), View, FAnimationPhase);
  DrawOverlay(Canvas, DIBCanvas, Shapes);
  const std::string Banner = FHooks.Banner();
  if (!Banner.empty()) {
    Canvas.Brush().SetStyle(bsClear);
    Canvas.Font().SetName(BannerFont);
    Canvas.Font().SetSize(BannerFontSize);
    // At the top of the view, clear of the names, of the panels over the map (the compass, the
    // message and the notices) and of the companion windows over it.
    std::vector<TRect> Covered;
    // The covered boxes are every zone's label box in view coordinates, the visible widgets over
    // the map, and the visible game windows.
    for (int I = 0; I < FEngine.GetZoneCount(); ++I)
      Covered.push_back(TMapOverlay::LabelBoxInView(*FEngine.GetZone(I), View));
    if (QWidget* Map = FHooks.SurfaceView; Map && Map->parentWidget())
      for (QObject* Child : Map->parentWidget()->children())
        if (auto* Over = qobject_cast<QWidget*>(Child);
            Over && Over != Map && !Over->isWindow() && Over->isVisible() && Over->geometry().intersects(Map->geometry())) {
          // Sibling geometry is in the parent's coordinates: a map at (10, 20) and a panel at
          // (110, 70) sized 50 x 30 give the box from 100, 50 to 150, 80.
          const QRect R = Over->geometry().translated(-Map->pos());
          Covered.push_back({R.left(), R.top(), R.left() + R.width(), R.top() + R.height()});
        }
    if (TBrenmoorForms* Windows = Forms(); Windows && FHooks.SurfaceView)
      for (const std::string& Name : TBrenmoorForms::StartupOrder())
        if (const TGameWindow* Window = Windows->Form(Name); Window && Window->isVisible()) {
          const QRect Frame = Window->frameGeometry();
          // Game windows are top-level, so the corner of each frame is mapped from screen
          // coordinates into the map view's.
          const QPoint TopLeft = FHooks.SurfaceView->mapFromGlobal(Frame.topLeft());
          Covered.push_back({TopLeft.x(), TopLeft.y(), TopLeft.x() + Frame.width(), TopLeft.y() + Frame.height()});
        }
    const TPoint At = TMapOverlay::BannerPoint(Surface.GetWidth(), Surface.GetHeight(), Canvas.TextWidth(Banner),
                                               Canvas.TextHeight(Banner), Covered);
    // Navy text is drawn first and white text over it, offset by BannerShadowOffset.
    Canvas.Font().SetColor(clNavy);
    Canvas.TextOut(At.X, At.Y, Banner);
    Canvas.Font().SetColor(clWhite);
    Canvas.TextOut(At.X + BannerShadowOffset, At.Y + BannerShadowOffset, Banner);
  }
}

namespace {
// The overlay's order lines (the port picture on the port link), marks and supply routes.
void DrawOverlay(TCanvas& Canvas, TDIBCanvas& DIBCanvas, const TOverlayShapes& Shapes) {
  // A line's Pen value picks 0 for solid, 1 for dot or 2 for dash; the pen is reset to solid after
  // each line.
  static constexpr TPenStyle Pens[] = {psSolid, psDot, psDash};
  for (std::size_t I = 0; I < Shapes.Lines.size(); ++I) {
    const TOverlayLine& Line = Shapes.Lines[I];
    Canvas.Brush().SetStyle(bsClear);
    Canvas.Pen().SetColor(Line.Color);
    Canvas.Pen().SetStyle(Pens[Line.Pen]);
    Canvas.MoveTo(Line.From.X, Line.From.Y);
    Canvas.LineTo(Line.To.X, Line.To.Y);
    Canvas.Pen().SetStyle(psSolid);
    // The port picture sits on the end of the port link, the first line.
    if (I == 0 && Shapes.HasPort)
      if (const TBitmap* Port = PortPicture()) Canvas.Draw(Shapes.PortIcon.X, Shapes.PortIcon.Y, *Port, true);
  }
  Canvas.Font().SetName(LabelFont);
  Canvas.Font().SetSize(LabelFontSize);
  for (const TOverlayMark& Mark : Shapes.Marks) {
    const TPoint P = Mark.At;
    // An unfilled mark is a 4 x 4 outline around its point.
    if (!Mark.Filled) {
      Canvas.Brush().SetStyle(bsClear);
      Canvas.Pen().SetColor(Mark.Color);
      Canvas.Rectangle(P.X - 2, P.Y - 2, P.X + 2, P.Y + 2);
    } else if (!Mark.Label.empty()) {
      Canvas.Brush().SetColor(Mark.Color);
      Canvas.Font().SetColor(clBlack);
      // A label is drawn starting at its point or centred on it: a label 20 wide at X 100 starts
      // at 90.
      Canvas.TextOut(Mark.FromLeft ? P.X : P.X - Canvas.TextWidth(Mark.Label) / 2, P.Y, Mark.Label);
    } else if (Mark.FromLeft) {
      // Beside a name: the square level with the name's middle.
      Canvas.Brush().SetColor(Mark.Color);
      // The square starts 3 pixels below the point, level with the middle of a name.
      Canvas.FillRect({P.X, P.Y + 3, P.X + 4, P.Y + 7});
    } else {
      Canvas.Brush().SetColor(Mark.Color);
      Canvas.FillRect({P.X - 2, P.Y - 2, P.X + 2, P.Y + 2});
    }
  }
  // Supply routes are drawn on the DIB canvas with a palette index, each as a line with dots of
  // radius 2.
  DIBCanvas.SetPenColor(SupplyRouteColorIndex);
  DIBCanvas.SetBrushColor(SupplyRouteColorIndex);
  for (const TSupplyRoute& Route : Shapes.SupplyRoutes) {
    DIBCanvas.MoveTo(Route.From.X, Route.From.Y);
    DIBCanvas.LineTo(Route.To.X, Route.To.Y);
    for (const TPoint& Dot : Route.Dots) DIBCanvas.FillCircle(Dot.X, Dot.Y, 2);
  }
}
}  // namespace

// --- The orders given through a window ---

void TOrdersPanel::btnDivideClick() {
  // Divides the first selected unit through the divide window and issues a divide order for it.
  TUnit* Unit = SelectedUnit(0);
  TfrmDivideUnit* Form = Forms() ? &Forms()->DivideUnit() : nullptr;
  if (!Unit || !Form) return;
  // The ID is kept before the modal window runs; an empty Form->Unit() afterwards ends without an
  // order.
  const std::int32_t ID = Unit->ID;
  Form->SetUnit(Unit);
  if (Form->exec() != mrOk || !Form->Unit()) return;
  // Both sides must keep forces: the parent unit stays and the new one has something in it.
  if (Form->BothSidesHaveForces()) IssueOrder(ordDivide, {IntToStr(ID), Form->NewForcesText()});
}

// Opens the build window for the selected zone's owner and zone.
void TOrdersPanel::BuildUnits(TUnitKind Kind) {
  TfrmBuildUnit* Form = Forms() ? &Forms()->BuildUnit() : nullptr;
  TBrenmoorZone* Zone = FSelection.Zone;
  if (!FHooks.GameRuns() || !Zone || !Form) return;
  Form->Prepare(Kind, Zone->GetOwner(), Zone);
  // The zone must still be the selected one after the modal window, or no order is issued; the
  // record holds the zone's index, the kind and the counts.
  if (Form->exec() != mrOk || FSelection.Zone != Zone) return;
  IssueOrder(ordBuildUnit, {IntToStr(Zone->GetIndex()), IntToStr(Kind), ForceCountsText(Form->Quantities())});
}

void TOrdersPanel::btnFormationsClick() {
  TfrmFormations* Form = Forms() ? &Forms()->Formations() : nullptr;
  TNation* Nation = FSelection.CurrentNation;
  // A running game, a current nation and the window are all needed.
  if (!FHooks.GameRuns() || !Nation || !Form) return;
  Form->SetCurrentNation(Nation);
  // Each weight starts at the nation's own.
  for (int T = 0; T < UnitTypeCount; ++T)
    if (QSpinBox* Spin = Form->Spin(T)) Spin->setValue(Nation->GetUnitCost(T));
  if (Form->exec() != mrOk) return;
  // FormationRecords is given all local nations, not only the current one.
  for (const std::string& Record : FormationRecords(FSelection.LocalNations, Form->FormationText()))
    IssueOrderRecord(Record);
}

void TOrdersPanel::btnResearchClick() {
  TfrmResearch* Form = Forms() ? &Forms()->Research() : nullptr;
  TNation* Nation = FSelection.CurrentNation;
  // Research likewise needs a running game, a current nation and the window.
  if (!FHooks.GameRuns() || !Nation || !Form) return;
  Form->Prepare(Nation);
  if (Form->exec() != mrOk) return;
  IssueOrder(ordResearch, {IntToStr(Nation->GetIndex()), Form->SpendingText()});
}

void TOrdersPanel::btnDiplomacyClick() {
  TfrmDiplomacy* Form = Forms() ? &Forms()->Diplomacy() : nullptr;
  TNation* Nation = FSelection.CurrentNation;
  if (!FHooks.GameRuns() || !Nation || !Form) return;
  Form->SetCurrentNation(Nation);
  Form->SetCellFlags(FBars.Flags);
  const int Result = Form->exec();
  // Without a chosen target the window's result is ignored.
  if (!Form->Target()) return;
  // Yes declares war on the target; OK runs DiplomacyStep, shows its notice and issues its record
  // if there is one.
  if (Result == mrYes) {
    IssueOrder(ordDeclareWar, {IntToStr(Nation->GetIndex()), IntToStr(Form->Target()->GetIndex())});
  } else if (Result == mrOk) {
    const TDiplomacyStep Step = DiplomacyStep(*Nation, *Form->Target(), Form->Action());
    FHooks.ShowNotify(Step.Notice, Step.Color);
    if (!Step.Record.empty()) IssueOrderRecord(Step.Record);
  }
}

// --- The target list, the quantity and the units that leave the game ---

void TOrdersPanel::lbUnitTargetDblClick() {
  // A double click acts as Proceed only while Proceed is shown.
  if (FOrderProceed->isVisibleTo(FOrderTarget)) btnOrderProceedClick();
}

// Sets the route quantity to its maximum, the zone's whole resources.
void TOrdersPanel::spinRouteQtyDblClick() { FRouteQty->setValue(FRouteQty->maximum()); }

void TOrdersPanel::brmRemoveUnit(TUnit* Unit) {
  // The unit is going: no list or selection may keep it.
  for (TBrenmoorUnitListBox* List : {FUnits, FUnitTarget}) {
    const QSignalBlocker Quiet(List);
    // Rows are taken from the end so removals do not shift rows not yet checked; signals stay
    // blocked so no selection handler runs.
    for (int I = List->count() - 1; I >= 0; --I)
      if (List->Units(I) == Unit) delete List->takeItem(I);
  }
  std::vector<TUnit*>& Selected = FSelection.Units;
  const auto Gone = std::find(Selected.begin(), Selected.end(), Unit);
  // Nothing more is needed for a unit that was not selected.
  if (Gone == Selected.end()) return;
  Selected.erase(Gone);
  {
    const QSignalBlocker Quiet(FForces);
    for (int I = FForces->count() - 1; I >= 0; --I)
      if (FForces->UnitOf(I) == Unit) delete FForces->takeItem(I);
  }
  // Outside a running game the panels are not refreshed.
  if (!FHooks.GameRuns()) return;
  TfrmDivideUnit* Divide = Forms() ? &Forms()->DivideUnit() : nullptr;
  // An open divide window showing this unit is refreshed with no unit.
  if (Divide && Divide->isVisible() && Divide->Unit() == Unit) Divide->RefreshForUnit(nullptr);
  // Any order under way is left before the panels are rebuilt.
  EnterOrderMode(omNone);
  UpdateInfoPanels();
}

// --- Keys ---

bool TOrdersPanel::FormKeyDown(int Key, const QString& Text) {
  // Keys act only while a game runs and the game screen is in front; returning false lets the key
  // reach the focused control.
  if (!FHooks.GameRuns() || !FHooks.GameScreenInFront()) return false;
  if (Key == Qt::Key_F5) {
    // F5 swaps the units and zone tabs and records which one is now shown.
    FPages.setCurrentIndex(FPages.currentIndex() == 0 ? 1 : 0);
    FControlTab = FPages.currentIndex() == 0 ? ctUnits : ctZone;
    return true;
  }
  // During order entry only Escape and Enter act, and both are swallowed even when their button is
  // hidden.
  if (OrderMode() != omNone) {
    if (Key == Qt::Key_Escape) {
      if (FOrderCancel->isVisibleTo(FOrderTarget)) btnOrderCancelClick();
      return true;
    }
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
      if (FOrderProceed->isVisibleTo(FOrderTarget)) btnOrderProceedClick();
      return true;
    }
    return false;
  }
  const QString Upper = Text.toUpper();
  // m becomes M and counts as a letter; a non-ASCII letter does not.
  const bool Letter = Upper.size() == 1 && Upper[0] >= 'A' && Upper[0] <= 'Z';
  if (Key != Qt::Key_Space && !Letter) return false;
  // A letter or Space first brings the tabs back in front.
  ShowOrderPrompt(false);
  if (Key == Qt::Key_Space) {
    scrollerCenter();
    return true;
  }
  // Calls the button's OnClick as a click would; returns true whenever there is a button.
  auto Press = [](TColorButton* Button) {
    if (Button && Button->OnClick) Button->OnClick(Button);
    return Button != nullptr;
  };
  if (FPages.currentIndex() == 0) {
    // The first table row with that letter whose button and panel are both shown is pressed.
    for (std::size_t I = 0; I < UnitButtons.size(); ++I)
      if (QChar(UnitButtons[I].Hot) == Upper[0] && FUnitButtons[I]->isVisibleTo(FUnitControl) &&
          FUnitControl->isVisibleTo(FHooks.Window))
        return Press(FUnitButtons[I]);
    return false;
  }
  if (!FZoneOwned->isVisibleTo(FHooks.Window)) return false;
  // ZoneButtonOfKey maps the letter to a zone button kind; the route button must also be shown on
  // the zone panel.
  const std::optional<TZoneButtonKind> Pressed = ZoneButtonOfKey(Upper[0].toLatin1());
  if (!Pressed) return false;
  TColorButton* Button = FZoneButtons[*Pressed];
  if (*Pressed == zbRouteResources && !Button->isVisibleTo(FZoneOwned)) return false;
  return Press(Button);
}
