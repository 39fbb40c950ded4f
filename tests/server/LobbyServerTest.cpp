/*
 * Tests the lobby core through TCoreFixture with no sockets. Each test opens sessions with Connect
 * or NewUser, feeds them lines with Say or raw bytes with Receive, moves the fixture's clock F.Now
 * by hand and calls Tick, then reads what each session was sent. Lines and Raw both return what a
 * session was sent; Raw keeps whole user records, which Lines shows as names only. Quiet empties
 * the named sessions' pending output, so the next check sees only the reply to the next step. The
 * tests cover log-in, rooms, chat and data relay, pacing, game results, pings, bad input,
 * connection caps, restarts and the scrambled wire form.
 */
#include <gtest/gtest.h>

#include "lobby/VexilUser.h"
#include "ServerTestSupport.h"

namespace {

// The four lines every new log-in gets, in this order, as Lines shows them. Lobby is the Lobby
// Chat guest list already joined by "|", newcomer included, for example "ann|bob".
const TLines kWelcome(const std::string& Name, const std::string& Lobby) {
  return {"LOGIN|SUCCESS|" + Name, "CUSTOM|BRMVERSION|4|2", "SUBJECTS|Lobby Chat",
          "JOINSUBJECT|Lobby Chat|" + Lobby};
}

}  // namespace

TEST(LobbyServer, NewUsersLogInAndJoinTheLobbyChat) {
  TCoreFixture F;
  const TSessionId Ann = F.NewUser("ann");
  const TLines AnnRaw = F.Raw(Ann);
  ASSERT_EQ(AnnRaw.size(), 4u);
  TVexilUser Record;
  // What follows the prefix is the whole user record, which TVexilUser reads back field by field.
  Record.LoadFromString(AnnRaw[0].substr(std::string("LOGIN|SUCCESS|").size()));
  EXPECT_EQ(Record.UserId(), "ann");
  EXPECT_EQ(Record.Password(), "");  // never sent to anyone
  EXPECT_EQ(Record.FirstName(), "First");
  EXPECT_EQ(Record.InfoByName("BRMWins"), "0");
  EXPECT_EQ(Record.InfoByName("BRMRank"), "Recruit");
  EXPECT_EQ(Record.FirstDate(), VexilToday());
  // Raw carries full records in the guest list; ShortenRecords cuts them to names, which is the
  // form Lines returns.
  EXPECT_EQ(ShortenRecords(AnnRaw[3]), "JOINSUBJECT|Lobby Chat|ann");

  const TSessionId Bob = F.NewUser("bob");
  EXPECT_EQ(F.Lines(Bob), kWelcome("bob", "ann|bob"));
  // Ann, already in the room, hears only that bob came in.
  EXPECT_EQ(F.Lines(Ann), (TLines{"ADDGUEST|Lobby Chat|bob"}));

  // Closed ends the session as the network layer would, so the other guests hear that the user
  // left.
  F.Core->Closed(Bob, F.Now);
  EXPECT_EQ(F.Lines(Ann), (TLines{"REMOVEGUEST|bob"}));

  // NewUser makes each account with the password "pw-" plus the name, so bob can log in again by
  // hand.
  const TSessionId Bob2 = F.Connect();
  F.Say(Bob2, "LOGIN|bob|Brenmoor|pw-bob");
  EXPECT_EQ(F.Lines(Bob2), kWelcome("bob", "ann|bob"));
}

TEST(LobbyServer, RefusedLogIns) {
  TCoreFixture F;
  F.NewUser("ann");
  struct TCase {
    std::string Line, Answer;
  } Cases[] = {
      {"LOGIN|ann|Brenmoor|wrong", "LOGIN|FAIL|Unknown user name or wrong password"},
      {"LOGIN|nobody|Brenmoor|pw", "LOGIN|FAIL|Unknown user name or wrong password"},
      {"LOGIN|ANN|Brenmoor|pw-ANN", "LOGIN|FAIL|Unknown user name or wrong password"},
      {"LOGINNEW|Ann|Brenmoor|" + TCoreFixture::NewRecord("x"), "LOGIN|FAIL|The user name Ann is taken"},
      {"LOGINNEW|a,b|Brenmoor|" + TCoreFixture::NewRecord("x"),
       "LOGIN|FAIL|A user name has 1 to 24 letters, digits and simple marks"},
      {"LOGINNEW||Brenmoor|" + TCoreFixture::NewRecord("x"),
       "LOGIN|FAIL|A user name has 1 to 24 letters, digits and simple marks"},
      {"LOGINNEW|cat|Brenmoor|" + TCoreFixture::NewRecord(""), "LOGIN|FAIL|A password has 1 to 64 characters"},
      {"LOGINNEW|cat|Brenmoor|cat^pw^^^^^^^^^^not a number^^^^", "LOGIN|FAIL|The new user's record does not read"},
  };
  for (const TCase& C : Cases) {
    const TSessionId S = F.Connect("10.0.0." + std::to_string(&C - Cases + 2));
    F.Say(S, C.Line);
    EXPECT_EQ(F.Lines(S), (TLines{C.Answer})) << C.Line;
  }
  // Log-in names are unique without regard to case, and the account keeps its own spelling.
  const TSessionId S = F.Connect();
  // Logging in as "ANN" reaches the account made as "ann", and the reply spells it "ann".
  F.Say(S, "LOGIN|ANN|Brenmoor|pw-ann");
  EXPECT_EQ(F.Lines(S).front(), "LOGIN|SUCCESS|ann");
}

