/*
 * Runs the lobby as a state machine that its host drives by calls stamped with the current time:
 * Open, Receive and Closed for connections, Tick for timers, and ReleaseHeld when output drains.
 * No call writes to a socket; each queues encoded wire lines on a session and marks it dirty. The
 * host then drains them through TakeDirty and TakeOutput or TakeLines, and closes whatever
 * WantsClose reports. Log-ins and password changes hash through Await, which runs the slow work
 * through OnSlowWork when set and inline otherwise, and resumes the session by id afterwards.
 * Token buckets and failure windows pace chat, data, log-ins and new accounts. FLoggedIn,
 * FPendingLines and FInputHeld are running totals over all sessions, so every change to a
 * session's login state, queue or input buffer must go through the helpers that keep them in step.
 */
#include "server/LobbyServer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"
#include "lobby/LobbyProtocol.h"
#include "lobby/VexilServerStats.h"
#include "lobby/VexilUtils.h"
#include "server/PasswordHash.h"

namespace {

// Hall-of-fame slots, one per major power; HandleScore reads at most this many name and score
// pairs and HallOfFameText writes this many slot groups.
constexpr int kMajorPowers = 7;
// Entries shown per hall-of-fame slot, and below them the number of game-log entries in the same
// reply.
constexpr int kHallOfFameEntries = 10;
constexpr int kGameLogEntries = 50;
// Longest room name HandleCreate accepts, in bytes.
constexpr std::size_t kMaxRoomName = 200;

// A user name goes into room lists, player lists ("," separated) and the hall of fame, so it
// keeps to printable ASCII without any of the game's separators.
bool ValidUserName(const std::string& Name) {
  // 1 to 24 bytes, with no leading or trailing space and no '[' first.
  if (Name.empty() || Name.size() > 24 || Name.front() == ' ' || Name.back() == ' ' ||
      Name.front() == '[')
    return false;
  for (const char C : Name) {
    // char may be signed, so bytes from 0x80 up read as negative and are refused here along with
    // control bytes and DEL.
    if (C < 0x20 || C > 0x7e) return false;
    // These are the separators of the game's lists and replies; a name holding one would split the
    // line it travels in.
    if (std::string_view("|^`~;,%#=\"").find(C) != std::string_view::npos) return false;
  }
  return true;
}

// 1 to 64 bytes, and only bytes below 0x20 are refused: the cast to unsigned char lets DEL and
// bytes from 0x80 up through.
bool ValidPassword(const std::string& Password) {
  if (Password.empty() || Password.size() > 64) return false;
  return std::none_of(Password.begin(), Password.end(),
                      [](char C) { return static_cast<unsigned char>(C) < 0x20; });
}

// Text kept for the hall-of-fame reply may not hold its separators nor control characters.
std::string Clean(std::string_view Text, std::size_t Max) {
  // Dropped characters do not count toward Max, so Clean("a;b", 2) gives "ab"; the loop stops at
  // the first kept character past Max.
  std::string S;
  for (const char C : Text) {
    if (static_cast<unsigned char>(C) < 0x20 || std::string_view("`~;%|").find(C) != std::string_view::npos)
      continue;
    if (S.size() == Max) break;
    S += C;
  }
  return S;
}

// The fields of Text, each ended by Delim (the last may lack it); read in one pass.
std::vector<std::string> Fields(std::string_view Text, char Delim) {
  // Both "a;b;" and "a;b" read as the two fields "a" and "b", so a trailing delimiter never adds
  // an empty last field.
  std::vector<std::string> F;
  TTokenReader Reader(Text);
  while (!Reader.AtEnd()) F.emplace_back(Reader.Next(Delim));
  return F;
}

// A record field as kept: no "|" (it would split the lines the record travels in), no control
// characters, at most Max bytes.
std::string Truncated(const std::string& S, std::size_t Max) {
  // Unlike Clean, only '|' and control bytes are dropped, and the scan runs on past Max while
  // keeping nothing more.
  std::string T;
  for (const char C : S)
    if (C != '|' && static_cast<unsigned char>(C) >= 0x20 && T.size() < Max) T += C;
  return T;
}

// The part of a user's record the player may edit, as it is kept with the account.
std::string ProfileOf(const TVexilUser& U) {
  // A fresh record receives only the fields copied below, so a password, user id, dates or info
  // the player sent are never kept in the profile; RecordOf adds those from the account itself.
  TVexilUser P;
  P.SetFirstName(Truncated(U.FirstName(), 24));
  P.SetLastName(Truncated(U.LastName(), 24));
  P.SetCity(Truncated(U.City(), 24));
  P.SetCountry(Truncated(U.Country(), 24));
  P.SetEMail(Truncated(U.EMail(), 48));
  P.SetHomePage(Truncated(U.HomePage(), 48));
  P.SetComments(Truncated(U.Comments(), 1000));
  P.SetGlyph(U.Glyph());
  P.SetIcq(Truncated(U.Icq(), 20));
  return P.SaveToString();
}

// The table runs from the highest threshold down and the first one met wins: 12 wins gives
// "Lieutenant", 75 or more gives "General", and 0 or a negative count gives "Recruit".
std::string RankOf(std::int64_t Wins) {
  static const std::pair<std::int64_t, const char*> Ranks[] = {
      {75, "General"}, {50, "Colonel"},  {35, "Major"},   {20, "Captain"},
      {10, "Lieutenant"}, {6, "Sergeant"}, {3, "Corporal"}, {1, "Private"}};
  for (const auto& [Min, Name] : Ranks)
    if (Wins >= Min) return Name;
  return "Recruit";
}

// Nothing inside is escaped; it only marks where a name begins and ends in a message.
std::string Quoted(const std::string& S) { return "\"" + S + "\""; }
// Text from a player as the operator's log shows it, quoted.
std::string LogQuoted(std::string_view S) { return "\"" + LogSafe(S) + "\""; }

// 3900 as "3,900".
std::string Grouped(std::int64_t N) {
  // Commas go in from the right, every three digits; the loop stops before a leading minus, so
  // -1234 gives "-1,234" and -123 stays "-123".
  std::string Digits = std::to_string(N);
  for (std::size_t I = Digits.size(); I > 3 && Digits[I - 4] != '-'; I -= 3) Digits.insert(I - 3, ",");
  return Digits;
}

// A room whose name begins with one of these is a game room as the game reads it: "~" a new
// game ("~" game ";" scenario file ";" version), "%" a restored one ("%" saved game "," each
// player).
constexpr char kNewGameRoom = '~';
constexpr char kRestoredGameRoom = '%';

// Why the game could not have made a room of this name and player count ("" when it could).
// Only the game's own room creation makes game rooms: a chat room named like one would be
// joined as a game that never begins, and a restored game's room lists its players, the
// player who makes it among them.
std::string GameRoomRefusal(const std::string& Name, int Count, const std::string& Creator) {
  // Name must not be empty; HandleCreate refuses an empty name before it calls this.
  const bool GameName = Name.front() == kNewGameRoom || Name.front() == kRestoredGameRoom;
  // A plain chat room has no player count, so it never begins as a game.
  if (!GameName)
    return Count == 0 ? std::string() : "Only a game's room, made by the game, has a player count";
  if (Count < 1) return "A room named like a game's room is made only by the game";
  // Fields after the marker, split by ';' for a new game and by ',' for a restored one.
  const std::vector<std::string> Parts = Fields(std::string_view(Name).substr(1), Name.front() == kNewGameRoom ? ';' : ',');
  if (Name.front() == kNewGameRoom) {
    // Fields accepts a trailing delimiter, so the last-byte test is what refuses "~g;s;v;".
    if (Parts.size() != 3 || Parts[0].empty() || Parts[1].empty() || Name.back() == ';')
      return "A new game's room is named game;scenario;version";
    return {};
  }
  // The first field of a restored game's name is the saved game; the rest are its players.
  const std::vector<std::string> Players(Parts.begin() + (Parts.empty() ? 0 : 1), Parts.end());
  // For example "%save,ann,bob" made by ann with a count of 2 passes; a count of 3, a creator
  // named cy, or an empty player between commas are each refused.
  if (Parts.size() < 2 || std::find(Players.begin(), Players.end(), Creator) == Players.end() ||
      static_cast<int>(Players.size()) != Count || std::find(Players.begin(), Players.end(), "") != Players.end())
    return "A restored game's room names its players, you among them";
  return {};
}

// ASCII only; it lets case variants of a name share one failure count in HandleLogin.
std::string Lower(std::string S) {
  for (char& C : S)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return S;
}

// One encoded line is shared by every recipient, so a broadcast is encoded once, not once per
// session.
TWireLine Shared(std::string Wire) { return std::make_shared<const std::string>(std::move(Wire)); }

std::string ErrorLine(std::string_view Reason) { return LobbyLine(lcError, {Reason}); }
std::string LoginFailLine(std::string_view Reason) { return LobbyLine(lcLoginResult, {LobbyLoginFail, Reason}); }

// The start of every data line a user sends, which may be longer than a command line.
bool IsDataLine(std::string_view Line) {
  // Built once from an actual data send with empty text, so it matches exactly the head every
  // decoded data line shares.
  static const std::string Prefix = LobbyLine(lcSend, {LobbyDataKind, ""});
  return Line.substr(0, Prefix.size()) == Prefix;
}

// Tick runs Sweep at most this often.
constexpr TMillis kSweepMs = 10000;
// Period of the log summaries, and the span from which SummariseLog says "the last minute".
constexpr TMillis kLogSummaryMs = 60000;
// An input buffer that holds no more than this keeps its memory for the next lines.
constexpr std::size_t kKeptInput = 4096;

}  // namespace

