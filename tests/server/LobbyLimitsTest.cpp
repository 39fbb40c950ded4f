// The lobby's limits under load and attack, on the core driven line by line: password checks
// that wait off the loop, the log-in paces per address and per user, the allowance of
// connections not yet logged in, and the data pace that holds a sender's lines back.
#include <gtest/gtest.h>

#include <deque>

#include "ServerTestSupport.h"

namespace {

// Slow work held back until the test lets it finish, as a worker pool would.
struct THeldWork {
  std::deque<TLobbyServer::TSlowJob> Jobs;
  explicit THeldWork(TLobbyServer& Core) {
    Core.OnSlowWork = [this](TLobbyServer::TSlowJob Job) { Jobs.push_back(std::move(Job)); };
  }
  void FinishOne() {
    TLobbyServer::TSlowJob Job = std::move(Jobs.front());
    Jobs.pop_front();
    Job()();
  }
};

std::string Login(const std::string& Name, const std::string& Password) {
  return "LOGIN|" + Name + "|Brenmoor|" + Password;
}

}  // namespace

TEST(LobbyLimits, APasswordCheckHoldsOnlyItsOwnConnection) {
  TCoreFixture F;
  const TSessionId Bob = F.NewUser("bob"), Cid = F.NewUser("cid");
  F.Core->Closed(F.NewUser("ann"), F.Now);
  F.Quiet({Bob, Cid});
  THeldWork Work(*F.Core);

  // Ann's log-in waits for its check; what she sends meanwhile waits behind it, in order.
  const TSessionId Ann = F.Connect("10.0.0.2");
  F.Say(Ann, Login("ann", "pw-ann"));
  F.Say(Ann, "SEND|CHAT|first");
  F.Say(Ann, "SEND|DATA|second");
  EXPECT_FALSE(F.Core->WantsInput(Ann));
  EXPECT_EQ(F.Lines(Ann), TLines{});
  ASSERT_EQ(Work.Jobs.size(), 1u);

  // The others go on meanwhile.
  F.Say(Bob, "SEND|CHAT|not held up");
  EXPECT_EQ(F.Lines(Cid), (TLines{"SEND|bob|CHAT|not held up"}));

  Work.FinishOne();
  EXPECT_TRUE(F.Core->WantsInput(Ann));
  EXPECT_EQ(F.Lines(Ann).front(), "LOGIN|SUCCESS|ann");
  EXPECT_EQ(F.Lines(Cid), (TLines{"ADDGUEST|Lobby Chat|ann", "SEND|ann|CHAT|first", "SEND|ann|DATA|second"}));

  // A connection that goes while its check runs: the answer finds nobody, and nothing breaks.
  const TSessionId Gone = F.Connect("10.0.0.3");
  F.Say(Gone, Login("bob", "wrong"));
  F.Core->Closed(Gone, F.Now);
  Work.FinishOne();
  // A password change waits too, and is kept.
  F.Quiet({Bob});
  F.Say(Bob, "USERUPDATE|bob|bob^changed^B^^^^^^^01/01/2000^01/01/2000^0^^0`0`^^|");
  EXPECT_EQ(F.Lines(Bob), TLines{});
  Work.FinishOne();
  EXPECT_EQ(F.Lines(Bob), (TLines{"USERINFO|bob"}));
  F.Core->OnSlowWork = nullptr;
  const TSessionId Again = F.Connect("10.0.0.4");
  F.Say(Again, Login("bob", "changed"));
  EXPECT_EQ(F.Lines(Again).front(), "LOGIN|SUCCESS|bob");
}

