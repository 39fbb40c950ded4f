/*
 * Turns lobby and online-game rules into plain strings and small structs, with no windows
 * involved. Room names pack a game's facts behind a leading "~" or "%", and the readers below
 * split them again with the local Field, Items and Before helpers. Player lists, game chat lines,
 * the victory log and score texts are built here and read back here in matching formats. Server
 * replies for the version notice and the hall of fame are parsed into lines and records.
 * TLobbyPresence keeps the only state: a phase moved by the PhaseTransitions table.
 */
#include "screens/LobbyRules.h"

#include <algorithm>
#include <set>

#include "engine/BrenmoorEngine.h"
#include "engine/Nation.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"
#include "screens/GameStart.h"

namespace {

// The Index-th field of Text between Delim (0 the first); "" past the end.
std::string Field(std::string_view Text, char Delim, int Index) {
  // Skips Index delimiters from the left, so Field("~G;s.scn;4", ';', 1) gives "s.scn", and Index
  // 3 on that text hits no fourth field and gives "".
  std::size_t Start = 0;
  for (int I = 0; I < Index; ++I) {
    const std::size_t At = Text.find(Delim, Start);
    if (At == std::string_view::npos) return "";
    Start = At + 1;
  }
  const std::size_t End = Text.find(Delim, Start);
  // Without a further Delim the field runs to the end of Text.
  return std::string(Text.substr(Start, End == std::string_view::npos ? std::string_view::npos : End - Start));
}

// The fields of a list whose every item is followed by Delim (a last item without one counts).
std::vector<std::string> Items(std::string_view Text, char Delim) {
  std::vector<std::string> Out;
  std::size_t Start = 0;
  // A trailing Delim ends the loop without adding an empty item: "a,b," gives {"a","b"}, "a,,b"
  // gives {"a","","b"} and "" gives no items.
  while (Start < Text.size()) {
    const std::size_t At = Text.find(Delim, Start);
    if (At == std::string_view::npos) {
      Out.emplace_back(Text.substr(Start));
      break;
    }
    Out.emplace_back(Text.substr(Start, At - Start));
    Start = At + 1;
  }
  return Out;
}

// Up to the first Delim (the whole text without one).
std::string_view Before(std::string_view Text, char Delim) { return Text.substr(0, Text.find(Delim)); }

}  // namespace

// --- Rooms ---

TRoomKind RoomKindOf(std::string_view Room) {
  // Only the first character decides the kind, so any room not starting with "~" or "%" counts as
  // a chat room, the empty name included.
  if (!Room.empty() && Room.front() == '~') return rkNewGame;
  if (!Room.empty() && Room.front() == '%') return rkRestoredGame;
  return rkChat;
}

std::string NewGameRoomName(const std::string& GameName, const std::string& ScenarioFile) {
  // For example, game "Duel" with "europe.scn" gives "~Duel;europe.scn;4".
  return "~" + GameName + ";" + ScenarioFile + ";" + ProgramVersionText;
}

std::string RestoredGameRoomName(const std::string& SavedFileName, const std::vector<std::string>& Players) {
  // Only the file name's part before its first "." is kept: "war.sav" with players Ann and Bob
  // gives "%war,Ann,Bob".
  std::string Name = "%" + std::string(Before(SavedFileName, '.'));
  for (const std::string& Player : Players) Name += "," + Player;
  return Name;
}

std::string RoomDisplayName(std::string_view Room) {
  switch (RoomKindOf(Room)) {
    case rkNewGame:
      // The leading "~" or "%" is dropped before cutting, so "~Duel;europe.scn;4" shows as "Duel"
      // and "%war,Ann" as "war".
      return std::string(Before(Room.substr(1), ';'));
    case rkRestoredGame:
      return std::string(Before(Room.substr(1), ','));
    case rkChat:
      break;
  }
  return std::string(Room);
}

