/*
 * Fills and shows one random event in a fixed 440 by 330 window: a picture at the top left, the
 * title and effects beside it, and the history in a read-only memo below. The constructor lays the
 * controls out once. ShowRandomEvent refills them for each event before the window is run, and
 * moves the texts left when no picture loads.
 */
#include "ui/EventForm.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "engine/GameRecords.h"
#include "platform/Fonts.h"
#include "platform/TextCodec.h"
#include "ui/FormParts.h"
#include "ui/UnitLists.h"

// The designed right edge of the texts is 432, eight short of the width, and ShowRandomEvent keeps
// that edge when it moves them.
TfrmEvent::TfrmEvent() : TGameWindow("frmEvent", "Event", false, {440, 330}) {
  setFixedSize(440, 330);
  FImage = MakeFormLabel(this, "imImage", "", {8, 8, 160, 120});
  FImage->setScaledContents(true);
  FImage->setFrameShape(QFrame::Box);
  FDescription = MakeFormLabel(this, "lblDescription", "", {176, 8, 256, 24});
  FDescription->setFont(GameFont("Arial", 16, true));
  FDescription->setWordWrap(true);
  FEffects = MakeFormLabel(this, "lblEffects", "", {176, 36, 256, 92});
  FEffects->setWordWrap(true);
  FEffects->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FHistorical = new QPlainTextEdit(this);
  FHistorical->setObjectName("memoHistorical");
  FHistorical->setGeometry(8, 136, 424, 150);
  FHistorical->setReadOnly(true);
  // The button that takes the focus, so the memo shows no caret.
  FFocus = MakeFormButton(this, "btnFocus", "", {0, 0, 0, 0});
  FFocus->setFocusPolicy(Qt::StrongFocus);
  auto* Close = MakeFormButton(this, "btnClose", "Close", {357, 296, 75, 25});
  // Close gives mrOk, while closing the window any other way gives mrCancel.
  Close->OnClick = [this](TGraphicControl*) { done(mrOk); };
}

void TfrmEvent::ShowRandomEvent(const TRandomEvent& Event, const QString& PictureFile) {
  const QPixmap Picture = !PictureFile.isEmpty() && QFileInfo(PictureFile).isFile() ? QPixmap(PictureFile) : QPixmap();
  FImage->setPixmap(Picture);
  // Without a picture its box goes and the texts take its place.
  FImage->setVisible(!Picture.isNull());
  // With a picture the texts start at 176, eight past the picture's right edge at 168. Without one
  // they start at 8 and widen from 256 to 424.
  const int TextLeft = Picture.isNull() ? 8 : 176;
  FDescription->setGeometry(TextLeft, 8, 432 - TextLeft, 24);
  FEffects->setGeometry(TextLeft, 36, 432 - TextLeft, 92);
  FDescription->setText(ToQString(Event.Title));
  FEffects->setText(ToQString(Event.GetDescription()));
  FHistorical->setPlainText(ToQString(Event.History));
  // Each event's history opens at its top, whatever the last memo was scrolled to.
  FHistorical->verticalScrollBar()->setValue(0);
  FFocus->setFocus();
}