TEST(LobbyServer, FailedLogInsFromOneAddressArePaced) {
  TCoreFixture F;
  F.NewUser("ann", "10.9.9.9");
  const TSessionId S = F.Connect("10.0.0.7");
  // Five wrong passwords from one address; the replies are cleared by Quiet below.
  for (int I = 0; I < 5; ++I) F.Say(S, "LOGIN|ann|Brenmoor|guess" + std::to_string(I));
  F.Quiet({S});
  // After those failures, the right password from the same address is refused too, until the
  // window passes.
  F.Say(S, "LOGIN|ann|Brenmoor|pw-ann");  // even the right password waits
  EXPECT_EQ(F.Lines(S), (TLines{"LOGIN|FAIL|Too many failed log-ins from your address; please wait a few minutes"}));
  const TSessionId Other = F.Connect("10.0.0.8");  // another address is not held up
  F.Say(Other, "LOGIN|ann|Brenmoor|pw-ann");
  EXPECT_EQ(F.Lines(Other).front(), "LOGIN|SUCCESS|ann");
  // Moving the clock by exactly LoginFailureWindow is enough to lift the hold.
  F.Now += F.Core->Config().LoginFailureWindow;
  F.Say(S, "LOGIN|ann|Brenmoor|pw-ann");
  EXPECT_EQ(F.Lines(S).front(), "LOGIN|SUCCESS|ann");
  // The second log-in as ann closes the session that was already logged in as ann from 10.0.0.8.
  EXPECT_TRUE(F.Core->WantsClose(Other));  // the same user logged in again elsewhere
  EXPECT_EQ(F.Lines(Other), (TLines{"ERROR|You have logged in from another place"}));
}

