/*
 * Scales a panel's direct children in proportion to the panel's size. Loaded records each child's
 * designed rectangle and the designed size; then every resizeEvent calls Rescale, which sends each
 * recorded child through Place. Place turns the designed rectangle into the current one, one axis
 * at a time. SetDesignedBounds replaces one child's designed rectangle, and before Loaded it only
 * sets the child's raw geometry.
 */
#include "controls/ElasticPanel.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QResizeEvent>
#include <algorithm>

#include "foundation/Rounding.h"
#include "platform/WidgetUtils.h"

TElasticPanel::TElasticPanel(QWidget* Parent) : QFrame(Parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
}

void TElasticPanel::Loaded() {
  FRects.clear();
  // Only direct children count, and top-level windows parented here are skipped; each is held in a
  // QPointer, so one deleted later is skipped by Rescale.
  for (QObject* Child : children())
    if (auto* Control = qobject_cast<QWidget*>(Child); Control && !Control->isWindow())
      FRects.push_back({Control, Control->geometry()});
  // A designed size left at 0 takes the current size, so a Rescale at the loaded size gives a
  // ratio of 1 and moves nothing.
  if (FDTWidth <= 0) FDTWidth = width();
  if (FDTHeight <= 0) FDTHeight = height();
  FReference = QSize(FDTWidth, FDTHeight);
  FReady = true;
}

void TElasticPanel::SetDesignedBounds(QWidget* Child, const QRect& Bounds) {
  const auto It = std::find_if(FRects.begin(), FRects.end(), [Child](const TRectHolder& H) { return H.Child == Child; });
  if (It != FRects.end())
    It->Bounds = Bounds;
  else
    FRects.push_back({Child, Bounds});
  // An axis the panel does not scale keeps the new bounds as they are.
  Child->setGeometry(Bounds);
  // Before Loaded there is no reference size yet, so only the raw bounds set above apply.
  if (FReady) Place(Child, Bounds);
}

void TElasticPanel::Rescale() {
  if (!FReady) return;
  for (const TRectHolder& Holder : FRects)
    if (Holder.Child) Place(Holder.Child, Holder.Bounds);
}

void TElasticPanel::Place(QWidget* Child, const QRect& R) {
  const bool Horizontal = FElasticHorizontal && FReference.width() > 0;
  const bool Vertical = FElasticVertical && FReference.height() > 0;
  // For example, a designed width of 400 in a panel 600 wide gives RX = 1.5; a child designed at
  // left 10, width 101 goes to left 15 and width 151.5, which rounds to 152, the even neighbour.
  const double RX = Horizontal ? static_cast<double>(width()) / FReference.width() : 1.0;
  const double RY = Vertical ? static_cast<double>(height()) / FReference.height() : 1.0;
  QRect Bounds = Child->geometry();
  int Left = Bounds.left(), Top = Bounds.top(), Width = Bounds.width(), Height = Bounds.height();
  if (Horizontal) {
    Left = RoundHalfEven32(R.left() * RX);
    Width = RoundHalfEven32(R.width() * RX);
  }
  if (Vertical) {
    Top = RoundHalfEven32(R.top() * RY);
    const bool IsEdit = qobject_cast<QLineEdit*>(Child) || qobject_cast<QAbstractSpinBox*>(Child);
    // A child tagged -1 keeps its current height but still moves to its scaled top.
    const bool KeepsHeight = ComponentTag(Child) == -1 || (IsEdit && !FResizeEditHeights);
    if (!KeepsHeight) Height = RoundHalfEven32(R.height() * RY);
  }
  // Geometry is set only when something changed, so repeated rescales at one size cause no extra
  // move or resize events.
  if (Left != Bounds.left() || Top != Bounds.top() || Width != Bounds.width() || Height != Bounds.height())
    Child->setGeometry(Left, Top, Width, Height);
}

void TElasticPanel::resizeEvent(QResizeEvent* Event) {
  QFrame::resizeEvent(Event);
  Rescale();
}
