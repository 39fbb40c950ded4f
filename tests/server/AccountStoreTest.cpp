/*
 * Tests the lobby's password hashing and its SQLite account store. Hashes are salted yescrypt
 * strings that verify only the exact password. Accounts, results, profiles, hall of fame, game log
 * and schedules must survive closing and reopening the store. A file marked with a newer version,
 * a file that is no database and an unreachable path each throw EAccountStore. The database and
 * its side files are kept at mode 0600 even under a permissive umask. Each store test works in its
 * own temporary directory.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "server/AccountStore.h"
#include "server/PasswordHash.h"
#include "ServerTestSupport.h"

TEST(PasswordHash, YescryptHashesVerifyOnlyTheirPassword) {
  const std::string H = HashPassword("secret", 1);
  EXPECT_EQ(H.rfind("$y$", 0), 0u);
  EXPECT_EQ(H.find("secret"), std::string::npos);
  // Two hashes of the same password differ, so a hash cannot be matched by hashing guesses once.
  EXPECT_NE(HashPassword("secret", 1), H);  // salted
  EXPECT_TRUE(VerifyPassword("secret", H));
  EXPECT_FALSE(VerifyPassword("Secret", H));
  EXPECT_FALSE(VerifyPassword("", H));
  EXPECT_FALSE(VerifyPassword("secret", "not a hash"));
  EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
  EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
  // A length mismatch is unequal even when one text starts with the other.
  EXPECT_FALSE(ConstantTimeEquals("abc", "abcd"));
  EXPECT_FALSE(ConstantTimeEquals("", "a"));
}

TEST(AccountStore, KeepsAccountsResultsAndListsAcrossReopening) {
  TTempDir Dir;
  const std::string Path = Dir.File("lobby.db");
  {
    TAccountStore S(Path);
    TAccount A;
    A.Name = "Ann";
    A.Hash = "h";
    A.Profile = "p";
    ASSERT_TRUE(S.Create(A));
    TAccount Again = A;
    Again.Name = "ANN";
    // Names are unique regardless of case, so "ANN" is refused after "Ann". The lookup by "aNN"
    // later returns the stored spelling.
    EXPECT_FALSE(S.Create(Again));
    S.AddResult(A.Id, 1, 2, 30);
    S.UpdateProfile(A.Id, "p2");
    // Twelve scores for scenario 3, from 0 to 110. A list of ten returns the highest first, from
    // 110 down to 20.
    for (int I = 0; I < 12; ++I) S.AddHallOfFame({3, I * 10, "n" + std::to_string(I), "d"});
    // Sixty log entries. Asking for fifty gives the latest ones, s10 to s59, oldest first.
    for (int I = 0; I < 60; ++I) S.AddGameLog({"d", "s" + std::to_string(I), "w", "v", "x"});
    S.SetSchedule("bob", "evenings");
    S.SetSchedule("ann", "mornings");
    S.SetSchedule("ann", "nights");
    // The second time for "ann" replaces the first, and an empty time removes "bob", which leaves
    // one entry.
    S.SetSchedule("bob", "");
  }
  TAccountStore S(Path);
  const std::optional<TAccount> A = S.Find("aNN");
  ASSERT_TRUE(A);
  EXPECT_EQ(A->Name, "Ann");
  EXPECT_EQ(A->Profile, "p2");
  EXPECT_EQ(A->Wins, 1);
  EXPECT_EQ(A->Losses, 2);
  EXPECT_EQ(A->Score, 30);
  const auto Hof = S.HallOfFame(3, 10);
  ASSERT_EQ(Hof.size(), 10u);
  EXPECT_EQ(Hof.front().Score, 110);
  EXPECT_EQ(Hof.back().Score, 20);
  EXPECT_TRUE(S.HallOfFame(0, 10).empty());
  const auto Log = S.GameLog(50);
  ASSERT_EQ(Log.size(), 50u);
  EXPECT_EQ(Log.front().Scenario, "s10");  // the latest fifty, oldest first
  EXPECT_EQ(Log.back().Scenario, "s59");
  const auto Sched = S.Schedule();
  ASSERT_EQ(Sched.size(), 1u);
  EXPECT_EQ(Sched[0].Times, "nights");
}

TEST(AccountStore, RefusesAFileOfANewerServerAndOneThatIsNoDatabase) {
  TTempDir Dir;
  const std::string Path = Dir.File("newer.db");
  { TAccountStore S(Path); }
  sqlite3* Db = nullptr;
  ASSERT_EQ(sqlite3_open(Path.c_str(), &Db), SQLITE_OK);
  // A user_version of 2 marks the file as written by a newer server, and opening it must throw.
  sqlite3_exec(Db, "PRAGMA user_version=2", nullptr, nullptr, nullptr);
  sqlite3_close(Db);
  EXPECT_THROW(TAccountStore S(Path), EAccountStore);

  const std::string Junk = Dir.File("junk.db");
  FILE* F = fopen(Junk.c_str(), "wb");
  fputs("this is not a database file, not at all, no indeed.............................", F);
  fclose(F);
  EXPECT_THROW(TAccountStore S(Junk), EAccountStore);
  EXPECT_THROW(TAccountStore S(Dir.File("no/such/folder/x.db")), EAccountStore);
}

TEST(AccountStore, TheDatabaseAndItsSideFilesAreTheOwnersAlone) {
  TTempDir Dir;
  const std::string Path = Dir.File("lobby.db");
  // A umask of 022 would leave new files at 0644, so 0600 can only come from the store itself.
  const mode_t Old = ::umask(022);
  auto Mode = [](const std::string& File) {
    struct stat S {};
    // 01000 is returned when stat fails. No permission mask can equal it, so a missing file cannot
    // pass as 0600.
    return ::stat(File.c_str(), &S) == 0 ? (S.st_mode & 0777) : 01000u;
  };
  {
    TAccountStore S(Path);
    TAccount A;
    A.Name = "Ann";
    A.Hash = "h";
    ASSERT_TRUE(S.Create(A));
    // Open: the write-ahead log and the shared-memory file are there beside it.
    for (const char* Side : {"", "-wal", "-shm"}) EXPECT_EQ(Mode(Path + Side), 0600u) << Side;
  }
  // A file an older server left readable by everyone is the owner's alone once opened.
  ::chmod(Path.c_str(), 0644);
  { TAccountStore S(Path); }
  // Opening the store must have tightened the 0644 mode back to 0600.
  EXPECT_EQ(Mode(Path), 0600u);
  ::umask(Old);
}
