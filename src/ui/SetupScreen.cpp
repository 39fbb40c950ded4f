/*
 * Builds the new-game set-up screen on a panel and runs it: a scenario list with description and
 * starting date, solo options (major powers to tick, with flags and alliances) or online options
 * (a player count), a victory-conditions list, and Computer Players, Start and Cancel buttons.
 * Choosing a scenario loads it into the engine under a busy cursor and a loading notice, then
 * refills the lists and applies stored AI scripts. Proceed gathers the choices, lets JudgeSetup
 * decide, and hands a TGameSetUp, or a game name, to the hooks. Drawing, buttons, cursor and the
 * AI scripts window come through THooks.
 */
#include "ui/SetupScreen.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <algorithm>
#include <optional>
#include <vector>

#include "controls/CellImage.h"
#include "controls/ColorButton.h"
#include "controls/ElasticPanel.h"
#include "controls/OwnerDrawListBox.h"
#include "engine/BrenmoorEngine.h"
#include "engine/GameRecords.h"
#include "engine/Nation.h"
#include "foundation/DateUtils.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/Prompter.h"
#include "platform/RegistryManager.h"
#include "platform/TextCodec.h"
#include "screens/GameSetupRules.h"
#include "screens/GameStart.h"
#include "screens/ScriptEditorRules.h"
#include "ui/AIScriptsForm.h"
#include "ui/FormParts.h"

namespace {

// Green-on-black style shared by the scenario list, the description and the powers list.
const char* const ListStyle =
    "color: rgb(0,255,0); background: black; border: 1px solid rgb(0,128,0);"
    "selection-background-color: rgb(0,96,0); selection-color: rgb(255,255,0);";

// A panel of the set-up's options under its explaining text.
// It scales its text and list with the screen.
TElasticPanel* OptionsPanel(QWidget* Setup, const char* Name, const char* LabelName, const char* Text, int TextHeight) {
  // Both options panels take this same box, so the solo and online options stand in one place and
  // only one of them is shown at a time.
  TElasticPanel* Panel = MakeInnerPanel(Setup, Name, {16, 250, 300, 160});
  // TextHeight is chosen to clear what lies below: the powers list starts at 36 under a text 34
  // high, the players spin at 56 under a text 50 high.
  QLabel* Label = MakeFormLabel(Panel, LabelName, Text, {0, 0, 300, TextHeight});
  Label->setWordWrap(true);
  Label->setFont(GameFont("Arial", 9));
  return Panel;
}

// The online set-up's number of players.
QSpinBox* MakePlayersSpin(QWidget* Online) {
  auto* Players = new QSpinBox(Online);
  Players->setObjectName("spinPlayers");
  Players->setGeometry(0, 56, 60, 24);
  // Two to seven players; ScenarioChosen later lowers the maximum to the scenario's count of major
  // powers.
  Players->setRange(2, 7);
  Players->setValue(2);
  return Players;
}

// The scenario's victory conditions, drawn line by line by the set-up's hooks; only read.
TOwnerDrawListBox* MakeVictoryList(QWidget* Setup) {
  auto* List = new TOwnerDrawListBox(Setup);
  List->setObjectName("lbVictoryConditions");
  List->setGeometry(330, 56, 290, 354);
  List->SetColor(Qt::black);
  List->SetFontColor(QColor(0, 255, 0));
  List->SetItemHeight(18);
  List->setFont(GameFont("Arial", 11, true));
  // Default drawing is off and the list is disabled: its lines come only from the OnCustomDraw
  // hook, and nothing in it can be selected.
  List->SetDefaultDrawing(false);
  List->setEnabled(false);
  return List;
}

// The solo set-up's major powers to tick, each with its flag and alliance.
QTreeWidget* MakeMajorPowersList(QWidget* Solo, const QFont& ListFont) {
  auto* Powers = new QTreeWidget(Solo);
  Powers->setObjectName("lvMajorPowers");
  Powers->setGeometry(0, 36, 300, 124);
  Powers->setColumnCount(2);
  Powers->setHeaderLabels({"Nation", "Alliance"});
  Powers->setRootIsDecorated(false);
  Powers->setFont(ListFont);
  Powers->setStyleSheet(QString("QTreeWidget {") + ListStyle +
                        "} QHeaderView::section { color: rgb(0,255,0); background: rgb(0,64,0); border: 0px; }"
                        " QTreeWidget::indicator { width: 11px; height: 11px; border: 1px solid rgb(0,255,0);"
                        " background: black; } QTreeWidget::indicator:checked { background: rgb(0,255,0); }");
  Powers->setIconSize(QSize(24, 16));
  // Column 0 takes the nation name and flag at 160 pixels; the alliance column takes the rest.
  Powers->header()->resizeSection(0, 160);
  return Powers;
}

}  // namespace