// Field 0 still holds the "~" and the game name; a room without ";" yields "" for both readers.
std::string RoomScenarioFile(std::string_view Room) { return Field(Room, ';', 1); }
std::string RoomVersionText(std::string_view Room) { return Field(Room, ';', 2); }

std::vector<std::string> RestoredRoomPlayers(std::string_view Room) {
  const std::size_t Comma = Room.find(',');
  if (Comma == std::string_view::npos) return {};
  // Empty names are removed, so "%war,,Ann," yields just {"Ann"}.
  std::vector<std::string> Players = Items(Room.substr(Comma + 1), ',');
  std::erase(Players, std::string());
  return Players;
}

bool VersionJoins(std::string_view VersionText) {
  // An unreadable version text has no value and never joins; a readable one must equal
  // ProgramVersion exactly.
  const std::optional<long double> Version = TryStrToFloat(VersionText);
  return Version && *Version == static_cast<long double>(ProgramVersion);
}

std::string VersionRefusal(const std::string& VersionText) {
  return "This Game was created with Brenmoor version " + VersionText + ", and you have version " +
         ProgramVersionText;
}

TRoomChoice RoomChoice(std::string_view Room, std::string_view CurrentRoom) {
  TRoomChoice Choice;
  // Choosing the current room leaves both buttons off and Message empty.
  if (Room == CurrentRoom) return Choice;
  switch (RoomKindOf(Room)) {
    case rkNewGame:
      Choice.JoinGame = true;
      Choice.Message = "Scenario: " + RoomScenarioFile(Room);
      break;
    case rkRestoredGame:
      Choice.JoinGame = true;
      Choice.Message = "Restored Game";
      break;
    case rkChat:
      Choice.JoinChat = true;
      break;
  }
  return Choice;
}

std::optional<std::string> JoinRefusal(std::string_view Room, const std::string& OwnUserId, bool ScenarioFileThere) {
  switch (RoomKindOf(Room)) {
    case rkNewGame: {
      const std::string Scenario = RoomScenarioFile(Room);
      // The scenario check comes before the version check, so a room lacking its scenario field is
      // refused for the file even when the version matches.
      if (Scenario.empty() || !ScenarioFileThere) return "You do not have the Scenario File: " + Scenario;
      const std::string Version = RoomVersionText(Room);
      if (!VersionJoins(Version)) return VersionRefusal(Version);
      return std::nullopt;
    }
    case rkRestoredGame: {
      const std::vector<std::string> Players = RestoredRoomPlayers(Room);
      // The user id must match a listed player exactly, character for character.
      if (std::find(Players.begin(), Players.end(), OwnUserId) == Players.end()) return std::string(NotInThisGameMessage);
      return std::nullopt;
    }
    case rkChat:
      break;
  }
  return std::nullopt;
}

std::vector<std::string> RestoredGamePlayers(const TBrenmoorEngine& Engine) {
  std::vector<std::string> Players;
  for (int I = 0; I < Engine.GetNationCount(); ++I) {
    const TNation* Nation = Engine.GetNation(I);
    // Computer-played, dead and minor nations are skipped; a player holding several powers is
    // added once, at the first of them.
    if (!Nation->GetMajorPower() || !Nation->GetAlive() || Nation->GetComputerPlayer()) continue;
    if (std::find(Players.begin(), Players.end(), Nation->GetPlayerName()) == Players.end())
      Players.push_back(Nation->GetPlayerName());
  }
  return Players;
}

std::string LatencyText(std::int32_t AveragePing) {
  // A ping of 0 reads as not yet measured rather than as zero milliseconds.
  return AveragePing == 0 ? std::string("Latency Unknown") : "Latency: " + std::to_string(AveragePing) + " milliseconds";
}

std::string UserListText(const std::string& UserId, const std::string& Score, const std::string& Rank) {
  return Score.empty() ? UserId : UserId + " (" + Score + ") " + Rank;
}