TEST(LobbyLimits, TooManyWaitingPasswordChecksAreRefusedNotQueued) {
  TServerConfig C = TCoreFixture::TestConfig();
  C.MaxHashJobs = 2;
  TCoreFixture F(C);
  THeldWork Work(*F.Core);
  std::vector<TSessionId> Ids;
  for (int I = 0; I < 3; ++I) {
    Ids.push_back(F.Connect("10.0.1." + std::to_string(I)));
    F.Say(Ids.back(), "LOGINNEW|u" + std::to_string(I) + "|Brenmoor|u" + TCoreFixture::NewRecord("pw"));
  }
  EXPECT_EQ(Work.Jobs.size(), 2u);
  EXPECT_EQ(F.Lines(Ids[2]), (TLines{"LOGIN|FAIL|The lobby is busy; please try again in a moment"}));
  Work.FinishOne();
  F.Say(Ids[2], "LOGINNEW|u2|Brenmoor|u2" + TCoreFixture::NewRecord("pw"));
  EXPECT_EQ(Work.Jobs.size(), 2u);
}

TEST(LobbyLimits, OthersFailuresFromAnAddressDoNotRefuseTheRightPassword) {
  TCoreFixture F;
  F.Core->Closed(F.NewUser("ann", "10.9.9.9"), F.Now);
  F.Core->Closed(F.NewUser("bob", "10.9.9.9"), F.Now);
  // Someone behind the same address guesses at bob and at names that do not exist.
  const TSessionId Guesser = F.Connect("10.0.0.7");
  for (int I = 0; I < 5; ++I) F.Say(Guesser, Login("bob", "guess" + std::to_string(I)));
  for (int I = 0; I < 4; ++I) F.Say(Guesser, Login("nobody" + std::to_string(I), "x"));
  F.Quiet({Guesser});
  F.Say(Guesser, Login("bob", "pw-bob"));
  EXPECT_EQ(F.Lines(Guesser), (TLines{"LOGIN|FAIL|Too many failed log-ins from your address; please wait a few minutes"}));

  const TSessionId Ann = F.Connect("10.0.0.7");
  F.Say(Ann, Login("ann", "pw-ann"));
  EXPECT_EQ(F.Lines(Ann).front(), "LOGIN|SUCCESS|ann");
}

TEST(LobbyLimits, WrongGuessesSentAtOnceAreCountedOnArrivalAndNeverLockTheOwnerOut) {
  TServerConfig C = TCoreFixture::TestConfig();
  C.MaxPendingConnections = 100000;  // every guess on a connection of its own, all at once
  C.MaxHashJobs = 100000;
  TCoreFixture F(C);
  F.Core->Closed(F.NewUser("ann", "10.9.9.9"), F.Now);
  THeldWork Work(*F.Core);
  const std::string Wrong = "LOGIN|FAIL|Unknown user name or wrong password";
  const std::string Blocked = "LOGIN|FAIL|Too many failed log-ins from your address; please wait a few minutes";
  struct TCrowd {
    int Addresses;
    int GuessesEach;  // sent before any check ends
  };
  int Row = 0;
  for (const TCrowd Crowd : {TCrowd{2, 16}, TCrowd{200, 3}, TCrowd{50, 12}}) {
    ++Row;
    std::vector<TSessionId> Guesses;
    for (int A = 0; A < Crowd.Addresses; ++A)
      for (int G = 0; G < Crowd.GuessesEach; ++G) {
        Guesses.push_back(F.Connect("10." + std::to_string(Row) + "." + std::to_string(A / 250) + "." + std::to_string(A % 250)));
        F.Say(Guesses.back(), Login("ann", "guess" + std::to_string(G)));
      }
    // Only the first LoginFailures of each address reach a check; the others are refused at once.
    const int Checked = Crowd.Addresses * std::min(Crowd.GuessesEach, C.LoginFailures);
    EXPECT_EQ(static_cast<int>(Work.Jobs.size()), Checked) << Row;
    // The owner, from an address that never guessed wrong, asks meanwhile.
    const TSessionId Owner = F.Connect("10.8.0." + std::to_string(Row));
    F.Say(Owner, Login("ann", "pw-ann"));
    while (!Work.Jobs.empty()) Work.FinishOne();
    int Wrongs = 0, Blocks = 0;
    for (const TSessionId S : Guesses) {
      const TLines L = F.Lines(S);
      ASSERT_EQ(L.size(), 1u);
      Wrongs += L[0] == Wrong;
      Blocks += L[0] == Blocked;
      F.Core->Closed(S, F.Now);
    }
    EXPECT_EQ(Wrongs, Checked) << Row;
    EXPECT_EQ(Blocks, static_cast<int>(Guesses.size()) - Checked) << Row;
    EXPECT_EQ(F.Lines(Owner).front(), "LOGIN|SUCCESS|ann") << Row;
    F.Core->Closed(Owner, F.Now);
    F.Now += 20'000;  // the owner's own pace of log-ins
  }

  // A right password among wrong ones sent at once takes its count back once checked: the
  // address has one wrong guess left, not none.
  std::vector<TSessionId> Mixed;
  for (const char* Password : {"a", "b", "pw-ann", "c", "d"}) {
    Mixed.push_back(F.Connect("10.7.0.1"));
    F.Say(Mixed.back(), Login("ann", Password));
  }
  while (!Work.Jobs.empty()) Work.FinishOne();
  EXPECT_EQ(F.Lines(Mixed[2]).front(), "LOGIN|SUCCESS|ann");
  for (const TSessionId S : Mixed) F.Core->Closed(S, F.Now);
  const TSessionId Last = F.Connect("10.7.0.1");
  F.Say(Last, Login("ann", "e"));
  EXPECT_EQ(Work.Jobs.size(), 1u);
  Work.FinishOne();
  F.Say(Last, Login("ann", "f"));
  EXPECT_EQ(F.Lines(Last), (TLines{Wrong, Blocked}));
}