// Refills by the elapsed time times Rate, capped at Burst, and never takes tokens: callers
// subtract only once every other check has passed. For example, with Rate 0.5 and 0 tokens, 4000
// ms later the bucket holds 2.
bool TLobbyServer::TBucket::Has(double Burst, double Rate, TMillis Now, double Need) {
  Tokens = std::min(Burst, Tokens + static_cast<double>(Now - Stamp) / 1000.0 * Rate);
  Stamp = Now;
  // A need above Burst is capped at Burst, so a request bigger than the bucket still passes once
  // the bucket is full.
  return Tokens >= std::min(Need, Burst) - 1e-9;  // a whole token's worth despite rounding
}

namespace {

}  // namespace

// The scrambler exists only for a non-empty key, and then EncodeLine and DecodeLine use it for
// every line.
TLobbyServer::TLobbyServer(TServerConfig Config, TAccountStore& Store, TMillis Now)
    : FConfig(std::move(Config)), FStore(Store), FStartedAt(Now) {
  if (!FConfig.Key.empty()) FScrambler.emplace(FConfig.Key);
  auto Lobby = std::make_unique<TRoom>();
  // The permanent lobby room, which Leave never removes and FinishLogin joins each new user to.
  Lobby->Name = LobbyChatRoom;
  Lobby->Permanent = true;
  FRoomIndex[Lobby->Name] = Lobby.get();
  FRooms.push_back(std::move(Lobby));
  // Computed once here, so an unknown name is checked against a real hash at full cost.
  FDummyHash = HashPassword("no such user", FConfig.HashCost);
}

// --- framing --------------------------------------------------------------------------------

std::string TLobbyServer::EncodeLine(std::string_view Line) const {
  // Scrambles first and escapes second; DecodeLine undoes the two in the opposite order, and any
  // change to one must be made to both.
  std::string S(Line);
  if (FScrambler) FScrambler->EncryptString(S);
  std::string Wire = EscapeLine(S);
  Wire += kVexilLineEnd;
  return Wire;
}

// Empty when the framing does not unescape; HandleInput then counts the line as bad and skips it.
std::optional<std::string> TLobbyServer::DecodeLine(std::string_view Wire) const {
  std::optional<std::string> S = UnescapeLine(Wire);
  if (S && FScrambler) FScrambler->DecryptString(*S);
  return S;
}

// --- sessions -------------------------------------------------------------------------------

TLobbyServer::TSession* TLobbyServer::Find(TSessionId Id) {
  // The pointer stays good until the session is erased, which only Closed does.
  auto It = FSessions.find(Id);
  return It == FSessions.end() ? nullptr : &It->second;
}

TLobbyServer::TRoom* TLobbyServer::FindRoom(const std::string& Name) {
  auto It = FRoomIndex.find(Name);
  return It == FRoomIndex.end() ? nullptr : It->second;
}

// A configured value wins; otherwise it is a tenth of MaxConnections, never below 16 and never
// above MaxConnections: 500 gives 50, 100 gives 16, and 10 gives 10.
int TLobbyServer::PendingAllowance() const {
  if (FConfig.MaxPendingConnections > 0) return FConfig.MaxPendingConnections;
  return std::min(FConfig.MaxConnections, std::max(16, FConfig.MaxConnections / 10));
}

TSessionId TLobbyServer::Open(const std::string& Address, TMillis Now) {
  // Log lines that LogRepeated starts are stamped with FNow, so each entry point records its time
  // first.
  FNow = Now;
  int FromAddress = 0;
  int Pending = 0;
  // The counts skip closing sessions and do not yet include the newcomer. FromAddress counts
  // logged-in sessions too, while Pending counts only those not logged in.
  for (auto& [Id, S] : FSessions) {
    if (S.Closing) continue;
    if (S.Address == Address) ++FromAddress;
    if (!S.LoggedIn) ++Pending;
  }
  const TSessionId Id = FNextId++;
  // A session is always made and its id returned, even when it is refused at once; a refused one
  // is left Closing with its error line queued for the host to send before it closes.
  TSession& S = FSessions[Id];
  S.Id = Id;
  S.Address = Address;
  S.OpenedAt = Now;
  S.Chat = {FConfig.ChatBurst, Now};
  S.DataLines = {FConfig.DataBurst, Now};
  S.DataBytes = {FConfig.DataBytesBurst, Now};
  ++FTotalConnections;
  // The peak includes the newcomer even if a check below refuses it.
  FPeakConnections = std::max<std::int32_t>(FPeakConnections, FLoggedIn + Pending + 1);
  const std::string Full = "The lobby is full; please try again later";
  // Checks run in this order: lobby full, too many from one address, then too many waiting to log
  // in.
  if (FLoggedIn >= FConfig.MaxConnections) {
    RefuseAtOpen(S, Full, "lobby full");
  } else if (FConfig.MaxConnectionsPerAddress > 0 && FromAddress >= FConfig.MaxConnectionsPerAddress) {
    RefuseAtOpen(S, "Too many connections from your address", "too many connections from one address");
  } else if (Pending >= PendingAllowance()) {
    // Evicting another pending session lets the newcomer in; only when no one can be evicted is
    // the newcomer refused.
    if (TSession* Evicted = PendingToEvict(Address))
      CloseSession(*Evicted, "Others are waiting to log in; please log in as soon as you connect");
    else
      RefuseAtOpen(S, Full, "lobby full of connections not logged in");
  }
  return Id;
}

// Picks the oldest pending session of whichever address holds the most pending sessions, or none
// when no session qualifies.
TLobbyServer::TSession* TLobbyServer::PendingToEvict(const std::string& Address) {
  struct TShare {
    int Count = 0;
    TSession* Oldest = nullptr;
  };
  // The keys view the sessions' own Address strings, which stay put because no session is erased
  // while this runs.
  std::unordered_map<std::string_view, TShare> Shares;
  // Open has just taken this id, so it is the newcomer.
  const TSessionId Newest = FNextId - 1;  // the newcomer, which is not a candidate
  for (auto& [Id, S] : FSessions) {
    // A session waiting on its password check is never evicted, so a hash already in progress is
    // always finished.
    if (S.Closing || S.LoggedIn || S.Waiting || Id == Newest) continue;
    TShare& Share = Shares[S.Address];
    ++Share.Count;
    if (!Share.Oldest || S.OpenedAt < Share.Oldest->OpenedAt ||
        (S.OpenedAt == Share.Oldest->OpenedAt && S.Id < Share.Oldest->Id))
      Share.Oldest = &S;
  }
  // The newcomer counts with its own address: an address that already holds as many as any
  // other gives up its own oldest first.
  if (auto Own = Shares.find(Address); Own != Shares.end()) ++Own->second.Count;
  // Most pending sessions wins, and a tie goes to the earlier oldest session. For example, if A
  // holds 3 and B holds 2 and the newcomer comes from B, B counts 3 and the older of the two
  // oldest sessions is evicted.
  const TShare* Chosen = nullptr;
  for (const auto& [Where, Share] : Shares) {
    if (!Chosen || Share.Count > Chosen->Count ||
        (Share.Count == Chosen->Count && (Share.Oldest->OpenedAt < Chosen->Oldest->OpenedAt ||
                                          (Share.Oldest->OpenedAt == Chosen->Oldest->OpenedAt &&
                                           Share.Oldest->Id < Chosen->Oldest->Id))))
      Chosen = &Share;
  }
  return Chosen ? Chosen->Oldest : nullptr;
}

