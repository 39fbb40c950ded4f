// The windows of online play on their own: the assign-players window's refusals and its
// Cancel, the communications window's channels, and the lobby screen's refusals to join a
// room or to name one, without a server.
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "controls/ColorButton.h"
#include "controls/ElasticPanel.h"
#include "controls/OwnerDrawListBox.h"
#include "engine/BrenmoorEngine.h"
#include "engine/Nation.h"
#include "foundation/CurrentFolder.h"
#include "platform/WidgetUtils.h"
#include "ui/AssignPlayersForm.h"
#include "ui/CommsForm.h"
#include "ui/FormParts.h"
#include "ui/GameWindows.h"
#include "ui/LobbyLogin.h"
#include "ui/LobbyScreen.h"
#include "ui/MainForm.h"
#include "StandardWindowsFixture.h"

namespace {

// Builds on StandardWindowsTest, whose Game, Prompter, RunModal and GrabToPng the tests below use;
// Prompter.Messages() gathers every message shown, in order.
class OnlineWindowsTest : public StandardWindowsTest {
protected:
  // Gives Nation to Player ("" for the computer) as the window's clicks do.
  static void Assign(TfrmAssignPlayers& Window, const char* Nation, const char* Player) {
    // Nation must be a row of the major powers and Player a row of the players, since the first
    // exact match is taken with front().
    auto* Powers = Window.findChild<QTreeWidget*>("lvMajorPowers");
    Powers->setCurrentItem(Powers->findItems(Nation, Qt::MatchExactly, 0).front());
    // An empty Player gives the nation to the computer with btnComputer instead of choosing a
    // player and the left arrow.
    if (!*Player) return ClickControl(Window.findChild<TColorButton*>("btnComputer"));
    auto* Players = Window.findChild<QListWidget*>("lbPlayers");
    Players->setCurrentItem(Players->findItems(Player, Qt::MatchExactly).front());
    ClickControl(Window.findChild<TColorButton*>("btnLeftArrow"));
  }
};

TEST_F(OnlineWindowsTest, AssignWindowRefusesIncompleteOrMixedAssignmentsAndCancelAlwaysCloses) {
  TfrmAssignPlayers Window;
  Window.Fill(Game.Engine, {"ann", "bob", "cy"});
  auto* Powers = Window.findChild<QTreeWidget*>("lvMajorPowers");
  // One row for each major power; column 1 holds the bracketed nation name and column 2 its
  // holder, which is the computer until one is assigned.
  ASSERT_EQ(Powers->topLevelItemCount(), Game.Engine.GetMajorCount());
  EXPECT_EQ(Powers->topLevelItem(1)->text(1), "[Italy]");
  EXPECT_EQ(Powers->topLevelItem(1)->text(2), "(Computer)");
  // Nothing chosen: each button says what is missing.
  ClickControl(Window.findChild<TColorButton*>("btnLeftArrow"));
  ClickControl(Window.findChild<TColorButton*>("btnComputer"));
  // With a power now chosen, the same left arrow is refused for the player instead, giving the
  // third message.
  Powers->setCurrentItem(Powers->topLevelItem(0));
  ClickControl(Window.findChild<TColorButton*>("btnLeftArrow"));
  EXPECT_EQ(Prompter.Messages(),
            (std::vector<std::string>{"First Select a Major Power", "First Select a Major Power", "First Select a Player"}));

  // Steps are (nation, player) pairs fed to Assign in order; a null Refusal means Proceed is
  // expected to accept the assignment.
  struct TCase {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Steps;
    const char* Refusal;
  };
  // In "taken back by the computer", cy's only nation, USSR, goes back to the computer, so cy is
  // left with none, as in "a user left out".
  const TCase Cases[] = {
      {"a user left out", {{"Germany", "ann"}, {"France", "bob"}}, "Please Assign each Player to at least 1 Nation"},
      {"two alliances", {{"Germany", "ann"}, {"France", "ann"}, {"USSR", "bob"}, {"Japan", "cy"}},
       "Do not Assign a Player to Nations that belong to different Alliances"},
      {"two without alliance", {{"Italy", "ann"}, {"Japan", "ann"}, {"France", "bob"}, {"Germany", "cy"}},
       "Do not Assign a Player to Nations that belong to different Alliances"},
      {"taken back by the computer", {{"Germany", "ann"}, {"France", "bob"}, {"USSR", "cy"}, {"USSR", ""}},
       "Please Assign each Player to at least 1 Nation"},
      {"complete", {{"Germany", "ann"}, {"France", "bob"}, {"United Kingdom", "bob"}, {"USSR", "cy"}}, nullptr},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Refilling for each case starts its steps again from the filled window rather than from the
    // previous case's assignments.
    Window.Fill(Game.Engine, {"ann", "bob", "cy"});
    for (const auto& [Nation, Player] : C.Steps) Assign(Window, Nation, Player);
    // Taking the count first lets the check below require exactly one new message, the refusal.
    const std::size_t Before = Prompter.Messages().size();
    // A refused Proceed leaves the window up; Cancel then closes it.
    const int Result = RunModal(Window, [&](QDialog&) {
      ClickControl(Window.findChild<TColorButton*>("btnProceed"));
      // Proceed only hides the window when it accepts, so Cancel runs only after a refusal, and
      // the run then ends with mrCancel.
      if (Window.isVisible()) ClickControl(Window.findChild<TColorButton*>("btnCancel"));
    });
    if (C.Refusal) {
      EXPECT_EQ(Result, mrCancel);
      ASSERT_EQ(Prompter.Messages().size(), Before + 1);
      EXPECT_EQ(Prompter.Messages().back(), C.Refusal);
    } else {
      EXPECT_EQ(Result, mrOk);
      // One comma-ended entry per major power in row order, #COMP# for the computer; Italy in row
      // 1 was never assigned and so reads #COMP#.
      EXPECT_EQ(Window.PlayerList(), "ann,#COMP#,#COMP#,bob,bob,cy,#COMP#,");
    }
  }
  // Cancel closes at once with nothing assigned, and says nothing.
  Window.Fill(Game.Engine, {"ann", "bob"});
  const std::size_t Before = Prompter.Messages().size();
  EXPECT_EQ(RunModal(Window, [&](QDialog&) { ClickControl(Window.findChild<TColorButton*>("btnCancel")); }), mrCancel);
  // Cancelling() reports that the window was left by Cancel rather than by Proceed.
  EXPECT_TRUE(Window.Cancelling());
  EXPECT_EQ(Prompter.Messages().size(), Before);
  // Chat typed in the window goes on to the lobby.
  std::string Said;
  Window.OnChat = [&](const std::string& Text) { Said = Text; };
  auto* Chat = Window.findChild<QLineEdit*>("edtChat");
  Chat->setText("ready?");
  // Return in the chat edit hands its text to OnChat and then empties the edit.
  QTest::keyClick(Chat, Qt::Key_Return);
  EXPECT_EQ(Said, "ready?");
  EXPECT_TRUE(Chat->text().isEmpty());
}

TEST_F(OnlineWindowsTest, CommsWindowSendsOnTheChannelWhoseButtonIsDown) {
  TfrmComms Window;
  TNation* Current = nullptr;
  std::vector<std::string> Sent;
  // CurrentNation is read at each send; while it returns null, Send puts nothing out.
  Window.CurrentNation = [&] { return Current; };
  Window.OnSendData = [&](const std::string& Line) { Sent.push_back(Line); };
  Window.show();
  // Channel 0 is the general channel and the one the window starts on.
  EXPECT_EQ(Window.Channel(), 0);
  auto* Edit = Window.findChild<QLineEdit*>("edtChat");
  // No nation viewed: nothing is sent.
  Edit->setText("anyone?");
  ClickControl(Window.findChild<TColorButton*>("btnSend"));
  EXPECT_TRUE(Sent.empty());
  Current = Game.Engine.FindNation("France");
  // General comes last, so the window is back on channel 0 for the 500-character send below, whose
  // record expects ";0;".
  const struct {
    const char* Button;
    int Channel;
  } Channels[] = {{"btnAllied", 1}, {"btnEnemy", 2}, {"btnGeneral", 0}};
  for (const auto& C : Channels) {
    ClickControl(Window.findChild<TColorButton*>(C.Button));
    EXPECT_EQ(Window.Channel(), C.Channel);
    for (const char* Other : {"btnGeneral", "btnAllied", "btnEnemy"})
      EXPECT_EQ(Window.findChild<TColorButton*>(Other)->Down(), std::string(Other) == C.Button) << Other;
    Edit->setText("line");
    ClickControl(Window.findChild<TColorButton*>("btnSend"));
    // The record is GAMECHAT|nation;channel;text, so btnAllied gives "GAMECHAT|France;1;line".
    EXPECT_EQ(Sent.back(), "GAMECHAT|France;" + std::to_string(C.Channel) + ";line");
    // Each channel is written once in the loop, so its text is that single line with the sender's
    // nation in front.
    EXPECT_EQ(Window.Lines(C.Channel), "France: line");
    EXPECT_TRUE(Edit->text().isEmpty());
  }
  // A line holds at most 500 characters, as the edit says; a longer text is cut there.
  EXPECT_EQ(Edit->maxLength(), 500);
  EXPECT_TRUE(Edit->placeholderText().contains("500"));
  // QLineEdit cuts text longer than maxLength when it is set, so only 500 of the 600 characters
  // reach Send.
  Edit->setText(QString(600, 'w'));
  ClickControl(Window.findChild<TColorButton*>("btnSend"));
  EXPECT_EQ(Sent.back(), "GAMECHAT|France;0;" + std::string(500, 'w'));
  // Clearing empties all three channels, not only the one showing.
  Window.mniClearClick();
  for (int C = 0; C < 3; ++C) EXPECT_EQ(Window.Lines(C), "");
  GrabToPng(Window, "chat");
}

TEST_F(OnlineWindowsTest, LobbyRefusesRoomsItCannotJoinAndNamesWithDelimiters) {
  const TCurrentFolder In(TStandardGame::ProgramFolder());
  TBrenmoorForms Forms(std::make_unique<TRegistryManager>(Settings.FileName()));
  TfrmMain& Main = Forms.Main();
  auto* Rooms = Main.findChild<TOwnerDrawListBox*>("lbVexilSubjects");
  struct TCase {
    const char* Room;
    const char* Refusal;
    const char* Shown;
  };
  // A game room reads "~War;scenario;version", and a restored game reads "%campaign," followed by
  // its players; with version 4 here, both 3 and 4.5 are refused.
  const TCase Cases[] = {
      {"~War;Missing.brmscen;4", "You do not have the Scenario File: Missing.brmscen", "Scenario: Missing.brmscen"},
      {"~War;Standard.brmscen;3", "This Game was created with Brenmoor version 3, and you have version 4",
       "Scenario: Standard.brmscen"},
      {"~War;Standard.brmscen;4.5", "This Game was created with Brenmoor version 4.5, and you have version 4",
       "Scenario: Standard.brmscen"},
      {"%campaign,ann,bob", "You were not originally in this Game", "Restored Game"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Room);
    Main.lobby().vexilAddSubject(C.Room);
    // The subject just added is the list's last row.
    Rooms->setCurrentRow(Rooms->count() - 1);
    Main.lobby().lbVexilSubjectsClick();
    // A game room offers Join Game and hides Join Chat; the plain "Tea Room" below shows Join
    // Chat.
    EXPECT_TRUE(Main.findChild<QWidget*>("btnVexilJoinGame")->isVisibleTo(Main.pnlLobby()));
    EXPECT_FALSE(Main.findChild<QWidget*>("btnVexilJoinChat")->isVisibleTo(Main.pnlLobby()));
    // The double click tries to join, and the refusal is the newest message.
    Main.lobby().lbVexilSubjectsDblClick();
    EXPECT_EQ(Prompter.Messages().back(), C.Refusal);
  }
  Main.lobby().vexilAddSubject("Tea Room");
  Rooms->setCurrentRow(Rooms->count() - 1);
  Main.lobby().lbVexilSubjectsClick();
  EXPECT_TRUE(Main.findChild<QWidget*>("btnVexilJoinChat")->isVisibleTo(Main.pnlLobby()));
  Main.lobby().vexilRemoveSubject("Tea Room");
  EXPECT_TRUE(Rooms->findItems("Tea Room", Qt::MatchExactly).isEmpty());

  // Names that would break a room name or the server's fields are refused.
  for (const char* Name : {"North;South", "50%", "a,b", "tilde~", "two\nlines"}) {
    Main.lobby().CreateNewGameRoom(Name);
    EXPECT_EQ(Prompter.Messages().back(), "The Game name may not contain any of ; ~ % , or a line break.") << Name;
    // A refused name starts no hosting.
    EXPECT_FALSE(Main.lobby().Hosting());
  }
  // The schedule is typed into the prompter's text question; its ";" is refused in the same way as
  // a game name.
  Prompter.AnswerText("evenings; weekends");
  Main.lobby().btnSubmitScheduleClick();
  EXPECT_EQ(Prompter.Messages().back(), "The Schedule may not contain any of ; ~ % , or a line break.");
  // The server's notice of a newer version or build.
  Main.lobby().vexilCustomMessage("BRMVERSION", "4|3");
  // "4|3" announces build 3; the message names the build here as 2, and only its first 48
  // characters, that sentence, are compared.
  EXPECT_EQ(Prompter.Messages().back().substr(0, 48), "Build 3 has been released, and you have Build 2.");
  const std::size_t Before = Prompter.Messages().size();
  // Build 2 is not newer than the build here, so no notice is shown.
  Main.lobby().vexilCustomMessage("BRMVERSION", "4.0|2");
  EXPECT_EQ(Prompter.Messages().size(), Before);
}

}  // namespace