std::string SubjectCaption(int UserCount, const std::string& DisplayName) {
  // Only a count of exactly 1 takes the singular, so 0 gives "0 Players in ...".
  return IntToStr(UserCount) + (UserCount == 1 ? " Player in " : " Players in ") + DisplayName;
}

// --- Texts inside names and fields ---

std::optional<std::string> DelimiterRefusal(std::string_view Text, std::string_view What,
                                            std::string_view Delimiters) {
  const bool Bad = std::any_of(Text.begin(), Text.end(), [&](char C) {
    return C == '\n' || C == '\r' || Delimiters.find(C) != std::string_view::npos;
  });
  if (!Bad) return std::nullopt;
  std::string Listed;
  // Each delimiter is followed by a space, so the default set gives "... any of ; ~ % , or a line
  // break."
  for (const char C : Delimiters) Listed += std::string(1, C) + " ";
  return "The " + std::string(What) + " may not contain any of " + Listed + "or a line break.";
}

// --- The player list ---

std::string PlayerListText(const std::vector<TPowerAssignment>& Powers) {
  std::string List;
  // Every entry, the last included, ends in ",": {"Ann", computer} gives "Ann,#COMP#,".
  for (const TPowerAssignment& P : Powers) List += (P.Computer() ? std::string(ComputerPlayerMark) : P.Player) + ",";
  return List;
}

std::optional<std::vector<TPowerAssignment>> ParsePlayerList(std::string_view List, int MajorCount,
                                                             std::string* Error) {
  const auto Refuse = [&](const std::string& Why) -> std::optional<std::vector<TPowerAssignment>> {
    if (Error) *Error = Why;
    return std::nullopt;
  };
  // Items drops the empty tail after the last ",", so the two-power text "Ann,#COMP#," counts as
  // two fields.
  const std::vector<std::string> Fields = Items(List, ',');
  if (static_cast<int>(Fields.size()) != MajorCount)
    return Refuse("The list of players names " + IntToStr(static_cast<std::int64_t>(Fields.size())) +
                  " powers, and the game has " + IntToStr(MajorCount));
  std::vector<TPowerAssignment> Powers;
  for (const std::string& F : Fields) {
    if (F.empty()) return Refuse("The list of players leaves a power without a player");
    // The computer mark reads back as an empty player, the reverse of PlayerListText.
    Powers.push_back({F == ComputerPlayerMark ? std::string() : F});
  }
  return Powers;
}

std::string ValidateAssignments(const std::vector<TAssignRow>& Rows, int RoomUserCount) {
  std::set<std::string> Unique;
  for (const TAssignRow& Row : Rows) {
    // Computer rows are skipped, and since a named row never equals an empty one, computer rows
    // never cause the alliance refusal.
    if (Row.Player.empty()) continue;
    Unique.insert(Row.Player);
    // Each named row is compared with every other row; the first player found in two alliances
    // returns the alliance refusal before the count is checked.
    for (const TAssignRow& Other : Rows)
      if (&Other != &Row && Other.Player == Row.Player && Other.Alliance != Row.Alliance)
        return "Do not Assign a Player to Nations that belong to different Alliances";
  }
  // The distinct named players must equal the room's users exactly, so an unassigned user gives
  // this refusal.
  if (static_cast<int>(Unique.size()) != RoomUserCount) return "Please Assign each Player to at least 1 Nation";
  return "";
}

// --- In-game chat ---