// The host reports the connection gone. The counters are unwound before the session is erased, so
// FLoggedIn, FPendingLines and FInputHeld stay equal to the sums over the sessions that remain.
void TLobbyServer::Closed(TSessionId Id, TMillis) {
  TSession* S = Find(Id);
  if (!S) return;
  if (S->LoggedIn) Log(S->UserId + " left");
  SetLoggedIn(*S, false);
  Leave(*S);
  FPendingLines -= S->Out.size();
  FInputHeld -= S->InHeld;
  FSessions.erase(Id);
}

// The only place FLoggedIn changes; a call that changes nothing does nothing.
void TLobbyServer::SetLoggedIn(TSession& S, bool LoggedIn) {
  if (S.LoggedIn == LoggedIn) return;
  S.LoggedIn = LoggedIn;
  FLoggedIn += LoggedIn ? 1 : -1;
}

void TLobbyServer::Kill(TSessionId Id, const std::string& Reason) {
  if (TSession* S = Find(Id)) CloseSession(*S, Reason);
}

void TLobbyServer::Send(TSession& S, std::string_view Line) { SendWire(S, Shared(EncodeLine(Line))); }

// A closing session gets nothing more, which is why EndSession queues its error line before it
// sets Closing.
void TLobbyServer::SendWire(TSession& S, const TWireLine& Wire) {
  if (S.Closing) return;
  S.Out.push_back(Wire);
  ++FPendingLines;
  MarkDirty(S);
}

// Each session is in FDirty at most once until TakeDirty clears its flag.
void TLobbyServer::MarkDirty(TSession& S) {
  if (S.Dirty) return;
  S.Dirty = true;
  FDirty.push_back(S.Id);
}

void TLobbyServer::SendToLoggedIn(std::string_view Line) {
  const TWireLine Wire = Shared(EncodeLine(Line));
  for (auto& [Id, S] : FSessions)
    if (S.LoggedIn) SendWire(S, Wire);
}

void TLobbyServer::CloseSession(TSession& S, const std::string& Reason, const std::string& Detail) {
  // Closing twice does nothing. Detail goes only into the log; the session is told Reason alone.
  if (S.Closing) return;
  const std::string Text = (S.LoggedIn ? S.UserId : S.Address) + " cut off: " + Reason + Detail;
  // Connections that never logged in come in floods; users are few and each is worth a line.
  if (S.LoggedIn)
    Log(Text);
  else
    LogRepeated(Reason, "connections cut off", Text);
  EndSession(S, Reason);
}

void TLobbyServer::RefuseAtOpen(TSession& S, const std::string& Reason, const std::string& Kind) {
  // Folded by Kind, so each refusal reason has its own run and count.
  LogRepeated(Kind, "connections refused", S.Address + " refused: " + Reason);
  EndSession(S, Reason);
}

// The session is told why, says nothing more and is closed once its lines are sent.
void TLobbyServer::EndSession(TSession& S, const std::string& Reason) {
  // The order is needed: the error goes out before Closing stops all output, and SetLoggedIn frees
  // the slot at once even though the session stays until Closed. Leave tells the room's others
  // that it has gone.
  Send(S, ErrorLine(Reason));
  SetLoggedIn(S, false);
  S.Closing = true;
  ReleaseInput(S);
  MarkDirty(S);
  Leave(S);
}

void TLobbyServer::LogRepeated(const std::string& Kind, const std::string& What, const std::string& Text) {
  // Only the first text of each kind reaches the log; the texts that follow are only counted until
  // SummariseLog reports and resets the run.
  auto [It, New] = FLogRuns.try_emplace(Kind, TLogRun{What, FNow, 0});
  if (New) {
    Log(Text);
    return;
  }
  ++It->second.Count;
}

// Once a minute: every kind repeated meanwhile in one line; a kind that was quiet is
// forgotten, so its next line is logged as it is.
void TLobbyServer::SummariseLog(TMillis Now, bool Stopping) {
  // A run younger than a minute is left alone unless the lobby is stopping. A run with no repeats
  // is forgotten, so its kind's next line is logged in full.
  for (auto It = FLogRuns.begin(); It != FLogRuns.end();) {
    TLogRun& Run = It->second;
    if (!Stopping && Now - Run.Since < kLogSummaryMs) {
      ++It;
      continue;
    }
    if (Run.Count == 0) {
      It = FLogRuns.erase(It);
      continue;
    }
    // Rounds the elapsed time up to whole seconds, at least 1: 60000 ms gives "the last minute",
    // and a stop 2500 ms into a run gives "the last 3 seconds".
    const TMillis Seconds = std::max<TMillis>(1, (Now - Run.Since + 999) / 1000);
    const std::string Span = Seconds >= kLogSummaryMs / 1000 ? "the last minute"
                             : Seconds == 1                  ? "the last second"
                                                             : "the last " + IntToStr(Seconds) + " seconds";
    // For example "lobby full: 1,234 more connections refused in the last minute"; a run with an
    // empty What, such as failed log-ins, leaves that word out.
    Log(It->first + ": " + Grouped(Run.Count) + " more" + (Run.What.empty() ? "" : " " + Run.What) + " in " + Span +
        (Stopping ? ", as the lobby stops" : ""));
    Run.Since = Now;
    Run.Count = 0;
    ++It;
  }
}

// Always returns false, so a check can end with return Bad(...). BadLines is only ever counted up
// here and in HandleLogin's Refuse.
bool TLobbyServer::Bad(TSession& S, const std::string& Reason) {
  Send(S, ErrorLine(Reason));
  if (++S.BadLines > FConfig.MaxBadLines) CloseSession(S, "Too many bad lines");
  return false;
}

std::vector<TSessionId> TLobbyServer::TakeDirty() {
  // A moved-from vector is in a valid but unspecified state, so it is cleared before use.
  std::vector<TSessionId> D = std::move(FDirty);
  FDirty.clear();
  // Ids of sessions erased since they were marked are still returned; TakeOutput then gives
  // nothing and WantsClose gives false for them.
  for (const TSessionId Id : D)
    if (TSession* S = Find(Id)) S->Dirty = false;
  return D;
}

std::string TLobbyServer::TakeOutput(TSessionId Id) {
  std::vector<TWireLine> Lines;
  TakeLines(Id, Lines);
  std::string Out;
  for (const TWireLine& L : Lines) Out += *L;
  return Out;
}

// The shared lines are moved out and FPendingLines drops by as many, which lets ReleaseHeld resume
// held sessions.
void TLobbyServer::TakeLines(TSessionId Id, std::vector<TWireLine>& Lines) {
  TSession* S = Find(Id);
  if (!S) return;
  for (TWireLine& L : S->Out) Lines.push_back(std::move(L));
  FPendingLines -= S->Out.size();
  S->Out.clear();
}

bool TLobbyServer::WantsClose(TSessionId Id) const {
  auto It = FSessions.find(Id);
  return It != FSessions.end() && It->second.Closing;
}

// False while the session is closing, waiting on a password check, paced until ResumeAt, or held
// back by the global output cap; the host is meant to stop reading it meanwhile.
bool TLobbyServer::WantsInput(TSessionId Id) const {
  auto It = FSessions.find(Id);
  return It != FSessions.end() && !It->second.Closing && !It->second.Waiting && It->second.ResumeAt < 0 &&
         !It->second.Held;
}

// Resumes held sessions in the order they were held, while the global queue is under its cap.
// Stale ids and sessions no longer held are skipped, and a session HandleInput holds again goes to
// the back as the loop condition ends the walk.
bool TLobbyServer::ReleaseHeld(TMillis Now) {
  FNow = Now;
  bool Any = false;
  while (!FHeld.empty() && FPendingLines < FConfig.MaxPendingLines) {
    TSession* S = Find(FHeld.front());
    FHeld.pop_front();
    if (!S || !S->Held) continue;
    S->Held = false;
    Any = true;
    MarkDirty(*S);  // it wants input again
    HandleInput(*S, Now);
  }
  return Any;
}

// --- input ----------------------------------------------------------------------------------

void TLobbyServer::Receive(TSessionId Id, std::string_view Bytes, TMillis Now) {
  FNow = Now;
  // Counted before the session lookup, so bytes for a closed or unknown session still count toward
  // the total.
  FBytesRead += static_cast<long double>(Bytes.size());
  TSession* S = Find(Id);
  if (!S || S->Closing) return;
  ReceiveInto(*S, Bytes);
  HandleInput(*S, Now);
}

