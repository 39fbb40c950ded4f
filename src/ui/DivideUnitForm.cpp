/*
 * Splits a unit's forces between a parent list and a new list before the unit is divided. SetUnit
 * loads the parent list with the unit's counts and empties the new list. Holding an arrow moves
 * one force per step: the press starts the timer, each tick moves one and shortens the interval,
 * and the release stops it. Double-clicking a row moves all forces of that type across. Proceed
 * follows DivideCanProceed, and RefreshForUnit refits the split when the unit changes and closes
 * the window when the split can no longer stand.
 */
#include "ui/DivideUnitForm.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "engine/BrenmoorEngine.h"
#include "engine/Nation.h"
#include "engine/Unit.h"
#include "foundation/Rounding.h"
#include "platform/ThreadTimer.h"
#include "ui/FormParts.h"
#include "ui/UnitLists.h"

namespace {
// The interval set on each press, and the floor the repeat interval shrinks to.
constexpr int FirstRepeat = 500;
constexpr int FastestRepeat = 100;
}  // namespace

// The two lists share what the window's size leaves beside the arrows between them; the
// buttons keep their size, Cancel and Proceed at the bottom right.
TfrmDivideUnit::TfrmDivideUnit() : TGameWindow("frmDivideUnit", "Divide Unit", false, SizeForScreen({400, 300})) {
  setMinimumSize(400, 300);
  auto* Layout = new QGridLayout(this);
  Layout->setContentsMargins(8, 8, 8, 8);
  Layout->setHorizontalSpacing(8);
  Layout->setVerticalSpacing(4);
  const char* Hint = "Create a New Unit by moving some of the Forces out of the Parent Unit.";
  Layout->addWidget(MakeFormLabel(this, "lblHint", Hint, {}), 0, 0, 1, 3);
  Layout->addWidget(MakeFormLabel(this, "lblParent", "Parent Unit", {}), 1, 0);
  Layout->addWidget(MakeFormLabel(this, "lblNew", "New Unit", {}), 1, 2);
  FIcons = MakeUnitIcons(this);
  FParent = MakeForcesList(this, "lbParent", {160, 192}, FIcons, false);
  FNew = MakeForcesList(this, "lbNew", {160, 192}, FIcons, false);
  Layout->addWidget(FParent, 2, 0);
  Layout->addWidget(FNew, 2, 2);
  FRight = MakeFormButton(this, "btnRightArrow", ">>", {});
  FLeft = MakeFormButton(this, "btnLeftArrow", "<<", {});
  auto* Arrows = new QVBoxLayout;
  Arrows->setSpacing(15);
  Arrows->addStretch(1);
  for (TBrenmoorOrderButton* Arrow : {FRight, FLeft}) {
    Arrow->setFixedSize(48, 25);
    Arrows->addWidget(Arrow);
  }
  Arrows->addStretch(1);
  Layout->addLayout(Arrows, 2, 1);
  auto* Cancel = MakeFormButton(this, "btnCancel", "Cancel", {});
  FProceed = MakeFormButton(this, "btnProceed", "Proceed", {});
  Layout->addLayout(CancelProceedRow(Cancel, FProceed), 3, 0, 1, 3);
  // Row 2 takes the extra height; columns 0 and 2 share the extra width equally while the arrow
  // column keeps its size.
  Layout->setRowStretch(2, 1);
  Layout->setColumnStretch(0, 1);
  Layout->setColumnStretch(2, 1);
  FTimer = new TThreadedTimer(this);
  FTimer->setObjectName("timerDivide");
  FTimer->SetInterval(FirstRepeat);
  FTimer->OnTimer = [this](TThreadedTimer*) { TimerTick(); };

  for (TBrenmoorOrderButton* Arrow : {FRight, FLeft}) {
    // Only the left button starts a repeat, but any button's release stops it.
    Arrow->OnMouseDown = [this, Arrow](TGraphicControl*, Qt::MouseButton Button, Qt::KeyboardModifiers, int, int) {
      if (Button == Qt::LeftButton) ArrowDown(Arrow);
    };
    Arrow->OnMouseUp = [this](TGraphicControl*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ArrowUp(); };
  }
  connect(FParent, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* Row) { MoveAll(FParent, FNew, FParent->row(Row)); });
  connect(FNew, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* Row) { MoveAll(FNew, FParent, FNew->row(Row)); });
  Cancel->OnClick = [this](TGraphicControl*) { done(mrCancel); };
  FProceed->OnClick = [this](TGraphicControl*) { done(mrOk); };
}

void TfrmDivideUnit::SetUnit(TUnit* Unit) {
  FUnit = Unit;
  // The owner's index is the key for every quantity in both lists; -1 when there is no owner.
  FOwner = Unit ? Unit->GetOwner() : nullptr;
  FParent->clear();
  FNew->clear();
  TBrenmoorEngine* Engine = Unit ? &Unit->GetEngine() : nullptr;
  FParent->SetBrenmoorEngine(Engine);
  FNew->SetBrenmoorEngine(Engine);
  if (Unit) {
    const int Owner = FOwner ? FOwner->GetIndex() : -1;
    for (int T = 0; T < UnitTypeCount; ++T) FParent->SetQty(T, Owner, Unit->GetCount(T));
  }
  // Shown until the first UpdateProceed, which showEvent runs.
  FProceed->setVisible(true);
}

