#pragma once
// Keeps the game screen's parts and the title screen's buttons where ScreenLayout puts them:
// again whenever the screen changes size or one of the watched buttons shows or hides. The
// screens are made first, with their parts named; these only move them.
#include <QObject>

class QWidget;
class TElasticPanel;

class TGameScreenPlacer : public QObject {
public:
  // Watches Game, the game screen made with its toolbar, map, compass, tabs, order prompt,
  // status bar and notice panels; the screen no longer scales them itself.
  explicit TGameScreenPlacer(TElasticPanel& Game);
  // Every part placed for the screen's present size.
  void Place();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void PlaceToolbar();
  void PlaceUnitsTab();
  void PlaceZoneTab();

  TElasticPanel& FGame;
  double FGrow = 1;
  QWidget* FToolbar;
  QWidget* FUnitsTab;
  QWidget* FZoneTab;
};

// Closes up the title screen's column of buttons (those named "btn..."), now and whenever one
// of them shows or hides.
class TTitleButtonPlacer : public QObject {
public:
  explicit TTitleButtonPlacer(TElasticPanel& Title);
  void Place();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TElasticPanel& FTitle;
};

// Grows the texts of a screen's labels, buttons, tabs, choosers and self-drawn lists with the
// screen, as its parts grow: their sizes as made times ScreenGrow of the screen's size, whenever
// it changes. A self-drawn list's rows grow by as much, so that they hold their text. With
// TextViews, the screen's other lists, tables, memos and number fields grow as well, a table's
// columns (all but its last, which takes the rest) and the lists' pictures with their text.
class TScreenFontGrower : public QObject {
public:
  explicit TScreenFontGrower(QWidget& Screen, bool TextViews = false);
  void Grow();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QWidget& FScreen;
  bool FTextViews;
};