// Scope guard: the busy cursor is set on construction and unset when the guard is destroyed, even
// by an exception.
TBusyCursor::TBusyCursor(QWidget& Window, const QCursor& Busy) : FWindow(Window) { FWindow.setCursor(Busy); }

TBusyCursor::~TBusyCursor() { FWindow.unsetCursor(); }

// repaint paints the label at once, so the notice is seen while a long load blocks the event loop;
// the destructor hides it again.
TShownLabel::TShownLabel(QLabel& Label) : FLabel(Label) {
  FLabel.show();
  FLabel.repaint();
}

TShownLabel::~TShownLabel() { FLabel.hide(); }

TSetupScreen::TSetupScreen(QWidget& Window, TElasticPanel& Panel, TBrenmoorEngine& Engine, TRegistryManager& Settings,
                           TCellImage& Flags, THooks Hooks)
    : FWindow(Window), FEngine(Engine), FSettings(Settings), FFlags(Flags), FHooks(std::move(Hooks)) {
  CreateControls(Panel);
}

void TSetupScreen::CreateControls(TElasticPanel& Panel) {
  QWidget* Setup = &Panel;
  const QFont ListFont = GameFont("Arial", 11, true);
  MakeFormLabel(Setup, "lblGameSetup", "New Game", {16, 8, 300, 24});
  MakeFormLabel(Setup, "lblScenarios", "Scenario", {16, 36, 300, 18});
  FScenarios = new QListWidget(Setup);
  FScenarios->setObjectName("lbScenarios");
  FScenarios->setGeometry(16, 56, 300, 70);
  FScenarios->setFont(ListFont);
  FScenarios->setStyleSheet(ListStyle);
  // The row changes to -1 when the list is cleared or emptied; that case loads nothing.
  QObject::connect(FScenarios, &QListWidget::currentRowChanged, FScenarios, [this](int Row) {
    if (Row >= 0) RunGuarded([this] { ScenarioChosen(); });
  });
  FDescription = new QPlainTextEdit(Setup);
  FDescription->setObjectName("memoScenarioDesc");
  FDescription->setGeometry(16, 132, 300, 96);
  FDescription->setReadOnly(true);
  FDescription->setFont(GameFont("Arial", 10));
  FDescription->setStyleSheet(ListStyle);
  // Empty until a scenario is chosen.
  FStartingDate = MakeFormLabel(Setup, "lblStartingDate", "", {16, 230, 300, 18});

  // Solo: the nations to play here; online: the number of players.
  TElasticPanel* Solo = OptionsPanel(Setup, "pnlSoloGameOptions", "lblSoloGameOptions",
                                     "Select the Nation(s) that you want to control in this game.  The remaining "
                                     "Nations will be controlled by the Computer.",
                                     34);
  FPowers = MakeMajorPowersList(Solo, ListFont);
  Solo->Loaded();
  FSoloOptions = Solo;
  TElasticPanel* Online = OptionsPanel(Setup, "pnlMultiPlayerGameOptions", "lblMultiPlayerGameOptions",
                                       "Select the number of Players that will participate in this Game.  Once all "
                                       "of the Players enter the Game, you will be able to assign them Nations.",
                                       50);
  FPlayers = MakePlayersSpin(Online);
  Online->Loaded();
  FOnlineOptions = Online;
  // The online options stay hidden until ShowOptions(false) is called.
  FOnlineOptions->hide();

  MakeFormLabel(Setup, "lblVictoryConditions", "Victory Conditions", {330, 36, 290, 18});
  FVictory = MakeVictoryList(Setup);
  FVictory->OnCustomDraw = [this](TOwnerDrawListBox* Control, QPainter& Canvas, int Index, const QRect& Rect,
                                  TOwnerDrawState State) { FHooks.DrawVictoryLine(Control, Canvas, Index, Rect, State); };
  // The loading notice lies over the other controls and stays hidden except while a scenario
  // loads.
  FLoading = MakeFormLabel(Setup, "lblLoadingScenario", "Loading Scenario...", {216, 200, 200, 24});
  FLoading->setStyleSheet("color: rgb(255,255,0); background: black;");
  FLoading->setAlignment(Qt::AlignCenter);
  FLoading->hide();

  FSpecifyAI = FHooks.MakeButton(Setup, "btnSpecifyAI", "Computer Players", {330, 416, 120, 25});
  // Hidden until ScenarioChosen has loaded a scenario whose nations the scripts apply to.
  FSpecifyAI->hide();
  FSpecifyAI->OnClick = [this](TGraphicControl*) { SpecifyAIScripts(); };
  FHooks.MakeButton(Setup, "btnOkNewGame", "Start", {456, 416, 78, 25})->OnClick = [this](TGraphicControl*) { Proceed(); };
  FHooks.MakeButton(Setup, "btnCancelSetup", "Cancel", {540, 416, 80, 25})->OnClick = [this](TGraphicControl*) {
    FHooks.OnCancel();
  };
}

