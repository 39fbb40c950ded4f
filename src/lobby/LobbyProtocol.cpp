/*
 * Builds and cuts lobby lines by the rows of the command table. LobbyLine and LobbyListLine first
 * check the given fields against the row's count, raising ELobbyProtocol through WrongCount, then
 * Join writes the word and each field after a delimiter. ReadLobbyLine splits the word off at the
 * first delimiter and finds its row for the direction. ReadLobbyFields then takes the fixed fields
 * in one pass; the last of them is the rest of the line for an lfRest row, and further items
 * follow for an lfList row.
 */
#include "lobby/LobbyProtocol.h"

#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"
#include "lobby/VexilUtils.h"

namespace {

// The fields a line must hold: a list may be empty.
int RequiredFields(const TLobbyCommandRow& Row) { return Row.Last == lfList ? Row.Fields - 1 : Row.Fields; }

// The size is counted first so the line is allocated once. The "+ 1" after the word leaves room
// for a trailing delimiter. For lcCreateSubject with "Lobby Chat" and "0", 14 + 11 + 2 = 27 bytes
// are reserved for "CREATESUBJECT|Lobby Chat|0|".
std::string Join(const TLobbyCommandRow& Row, std::initializer_list<std::string_view> Fixed,
                 const std::vector<std::string>* Items) {
  std::size_t Size = std::string_view(Row.Word).size() + 1;
  for (const std::string_view F : Fixed) Size += F.size() + 1;
  if (Items)
    for (const std::string& F : *Items) Size += F.size() + 1;
  std::string Line;
  Line.reserve(Size);
  Line += Row.Word;
  for (const std::string_view F : Fixed) {
    Line += kVexilDelimiter;
    Line += F;
  }
  if (Items)
    for (const std::string& F : *Items) {
      Line += kVexilDelimiter;
      Line += F;
    }
  if (Row.TrailingDelimiter) Line += kVexilDelimiter;
  return Line;
}

[[noreturn]] void WrongCount(const TLobbyCommandRow& Row, std::size_t Given) {
  throw ELobbyProtocol("A " + std::string(Row.Word) + " line was built with " + IntToStr(static_cast<int>(Given)) +
                       " fields; it has " + IntToStr(Row.Fields) + ": " + Row.FieldNames);
}

}  // namespace

const TLobbyCommandRow* FindLobbyCommand(std::string_view Word, TLobbyDirection Direction) {
  for (const TLobbyCommandRow& R : LobbyCommands)
    if (R.Direction == Direction && Word == R.Word) return &R;
  return nullptr;
}

std::string LobbyLine(TLobbyCommand Command, std::initializer_list<std::string_view> Fields) {
  const TLobbyCommandRow& R = LobbyCommandRow(Command);
  // A list row takes its fixed fields and then any number of items, so only a minimum is checked.
  // For lcSubjects (Fields 1, required 0), any count fits; every other row must match exactly.
  const bool Fits = R.Last == lfList ? static_cast<int>(Fields.size()) >= RequiredFields(R)
                                     : static_cast<int>(Fields.size()) == R.Fields;
  if (!Fits) WrongCount(R, Fields.size());
  return Join(R, Fields, nullptr);
}

std::string LobbyListLine(TLobbyCommand Command, std::initializer_list<std::string_view> Fixed,
                          const std::vector<std::string>& Items) {
  const TLobbyCommandRow& R = LobbyCommandRow(Command);
  // The count in the error adds one for the list, so that it reads like the row's own field count.
  if (R.Last != lfList || static_cast<int>(Fixed.size()) != RequiredFields(R)) WrongCount(R, Fixed.size() + 1);
  return Join(R, Fixed, &Items);
}

TLobbyMessage ReadLobbyFields(const TLobbyCommandRow& Row, bool HasParams, std::string_view Params) {
  TLobbyMessage M;
  M.Command = Row.Command;
  const int Fixed = RequiredFields(Row);
  M.Fields.reserve(static_cast<std::size_t>(Fixed));
  // The fields are read off the line in one pass, each copied once.
  TTokenReader Reader(Params);
  bool More = HasParams;
  for (int I = 0; I < Fixed; ++I) {
    // When the line ran out before a fixed field, the missing fields are filled with empty strings
    // and the line is marked incomplete.
    if (!More) {
      M.Complete = false;
      M.Fields.resize(static_cast<std::size_t>(Fixed));
      return M;
    }
    // The last field of an lfRest row keeps every delimiter in it.
    if (I == Fixed - 1 && Row.Last == lfRest) {
      M.Fields.emplace_back(Reader.Rest());
      return M;
    }
    // This is computed before Next consumes the field, so it tells whether anything follows this
    // field. For lcJoinedSubject with "Lobby Chat|a|b", it is true, and the items "a" and "b" are
    // read below.
    More = Reader.Rest().find(kVexilDelimiter) != std::string_view::npos;
    M.Fields.emplace_back(Reader.Next(kVexilDelimiter));
  }
  if (Row.Last == lfList && More)
    while (!Reader.AtEnd()) M.Fields.emplace_back(Reader.Next(kVexilDelimiter));
  return M;
}

TLobbyReadResult ReadLobbyLine(std::string_view Line, TLobbyDirection Direction) {
  TLobbyReadResult R;
  const std::size_t Bar = Line.find(kVexilDelimiter);
  R.Word = std::string(Line.substr(0, Bar));
  const TLobbyCommandRow* Row = FindLobbyCommand(R.Word, Direction);
  // An unknown word leaves the result at lrUnknownCommand with Word kept for the caller's report.
  if (!Row) return R;
  const bool HasParams = Bar != std::string_view::npos;
  R.Message = ReadLobbyFields(*Row, HasParams, HasParams ? Line.substr(Bar + 1) : std::string_view());
  R.Result = R.Message.Complete ? lrRead : lrWrongFieldCount;
  return R;
}

std::string LobbyFieldCountError(const TLobbyCommandRow& Row) {
  return "A " + std::string(Row.Word) + " line has " + IntToStr(RequiredFields(Row)) + " fields: " + Row.FieldNames;
}