TEST(LobbyLimits, AnAddressGuessingAtManyNamesWaitsToo) {
  TCoreFixture F;
  const int Limit = F.Core->Config().AddressFailures;
  const TSessionId S = F.Connect("10.6.0.1");
  for (int I = 0; I < Limit; ++I) {
    F.Say(S, Login("name" + std::to_string(I), "x"));
    ASSERT_EQ(F.Lines(S), (TLines{"LOGIN|FAIL|Unknown user name or wrong password"})) << I;
    F.Now += 2000;  // the address's pace of password checks
  }
  F.Say(S, Login("another", "x"));
  EXPECT_EQ(F.Lines(S), (TLines{"LOGIN|FAIL|Too many failed log-ins from your address; please wait a few minutes"}));
  F.Now += F.Core->Config().LoginFailureWindow;
  F.Say(S, Login("another", "x"));
  EXPECT_EQ(F.Lines(S), (TLines{"LOGIN|FAIL|Unknown user name or wrong password"}));
}

TEST(LobbyLimits, NewAccountsArePacedPerAddress) {
  TServerConfig C = TCoreFixture::TestConfig();
  C.NewAccountBurst = TServerConfig().NewAccountBurst;
  TCoreFixture F(C);
  auto Make = [&](const std::string& Name, const std::string& Address) {
    const TSessionId S = F.Connect(Address);
    F.Say(S, "LOGINNEW|" + Name + "|Brenmoor|" + Name + TCoreFixture::NewRecord("pw"));
    const TLines L = F.Lines(S);
    F.Core->Closed(S, F.Now);
    return L.empty() ? std::string() : L.front();
  };
  for (const char* Name : {"n1", "n2", "n3"}) ASSERT_EQ(Make(Name, "10.5.0.1"), std::string("LOGIN|SUCCESS|") + Name);
  EXPECT_EQ(Make("n4", "10.5.0.1"), "LOGIN|FAIL|Too many new users from your address; please wait a few minutes");
  EXPECT_EQ(Make("n4", "10.5.0.2"), "LOGIN|SUCCESS|n4");
  F.Now += static_cast<TMillis>(1000 / C.NewAccountsPerSecond);
  EXPECT_EQ(Make("n5", "10.5.0.1"), "LOGIN|SUCCESS|n5");
  EXPECT_EQ(Make("n6", "10.5.0.1"), "LOGIN|FAIL|Too many new users from your address; please wait a few minutes");
}