// The buffer grows to what a line of the session's kind may hold, not to twice what it holds,
// so that a line at its cap holds the cap and one read more.
void TLobbyServer::ReceiveInto(TSession& S, std::string_view Bytes) {
  // Cap is the longest line a session of its kind may send plus 2.
  const std::size_t Need = S.In.size() + Bytes.size();
  if (Need > S.In.capacity()) {
    // Doubling stops at Cap. For example, capacity 1000 with Need 1500 and Cap 4098 reserves 2000;
    // once Need passes Cap, exactly Need is reserved.
    const std::size_t Cap = (S.LoggedIn ? std::max(FConfig.MaxDataLine, FConfig.MaxCommandLine) : FConfig.MaxCommandLine) + 2;
    // A fresh buffer of the size chosen: reserve on the buffer itself would double it.
    std::string Grown;
    Grown.reserve(std::max(Need, std::min(2 * S.In.capacity(), Cap)));
    Grown.append(S.In);
    S.In.swap(Grown);
  }
  S.In.append(Bytes);
  NoteInput(S);
}

// FInputHeld is the sum of every session's input capacity, not of its bytes; this swaps this
// session's old share for its new one.
void TLobbyServer::NoteInput(TSession& S) {
  FInputHeld -= S.InHeld;
  S.InHeld = S.In.capacity();
  FInputHeld += S.InHeld;
}

void TLobbyServer::ReleaseInput(TSession& S) {
  // Swapping with an empty string frees the memory, which clear would keep.
  std::string().swap(S.In);
  S.InPos = S.Scanned = 0;
  NoteInput(S);
}

// Handles the whole lines received, in order, until the session has to wait (for a password
// check or its data pace); what is left waits in In for the next call.
void TLobbyServer::HandleInput(TSession& S, TMillis Now) {
  // A nested call returns here. When OnSlowWork is unset, Await runs its completion inline and
  // that completion calls HandleInput; the outer loop then carries on, since Waiting is false
  // again.
  if (S.Handling) return;
  S.Handling = true;
  while (!S.Closing && !S.Waiting && S.ResumeAt < 0) {
    // Past the global cap of queued output lines, the session stops reading and joins FHeld once;
    // ReleaseHeld resumes it.
    if (FPendingLines >= FConfig.MaxPendingLines) {
      if (!S.Held) FHeld.push_back(S.Id);
      S.Held = true;
      break;
    }
    // The bytes scanned before hold no line feed: a long data line arriving in many pieces is
    // scanned once, not once per piece.
    const std::size_t End = S.In.find(kVexilLineEnd, std::max(S.InPos, S.Scanned));
    if (End == std::string::npos) {
      S.Scanned = S.In.size();
      break;
    }
    const std::string_view Raw = std::string_view(S.In).substr(S.InPos, End - S.InPos);
    // A whole line is held to the cap an unfinished one meets, so that the same bytes end the
    // session alike whether they come at once or in pieces.
    if (RawLineTooLong(S, Raw)) {
      CutLongLine(S, Raw.size(), true);
      break;
    }
    std::optional<std::string> Line = DecodeLine(Raw);
    if (!Line) {
      // The bad line is skipped, and its count may close the session.
      S.InPos = End + 1;
      Bad(S, "That line is not framed as a lobby line");
      continue;
    }
    // Only a user who has logged in may send the long data lines.
    if (S.LoggedIn && IsDataLine(*Line) && DataPaced(S, Line->size(), Now)) break;
    // InPos moves past the line before it is handled, so a nested HandleInput call never sees it
    // again.
    S.InPos = End + 1;
    HandleLine(S, std::move(*Line), Now);
  }
  S.Handling = false;
  // EndSession has already freed the buffer, so the compacting below would act on nothing.
  if (S.Closing) return;  // its input is gone with it
  // Handled lines are dropped from the front and Scanned shifts with them, so it still marks the
  // end of the bytes that hold no line feed.
  S.In.erase(0, S.InPos);
  S.Scanned -= std::min(S.Scanned, S.InPos);
  S.InPos = 0;
  // What a long line took is given back once the line is handled.
  if (S.In.empty() && S.In.capacity() > kKeptInput)
    std::string().swap(S.In);
  else if (S.In.capacity() > 16 * kKeptInput && S.In.size() < S.In.capacity() / 4)
    S.In.shrink_to_fit();
  NoteInput(S);
  // While the session reads nothing, the unfinished remainder is not judged; it is judged when the
  // session resumes.
  if (S.Waiting || S.ResumeAt >= 0 || S.Held) return;  // the loop reads nothing more meanwhile
  // The unfinished rest is held to the same cap as a whole line, so a line that never ends cannot
  // grow without bound.
  if (RawLineTooLong(S, S.In)) {
    CutLongLine(S, S.In.size(), false);
  } else if (FInputHeld > FConfig.MaxUnfinishedInput && S.In.size() > 0) {
    CloseSession(S, "The lobby holds too many unfinished lines; please connect again later",
                 " (" + Grouped(static_cast<std::int64_t>(S.In.size())) + " bytes without a line end, " +
                     Grouped(static_cast<std::int64_t>(FInputHeld)) + " held for all connections)");
  }
}

void TLobbyServer::CutLongLine(TSession& S, std::size_t Bytes, bool Ended) {
  CloseSession(S, "Line too long",
               " (" + Grouped(static_cast<std::int64_t>(Bytes)) + (Ended ? " bytes in a line)" : " bytes without a line end)"));
}

// A line as it came (framed and scrambled) may hold as many bytes as the cap of its kind; a
// data line shows its kind in its first bytes.
bool TLobbyServer::RawLineTooLong(const TSession& S, std::string_view Raw) const {
  // Every line may be as long as a command line; a session not logged in may send nothing longer.
  if (Raw.size() <= FConfig.MaxCommandLine) return false;
  if (!S.LoggedIn) return true;
  // The first 24 bytes are cut back until they unescape, so that an escape split at the cut does
  // not hide the line's kind.
  std::string Head(Raw.substr(0, 24));
  while (!Head.empty() && !UnescapeLine(Head)) Head.pop_back();
  std::optional<std::string> Plain = DecodeLine(Head);
  // Longer than a command line is allowed only for a data line, and only up to MaxDataLine.
  return !(Plain && IsDataLine(*Plain)) || Raw.size() > FConfig.MaxDataLine;
}

// True when the user's data pace holds this line back; the session then resumes by itself.
bool TLobbyServer::DataPaced(TSession& S, std::size_t Bytes, TMillis Now) {
  const double B = static_cast<double>(Bytes);
  // Both buckets are refilled even when one of them fails, and tokens are taken only when both
  // pass.
  const bool Lines = S.DataLines.Has(FConfig.DataBurst, FConfig.DataPerSecond, Now);
  const bool Room = S.DataBytes.Has(FConfig.DataBytesBurst, FConfig.DataBytesPerSecond, Now, B);
  if (Lines && Room) {
    S.DataLines.Tokens -= 1;
    // The byte need is capped at the burst, as in Has, so a line bigger than the burst passes once
    // the bucket is full.
    S.DataBytes.Tokens -= std::min(B, FConfig.DataBytesBurst);
    return false;
  }
  // The wait is the time until the emptier bucket has enough: with DataPerSecond 2 and 0.5 tokens,
  // the line bucket needs 0.25 s.
  const double LineWait = Lines ? 0 : (1 - S.DataLines.Tokens) / FConfig.DataPerSecond;
  const double ByteWait =
      Room ? 0 : (std::min(B, FConfig.DataBytesBurst) - S.DataBytes.Tokens) / FConfig.DataBytesPerSecond;
  // Rounded up to whole milliseconds, at least 1; the small offset keeps float error from turning
  // 250 ms into 251.
  S.ResumeAt = Now + std::max<TMillis>(1, static_cast<TMillis>(std::ceil(1000.0 * std::max(LineWait, ByteWait) - 1e-6)));
  return true;
}

void TLobbyServer::Await(TSession& S, std::function<std::optional<std::string>()> Work,
                         std::function<void(TSession*, const std::optional<std::string>&)> Then) {
  // Waiting stops input until the completion runs, and FHashJobs counts jobs in flight against
  // MaxHashJobs.
  S.Waiting = true;
  ++FHashJobs;
  const TSessionId Id = S.Id;
  // Work gets only copies and no session; any exception it throws becomes an empty result. The
  // closure it returns does the server-side part.
  TSlowJob Job = [this, Id, Work = std::move(Work), Then = std::move(Then)]() -> TSlowDone {
    std::optional<std::string> Result;
    try {
      Result = Work();
    } catch (const std::exception&) {
      Result.reset();
    }
    // The completion finds the session again by id and passes nullptr to Then when it is gone, so
    // each Then must handle a missing session.
    return [this, Id, Result = std::move(Result), Then] {
      --FHashJobs;
      TSession* S = Find(Id);
      if (S) S->Waiting = false;
      Then(S, Result);
      if (S && !S->Closing) {
        MarkDirty(*S);  // it may want input again
        // Stamped with FNow, the time of the latest call into the server, not the time the work
        // began.
        HandleInput(*S, FNow);
      }
    };
  };
  // Without OnSlowWork the job and its completion run at once, inside the caller.
  if (OnSlowWork)
    OnSlowWork(std::move(Job));
  else
    Job()();
}