TEST(LobbyServer, GameRoomsFillBeginAndRefuseLateJoiners) {
  TCoreFixture F;
  const TSessionId Ann = F.NewUser("ann"), Bob = F.NewUser("bob"), Cid = F.NewUser("cid");
  F.Quiet({Ann, Bob, Cid});
  const std::string Room = "~War;Standard.brmscen;4";
  // A player count of 2 makes a game room that begins once two guests are in it. Ann leaves Lobby
  // Chat to go there, so the others hear REMOVEGUEST.
  F.Say(Ann, "CREATESUBJECT|" + Room + "|2|");
  EXPECT_EQ(F.Lines(Ann), (TLines{"ADDSUBJECT|" + Room, "JOINSUBJECT|" + Room + "|ann"}));
  EXPECT_EQ(F.Lines(Bob), (TLines{"ADDSUBJECT|" + Room, "REMOVEGUEST|ann"}));
  // Cid was not quieted after the creation, so Cid's lines still hold those two announcements
  // ahead of the refusal.
  F.Say(Cid, "CREATESUBJECT|" + Room + "|3|");
  EXPECT_EQ(F.Lines(Cid), (TLines{"ADDSUBJECT|" + Room, "REMOVEGUEST|ann",
                                  "ERROR|A room named \"" + Room + "\" already exists"}));

  F.Say(Bob, "JOINSUBJECT|" + Room);
  // The second join fills the room: both guests get BEGINSUBJECT, and every guest is told to drop
  // the room from the list.
  EXPECT_EQ(F.Lines(Bob), (TLines{"JOINSUBJECT|" + Room + "|ann|bob", "BEGINSUBJECT",
                                  "REMOVESUBJECT|" + Room}));
  EXPECT_EQ(F.Lines(Ann), (TLines{"ADDGUEST|" + Room + "|bob", "BEGINSUBJECT", "REMOVESUBJECT|" + Room}));
  EXPECT_EQ(F.Lines(Cid), (TLines{"REMOVEGUEST|bob", "REMOVESUBJECT|" + Room}));

  F.Say(Cid, "JOINSUBJECT|" + Room);
  // Once a game has begun its room refuses joins, even though it still exists until its guests
  // leave.
  EXPECT_EQ(F.Lines(Cid), (TLines{"ERROR|The game in \"" + Room + "\" has already begun"}));
  F.Say(Cid, "JOINSUBJECT|Nowhere");
  EXPECT_EQ(F.Lines(Cid), (TLines{"ERROR|There is no room named \"Nowhere\""}));

  // A new log-in sees the begun room no more; the room goes when its last guest leaves.
  const TSessionId Dee = F.NewUser("dee");
  // The third welcome line is the room list, and it no longer names the begun room.
  EXPECT_EQ(F.Lines(Dee)[2], "SUBJECTS|Lobby Chat");
  F.Say(Ann, "JOINSUBJECT|Lobby Chat");
  EXPECT_EQ(F.Lines(Bob), (TLines{"REMOVEGUEST|ann"}));
  F.Core->Closed(Bob, F.Now);
  // Bob was the begun room's last guest, so closing him removes the room.
  EXPECT_EQ(F.Core->RoomNames(), (std::vector<std::string>{"Lobby Chat"}));

  // A chat room has no limit and leaves the list when it empties.
  F.Quiet({Ann, Cid, Dee});
  // A player count of 0 makes a chat room that never begins.
  F.Say(Cid, "CREATESUBJECT|Talk|0|");
  F.Say(Dee, "JOINSUBJECT|Talk");
  F.Quiet({Ann, Cid, Dee});
  F.Say(Cid, "JOINSUBJECT|Lobby Chat");
  F.Say(Dee, "JOINSUBJECT|Lobby Chat");
  // REMOVESUBJECT comes between the two ADDGUESTs. Talk is dropped when cid leaves it, and dee
  // then leaves a room that is no longer listed.
  EXPECT_EQ(F.Lines(Ann), (TLines{"ADDGUEST|Lobby Chat|cid", "REMOVESUBJECT|Talk", "ADDGUEST|Lobby Chat|dee"}));
}

TEST(LobbyServer, ALineShortOfItsCommandsFieldsIsRefusedAsABadLine) {
  TCoreFixture F;
  const TSessionId Ann = F.NewUser("ann");
  F.Quiet({Ann});
  const std::pair<std::string, std::string> Cases[] = {
      {"CREATESUBJECT|Room", "ERROR|A CREATESUBJECT line has 2 fields: room|player count"},
      {"USERUPDATE|ann", "ERROR|A USERUPDATE line has 2 fields: user|record"},
      {"SEND|CHAT", "ERROR|A SEND line has 2 fields: kind|text"},
      {"LOGIN|ann", "ERROR|You are logged in already"},
  };
  for (const auto& [Line, Answer] : Cases) {
    F.Say(Ann, Line);
    EXPECT_EQ(F.Lines(Ann), (TLines{Answer})) << Line;
  }
  const TSessionId Newcomer = F.Connect("10.0.0.9");
  // Only a session that is not logged in reaches the LOGIN field count check.
  F.Say(Newcomer, "LOGIN|ann|Brenmoor");
  EXPECT_EQ(F.Lines(Newcomer), (TLines{"ERROR|A LOGIN line has 3 fields: name|product code|password"}));
}