std::optional<TChatDelivery> ChatDelivery(int Channel, bool Allied, bool AtWar, const std::function<bool()>& Decode) {
  switch (Channel) {
    case 0:
      return TChatDelivery{0, false};
    case 1:
      // Decode runs only for a channel-1 sender who is not allied; AtWar is not consulted on this
      // channel.
      if (Allied) return TChatDelivery{1, false};
      // An enemy's word to his allies shows on the enemies' page when it is decoded.
      if (Decode()) return TChatDelivery{2, true};
      return std::nullopt;
    case 2:
      if (AtWar) return TChatDelivery{2, false};
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

bool CanDecodeEnemyChat(int OwnCodeBreaking, int SenderCodeBreaking, int Draw) {
  // For example, own 50 and sender 1 give 50 - 30 + 10 = 30, so draws up to 30 decode and 31 or
  // more do not.
  return OwnCodeBreaking - 30 * SenderCodeBreaking + 10 >= Draw;
}

std::string GameChatMessage(const std::string& Nation, int Channel, const std::string& Text) {
  // For example, "Prussia", channel 1 and "hello" give "GAMECHAT|Prussia;1;hello".
  return "GAMECHAT|" + Nation + ";" + IntToStr(Channel) + ";" + Text;
}

std::optional<TGameChat> ParseGameChat(std::string_view Rest) {
  const std::size_t First = Rest.find(';');
  if (First == std::string_view::npos) return std::nullopt;
  const std::size_t Second = Rest.find(';', First + 1);
  if (Second == std::string_view::npos) return std::nullopt;
  // The nation ends at the first ";" and the channel at the second; the text keeps any further ";"
  // unsplit.
  return TGameChat{std::string(Rest.substr(0, First)), std::string(Rest.substr(First + 1, Second - First - 1)),
                   std::string(Rest.substr(Second + 1))};
}

// --- The result of a victory ---

std::vector<TPowerResult> PowerResults(const TBrenmoorEngine& Engine) {
  std::vector<TPowerResult> Powers;
  for (int I = 0; I < Engine.GetNationCount(); ++I) {
    const TNation* N = Engine.GetNation(I);
    // Every major power is listed, dead and computer-played ones included, in nation order.
    if (!N->GetMajorPower()) continue;
    Powers.push_back({N->GetName(), N->GetDisplayName(), N->GetAlliance(), N->GetAlive(), !N->GetComputerPlayer(),
                      N->GetScore()});
  }
  return Powers;
}

std::optional<std::string> GameLogText(const std::string& ScenarioFile, const std::vector<TPowerResult>& Powers,
                                       const std::string& WinnerAlliance, const std::string& WinnerNation,
                                       int AllianceCount) {
  // Powers without alliance are left out of the defeated when the scenario has alliances.
  const auto Skipped = [&](const TPowerResult& P) { return P.Alliance.empty() && AllianceCount >= 2; };
  // For example, scenario "europe.scn" and alliance Axis with A alive, B dead and human C in
  // another alliance give "europe;Axis;A,;C,;".
  std::string Text = std::string(Before(ScenarioFile, '.')) + ";";
  bool HumanLoser = false;
  if (!WinnerAlliance.empty()) {
    Text += WinnerAlliance + ";";
    for (const TPowerResult& P : Powers)
      if (P.Alliance == WinnerAlliance && P.Alive) Text += P.DisplayName + ",";
    Text += ";";
    for (const TPowerResult& P : Powers) {
      if (P.Alliance == WinnerAlliance || Skipped(P)) continue;
      Text += P.DisplayName + ",";
      // Only a human loser inside an alliance makes an alliance victory worth sending.
      HumanLoser = HumanLoser || (P.Human && !P.Alliance.empty());
    }
    Text += ";";
  } else {
    const auto Winner = std::find_if(Powers.begin(), Powers.end(),
                                     [&](const TPowerResult& P) { return P.Name == WinnerNation; });
    // A WinnerNation matching no power's Name sends nothing.
    if (Winner == Powers.end()) return std::nullopt;
    Text += Winner->Name + ";" + Winner->DisplayName + ";";
    for (const TPowerResult& P : Powers) {
      // Losers of a single-nation victory are each followed by ";", and one more ";" closes the
      // list.
      if (&P == &*Winner || Skipped(P)) continue;
      Text += P.DisplayName + ";";
      HumanLoser = HumanLoser || P.Human;
    }
    Text += ";";
  }
  if (!HumanLoser) return std::nullopt;
  return Text;
}

std::string ScoreText(const std::vector<TPowerResult>& Powers) {
  std::string Text;
  // For example, powers A with 12 and B with 3 give "A;12;B;3;".
  for (const TPowerResult& P : Powers) Text += P.DisplayName + ";" + IntToStr(P.Score) + ";";
  return Text;
}

// --- What the server sends ---

std::string VersionNotice(std::string_view Text, const std::string& WebAddress) {
  const std::string VersionText(Before(Text, '|'));
  const std::size_t Bar = Text.find('|');
  // Without "|" the build counts as 0, and an unreadable build as 0 too.
  const std::int32_t Build = Bar == std::string_view::npos ? 0 : StrToIntDef(Text.substr(Bar + 1), 0);
  const std::optional<long double> Version = TryStrToFloat(VersionText);
  // A newer version is announced before any build; an unreadable version falls through to the
  // build check, so "4|3" announces build 3.
  if (Version && *Version > static_cast<long double>(ProgramVersion))
    return "Version " + VersionText + " of Brenmoor is now available. You currently have Version " +
           ProgramVersionText + ".  Visit the Quillfen Web Site at " + WebAddress + " to download the latest Version.";
  if (Build > ProgramBuild)
    return "Build " + IntToStr(Build) + " has been released, and you have Build " + IntToStr(ProgramBuild) +
           ".  Visit the Quillfen Web Site at " + WebAddress + " to download the latest Build.";
  return "";
}

THallOfFame ParseHallOfFame(std::string_view Text) {
  THallOfFame Out;
  const std::vector<std::string> Sections = Items(Text, '`');
  // A missing section reads as empty, so a short reply yields headings only.
  const auto Section = [&](std::size_t I) { return I < Sections.size() ? Sections[I] : std::string(); };
  const std::vector<std::string> Groups = Items(Section(0), '~');
  for (int Slot = 0; Slot < 7; ++Slot) {
    // All seven headings "*0" to "*6" are added, even for slots the reply lacks.
    Out.Lines.push_back("*" + IntToStr(Slot));
    if (static_cast<std::size_t>(Slot) >= Groups.size()) continue;
    const std::vector<std::string> F = Items(Groups[static_cast<std::size_t>(Slot)], ';');
    // Fields are taken in threes, and an incomplete last triple is dropped.
    for (std::size_t I = 0; I + 2 < F.size(); I += 3) Out.Lines.push_back(F[I] + ";" + F[I + 1] + ";" + F[I + 2]);
  }
  const std::vector<std::string> Log = Items(Section(1), ';');
  // Log records take five fields each; a trailing remainder shorter than five is dropped.
  for (std::size_t I = 0; I + 4 < Log.size(); I += 5)
    Out.GameLog.push_back({Log[I], Log[I + 1], Log[I + 2], Log[I + 3], Log[I + 4]});
  for (const std::string& Entry : Items(Section(2), ';')) {
    const std::size_t Percent = Entry.find('%');
    if (Percent == std::string::npos) continue;
    // An entry splits at its first "%"; entries without one are skipped.
    Out.Schedule.push_back({Entry.substr(0, Percent), Entry.substr(Percent + 1)});
  }
  return Out;
}

std::string HallOfFameNation(int Slot) {
  static const char* const Names[] = {"Germany", "Italy", "Japan", "United Kingdom", "France", "USSR", "United States"};
  // Any slot outside 0 to 6 reads as "?".
  return Slot >= 0 && Slot < 7 ? Names[Slot] : "?";
}

THallOfFameLine ReadHallOfFameLine(std::string_view Line) {
  THallOfFameLine Out;
  if (!Line.empty() && Line.front() == '*') {
    Out.Heading = true;
    // "*3" is heading slot 3; an unreadable number gives slot -1.
    Out.Slot = StrToIntDef(Line.substr(1), -1);
    return Out;
  }
  // A missing or unreadable score reads as 0, and missing names read as "".
  Out.Entry.Score = StrToIntDef(Field(Line, ';', 0), 0);
  Out.Entry.Name = Field(Line, ';', 1);
  Out.Entry.Third = Field(Line, ';', 2);
  return Out;
}

// --- The phase with the lobby server ---

namespace {

// One row of PhaseTransitions: Event in From moves the phase to To.
struct TPhaseTransition {
  TLobbyPhase From;
  TLobbyEvent Event;
  TLobbyPhase To;
};

using enum TLobbyPhase;
using enum TLobbyEvent;

// Every step between the phases; an event that is not listed for a phase changes nothing. A log-in,
// the server reached and a closed connection apply in every phase; a question for a
// user's information is asked only over a connection that reached the server, and a reaching
// or a closing connection forgets it, so that no answer of an old connection opens a dialog.
constexpr TPhaseTransition PhaseTransitions[] = {
    {lpOffline, leLoginStarted, lpConnecting},       {lpConnecting, leLoginStarted, lpConnecting},
    {lpOnline, leLoginStarted, lpConnecting},        {lpUserInfoAsked, leLoginStarted, lpConnecting},
    {lpOffline, leConnected, lpOnline},              {lpConnecting, leConnected, lpOnline},
    {lpOnline, leConnected, lpOnline},               {lpUserInfoAsked, leConnected, lpOnline},
    {lpOnline, leUserInfoAsked, lpUserInfoAsked},    {lpUserInfoAsked, leUserInfoAsked, lpUserInfoAsked},
    {lpUserInfoAsked, leUserInfoAnswered, lpOnline}, {lpOffline, leDisconnected, lpOffline},
    {lpConnecting, leDisconnected, lpOffline},       {lpOnline, leDisconnected, lpOffline},
    {lpUserInfoAsked, leDisconnected, lpOffline},
};

}  // namespace

std::optional<TLobbyPhase> LobbyPhaseTransition(TLobbyPhase Phase, TLobbyEvent Event) {
  // The first row matching both phase and event wins; the table holds each pair once, so order
  // among rows does not matter.
  for (const TPhaseTransition& T : PhaseTransitions)
    if (T.From == Phase && T.Event == Event) return T.To;
  return std::nullopt;
}

std::string_view LobbyPhaseName(TLobbyPhase Phase) {
  switch (Phase) {
    case lpOffline: return "offline";
    case lpConnecting: return "connecting";
    case lpOnline: return "online";
    case lpUserInfoAsked: return "user information asked";
  }
  // Reached only for a value outside the four named phases.
  return "?";
}

bool TLobbyPresence::Fire(TLobbyEvent Event) {
  const std::optional<TLobbyPhase> Next = LobbyPhaseTransition(FPhase, Event);
  // An event with no row for the current phase keeps FPhase as it was, so a late user-information
  // answer while offline changes nothing.
  if (!Next) return false;
  FPhase = *Next;
  return true;
}

std::string DroppedPlayerText(const std::string& Dropped, const std::string& HostBefore, const std::string& HostAfter,
                              const std::string& Own) {
  std::string Text = Dropped + " has dropped from the Game!";
  // The host change is told only when the dropped player was the host and a different successor
  // exists; otherwise only the drop itself is announced.
  if (Dropped != HostBefore || HostAfter.empty() || HostAfter == HostBefore) return Text;
  // The successor is named as "You" on the machine that now runs the game.
  if (HostAfter == Own) return Text + " You now run the game.";
  return Text + " " + HostAfter + " now runs the game.";
}

std::string SavedGameTooLargeOnlineText(std::size_t WireBytes) {
  // For example, 70000 bytes gives "This saved game takes 70000 bytes to send, more than the ..."
  // with LobbyDataLineBytes filled in.
  return "This saved game takes " + std::to_string(WireBytes) + " bytes to send, more than the " +
         std::to_string(LobbyDataLineBytes) + " bytes the lobby carries in one message: it cannot be restored online.";
}