TEST(LobbyLimits, LogInsAndRecordChangesArePacedPerAddressAndPerUser) {
  TCoreFixture F;
  // One address: ten password checks at once, then one every two seconds.
  for (int I = 0; I < 10; ++I) {
    const TSessionId S = F.Connect("10.2.0.1");
    F.Say(S, "LOGINNEW|n" + std::to_string(I) + "|Brenmoor|x" + TCoreFixture::NewRecord("pw"));
    ASSERT_EQ(F.Lines(S).front(), "LOGIN|SUCCESS|n" + std::to_string(I));
    F.Core->Closed(S, F.Now);
  }
  const TSessionId More = F.Connect("10.2.0.1");
  F.Say(More, Login("n0", "pw"));
  EXPECT_EQ(F.Lines(More), (TLines{"LOGIN|FAIL|Too many log-ins from your address; please wait a moment"}));
  F.Now += 2000;
  F.Say(More, Login("n0", "pw"));
  EXPECT_EQ(F.Lines(More).front(), "LOGIN|SUCCESS|n0");
  // A new password is hashed too, so it waits for the address's pace as well.
  F.Quiet({More});
  F.Say(More, "USERUPDATE|n0|n0^new^B^^^^^^^01/01/2000^01/01/2000^0^^0`0`^^|");
  EXPECT_EQ(F.Lines(More), (TLines{"ERROR|You are changing your record too often; please wait a minute"}));

  // One user: five successful log-ins at once, from anywhere, then one every twenty seconds;
  // record changes count with them.
  for (int I = 1; I < 5; ++I) {
    const TSessionId S = F.Connect("10.2.1." + std::to_string(I));
    F.Say(S, Login("n1", "pw"));
    ASSERT_EQ(F.Lines(S).front(), "LOGIN|SUCCESS|n1") << I;
  }
  const TSessionId Last = F.Connect("10.2.1.9");
  F.Say(Last, Login("n1", "pw"));
  EXPECT_EQ(F.Lines(Last), (TLines{"LOGIN|FAIL|Too many log-ins as n1; please wait a minute"}));
  F.Now += 20'000;
  F.Say(Last, Login("n1", "pw"));
  EXPECT_EQ(F.Lines(Last).front(), "LOGIN|SUCCESS|n1");
  F.Say(Last, "USERUPDATE|n1|n1^^B^^Rome^^^^^01/01/2000^01/01/2000^0^^0`0`^^|");
  EXPECT_EQ(F.Lines(Last), (TLines{"ERROR|You are changing your record too often; please wait a minute"}));
}

TEST(LobbyLimits, WhenFullTheAddressHoldingMostConnectionsNotLoggedInGivesUpItsOldest) {
  TServerConfig C = TCoreFixture::TestConfig();
  C.MaxPendingConnections = 4;
  TCoreFixture F(C);
  THeldWork Work(*F.Core);
  const std::string Evicted = "ERROR|Others are waiting to log in; please log in as soon as you connect";
  // The oldest, its password being checked, keeps its place whatever comes.
  const TSessionId Made = F.NewUser("ann", "10.4.9.9");
  Work.FinishOne();
  F.Core->Closed(Made, F.Now);
  const TSessionId Checking = F.Connect("10.4.0.1");
  F.Say(Checking, Login("ann", "pw-ann"));
  F.Now += 1;
  const TSessionId A1 = F.Connect("10.4.0.1");
  F.Now += 1;
  const TSessionId B1 = F.Connect("10.4.0.2");
  F.Now += 1;
  const TSessionId A2 = F.Connect("10.4.0.1");
  F.Now += 1;
  // Full. A newcomer of a third address: 10.4.0.1 holds the most and gives up its oldest idle one.
  const TSessionId C1 = F.Connect("10.4.0.3");
  EXPECT_EQ(F.Lines(A1), (TLines{Evicted}));
  F.Core->Closed(A1, F.Now);
  F.Now += 1;
  // Each address now holds one: the oldest of them goes, at once, however young.
  const TSessionId D1 = F.Connect("10.4.0.4");
  EXPECT_EQ(F.Lines(B1), (TLines{Evicted}));
  F.Core->Closed(B1, F.Now);
  F.Now += 1;
  // A newcomer of an address that holds one already makes its own address give up the older.
  const TSessionId D2 = F.Connect("10.4.0.4");
  EXPECT_EQ(F.Lines(D1), (TLines{Evicted}));
  F.Core->Closed(D1, F.Now);
  for (const TSessionId S : {Checking, A2, C1, D2}) EXPECT_FALSE(F.Core->WantsClose(S)) << S;
  Work.FinishOne();
  EXPECT_EQ(F.Lines(Checking).front(), "LOGIN|SUCCESS|ann");
}

