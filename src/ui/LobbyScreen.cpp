/*
 * Builds the lobby and hall-of-fame panels and turns the lobby connection's events into list, chat
 * and message updates. It also carries an online game from its room to its start. The screen
 * shares three objects taken from its hooks: the connection it talks through, the engine whose
 * scenario and saved game it reads, and the game session that holds the hosting state and takes
 * every data line. Other effects go back through the hooks. The constructor binds the connection
 * and session handlers at once, but most handlers use the panels' widgets without checking them.
 * CreateLobby and CreateHallOfFame therefore have to run before the connection delivers anything
 * or the hall of fame is asked for. A room is made with the session told first (MadeRoom), then
 * the server; when the room begins, the host assigns powers or sends its saved game, and guests
 * start from what the session hands them.
 */
#include "ui/LobbyScreen.h"

#include <QDir>
#include <QLoggingCategory>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <set>

#include "controls/CellImage.h"
#include "controls/ColorButton.h"
#include "controls/ElasticPanel.h"
#include "controls/GraphicPanel.h"
#include "controls/OwnerDrawListBox.h"
#include "engine/BrenmoorEngine.h"
#include "engine/Nation.h"
#include "engine/RealTimeEngine.h"
#include "foundation/NumberText.h"
#include "screens/GameSelection.h"
#include "screens/GameSession.h"
#include "screens/GameSetupRules.h"
#include "screens/GameStart.h"
#include "screens/LobbyRules.h"
#include "screens/WarNews.h"
#include "lobby/VexilConnection.h"
#include "lobby/VexilUser.h"
#include "lobby/VexilUtils.h"
#include "platform/Application.h"
#include "platform/Fonts.h"
#include "platform/Prompter.h"
#include "platform/TextCodec.h"
#include "sprites/SpriteEngine.h"
#include "ui/AssignPlayersForm.h"
#include "ui/CommsForm.h"
#include "ui/FormParts.h"
#include "ui/GameScreenRules.h"
#include "ui/GameWindows.h"
#include "ui/LobbyDialogs.h"

namespace {

// The maker's web address named in the server's version notices.
constexpr const char* MakerWebAddress = "http://www.quillfen.example";
// Refused data messages from other players are written to this category at info level, from the
// session's OnRefused handler.
Q_LOGGING_CATEGORY(DataLog, "brenmoor.data")

const char* const ListStyle =
    "color: rgb(0,255,0); background: black; border: 1px solid rgb(0,128,0);"
    "selection-background-color: rgb(0,96,0); selection-color: rgb(255,255,0);";

// A window-system colour value (0x00BBGGRR) as a colour.
QColor ColorOfValue(std::uint32_t Value) { return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF); }

// The rooms' glyphs: a little flag on its pole for a game, a speech bubble for a chat.
QPixmap RoomGlyph(bool Game) {
  // The glyph is 32 pixels square. The room list's 40-pixel rows centre it ((40 - 32) / 2 = 4
  // pixels from the top) and start the room's text at 36, clear of it.
  QPixmap Glyph(32, 32);
  Glyph.fill(Qt::black);
  QPainter P(&Glyph);
  P.setRenderHint(QPainter::Antialiasing);
  if (Game) {
    P.setPen(QPen(QColor(192, 192, 192), 2));
    P.drawLine(8, 4, 8, 29);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(220, 0, 0));
    P.drawPolygon(QPolygon({{9, 5}, {27, 8}, {9, 15}}));
    P.setBrush(QColor(0, 160, 0));
    P.drawRect(3, 28, 12, 3);
  } else {
    P.setPen(QPen(QColor(0, 255, 0), 2));
    P.setBrush(QColor(0, 64, 0));
    P.drawRoundedRect(3, 5, 26, 16, 5, 5);
    P.drawPolygon(QPolygon({{9, 21}, {8, 28}, {15, 21}}));
    P.setPen(QColor(0, 255, 0));
    for (int X : {10, 16, 22}) P.drawPoint(X, 13);
  }
  return Glyph;
}

// A one-line, lowered, black panel with green bold text. It is used for the room's caption, a
// user's latency and the server's messages, whose text comes later through SetCaption.
TGraphicPanel* MakeInfoPanel(QWidget* Parent, const char* Name, const QRect& Place) {
  auto* Panel = new TGraphicPanel(Parent);
  Panel->setObjectName(Name);
  Panel->setGeometry(Place);
  Panel->SetColor(Qt::black);
  Panel->SetColorHighlight(QColor(0, 128, 0));
  Panel->SetColorShadow(QColor(0, 64, 0));
  Panel->SetBevelOuter(bvLowered);
  Panel->SetAlignment(taLeftJustify);
  Panel->SetFontColor(QColor(0, 255, 0));
  Panel->setFont(GameFont("Arial", 12, true));
  return Panel;
}

// Default drawing is off, so a row shows only what the caller's OnCustomDraw paints. Rooms and
// players use 40-pixel rows for their glyphs; the hall of fame uses 20.
TOwnerDrawListBox* MakeRoomList(QWidget* Parent, const char* Name, const QRect& Place, int ItemHeight) {
  auto* List = new TOwnerDrawListBox(Parent);
  List->setObjectName(Name);
  List->setGeometry(Place);
  List->SetColor(Qt::black);
  List->SetSelectColor(QColor(0, 64, 0));
  List->SetFontColor(QColor(0, 255, 0));
  List->SetItemHeight(ItemHeight);
  List->SetDefaultDrawing(false);
  List->setFont(GameFont("Arial", 12, true));
  List->setStyleSheet("QListWidget { border: 1px solid rgb(0,128,0); background: black; }");
  return List;
}

