/*
 * Dialog in which the current nation picks another nation and an action against it. Each row of
 * lbNations holds a TNation pointer in its user data, and DrawNation paints every row itself:
 * flag, name, and a relation line coloured by RelationColor. Choosing a row updates the stability
 * bar and whether Declare War is offered. Each action button carries its index in
 * DiplomaticActionCaptions as its tag, and that tag becomes Action when the window closes.
 */
#include "ui/DiplomacyForm.h"

#include <QFontMetrics>
#include <QPainter>

#include "controls/CellImage.h"
#include "controls/ColorProgressBar.h"
#include "controls/OwnerDrawListBox.h"
#include "engine/Nation.h"
#include "screens/PolicyRules.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"
#include "platform/WidgetUtils.h"
#include "ui/FormParts.h"
#include "ui/UnitLists.h"

namespace {
constexpr int DeclareWarTag = 11;
}  // namespace

TfrmDiplomacy::TfrmDiplomacy() : TGameWindow("frmDiplomacy", "Diplomacy/Espionage Options", false, {420, 320}) {
  // The size is fixed because every child is placed by absolute geometry.
  setFixedSize(420, 320);
  MakeFormLabel(this, "lblSelectNation", "Select a Nation", {8, 8, 240, 18});
  FNations = new TOwnerDrawListBox(this);
  FNations->setObjectName("lbNations");
  FNations->setGeometry(8, 28, 256, 252);
  // With default drawing off, DrawNation alone paints each row; odSelected in the state becomes
  // its Selected flag.
  FNations->SetDefaultDrawing(false);
  FNations->OnCustomDraw = [this](TOwnerDrawListBox*, QPainter& Canvas, int Index, const QRect& Rect,
                                  TOwnerDrawState State) { DrawNation(Canvas, Index, Rect, State & odSelected); };
  MakeFormLabel(this, "lblChooseAction", "Choose an Action", {276, 8, 136, 18});
  for (int A = 0; A < static_cast<int>(DiplomaticActionCaptions.size()); ++A) {
    const QString Name = QString("btnAction%1").arg(A);
    auto* Button = MakeFormButton(this, Name.toLatin1().constData(), DiplomaticActionCaptions[static_cast<std::size_t>(A)],
                                  {276, 28 + A * 28, 136, 25}, A);
    Button->OnClick = [this, Button](TGraphicControl*) { ActionClick(Button); };
  }
  FDeclareWar = MakeFormButton(this, "btnDeclareWar", "Declare War", {276, 256, 136, 25}, DeclareWarTag);
  FDeclareWar->SetFontColor(QColor(255, 0, 0));
  FDeclareWar->OnClick = [this](TGraphicControl*) { DeclareWarClick(); };
  MakeFormLabel(this, "lblStability", "Stability:", {8, 290, 64, 18});
  FStability = new TColorProgressBar(this);
  FStability->setObjectName("progStability");
  FStability->setGeometry(72, 290, 121, 17);
  // The bar is split into low, medium and high bands at 33 and 66.
  FStability->SetValueLow(33);
  FStability->SetValueMedium(66);
  auto* Cancel = MakeFormButton(this, "btnCancel", "Cancel", {337, 288, 75, 25});
  Cancel->OnClick = [this](TGraphicControl*) { done(mrCancel); };
  connect(FNations, &QListWidget::itemSelectionChanged, this, [this] { ChooseNation(); });
}

void TfrmDiplomacy::SetCellFlags(TCellImage* Value) {
  FFlags = Value;
  // Repaints so rows already listed get their flags.
  FNations->viewport()->update();
}

void TfrmDiplomacy::ClearNations() { FNations->clear(); }

void TfrmDiplomacy::AddNation(TNation* Nation) {
  auto* Row = new QListWidgetItem(ToQString(Nation->GetName()));
  // The pointer is stored as is; the row neither owns the nation nor keeps it alive.
  Row->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(Nation)));
  FNations->addItem(Row);
}

TNation* TfrmDiplomacy::NationOf(int Row) const {
  const QListWidgetItem* Item = FNations->item(Row);
  // nullptr for a row index outside the list.
  return Item ? static_cast<TNation*>(Item->data(Qt::UserRole).value<void*>()) : nullptr;
}