TEST(LobbyLimits, PlayersWhoLogInAtOnceGetInDuringACrowdOfIdleConnections) {
  TServerConfig C = TCoreFixture::TestConfig();
  C.MaxConnections = 100;  // sixteen connections not yet logged in at once
  TCoreFixture F(C);
  for (int I = 0; I < 10; ++I) F.Core->Closed(F.NewUser("player" + std::to_string(I), "10.9.9.9"), F.Now);
  // A hundred addresses open connections without pause and say nothing; ten players connect
  // meanwhile, each sending its log-in after ten more of the crowd came (its hand-shake's time).
  int Crowd = 0;
  auto MoreCrowd = [&](int N) {
    for (int I = 0; I < N; ++I, ++Crowd) {
      const TSessionId S = F.Connect("10.3.0." + std::to_string(Crowd % 100));
      if (F.Core->WantsClose(S)) F.Core->Closed(S, F.Now);
      ++F.Now;
    }
  };
  // The crowd's evicted connections close as the loop finds them.
  auto CloseEvicted = [&] {
    for (const TSessionId S : F.Core->TakeDirty())
      if (F.Core->WantsClose(S)) F.Core->Closed(S, F.Now);
  };
  int LoggedIn = 0;
  for (int Player = 0; Player < 10; ++Player) {
    MoreCrowd(97);
    CloseEvicted();
    const TSessionId S = F.Connect("10.3.1." + std::to_string(Player));
    MoreCrowd(10);
    CloseEvicted();
    F.Say(S, Login("player" + std::to_string(Player), "pw-player" + std::to_string(Player)));
    const TLines L = F.Lines(S);
    LoggedIn += !L.empty() && L.front() == "LOGIN|SUCCESS|player" + std::to_string(Player);
    CloseEvicted();
  }
  EXPECT_EQ(LoggedIn, 10);
  EXPECT_GE(Crowd, 1000);
}

TEST(LobbyLimits, BeforeLogInEveryLineHasTheCommandCap) {
  TCoreFixture F;
  const TSessionId S = F.Connect();
  F.Say(S, "SEND|DATA|" + std::string(100 << 10, 'd'));
  EXPECT_EQ(F.Lines(S), (TLines{"ERROR|Line too long"}));
  const TSessionId Piecewise = F.Connect("10.0.0.2");
  const std::string Wire = F.Core->EncodeLine("SEND|DATA|" + std::string(300 << 10, 'd'));
  for (std::size_t I = 0; I < Wire.size() && !F.Core->WantsClose(Piecewise); I += 16 << 10)
    F.Core->Receive(Piecewise, std::string_view(Wire).substr(I, 16 << 10), F.Now);
  EXPECT_TRUE(F.Core->WantsClose(Piecewise));
}

TEST(LobbyLimits, TheDataPaceHoldsASendersLinesBackWithoutLosingOne) {
  TServerConfig C = TCoreFixture::TestConfig();
  C.DataBurst = 5;
  C.DataPerSecond = 10;
  TCoreFixture F(C);
  const TSessionId Ann = F.NewUser("ann"), Bob = F.NewUser("bob");
  F.Quiet({Ann, Bob});
  for (int I = 0; I < 8; ++I) F.Say(Ann, "SEND|DATA|" + std::to_string(I));
  F.Say(Ann, "SEND|CHAT|after the data");
  EXPECT_EQ(F.Lines(Bob).size(), 5u);
  EXPECT_FALSE(F.Core->WantsInput(Ann));
  F.Now += 100;  // one more line's worth
  F.Core->Tick(F.Now);
  EXPECT_EQ(F.Lines(Bob), (TLines{"SEND|ann|DATA|5"}));
  F.Now += 300;
  F.Core->Tick(F.Now);
  EXPECT_EQ(F.Lines(Bob), (TLines{"SEND|ann|DATA|6", "SEND|ann|DATA|7", "SEND|ann|CHAT|after the data"}));
  EXPECT_TRUE(F.Core->WantsInput(Ann));
  EXPECT_EQ(F.Lines(Ann), TLines{});
}