// A flat QTreeWidget with no root decoration, serving as a multi-column report. Widths apply to
// the columns in order; a column with no width keeps the header's default.
QTreeWidget* MakeReport(QWidget* Parent, const char* Name, const QRect& Place, const QStringList& Columns,
                        const std::vector<int>& Widths) {
  auto* View = new QTreeWidget(Parent);
  View->setObjectName(Name);
  View->setGeometry(Place);
  View->setColumnCount(static_cast<int>(Columns.size()));
  View->setHeaderLabels(Columns);
  View->setRootIsDecorated(false);
  View->setFont(GameFont("Arial", 11));
  View->setStyleSheet(QString("QTreeWidget {") + ListStyle +
                      "} QHeaderView::section { color: rgb(0,255,0); background: rgb(0,64,0); border: 0px; }");
  for (std::size_t C = 0; C < Widths.size(); ++C) View->header()->resizeSection(static_cast<int>(C), Widths[C]);
  return View;
}

}  // namespace

// --- The screens ---

TLobbyScreen::TLobbyScreen(THooks Hooks)
    : FHooks(std::move(Hooks)), FConnection(*FHooks.Connection), FEngine(*FHooks.Engine), FSession(*FHooks.Session) {
  // Connection, Engine and Session are dereferenced in the initialiser list, so the hooks must
  // hold all three when the screen is made. Wiring assigns the connection's and session's
  // handlers, replacing any set before; each handler captures this.
  WireLobbyEvents();
  WireSessionEvents();
}

// The hook may be absent or give nullptr; every caller checks before reaching a window.
TBrenmoorForms* TLobbyScreen::Forms() const { return FHooks.Forms ? FHooks.Forms() : nullptr; }

void TLobbyScreen::CreateLobby(TElasticPanel& Lobby) {
  // Three columns under the room's caption: rooms at x 8 (200 wide), players at 216 (180) and chat
  // at 404 (220). The server message and the buttons sit below them.
  FSubjectName = MakeInfoPanel(&Lobby, "gpnlSubjectName", {8, 6, 616, 24});
  MakeFormLabel(&Lobby, "lblSubjects", "Rooms", {8, 34, 200, 16})->setStyleSheet("color: rgb(0,255,0);");
  FSubjects = MakeRoomList(&Lobby, "lbVexilSubjects", {8, 52, 200, 252}, 40);
  // The draw state is ignored, so a selected row differs from the others only by the list's select
  // colour.
  FSubjects->OnCustomDraw = [this](TOwnerDrawListBox*, QPainter& Canvas, int Index, const QRect& Rect, TOwnerDrawState) {
    lbVexilSubjectsCustomDraw(Canvas, Index, Rect);
  };
  // A single click only previews the room (which join button to show); a double click joins it.
  QObject::connect(FSubjects, &QListWidget::itemClicked, FSubjects, [this] { RunGuarded([this] { lbVexilSubjectsClick(); }); });
  QObject::connect(FSubjects, &QListWidget::itemDoubleClicked, FSubjects,
                   [this] { RunGuarded([this] { lbVexilSubjectsDblClick(); }); });
  MakeFormLabel(&Lobby, "lblUsers", "Players", {216, 34, 180, 16})->setStyleSheet("color: rgb(0,255,0);");
  FUsersList = MakeRoomList(&Lobby, "lbVexilUsers", {216, 52, 180, 224}, 40);
  FUsersList->OnCustomDraw = [this](TOwnerDrawListBox*, QPainter& Canvas, int Index, const QRect& Rect, TOwnerDrawState) {
    lbVexilUsersCustomDraw(Canvas, Index, Rect);
  };
  QObject::connect(FUsersList, &QListWidget::itemClicked, FUsersList, [this] { RunGuarded([this] { lbVexilUsersClick(); }); });
  QObject::connect(FUsersList, &QListWidget::itemDoubleClicked, FUsersList,
                   [this] { RunGuarded([this] { lbVexilUsersDblClick(); }); });
  FUserInfo = MakeInfoPanel(&Lobby, "gpnlUserInfo", {216, 280, 180, 24});
  FUserInfo->setFont(GameFont("Arial", 10));
  // The chat memo is read-only: lines reach it only from the handlers below, including the
  // player's own echoed text.
  FMemoChat = new QPlainTextEdit(&Lobby);
  FMemoChat->setObjectName("memoChat");
  FMemoChat->setGeometry(404, 34, 220, 242);
  FMemoChat->setReadOnly(true);
  FMemoChat->setFont(GameFont("Arial", 11));
  FMemoChat->setStyleSheet(ListStyle);
  FEdtChat = MakeEdit(&Lobby, "edtChat", UnlimitedEditLength, {404, 282, 220, 22});
  FEdtChat->setFont(GameFont("Arial", 11));
  FEdtChat->setStyleSheet(ListStyle);
  // Return sends the line. The same path serves the assign-players window's chat.
  QObject::connect(FEdtChat, &QLineEdit::returnPressed, FEdtChat, [this] { RunGuarded([this] { edtChatKeyUp(); }); });
  FServerMessage = MakeInfoPanel(&Lobby, "gpnlServerMessage", {8, 312, 616, 24});

  // Each button with its place and what its click does.
  const auto Button = [&](const char* Name, const char* Caption, const QRect& Place, void (TLobbyScreen::*Click)()) {
    // Every lobby button is made by the main window's hook; only the buzzer passes true as the
    // last argument.
    TColorButton* Made = FHooks.MakeButton(&Lobby, Name, Caption, Place, false);
    // The member pointer is called on this screen, so "New Game" runs btnVexilNewGameClick.
    Made->OnClick = [this, Click](TGraphicControl*) { (this->*Click)(); };
    return Made;
  };
  FNewGame = Button("btnVexilNewGame", "New Game", {8, 344, 98, 28}, &TLobbyScreen::btnVexilNewGameClick);
  Button("btnVexilOpenGame", "Restore Game", {110, 344, 98, 28}, &TLobbyScreen::btnVexilOpenGameClick);
  FNewChat = Button("btnVexilNewChat", "New Chat", {8, 378, 98, 28}, &TLobbyScreen::btnVexilNewChatClick);
  // Both join buttons share one place and one handler (the same as a double click on a room).
  // lbVexilSubjectsClick shows whichever one RoomChoice allows, and both start hidden.
  FJoinGame = Button("btnVexilJoinGame", "Join Game", {216, 344, 98, 28}, &TLobbyScreen::lbVexilSubjectsDblClick);
  FJoinChat = Button("btnVexilJoinChat", "Join Chat", {216, 344, 98, 28}, &TLobbyScreen::lbVexilSubjectsDblClick);
  Button("btnSchedule", "Hall of Fame", {8, 416, 110, 25}, &TLobbyScreen::btnScheduleClick);
  TColorButton* Stats = FHooks.MakeButton(&Lobby, "btnServerStats", "Statistics", {124, 416, 100, 25}, false);
  // Statistics and Disconnect are handled outside this screen, through the hooks.
  Stats->OnClick = [this](TGraphicControl*) { FHooks.OnServerStats(); };
  TColorButton* Leave = FHooks.MakeButton(&Lobby, "btnVexilDisconnect", "Disconnect", {434, 416, 100, 25}, false);
  Leave->OnClick = [this](TGraphicControl*) { FHooks.OnDisconnect(); };
  // These two glyphs are also read back by lbVexilSubjectsCustomDraw to mark each room as a game
  // or a chat.
  FNewGame->SetGlyph(RoomGlyph(true));
  FNewChat->SetGlyph(RoomGlyph(false));
  FJoinGame->hide();
  FJoinChat->hide();
  FBuzzer = FHooks.MakeButton(&Lobby, "btnBuzzer", "Buzzer", {540, 416, 84, 25}, true);
  // The buzzer starts down, so BuzzerOn is true until the player releases it.
  FBuzzer->SetDown(true);
}

