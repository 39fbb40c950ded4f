/*
 * Builds the widgets of the game windows, each as a child of the given parent, which owns it, with
 * its object name, place and the game's looks. Also finds the artwork's pictures by name in the
 * program folder. MakeUnitIcons makes the hidden icon grid that MakeForcesList hands to each list
 * to draw its rows.
 */
#include "ui/FormParts.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>

#include "controls/CellImage.h"
#include "controls/ElasticPanel.h"
#include "gamemap/GameArt.h"
#include "platform/Fonts.h"
#include "platform/TextCodec.h"
#include "platform/WidgetUtils.h"
#include "ui/UnitLists.h"

QLabel* MakeFormLabel(QWidget* Parent, const char* Name, const QString& Text, const QRect& Place) {
  auto* Label = new QLabel(Text, Parent);
  Label->setObjectName(Name);
  Label->setGeometry(Place);
  return Label;
}

TBrenmoorOrderButton* MakeFormButton(QWidget* Parent, const char* Name, const QString& Caption, const QRect& Place,
                                     int Tag) {
  auto* Button = new TBrenmoorOrderButton(Parent);
  Button->setObjectName(Name);
  Button->SetCaption(Caption);
  Button->setGeometry(Place);
  // Tag defaults to 0 in the header, so buttons made without one all carry 0.
  SetComponentTag(Button, Tag);
  return Button;
}

QLabel* MakeGreenLabel(QWidget* Parent, const char* Name, const QRect& Place, int Size) {
  auto* Label = new QLabel(Parent);
  Label->setObjectName(Name);
  Label->setGeometry(Place);
  Label->setFont(GameFont("Arial", Size, true));
  Label->setStyleSheet("color: rgb(0,255,0); background: transparent;");
  return Label;
}

QString GamePicturePath(const std::string& Name) {
  // The artwork's relative path from GameArt is resolved against the executable's folder, not the
  // working directory, so pictures load wherever the game is started from.
  return QDir(QCoreApplication::applicationDirPath()).filePath(ToQString(GameArt::PicturePath(Name)));
}

// A missing or unreadable file gives a null pixmap rather than an error.
QPixmap LoadGamePicture(const char* Name) { return QPixmap(GamePicturePath(Name)); }

TCellImage* MakeUnitIcons(QWidget* Parent) {
  auto* Icons = new TCellImage(Parent);
  // The object name and the picture both come from the third icon sheet. The grid is cut into
  // UnitTypeCount columns and TallyRowCount rows.
  Icons->setObjectName(GameArt::IconSheets[2]);
  Icons->SetPicture(LoadGamePicture(GameArt::IconSheets[2]));
  Icons->SetNumCellsX(UnitTypeCount);
  Icons->SetNumCellsY(TallyRowCount);
  // The grid is created hidden, and the forces lists draw its cells.
  Icons->hide();
  return Icons;
}

TBrenmoorForcesListBox* MakeForcesList(QWidget* Parent, const char* Name, QSize MinSize, TCellImage* Icons, bool KeepZero) {
  auto* List = new TBrenmoorForcesListBox(Parent);
  List->setObjectName(Name);
  List->setMinimumSize(MinSize);
  List->SetCellForces(Icons);
  List->SetKeepZeroForces(KeepZero);
  return List;
}

TElasticPanel* MakeInnerPanel(QWidget* Parent, const char* Name, const QRect& Designed) {
  auto* Panel = new TElasticPanel(Parent);
  Panel->setObjectName(Name);
  Panel->setFrameStyle(QFrame::NoFrame);
  Panel->setGeometry(Designed);
  return Panel;
}

QHBoxLayout* CancelProceedRow(TBrenmoorOrderButton* Cancel, TBrenmoorOrderButton* Proceed) {
  // Retaining the size of Proceed while it is hidden keeps the layout from reflowing, so Cancel
  // stays where it was.
  QSizePolicy Kept = Proceed->sizePolicy();
  Kept.setRetainSizeWhenHidden(true);
  Proceed->setSizePolicy(Kept);
  auto* Row = new QHBoxLayout;
  Row->setSpacing(10);
  // The stretch comes first and pushes both buttons to the row's right end, Cancel before Proceed,
  // 10 pixels apart.
  Row->addStretch(1);
  for (TBrenmoorOrderButton* Button : {Cancel, Proceed}) {
    Button->setFixedSize(75, 25);
    Row->addWidget(Button);
  }
  return Row;
}