TEST(LobbyLimits, ARelayedLineIsOneBufferForAllItsGuests) {
  TCoreFixture F;
  const TSessionId Ann = F.NewUser("ann"), Bob = F.NewUser("bob"), Cid = F.NewUser("cid");
  F.Quiet({Ann, Bob, Cid});
  F.Say(Ann, "SEND|DATA|ORDERS|1|");
  std::vector<TWireLine> ToBob, ToCid;
  F.Core->TakeLines(Bob, ToBob);
  F.Core->TakeLines(Cid, ToCid);
  ASSERT_EQ(ToBob.size(), 1u);
  ASSERT_EQ(ToCid.size(), 1u);
  EXPECT_EQ(ToBob[0].get(), ToCid[0].get());
  EXPECT_EQ(F.Core->DecodeLine(std::string_view(*ToBob[0]).substr(0, ToBob[0]->size() - 1)),
            "SEND|ann|DATA|ORDERS|1|");
}

TEST(LobbyLimits, AnUnfinishedLineIsHeldOnlyToItsCapAndItsMemoryIsGivenBack) {
  TServerConfig C = TCoreFixture::TestConfig();
  C.MaxDataLine = 1u << 20;
  TCoreFixture F(C);
  std::vector<std::string> Log;
  F.Core->OnLog = [&](const std::string& T) { Log.push_back(T); };
  const TSessionId Ann = F.NewUser("ann"), Bob = F.NewUser("bob");
  F.Quiet({Ann, Bob});
  const std::size_t Idle = F.Core->UnfinishedInput();
  EXPECT_LT(Idle, 1000u);

  // A data line that never ends, in the pieces a socket reads: cut once it passes the cap,
  // holding no more than the cap and one piece meanwhile, and nothing once it is cut.
  const std::string Piece = F.Core->EncodeLine("SEND|DATA|" + std::string(64 << 10, 'd')).substr(0, 64 << 10);
  std::size_t Sent = 0, MostHeld = 0;
  while (!F.Core->WantsClose(Ann) && Sent < (15u << 20)) {
    F.Core->Receive(Ann, Sent == 0 ? std::string_view(Piece) : std::string_view(std::string(64 << 10, 'd')), F.Now);
    Sent += 64 << 10;
    MostHeld = std::max(MostHeld, F.Core->UnfinishedInput());
  }
  EXPECT_TRUE(F.Core->WantsClose(Ann));
  EXPECT_EQ(Sent, (1u << 20) + (64u << 10));
  EXPECT_LE(MostHeld, Idle + (1u << 20) + (64u << 10) + 64);
  EXPECT_EQ(F.Lines(Ann), (TLines{"ERROR|Line too long"}));
  EXPECT_EQ(Log.back(), "ann cut off: Line too long (1,114,112 bytes without a line end)");
  EXPECT_LT(F.Core->UnfinishedInput(), Idle + 64);
  EXPECT_EQ(F.Lines(Bob), TLines{"REMOVEGUEST|ann"});

  // A long line that ends is handled, and what it took is given back.
  const std::string Saved = "SEND|DATA|SAVED|" + std::string(900 << 10, 's');
  const std::string Wire = F.Core->EncodeLine(Saved);
  const TSessionId Cid = F.NewUser("cid");
  F.Quiet({Cid, Bob});
  for (std::size_t I = 0; I < Wire.size(); I += 64 << 10) F.Core->Receive(Cid, std::string_view(Wire).substr(I, 64 << 10), F.Now);
  EXPECT_FALSE(F.Core->WantsClose(Cid));
  EXPECT_EQ(F.Raw(Bob).size(), 1u);
  EXPECT_LT(F.Core->UnfinishedInput(), Idle + 64);
}