void TLobbyScreen::CreateHallOfFame(TElasticPanel& Hall, TCellImage& Flags) {
  MakeFormLabel(&Hall, "lblHallOfFame", "Hall of Fame", {8, 6, 300, 24})
      ->setStyleSheet("color: rgb(0,255,0); font-weight: bold;");
  // The hall list is grey, with a grey selection, so a selected row looks like any other; its rows
  // are painted by lbHallOfFameCustomDraw.
  FHallOfFameList = MakeRoomList(&Hall, "lbHallOfFame", {8, 32, 260, 376}, 20);
  FHallOfFameList->OnCustomDraw = [this](TOwnerDrawListBox*, QPainter& Canvas, int Index, const QRect& Rect,
                                         TOwnerDrawState) { lbHallOfFameCustomDraw(Canvas, Index, Rect); };
  FHallOfFameList->SetColor(QColor(192, 192, 192));
  FHallOfFameList->SetSelectColor(QColor(192, 192, 192));
  FHallOfFameList->setStyleSheet("QListWidget { border: 1px solid rgb(0,128,0); background: rgb(192,192,192); }");
  MakeFormLabel(&Hall, "lblGameLog", "Game Log", {276, 12, 200, 18})->setStyleSheet("color: rgb(0,255,0);");
  // The column widths 70 + 70 + 60 + 74 + 74 = 348 fill the view's 348-pixel width exactly; the
  // schedule's 100 + 240 leaves 8 pixels spare.
  FGameLog = MakeReport(&Hall, "lvGameLog", {276, 32, 348, 200}, {"Date", "Scenario", "Winner", "Victors", "Defeated"},
                        {70, 70, 60, 74, 74});
  MakeFormLabel(&Hall, "lblSchedule", "Schedule", {276, 238, 200, 18})->setStyleSheet("color: rgb(0,255,0);");
  FSchedule = MakeReport(&Hall, "lvSchedule", {276, 258, 348, 150}, {"Player", "Usually Logged in ..."}, {100, 240});
  FHooks.MakeButton(&Hall, "btnSubmitSchedule", "Submit Schedule", {374, 416, 140, 25}, false)->OnClick =
      [this](TGraphicControl*) { btnSubmitScheduleClick(); };
  FHooks.MakeButton(&Hall, "btnReturn", "Return", {524, 416, 100, 25}, false)->OnClick = [this](TGraphicControl*) {
    btnReturnClick();
  };
  // The nations' flags among the game's pictures, made before the screens.
  FFlags = &Flags;
}