TEST(LobbyServer, RoomRequestsThatAreRefused) {
  TServerConfig C = TCoreFixture::TestConfig();
  // MaxBadLines is raised so this long run of refused requests cannot close Ann's session on that
  // count.
  C.MaxBadLines = 100;
  TCoreFixture F(C);
  const TSessionId Ann = F.NewUser("ann");
  F.Quiet({Ann});
  // The room rules, as these cases show. A count is 0 to 32. A name is 1 to 200 bytes with no
  // control bytes. A name starting with "~" must be game;scenario;version with a count. A name
  // starting with "%" must list players, the creator among them, with the count equal to the
  // number listed (two names, count 2). Any other name takes count 0.
  const std::pair<std::string, std::string> Cases[] = {
      {"CREATESUBJECT|Room|x|", "ERROR|The player count of a room is 0 to 32"},
      {"CREATESUBJECT|Room|-1|", "ERROR|The player count of a room is 0 to 32"},
      {"CREATESUBJECT|Room|33|", "ERROR|The player count of a room is 0 to 32"},
      {"CREATESUBJECT||2|", "ERROR|A room's name has 1 to 200 characters"},
      {"CREATESUBJECT|" + std::string(201, 'r') + "|2|", "ERROR|A room's name has 1 to 200 characters"},
      {"CREATESUBJECT|Lobby Chat|0|", "ERROR|A room named \"Lobby Chat\" already exists"},
      {"CREATESUBJECT|Tab\there|0|", "ERROR|A room's name has 1 to 200 characters"},
      {"CREATESUBJECT|Del\x7f|0|", "ERROR|A room's name has 1 to 200 characters"},
      // Names the game reads as game rooms come only from the game's own room creation.
      {"CREATESUBJECT|~Fake;Standard.brmscen;4|0|", "ERROR|A room named like a game's room is made only by the game"},
      {"CREATESUBJECT|%fake,ann,bob|0|", "ERROR|A room named like a game's room is made only by the game"},
      {"CREATESUBJECT|~Fake;Standard.brmscen|2|", "ERROR|A new game's room is named game;scenario;version"},
      {"CREATESUBJECT|~;Standard.brmscen;4|2|", "ERROR|A new game's room is named game;scenario;version"},
      {"CREATESUBJECT|%fake,bob,cid|2|", "ERROR|A restored game's room names its players, you among them"},
      {"CREATESUBJECT|%fake,ann,bob|3|", "ERROR|A restored game's room names its players, you among them"},
      {"CREATESUBJECT|%fake|1|", "ERROR|A restored game's room names its players, you among them"},
      {"CREATESUBJECT|Chat that begins|2|", "ERROR|Only a game's room, made by the game, has a player count"},
  };
  for (const auto& [Line, Answer] : Cases) {
    F.Say(Ann, Line);
    EXPECT_EQ(F.Lines(Ann), (TLines{Answer})) << Line;
  }
  // The two accepted game-room forms. "%war,bob,ann" names two players, ann among them, and has
  // count 2.
  for (const std::string Made : {"~War;Standard.brmscen;4", "%war,bob,ann"}) {
    F.Say(Ann, "CREATESUBJECT|" + Made + "|2|");
    EXPECT_EQ(F.Lines(Ann).front(), "ADDSUBJECT|" + Made) << Made;
  }
  F.Core->Closed(Ann, F.Now);
  const TSessionId Again = F.NewUser("ann2", "10.0.0.2");
  // Five rooms in quick succession are allowed; the sixth, at the same clock time, is refused as
  // too fast.
  for (int I = 0; I < 5; ++I) F.Say(Again, "CREATESUBJECT|Room " + std::to_string(I) + "|0|");
  F.Quiet({Again});
  F.Say(Again, "CREATESUBJECT|One more|0|");
  EXPECT_EQ(F.Lines(Again), (TLines{"ERROR|You are creating rooms too fast; please wait a minute"}));
}

TEST(LobbyServer, ChatReachesTheOthersWithoutControlBytesAndTheLogEscapesThem) {
  using namespace std::string_literals;
  TCoreFixture F;
  std::vector<std::string> Log;
  F.Core->OnLog = [&](const std::string& T) { Log.push_back(T); };
  const TSessionId Ann = F.NewUser("ann"), Bob = F.NewUser("bob");
  F.Quiet({Ann, Bob});
  // In chat, each control byte, DEL included, becomes one space. Bytes above 127, "|" and "^" pass
  // through unchanged, so "\x1f\x01" is shown as two spaces.
  const std::pair<std::string, std::string> Cases[] = {
      {"plain words", "plain words"},
      {"nul\0inside"s, "nul inside"},
      {"bell\a tab\t cr\r esc\x1b[2J", "bell  tab  cr  esc [2J"},
      {"del\x7f", "del "},
      {"\x1f\x01", "  "},
      {"accents \xe9\xfc stay", "accents \xe9\xfc stay"},
      {"bars | and ^ stay", "bars | and ^ stay"},
  };
  for (const auto& [Sent, Shown] : Cases) {
    F.Say(Ann, "SEND|CHAT|" + Sent);
    EXPECT_EQ(F.Raw(Bob), (TLines{"SEND|ann|CHAT|" + Shown})) << Shown;
  }
  // A name with control bytes is logged escaped, whole, and says where it came from.
  const TSessionId Eve = F.Connect("10.0.0.66");
  // The std::string literal keeps the embedded NUL, which a C string would cut off.
  F.Say(Eve, "LOGIN|a\0b\x1b[31m\\|Brenmoor|pw"s);
  // In the log, NUL and ESC become \x escapes and the backslash is doubled. The whole name is
  // quoted and followed by the address.
  EXPECT_EQ(Log.back(), "failed log-in as \"a\\x00b\\x1b[31m\\\\\" from 10.0.0.66");
  F.Say(Ann, "CREATESUBJECT|caf\xe9|0|");
  // The byte 0xE9 that chat would pass through unchanged is escaped in the log.
  EXPECT_EQ(Log.back(), "ann made the room \"caf\\xe9\"");
}