int TSetupScreen::Players() const { return FPlayers->value(); }

void TSetupScreen::ShowOptions(bool Solo) {
  FSoloOptions->setVisible(Solo);
  FOnlineOptions->setVisible(!Solo);
}

void TSetupScreen::ListScenarios() {
  // The selection is remembered by file name, not by row, so it survives a refill in which rows
  // shift.
  const QString Chosen = FScenarios->currentItem() ? FScenarios->currentItem()->text() : QString();
  // Every *.brmscen file in the current directory, sorted by name.
  const QStringList Files = QDir::current().entryList({"*.brmscen"}, QDir::Files, QDir::Name);
  QStringList Listed;
  for (int I = 0; I < FScenarios->count(); ++I) Listed << FScenarios->item(I)->text();
  // The list is refilled only when the files differ from what it shows, so an unchanged list keeps
  // its selection without reloading.
  if (Files != Listed) {
    // With signals blocked, clearing and re-selecting do not load the scenario again. If the
    // remembered file is gone, indexOf gives -1 and nothing is selected.
    const QSignalBlocker Quiet(FScenarios);
    FScenarios->clear();
    FScenarios->addItems(Files);
    FScenarios->setCurrentRow(static_cast<int>(Files.indexOf(Chosen)));
  }
  // This selection does send the signal: if list a, b with b chosen loses b, row 0 is selected and
  // a is loaded.
  if (!FScenarios->currentItem() && FScenarios->count() > 0) FScenarios->setCurrentRow(0);
}

void TSetupScreen::ScenarioChosen() {
  if (!FScenarios->currentItem()) return;
  FDescription->clear();
  FPowers->clear();
  FVictory->clear();
  FStartingDate->clear();
  {
    // Both guards live only for this block, so the cursor is restored and the notice hidden before
    // the lists are filled, or if the load throws.
    const TBusyCursor Busy(FWindow, FHooks.BusyCursor());
    const TShownLabel Loading(*FLoading);
    FEngine.SetScenarioFile(FromQString(FScenarios->currentItem()->text()));
    FDescription->setPlainText(ToQString(FEngine.GetDescription()));
    FDescription->moveCursor(QTextCursor::Start);
    LoadFlags();
  }
  FStartingDate->setText("Starting Date: " + ToQString(DateToStr(FEngine.GetDate())));
  // false applies the stored scripts to every nation, minor ones included.
  ApplyScriptSettings(false);
  for (int I = 0; I < FEngine.GetNationCount(); ++I) {
    const TNation* Nation = FEngine.GetNation(I);
    if (!Nation->GetMajorPower()) continue;
    auto* Item = new QTreeWidgetItem(FPowers, {ToQString(Nation->GetName()),
                                               ToQString(AllianceColumnText(Nation->GetName(), Nation->GetAlliance()))});
    // The row keeps the engine's nation index, because minor nations are skipped and row numbers
    // differ from indices: with nation 0 minor and nation 1 major, row 0 holds 1.
    Item->setData(0, Qt::UserRole, I);
    Item->setCheckState(0, Qt::Unchecked);
    // Cell (I, 0) of the flag picture laid out by LoadFlags; a null cell gives the row no icon.
    if (const QPixmap* Flag = FFlags.GetCell(I, 0)) Item->setIcon(0, QIcon(*Flag));
  }
  const int Majors = FEngine.GetMajorCount();
  // A count above the new scenario's majors falls back to 2. The maximum never drops below the
  // minimum: with one major power it stays 2.
  if (FPlayers->value() > Majors) FPlayers->setValue(2);
  FPlayers->setMaximum(std::max(Majors, FPlayers->minimum()));
  for (int I = 0; I < FEngine.GetVictoryConditionCount(); ++I)
    for (const std::string& Line : VictoryConditionLines(FEngine.GetVictoryCondition(I)->GetDescription()))
      FVictory->addItem(ToQString(Line));
  FSpecifyAI->show();
}

