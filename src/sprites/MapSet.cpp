/*
 * Reads a map set into records and loads a zone map from them. LoadFromFile reads the whole text
 * under a size limit, Parse turns it into records in file order, and ReadBitmapHeaders then fills
 * each Bitmap record's size and depth from its file's header. Parse also keeps per-kind lists of
 * indexes into the record list, which the Get accessors use. StageZoneMap builds a separate zone
 * map in a fixed order: zones and links as they appear, then neighbour texts, extent, mutual
 * links, per-zone grid checks and the grid. Target is replaced only once every step has passed.
 */
#include "sprites/MapSet.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <limits>
#include <system_error>
#include <unordered_map>

#include "foundation/ListError.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"
#include "sprites/Bitmap.h"

namespace {

std::string Quoted(const std::string& S) { return "\"" + S + "\""; }

// Folders may be separated by "\" as well as "/".
std::string SlashedName(std::string Name) {
  // Name goes to the filesystem with this form; messages still quote the name as given.
  std::replace(Name.begin(), Name.end(), '\\', '/');
  return Name;
}

// A bitmap text as Element lines look it up: ASCII letters compared regardless of case.
std::string UpperAscii(std::string_view Text) {
  // Only ASCII letters change, so other bytes must match exactly.
  std::string Upper(Text);
  for (char& C : Upper)
    if (C >= 'a' && C <= 'z') C = char(C - 'a' + 'A');
  return Upper;
}

std::string TooLarge(const std::string& FileName, std::int64_t Bytes) {
  return "Map set file " + Quoted(FileName) + " is " + std::to_string(Bytes) + " bytes, more than the " +
         std::to_string(TMapSet::MaxBytes) + " a map set may have";
}

std::uint32_t Get32(const char* B) {
  // Little-endian, with each char cast to unsigned first so bytes above 127 do not sign-extend.
  // For example, bytes 40, 0, 0, 0 give 40.
  return std::uint32_t(std::uint8_t(B[0])) | (std::uint32_t(std::uint8_t(B[1])) << 8) |
         (std::uint32_t(std::uint8_t(B[2])) << 16) | (std::uint32_t(std::uint8_t(B[3])) << 24);
}
std::uint16_t Get16(const char* B) { return std::uint16_t(std::uint8_t(B[0]) | (std::uint8_t(B[1]) << 8)); }

// The size and depth of a ".bmp" file from its headers alone, with the checks the bitmap
// reader makes of them; the map set's bitmaps must have 8 bits per pixel.
void ReadBitmapHeader(const std::string& FileName, TMapSetRecord& R) {
  // Fail always throws, so no check below runs after a failed one.
  auto Fail = [&](const std::string& What) { throw EBitmap("Bitmap " + Quoted(FileName) + ": " + What); };
  std::ifstream In(FileName, std::ios::binary);
  if (!In) Fail("the file cannot be opened");
  // 54 bytes: the 14-byte file header plus a 40-byte info header, zero-filled so a short read
  // leaves zeros.
  char B[54] = {};
  In.read(B, sizeof B);
  const std::streamsize Got = In.gcount();
  // The info header's size field sits at offsets 14 to 17, so 18 bytes are needed to read it.
  if (Got < 18) Fail("the file is too short for a bitmap header (" + std::to_string(Got) + " bytes)");
  if (B[0] != 'B' || B[1] != 'M') Fail("not a bitmap file (it does not begin with \"BM\")");
  const std::uint32_t HeaderSize = Get32(B + 14);
  if (HeaderSize != 40 && HeaderSize != 52 && HeaderSize != 56 && HeaderSize != 108 && HeaderSize != 124)
    Fail("a bitmap header of " + std::to_string(HeaderSize) + " bytes is not supported");
  // Every accepted header size is at least 40, so the fields up to offset 54 must be present.
  if (Got < 54) Fail("the file ends inside the bitmap header");
  const std::int32_t Width = std::int32_t(Get32(B + 18));
  const std::int32_t RawHeight = std::int32_t(Get32(B + 22));
  const std::uint16_t Planes = Get16(B + 26);
  const std::uint16_t Bits = Get16(B + 28);
  const std::uint32_t Compression = Get32(B + 30);
  if (Planes != 1) Fail(std::to_string(Planes) + " colour planes (1 expected)");
  if (Bits != 8) Fail(std::to_string(Bits) + " bits per pixel (a map's bitmaps have 8)");
  if (Compression != 0) Fail("compressed bitmaps are not supported (compression " + std::to_string(Compression) + ")");
  if (Width <= 0) Fail("a width of " + std::to_string(Width) + " pixels");
  if (RawHeight == 0 || RawHeight == std::numeric_limits<std::int32_t>::min())
    Fail("a height of " + std::to_string(RawHeight) + " pixels");
  R.Width = Width;
  R.Height = RawHeight < 0 ? -RawHeight : RawHeight;
  R.BitsPerPixel = Bits;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TMapSet

EMapSet TMapSet::LineError(int Line, const std::string& What) const {
  return EMapSet("Map set " + Quoted(FFileName) + ", line " + std::to_string(Line) + ": " + What);
}

TMapSet TMapSet::LoadFromFile(const std::string& FileName) {
  // A regular-file check on the converted name. The error_code keeps the check and file_size from
  // throwing, and an empty name is refused before any lookup.
  const std::string Name = SlashedName(FileName);
  std::error_code Error;
  if (FileName.empty() || !std::filesystem::is_regular_file(Name, Error))
    throw EMapSet("Map set file " + Quoted(FileName) + " does not exist");
  const std::uintmax_t Size = std::filesystem::file_size(Name, Error);
  // If file_size fails, Error stays set and this check is skipped; the read loop's limit and
  // Parse's check still refuse an oversized text.
  if (!Error && Size > std::uintmax_t(MaxBytes)) throw EMapSet(TooLarge(FileName, std::int64_t(Size)));
  std::ifstream In(Name, std::ios::binary);
  if (!In) throw EMapSet("Map set file " + Quoted(FileName) + " cannot be opened");
  // At most one byte more than a map set may have, so that a file that grew since is refused too.
  std::string Text;
  Text.reserve(Error ? 0 : std::size_t(Size) + 1);
  char Chunk[65536];
  // Reading stops once the text passes MaxBytes, so it can end up to one chunk over, which Parse
  // then refuses. Stopping bounds the memory a huge file can take.
  while (In && Text.size() <= std::size_t(MaxBytes)) {
    In.read(Chunk, sizeof Chunk);
    Text.append(Chunk, std::size_t(In.gcount()));
  }
  // Only bad() is an error here, because reaching the end of the file sets eof and fail on every
  // normal read.
  if (In.bad()) throw EMapSet("Map set file " + Quoted(FileName) + " cannot be read");
  // All lines are parsed before any bitmap header is read, so a bad line is reported without
  // touching the bitmap files.
  TMapSet Set = Parse(Text, FileName);
  Set.ReadBitmapHeaders();
  return Set;
}

TMapSet TMapSet::Parse(std::string_view Text, const std::string& FileName) {
  if (Text.size() > std::size_t(MaxBytes)) throw EMapSet(TooLarge(FileName, std::int64_t(Text.size())));
  TMapSet Set;
  Set.FFileName = FileName;
  std::error_code Error;
  const std::filesystem::path Current = std::filesystem::current_path(Error);
  // The first Bitmap line of each bitmap text, for the Element lines.
  std::unordered_map<std::string, int> BitmapByText;
  const auto CheckCount = [&Set](int Line, int Count, int Most, const char* Kind) {
    // Count is taken before the new record is added, so with MaxBitmaps 1024 the 1025th Bitmap
    // line is refused.
    if (Count >= Most)
      throw Set.LineError(Line, "a map set may have at most " + std::to_string(Most) + " " + Kind + " lines");
  };

  int LineNumber = 0;
  std::size_t At = 0;
  while (At < Text.size()) {
    // Splits lines: "a\r\n\nb" gives "a", "", "b", because CR LF counts as one end and a lone CR
    // or LF as one each.
    std::size_t End = Text.find_first_of("\r\n", At);
    if (End == std::string_view::npos) End = Text.size();
    const std::string_view Line = Text.substr(At, End - At);
    At = End;
    if (At < Text.size()) At += Text[At] == '\r' && At + 1 < Text.size() && Text[At + 1] == '\n' ? 2 : 1;
    ++LineNumber;

    const std::size_t Eq = Line.find('=');
    // With no "=", substr(0, npos) makes the whole line the key.
    const std::string_view Key = Line.substr(0, Eq);
    // Ignored lines still advance LineNumber, so errors name the line in the file.
    if (Key != "Bitmap" && Key != "Element" && Key != "Zone" && Key != "Link") continue;
    TMapSetRecord R;
    R.Line = LineNumber;
    R.Value = Eq == std::string_view::npos ? std::string() : std::string(Line.substr(Eq + 1));
    if (Key == "Bitmap") {
      CheckCount(LineNumber, Set.BitmapCount(), MaxBitmaps, "Bitmap");
      R.Kind = mkBitmap;
      // The count before this record is added, so indexes start at 0.
      R.Index = Set.BitmapCount();
      std::filesystem::path Path(SlashedName(R.Value));
      if (Path.is_relative() && !Current.empty()) Path = Current / Path;
      R.FileName = Path.string();
      // emplace keeps an existing entry, so a repeated text, in any case, still resolves to its
      // first Bitmap line.
      BitmapByText.emplace(UpperAscii(R.Value), R.Index);
      Set.FBitmaps.push_back(Set.FRecords.size());
    } else if (Key == "Element") {
      CheckCount(LineNumber, Set.ElementCount(), MaxElements, "Element");
      R.Kind = mkElement;
      R.Index = Set.ElementCount();
      // The place follows the last ":", so a bitmap text may hold a drive's ":".
      const std::size_t Colon = R.Value.rfind(':');
      // Example: "C:/maps/a.bmp:10,20" gives bitmap text "C:/maps/a.bmp" and place "10,20".
      // Without any ":", the whole value is the bitmap text and the place is empty.
      R.BitmapText = R.Value.substr(0, Colon);
      TTokenReader Place(Colon == std::string::npos ? std::string_view() : std::string_view(R.Value).substr(Colon + 1));
      R.X = Place.NextInt(',');
      R.Y = Place.NextInt(',');
      // The lookup holds only Bitmap lines read so far, so an Element must come after its Bitmap.
      const auto Bitmap = BitmapByText.find(UpperAscii(R.BitmapText));
      if (Bitmap == BitmapByText.end()) throw Set.LineError(LineNumber, "no earlier Bitmap line gives " + Quoted(R.BitmapText));
      R.Bitmap = Bitmap->second;
      Set.FElements.push_back(Set.FRecords.size());
    } else if (Key == "Zone") {
      CheckCount(LineNumber, Set.ZoneCount(), MaxZones, "Zone");
      R.Kind = mkZone;
      R.Index = Set.ZoneCount();
      // The zone's value is kept as text; Target.CreateZone reads it during StageZoneMap.
      Set.FZones.push_back(Set.FRecords.size());
    } else {
      CheckCount(LineNumber, Set.LinkCount(), MaxLinks, "Link");
      R.Kind = mkLink;
      R.Index = Set.LinkCount();
      TTokenReader Pair(R.Value);
      R.ZoneA = Pair.NextInt(',');
      R.ZoneB = Pair.NextInt(',');
      // ZoneCount counts only earlier Zone lines at this point, so a link to a later zone is
      // refused.
      for (int Z : {R.ZoneA, R.ZoneB})
        if (Z < 0 || Z >= Set.ZoneCount())
          throw Set.LineError(LineNumber, "the link names zone " + std::to_string(Z) + ", which no earlier Zone line gives");
      Set.FLinks.push_back(Set.FRecords.size());
    }
    Set.FRecords.push_back(std::move(R));
  }
  return Set;
}

void TMapSet::ReadBitmapHeaders() {
  for (std::size_t I : FBitmaps) {
    TMapSetRecord& R = FRecords[I];
    try {
      ReadBitmapHeader(R.FileName, R);
    } catch (const EBrenmoor& E) {
      // Header failures of the EBrenmoor kind are rethrown as errors naming the Bitmap line.
      throw LineError(R.Line, E.what());
    }
  }
}

const TMapSetRecord& TMapSet::GetBitmap(int I) const {
  if (I < 0 || I >= BitmapCount()) throw EListError::IndexOutOfBounds(I);
  // The per-kind list maps the kind's index to a position in FRecords.
  return FRecords[FBitmaps[std::size_t(I)]];
}
const TMapSetRecord& TMapSet::GetElement(int I) const {
  if (I < 0 || I >= ElementCount()) throw EListError::IndexOutOfBounds(I);
  return FRecords[FElements[std::size_t(I)]];
}
const TMapSetRecord& TMapSet::GetZone(int I) const {
  if (I < 0 || I >= ZoneCount()) throw EListError::IndexOutOfBounds(I);
  return FRecords[FZones[std::size_t(I)]];
}
const TMapSetRecord& TMapSet::GetLink(int I) const {
  if (I < 0 || I >= LinkCount()) throw EListError::IndexOutOfBounds(I);
  return FRecords[FLinks[std::size_t(I)]];
}

TMapExtent TMapSet::GetExtent() const {
  std::int64_t Width = 0, Height = 0;
  for (std::size_t I : FElements) {
    // Parse guarantees E.Bitmap names an earlier Bitmap. Before ReadBitmapHeaders runs, widths and
    // heights are 0, so the extent comes from the places alone.
    const TMapSetRecord& E = FRecords[I];
    const TMapSetRecord& B = GetBitmap(E.Bitmap);
    // 64-bit sums avoid overflow of place plus size, and the result is clamped to the int32
    // maximum. Example: an element at 100,50 with a 640 x 480 bitmap gives 740 x 530.
    Width = std::max(Width, std::int64_t(E.X) + B.Width);
    Height = std::max(Height, std::int64_t(E.Y) + B.Height);
  }
  constexpr std::int64_t Max = std::numeric_limits<std::int32_t>::max();
  return {std::int32_t(std::min(Width, Max)), std::int32_t(std::min(Height, Max))};
}

// ---------------------------------------------------------------------------------------------
// Loading into a zone map

std::unique_ptr<TZoneMap> StageZoneMap(TZoneMap& Target, const TMapSet& Set) {
  // The staged map copies Target's colour and grid settings, so its grid matches what Target would
  // build.
  auto Staged = std::make_unique<TZoneMap>();
  Staged->SetColorIndexLand(Target.GetColorIndexLand());
  Staged->SetColorIndexSea(Target.GetColorIndexSea());
  Staged->SetGridMarginTop(Target.GetGridMarginTop());
  Staged->SetGridWidth(Target.GetGridWidth());
  Staged->SetGridHeight(Target.GetGridHeight());

  // Every neighbour a zone gains, from a Link line or its neighbour text, counts against the
  // most it may have; Line is the line that adds it.
  const auto CheckNeighbours = [&](int Index, int Line, int Gained) {
    const TZone* Zone = Staged->GetZone(Index);
    // Counts neighbours already held plus those about to be added, so the error names the line
    // that would pass the limit.
    if (Zone->NeighbourCount() + Gained > TMapSet::MaxNeighbours)
      throw Set.LineError(Line, "zone " + std::to_string(Index) + " (" + Quoted(Zone->GetName()) +
                                    ") would have more than the " + std::to_string(TMapSet::MaxNeighbours) +
                                    " neighbours a zone may have");
  };
  for (const TMapSetRecord& R : Set.GetRecords()) {
    if (R.Kind == mkZone) {
      try {
        // Target creates the zone but it is added to the staged map, so a failure leaves Target's
        // zones as they were.
        Staged->AddZone(Target.CreateZone(R.Value));
      } catch (const EBrenmoor& E) {
        throw Set.LineError(R.Line, E.what());
      }
    } else if (R.Kind == mkLink) {
      // Indexes are checked again against the zones staged so far, because only those can be
      // linked at this point.
      if (R.ZoneA < 0 || R.ZoneA >= Staged->ZoneCount() || R.ZoneB < 0 || R.ZoneB >= Staged->ZoneCount())
        throw Set.LineError(R.Line, "the link names a zone that no earlier Zone line gives");
      TZone* A = Staged->GetZone(R.ZoneA);
      TZone* B = Staged->GetZone(R.ZoneB);
      // A zone linked to itself gains itself twice.
      CheckNeighbours(R.ZoneA, R.Line, A == B ? 2 : 1);
      CheckNeighbours(R.ZoneB, R.Line, A == B ? 2 : 1);
      Staged->AddLink(A, B);
    }
  }

  // The neighbour texts may name zones of later lines, so they are read after the whole file.
  for (int I = 0; I < Staged->ZoneCount(); ++I) {
    TZone* Zone = Staged->GetZone(I);
    const int Line = Set.GetZone(I).Line;
    // The neighbour text is split at "#". Any token that is not an integer, or not the index of a
    // staged zone, raises an error naming the zone's own line.
    for (TTokenReader Text(Zone->GetNeighbourText()); !Text.AtEnd();) {
      const std::string_view Token = Text.Next('#');
      const std::optional<std::int32_t> N = TryStrToInt(Token);
      if (!N) throw Set.LineError(Line, "the neighbour " + Quoted(std::string(Token)) + " is not a zone number");
      if (*N < 0 || *N >= Staged->ZoneCount())
        throw Set.LineError(Line, "the neighbour " + std::to_string(*N) + " is not a zone of the map (it has " +
                                      std::to_string(Staged->ZoneCount()) + " zones)");
      // Checked before each addition, so the error comes at the neighbour that would pass
      // MaxNeighbours.
      CheckNeighbours(I, Line, 1);
      TZoneMap::AddNeighbour(Zone, Staged->GetZone(*N));
    }
  }

  Staged->SetExtent(Set.GetExtent());
  // Links are made mutual only after every neighbour text has been added.
  for (int I = 0; I < Staged->LinkCount(); ++I)
    TZoneMap::MakeMutual(Staged->GetLink(I)->GetZoneA(), Staged->GetLink(I)->GetZoneB());
  // A zone too large for the grid is refused by its line before the grid is built.
  for (int I = 0; I < Staged->ZoneCount(); ++I) {
    try {
      Staged->CheckGrid(*Staged->GetZone(I));
    } catch (const EBrenmoor& E) {
      throw Set.LineError(Set.GetZone(I).Line, E.what());
    }
  }
  // Every zone passed its own check above: what the grid may still refuse is the work of all.
  try {
    // BuildGrid runs only after every zone passed CheckGrid, so a failure here names the file
    // rather than a line.
    Staged->BuildGrid();
  } catch (const EBrenmoor& E) {
    throw EMapSet("Map set " + Quoted(Set.GetFileName()) + ": " + E.what());
  }
  return Staged;
}

void LoadZoneMap(TZoneMap& Target, const TMapSet& Set) {
  std::unique_ptr<TZoneMap> Staged = StageZoneMap(Target, Set);
  // Target changes only here, after staging has fully succeeded.
  Target.ReplaceWith(*Staged);
}

TMapSet LoadZoneMapFromFile(TZoneMap& Target, const std::string& FileName) {
  // Any file or header error is raised before Target is touched.
  TMapSet Set = TMapSet::LoadFromFile(FileName);
  LoadZoneMap(Target, Set);
  return Set;
}

std::string MapSetFileNamePart(const std::string& FileName) {
  // ":" counts as a separator too, so "C:map.txt" gives "map.txt"; a name with none of the three
  // is returned whole.
  const std::size_t P = FileName.find_last_of("\\/:");
  return P == std::string::npos ? FileName : FileName.substr(P + 1);
}
