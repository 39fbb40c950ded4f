/*
 * Copies the control pointers of the game screen's bars, and the order tabs, into a
 * TGameScreenControls that later steps read instead of the bars; only pointers are copied, so the
 * widgets stay the bars'.
 */
#include "ui/GameScreenControls.h"

#include <QComboBox>
#include <QLabel>

#include "ui/GameBars.h"

TGameScreenControls TGameScreenControls::Of(const TGameBars& Bars, QWidget& Pages) {
  TGameScreenControls C;
  C.Date = Bars.Date;
  C.Toolbar = Bars.Toolbar;
  C.News = Bars.News;
  C.Research = Bars.Research;
  C.Diplomacy = Bars.Diplomacy;
  C.Formations = Bars.Formations;
  C.Communicate = Bars.Communicate;
  C.Pause = Bars.Pause;
  C.Surrender = Bars.Surrender;
  C.FastAIDuel = Bars.FastAIDuel;
  C.FinalScore = Bars.FinalScore;
  C.Pages = &Pages;
  C.CurrentNation = Bars.Nations;
  // The nation chooser is both the sixth entry here and CurrentNation, so hiding NationControls
  // hides it too.
  C.NationControls = {Bars.PlayerFlag,       Bars.Resources,    Bars.Score,
                      Bars.ResourcesPicture, Bars.ValuePicture, Bars.Nations};
  C.Switches = Bars.Switches;
  C.Flags = Bars.Flags;
  return C;
}