TEST(LobbyServer, ChatAndDataGoToTheOtherGuestsInOrder) {
  TCoreFixture F;
  const TSessionId Ann = F.NewUser("ann"), Bob = F.NewUser("bob"), Cid = F.NewUser("cid");
  F.Say(Cid, "CREATESUBJECT|Elsewhere|0|");
  F.Quiet({Ann, Bob, Cid});
  F.Say(Ann, "SEND|CHAT|hello | all");
  F.Say(Bob, "SEND|DATA|ORDERS|3|1;5;~");
  F.Say(Ann, "SEND|DATA|GAMECHAT|Germany;0;hi");
  F.Say(Ann, "SEND|OTHER|x");
  // A sender never gets its own lines back, and each receiver gets them in sending order. Text
  // after SEND|CHAT| may hold more "|" characters.
  EXPECT_EQ(F.Lines(Bob), (TLines{"SEND|ann|CHAT|hello | all", "SEND|ann|DATA|GAMECHAT|Germany;0;hi"}));
  EXPECT_EQ(F.Lines(Ann), (TLines{"SEND|bob|DATA|ORDERS|3|1;5;~", "ERROR|Only CHAT and DATA can be sent"}));
  // Cid is in another room, so none of this reaches Cid.
  EXPECT_EQ(F.Lines(Cid), TLines{});
}

TEST(LobbyServer, ChatIsPacedButDataIsNot) {
  TCoreFixture F;
  const TSessionId Ann = F.NewUser("ann"), Bob = F.NewUser("bob");
  F.Quiet({Ann, Bob});
  for (int I = 0; I < 25; ++I) F.Say(Ann, "SEND|CHAT|" + std::to_string(I));
  for (int I = 0; I < 100; ++I) F.Say(Ann, "SEND|DATA|" + std::to_string(I));
  const TLines ToBob = F.Lines(Bob);
  // 25 chat lines give 20 delivered plus 100 data lines, 120 in all. Ann's five extra chat lines
  // each get a refusal, counted next.
  EXPECT_EQ(ToBob.size(), 120u);  // the first 20 chat lines, and every data line
  EXPECT_EQ(ToBob[19], "SEND|ann|CHAT|19");
  EXPECT_EQ(F.Lines(Ann).size(), 5u);
  // After one more second, four chat lines are allowed again: of five sent, only four reach Bob.
  F.Now += 1000;  // four more a second
  for (int I = 0; I < 5; ++I) F.Say(Ann, "SEND|CHAT|later");
  EXPECT_EQ(F.Lines(Bob).size(), 4u);
}