// Each connection event goes to a member of the same name; the connection pointer passed with it
// is dropped.
void TLobbyScreen::WireLobbyEvents() {
  TVexilConnection& V = FConnection;
  V.OnAddSubject = [this](TVexilConnection*, const std::string& Room) { vexilAddSubject(Room); };
  V.OnRemoveSubject = [this](TVexilConnection*, const std::string& Room) { vexilRemoveSubject(Room); };
  V.OnAddUser = [this](TVexilConnection*, const TVexilUserPtr& User) { vexilAddUser(User); };
  V.OnRemoveUser = [this](TVexilConnection*, const TVexilUserPtr& User) { vexilRemoveUser(User); };
  V.OnJoinSubject = [this](TVexilConnection*, const std::string& Room) { vexilJoinSubject(Room); };
  V.OnChatReceived = [this](TVexilConnection*, const std::string& Text, const std::string& From) {
    vexilChatReceived(Text, From);
  };
  V.OnShout = [this](TVexilConnection*, const std::string& Text) { vexilShout(Text); };
  V.OnServerError = [this](TVexilConnection*, const std::string& Text) { vexilServerError(Text); };
  V.OnBeginSubject = [this](TVexilConnection*) { vexilBeginSubject(); };
  V.OnDataReceived = [this](TVexilConnection*, const std::string& Text, const std::string& From) {
    vexilDataReceived(Text, From);
  };
  V.OnUserInfo = [this](TVexilConnection*, const TVexilUserPtr& User) { vexilUserInfo(User); };
  V.OnCustomMessage = [this](TVexilConnection*, const std::string& Type, const std::string& Text) {
    vexilCustomMessage(Type, Text);
  };
}

// The current nation is read at each call, so the comms window follows the selection; its typed
// lines go out as lobby data lines.
void TLobbyScreen::ConnectCommsWindow(TfrmComms& Comms) {
  Comms.CurrentNation = [this] { return FHooks.Selection->CurrentNation; };
  Comms.OnSendData = [this](const std::string& Line) { FConnection.SendData(Line); };
}

// Checked because the main window may clear the lists before CreateLobby has made them.
void TLobbyScreen::ClearLists() {
  if (FSubjects) FSubjects->clear();
  if (FUsersList) FUsersList->clear();
}

// Only the rooms are emptied on leaving the lobby; the player list stays.
void TLobbyScreen::ClearRooms() {
  if (FSubjects) FSubjects->clear();
}

void TLobbyScreen::FocusChat() {
  if (FEdtChat) FEdtChat->setFocus();
}

// False before the lobby is made.
bool TLobbyScreen::BuzzerOn() const { return FBuzzer && FBuzzer->Down(); }

// Empty while the connection has no own user.
std::string TLobbyScreen::OwnUserId() const { return FConnection.OwnUser() ? FConnection.OwnUser()->UserId() : ""; }

// --- Rooms and users ---

void TLobbyScreen::vexilAddSubject(const std::string& Room) { FSubjects->addItem(ToQString(Room)); }

// Every row whose text equals the room's name exactly goes; takeItem gives the item back to the
// caller, so it is deleted here.
void TLobbyScreen::vexilRemoveSubject(const std::string& Room) {
  const QList<QListWidgetItem*> Found = FSubjects->findItems(ToQString(Room), Qt::MatchExactly);
  for (QListWidgetItem* Item : Found) delete FSubjects->takeItem(FSubjects->row(Item));
}

// The row keeps the user object's address, and vexilRemoveUser matches on that address, not on the
// name.
void TLobbyScreen::vexilAddUser(const TVexilUserPtr& User) {
  auto* Item = new QListWidgetItem(ToQString(User->UserId()), FUsersList);
  Item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(User.get())));
  UpdateSubjectCaption();
}

// The id is copied first because it is used after the row is gone. Only the first matching row,
// searching from the end, is removed.
void TLobbyScreen::vexilRemoveUser(const TVexilUserPtr& User) {
  const std::string Id = User->UserId();
  for (int I = FUsersList->count() - 1; I >= 0; --I)
    if (FUsersList->item(I)->data(Qt::UserRole).value<void*>() == User.get()) {
      delete FUsersList->takeItem(I);
      break;
    }
  UpdateSubjectCaption();
  // The host of a running game is the clock's first user; it is empty without a clock or users.
  const auto HostNow = [this] {
    return FHooks.Clock && FHooks.Clock->GetUserCount() > 0 ? FHooks.Clock->GetUserName(0) : std::string();
  };
  const std::string HostBefore = HostNow();
  // When a running game's clock drops the user, everyone is told who now hosts. Otherwise the
  // session decides whether the departure cancels a room that has not yet started.
  if (FHooks.GameRuns() && FHooks.Clock->DropUser(Id)) {
    // The next seat now runs the rules for the others: everyone left is told who that is.
    const std::string HostAfter = HostNow();
    FHooks.ShowMessagePanel(Id + " has Dropped", NoticeYellow);
    Prompter().ShowMessage(DroppedPlayerText(Id, HostBefore, HostAfter, OwnUserId()));
    return;
  }
  // The host left a begun room before handing out the powers: that game will not start.
  if (FSession.UserLeft(Id)) {
    // Everyone left goes back to the lobby's chat room.
    FConnection.JoinSubject(LobbyChatRoom);
    FHooks.ShowLobby();
    Prompter().ShowMessage("The host " + Id + " has left the Game before it started.");
  }
}

// A joined room starts with an empty chat and player list; the room is selected in the list if it
// is there.
void TLobbyScreen::vexilJoinSubject(const std::string& Room) {
  FMemoChat->clear();
  const QList<QListWidgetItem*> Found = FSubjects->findItems(ToQString(Room), Qt::MatchExactly);
  if (!Found.isEmpty()) FSubjects->setCurrentItem(Found.front());
  FUsersList->clear();
  UpdateSubjectCaption();
  // The panel's text, "You just joined Subject" and the room's display name, is shown in cyan.
  SetServerMessage("You just joined Subject \"" + RoomDisplayName(Room) + "\"", NoticeCyan);
  FJoinGame->hide();
  FJoinChat->hide();
  // No game waits in a room just joined: it begins when the last player is in. Joining any
  // room but the one made here ends this machine's hosting.
  FSession.JoinedRoom(Room);
}