void TLobbyServer::HandleLine(TSession& S, std::string Line, TMillis Now) {
  // An unknown command is refused before anything else, with a message that depends on whether the
  // session has logged in.
  TLobbyReadResult Read = ReadLobbyLine(std::move(Line), ldToServer);
  if (Read.Result == lrUnknownCommand) {
    Bad(S, S.LoggedIn ? "Unknown command" : "Please log in first");
    return;
  }
  TLobbyMessage& M = Read.Message;
  // A ping reply is read before the log-in checks. It counts only while a ping is outstanding, so
  // an unasked reply is ignored.
  if (M.Command == lcPingReply) {
    if (S.PingSentAt >= 0) {
      // Latency is at least 1 ms, because Tick lists only guests whose latency is above 0.
      S.Latency = static_cast<std::int32_t>(std::max<TMillis>(1, Now - S.PingSentAt));
      S.PingSentAt = -1;
      S.LastPing = Now;
    }
    return;
  }
  const bool LoggingIn = M.Command == lcLogin || M.Command == lcLoginNew;
  if (!S.LoggedIn && !LoggingIn) {
    Bad(S, "Please log in first");
    return;
  }
  // A second log-in is answered with a plain error, which does not count as a bad line.
  if (S.LoggedIn && LoggingIn) {
    Send(S, ErrorLine("You are logged in already"));
    return;
  }
  // The field count is checked only after the log-in checks, so a session that has not logged in
  // gets the log-in message instead.
  if (Read.Result == lrWrongFieldCount) {
    Bad(S, LobbyFieldCountError(LobbyCommandRow(M.Command)));
    return;
  }
  switch (M.Command) {
    case lcLogin:
    case lcLoginNew:
      HandleLogin(S, M, M.Command == lcLoginNew, Now);
      break;
    case lcCreateSubject:
      HandleCreate(S, M, Now);
      break;
    case lcJoinSubject: {
      const std::string& Name = M[0];
      // Joining the room the session is already in does nothing.
      if (Name == S.Room) return;
      TRoom* Room = FindRoom(Name);
      if (!Room)
        Send(S, ErrorLine("There is no room named " + Quoted(Name)));
      else if (Room->Begun)
        Send(S, ErrorLine("The game in " + Quoted(Name) + " has already begun"));
      else
        Join(S, *Room);
      break;
    }
    case lcSend:
      HandleSend(S, M, Now);
      break;
    case lcServerStats:
      Send(S, LobbyLine(lcServerStatsReply, {StatsText(Now)}));
      break;
    case lcUserInfo:
      // Any user's record may be asked for; RecordOf sends it without its password.
      if (std::optional<TAccount> A = FStore.Find(M[0]))
        Send(S, LobbyLine(lcUserInfoReply, {RecordOf(*A)}));
      else
        Send(S, ErrorLine("There is no user named " + Quoted(M[0])));
      break;
    case lcUserUpdate:
      HandleUserUpdate(S, M);
      break;
    case lcCustom:
      HandleCustom(S, M);
      break;
    default:
      Bad(S, "Unknown command");
      break;
  }
}

// --- log-in ---------------------------------------------------------------------------------

bool TLobbyServer::LoginRateLimited(const std::string& Key, int Limit, TMillis Now) {
  // Drops stamps older than the window, forgets a key with none left, and limits when the window
  // holds at least Limit failures.
  auto It = FLoginFailures.find(Key);
  if (It == FLoginFailures.end()) return false;
  std::deque<TMillis>& Times = It->second;
  while (!Times.empty() && Now - Times.front() >= FConfig.LoginFailureWindow) Times.pop_front();
  if (Times.empty()) {
    FLoginFailures.erase(It);
    return false;
  }
  return static_cast<int>(Times.size()) >= Limit;
}

void TLobbyServer::NoteLoginFailure(const std::string& Key, TMillis Now) {
  // The deque stays in time order as long as callers pass times that never go back.
  FLoginFailures[Key].push_back(Now);
}

void TLobbyServer::ForgetLoginFailure(const std::string& Key, TMillis Stamp) {
  auto It = FLoginFailures.find(Key);
  if (It == FLoginFailures.end()) return;
  // Removes just one stamp, the one noted for this attempt, so other failures in the window still
  // count.
  auto Found = std::find(It->second.begin(), It->second.end(), Stamp);
  if (Found != It->second.end()) It->second.erase(Found);
  if (It->second.empty()) FLoginFailures.erase(It);
}

bool TLobbyServer::AddressPace(const std::string& Address, TMillis Now) {
  // A bucket seen for the first time starts full. Has takes nothing, so callers subtract once
  // every check has passed.
  return FAddressLogins.try_emplace(Address, TBucket{FConfig.AddressLoginBurst, Now})
      .first->second.Has(FConfig.AddressLoginBurst, FConfig.AddressLoginsPerSecond, Now);
}

bool TLobbyServer::AccountPace(std::int64_t AccountId, TMillis Now) {
  return FAccountLogins.try_emplace(AccountId, TBucket{FConfig.AccountLoginBurst, Now})
      .first->second.Has(FConfig.AccountLoginBurst, FConfig.AccountLoginsPerSecond, Now);
}

void TLobbyServer::HandleLogin(TSession& S, TLobbyMessage& M, bool NewUser, TMillis Now) {
  const std::string Name = M[0];
  // M[1] is the product code; M[2] the password, or the new user's record.
  const std::string P = std::move(M.Fields[2]);
  // A guesser of one user's password from one address waits; the others from there do not.
  const std::string FailureKey = S.Address + "\n" + Lower(Name);
  // And an address guessing at many names waits too (a name never has a line feed).
  const std::string AddressKey = S.Address;
  // Refusals through Refuse count as bad lines, while plain LoginFailLine answers do not.
  auto Refuse = [&](const std::string& Reason) {
    Send(S, LoginFailLine(Reason));
    if (++S.BadLines > FConfig.MaxBadLines) CloseSession(S, "Too many bad lines");
  };
  // Failure windows guard only log-ins to existing accounts; new users are paced by FNewAccounts
  // instead.
  if (!NewUser && (LoginRateLimited(FailureKey, FConfig.LoginFailures, Now) ||
                   LoginRateLimited(AddressKey, FConfig.AddressFailures, Now))) {
    Refuse("Too many failed log-ins from your address; please wait a few minutes");
    return;
  }
  // The account as it is now; the completion looks it up again after hashing.
  std::optional<TAccount> Known = FStore.Find(Name);
  if (Known && !NewUser) {
    if (!AccountPace(Known->Id, Now)) {
      Refuse("Too many log-ins as " + Known->Name + "; please wait a minute");
      return;
    }
  }
  TVexilUser U;
  if (NewUser) {
    try {
      U.LoadFromString(P);
    } catch (const EConvertError&) {
      Send(S, LoginFailLine("The new user's record does not read"));
      return;
    }
    if (!ValidUserName(Name)) {
      Send(S, LoginFailLine("A user name has 1 to 24 letters, digits and simple marks"));
      return;
    }
    if (!ValidPassword(U.Password())) {
      Send(S, LoginFailLine("A password has 1 to 64 characters"));
      return;
    }
    if (Known) {
      Send(S, LoginFailLine("The user name " + Name + " is taken"));
      return;
    }
    // New accounts from one address are paced by their own bucket, checked only once the record is
    // otherwise good.
    if (!FNewAccounts.try_emplace(S.Address, TBucket{FConfig.NewAccountBurst, Now})
             .first->second.Has(FConfig.NewAccountBurst, FConfig.NewAccountsPerSecond, Now)) {
      Refuse("Too many new users from your address; please wait a few minutes");
      return;
    }
  }
  // Every log-in and new user from an address is paced, and only after the checks above have
  // passed.
  if (!AddressPace(S.Address, Now)) {
    Refuse("Too many log-ins from your address; please wait a moment");
    return;
  }
  // With too many hashes in flight the attempt is refused without counting as a bad line.
  if (FHashJobs >= FConfig.MaxHashJobs) {
    Send(S, LoginFailLine("The lobby is busy; please try again in a moment"));
    return;
  }
  // Tokens are taken only now, so an attempt refused above costs none.
  FAddressLogins[S.Address].Tokens -= 1;
  if (NewUser) FNewAccounts[S.Address].Tokens -= 1;

  if (!NewUser) {
    // The guess counts as wrong from now on; a right one takes its count back once checked.
    NoteLoginFailure(FailureKey, Now);
    NoteLoginFailure(AddressKey, Now);
    // An unknown name costs as much as a wrong password, so the answer's speed tells nothing.
    const std::string Hash = Known ? Known->Hash : FDummyHash;
    const std::string Password = P;
    Await(
        S, [Password, Hash]() -> std::optional<std::string> {
          if (!VerifyPassword(Password, Hash)) return std::nullopt;
          return std::string();
        },
        [this, Name, FailureKey, AddressKey, Known, Now](TSession* S, const std::optional<std::string>& Ok) {
          // A password that matches the dummy hash still fails here, because there is no account
          // behind it.
          if (!Ok || !Known) {
            if (!S || S->Closing) return;
            LogRepeated("failed log-ins", "", "failed log-in as " + LogQuoted(Name.substr(0, 64)) + " from " + S->Address);
            Send(*S, LoginFailLine("Unknown user name or wrong password"));
            return;
          }
          // A right password takes back the two failures noted above and uses one account token,
          // even if the session has since gone.
          ForgetLoginFailure(FailureKey, Now);
          ForgetLoginFailure(AddressKey, Now);
          FAccountLogins[Known->Id].Tokens -= 1;
          if (!S || S->Closing) return;
          // The record as it is now: it may have changed while the password was checked.
          const std::optional<TAccount> A = FStore.Find(Known->Name);
          if (!A) {
            Send(*S, LoginFailLine("Unknown user name or wrong password"));
            return;
          }
          FinishLogin(*S, *A, FNow);
        });
    return;
  }
  // The new account has only a name and a profile here; its hash and dates are filled in once
  // hashing is done.
  TAccount A;
  A.Name = Name;
  A.Profile = ProfileOf(U);
  const std::string Password = U.Password();
  const int Cost = FConfig.HashCost;
  Await(
      S, [Password, Cost]() -> std::optional<std::string> { return HashPassword(Password, Cost); },
      [this, A](TSession* S, const std::optional<std::string>& Hash) mutable {
        if (!S || S->Closing) return;
        if (!Hash) {
          Send(*S, LoginFailLine("The lobby could not keep your password; please try again"));
          return;
        }
        A.Hash = *Hash;
        A.Created = A.LastLogin = VexilToday();
        // The name may have been taken while the password was hashed, so Create is what finally
        // decides.
        if (!FStore.Create(A)) {
          Send(*S, LoginFailLine("The user name " + A.Name + " is taken"));
          return;
        }
        Log("new user " + A.Name + " from " + S->Address);
        // The new account's log-in bucket starts one token short, the same cost as a log-in.
        FAccountLogins[A.Id] = TBucket{FConfig.AccountLoginBurst - 1, FNow};
        FinishLogin(*S, A, FNow);
      });
}