TEST(LobbyServer, ResultsOnlyFromTheHostOfABegunRoomOnceForItsMembers) {
  TCoreFixture F;
  const TSessionId Ann = F.NewUser("ann"), Bob = F.NewUser("bob"), Cid = F.NewUser("cid");
  const std::string Room = "~War;Standard.brmscen;4";
  // This report comes before any room exists, and Quiet clears its reply.
  F.Say(Ann, "CUSTOM|BRMLOGIT|Standard;Axis;ann,;bob,;");
  F.Say(Ann, "CREATESUBJECT|" + Room + "|2|");
  F.Say(Bob, "JOINSUBJECT|" + Room);
  F.Quiet({Ann, Bob, Cid});
  const std::string NotHost = "ERROR|Only the host of a game that has begun reports its result";
  F.Say(Bob, "CUSTOM|BRMLOGIT|Standard;Allies;bob,;ann,;");
  F.Say(Cid, "CUSTOM|BRMSCORE|cid;999;");
  EXPECT_EQ(F.Lines(Bob), (TLines{NotHost}));
  EXPECT_EQ(F.Lines(Cid), (TLines{NotHost}));

  // The host's report of the begun room, followed by the scores. Only room members keep a score.
  // Default.brmai and x are no guests, and cid, named here but never in the room, also keeps none.
  F.Say(Ann, "CUSTOM|BRMLOGIT|Standard;Axis;ann,Default.brmai,;bob,cid,;");
  F.Say(Ann, "CUSTOM|BRMSCORE|ann;120;Default.brmai;50;x;0;bob;-3;cid;500;");
  // A second report for the same room is refused, whatever it says.
  F.Say(Ann, "CUSTOM|BRMLOGIT|Standard;Axis;ann,;bob,;");  // only once
  EXPECT_EQ(F.Lines(Ann), (TLines{"ERROR|The result of this game is in already"}));
  F.Say(Ann, "CUSTOM|BRMHOF|");
  // Hall of fame: only members' scores, in their slots; the game log; no schedules yet.
  const std::string Today = DateToStr(VexilToday());
  // The hall of fame holds scores only for ann (120) and bob (-3). Its game log holds the first
  // report as the host sent it, dated today.
  EXPECT_EQ(F.Raw(Ann), (TLines{"CUSTOM|BRMHOF|120;ann;" + Today + ";~~~-3;bob;" + Today + ";~~~~`" +
                                Today + ";Standard;Axis;ann,Default.brmai,;bob,cid,;``"}));
  F.Say(Cid, "USERINFO|ann|");
  TVexilUser A;
  // substr(9) drops "USERINFO|", leaving the record.
  A.LoadFromString(F.Raw(Cid).at(0).substr(9));
  EXPECT_EQ(A.InfoByName("BRMWins"), "1");
  EXPECT_EQ(A.InfoByName("BRMScore"), "120");
  // One win and 120 points raise ann's rank from Recruit to Private.
  EXPECT_EQ(A.InfoByName("BRMRank"), "Private");
  F.Say(Cid, "USERINFO|cid|");
  TVexilUser C;
  C.LoadFromString(F.Raw(Cid).at(0).substr(9));
  EXPECT_EQ(C.InfoByName("BRMLosses"), "0");  // not in that game
  EXPECT_EQ(C.InfoByName("BRMScore"), "0");

  // A single nation's victory, and the schedule.
  F.Say(Cid, "CUSTOM|BRMSCHEDULE|Evenings; weekends`~%");  // answered with the new lists
  const std::string Hof = F.Raw(Cid).at(0);
  const std::string Schedule = "`cid%Evenings weekends;`";
  EXPECT_EQ(Hof.substr(0, 14), "CUSTOM|BRMHOF|");
  EXPECT_EQ(Hof.substr(Hof.size() - Schedule.size()), Schedule);
}

TEST(LobbyServer, UserInfoAndUpdatesOfOnesOwnRecordOnly) {
  TCoreFixture F;
  const TSessionId Ann = F.NewUser("ann"), Bob = F.NewUser("bob");
  F.Quiet({Ann, Bob});
  F.Say(Bob, "USERINFO|ann|");
  // Lines shows the reply's record as the name alone.
  EXPECT_EQ(F.Lines(Bob), (TLines{"USERINFO|ann"}));
  F.Say(Bob, "USERINFO|zed|");
  EXPECT_EQ(F.Lines(Bob), (TLines{"ERROR|There is no user named \"zed\""}));
  F.Say(Bob, "USERUPDATE|ann|ann^^^^Evil^^^^^01/01/2000^01/01/2000^1^^0`0`^^|");
  EXPECT_EQ(F.Lines(Bob), (TLines{"ERROR|You can change only your own record"}));
  // Bob's own record also asks for 99 wins and server number 77, and the server ignores both.
  F.Say(Bob, "USERUPDATE|bob|bob^newpw^B^^Paris^^^^^01/01/2000^01/01/2000^77^BRMWins=99`^0`0`^^|");
  const TLines Reply = F.Raw(Bob);
  ASSERT_EQ(Reply.size(), 1u);
  TVexilUser B;
  B.LoadFromString(Reply[0].substr(9));
  EXPECT_EQ(B.City(), "Paris");
  EXPECT_EQ(B.InfoByName("BRMWins"), "0");  // results are the server's
  EXPECT_NE(B.ServerNumber(), 77);
  const TSessionId Again = F.Connect("10.0.0.2");
  F.Say(Again, "LOGIN|bob|Brenmoor|newpw");
  // The password in the update takes effect: bob now logs in with newpw.
  EXPECT_EQ(F.Lines(Again).front(), "LOGIN|SUCCESS|bob");
}

