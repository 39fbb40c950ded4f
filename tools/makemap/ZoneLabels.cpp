#include "ZoneLabels.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <utility>

#include "gamemap/BrenmoorZoneSprite.h"

namespace {

// A pixel of a label that covers another label weighs as much as this many pixels of the
// label off its zone: labels keep clear of each other wherever a place allows it.
constexpr std::int64_t OverlapWeight = 100;
// A label at least 90% inside its zone is worth this share of its pixels more: the labels that
// can sit well make room for each other rather than all sitting a little better.
constexpr std::int64_t WellInsidePercent = 50;
// At most this many passes in which every label chooses its place again among the others.
constexpr int RefinePasses = 50;
// Two labels that move together try this many of their best places each.
constexpr std::size_t PairCandidates = 40;
// A label whose middle lies on its zone is worth this share of its pixels more: a click on the
// name finds the zone it names.
constexpr std::int64_t CentrePercent = 40;
// A label under another zone's slot marks costs this share of its pixels and each pixel
// covered: less than the bonuses, so that a label rather stays on its zone under an icon than
// leaves it.
constexpr std::int64_t CoverPercent = 30;


// Exact products of the point test: doubled 32-bit coordinates need 34 bits.
using TWide = __int128;

struct TCrossing {
  std::int64_t AX, AY, BX, BY;
};

TRect BoundsOf(const std::vector<TPoint>& P) {
  TRect B{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
          std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
  for (const TPoint& Q : P) {
    B.Left = std::min(B.Left, Q.X);
    B.Top = std::min(B.Top, Q.Y);
    B.Right = std::max(B.Right, Q.X);
    B.Bottom = std::max(B.Bottom, Q.Y);
  }
  return B;
}

// The edges that cross the horizontal line through the middles of pixel row Y, doubled so
// that the middles have odd coordinates (the zone map's own point test).
void RowCrossings(const std::vector<TPoint>& P, std::int32_t Y, std::vector<TCrossing>& Out) {
  Out.clear();
  const std::int64_t PY = 2 * std::int64_t(Y) + 1;
  for (std::size_t I = 0, J = P.size() - 1; I < P.size(); J = I++) {
    const std::int64_t AY = 2 * std::int64_t(P[J].Y), BY = 2 * std::int64_t(P[I].Y);
    if ((AY > PY) == (BY > PY)) continue;
    Out.push_back({2 * std::int64_t(P[J].X), AY, 2 * std::int64_t(P[I].X), BY});
  }
}

// Whether the middle of pixel (X, Y) lies inside, given the crossings of its row: as
// TZone::ContainsPoint counts them.
bool InsideRow(const std::vector<TCrossing>& Row, std::int32_t X, std::int32_t Y) {
  const std::int64_t PX = 2 * std::int64_t(X) + 1, PY = 2 * std::int64_t(Y) + 1;
  bool Inside = false;
  for (const TCrossing& C : Row) {
    const TWide Left = TWide(PX - C.AX) * TWide(C.BY - C.AY);
    const TWide Right = TWide(PY - C.AY) * TWide(C.BX - C.AX);
    if (C.BY > C.AY ? Left < Right : Left > Right) Inside = !Inside;
  }
  return Inside;
}

std::int64_t PixelsInside(const std::vector<TPoint>& Polygon, const TRect& Box) {
  if (Polygon.size() < 3 || Box.IsEmpty()) return 0;
  std::vector<TCrossing> Row;
  std::int64_t Count = 0;
  for (std::int32_t Y = Box.Top; Y < Box.Bottom; ++Y) {
    RowCrossings(Polygon, Y, Row);
    if (Row.empty()) continue;
    for (std::int32_t X = Box.Left; X < Box.Right; ++X) Count += InsideRow(Row, X, Y) ? 1 : 0;
  }
  return Count;
}

// The slots of the grid whose rows start below a first corner at height FirstY, each also
// appended to Out when it is given.
int SlotsFrom(const std::vector<TPoint>& P, const TRect& B, std::int32_t FirstY, const TSlotGrid& G,
              std::vector<TPoint>* Out = nullptr) {
  if (G.Width < 1 || G.Height < 1) return 0;
  std::int64_t Y = std::int64_t(FirstY) + G.MarginTop;
  if (Y < B.Top) Y += (std::int64_t(B.Top) - Y + G.Height - 1) / G.Height * G.Height;
  int Count = 0;
  std::vector<TCrossing> Row;
  for (; Y < std::int64_t(B.Bottom) - G.Height; Y += G.Height) {
    RowCrossings(P, std::int32_t(Y), Row);
    for (std::int64_t X = B.Left; X < std::int64_t(B.Right) - G.Width; X += G.Width)
      if (InsideRow(Row, std::int32_t(X), std::int32_t(Y))) {
        ++Count;
        if (Out) Out->push_back({std::int32_t(X), std::int32_t(Y)});
      }
  }
  return Count;
}

std::int64_t Area2(const std::vector<TPoint>& P) {
  std::int64_t S = 0;
  for (std::size_t I = 0, J = P.size() - 1; I < P.size(); J = I++)
    S += std::int64_t(P[J].X) * P[I].Y - std::int64_t(P[I].X) * P[J].Y;
  return S < 0 ? -S : S;
}

std::int64_t BoxArea(const TRect& B) { return B.IsEmpty() ? 0 : std::int64_t(B.Width()) * B.Height(); }

// The polygon's pixels over its bounds, summed from the top left, so that the pixels of any box
// inside the polygon come from four look-ups (pixels beyond the bounds are never inside).
class TInsideSums {
public:
  explicit TInsideSums(const std::vector<TPoint>& P) : FBounds(BoundsOf(P)) {
    // In 64 bits: the bounds of no corners run from the largest coordinate to the smallest.
    const std::int64_t W = std::max<std::int64_t>(std::int64_t(FBounds.Right) - FBounds.Left, 0);
    const std::int64_t H = std::max<std::int64_t>(std::int64_t(FBounds.Bottom) - FBounds.Top, 0);
    FStride = W + 1;
    FSums.assign(std::size_t(FStride * (H + 1)), 0);
    std::vector<TCrossing> Row;
    for (std::int64_t Y = 0; Y < H; ++Y) {
      RowCrossings(P, std::int32_t(FBounds.Top + Y), Row);
      std::int64_t Line = 0;
      for (std::int64_t X = 0; X < W; ++X) {
        Line += InsideRow(Row, std::int32_t(FBounds.Left + X), std::int32_t(FBounds.Top + Y)) ? 1 : 0;
        At(X + 1, Y + 1) = At(X + 1, Y) + Line;
      }
    }
  }
  std::int64_t Count(const TRect& Box) const {
    const std::int64_t L = std::clamp<std::int64_t>(std::int64_t(Box.Left) - FBounds.Left, 0, FStride - 1);
    const std::int64_t R = std::clamp<std::int64_t>(std::int64_t(Box.Right) - FBounds.Left, L, FStride - 1);
    const std::int64_t Rows = std::int64_t(FSums.size()) / FStride - 1;
    const std::int64_t T = std::clamp<std::int64_t>(std::int64_t(Box.Top) - FBounds.Top, 0, Rows);
    const std::int64_t B = std::clamp<std::int64_t>(std::int64_t(Box.Bottom) - FBounds.Top, T, Rows);
    return Get(R, B) - Get(L, B) - Get(R, T) + Get(L, T);
  }

private:
  std::int64_t& At(std::int64_t X, std::int64_t Y) { return FSums[std::size_t(Y * FStride + X)]; }
  std::int64_t Get(std::int64_t X, std::int64_t Y) const { return FSums[std::size_t(Y * FStride + X)]; }
  TRect FBounds;
  std::int64_t FStride = 1;
  std::vector<std::int64_t> FSums;
};

// A place a label can start: corner Edge itself, or a whole-pixel point inside edge Edge (from
// corner Edge to the next).
struct TOutlinePoint {
  TPoint At;
  std::size_t Edge = 0;
  bool Corner = true;
};

// Where a zone's label can start: every corner in order, then every whole-pixel point inside
// the edges in order along them, each with whether the zone keeps its unit slots when it
// starts there: at least MinSlots, or as many as the best place gives if fewer. A zone without
// a label (a sea zone) may start at its corners only, and has no pixels to count.
class TZonePlaces {
public:
  TZonePlaces(const std::vector<TPoint>& P, int MinSlots, const TSlotGrid& Grid, bool Labelled = true)
      : Sums(Labelled ? P : std::vector<TPoint>{}) {
    for (std::size_t K = 0; K < P.size(); ++K) Places.push_back({P[K], K, true});
    for (std::size_t K = 0; K < P.size() && Labelled; ++K) {
      const TPoint A = P[K], B = P[(K + 1) % P.size()];
      const std::int64_t DX = std::int64_t(B.X) - A.X, DY = std::int64_t(B.Y) - A.Y;
      const std::int64_t Steps = std::gcd(std::llabs(DX), std::llabs(DY));
      for (std::int64_t S = 1; S < Steps; ++S)
        Places.push_back({{std::int32_t(A.X + DX / Steps * S), std::int32_t(A.Y + DY / Steps * S)}, K, false});
    }
    // The slots depend on the first corner's height only.
    const TRect Bounds = BoundsOf(P);
    std::size_t Most = 0;
    for (const TOutlinePoint& O : Places) {
      auto [It, New] = SlotsAt.try_emplace(O.At.Y);
      if (New) SlotsFrom(P, Bounds, O.At.Y, Grid, &It->second);
      Most = std::max(Most, It->second.size());
    }
    for (const TOutlinePoint& O : Places)
      KeepsSlots.push_back(SlotsAt[O.At.Y].size() >= std::min(std::size_t(std::max(MinSlots, 0)), Most));
  }
  // The most pixels inside that a box of Size holds from a place that keeps the slots and where
  // the label may start.
  template <class TMayStart>
  std::int64_t Room(TLabelSize Size, TMayStart MayStart) const {
    std::int64_t Best = 0;
    for (std::size_t K = 0; K < Places.size(); ++K)
      if (KeepsSlots[K] && MayStart(Places[K])) Best = std::max(Best, Sums.Count(LabelBox(Places[K].At, Size)));
    return Best;
  }

  TInsideSums Sums;
  std::vector<TOutlinePoint> Places;
  std::vector<bool> KeepsSlots;
  // The slots when the zone starts at each height of its places.
  std::map<std::int32_t, std::vector<TPoint>> SlotsAt;
};

// Whether a corner added inside the edge A-B leaves the zone's drawn outline as it was. The
// game draws each corner 2 pixels in toward the middle of the zone's bounds, across each axis
// by the side of the middle the corner lies on: when both ends lie on the same sides, every
// point between them moves the same way and the added corner stays on the drawn line, whose
// pixels the line walk keeps (it walks from a whole-pixel point of a line as the whole line
// does); else the drawn line would bend there.
bool KeepsOutline(const std::vector<TPoint>& P, TPoint A, TPoint B) {
  const TRect Bounds = BoundsOf(P);
  const std::int64_t CX = Bounds.Left + (std::int64_t(Bounds.Right) - Bounds.Left) / 2;
  const std::int64_t CY = Bounds.Top + (std::int64_t(Bounds.Bottom) - Bounds.Top) / 2;
  return (A.X < CX) == (B.X < CX) && (A.Y < CY) == (B.Y < CY);
}

using TEdgeKey = std::pair<std::pair<std::int32_t, std::int32_t>, std::pair<std::int32_t, std::int32_t>>;

TEdgeKey EdgeKey(TPoint A, TPoint B) {
  const auto KA = std::make_pair(A.X, A.Y), KB = std::make_pair(B.X, B.Y);
  return KA < KB ? TEdgeKey{KA, KB} : TEdgeKey{KB, KA};
}

TEdgeKey EdgeKey(const std::vector<TPoint>& P, std::size_t K) { return EdgeKey(P[K], P[(K + 1) % P.size()]); }

// The zones on either side of every edge of a map's outlines, to tell where a label may start.
class TEdgeSides {
public:
  explicit TEdgeSides(std::vector<const std::vector<TPoint>*> Outlines) : FOutlines(std::move(Outlines)) {
    for (std::size_t I = 0; I < FOutlines.size(); ++I)
      for (std::size_t K = 0; K < FOutlines[I]->size(); ++K) FSides[EdgeKey(*FOutlines[I], K)].push_back(I);
  }
  // Whether zone Zone's label may start at O: at a corner always; inside an edge only where a
  // corner added there keeps the storm cover and the drawn outline of the zones on both sides.
  bool MayStart(std::size_t Zone, const TOutlinePoint& O) const {
    if (O.Corner) return true;
    const std::vector<TPoint>& P = *FOutlines[Zone];
    const TPoint A = P[O.Edge], B = P[(O.Edge + 1) % P.size()];
    const std::vector<std::size_t>& Sides = FSides.at(EdgeKey(A, B));
    return std::all_of(Sides.begin(), Sides.end(), [&](std::size_t Z) {
      const std::vector<TPoint>& Side = *FOutlines[Z];
      return KeepsStormCover(Side, O.At) && KeepsOutline(Side, A, B);
    });
  }

private:
  std::vector<const std::vector<TPoint>*> FOutlines;
  std::map<TEdgeKey, std::vector<std::size_t>> FSides;
};

// The polygon with the points of Added that lie inside its edges as corners, in order along
// each edge.
std::vector<TPoint> WithAddedCorners(const std::vector<TPoint>& P, const std::map<TEdgeKey, std::vector<TPoint>>& Added) {
  std::vector<TPoint> Out;
  for (std::size_t K = 0; K < P.size(); ++K) {
    Out.push_back(P[K]);
    const auto It = Added.find(EdgeKey(P, K));
    if (It == Added.end()) continue;
    std::vector<TPoint> On = It->second;
    const TPoint A = P[K];
    auto Distance = [&](TPoint Q) { return std::llabs(std::int64_t(Q.X) - A.X) + std::llabs(std::int64_t(Q.Y) - A.Y); };
    std::sort(On.begin(), On.end(), [&](TPoint L, TPoint R) { return Distance(L) < Distance(R); });
    On.erase(std::unique(On.begin(), On.end()), On.end());
    Out.insert(Out.end(), On.begin(), On.end());
  }
  return Out;
}

}  // namespace

TLabelMeasure::TLabelMeasure(const std::string& FontsFolder) : FFonts(FontsFolder) {}

namespace {

TFontFace& LabelFace(TFontLibrary& Fonts) {
  return Fonts.GetFace(TBrenmoorZoneSprite::FontName, false, TFontLibrary::PointsToPixels(TBrenmoorZoneSprite::FontSize));
}

}  // namespace

TLabelSize TLabelMeasure::CountSize() {
  TFontFace& Face = LabelFace(FFonts);
  // The zone sprite draws a count as " " + digits + "  ".
  return {Face.TextWidth(" 00  "), Face.GetHeight()};
}

TLabelSize TLabelMeasure::MoreSize() {
  TFontFace& Face = LabelFace(FFonts);
  return {Face.TextWidth("[more]"), Face.GetHeight()};
}

TLabelSize TLabelMeasure::Size(const std::string& Name, bool CapitalIcon) {
  TFontFace& Face = LabelFace(FFonts);
  TLabelSize S;
  S.Width = Face.TextWidth(" " + Name + " ") + Face.TextWidth(" 00 ") + Face.TextWidth(" R00 ");
  S.Height = Face.GetHeight();
  if (CapitalIcon) {
    S.Width += CapitalIconWidth;
    S.Height = std::max(S.Height, CapitalIconHeight);
  }
  return S;
}

bool ShowsCapitalIcon(const std::string& Owner, bool Capital) {
  if (!Capital) return false;
  for (const char* Major : {"Germany", "Italy", "Japan", "United Kingdom", "France", "USSR", "United States"})
    if (Owner == Major) return true;
  return false;
}

TRect LabelBox(TPoint Corner, TLabelSize Size) {
  return {Corner.X, Corner.Y, Clamp32(std::int64_t(Corner.X) + Size.Width), Clamp32(std::int64_t(Corner.Y) + Size.Height)};
}

double ShareInside(const std::vector<TPoint>& Polygon, const TRect& Box) {
  const std::int64_t Area = BoxArea(Box);
  return Area ? double(PixelsInside(Polygon, Box)) / double(Area) : 0.0;
}

std::int64_t OverlapArea(const TRect& A, const TRect& B) {
  const TRect I{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  return BoxArea(I);
}

int SlotCount(const std::vector<TPoint>& Polygon, const TSlotGrid& Grid) {
  if (Polygon.size() < 3) return 0;
  return SlotsFrom(Polygon, BoundsOf(Polygon), Polygon[0].Y, Grid);
}

std::vector<TPoint> GridSlots(const std::vector<TPoint>& Polygon, const TSlotGrid& Grid) {
  std::vector<TPoint> Slots;
  if (Polygon.size() >= 3) SlotsFrom(Polygon, BoundsOf(Polygon), Polygon[0].Y, Grid, &Slots);
  return Slots;
}

std::vector<TRect> SlotMarks(const std::vector<TPoint>& Slots, TLabelMeasure& Measure) {
  using S = TBrenmoorZoneSprite;
  const TLabelSize Count = Measure.CountSize();
  std::vector<TRect> Marks;
  for (const TPoint& P : Slots) {
    Marks.push_back(LabelBox(P, {S::CellWidth, S::CellHeight}));
    Marks.push_back(LabelBox({P.X, Clamp32(std::int64_t(P.Y) + S::CountDrop)}, Count));
  }
  if (!Slots.empty()) Marks.push_back(LabelBox({Slots.back().X, Clamp32(std::int64_t(Slots.back().Y) + S::MoreDrop)}, Measure.MoreSize()));
  return Marks;
}

namespace {

TEdgeSides SidesOf(const std::vector<std::vector<TPoint>>& Outlines) {
  std::vector<const std::vector<TPoint>*> All;
  for (const std::vector<TPoint>& P : Outlines) All.push_back(&P);
  return TEdgeSides(std::move(All));
}

std::int64_t RoomAmong(const TEdgeSides& Sides, const std::vector<TPoint>& Polygon, std::size_t Zone, TLabelSize Size, int MinSlots,
                       const TSlotGrid& Grid) {
  if (Polygon.size() < 3) return 0;
  return TZonePlaces(Polygon, MinSlots, Grid).Room(Size, [&](const TOutlinePoint& O) { return Sides.MayStart(Zone, O); });
}

}  // namespace

std::int64_t RoomInside(const std::vector<std::vector<TPoint>>& Outlines, std::size_t Zone, TLabelSize Size, int MinSlots,
                        const TSlotGrid& Grid) {
  return RoomAmong(SidesOf(Outlines), Outlines[Zone], Zone, Size, MinSlots, Grid);
}

bool KeepsStormCover(const std::vector<TPoint>& Polygon, TPoint P) {
  // A storm of the smallest size holds P when its top left corner lies in Starts, and a bigger
  // storm that holds P holds a smallest one that does. A smallest storm holds corner C when
  // its top left corner lies in C's rectangle of the same size, so P is safe when those
  // rectangles cover Starts; they are tested cell by cell between their edges.
  constexpr std::int64_t W = SmallestStormWidth, H = SmallestStormHeight;
  struct TSpan {
    std::int64_t X0, Y0, X1, Y1;  // inclusive
  };
  const TSpan Starts{P.X - W + 1, P.Y - H + 1, P.X, P.Y};
  std::vector<TSpan> Covers;
  std::vector<std::int64_t> Xs{Starts.X0}, Ys{Starts.Y0};
  for (const TPoint& C : Polygon) {
    const TSpan S{std::max(Starts.X0, C.X - W + 1), std::max(Starts.Y0, C.Y - H + 1), std::min<std::int64_t>(Starts.X1, C.X),
                  std::min<std::int64_t>(Starts.Y1, C.Y)};
    if (S.X0 > S.X1 || S.Y0 > S.Y1) continue;
    Covers.push_back(S);
    for (std::int64_t X : {S.X0, S.X1 + 1})
      if (X > Starts.X0 && X <= Starts.X1) Xs.push_back(X);
    for (std::int64_t Y : {S.Y0, S.Y1 + 1})
      if (Y > Starts.Y0 && Y <= Starts.Y1) Ys.push_back(Y);
  }
  for (std::int64_t X : Xs)
    for (std::int64_t Y : Ys)
      if (std::none_of(Covers.begin(), Covers.end(),
                       [&](const TSpan& S) { return X >= S.X0 && X <= S.X1 && Y >= S.Y0 && Y <= S.Y1; }))
        return false;
  return true;
}

namespace {

TRect Union(const TRect& A, const TRect& B) {
  if (A.IsEmpty()) return B;
  if (B.IsEmpty()) return A;
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
}

// A zone's slot marks, by their tops, with the rectangle round them and the tallest.
struct TMarks {
  std::vector<TRect> Boxes;
  TRect Bounds;
  std::int32_t Tallest = 0;
};

TMarks MarksOf(const std::vector<TPoint>& Slots, TLabelMeasure& Measure) {
  TMarks M;
  M.Boxes = SlotMarks(Slots, Measure);
  std::stable_sort(M.Boxes.begin(), M.Boxes.end(), [](const TRect& A, const TRect& B) { return A.Top < B.Top; });
  for (const TRect& R : M.Boxes) {
    M.Bounds = Union(M.Bounds, R);
    M.Tallest = std::max(M.Tallest, R.Height());
  }
  return M;
}

// The pixels of Box that the marks cover (counted once per mark).
std::int64_t CoveredByMarks(const TRect& Box, const TMarks& Marks) {
  if (OverlapArea(Box, Marks.Bounds) == 0) return 0;
  std::int64_t Covered = 0;
  const std::int64_t FirstTop = std::int64_t(Box.Top) - Marks.Tallest;
  auto It = std::lower_bound(Marks.Boxes.begin(), Marks.Boxes.end(), FirstTop,
                             [](const TRect& R, std::int64_t Top) { return R.Top < Top; });
  for (; It != Marks.Boxes.end() && It->Top < Box.Bottom; ++It) Covered += OverlapArea(Box, *It);
  return Covered;
}

}  // namespace

void PlaceLabels(TWorldMap& World, TLabelMeasure& Measure, int MinSlots, const TSlotGrid& Grid) {
  // Sea zones have no label, but choose their start too: it sets the rows of their slots.
  std::vector<std::size_t> Order;
  for (std::size_t I = 0; I < World.Zones.size(); ++I)
    if (World.Zones[I].Points.size() >= 3) Order.push_back(I);
  std::vector<std::int64_t> Areas(World.Zones.size(), 0);
  for (std::size_t I : Order) Areas[I] = Area2(World.Zones[I].Points);
  std::stable_sort(Order.begin(), Order.end(), [&](std::size_t A, std::size_t B) { return Areas[A] < Areas[B]; });
  std::vector<const std::vector<TPoint>*> Outlines;
  for (const TWorldZone& Z : World.Zones) Outlines.push_back(&Z.Points);
  const TEdgeSides Sides(std::move(Outlines));

  struct TLabel {
    std::unique_ptr<TZonePlaces> Zone;
    TLabelSize Size;
    // Where any of its boxes and slot marks can reach.
    TRect Reach;
    // The labels whose boxes or marks can meet this one's.
    std::vector<std::size_t> Near;
    // The zone's slot marks when it starts at each height of its places.
    std::map<std::int32_t, TMarks> MarksAt;
    // Per place: whether the label may start there (-1 not asked yet), the box's pixels inside
    // the zone and whether the box's middle lies on it.
    std::vector<signed char> Allowed;
    std::vector<std::int64_t> Inside;
    std::vector<bool> CentreInside;
    std::size_t Chosen = 0;
    bool Placed = false;
    TRect Box;
    const TMarks* Marks = nullptr;
  };
  std::vector<TLabel> Labels(World.Zones.size());
  for (std::size_t I : Order) {
    const TWorldZone& Z = World.Zones[I];
    TLabel& L = Labels[I];
    L.Zone = std::make_unique<TZonePlaces>(Z.Points, MinSlots, Grid, !Z.Sea);
    L.Size = Z.Sea ? TLabelSize{} : Measure.Size(Z.Name, ShowsCapitalIcon(Z.Owner, Z.Capital));
    const TRect B = BoundsOf(Z.Points);
    L.Reach = {B.Left, B.Top, Clamp32(std::int64_t(B.Right) + L.Size.Width), Clamp32(std::int64_t(B.Bottom) + L.Size.Height)};
    for (const auto& [Y, Slots] : L.Zone->SlotsAt) {
      const TMarks& M = L.MarksAt.emplace(Y, MarksOf(Slots, Measure)).first->second;
      L.Reach = Union(L.Reach, M.Bounds);
    }
    L.Allowed.assign(L.Zone->Places.size(), -1);
    for (const TOutlinePoint& O : L.Zone->Places) {
      const TRect Box = LabelBox(O.At, L.Size);
      L.Inside.push_back(L.Zone->Sums.Count(Box));
      const TPoint Middle{Box.Left + Box.Width() / 2, Box.Top + Box.Height() / 2};
      L.CentreInside.push_back(L.Zone->Sums.Count({Middle.X, Middle.Y, Middle.X + 1, Middle.Y + 1}) > 0);
    }
  }
  for (std::size_t I : Order)
    for (std::size_t J : Order)
      if (J != I && OverlapArea(Labels[I].Reach, Labels[J].Reach) > 0) Labels[I].Near.push_back(J);
  // A place must keep the zone's slots; a place inside an edge also the storm cover and the
  // drawn outline of the zones on both sides of that edge.
  auto Allowed = [&](std::size_t I, std::size_t K) {
    TLabel& L = Labels[I];
    if (L.Allowed[K] < 0) L.Allowed[K] = L.Zone->KeepsSlots[K] && Sides.MayStart(I, L.Zone->Places[K]);
    return L.Allowed[K] == 1;
  };
  // A place's worth without the others: the box's pixels inside the zone, and the bonuses for
  // reaching 90% and for its middle on the zone (every box of a zone has the same area, so
  // pixels compare as shares do).
  auto Alone = [&](std::size_t I, std::size_t K) {
    const TLabel& L = Labels[I];
    const std::int64_t Area = std::int64_t(L.Size.Width) * L.Size.Height;
    return L.Inside[K] + (NinetyPercent(L.Inside[K], Area) ? Area * WellInsidePercent / 100 : 0) +
           (L.CentreInside[K] ? Area * CentrePercent / 100 : 0);
  };
  // What a label covered by marks costs: a share of its pixels, and each covered pixel.
  auto CoverCost = [&](std::size_t I, std::int64_t Covered) {
    const TLabel& L = Labels[I];
    return Covered > 0 ? std::int64_t(L.Size.Width) * L.Size.Height * CoverPercent / 100 + Covered : 0;
  };
  // A place's worth: alone, less OverlapWeight times the pixels by which its label and the
  // placed labels near it other than Except's cover each other, and less what it costs that
  // its label lies under the fixed marks or theirs and that its marks (from this place) lie
  // over their labels.
  auto Worth = [&](std::size_t I, std::size_t K, std::size_t Except) {
    const TLabel& L = Labels[I];
    const TPoint At = L.Zone->Places[K].At;
    const TRect Box = LabelBox(At, L.Size);
    const TMarks& Marks = L.MarksAt.at(At.Y);
    std::int64_t Overlap = 0, Cost = 0;
    std::int64_t Covered = 0;
    for (std::size_t J : L.Near) {
      const TLabel& Other = Labels[J];
      if (J == Except || !Other.Placed) continue;
      Overlap += OverlapArea(Box, Other.Box);
      Covered += CoveredByMarks(Box, *Other.Marks);
      Cost += CoverCost(J, CoveredByMarks(Other.Box, Marks));
    }
    return Alone(I, K) - OverlapWeight * Overlap - CoverCost(I, Covered) - Cost;
  };
  auto Place = [&](std::size_t I, std::size_t K) {
    TLabel& L = Labels[I];
    const bool Moved = !L.Placed || K != L.Chosen;
    L.Chosen = K;
    L.Box = LabelBox(L.Zone->Places[K].At, L.Size);
    L.Marks = &L.MarksAt.at(L.Zone->Places[K].At.Y);
    L.Placed = true;
    return Moved;
  };
  // The best place among the other labels, and its worth; corners come first, so ties keep a
  // corner, the earlier one.
  auto Best = [&](std::size_t I) {
    const TLabel& L = Labels[I];
    std::pair<std::size_t, std::int64_t> Found{L.Chosen, std::numeric_limits<std::int64_t>::min()};
    for (std::size_t K = 0; K < L.Zone->Places.size(); ++K) {
      // No better even without the others.
      if (Alone(I, K) <= Found.second) continue;
      const std::int64_t Score = Worth(I, K, I);
      if (Score > Found.second && Allowed(I, K)) Found = {K, Score};
    }
    return Found;
  };
  auto Choose = [&](std::size_t I) { return Place(I, Best(I).first); };
  // What two placed labels cost each other: the pixels by which their labels and marks cover
  // the other's label.
  auto Between = [&](std::size_t I, std::size_t J) {
    const TLabel& A = Labels[I];
    const TLabel& B = Labels[J];
    return OverlapWeight * OverlapArea(A.Box, B.Box) + CoverCost(I, CoveredByMarks(A.Box, *B.Marks)) +
           CoverCost(J, CoveredByMarks(B.Box, *A.Marks));
  };
  // Two labels near each other move together when that is worth more, as one label alone may
  // not give up its place to let the other in: for each of the best places of one (by pixels
  // inside, and where it is), the other takes its best place around it.
  auto ChoosePair = [&](std::size_t I, std::size_t J) {
    const std::size_t KeptI = Labels[I].Chosen, KeptJ = Labels[J].Chosen;
    std::int64_t BestScore = Worth(I, KeptI, J) + Worth(J, KeptJ, I) - Between(I, J);
    std::size_t BestI = KeptI, BestJ = KeptJ;
    for (const auto& [Mover, Other] : {std::pair{I, J}, std::pair{J, I}}) {
      const TLabel& L = Labels[Mover];
      std::vector<std::size_t> Ks;
      for (std::size_t K = 0; K < L.Zone->Places.size(); ++K)
        if (Allowed(Mover, K)) Ks.push_back(K);
      std::stable_sort(Ks.begin(), Ks.end(), [&](std::size_t A, std::size_t B) { return Alone(Mover, A) > Alone(Mover, B); });
      if (Ks.size() > PairCandidates) Ks.resize(PairCandidates);
      for (std::size_t K : Ks) {
        Place(Mover, K);
        const auto [KO, WorthO] = Best(Other);
        const std::int64_t Score = Worth(Mover, K, Other) + WorthO;
        if (Score > BestScore) {
          BestScore = Score;
          BestI = Mover == I ? K : KO;
          BestJ = Mover == I ? KO : K;
        }
      }
      Place(Mover, Mover == I ? KeptI : KeptJ);
    }
    const bool MovedI = Place(I, BestI);
    return Place(J, BestJ) || MovedI;
  };
  // Greedy from the smallest zone, then every label chooses again among all the others, alone
  // and then with each label near it, until none moves.
  for (std::size_t I : Order) Choose(I);
  for (int Pass = 0; Pass < RefinePasses; ++Pass) {
    bool Moved = false;
    for (std::size_t I : Order) Moved = Choose(I) || Moved;
    if (Moved) continue;
    for (std::size_t I : Order)
      for (std::size_t J : Labels[I].Near)
        if (!World.Zones[I].Sea && !World.Zones[J].Sea && (Areas[J] > Areas[I] || (Areas[J] == Areas[I] && J > I)))
          Moved = ChoosePair(I, J) || Moved;
    if (!Moved) break;
  }
  // The added corners go into the zones on both sides of their edges; then every land zone
  // starts at its chosen place.
  std::map<TEdgeKey, std::vector<TPoint>> Added;
  for (std::size_t I : Order) {
    const TOutlinePoint& O = Labels[I].Zone->Places[Labels[I].Chosen];
    if (!O.Corner) Added[EdgeKey(World.Zones[I].Points, O.Edge)].push_back(O.At);
  }
  if (!Added.empty())
    for (TWorldZone& Z : World.Zones) Z.Points = WithAddedCorners(Z.Points, Added);
  for (std::size_t I : Order) {
    std::vector<TPoint>& P = World.Zones[I].Points;
    const auto First = std::find(P.begin(), P.end(), Labels[I].Zone->Places[Labels[I].Chosen].At);
    std::rotate(P.begin(), First, P.end());
  }
}

std::vector<std::vector<std::size_t>> SlotsOverOthers(const std::vector<std::vector<TPoint>>& Slots,
                                                      const std::vector<TRect>& Labels, TLabelMeasure& Measure) {
  // Each slot's marks: its icon and count, and "[more]" under the last one.
  struct TZoneMarks {
    std::vector<std::vector<TRect>> PerSlot;
    TRect Bounds;
  };
  std::vector<TZoneMarks> All(Slots.size());
  for (std::size_t Z = 0; Z < Slots.size(); ++Z) {
    const std::vector<TRect> Marks = SlotMarks(Slots[Z], Measure);
    for (std::size_t K = 0; K < Slots[Z].size(); ++K) {
      std::vector<TRect> Of{Marks[2 * K], Marks[2 * K + 1]};
      if (K + 1 == Slots[Z].size()) Of.push_back(Marks.back());
      for (const TRect& R : Of) All[Z].Bounds = Union(All[Z].Bounds, R);
      All[Z].PerSlot.push_back(std::move(Of));
    }
  }
  auto Meets = [](const std::vector<TRect>& A, const std::vector<TRect>& B) {
    for (const TRect& X : A)
      for (const TRect& Y : B)
        if (OverlapArea(X, Y) > 0) return true;
    return false;
  };
  std::vector<std::vector<std::size_t>> Over(Slots.size());
  for (std::size_t Z = 0; Z < Slots.size(); ++Z)
    for (std::size_t K = 0; K < All[Z].PerSlot.size(); ++K) {
      const std::vector<TRect>& Mine = All[Z].PerSlot[K];
      bool Falls = false;
      for (std::size_t O = 0; O < Slots.size() && !Falls; ++O) {
        if (O == Z) continue;
        if (O < Labels.size() && !Labels[O].IsEmpty() && Meets(Mine, {Labels[O]})) Falls = true;
        if (OverlapArea(All[Z].Bounds, All[O].Bounds) == 0) continue;
        for (const std::vector<TRect>& Theirs : All[O].PerSlot)
          if (Meets(Mine, Theirs)) {
            Falls = true;
            break;
          }
      }
      if (Falls) Over[Z].push_back(K);
    }
  return Over;
}

TLabelReport MeasureLabels(const std::vector<TLabelZone>& Zones, TLabelMeasure& Measure, int MinSlots, const TSlotGrid& Grid,
                           const std::vector<TUnlabelledZone>& Others, const TZoneAt& ZoneAt) {
  TLabelReport R;
  std::vector<std::vector<TPoint>> Outlines;
  for (const TLabelZone& Z : Zones) Outlines.push_back(Z.Points);
  for (const TUnlabelledZone& Z : Others) Outlines.push_back(Z.Points);
  const TEdgeSides Sides = SidesOf(Outlines);
  // Every zone's marks with all its slots filled, by its number.
  std::vector<std::pair<int, TMarks>> Marks;
  auto AddMarks = [&](int Zone, const std::vector<TPoint>& Points, const std::vector<TPoint>& Slots) {
    Marks.emplace_back(Zone, MarksOf(Slots.empty() ? GridSlots(Points, Grid) : Slots, Measure));
  };
  for (const TLabelZone& Z : Zones) {
    AddMarks(Z.Zone, Z.Points, Z.Slots);
    R.Names[Z.Zone] = Z.Name;
  }
  for (const TUnlabelledZone& Z : Others) {
    AddMarks(Z.Zone, Z.Points, Z.Slots);
    R.Names[Z.Zone] = Z.Name;
  }
  auto FindZone = [&](TPoint P) {
    if (ZoneAt) return ZoneAt(P);
    const TRect Pixel{P.X, P.Y, P.X + 1, P.Y + 1};
    for (const TLabelZone& Z : Zones)
      if (PixelsInside(Z.Points, Pixel) > 0) return Z.Zone;
    for (const TUnlabelledZone& Z : Others)
      if (PixelsInside(Z.Points, Pixel) > 0) return Z.Zone;
    return -1;
  };
  std::vector<TRect> Boxes;
  for (const TLabelZone& Z : Zones)
    Boxes.push_back(Z.Points.empty() ? TRect{} : LabelBox(Z.Points[0], Measure.Size(Z.Name, Z.CapitalIcon)));
  for (std::size_t I = 0; I < Zones.size(); ++I) {
    TLabelFit Fit;
    const TRect& Box = Boxes[I];
    Fit.Zone = Zones[I].Zone;
    Fit.Name = Zones[I].Name;
    Fit.BoxPixels = BoxArea(Box);
    Fit.InsidePixels = PixelsInside(Zones[I].Points, Box);
    Fit.Inside = Fit.BoxPixels ? double(Fit.InsidePixels) / double(Fit.BoxPixels) : 0.0;
    for (std::size_t J = 0; J < Zones.size(); ++J)
      if (J != I && OverlapArea(Box, Boxes[J]) > 0) {
        Fit.Overlaps.push_back(Zones[J].Zone);
        if (J > I) ++R.OverlapPairs;
      }
    for (const auto& [Zone, M] : Marks)
      if (CoveredByMarks(Box, M) > 0) Fit.CoveredBy.push_back(Zone);
    if (!Box.IsEmpty()) Fit.CentreZone = FindZone({Box.Left + Box.Width() / 2, Box.Top + Box.Height() / 2});
    Fit.RoomPixels = RoomAmong(Sides, Zones[I].Points, I, {Box.Width(), Box.Height()}, MinSlots, Grid);
    R.WellInside += Fit.WellInside() ? 1 : 0;
    R.WithRoom += Fit.HasRoom() ? 1 : 0;
    R.WithRoomWellInside += Fit.HasRoom() && Fit.WellInside() ? 1 : 0;
    R.CoveredByIcons += Fit.CoveredBy.empty() ? 0 : 1;
    R.CentresOnOwnZone += Fit.CentreOnZone() ? 1 : 0;
    R.Zones.push_back(std::move(Fit));
  }
  // The slots of every zone, labelled or not, over another zone's slots or label.
  std::vector<std::vector<TPoint>> AllSlots;
  std::vector<TRect> AllLabels = Boxes;
  for (const TLabelZone& Z : Zones) AllSlots.push_back(Z.Slots.empty() ? GridSlots(Z.Points, Grid) : Z.Slots);
  for (const TUnlabelledZone& Z : Others) {
    AllSlots.push_back(Z.Slots.empty() ? GridSlots(Z.Points, Grid) : Z.Slots);
    AllLabels.push_back({});
  }
  for (const std::vector<std::size_t>& Over : SlotsOverOthers(AllSlots, AllLabels, Measure))
    R.SlotsOverOthers += int(Over.size());
  return R;
}