void TfrmDiplomacy::SelectNation(TNation* Nation) {
  for (int I = 0; I < FNations->count(); ++I)
    if (NationOf(I) == Nation) FNations->setCurrentRow(I);
}

TNation* TfrmDiplomacy::ChosenNation() const {
  const int Row = FNations->currentRow();
  // A current row can exist without being selected, so both are required.
  return Row >= 0 && FNations->item(Row)->isSelected() ? NationOf(Row) : nullptr;
}

void TfrmDiplomacy::showEvent(QShowEvent* Event) {
  TGameWindow::showEvent(Event);
  if (FCurrent) setWindowTitle(ToQString("Diplomatic/Espionage Actions - " + FCurrent->GetName()));
  // Offered to a nation that may attack without war; once a nation is chosen, only against it
  // when the war is not already there or impossible.
  FDeclareWar->setVisible(FCurrent && FCurrent->GetAttackWithoutWar());
  // With a nation chosen, ChooseNation replaces the visibility set above with DeclareWarOffered.
  if (ChosenNation()) ChooseNation();
}

void TfrmDiplomacy::DrawNation(QPainter& Canvas, int Index, const QRect& Rect, bool Selected) {
  const TNation* Nation = NationOf(Index);
  if (!Nation) return;
  if (FFlags)
    if (const QPixmap* Flag = FFlags->GetCell(Nation->GetIndex(), 0)) Canvas.drawPixmap(Rect.topLeft(), *Flag);
  // The baseline is the top plus the ascent, so the text's top sits on the row's top.
  Canvas.drawText(Rect.left() + 35, Rect.top() + QFontMetrics(Canvas.font()).ascent(), ToQString(Nation->GetName()));
  // Without a current nation there is no relation to show, so only flag and name are drawn.
  if (!FCurrent) return;
  QFont Small("Arial");
  Small.setPointSize(8);
  Canvas.setFont(Small);
  switch (RelationColor(FCurrent->GetRelation(Nation), FCurrent->RelationText(Nation), Selected)) {
    case rcWhite: Canvas.setPen(Qt::white); break;
    case rcGreen: Canvas.setPen(QColor(0, 128, 0)); break;
    case rcRed: Canvas.setPen(QColor(255, 0, 0)); break;
    case rcFontColor: Canvas.setPen(FNations->FontColor()); break;
  }
  const QString Text = ToQString(RelationLineText(*FCurrent, *Nation));
  const QFontMetrics Metrics(Small);
  // Right-aligned 4 pixels inside the edge: with Rect.right() 255 and a text 60 wide, x = 256 - 4
  // - 60 = 192.
  Canvas.drawText(Rect.right() + 1 - 4 - Metrics.horizontalAdvance(Text), Rect.top() + 2 + Metrics.ascent(), Text);
}

void TfrmDiplomacy::ChooseNation() {
  const TNation* Chosen = ChosenNation();
  // The bar drops to 0 when no nation is chosen.
  FStability->SetValue(Chosen ? Chosen->GetStability() : 0);
  FDeclareWar->setVisible(DeclareWarOffered(FCurrent, Chosen));
}

void TfrmDiplomacy::ActionClick(TBrenmoorOrderButton* Button) {
  TNation* Chosen = ChosenNation();
  if (!Chosen) {
    Prompter().ShowMessage(SelectNationFirst);
    return;
  }
  FTarget = Chosen;
  FAction = ComponentTag(Button);
  done(mrOk);
}

void TfrmDiplomacy::DeclareWarClick() {
  TNation* Chosen = ChosenNation();
  // A refusal is shown and the window stays open with nothing recorded.
  if (const auto Refusal = DeclareWarRefusal(FCurrent, Chosen)) {
    Prompter().ShowMessage(*Refusal);
    return;
  }
  // Declining the confirmation also leaves the window open and Target and Action unchanged.
  if (!Prompter().Confirm(DeclareWarQuestion(*Chosen))) return;
  FTarget = Chosen;
  // -1 marks a declaration of war, and mrYes tells it apart from the actions' mrOk.
  FAction = -1;
  done(mrYes);
}
