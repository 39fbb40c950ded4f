#pragma once
// The game screen's toolbar, status bar and order tabs as the main window's parts reach them:
// the buttons and labels that a game's start, impulses and end show, hide and read, each held
// once where it is made, and the pictures of the artwork they show.
#include <QImage>
#include <QString>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QWidget;
class TCellImage;
class TColorButton;
class TElasticPanel;

struct TGameBars {
  // The toolbar and its buttons that change while a game runs or that a game's kind shows or
  // hides; the switches of the tool windows in the order of the main window's switches.
  QWidget* Toolbar = nullptr;
  TColorButton* News = nullptr;
  TColorButton* Communicate = nullptr;
  TColorButton* ShowOrders = nullptr;
  TColorButton* Pause = nullptr;
  TColorButton* FastAIDuel = nullptr;
  TColorButton* Diplomacy = nullptr;
  TColorButton* Research = nullptr;
  TColorButton* Formations = nullptr;
  TColorButton* FinalScore = nullptr;
  TColorButton* Surrender = nullptr;
  std::array<TColorButton*, 4> Switches{};
  // The status bar: the current nation's flag, its choice, resources and score; the date; the
  // selected zone's flag and name.
  TElasticPanel* StatusBar = nullptr;
  QLabel* PlayerFlag = nullptr;
  QComboBox* Nations = nullptr;
  QLabel* ResourcesPicture = nullptr;
  QLabel* Resources = nullptr;
  QLabel* ValuePicture = nullptr;
  QLabel* Score = nullptr;
  QLabel* Date = nullptr;
  QLabel* ZoneFlag = nullptr;
  QLabel* ZoneName = nullptr;
  // The order controls' tabs beside the map.
  QWidget* Pages = nullptr;
  // The artwork's pictures, given by the main window that makes them: the nations' flags (the
  // scenario's, once loaded) and the diplomacy button's pictures of the actions left.
  TCellImage* Flags = nullptr;
  std::array<QLabel*, 4> DiplomacyPictures{};
  QLabel* GreenBullet = nullptr;

  // The status bar's controls of the current nation, which only a game with a nation played
  // here shows: its flag, resources and score, the nation chooser last.
  std::array<QWidget*, 6> NationControls() const;

  // The status bar on Game, along its bottom; LoadArt loads a picture of the artwork.
  void MakeStatusBar(TElasticPanel& Game, const std::function<QImage(const QString&)>& LoadArt);
};
