/*
 * Moves the named parts of the game screen and the title screen's "btn" buttons into the boxes
 * ScreenLayout computes, and grows a screen's text sizes with the screen. Each helper is a QObject
 * parented to the widget it watches and filters that widget's events. A resize re-runs placement
 * or font growth, and a watched button showing or hiding re-packs the toolbar or the title column.
 * Sizes as first seen (icon sizes, column widths, row bounds, pixel sizes, row heights) are kept
 * as dynamic properties on the widgets, so every later growth starts from the made value instead
 * of compounding. A named part that cannot be found throws EBrenmoor through Part.
 */
#include "ui/ScreenPlacer.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QEvent>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "controls/ColorButton.h"
#include "controls/ColorProgressBar.h"
#include "controls/ElasticPanel.h"
#include "controls/GraphicPanel.h"
#include "controls/OwnerDrawListBox.h"
#include "foundation/Exception.h"
#include "ui/ScreenLayout.h"

namespace {

// A list's pictures and, in a table, every column but the last (which takes the rest), grown By
// from their sizes as made.
void GrowPicturesAndColumns(QWidget& Widget, double By) {
  // Property names under which the view keeps its sizes as made.
  constexpr const char* MadeIconSize = "MadeIconSize";
  constexpr const char* MadeColumns = "MadeColumnWidths";
  auto* View = qobject_cast<QAbstractItemView*>(&Widget);
  // A QHeaderView is an item view too; it is skipped so that only the list or table owning it is
  // grown.
  if (!View || qobject_cast<QHeaderView*>(View)) return;
  QVariant Icon = View->property(MadeIconSize);
  // Only the first call records the size. Later calls scale from it: with an icon made 16x16,
  // growing by 1.5 and then by 2 gives Grown(16, 1.5) and then Grown(16, 2), never Grown(24, 2).
  if (!Icon.isValid()) {
    Icon = View->iconSize();
    View->setProperty(MadeIconSize, Icon);
  }
  // An invalid made size (a negative width or height) leaves the icons as they are.
  if (const QSize Made = Icon.toSize(); Made.isValid()) View->setIconSize({Grown(Made.width(), By), Grown(Made.height(), By)});
  auto* Tree = qobject_cast<QTreeView*>(View);
  if (!Tree) return;
  QHeaderView* Header = Tree->header();
  QVariant Columns = Tree->property(MadeColumns);
  if (!Columns.isValid()) {
    QVariantList Widths;
    // I + 1 < count leaves out the last column: with three columns, only the widths of columns 0
    // and 1 are recorded.
    for (int I = 0; I + 1 < Header->count(); ++I) Widths << Header->sectionSize(I);
    Columns = Widths;
    Tree->setProperty(MadeColumns, Columns);
  }
  const QVariantList Widths = Columns.toList();
  // Both bounds are checked because the header may now have fewer columns than when the widths
  // were recorded.
  for (int I = 0; I < Widths.size() && I + 1 < Header->count(); ++I) Header->resizeSection(I, Grown(Widths[I].toInt(), By));
}

QRect Rect(const TBox& Box) { return {Box.Left, Box.Top, Box.Width, Box.Height}; }

// findChild searches all descendants, not only direct children, for a widget of type T with that
// object name.
template <typename T = QWidget>
T* Part(const QWidget& Parent, const char* Name) {
  T* Found = Parent.findChild<T*>(Name);
  // A missing part is an error, so a constructor that looks up its parts fails outright rather
  // than keeping a null pointer.
  if (!Found) throw EBrenmoor("The screen has no part " + std::string(Name));
  return Found;
}

// The buttons directly on Parent, in the order they were made.
std::vector<TColorButton*> ButtonsOf(const QWidget& Parent) {
  std::vector<TColorButton*> Buttons;
  for (QObject* Child : Parent.children())
    if (auto* Button = qobject_cast<TColorButton*>(Child)) Buttons.push_back(Button);
  return Buttons;
}

// These events come only when the widget itself is shown or hidden against its parent, not when
// the whole window is.
bool ShownOrHidden(const QEvent* Event) {
  return Event->type() == QEvent::ShowToParent || Event->type() == QEvent::HideToParent;
}

}  // namespace