void TSetupScreen::LoadFlags() {
  // The flag picture's name is the scenario's base name followed by "Flags.bmp", looked for in the
  // current directory.
  const QString File = ToQString(ScenarioBaseName(FEngine.GetScenarioFile()) + "Flags.bmp");
  // Missing flags draw none; a picture of fewer cells than nations only draws narrower ones.
  FFlags.SetPicture(QPixmap(QDir::current().filePath(File)));
  // One column per nation and a single row, so each nation's flag is its own cell in row 0.
  FFlags.SetNumCellsX(FEngine.GetNationCount());
  FFlags.SetNumCellsY(1);
}

void TSetupScreen::ApplyScriptSettings(bool MajorsOnly) {
  for (int I = 0; I < FEngine.GetNationCount(); ++I) {
    TNation* Nation = FEngine.GetNation(I);
    if (MajorsOnly && !Nation->GetMajorPower()) continue;
    const std::string Script = FSettings.ReadString(AIScriptSettingName(FEngine.GetScenarioFile(), I));
    // An empty setting leaves the script the nation already has.
    if (!Script.empty()) Nation->SetAIScript(Script);
  }
}

void TSetupScreen::Proceed() {
  FScenarios->setFocus();
  TSetupChoice Choice;
  Choice.ScenarioSelected = FScenarios->currentItem() != nullptr;
  Choice.Solo = FHooks.IsSolo();
  Choice.Players = FPlayers->value();
  std::vector<int> Ticked;
  // Alliances and nation indices are gathered in list order, one pair for each ticked row.
  for (int I = 0; I < FPowers->topLevelItemCount(); ++I) {
    const QTreeWidgetItem* Item = FPowers->topLevelItem(I);
    if (Item->checkState(0) != Qt::Checked) continue;
    Choice.TickedAlliances.push_back(FromQString(Item->text(1)));
    Ticked.push_back(Item->data(0, Qt::UserRole).toInt());
  }
  if (!Choice.ScenarioSelected) {
    // Without a scenario, JudgeSetup is used only for its message, and the engine is not touched.
    Prompter().ShowMessage(JudgeSetup(Choice).Message);
    FScenarios->setFocus();
    return;
  }
  // The scenario is read again: the game starts from its file as it is now.
  FEngine.SetScenarioFile(FromQString(FScenarios->currentItem()->text()));
  const TSetupDecision Decision = JudgeSetup(Choice);
  switch (Decision.Verdict) {
    case svRefuse:
      Prompter().ShowMessage(Decision.Message);
      // Some refusals also reset the players spin to 2 and put focus on it.
      if (Decision.ResetPlayers) {
        FPlayers->setFocus();
        FPlayers->setValue(2);
      }
      return;
    case svAskGameName:
      // A cancelled name prompt does nothing; a named game goes to OnNewGameRoom, never to
      // OnStart.
      if (const std::optional<std::string> Name = Prompter().InputText("New Game", "Enter a Name for this Game:", ""))
        FHooks.OnNewGameRoom(*Name);
      return;
    case svAskAIDuel:
      // Declining the confirmation leaves the screen as it is; accepting falls through to the
      // start.
      if (!Prompter().Confirm(Decision.Message)) return;
      break;
    case svStart:
      break;
  }
  TGameSetUp SetUp;
  // No ticked nation gives a duel of computer players; any tick gives a solo game with those
  // powers.
  SetUp.Mode = Ticked.empty() ? smDuel : smSolo;
  SetUp.Powers = SoloPowers(FEngine, Ticked);
  FHooks.OnStart(SetUp);
}

void TSetupScreen::SpecifyAIScripts() {
  // The hook is optional; without it, or without a window, the button does nothing.
  TfrmAIScripts* Window = FHooks.AIScriptsWindow ? FHooks.AIScriptsWindow() : nullptr;
  if (!Window) return;
  Window->ShowNations(FEngine);
  // The scripts are stored only when the window closes with OK.
  if (Window->exec() != mrOk) return;
  Window->StoreScripts(FEngine);
  // Every nation's script is also written to the settings, from which ApplyScriptSettings reads
  // them.
  for (const auto& [Name, File] : AIScriptSettings(FEngine)) FSettings.WriteString(Name, File);
}