void TLobbyServer::FinishLogin(TSession& S, const TAccount& Account, TMillis Now) {
  // Other sessions of the same account are cut off first, which also frees their slots for the
  // check below.
  for (auto& [Id, Other] : FSessions)
    if (Id != S.Id && Other.LoggedIn && Other.AccountId == Account.Id)
      CloseSession(Other, "You have logged in from another place");
  // The lobby may have filled while the password was hashed, so capacity is checked again.
  if (FLoggedIn >= FConfig.MaxConnections) {
    Send(S, LoginFailLine("The lobby is full; please try again later"));
    CloseSession(S, "The lobby is full; please try again later");
    return;
  }
  TAccount A = Account;
  A.LastLogin = VexilToday();
  FStore.UpdateLastLogin(A.Id, A.LastLogin);
  SetLoggedIn(S, true);
  S.AccountId = A.Id;
  S.UserId = A.Name;
  S.Record = RecordOf(A);
  S.LastPing = Now;
  S.PingSentAt = -1;
  Log(S.UserId + " logged in from " + S.Address);
  // The user is sent, in order: the log-in result with its record, the latest version, the room
  // list, and then the lobby room on joining it.
  Send(S, LobbyLine(lcLoginResult, {LobbyLoginSuccess, S.Record}));
  Send(S, LobbyLine(lcCustomReply, {LobbyVersionMessage, FConfig.LatestVersion + "|" + IntToStr(FConfig.LatestBuild)}));
  Send(S, LobbyListLine(lcSubjects, {}, RoomNames()));
  // The lobby room is made by the constructor and is permanent, so this lookup always finds it.
  Join(S, *FindRoom(LobbyChatRoom));
}

std::string TLobbyServer::RecordOf(const TAccount& A) const {
  TVexilUser U;
  try {
    // An unreadable profile leaves an empty record, which still gets the account's name, dates and
    // results below.
    U.LoadFromString(A.Profile);
  } catch (const EConvertError&) {
    U = TVexilUser();
  }
  U.SetUserId(A.Name);
  // A record sent out never carries a password.
  U.SetPassword("");
  U.SetFirstDate(A.Created);
  U.SetSecondDate(A.LastLogin);
  U.SetServerNumber(static_cast<std::int32_t>(A.Id));
  // Wins, losses, score and rank come from the account's counters, never from the player's
  // profile.
  U.SetInfo({std::string(LobbyWinsInfo) + "=" + IntToStr(A.Wins), std::string(LobbyLossesInfo) + "=" + IntToStr(A.Losses),
             std::string(LobbyScoreInfo) + "=" + IntToStr(A.Score), std::string(LobbyRankInfo) + "=" + RankOf(A.Wins)});
  return U.SaveToString();
}

// Only the records held by the account's sessions change; room guests get nothing new until they
// join again.
void TLobbyServer::RefreshRecord(const std::string& UserId) {
  std::optional<TAccount> A = FStore.Find(UserId);
  if (!A) return;
  for (auto& [Id, S] : FSessions)
    if (S.LoggedIn && S.AccountId == A->Id) S.Record = RecordOf(*A);
}

// --- rooms ----------------------------------------------------------------------------------

std::vector<std::string> TLobbyServer::RoomNames() const {
  // Only rooms still listed, in the order they were made; a game that has begun is no longer
  // listed.
  std::vector<std::string> Names;
  for (const auto& R : FRooms)
    if (R->Listed) Names.push_back(R->Name);
  return Names;
}

void TLobbyServer::Join(TSession& S, TRoom& Room) {
  // Leaving first may delete the old room; the target differs from it because the join handler
  // ignores a join to the current room.
  Leave(S);
  Room.Guests.push_back(S.Id);
  S.Room = Room.Name;
  std::vector<std::string> Records;
  Records.reserve(Room.Guests.size());
  // The list includes the newcomer's own record.
  for (const TSessionId G : Room.Guests) Records.push_back(FSessions[G].Record);
  Send(S, LobbyListLine(lcJoinedSubject, {Room.Name}, Records));
  const TWireLine Wire = Shared(EncodeLine(LobbyLine(lcAddGuest, {Room.Name, S.Record})));
  for (const TSessionId G : Room.Guests)
    if (G != S.Id) SendWire(FSessions[G], Wire);
  // A room begins when the guests reach its player count; rooms with a count of 0 never begin. The
  // players at that moment become Members, who alone have game results recorded.
  if (Room.Capacity > 0 && static_cast<int>(Room.Guests.size()) >= Room.Capacity && !Room.Begun) {
    Room.Begun = true;
    for (const TSessionId G : Room.Guests) Room.Members.push_back(FSessions[G].UserId);
    const TWireLine Begin = Shared(EncodeLine(LobbyLine(lcBeginSubject)));
    for (const TSessionId G : Room.Guests) SendWire(FSessions[G], Begin);
    Log("the game in " + LogQuoted(Room.Name) + " begins");
    // A room that has begun is taken off everyone's room list, so it can no longer be joined.
    if (Room.Listed) {
      Room.Listed = false;
      SendToLoggedIn(LobbyLine(lcRemoveSubject, {Room.Name}));
    }
  }
}

void TLobbyServer::Leave(TSession& S) {
  if (S.Room.empty()) return;
  // S.Room is cleared first, so the session is out of the room even when the room is not found.
  const std::string Name = std::exchange(S.Room, std::string());
  TRoom* Found = FindRoom(Name);
  if (!Found) return;
  TRoom& Room = *Found;
  std::erase(Room.Guests, S.Id);
  // Guests are told the leaver's user id, not its record.
  const TWireLine Wire = Shared(EncodeLine(LobbyLine(lcRemoveGuest, {S.UserId})));
  for (const TSessionId G : Room.Guests) SendWire(FSessions[G], Wire);
  // The last guest out removes a room that is not permanent; a room that is no longer listed goes
  // without a notice.
  if (Room.Guests.empty() && !Room.Permanent) {
    if (Room.Listed) SendToLoggedIn(LobbyLine(lcRemoveSubject, {Room.Name}));
    FRoomIndex.erase(Room.Name);
    // This destroys the room, so Room and Found are not used after this.
    std::erase_if(FRooms, [&](const auto& R) { return R.get() == Found; });
  }
}