// Being parented to Game, the placer is deleted with the screen. The initializer list throws if
// the toolbar or either tab is missing.
TGameScreenPlacer::TGameScreenPlacer(TElasticPanel& Game)
    : QObject(&Game), FGame(Game), FToolbar(Part(Game, "pnlToolbar")), FUnitsTab(Part(Game, "tabUnits")),
      FZoneTab(Part(Game, "tabZone")) {
  // The parts are placed here, not scaled by the panels they stand on.
  for (TElasticPanel* Panel : {&Game, Part<TElasticPanel>(Game, "pnlToolbar")}) {
    Panel->SetElasticHorizontal(false);
    Panel->SetElasticVertical(false);
  }
  // A resize of the screen re-places everything, a resize of a tab re-places only that tab, and a
  // toolbar button showing or hiding re-packs the toolbar.
  Game.installEventFilter(this);
  FUnitsTab->installEventFilter(this);
  FZoneTab->installEventFilter(this);
  // Only the buttons on the toolbar at this moment are watched.
  for (TColorButton* Button : ButtonsOf(*FToolbar)) Button->installEventFilter(this);
  Place();
}

void TGameScreenPlacer::Place() {
  const TGameScreenBoxes B = GameScreenBoxes(FGame.width(), FGame.height());
  // FGrow must be updated before the tabs are placed below, because PlaceUnitsTab and PlaceZoneTab
  // read it.
  FGrow = B.Grow;
  // The page control and the order-target panel share the side box.
  const std::pair<const char*, TBox> Parts[] = {
      {"pnlToolbar", B.Toolbar},   {"surface", B.Map},           {"scroller", B.Compass},
      {"pageControls", B.Side},    {"pnlOrderTarget", B.Side},   {"pnlStatusBar", B.StatusBar},
      {"pnlMessage", B.Message},   {"pnlNotify", B.Notify}};
  for (const auto& [Name, Box] : Parts) Part(FGame, Name)->setGeometry(Rect(Box));
  // The toolbar is placed after its own box is set, so that its width and height here are the new
  // ones.
  PlaceToolbar();
  PlaceUnitsTab();
  PlaceZoneTab();
}

void TGameScreenPlacer::PlaceToolbar() {
  const std::vector<TColorButton*> Buttons = ButtonsOf(*FToolbar);
  std::vector<TToolbarSlot> Slots;
  for (TColorButton* Button : Buttons) {
    const QString Name = Button->objectName();
    // The policy windows' buttons stand apart from the switches; the random event's button
    // stands at the right end.
    Slots.push_back({!Button->isHidden(), Name == "btnDiplomacy", Name == "btnRandomEvent"});
  }
  // Boxes is indexed like Slots. A hidden button is not moved and keeps its last geometry.
  const std::vector<TBox> Boxes = ToolbarBoxes(Slots, FToolbar->width(), FToolbar->height());
  for (std::size_t I = 0; I < Buttons.size(); ++I)
    if (Slots[I].Shown) Buttons[I]->setGeometry(Rect(Boxes[I]));
}

void TGameScreenPlacer::PlaceUnitsTab() {
  const TUnitsTabBoxes B = UnitsTabBoxes(FUnitsTab->width(), FUnitsTab->height(), FGrow);
  Part(*FUnitsTab, "lbUnits")->setGeometry(Rect(B.Units));
  Part(*FUnitsTab, "lbForces")->setGeometry(Rect(B.Forces));
  Part(*FUnitsTab, "pnlUnitControl")->setGeometry(Rect(B.Control));
}

void TGameScreenPlacer::PlaceZoneTab() {
  const TZoneTabBoxes B = ZoneTabBoxes(FZoneTab->width(), FZoneTab->height(), FGrow);
  QWidget* LandZone = Part(*FZoneTab, "pnlLandZone");
  LandZone->setGeometry(Rect(B.LandZone));
  // The land zone's rows grow as their texts do and reach the panel's right edge, so that no
  // text of the zone is cut short; the bonus picture grows in step.
  constexpr const char* MadeBounds = "MadeBounds";
  for (QObject* Child : LandZone->children()) {
    auto* Row = qobject_cast<QLabel*>(Child);
    if (!Row) continue;
    // Only the first pass records the row's geometry as made; each later pass scales from that
    // record.
    if (!Row->property(MadeBounds).isValid()) Row->setProperty(MadeBounds, Row->geometry());
    const QRect Made = Row->property(MadeBounds).toRect();
    const int Left = Grown(Made.left(), FGrow), Top = Grown(Made.top(), FGrow), High = Grown(Made.height(), FGrow);
    // A label with scaled contents is the picture, which grows in width; every other label is a
    // text row.
    const bool Picture = Row->hasScaledContents();
    // A text row runs to two pixels short of the panel's right edge, never below zero width: with
    // the panel 200 wide and Left at 30, the row is 168 wide.
    Row->setGeometry(Left, Top, Picture ? Grown(Made.width(), FGrow) : std::max(0, LandZone->width() - Left - 2), High);
  }
  Part(*FZoneTab, "imZoneFlagMain")->setGeometry(Rect(B.Flag));
  Part(*FZoneTab, "pnlZoneOwned")->setGeometry(Rect(B.Owned));
}