// The caption is rebuilt from the player count and the current room's display name, so each add or
// remove of a user refreshes it.
void TLobbyScreen::UpdateSubjectCaption() {
  FSubjectName->SetCaption(ToQString(SubjectCaption(FUsersList->count(), RoomDisplayName(FConnection.CurrentSubject()))));
}

// Color is a window-system value with red in the low byte, turned into a QColor by ColorOfValue.
void TLobbyScreen::SetServerMessage(const std::string& Text, std::uint32_t Color) {
  FServerMessage->SetCaption(ToQString(Text));
  FServerMessage->SetFontColor(ColorOfValue(Color));
}

// Other players' lines read "sender: text"; the player's own lines, echoed in edtChatKeyUp, use ">
// ".
void TLobbyScreen::vexilChatReceived(const std::string& Text, const std::string& Sender) {
  // Control bytes from the network show as spaces.
  FMemoChat->appendPlainText(ToQString(PrintableText(Sender + ": " + Text)));
}

void TLobbyScreen::vexilShout(const std::string& Text) {
  FMemoChat->appendPlainText(ToQString(PrintableText("Quillfen: " + Text)));
}

// Once logged in, the error shows on the lobby's message panel; before that it comes as a message
// box.
void TLobbyScreen::vexilServerError(const std::string& Text) {
  if (FConnection.LoggedIn())
    SetServerMessage("VexilServer Error: " + Text, NoticeRed);
  else
    Prompter().ShowMessage("VexilServer Error: " + Text);
}

// An empty line does nothing. A refused line stays in the edit box to be changed; an accepted one
// is echoed, sent, then cleared.
void TLobbyScreen::edtChatKeyUp() {
  const std::string Text = FromQString(FEdtChat->text());
  if (Text.empty()) return;
  if (const auto Refusal = DelimiterRefusal(Text, "Chat text", "")) return Prompter().ShowMessage(*Refusal);
  FMemoChat->appendPlainText(ToQString(OwnUserId() + "> " + Text));
  FConnection.SendChat(Text);
  FEdtChat->clear();
}

// Both join buttons are hidden first, so a click on no item leaves neither showing.
void TLobbyScreen::lbVexilSubjectsClick() {
  FJoinGame->hide();
  FJoinChat->hide();
  const QListWidgetItem* Item = FSubjects->currentItem();
  if (!Item) return;
  const TRoomChoice Choice = RoomChoice(FromQString(Item->text()), FConnection.CurrentSubject());
  FJoinGame->setVisible(Choice.JoinGame);
  FJoinChat->setVisible(Choice.JoinChat);
  if (!Choice.Message.empty()) SetServerMessage(Choice.Message, NoticeGreen);
}

// ChooseOnline runs even with no room selected. An empty scenario name counts as a missing file,
// and JoinRefusal weighs that. Only a new-game room sets the engine's scenario before the join.
void TLobbyScreen::lbVexilSubjectsDblClick() {
  FHooks.ChooseOnline();
  const QListWidgetItem* Item = FSubjects->currentItem();
  if (!Item) return;
  const std::string Room = FromQString(Item->text());
  const std::string Scenario = RoomScenarioFile(Room);
  const bool ScenarioThere = !Scenario.empty() && QFileInfo(ToQString(Scenario)).isFile();
  if (const auto Refusal = JoinRefusal(Room, OwnUserId(), ScenarioThere)) return Prompter().ShowMessage(*Refusal);
  if (RoomKindOf(Room) == rkNewGame) FEngine.SetScenarioFile(Scenario);
  FConnection.JoinSubject(Room);
}

void TLobbyScreen::btnVexilNewChatClick() {
  // A cancelled or empty name makes no room.
  const std::optional<std::string> Name = Prompter().InputText("New Chat Room", "Enter a Name for this Room:", "");
  if (!Name || Name->empty()) return;
  // A chat room named like a game room would be taken for one.
  if (const auto Refusal = DelimiterRefusal(*Name, "Room name")) return Prompter().ShowMessage(*Refusal);
  FConnection.CreateChatSubject(*Name);
}

void TLobbyScreen::btnVexilNewGameClick() {
  FHooks.ChooseOnline();
  FHooks.ShowOnlineSetUp();
}

// Only the scenario's file name goes into the room name, not its path. The session learns of the
// room (false: not a restored game) before the server does, so the room's beginning finds this
// machine hosting.
void TLobbyScreen::CreateNewGameRoom(const std::string& GameName) {
  if (GameName.empty()) return;
  if (const auto Refusal = DelimiterRefusal(GameName, "Game name")) return Prompter().ShowMessage(*Refusal);
  const std::string Scenario = FromQString(QFileInfo(ToQString(FEngine.GetScenarioFile())).fileName());
  const int Players = FHooks.SetUpPlayers();
  // This machine makes the room and so hosts its game: only the host starts a new game.
  const std::string Room = NewGameRoomName(GameName, Scenario);
  FSession.MadeRoom(Room, false);
  FConnection.CreateSubject(Room, Players);
  FHooks.ShowLobby();
}