void TLobbyServer::HandleCreate(TSession& S, const TLobbyMessage& M, TMillis Now) {
  const std::string& Name = M[0];
  // The player count must read as a number from 0 to MaxGuests.
  const std::optional<std::int32_t> Count = TryStrToInt(M[1]);
  if (!Count || *Count < 0 || *Count > FConfig.MaxGuests) {
    Bad(S, "The player count of a room is 0 to " + IntToStr(FConfig.MaxGuests));
    return;
  }
  // HasControlByte refuses names holding control bytes.
  if (Name.empty() || Name.size() > kMaxRoomName || HasControlByte(Name)) {
    Bad(S, "A room's name has 1 to 200 characters");
    return;
  }
  if (const std::string Refusal = GameRoomRefusal(Name, *Count, S.UserId); !Refusal.empty()) {
    Bad(S, Refusal);
    return;
  }
  if (FindRoom(Name)) {
    Send(S, ErrorLine("A room named " + Quoted(Name) + " already exists"));
    return;
  }
  // A sliding window: stamps older than RoomWindow are dropped, and a full window refuses the new
  // room without counting it.
  while (!S.RoomsCreated.empty() && Now - S.RoomsCreated.front() >= FConfig.RoomWindow)
    S.RoomsCreated.pop_front();
  if (static_cast<int>(S.RoomsCreated.size()) >= FConfig.RoomsPerWindow) {
    Send(S, ErrorLine("You are creating rooms too fast; please wait a minute"));
    return;
  }
  // Counted only once the room is sure to be made.
  S.RoomsCreated.push_back(Now);
  auto Room = std::make_unique<TRoom>();
  Room->Name = Name;
  Room->Capacity = *Count;
  TRoom& R = *Room;
  FRoomIndex[Name] = &R;
  FRooms.push_back(std::move(Room));
  ++FTotalSubjects;
  Log(S.UserId + " made the room " + LogQuoted(Name));
  SendToLoggedIn(LobbyLine(lcAddSubject, {Name}));
  // The creator joins last, so a game room with a count of 1 begins at once.
  Join(S, R);
}

void TLobbyServer::HandleSend(TSession& S, const TLobbyMessage& M, TMillis Now) {
  const std::string& Kind = M[0];
  // Any other kind counts as a bad line.
  if (Kind != LobbyChatKind && Kind != LobbyDataKind) {
    Bad(S, "Only CHAT and DATA can be sent");
    return;
  }
  TRoom* Room = FindRoom(S.Room);
  // A session in no room has its send dropped without an answer.
  if (!Room) return;
  if (Kind == LobbyChatKind) {
    // Chat has its own bucket; data was already paced in HandleInput.
    if (!S.Chat.Has(FConfig.ChatBurst, FConfig.ChatPerSecond, Now)) {
      Send(S, ErrorLine("You are chatting too fast; please wait a moment"));
      return;
    }
    S.Chat.Tokens -= 1;
  }
  // Chat is shown as text on the others' screens: a control byte reaches them as a space. Data
  // is the game's own and goes as it came.
  const std::string Text = Kind == LobbyChatKind ? PrintableText(M[1]) : std::string();
  const TWireLine Wire =
      Shared(EncodeLine(LobbyLine(lcSent, {S.UserId, Kind, Kind == LobbyChatKind ? std::string_view(Text) : M[1]})));
  // The sender is not sent its own line.
  for (const TSessionId G : Room->Guests)
    if (G != S.Id) SendWire(FSessions[G], Wire);
}

void TLobbyServer::HandleUserUpdate(TSession& S, const TLobbyMessage& M) {
  const std::string& Name = M[0];
  const std::string& Record = M[1];
  // A user may change only their own record.
  if (Name != S.UserId) {
    Send(S, ErrorLine("You can change only your own record"));
    return;
  }
  TVexilUser U;
  try {
    U.LoadFromString(Record);
  } catch (const EConvertError&) {
    Send(S, ErrorLine("Your record does not read"));
    return;
  }
  // An empty password in the record means it is left unchanged.
  if (!U.Password().empty() && !ValidPassword(U.Password())) {
    Send(S, ErrorLine("A password has 1 to 64 characters"));
    return;
  }
  const bool NewPassword = !U.Password().empty();
  // An account token is needed for every change, and an address token as well when the password
  // changes.
  if (!AccountPace(S.AccountId, FNow) || (NewPassword && !AddressPace(S.Address, FNow))) {
    Send(S, ErrorLine("You are changing your record too often; please wait a minute"));
    return;
  }
  if (NewPassword && FHashJobs >= FConfig.MaxHashJobs) {
    Send(S, ErrorLine("The lobby is busy; please try again in a moment"));
    return;
  }
  // Tokens are taken only after every check has passed.
  FAccountLogins[S.AccountId].Tokens -= 1;
  if (NewPassword) FAddressLogins[S.Address].Tokens -= 1;
  const std::int64_t AccountId = S.AccountId;
  const std::string UserId = S.UserId;
  const std::string Profile = ProfileOf(U);
  // Run at once with an empty string when the password is left as it is, and after hashing
  // otherwise; an empty result means no hash to store and a missing one means hashing failed.
  auto Store = [this, AccountId, UserId, Profile](TSession* S, const std::optional<std::string>& Hash) {
    // The change is kept even when its sender is gone by the time its password is hashed.
    if (Hash && !Hash->empty()) FStore.UpdateHash(AccountId, *Hash);
    // The profile is stored even when hashing failed; the user is then told that only the password
    // was not kept.
    FStore.UpdateProfile(AccountId, Profile);
    RefreshRecord(UserId);
    if (!S || S->Closing) return;
    if (!Hash)
      Send(*S, ErrorLine("The lobby could not keep your password; please try again"));
    else
      Send(*S, LobbyLine(lcUserInfoReply, {S->Record}));
  };
  if (!NewPassword) {
    Store(&S, std::string());
    return;
  }
  const std::string Password = U.Password();
  const int Cost = FConfig.HashCost;
  Await(S, [Password, Cost]() -> std::optional<std::string> { return HashPassword(Password, Cost); },
        std::move(Store));
}

// --- custom messages ------------------------------------------------------------------------

TLobbyServer::TRoom* TLobbyServer::HostedBegunRoom(TSession& S) {
  // The host is the first of the room's guests still in it, which is the earliest of them to join.
  TRoom* Room = FindRoom(S.Room);
  if (!Room || !Room->Begun || Room->Guests.empty() || Room->Guests.front() != S.Id) return nullptr;
  return Room;
}

void TLobbyServer::HandleCustom(TSession& S, const TLobbyMessage& M) {
  const std::string& Type = M[0];
  const std::string& P = M[1];
  if (Type == LobbyHallOfFameMessage) {
    Send(S, LobbyLine(lcCustomReply, {LobbyHallOfFameMessage, HallOfFameText()}));
  } else if (Type == LobbyScheduleMessage) {
    // The schedule text is cleaned to at most 200 characters, and the answer is the whole
    // hall-of-fame reply.
    FStore.SetSchedule(S.UserId, Clean(P, 200));
    Send(S, LobbyLine(lcCustomReply, {LobbyHallOfFameMessage, HallOfFameText()}));
  } else if (Type == LobbyGameResultMessage || Type == LobbyGameScoreMessage) {
    const bool LogIt = Type == LobbyGameResultMessage;
    // Only the host of a game that has begun reports, and each of the two reports is taken once.
    TRoom* Room = HostedBegunRoom(S);
    if (!Room) {
      Send(S, ErrorLine("Only the host of a game that has begun reports its result"));
    } else if (LogIt ? Room->ResultLogged : Room->ScoreLogged) {
      Send(S, ErrorLine("The result of this game is in already"));
    } else {
      // Both handlers run inside one store transaction; an EBrenmoor rolls it back and the report
      // is not marked, so it may be sent again.
      try {
        FStore.Begin();
        if (LogIt)
          HandleLogIt(S, *Room, P);
        else
          HandleScore(S, *Room, P);
        FStore.Commit();
      } catch (const EBrenmoor& E) {
        FStore.Rollback();
        Send(S, ErrorLine(E.what()));
        return;
      }
      (LogIt ? Room->ResultLogged : Room->ScoreLogged) = true;
      // Results change the members' wins, losses and scores, so their sessions' records are built
      // again.
      for (const std::string& M : Room->Members) RefreshRecord(M);
    }
  }
}

