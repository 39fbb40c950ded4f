/*
 * Lets the player set how many forces of each buildable type go into a new unit of a given kind,
 * and shows the unit cost, total cost, resources available and turns to complete. Prepare fills
 * the forces list with the types BuildableTypes offers, each at quantity 0, and selects the first
 * row. Choosing a row loads its quantity into the spin box, and editing the spin box writes the
 * value back to that row. Each change reruns EstimateBuild, which also decides whether Proceed is
 * shown. FSettingSpin keeps changes made by code from being written back.
 */
#include "ui/BuildUnitForm.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "controls/GraphicPanel.h"
#include "engine/BrenmoorEngine.h"
#include "engine/BrenmoorZone.h"
#include "engine/Nation.h"
#include "foundation/NumberText.h"
#include "ui/FormParts.h"
#include "ui/UnitLists.h"

namespace {
// A lowered panel of one figure, as high as designed; the window's layout gives its width.
TGraphicPanel* MakePanel(QWidget* Parent, const char* Name) {
  auto* Panel = new TGraphicPanel(Parent);
  Panel->setObjectName(Name);
  Panel->setFixedHeight(30);
  Panel->SetBevelOuter(bvLowered);
  return Panel;
}
void ShowFigure(TGraphicPanel* Panel, const char* Caption, std::int64_t Value) {
  // Caption and value joined by one space, e.g. "Total Cost:" and 120 give "Total Cost: 120".
  Panel->SetCaption(QString("%1 %2").arg(Caption).arg(Value));
}
}  // namespace

// The forces list and the column of the quantity and its figures share the window's width; the
// list takes its height; the buttons keep their size, at the bottom right.
TfrmBuildUnit::TfrmBuildUnit() : TGameWindow("frmBuildUnit", "Build Unit", false, SizeForScreen({420, 330})) {
  // The minimum matches the designed size, so the layout never has to squeeze the panels below it.
  setMinimumSize(420, 330);
  auto* Layout = new QGridLayout(this);
  Layout->setContentsMargins(8, 8, 8, 8);
  Layout->setHorizontalSpacing(12);
  Layout->setVerticalSpacing(10);
  Layout->addWidget(
      MakeFormLabel(this, "lblHint", "Select the number of Forces that will be contained within this new Unit.", {}),
      0, 0, 1, 2);
  FIcons = MakeUnitIcons(this);
  FForces = MakeForcesList(this, "lbForces", {200, 244}, FIcons, true);
  // The list spans rows 1 to 6 of column 0, beside the quantity row and the four figure panels.
  Layout->addWidget(FForces, 1, 0, 6, 1);
  auto* Quantity = new QHBoxLayout;
  Quantity->setSpacing(8);
  Quantity->addWidget(MakeFormLabel(this, "lblQuantity", "Quantity:", {}));
  FQty = new QSpinBox(this);
  FQty->setObjectName("spinQty");
  FQty->setFixedHeight(24);
  // Typed values are clamped to 0..MaxBuildQuantity by the spin box.
  FQty->setRange(0, MaxBuildQuantity);
  Quantity->addWidget(FQty, 1);
  Layout->addLayout(Quantity, 1, 1);
  FUnitCost = MakePanel(this, "gpnlUnitCost");
  FCost = MakePanel(this, "gpnlCost");
  FAvailable = MakePanel(this, "gpnlAvailable");
  FETA = MakePanel(this, "gpnlETA");
  int Row = 2;
  // Rows 2 to 5 of column 1, in the order unit cost, total cost, available, turns.
  for (TGraphicPanel* Panel : {FUnitCost, FCost, FAvailable, FETA}) Layout->addWidget(Panel, Row++, 1);
  auto* Cancel = MakeFormButton(this, "btnCancel", "Cancel", {});
  FProceed = MakeFormButton(this, "btnProceed", "Proceed", {});
  Layout->addLayout(CancelProceedRow(Cancel, FProceed), 7, 0, 1, 2);
  // Row 6 holds only the list's lower part, so extra height lengthens the list while the panels
  // keep their size at the top.
  Layout->setRowStretch(6, 1);
  Layout->setColumnStretch(0, 1);
  Layout->setColumnStretch(1, 1);

  connect(FForces, &QListWidget::itemSelectionChanged, this, [this] { ChooseRow(); });
  connect(FForces, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { TakeMostAffordable(); });
  connect(FQty, &QSpinBox::valueChanged, this, [this](int Value) { QuantityChanged(Value); });
  FQty->installEventFilter(this);
  // A double-click on the spin box's text area is delivered to its inner line edit, so that edit
  // is watched too.
  FQty->findChild<QLineEdit*>()->installEventFilter(this);
  Cancel->OnClick = [this](TGraphicControl*) { done(mrCancel); };
  FProceed->OnClick = [this](TGraphicControl*) { done(mrOk); };
}