// The checks run in order: the file is loaded, a solo game is refused, the save must fit one data
// line, this player must own a nation, then the name is checked. Only the file name up to its
// first dot is shown, so "Campaign.v2.sav" becomes "Campaign".
void TLobbyScreen::btnVexilOpenGameClick() {
  FHooks.ChooseOnline();
  if (!FHooks.LoadSavedGameFile()) return;
  if (FEngine.IsSoloGame()) return Prompter().ShowMessage(SoloInNetworkMessage);
  // The host sends the whole game to its guests as one line once the room begins: one the
  // lobby would cut is refused now, before any room is made.
  if (const std::size_t Wire = FConnection.DataLineWireSize("SAVED|" + FEngine.SaveToString()); Wire > LobbyDataLineBytes)
    return Prompter().ShowMessage(SavedGameTooLargeOnlineText(Wire));
  // Marks this player's nations local before the room exists; no claim means no room.
  if (!ClaimSavedGameNations()) return;
  const std::string Base = FromQString(QFileInfo(ToQString(FHooks.SavedGameFile())).fileName());
  const std::string Shown = Base.substr(0, Base.find('.'));
  if (const auto Refusal = DelimiterRefusal(Shown, "saved game's file name")) return Prompter().ShowMessage(*Refusal);
  const std::vector<std::string> Players = RestoredGamePlayers(FEngine);
  const std::string Room = RestoredGameRoomName(Shown, Players);
  FSession.MadeRoom(Room, true);
  FConnection.CreateSubject(Room, static_cast<int>(Players.size()));
}

// A single click shows the user's average latency in the info panel; a user no longer known to the
// connection shows nothing.
void TLobbyScreen::lbVexilUsersClick() {
  const QListWidgetItem* Item = FUsersList->currentItem();
  if (!Item) return;
  const TVexilUserPtr User = FConnection.FindUser(FromQString(Item->text()));
  if (!User) return;
  FUserInfo->SetCaption(ToQString(LatencyText(User->AveragePing())));
  FUserInfo->show();
}

void TLobbyScreen::lbVexilUsersDblClick() {
  const QListWidgetItem* Item = FUsersList->currentItem();
  if (!Item) return;
  // The ask is recorded before the request, so vexilUserInfo accepts the answer to it.
  FHooks.FirePresence(TLobbyEvent::leUserInfoAsked);
  FConnection.RequestUserInfo(FromQString(Item->text()));
}

void TLobbyScreen::vexilUserInfo(const TVexilUserPtr& User) {
  // The answer is taken before the dialog runs its own loop: another answer that comes while
  // it is open opens no second dialog.
  if (!FHooks.FirePresence(TLobbyEvent::leUserInfoAnswered)) return;
  // Only the player's own record may be edited.
  ShowUserInfo(*User, User->UserId() == OwnUserId());
  // Both lists are repainted, since a user's glyph, score or rank drawn there may have changed.
  FSubjects->viewport()->update();
  FUsersList->viewport()->update();
}

// Only an accepted dialog for the own user is sent back: the own user object takes the edited
// copy, then UpdateUser sends it.
void TLobbyScreen::ShowUserInfo(TVexilUser& User, bool Editable) {
  if (!FHooks.UserInfoDialog().Execute(User, Editable) || !Editable) return;
  if (const TVexilUserPtr& Own = FConnection.OwnUser()) *Own = User;
  FConnection.UpdateUser();
}

// Any room that is not a chat gets the game glyph, with the name drawn from x 36 after it.
void TLobbyScreen::lbVexilSubjectsCustomDraw(QPainter& Canvas, int Index, const QRect& Rect) {
  const std::string Room = FromQString(FSubjects->item(Index)->text());
  const bool Game = RoomKindOf(Room) != rkChat;
  const QPixmap& Glyph = (Game ? FNewGame : FNewChat)->Glyph();
  Canvas.drawPixmap(Rect.left() + 2, Rect.top() + (Rect.height() - Glyph.height()) / 2, Glyph);
  Canvas.setPen(QColor(0, 255, 0));
  Canvas.drawText(QRect(Rect.left() + 36, Rect.top() + 4, Rect.width() - 38, Rect.height() - 4), Qt::AlignLeft | Qt::AlignTop,
                  ToQString(RoomDisplayName(Room)));
}

// A user the connection no longer finds leaves the row blank. The font is set back to the list's
// 12-point bold after the 10-point text.
void TLobbyScreen::lbVexilUsersCustomDraw(QPainter& Canvas, int Index, const QRect& Rect) {
  const TVexilUserPtr User = FConnection.FindUser(FromQString(FUsersList->item(Index)->text()));
  if (!User) return;
  const QPixmap Glyph = QPixmap::fromImage(ImageFromGlyph(User->Glyph()));
  if (!Glyph.isNull()) Canvas.drawPixmap(Rect.left() + 2, Rect.top() + 4, Glyph);
  const std::string Text =
      UserListText(User->UserId(), User->InfoByName(LobbyScoreInfo), User->InfoByName(LobbyRankInfo));
  Canvas.setFont(GameFont("Arial", 10, true));
  Canvas.setPen(QColor(0, 255, 0));
  Canvas.drawText(QRect(Rect.left() + 36, Rect.top() + 4, Rect.width() - 38, Rect.height() - 4), Qt::AlignLeft | Qt::AlignTop,
                  ToQString(Text));
  Canvas.setFont(GameFont("Arial", 12, true));
}

// --- An online game from its room ---

bool TLobbyScreen::Hosting() const { return FSession.GetHosting(); }

bool TLobbyScreen::AwaitingStart() const { return FSession.GetState() == ssAwaitingStart; }

bool TLobbyScreen::RestoringSavedGame() const { return FSession.GetRestoring(); }