TEST(LobbyServer, PingsMeasureLatencyAndCutOffTheSilent) {
  TCoreFixture F;
  const TSessionId Ann = F.NewUser("ann"), Bob = F.NewUser("bob");
  F.Quiet({Ann, Bob});
  // After 15 seconds with no traffic, the tick sends each session a ping.
  F.Now += 15'000;
  F.Core->Tick(F.Now);
  EXPECT_EQ(F.Lines(Ann), (TLines{"PING|"}));
  // Answered at the same clock time, it counts as 1 ms, the least a latency can be.
  F.Say(Ann, "PING|");  // answered at once: 1 ms at least
  F.Now += 40;
  F.Say(Bob, "PING|");
  F.Now += 15'000;
  F.Core->Tick(F.Now);
  // The next ping carries each guest's last latency: ann 1 ms, bob 40 ms.
  EXPECT_EQ(F.Lines(Ann), (TLines{"PING|ann|1|bob|40"}));
  F.Say(Ann, "PING|");
  // Only ann answered the last ping; after 60 silent seconds bob is cut off and ann is not.
  F.Now += 60'000;
  F.Core->Tick(F.Now);
  EXPECT_TRUE(F.Core->WantsClose(Bob));
  EXPECT_FALSE(F.Core->WantsClose(Ann));
}

