#pragma once
// What the game's order and policy windows are built from: their modal results, labels and
// order buttons, the row of their Cancel and Proceed buttons, and the pictures they load by name
// from the program folder.
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>
#include <string>

class QHBoxLayout;
class TBrenmoorOrderButton;
class TCellImage;
class TElasticPanel;
class TBrenmoorForcesListBox;

// The results a game window closes with: Cancel is also what closing it any other way gives.
enum TModalResult { mrCancel = QDialog::Rejected, mrOk = QDialog::Accepted, mrYes = 6 };

QLabel* MakeFormLabel(QWidget* Parent, const char* Name, const QString& Text, const QRect& Place);
// A label of the game screen: bold Arial of Size in green on a clear background.
QLabel* MakeGreenLabel(QWidget* Parent, const char* Name, const QRect& Place, int Size);
// A panel without a frame on Parent at Designed that scales its children to the size it is
// given; its maker calls Loaded once they are made.
TElasticPanel* MakeInnerPanel(QWidget* Parent, const char* Name, const QRect& Designed);
// A push button whose Tag is Tag.
TBrenmoorOrderButton* MakeFormButton(QWidget* Parent, const char* Name, const QString& Caption, const QRect& Place,
                                     int Tag = 0);
// The row of a window's Cancel and Proceed buttons, at their designed size against the row's
// right end; Cancel keeps its place while Proceed is hidden.
QHBoxLayout* CancelProceedRow(TBrenmoorOrderButton* Cancel, TBrenmoorOrderButton* Proceed);
// The full path of a picture of the game's artwork by its name ("imGreenBullet"...), in the
// program folder; the main window and the game's windows all load their pictures from here.
QString GamePicturePath(const std::string& Name);
// The picture of that name from the game's artwork in the program folder (null when missing).
QPixmap LoadGamePicture(const char* Name);
// A hidden grid of the unit-type icons (16 types across, 8 colour slots down) owned by Parent.
TCellImage* MakeUnitIcons(QWidget* Parent);
// A list of a unit's forces drawn with Icons (from MakeUnitIcons), at least MinSize; with
// KeepZero its rows stay when their count falls to 0.
TBrenmoorForcesListBox* MakeForcesList(QWidget* Parent, const char* Name, QSize MinSize, TCellImage* Icons, bool KeepZero);
