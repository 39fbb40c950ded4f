// The set-up's choice of each major power's script file, and the navigator window's marks on the small map.
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSaveFile>
#include <QTextBlock>

#include "controls/ColMemo.h"
#include "controls/ColorButton.h"
#include "controls/ElasticPanel.h"
#include "controls/GraphicPanel.h"
#include "engine/BrenmoorEngine.h"
#include "gamemap/NavigatorMarks.h"
#include "screens/ScriptEditorRules.h"
#include "platform/Fonts.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"
#include "players/Brain.h"
#include "players/ScriptModule.h"
#include "players/ScriptTestCompile.h"
#include "sprites/ColorPalette.h"
#include "sprites/ZoneSpriteSurface.h"
#include "ui/AIScriptsForm.h"
#include "ui/FormParts.h"
#include "ui/GameWindows.h"
#include "ui/MainForm.h"
#include "ui/NavigatorView.h"

// --- The set-up's computer-player scripts ---

void TfrmMain::SpecifyAIScripts() {
  // Only when the program's windows exist; without them nothing is asked.
  TfrmAIScripts* Window = FForms ? &FForms->AIScripts() : nullptr;
  if (!Window) return;
  Window->ShowNations(*FEngine);
  // A cancel leaves both the engine's scripts and the settings as they were.
  if (Window->exec() != mrOk) return;
  Window->StoreScripts(*FEngine);
  // Each setting name gets its script file, so the choice is remembered for later set-ups.
  for (const auto& [Name, File] : AIScriptSettings(*FEngine)) FSettings->WriteString(Name, File);
}

// --- The navigator window ---

void TfrmMain::navigatorCustomPaint(TSpriteSurfaceNavigator& Sender, QPainter& Canvas) {
  const QRect Picture = Sender.Picture();
  // The marks come in the picture's own pixels, scaled from the map's virtual width and height.
  const auto Marks = NavigatorMarks(*FEngine, Picture.width(), Picture.height(), FSurface->GetVirtualWidth(),
                                    FSurface->GetVirtualHeight());
  // Saved and restored so the pen and brush set below don't reach later painting.
  Canvas.save();
  for (const TNavigatorMark& Mark : Marks) {
    // A negative colour index means the mark has no owner, so no square is filled.
    if (Mark.OwnerColorIndex >= 0) {
      const TPaletteEntry C = FPalette->ColorOf(Mark.OwnerColorIndex);
      // A 4-by-4 square centred on the mark: at X 10 it covers 8 to 11.
      Canvas.fillRect(Mark.X - 2, Mark.Y - 2, 4, 4, QColor(C.Red, C.Green, C.Blue));
    }
    if (Mark.Embattled) {
      Canvas.setPen(Qt::white);
      Canvas.setBrush(Qt::NoBrush);
      // The white 5-by-5 outline starts one pixel further out, framing the owner's square.
      Canvas.drawRect(Mark.X - 3, Mark.Y - 3, 5, 5);
    }
  }
  Canvas.restore();
}
