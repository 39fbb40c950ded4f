// The game screen's status bar, built in code, and the artwork's pictures it and the toolbar
// show.
#include "ui/GameBars.h"

#include <QComboBox>
#include <QLabel>

#include "controls/ElasticPanel.h"
#include "controls/TransparentGlyph.h"
#include "platform/Fonts.h"
#include "ui/FormParts.h"

namespace {

// Every status text is the green bold label at size 12.
QLabel* StatusLabel(QWidget* Parent, const char* Name, const QRect& Bounds) {
  return MakeGreenLabel(Parent, Name, Bounds, 12);
}

// Scaled contents make flags and the 16 by 16 icons fill their boxes whatever size the pictures
// are.
QLabel* StatusImage(QWidget* Parent, const char* Name, const QRect& Bounds) {
  auto* Image = new QLabel(Parent);
  Image->setObjectName(Name);
  Image->setGeometry(Bounds);
  Image->setScaledContents(true);
  return Image;
}

}  // namespace

// The bar is a 632 by 24 strip at y 425 in the game panel's designed coordinates, and the panel
// scales it with the rest. Only the resources and value images get pictures here, while both flags
// are left empty for the main window.
void TGameBars::MakeStatusBar(TElasticPanel& Game, const std::function<QImage(const QString&)>& LoadArt) {
  auto* Bar = new TElasticPanel(&Game);
  StatusBar = Bar;
  Bar->setObjectName("pnlStatusBar");
  Bar->setGeometry(0, 425, 632, 24);
  Bar->setAutoFillBackground(true);
  QPalette Colors = Bar->palette();
  Colors.setColor(QPalette::Window, Qt::black);
  Bar->setPalette(Colors);
  PlayerFlag = StatusImage(Bar, "imPlayerFlag", {3, 3, 24, 18});
  Nations = new QComboBox(Bar);
  Nations->setObjectName("cmbCurrentNation");
  Nations->setGeometry(30, 1, 120, 22);
  Nations->setFont(GameFont("Arial", 11, true));
  Nations->setStyleSheet("QComboBox { color: rgb(0,255,0); background: rgb(0,64,0); border: 1px solid rgb(0,255,0); }"
                         "QComboBox QAbstractItemView { color: rgb(0,255,0); background: black; }");
  ResourcesPicture = StatusImage(Bar, "imNationResources", {156, 4, 16, 16});
  ResourcesPicture->setToolTip("Resources");
  Resources = StatusLabel(Bar, "lblNationResources", {172, 2, 84, 20});
  ValuePicture = StatusImage(Bar, "imNationValue", {258, 4, 16, 16});
  ValuePicture->setToolTip("World domination");
  Score = StatusLabel(Bar, "lblNationScore", {274, 2, 50, 20});
  Date = StatusLabel(Bar, "lblDate", {326, 2, 128, 20});
  ZoneFlag = StatusImage(Bar, "imZoneFlag", {456, 3, 24, 18});
  ZoneName = StatusLabel(Bar, "lblZoneName", {484, 2, 146, 20});
  // Each picture is looked up by the image's own object name, so those names are also the
  // artwork's keys and must not be renamed alone.
  for (QLabel* Image : {ResourcesPicture, ValuePicture})
    Image->setPixmap(MakeGlyphTransparent(QPixmap::fromImage(LoadArt(Image->objectName()))));
  // Loaded comes only after all the bar's children exist, as the elastic panel requires.
  Bar->Loaded();
}

// The flag comes first, then the two texts, then the two pictures, with the chooser last.
std::array<QWidget*, 6> TGameBars::NationControls() const {
  return {PlayerFlag, Resources, Score, ResourcesPicture, ValuePicture, Nations};
}