TEST(LobbyServer, BadInputIsCountedAndCutOff) {
  TCoreFixture F;
  const TSessionId Ann = F.NewUser("ann");
  F.Quiet({Ann});

  const TSessionId Shy = F.Connect("10.0.0.2");
  // 29,999 ms without a log-in keeps the connection open; at 30,000 ms it is closed with a reason.
  F.Now += 29'999;
  F.Core->Tick(F.Now);
  EXPECT_FALSE(F.Core->WantsClose(Shy));
  F.Now += 1;
  F.Core->Tick(F.Now);
  EXPECT_EQ(F.Lines(Shy), (TLines{"ERROR|Please log in within 30 seconds"}));
  EXPECT_TRUE(F.Core->WantsClose(Shy));

  const TSessionId Noisy = F.Connect("10.0.0.3");
  F.Say(Noisy, "SEND|CHAT|before logging in");
  EXPECT_EQ(F.Lines(Noisy), (TLines{"ERROR|Please log in first"}));
  // ESC followed by "x" is not a framed line and earns its own refusal.
  F.Core->Receive(Noisy, "\x1bx\n", F.Now);
  EXPECT_EQ(F.Lines(Noisy), (TLines{"ERROR|That line is not framed as a lobby line"}));
  for (int I = 0; I < 8; ++I) F.Core->Receive(Noisy, "garbage\n", F.Now);
  EXPECT_FALSE(F.Core->WantsClose(Noisy));
  // With the earlier refusals behind it, this ninth garbage line reaches the bad-line limit and
  // closes the session.
  F.Core->Receive(Noisy, "garbage\n", F.Now);
  EXPECT_TRUE(F.Core->WantsClose(Noisy));
  EXPECT_EQ(F.Lines(Noisy).back(), "ERROR|Too many bad lines");
  // Once a session is closing, its input gets no answer at all, not even a correct log-in.
  F.Say(Noisy, "LOGIN|ann|Brenmoor|pw-ann");  // closing: nothing more is heard
  EXPECT_EQ(F.Lines(Noisy), TLines{});

  const TSessionId Long = F.NewUser("long", "10.0.0.4");
  F.Quiet({Long});
  // A 64 KiB chat line is refused as too long.
  F.Say(Long, "SEND|CHAT|" + std::string(64 << 10, 'x'));
  EXPECT_EQ(F.Lines(Long), (TLines{"ERROR|Line too long"}));

  const TSessionId Endless = F.Connect("10.0.0.5");
  // 16 KiB pieces with no line feed build up until the cap closes the session, within 20 pieces
  // (320 KiB).
  for (int I = 0; I < 20 && !F.Core->WantsClose(Endless); ++I)
    F.Core->Receive(Endless, std::string(16 << 10, 'A'), F.Now);
  EXPECT_TRUE(F.Core->WantsClose(Endless));
  // The same unframed bytes end with their line feed in one piece: they meet the same cap.
  const TSessionId Whole = F.Connect("10.0.0.7");
  F.Core->Receive(Whole, std::string(20 * (16 << 10), 'A') + "\n", F.Now);
  EXPECT_TRUE(F.Core->WantsClose(Whole));
  EXPECT_EQ(F.Lines(Whole), (TLines{"ERROR|Line too long"}));

  // A data line may be far longer than a command, up to its own cap, in as many pieces as it takes.
  const TSessionId Big = F.NewUser("big", "10.0.0.6");
  F.Quiet({Big, Ann});
  // "SEND|DATA|" is 10 bytes, so the line is exactly 1 MiB (1,048,576 bytes). It is fed as
  // 100,000-byte slices of its encoded form to test reassembly.
  const std::string Data = "SEND|DATA|" + std::string((1 << 20) - 10, 'd');
  const std::string Wire = F.Core->EncodeLine(Data);
  for (std::size_t I = 0; I < Wire.size(); I += 100'000)
    F.Core->Receive(Big, std::string_view(Wire).substr(I, 100'000), F.Now);
  EXPECT_FALSE(F.Core->WantsClose(Big));
  EXPECT_EQ(F.Raw(Ann), (TLines{"SEND|big|DATA|" + std::string((1 << 20) - 10, 'd')}));
  // One byte over the data cap closes the sender, and only the sender.
  F.Say(Big, Data + "d");
  EXPECT_TRUE(F.Core->WantsClose(Big));
  EXPECT_FALSE(F.Core->WantsClose(Ann));
}

TEST(LobbyServer, ConnectionLimits) {
  TServerConfig C = TCoreFixture::TestConfig();
  C.MaxConnections = 4;
  C.MaxConnectionsPerAddress = 2;
  TCoreFixture F(C);
  const TSessionId A1 = F.Connect("10.0.0.1"), A2 = F.Connect("10.0.0.1"), A3 = F.Connect("10.0.0.1");
  EXPECT_FALSE(F.Core->WantsClose(A1));
  EXPECT_FALSE(F.Core->WantsClose(A2));
  EXPECT_EQ(F.Lines(A3), (TLines{"ERROR|Too many connections from your address"}));
  F.Core->Closed(A3, F.Now);
  F.Core->Closed(A1, F.Now);
  F.Core->Closed(A2, F.Now);
  // Four users logged in fill the lobby.
  for (const char* Name : {"ann", "bob", "cid", "dan"}) F.NewUser(Name, std::string("10.0.1.") + Name[0]);
  const TSessionId Full = F.Connect("10.0.0.4");
  EXPECT_EQ(F.Lines(Full), (TLines{"ERROR|The lobby is full; please try again later"}));
}

TEST(LobbyServer, StatisticsShoutsAndAccountsThatOutliveARestart) {
  TCoreFixture F;
  const TSessionId Ann = F.NewUser("ann");
  F.Say(Ann, "CREATESUBJECT|Talk|0|");
  F.Quiet({Ann});
  // 90,061,000 ms is one day, one hour, one minute and one second, which the statistics give as
  // 90061 seconds of uptime.
  F.Now += 90'061'000;
  F.Say(Ann, "SERVERSTATS|");
  const TLines Stats = F.Lines(Ann);
  ASSERT_EQ(Stats.size(), 1u);
  EXPECT_EQ(Stats[0].rfind("SERVERSTATS|90061`1`1`1`1`1`", 0), 0u) << Stats[0];
  F.Core->Shout("Down for upkeep at noon");
  EXPECT_EQ(F.Lines(Ann), (TLines{"SHOUT|Down for upkeep at noon"}));

  // The core is reset before the store it was given is replaced. The new store opens the same
  // database file, so ann's account is still there.
  F.Core.reset();
  F.Store = std::make_unique<TAccountStore>(F.Dir.File("lobby.db"));
  F.Core = std::make_unique<TLobbyServer>(TCoreFixture::TestConfig(), *F.Store, F.Now);
  const TSessionId Back = F.Connect();
  F.Say(Back, "LOGIN|ann|Brenmoor|pw-ann");
  // After the restart, ann is the only guest of Lobby Chat.
  EXPECT_EQ(F.Lines(Back), kWelcome("ann", "ann"));
}

TEST(LobbyServer, LinesAreScrambledWithTheGamesKey) {
  TCoreFixture F;
  const TSessionId Ann = F.NewUser("ann"), Bob = F.NewUser("bob");
  F.Quiet({Ann, Bob});
  // Data carries every byte as it came (chat shows control bytes as spaces: see below).
  std::string Data = "SEND|DATA|";
  // Eight copies of each byte value from 0 to 255, so the line holds every byte there is.
  for (int C = 0; C < 256; ++C) Data += std::string(8, static_cast<char>(C));
  F.Say(Ann, Data);
  const std::string Wire = F.Core->TakeOutput(Bob);
  // On the wire even the command is scrambled, and the only line feed is the one that ends the
  // frame.
  EXPECT_EQ(Wire.find("SEND|"), std::string::npos);
  EXPECT_EQ(Wire.find('\n'), Wire.size() - 1);
  // Decoding the frame gives back every data byte as Ann sent it, behind Bob's "SEND|ann|" prefix.
  EXPECT_EQ(F.Core->DecodeLine(std::string_view(Wire).substr(0, Wire.size() - 1)),
            "SEND|ann|DATA|" + Data.substr(10));
}
