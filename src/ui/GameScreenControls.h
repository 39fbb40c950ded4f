#pragma once
// The game screen's controls that the start, the impulses and the end of a game show, hide and
// read: taken once from the bars that made them, as soon as the game screen is made; from then
// on reached through these pointers.
#include <array>

class QComboBox;
class QLabel;
class QWidget;
class TCellImage;
class TColorButton;
struct TGameBars;

struct TGameScreenControls {
  // The status bar's date of the game.
  QLabel* Date = nullptr;
  // The toolbar and its buttons that a game's kind shows or hides.
  QWidget* Toolbar = nullptr;
  TColorButton* News = nullptr;
  TColorButton* Research = nullptr;
  TColorButton* Diplomacy = nullptr;
  TColorButton* Formations = nullptr;
  TColorButton* Communicate = nullptr;
  TColorButton* Pause = nullptr;
  TColorButton* Surrender = nullptr;
  TColorButton* FastAIDuel = nullptr;
  TColorButton* FinalScore = nullptr;
  // The order controls' tabs.
  QWidget* Pages = nullptr;
  // The status bar's controls of the current nation: its flag, resources and score, the
  // nation chooser last.
  std::array<QWidget*, 6> NationControls{};
  QComboBox* CurrentNation = nullptr;
  // The toolbar's switches of the tool windows, in the order of the main window's switches.
  std::array<TColorButton*, 4> Switches{};
  // The artwork's flags of the scenario's nations, a cell each.
  TCellImage* Flags = nullptr;

  // The controls of the game screen's bars, made with it, and its order controls' tabs Pages.
  static TGameScreenControls Of(const TGameBars& Bars, QWidget& Pages);
};
