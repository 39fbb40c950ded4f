/*
 * Reads and writes a lobby user's record: fifteen fields separated by "^", with the info list and
 * the glyph inside their fields separated by "`". Loading builds a new user and assigns it only
 * once everything has read, keeping the pings the object already held. Dates that do not read fall
 * back to today, and a glyph that does not read becomes empty. AddPing shifts recent ping times
 * through a fixed window, and AveragePing averages them.
 */
#include "lobby/VexilUser.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"

namespace {

constexpr char kField = '^';
constexpr char kItem = '`';

// Pads to two digits: 7 gives "07", and 12 stays "12".
std::string TwoDigits(int V) { return (V < 10 ? "0" : "") + std::to_string(V); }

TDateTime ReadDate(const std::string& Text) {
  if (auto D = TryStrToDate(Text)) return *D;
  return VexilToday();
}

// The glyph of field 14: width, height, then every colour column by column, each followed by
// "`". Anything that does not read, a size beyond 32 x 32 or a wrong number of colours gives
// an empty glyph: the size comes from another machine and must not be trusted.
TUserGlyph ReadGlyph(std::string_view Field) {
  TUserGlyph Glyph;
  TTokenReader Reader(Field);
  const auto W = TryStrToInt(Reader.Next(kItem));
  const auto H = TryStrToInt(Reader.Next(kItem));
  if (!W || !H || *W < 0 || *H < 0 || *W > TUserGlyph::MaxSize || *H > TUserGlyph::MaxSize)
    return {};
  Glyph.SetSize(*W, *H);
  // Colours run column by column, X outer and Y inner, matching SaveToString and Index.
  for (int X = 0; X < *W; ++X)
    for (int Y = 0; Y < *H; ++Y) {
      if (Reader.AtEnd()) return {};
      const auto C = TryStrToInt(Reader.Next(kItem));
      if (!C) return {};
      Glyph.SetPixel(X, Y, *C);
    }
  // Colours left over after W times H also reject the glyph.
  if (!Reader.AtEnd()) return {};
  return Glyph;
}

}  // namespace

// Writes month/day/year with the year padded to four digits, so year 987 gives "0987".
std::string VexilDateToStr(TDateTime Date) {
  const TDateParts P = DecodeDate(Date);
  std::string Year = std::to_string(P.Year);
  while (Year.size() < 4) Year.insert(0, "0");
  return TwoDigits(P.Month) + "/" + TwoDigits(P.Day) + "/" + Year;
}

TDateTime VexilToday() {
  const std::time_t Now = std::time(nullptr);
  std::tm Local{};
  // tm_year counts from 1900 and tm_mon from 0, hence the additions.
  localtime_r(&Now, &Local);
  return EncodeDate(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday);
}

void TUserGlyph::SetSize(int Width, int Height) {
  if (Width < 0 || Height < 0 || Width > MaxSize || Height > MaxSize)
    throw EConvertError("The glyph is larger than 32 x 32");
  FWidth = Width;
  FHeight = Height;
  // Every pixel starts as colour 0.
  FPixels.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0);
}

std::size_t TUserGlyph::Index(int X, int Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight)
    throw EConvertError("The glyph has no pixel there");
  // Column-major: in a glyph of height 2, pixel (2, 1) sits at 2 * 2 + 1 = 5.
  return static_cast<std::size_t>(X) * static_cast<std::size_t>(FHeight) +
         static_cast<std::size_t>(Y);
}

void TVexilUser::LoadFromString(std::string_view Record) {
  // The fields are read off the record in one pass.
  TTokenReader S(Record);
  auto Next = [&S] { return std::string(S.Next(kField)); };
  TVexilUser U;
  U.FUserId = Next();
  U.FPassword = Next();
  U.FFirstName = Next();
  U.FLastName = Next();
  U.FCity = Next();
  U.FCountry = Next();
  U.FEMail = Next();
  U.FHomePage = Next();
  U.FComments = Next();
  U.FFirstDate = ReadDate(Next());
  U.FSecondDate = ReadDate(Next());
  // A server number that does not convert throws before the assignment, leaving this user
  // unchanged.
  U.FServerNumber = StrToInt(S.Next(kField));
  TTokenReader Info(S.Next(kField));
  while (!Info.AtEnd()) U.FInfo.emplace_back(Info.Next(kItem));
  U.FGlyph = ReadGlyph(S.Next(kField));
  U.FIcq = Next();
  // Pings are not in the record; they carry over from the object being reloaded.
  U.FPings = FPings;
  *this = std::move(U);
}

std::string TVexilUser::SaveToString() const {
  // A "`" follows every colour, as ReadGlyph expects; an empty glyph writes "0`0`".
  std::string Glyph = IntToStr(FGlyph.Width()) + "`" + IntToStr(FGlyph.Height()) + "`";
  for (int X = 0; X < FGlyph.Width(); ++X)
    for (int Y = 0; Y < FGlyph.Height(); ++Y) {
      Glyph += IntToStr(FGlyph.Pixel(X, Y));
      Glyph += '`';
    }
  return Tokenize(std::string_view(&kField, 1), FUserId, FPassword, FFirstName, FLastName, FCity, FCountry, FEMail,
                  FHomePage, FComments, VexilDateToStr(FFirstDate), VexilDateToStr(FSecondDate),
                  FServerNumber, JoinStrings(FInfo, std::string_view(&kItem, 1)), Glyph, FIcq);
}

void TVexilUser::AddPing(std::int32_t Milliseconds) {
  // Shifts the window one slot left, dropping the oldest value, and puts the newest in the last
  // slot.
  for (std::size_t I = 0; I + 1 < FPings.size(); ++I) FPings[I] = FPings[I + 1];
  FPings.back() = Milliseconds;
}

std::int32_t TVexilUser::AveragePing() const {
  std::int64_t Sum = 0;
  std::int64_t Count = 0;
  // Only positive entries count, so slots of 0 do not pull the mean down: 0, 0, 30 and 45 give 75
  // / 2 = 37, truncated.
  for (const std::int32_t P : FPings)
    if (P > 0) {
      Sum += P;
      ++Count;
    }
  return Count == 0 ? 0 : static_cast<std::int32_t>(Sum / Count);
}

std::string TVexilUser::InfoName(int Index) const {
  const std::string& Item = FInfo.at(static_cast<std::size_t>(Index));
  // Without "=" the whole item is the name, and InfoValue gives an empty string.
  return Item.substr(0, Item.find('='));
}

std::string TVexilUser::InfoValue(int Index) const {
  const std::string& Item = FInfo.at(static_cast<std::size_t>(Index));
  const std::size_t Eq = Item.find('=');
  return Eq == std::string::npos ? std::string() : Item.substr(Eq + 1);
}

// The first item with that name wins.
std::string TVexilUser::InfoByName(std::string_view Name) const {
  for (int I = 0; I < InfoCount(); ++I)
    if (InfoName(I) == Name) return InfoValue(I);
  return {};
}