bool TfrmDivideUnit::BothSidesHaveForces() const { return FParent->count() > 0 && FNew->count() > 0; }

std::string TfrmDivideUnit::NewForcesText() const { return ForceCountsText(Forces().New); }

TDivideForces TfrmDivideUnit::Forces() const {
  TDivideForces F;
  const int Owner = FOwner ? FOwner->GetIndex() : -1;
  for (int T = 0; T < UnitTypeCount; ++T) {
    F.Parent[static_cast<std::size_t>(T)] = FParent->GetQty(T, Owner);
    F.New[static_cast<std::size_t>(T)] = FNew->GetQty(T, Owner);
  }
  return F;
}

void TfrmDivideUnit::UpdateProceed() { FProceed->setVisible(DivideCanProceed(Forces())); }

void TfrmDivideUnit::MoveOne(TBrenmoorForcesListBox* From, TBrenmoorForcesListBox* To) {
  // Needs a current row that is also selected.
  if (!From->currentItem() || !From->currentItem()->isSelected()) return;
  const int Owner = FOwner ? FOwner->GetIndex() : -1;
  const int Type = From->SelectedType();
  std::int32_t Source = From->GetQty(Type, Owner);
  std::int32_t Target = To->GetQty(Type, Owner);
  // MoveOneForce changes both counts in place; on false neither list is touched.
  if (!MoveOneForce(Source, Target)) return;
  From->SetQty(Type, Owner, Source);
  To->SetQty(Type, Owner, Target);
}

void TfrmDivideUnit::MoveAll(TBrenmoorForcesListBox* From, TBrenmoorForcesListBox* To, int Row) {
  if (Row < 0) return;
  const int Owner = FOwner ? FOwner->GetIndex() : -1;
  const int Type = From->TypeOf(Row);
  std::int32_t Source = From->GetQty(Type, Owner);
  std::int32_t Target = To->GetQty(Type, Owner);
  MoveAllForces(Source, Target);
  From->SetQty(Type, Owner, Source);
  To->SetQty(Type, Owner, Target);
  // MoveAll updates Proceed itself; for MoveOne, StepHeldArrow does it.
  UpdateProceed();
}

void TfrmDivideUnit::ArrowDown(TBrenmoorOrderButton* Arrow) {
  FHeldArrow = Arrow;
  FHeldArrowStepped = false;
  // Disabled, reset and enabled again, so a new press always starts from FirstRepeat even if the
  // timer is still running.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(FirstRepeat);
  FTimer->SetEnabled(true);
}

void TfrmDivideUnit::ArrowUp() {
  // A quick click's release can come before the timer's first tick (both in one round of the
  // window system's events): the click still moves one.
  if (FHeldArrow && !FHeldArrowStepped) StepHeldArrow();
  FHeldArrow = nullptr;
  FTimer->SetEnabled(false);
}

void TfrmDivideUnit::StepHeldArrow() {
  // Set before moving, so ArrowUp knows this press has already moved a force.
  FHeldArrowStepped = true;
  if (FHeldArrow == FRight)
    MoveOne(FParent, FNew);
  else if (FHeldArrow == FLeft)
    MoveOne(FNew, FParent);
  UpdateProceed();
  // Keeps a selected row in each non-empty list, e.g. after a type's row empties, so the next step
  // has something to move.
  for (TBrenmoorForcesListBox* List : {FNew, FParent})
    if (List->count() > 0 && List->selectedItems().isEmpty()) List->setCurrentRow(0);
}

void TfrmDivideUnit::TimerTick() {
  StepHeldArrow();
  // Each tick cuts the interval by a fifth, rounded half to even, down to FastestRepeat: 500, 400,
  // 320, 256, 205, 164, 131, 105, then 84 is raised to 100.
  FTimer->SetInterval(std::max(RoundHalfEven32(FTimer->Interval() * 0.8), FastestRepeat));
}

void TfrmDivideUnit::RefreshForUnit(TUnit* Unit) {
  TDivideForces F = Forces();
  // The split is refitted only when the unit has a zone that is not embattled; otherwise the lists
  // keep their counts.
  if (Unit && Unit->GetZone() && !Unit->GetZone()->GetEmbattled()) {
    const TDivideForces Old = F;
    FitDivideToUnit(F, *Unit);
    const int Owner = FOwner ? FOwner->GetIndex() : -1;
    for (std::size_t T = 0; T < UnitTypeCount; ++T) {
      // Only the types whose count changed are written back.
      if (F.New[T] != Old.New[T]) FNew->SetQty(static_cast<int>(T), Owner, F.New[T]);
      if (F.Parent[T] != Old.Parent[T]) FParent->SetQty(static_cast<int>(T), Owner, F.Parent[T]);
    }
  }
  if (!DivideStaysOpen(Unit, F)) {
    // FUnit is cleared before the window closes with Cancel.
    FUnit = nullptr;
    done(mrCancel);
  }
  UpdateProceed();
}

void TfrmDivideUnit::showEvent(QShowEvent* Event) {
  TGameWindow::showEvent(Event);
  UpdateProceed();
  // The first parent row is selected, so the right arrow can act at once.
  if (FParent->count() > 0) FParent->setCurrentRow(0);
}

void TfrmDivideUnit::hideEvent(QHideEvent* Event) {
  // Stops the repeat on hiding; a press still held with no step yet still moves one force here.
  ArrowUp();
  TGameWindow::hideEvent(Event);
}