TEST(LobbyLimits, UnfinishedLinesOfAllConnectionsHaveABudgetOfTheirOwn) {
  TServerConfig C = TCoreFixture::TestConfig();
  C.MaxDataLine = 1u << 20;
  C.MaxUnfinishedInput = 7u << 19;  // three lines at the cap and a half
  TCoreFixture F(C);
  std::vector<TSessionId> Users;
  for (const char* Name : {"ann", "bob", "cid", "dan"}) Users.push_back(F.NewUser(Name, std::string("10.0.1.") + Name[0]));
  for (TSessionId U : Users) F.Quiet({U});
  // Each holds most of a data line; the one whose line takes the lobby past its budget is cut.
  for (TSessionId U : Users) {
    F.Core->Receive(U, F.Core->EncodeLine("SEND|DATA|" + std::string(800 << 10, 'd')).substr(0, 800 << 10), F.Now);
    F.Core->Receive(U, std::string(100 << 10, 'd'), F.Now);
  }
  for (std::size_t I = 0; I < 3; ++I) EXPECT_FALSE(F.Core->WantsClose(Users[I])) << I;
  EXPECT_TRUE(F.Core->WantsClose(Users[3]));
  EXPECT_EQ(F.Lines(Users[3]).front(), "ERROR|The lobby holds too many unfinished lines; please connect again later");
  EXPECT_LE(F.Core->UnfinishedInput(), C.MaxUnfinishedInput);
  // The others' lines still end and are relayed.
  F.Core->Receive(Users[0], std::string(10, 'd') + "\n", F.Now);
  EXPECT_FALSE(F.Core->WantsClose(Users[0]));
}

TEST(LobbyLimits, AFloodIsSummedUpInTheLogOnceAMinute) {
  TServerConfig C = TCoreFixture::TestConfig();
  C.MaxConnectionsPerAddress = 1;
  C.PingInterval = 3'600'000;  // the user from the address stays
  TCoreFixture F(C);
  std::vector<std::string> Log;
  F.Core->OnLog = [&](const std::string& T) { Log.push_back(T); };
  F.NewUser("ann", "10.0.0.9");
  Log.clear();
  for (int I = 0; I < 3900; ++I) F.Core->Closed(F.Connect("10.0.0.9"), F.Now);
  EXPECT_EQ(Log, (std::vector<std::string>{"10.0.0.9 refused: Too many connections from your address"}));
  F.Now += 59'000;
  F.Core->Tick(F.Now);
  EXPECT_EQ(Log.size(), 1u);
  F.Now += 1'000;
  F.Core->Tick(F.Now);
  ASSERT_EQ(Log.size(), 2u);
  EXPECT_EQ(Log[1], "too many connections from one address: 3,899 more connections refused in the last minute");
  // A quiet minute: the kind is forgotten, and its next line is logged as it is.
  F.Now += 60'000;
  F.Core->Tick(F.Now);
  F.Core->Closed(F.Connect("10.0.0.9"), F.Now);
  EXPECT_EQ(Log.size(), 3u);
  EXPECT_EQ(Log.back(), "10.0.0.9 refused: Too many connections from your address");
}

TEST(LobbyLimits, TheFloodSummaryIsWrittenWhenTheLobbyStops) {
  TServerConfig C = TCoreFixture::TestConfig();
  C.MaxConnectionsPerAddress = 1;
  C.PingInterval = 3'600'000;
  TCoreFixture F(C);
  std::vector<std::string> Log;
  F.Core->OnLog = [&](const std::string& T) { Log.push_back(T); };
  F.NewUser("ann", "10.0.0.9");
  Log.clear();
  for (int I = 0; I < 250; ++I) F.Core->Closed(F.Connect("10.0.0.9"), F.Now);
  F.Core->Tick(F.Now + 12'000);
  EXPECT_EQ(Log.size(), 1u);
  F.Core->Stopped(F.Now + 12'000);
  ASSERT_EQ(Log.size(), 2u);
  EXPECT_EQ(Log[1], "too many connections from one address: 249 more connections refused in the last 12 seconds, "
                    "as the lobby stops");
}
