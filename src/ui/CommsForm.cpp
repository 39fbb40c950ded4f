/*
 * Chat window with three channels, General, Allied and Enemy, each shown as a read-only memo on
 * its own page of a stack. Stay-down buttons choose the channel, and SetChannel keeps one button
 * down and the matching page shown. Sending puts the current nation's name in front of the text,
 * adds the line to the current channel's memo and hands a GameChatMessage to OnSendData. Lines
 * from other players arrive through AddLine. The context menu's Clear empties all three memos.
 */
#include "ui/CommsForm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "engine/Nation.h"
#include "screens/GameSession.h"
#include "lobby/VexilUtils.h"
#include "screens/LobbyRules.h"
#include "platform/Application.h"
#include "platform/TextCodec.h"
#include "ui/FormParts.h"
#include "ui/UnitLists.h"

namespace {
// A row of the window: no margins, the window's spacing.
QHBoxLayout* Row(QWidget* Panel) {
  auto* Layout = new QHBoxLayout(Panel);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(5);
  return Layout;
}
}  // namespace

// The memos take what the window's size leaves them; the buttons keep their size, the chat
// line grows with the window's width.
TfrmComms::TfrmComms() : TGameWindow("frmComms", "Communcations", true, SizeForScreen({420, 260})) {
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(4, 4, 4, 4);
  Layout->setSpacing(4);
  FPages = new QStackedWidget(this);
  FPages->setObjectName("pnlMemos");
  // Stretch 1 gives the memo stack every height the control and chat rows leave.
  Layout->addWidget(FPages, 1);
  const char* MemoNames[] = {"memoGeneral", "memoAllied", "memoEnemy"};
  auto* Menu = new QMenu(this);
  Menu->setObjectName("popupComms");
  QAction* Clear = Menu->addAction("Clear");
  Clear->setObjectName("mniClear");
  // Clear empties all three memos, whichever memo the menu was opened on.
  connect(Clear, &QAction::triggered, this, [this] { mniClearClick(); });
  for (int C = 0; C < 3; ++C) {
    FMemos[C] = new QPlainTextEdit(FPages);
    FMemos[C]->setObjectName(MemoNames[C]);
    FMemos[C]->setReadOnly(true);
    FMemos[C]->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FMemos[C], &QWidget::customContextMenuRequested, this,
            [this, Menu, C](const QPoint& At) { Menu->popup(FMemos[C]->mapToGlobal(At)); });
    // Page index C matches button index C, so SetChannel can use one number for both.
    FPages->addWidget(FMemos[C]);
  }
  auto* Control = new QWidget(this);
  Control->setObjectName("pnlControl");
  QHBoxLayout* Channels = Row(Control);
  const char* ButtonNames[] = {"btnGeneral", "btnAllied", "btnEnemy"};
  const char* Captions[] = {"General", "Allied", "Enemy"};
  for (int C = 0; C < 3; ++C) {
    FButtons[C] = MakeFormButton(Control, ButtonNames[C], Captions[C], {});
    FButtons[C]->setFixedSize(75, 25);
    FButtons[C]->SetStayDown(true);
    FButtons[C]->OnClick = [this, C](TGraphicControl*) { SetChannel(C); };
    Channels->addWidget(FButtons[C]);
  }
  // The stretch holds the channel buttons at the left.
  Channels->addStretch(1);
  Layout->addWidget(Control);
  auto* Chat = new QWidget(this);
  Chat->setObjectName("pnlChat");
  QHBoxLayout* Line = Row(Chat);
  FChat = new QLineEdit(Chat);
  FChat->setObjectName("edtChat");
  FChat->setFixedHeight(22);
  Line->addWidget(FChat, 1);
  // The other players take no longer line: the edit holds no more, and says so.
  FChat->setMaxLength(static_cast<int>(MaxChatText));
  FChat->setPlaceholderText(QString("Up to %1 characters").arg(MaxChatText));
  FChat->setToolTip(FChat->placeholderText());
  // The Return key runs the send through RunGuarded, while the Send button calls btnSendClick
  // directly.
  connect(FChat, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { btnSendClick(); }); });
  auto* Send = MakeFormButton(Chat, "btnSend", "Send", {});
  Send->OnClick = [this](TGraphicControl*) { btnSendClick(); };
  auto* Close = MakeFormButton(Chat, "btnClose", "Close", {});
  Close->OnClick = [this](TGraphicControl*) { close(); };
  for (TBrenmoorOrderButton* Button : {Send, Close}) {
    Button->setFixedSize(75, 25);
    Line->addWidget(Button);
  }
  Layout->addWidget(Chat);
}

// The first button found down wins; if none is down the result is 2, which showEvent prevents by
// choosing a channel.
int TfrmComms::Channel() const {
  if (FButtons[0]->Down()) return 0;
  if (FButtons[1]->Down()) return 1;
  return 2;
}

void TfrmComms::SetChannel(int Channel) {
  for (int C = 0; C < 3; ++C) FButtons[C]->SetDown(C == Channel);
  FPages->setCurrentIndex(Channel);
}

void TfrmComms::showEvent(QShowEvent* Event) {
  TGameWindow::showEvent(Event);
  // Only the first showing, with no button down, picks General; later showings keep the channel
  // that was left.
  if (!FButtons[0]->Down() && !FButtons[1]->Down() && !FButtons[2]->Down()) SetChannel(0);
}

void TfrmComms::AddLine(int Channel, const std::string& Line) {
  // A line from another machine may hold control bytes: they show as spaces.
  if (Channel >= 0 && Channel < 3) FMemos[Channel]->appendPlainText(ToQString(PrintableText(Line)));
}

std::string TfrmComms::Lines(int Channel) const { return FromQString(FMemos[Channel]->toPlainText()); }

void TfrmComms::btnSendClick() {
  // CurrentNation is a callback; with no callback or no nation nothing is sent and the edit keeps
  // its text.
  TNation* Nation = CurrentNation ? CurrentNation() : nullptr;
  if (!Nation) return;
  // The limit is applied again to the converted string, not only by the edit's character count.
  const std::string Text = FromQString(FChat->text()).substr(0, MaxChatText);
  const int C = Channel();
  // Echoed locally as name, colon, text, e.g. "Aldor: hello", whether or not OnSendData is set.
  AddLine(C, Nation->GetName() + ": " + Text);
  if (OnSendData) OnSendData(GameChatMessage(Nation->GetName(), C, Text));
  FChat->clear();
}

void TfrmComms::mniClearClick() {
  for (QPlainTextEdit* Memo : FMemos) Memo->clear();
}