bool TGameScreenPlacer::eventFilter(QObject* Watched, QEvent* Event) {
  // Only a resize of the screen runs Place, which also re-places both tabs.
  if (Event->type() == QEvent::Resize) {
    if (Watched == &FGame) Place();
    if (Watched == FUnitsTab) PlaceUnitsTab();
    if (Watched == FZoneTab) PlaceZoneTab();
  } else if (ShownOrHidden(Event)) {
    PlaceToolbar();
  }
  // false lets every event go on to its widget.
  return false;
}

// Only "btn..." buttons directly on Title are watched, so every show or hide the filter sees
// belongs to one of them.
TTitleButtonPlacer::TTitleButtonPlacer(TElasticPanel& Title) : QObject(&Title), FTitle(Title) {
  for (TColorButton* Button : ButtonsOf(Title))
    if (Button->objectName().startsWith("btn")) Button->installEventFilter(this);
  Place();
}

void TTitleButtonPlacer::Place() {
  std::vector<TColorButton*> Buttons;
  std::vector<bool> Shown;
  for (TColorButton* Button : ButtonsOf(FTitle))
    if (Button->objectName().startsWith("btn")) {
      Buttons.push_back(Button);
      Shown.push_back(!Button->isHidden());
    }
  const std::vector<TBox> Boxes = TitleButtonBoxes(Shown);
  for (std::size_t I = 0; I < Buttons.size(); ++I)
    if (Shown[I]) FTitle.SetDesignedBounds(Buttons[I], Rect(Boxes[I]));
}

bool TTitleButtonPlacer::eventFilter(QObject*, QEvent* Event) {
  if (ShownOrHidden(Event)) Place();
  return false;
}

TScreenFontGrower::TScreenFontGrower(QWidget& Screen, bool TextViews)
    : QObject(&Screen), FScreen(Screen), FTextViews(TextViews) {
  // Only Screen is filtered, so only its own resizes regrow the texts.
  Screen.installEventFilter(this);
  Grow();
}

void TScreenFontGrower::Grow() {
  // The size a text was made with, kept on its widget the first time it is seen; the same for
  // the rows of a list the game draws itself, so that its rows hold their grown text.
  constexpr const char* MadeSize = "MadePixelSize";
  constexpr const char* MadeRowHeight = "MadeItemHeight";
  // A single factor for every widget, taken from the screen's present size.
  const double By = ScreenGrow(FScreen.width(), FScreen.height());
  // findChildren is recursive, so widgets inside panels and tabs are grown too.
  for (QWidget* Widget : FScreen.findChildren<QWidget*>()) {
    auto* List = qobject_cast<TOwnerDrawListBox*>(Widget);
    // Text views count only when the grower was made with TextViews.
    const bool TextView = FTextViews && (qobject_cast<QAbstractItemView*>(Widget) ||
                                         qobject_cast<QPlainTextEdit*>(Widget) || qobject_cast<QAbstractSpinBox*>(Widget));
    const bool Grows = qobject_cast<QLabel*>(Widget) || qobject_cast<TColorButton*>(Widget) ||
                       qobject_cast<TGraphicPanel*>(Widget) || qobject_cast<TColorProgressBar*>(Widget) ||
                       qobject_cast<QTabBar*>(Widget) || qobject_cast<QComboBox*>(Widget) || List || TextView;
    if (!Grows) continue;
    // Icons and columns are grown only for text views, never for the other widgets.
    if (TextView) GrowPicturesAndColumns(*Widget, By);
    if (List) {
      QVariant MadeHeight = List->property(MadeRowHeight);
      // The row height as made is recorded once, so that repeated resizes scale from it.
      if (!MadeHeight.isValid()) {
        MadeHeight = List->ItemHeight();
        List->setProperty(MadeRowHeight, MadeHeight);
      }
      List->SetItemHeight(Grown(MadeHeight.toInt(), By));
    }
    QVariant Made = Widget->property(MadeSize);
    if (!Made.isValid()) {
      // A font not set in pixels (pixelSize <= 0) is neither grown nor recorded, so it is checked
      // again on the next pass.
      if (Widget->font().pixelSize() <= 0) continue;
      Made = Widget->font().pixelSize();
      Widget->setProperty(MadeSize, Made);
    }
    const int Size = Grown(Made.toInt(), By);
    // A widget already at the grown size is left alone, so that an unchanged size causes no
    // setFont.
    if (Widget->font().pixelSize() == Size) continue;
    QFont Font = Widget->font();
    Font.setPixelSize(Size);
    Widget->setFont(Font);
  }
}

bool TScreenFontGrower::eventFilter(QObject*, QEvent* Event) {
  if (Event->type() == QEvent::Resize) Grow();
  return false;
}