// -1 when no nation is set; this index is the owner key for every quantity stored in the list.
int TfrmBuildUnit::Owner() const { return FNation ? FNation->GetIndex() : -1; }

void TfrmBuildUnit::Prepare(TUnitKind Kind, TNation* Nation, TBrenmoorZone* Zone) {
  FKind = Kind;
  FNation = Nation;
  FZone = Zone;
  setWindowTitle(QString("Build ") + UnitKindNames[Kind]);
  FForces->clear();
  // The engine is passed before any SetQty call; with no nation the list gets none.
  FForces->SetBrenmoorEngine(Nation ? &Nation->GetEngine() : nullptr);
  if (Nation && Zone)
    for (const std::int32_t T : BuildableTypes(Nation->GetEngine(), *Nation, *Zone, Kind)) FForces->SetQty(T, Owner(), 0);
  // SetSpin resets the spin box without QuantityChanged writing 0 to some row.
  SetSpin(0);
  if (FForces->count() > 0) FForces->setCurrentRow(0);
  ChooseRow();
}

TForceCounts TfrmBuildUnit::Quantities() const {
  TForceCounts Counts{};
  // One entry per unit type, all read for the same owner.
  for (int T = 0; T < UnitTypeCount; ++T) Counts[static_cast<std::size_t>(T)] = FForces->GetQty(T, Owner());
  return Counts;
}

void TfrmBuildUnit::UpdateCost() {
  if (!FNation || !FZone) return;
  // The result is kept in FEstimate; the unit cost panel is set by ChooseRow instead, since it
  // depends only on the selected type.
  FEstimate = EstimateBuild(FNation->GetEngine(), *FZone, FKind, Quantities());
  ShowFigure(FCost, "Total Cost:", FEstimate.CostShown);
  ShowFigure(FAvailable, "Resources Available:", FEstimate.Available);
  ShowFigure(FETA, "Turns to Complete:", FEstimate.Turns);
  FProceed->setVisible(FEstimate.CanProceed);
}

void TfrmBuildUnit::ChooseRow() {
  const int Type = FForces->SelectedType();
  // Through SetSpin, so loading the row's quantity does not fire QuantityChanged and write the
  // same value back.
  SetSpin(FForces->GetQty(Type, Owner()));
  FUnitCost->SetCaption(QString("Unit Cost: %1").arg(UnitTypes[static_cast<std::size_t>(Type)].Resources));
  UpdateCost();
}

void TfrmBuildUnit::QuantityChanged(int Value) {
  // Without a chosen type there is nothing to set (the quantity would go to a type not offered).
  if (FSettingSpin || !FForces->currentItem()) return;
  FForces->SetQty(FForces->SelectedType(), Owner(), Value);
  UpdateCost();
}

void TfrmBuildUnit::TakeMostAffordable() {
  if (!FNation || !FZone || !FForces->currentItem()) return;
  // Set directly, not through SetSpin, so valueChanged reaches QuantityChanged, which stores the
  // value for the selected type and recomputes the cost; an unchanged value emits nothing.
  FQty->setValue(MostAffordableQuantity(FNation->GetEngine(), *FZone, FKind, Quantities(), FForces->SelectedType()));
}

void TfrmBuildUnit::SetSpin(int Value) {
  // Stays true only while setValue runs, which is when valueChanged fires synchronously.
  FSettingSpin = true;
  FQty->setValue(Value);
  FSettingSpin = false;
}

bool TfrmBuildUnit::eventFilter(QObject* Watched, QEvent* Event) {
  // The base filter still gets the event, so the double-click goes on to its normal handling.
  if (Event->type() == QEvent::MouseButtonDblClick) TakeMostAffordable();
  return TGameWindow::eventFilter(Watched, Event);
}