// The host is the connection's first user. RoomBegun returns ssStarting only where this machine
// starts the game; a guest stops here and waits for data.
void TLobbyScreen::vexilBeginSubject() {
  // The clock gets its link before any start, so the game's timing runs over the lobby.
  FHooks.Clock->SetConnection(FHooks.ClockLink);
  FHooks.ChooseOnline();
  const std::string Host = FConnection.UserCount() > 0 ? FConnection.Users(0)->UserId() : "";
  // A guest now waits for the host's player list or saved game.
  if (FSession.RoomBegun(Host) != ssStarting) return;
  // A restored game starts on the host first, then goes to the guests whole as one "SAVED|" line.
  if (FSession.GetRestoring()) {
    TGameSetUp SetUp;
    SetUp.Mode = smHost;
    SetUp.NewGame = false;
    SetUp.OwnPlayer = OwnUserId();
    if (!FHooks.StartGame(SetUp)) return;
    FConnection.SendData("SAVED|" + FEngine.SaveToString());
    return;
  }
  const std::string Scenario = RoomScenarioFile(FConnection.CurrentSubject());
  FEngine.SetScenarioFile(FromQString(QFileInfo(ToQString(Scenario)).fileName()));
  // Without the program's windows no powers can be assigned, so nothing starts.
  TfrmAssignPlayers* Assign = Forms() ? &Forms()->AssignPlayers() : nullptr;
  if (!Assign) return;
  std::vector<std::string> Users;
  for (int I = 0; I < FConnection.UserCount(); ++I) Users.push_back(FConnection.Users(I)->UserId());
  Assign->Fill(FEngine, Users);
  // The assign window's chat goes through the lobby's edit box, so it gets the same checks, echo
  // and send.
  Assign->OnChat = [this](const std::string& Text) {
    FEdtChat->setText(ToQString(Text));
    edtChatKeyUp();
  };
  if (Assign->exec() != mrOk) {
    // No game starts with powers given to nobody: the host leaves, and the others go back.
    FSession.StopHosting();
    FSession.Fire(seStartFailed);
    FConnection.JoinSubject(LobbyChatRoom);
    FHooks.ShowLobby();
    return;
  }
  // The host starts from the list itself before sending it; if it cannot start, the guests get
  // nothing.
  const std::string List = Assign->PlayerList();
  if (!StartAssignedGame(List)) return;
  FConnection.SendData("BRMPLAYERS|" + List);
}

// Used by the host and, through OnPlayers, by guests. The list is checked against the engine's
// number of major powers; an unreadable list fails the start and shows the parse error.
bool TLobbyScreen::StartAssignedGame(const std::string& List) {
  std::string Error;
  const auto Powers = ParsePlayerList(List, FEngine.GetMajorCount(), &Error);
  if (!Powers) {
    FSession.Fire(seStartFailed);
    Prompter().ShowMessage("The players of this Game cannot be read: " + Error);
    return false;
  }
  TGameSetUp SetUp;
  SetUp.Mode = FSession.GetHosting() ? smHost : smGuest;
  SetUp.Powers = *Powers;
  SetUp.OwnPlayer = OwnUserId();
  return FHooks.StartGame(SetUp);
}

// Each major power is marked local when it is among this player's claimed nations and cleared
// otherwise; other nations are left as they are.
bool TLobbyScreen::ClaimSavedGameNations() {
  const std::vector<TNation*> Mine = ClaimedNations(FEngine, OwnUserId());
  for (int I = 0; I < FEngine.GetNationCount(); ++I) {
    TNation* Nation = FEngine.GetNation(I);
    if (Nation->GetMajorPower()) Nation->SetLocalPlayer(std::find(Mine.begin(), Mine.end(), Nation) != Mine.end());
  }
  if (Mine.empty()) Prompter().ShowMessage(NotInThisGameMessage);
  return !Mine.empty();
}

void TLobbyScreen::WireSessionEvents() {
  TGameSession& S = FSession;
  // A guest starts a new game from the host's player list.
  S.OnPlayers = [this](const std::string&, const std::string& List) { StartAssignedGame(List); };
  // A guest's restored game: the saved text must load before the start; a failed load fails the
  // start.
  S.OnSaved = [this](const std::string&, const std::string& Text) {
    TGameSetUp SetUp;
    SetUp.Mode = smGuest;
    SetUp.NewGame = false;
    SetUp.OwnPlayer = OwnUserId();
    if (!FHooks.LoadSavedGameText(Text)) {
      FSession.Fire(seStartFailed);
      return;
    }
    FHooks.StartGame(SetUp);
  };
  // Chat is dropped with no current nation or no comms window. ChatDelivery picks the page and
  // whether the line is decoded; the decode test is passed as a function, so its random draw is
  // made only when ChatDelivery calls it.
  S.OnChat = [this](const std::string&, const TChatLine& Chat) {
    const TNation* Current = FHooks.Selection->CurrentNation;
    if (!Current) return;
    TfrmComms* Comms = Forms() ? &Forms()->Comms() : nullptr;
    if (!Comms) return;
    const auto Shown = ChatDelivery(Chat.Channel, Chat.Nation->IsAlliedWith(Current), Chat.Nation->IsAtWarWith(Current),
                                    [&] { return CanDecodeEnemyChat(*Chat.Nation); });
    if (!Shown) return;
    const std::string Line = Chat.Nation->GetName() + ": " + Chat.Text;
    Comms->AddLine(Shown->Page, Shown->Decoded ? "[Decoded] " + Line : Line);
  };
  // The sender is cut to 30 characters and the line to 80 before logging.
  S.OnRefused = [](const std::string& Sender, const std::string& Line, TDataRefusal Why) {
    qCInfo(DataLog, "a data message from %s refused (%s): %s", LogSafe(Sender, 30).c_str(),
           std::string(DataRefusalText(Why)).c_str(), LogSafe(Line, 80).c_str());
  };
}