void TLobbyServer::HandleLogIt(TSession& S, TRoom& Room, const std::string& Text) {
  // Scenario;alliance;victor,victor,;defeated,defeated,;  or
  // Scenario;nation;victor;defeated;defeated;;
  const std::vector<std::string> F = Fields(Text, ';');
  // At least a scenario, a winner and one field of victors are needed.
  if (F.size() < 3 || F[0].empty() || F[1].empty())
    throw EConvertError("The game's result does not read");
  TGameLogEntry E;
  E.Date = DateToStr(VexilToday());
  E.Scenario = Clean(F[0], 100);
  E.Winner = Clean(F[1], 100);
  std::vector<std::string> Victors, Defeated;
  // A comma means the alliance form: "Europe;Axis;ann,bob,;cy,;" gives victors ann and bob and the
  // defeated cy. Otherwise it is the nation form: "Europe;France;ann;bob;cy;;" gives victor ann
  // and the defeated bob and cy.
  if (F[2].find(',') != std::string::npos) {
    Victors = Fields(F[2], ',');
    if (F.size() > 3) Defeated = Fields(F[3], ',');
  } else {
    Victors = {F[2]};
    for (std::size_t I = 3; I < F.size(); ++I)
      if (!F[I].empty()) Defeated.push_back(F[I]);
  }
  // The log keeps cleaned names, each followed by a comma.
  for (const std::string& V : Victors) E.Victors += Clean(V, 100) + ",";
  for (const std::string& D : Defeated) E.Defeated += Clean(D, 100) + ",";
  FStore.AddGameLog(E);
  // Only room members are credited, matched on the names as sent. A member in both lists counts as
  // a win.
  for (const std::string& M : Room.Members) {
    const bool Won = std::find(Victors.begin(), Victors.end(), M) != Victors.end();
    const bool Lost = std::find(Defeated.begin(), Defeated.end(), M) != Defeated.end();
    if (!Won && !Lost) continue;
    if (std::optional<TAccount> A = FStore.Find(M)) FStore.AddResult(A->Id, Won ? 1 : 0, Won ? 0 : 1, 0);
  }
  Log("result of " + LogQuoted(Room.Name) + " from " + S.UserId + ": " + LogQuoted(E.Winner));
}

void TLobbyServer::HandleScore(TSession&, TRoom& Room, const std::string& Text) {
  // Per major power in nation order: display name;score;
  TTokenReader S(Text);
  const std::string Date = DateToStr(VexilToday());
  // The position of a pair is its slot; a name that is not a member is skipped but still uses up
  // its slot.
  for (int Slot = 0; Slot < kMajorPowers && !S.AtEnd(); ++Slot) {
    const std::string Name(S.Next(';'));
    const std::int32_t Score = StrToInt(S.Next(';'));
    if (std::find(Room.Members.begin(), Room.Members.end(), Name) == Room.Members.end()) continue;
    FStore.AddHallOfFame({Slot, Score, Name, Date});
    // The score goes both to the slot's hall of fame and to the account's total.
    if (std::optional<TAccount> A = FStore.Find(Name)) FStore.AddResult(A->Id, 0, 0, Score);
  }
}

// The reply is seven groups of "score;name;date;", each ended by "~", then "`", the game log
// entries, "`", the schedule as "name%times;", and a last "`"; Clean strips these marks from the
// stored text for this reason.
std::string TLobbyServer::HallOfFameText() {
  std::string T;
  for (int Slot = 0; Slot < kMajorPowers; ++Slot) {
    for (const THallOfFameEntry& E : FStore.HallOfFame(Slot, kHallOfFameEntries))
      T += IntToStr(E.Score) + ";" + E.Name + ";" + E.Date + ";";
    T += "~";
  }
  T += "`";
  for (const TGameLogEntry& E : FStore.GameLog(kGameLogEntries))
    T += E.Date + ";" + E.Scenario + ";" + E.Winner + ";" + E.Victors + ";" + E.Defeated + ";";
  T += "`";
  for (const TScheduleEntry& E : FStore.Schedule()) T += E.Name + "%" + E.Times + ";";
  T += "`";
  return T;
}

// --- time -----------------------------------------------------------------------------------

void TLobbyServer::Tick(TMillis Now) {
  FNow = Now;
  SummariseLog(Now);
  // Sessions due to resume are gathered first and handled after the walk, because handling their
  // lines can send to and close other sessions.
  std::vector<TSessionId> Resumed;
  for (auto& [Id, S] : FSessions) {
    if (S.Closing) continue;
    if (S.ResumeAt >= 0 && Now >= S.ResumeAt) Resumed.push_back(Id);
    // A session not logged in gets only the log-in timeout; pings are for users.
    if (!S.LoggedIn) {
      if (Now - S.OpenedAt >= FConfig.LoginTimeout)
        CloseSession(S, "Please log in within " + IntToStr(FConfig.LoginTimeout / 1000) + " seconds");
      continue;
    }
    // While a ping is unanswered no new one goes out; past PingTimeout the session is cut off.
    if (S.PingSentAt >= 0) {
      if (Now - S.PingSentAt >= FConfig.PingTimeout) CloseSession(S, "No answer to the lobby's ping");
      continue;
    }
    if (Now - S.LastPing < FConfig.PingInterval) continue;
    // Pairs are user, delimiter, latency, delimiter and so on, for each guest of the room with a
    // known latency, the session itself included.
    std::string Pairs;
    if (TRoom* Room = FindRoom(S.Room))
      for (const TSessionId G : Room->Guests) {
        const TSession& Guest = FSessions[G];
        if (Guest.Latency <= 0) continue;
        if (!Pairs.empty()) Pairs += kVexilDelimiter;
        Pairs += Guest.UserId + kVexilDelimiter + IntToStr(Guest.Latency);
      }
    Send(S, LobbyLine(lcPing, {Pairs}));
    S.PingSentAt = Now;
  }
  for (const TSessionId Id : Resumed)
    if (TSession* S = Find(Id); S && !S->Closing) {
      S->ResumeAt = -1;
      MarkDirty(*S);  // it wants input again
      HandleInput(*S, Now);
    }
  if (Now - FSweptAt >= kSweepMs) Sweep(Now);
}

// Forgets the pacing of addresses and users that have been quiet for long enough that a
// fresh start is the same.
void TLobbyServer::Sweep(TMillis Now) {
  FSweptAt = Now;
  // Failure entries whose newest stamp is out of the window would read as empty anyway.
  std::erase_if(FLoginFailures, [&](const auto& E) {
    return E.second.empty() || Now - E.second.back() >= FConfig.LoginFailureWindow;
  });
  // The bucket is taken by value, so the refill only tests it; a bucket that would be full is
  // dropped, since it starts full again when next made.
  auto Full = [Now](TBucket B, double Burst, double Rate) {
    B.Has(Burst, Rate, Now);
    return B.Tokens >= Burst;
  };
  std::erase_if(FAddressLogins, [&](auto& E) {
    return Full(E.second, FConfig.AddressLoginBurst, FConfig.AddressLoginsPerSecond);
  });
  std::erase_if(FAccountLogins, [&](auto& E) {
    return Full(E.second, FConfig.AccountLoginBurst, FConfig.AccountLoginsPerSecond);
  });
  std::erase_if(FNewAccounts, [&](auto& E) {
    return Full(E.second, FConfig.NewAccountBurst, FConfig.NewAccountsPerSecond);
  });
}

void TLobbyServer::Stopped(TMillis Now) {
  FNow = Now;
  // Every run still holding repeats is reported now, whatever its age, and then all are forgotten.
  SummariseLog(Now, true);
  FLogRuns.clear();
}

// A shout goes to every logged-in session and into the log.
void TLobbyServer::Shout(const std::string& Text) {
  Log("shout: " + Text);
  SendToLoggedIn(LobbyLine(lcShout, {Text}));
}

std::string TLobbyServer::StatsText(TMillis Now) const {
  TVexilServerStats Stats;
  // Sessions still closing are not counted as open.
  std::int32_t Open = 0;
  for (const auto& [Id, S] : FSessions)
    if (!S.Closing) ++Open;
  std::int32_t Rooms = 0;
  // The permanent lobby room is not counted.
  for (const auto& R : FRooms)
    if (!R->Permanent) ++Rooms;
  Stats.SetTimeActive((Now - FStartedAt) / 1000);
  Stats.SetCurrentConnections(Open);
  Stats.SetTotalConnections(FTotalConnections);
  Stats.SetCurrentSubjects(Rooms);
  Stats.SetTotalSubjects(FTotalSubjects);
  Stats.SetPeakConnections(FPeakConnections);
  Stats.SetBytesRead(FBytesRead);
  Stats.SetBytesWritten(FBytesWritten);
  return Stats.SaveToString();
}