// Every data line goes to the session, which dispatches it to the handlers wired above.
void TLobbyScreen::vexilDataReceived(const std::string& Text, const std::string& Sender) {
  FSession.Receive(Text, Sender);
}

// No current nation: nothing is decoded.
bool TLobbyScreen::CanDecodeEnemyChat(const TNation& Sender) const {
  const TNation* Current = FHooks.Selection->CurrentNation;
  if (!Current) return false;
  // The levels of Code Breaking decide whether an enemy's allied chat is read.
  return ::CanDecodeEnemyChat(Current->GetResearchLevel(rgCodeBreaking), Sender.GetResearchLevel(rgCodeBreaking),
                              EffectsRandom().Random(100));
}

// Only a logged-in host reports. The result log is sent only when GameLogText gives one; scores
// are sent only for the standard scenario file.
void TLobbyScreen::SendGameResult() {
  if (!FSession.GetHosting() || !FConnection.LoggedIn()) return;
  const std::vector<TPowerResult> Powers = PowerResults(FEngine);
  const TVictoryState State = VictoryStateOf(FEngine);
  const std::string Scenario = FromQString(QFileInfo(ToQString(FEngine.GetScenarioFile())).fileName());
  if (const auto Log =
          GameLogText(Scenario, Powers, State.WinnerAlliance, State.WinnerNation, FEngine.GetAllianceCount()))
    FConnection.SendCustom(LobbyGameResultMessage, *Log);
  if (Scenario == "Standard.brmscen") FConnection.SendCustom(LobbyGameScoreMessage, ScoreText(Powers));
}

// --- The hall of fame and the server's messages ---

void TLobbyScreen::btnScheduleClick() {
  // The request goes first; the answer fills the lists later, through vexilCustomMessage.
  FConnection.SendCustom(LobbyHallOfFameMessage, "");
  FHooks.ShowHallOfFame();
  // The flags are reloaded from the working directory each time, as 48 cells in a single row; a
  // heading's slot picks its cell.
  FFlags->SetPicture(QPixmap(QDir::current().filePath("StandardFlags.bmp")));
  FFlags->SetNumCellsX(48);
  FFlags->SetNumCellsY(1);
  FHallOfFameList->viewport()->update();
}

void TLobbyScreen::btnReturnClick() { FHooks.ShowLobby(); }

void TLobbyScreen::btnSubmitScheduleClick() {
  const std::optional<std::string> Times =
      Prompter().InputText("Submit Schedule", "When do you usually log into VexilServer?", "");
  if (!Times || Times->empty()) return;
  if (const auto Refusal = DelimiterRefusal(*Times, "Schedule")) return Prompter().ShowMessage(*Refusal);
  FConnection.SendCustom(LobbyScheduleMessage, *Times);
}

void TLobbyScreen::vexilCustomMessage(const std::string& Type, const std::string& Text) {
  // A version message shows a notice only when VersionNotice gives text; types other than version
  // and hall of fame are ignored.
  if (Type == LobbyVersionMessage) {
    if (const std::string Notice = VersionNotice(Text, MakerWebAddress); !Notice.empty()) Prompter().ShowMessage(Notice);
    return;
  }
  if (Type != LobbyHallOfFameMessage) return;
  const THallOfFame Hall = ParseHallOfFame(Text);
  // All three lists are cleared and refilled. Inserting each record at row 0 reverses them, so the
  // last record received is shown first.
  FHallOfFameList->clear();
  for (const std::string& Line : Hall.Lines) FHallOfFameList->addItem(ToQString(Line));
  FGameLog->clear();
  for (const TGameLogRecord& R : Hall.GameLog)
    FGameLog->insertTopLevelItem(0, new QTreeWidgetItem({ToQString(R.Date), ToQString(R.Scenario), ToQString(R.Winner),
                                                    ToQString(R.Victors), ToQString(R.Defeated)}));
  FSchedule->clear();
  for (const TScheduleRecord& R : Hall.Schedule)
    FSchedule->insertTopLevelItem(0, new QTreeWidgetItem({ToQString(R.Player), ToQString(R.Times)}));
}

void TLobbyScreen::lbHallOfFameCustomDraw(QPainter& Canvas, int Index, const QRect& Rect) {
  const THallOfFameLine Line = ReadHallOfFameLine(FromQString(FHallOfFameList->item(Index)->text()));
  // A heading line draws its nation's flag and name; any other line is an entry of score, name and
  // third field.
  if (Line.Heading) {
    // A slot with no cell draws no flag, but the nation's name is still drawn.
    if (const QPixmap* Flag = FFlags->GetCell(Line.Slot, 0))
      Canvas.drawPixmap(QRect(Rect.left() + 2, Rect.top() + 1, 30, Rect.height() - 2), *Flag);
    Canvas.setFont(GameFont("Arial", 12, true));
    Canvas.setPen(Qt::black);
    Canvas.drawText(QRect(Rect.left() + 35, Rect.top(), Rect.width() - 35, Rect.height()), Qt::AlignVCenter,
                    ToQString(HallOfFameNation(Line.Slot)));
    return;
  }
  Canvas.setFont(GameFont("Arial", 11));
  Canvas.setPen(ColorOfValue(16384));
  // The score gets thousands separators, for example "1,250: name (third)".
  Canvas.drawText(QRect(Rect.left() + 8, Rect.top(), Rect.width() - 8, Rect.height()), Qt::AlignVCenter,
                  ToQString(FormatThousands(Line.Entry.Score) + ": " + Line.Entry.Name + " (" + Line.Entry.Third + ")"));
}
