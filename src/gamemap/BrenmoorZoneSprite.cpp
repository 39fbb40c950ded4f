/*
 * Draws a game zone each frame: the outline in the owner's colour, shaken while embattled,
 * border-defence bands along shared edges, a label, then icons in grid slots with "[more]" when
 * they run out. Slots are chosen in steps: SlotsInside keeps grid slots whose marks lie inside
 * this zone and off every other; KeepClearOf drops those under neighbours' labels; TopUp adds more
 * only when fewer than LeastSlots remain. Every sprite shares one set of icon sheets. Each sprite
 * also caches its slots (FSlotsInside, FFilled), and neighbours read that cache and each other's
 * LabelBox. Prepare must run before FillSlots, which DrawIcons ensures.
 */
#include "gamemap/BrenmoorZoneSprite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>

#include "engine/BrenmoorEngine.h"
#include "engine/BrenmoorZone.h"
#include "engine/Nation.h"
#include "engine/OrderReach.h"
#include "foundation/NumberText.h"
#include "gamemap/GameArt.h"
#include "sprites/Canvas.h"
#include "sprites/DIBCanvas.h"
#include "sprites/LineWalk.h"

namespace {

// The sheets every game zone sprite draws from.
std::array<std::unique_ptr<TDIBCanvas>, IconSheetCount>& Sheets() {
  // A function-local static, so every sprite sees the same array; it starts with every pointer
  // empty until sheets are loaded.
  static std::array<std::unique_ptr<TDIBCanvas>, IconSheetCount> Canvases;
  return Canvases;
}

// Terrain colours a name whose zone has terrain defence; resource and debt colours are the
// backgrounds of positive and negative resources; the carried-army colour marks army tallies in a
// sea zone.
constexpr TColor TerrainColor = clYellow;
constexpr TColor ResourceColor = clOlive;
constexpr TColor DebtColor = clRed;
constexpr TColor CarriedArmyColor = clAqua;
constexpr TColor IconPenColor = clSilver;
constexpr TColor MoreColor = clYellow;
// Border-defence blocks: 4 x 4 pixels about each chosen point.
constexpr std::int32_t BlockHalf = 2;


// A corner moved 2 pixels toward the zone's centre on each axis (a coordinate on the centre
// moves back), as the outline and the bands lie inside the zone.
std::int64_t Inset(std::int32_t V, std::int32_t Centre) {
  // Widened to 64 bits so adding or subtracting OutlineInset cannot overflow before the caller's
  // Clamp32. A coordinate equal to Centre is not below it, so it takes the subtracting branch.
  return std::int64_t(V) + (V < Centre ? TZoneSprite::OutlineInset : -TZoneSprite::OutlineInset);
}

// The whole part of a zone's resources, toward zero, held within 32 bits.
std::int64_t WholeResources(float Resources) {
  // NaN and infinity give 0, which shows no resources text at all.
  if (!std::isfinite(Resources)) return 0;
  // Truncation goes toward zero: 3.7 gives 3 and -2.3 gives -2. The clamp keeps the int32 cast in
  // DrawZoneLabel in range, so 3e9 becomes 2147483647.
  const double T = std::trunc(double(Resources));
  return std::int64_t(std::clamp(T, -2147483648.0, 2147483647.0));
}

}  // namespace

// The typed pointer keeps the engine's zone at hand; the base sprite gets the same zone.
TBrenmoorZoneSprite::TBrenmoorZoneSprite(TBrenmoorZone& Zone) : TZoneSprite(Zone), FGameZone(&Zone) {}

void TBrenmoorZoneSprite::LoadIconCanvases(const std::array<const TBitmap*, IconSheetCount>& Images) {
  // Sheets are built in a local array and swapped in only after all succeed, so a throw part way
  // leaves the old sheets in use.
  std::array<std::unique_ptr<TDIBCanvas>, IconSheetCount> Loaded;
  for (std::size_t I = 0; I < Images.size(); ++I) {
    if (!Images[I]) throw EDIBCanvas("An icon sheet needs a picture");
    if (Images[I]->GetBitsPerPixel() != 8) throw EDIBCanvas("An icon sheet must have 8 bits per pixel");
    // The canvas is built from a fresh copy of the picture, so the caller's bitmap may go away
    // afterward.
    Loaded[I] = TDIBCanvas::CreateFromBitmap(std::make_unique<TBitmap>(*Images[I]));
  }
  Sheets() = std::move(Loaded);
}

void TBrenmoorZoneSprite::LoadIconCanvasesFromFolder(const std::string& Folder) {
  // These pictures only need to last until LoadIconCanvases has copied them; a file that fails to
  // load throws before any sheet is replaced.
  std::array<TBitmap, IconSheetCount> Pictures;
  std::array<const TBitmap*, IconSheetCount> Images{};
  for (std::size_t I = 0; I < Pictures.size(); ++I) {
    Pictures[I] = TBitmap::LoadFromFile(Folder + "/" + GameArt::PicturePath(GameArt::IconSheets[I]));
    Images[I] = &Pictures[I];
  }
  LoadIconCanvases(Images);
}

void TBrenmoorZoneSprite::ClearIconCanvases() {
  // After this IconCanvas returns nullptr, and Entry then draws only the counts.
  for (auto& Sheet : Sheets()) Sheet.reset();
}

const TDIBCanvas* TBrenmoorZoneSprite::IconCanvas(TIconSheet Sheet) {
  // A value outside the enum, IconSheetCount included, gives nullptr rather than indexing past the
  // array.
  return Sheet < IconSheetCount ? Sheets()[Sheet].get() : nullptr;
}

std::int32_t TBrenmoorZoneSprite::BandStep(std::int32_t Level) {
  // The level is clamped to 1..StrongestBorderDefense first, so the factor is at least 1. The
  // strongest level gives 1 x 5 = 5, a block every 5th point; level 1 gives StrongestBorderDefense
  // x 5, the sparsest band.
  return (StrongestBorderDefense + 1 - std::clamp(Level, 1, StrongestBorderDefense)) * 5;
}

void TBrenmoorZoneSprite::DrawOutline(TCanvas& Canvas, TDIBCanvas& DIBCanvas) {
  // The float position is kept and restored with SetX/SetY, so a shaken frame leaves the exact
  // position unchanged.
  const float KeepX = GetX(), KeepY = GetY();
  const TPoint At = GetPosition();
  const std::uint16_t Color = FGameZone->GetColorIndex();
  // Pen and brush stay set after the base outline, so DrawBands' FillRect blocks come out in the
  // same colour.
  DIBCanvas.SetPenColor(Color);
  DIBCanvas.SetBrushColor(Color);
  if (FGameZone->GetEmbattled()) {
    // The visual effects' generator: a shaking outline must not change the game.
    const std::int32_t DX = EffectsRandom().Random(3) - 1;
    const std::int32_t DY = EffectsRandom().Random(3) - 1;
    SetPosition({At.X + DX, At.Y + DY});
  }
  TZoneSprite::DrawOutline(Canvas, DIBCanvas);
  SetX(KeepX);
  SetY(KeepY);
  // Bands are drawn after the position is restored; they work from the zone's edges and the
  // surface offset.
  DrawBands(DIBCanvas);
}

void TBrenmoorZoneSprite::DrawBands(TDIBCanvas& DIBCanvas) {
  const TBrenmoorZone& Zone = *FGameZone;
  // Each entry pairs a neighbouring zone with a defence level; an entry whose zone is null draws
  // nothing.
  const int Count = Zone.GetBorderDefenseCount();
  if (Count == 0) return;
  const std::int64_t OX = SurfaceOffsetX(), OY = SurfaceOffsetY();
  const int Edges = Zone.PointCount();
  for (int I = 0; I < Count; ++I) {
    const TBrenmoorZone* Other = Zone.GetBorderDefenseZone(I);
    if (!Other) continue;
    const std::int32_t Step = BandStep(Zone.GetBorderDefenseValue(I));
    for (int E = 0; E < Edges; ++E) {
      const TZoneEdge Edge = Zone.GetEdge(E);
      for (int F = 0; F < Other->PointCount(); ++F) {
        // Only the edges this zone shares with the defended neighbour get a band, compared edge
        // against edge.
        if (!TZone::SameEdge(Edge, Other->GetEdge(F))) continue;
        // Each end is moved inward, then shifted from map to surface coordinates in 64 bits before
        // clamping.
        const std::int32_t X1 = Clamp32(Inset(Edge.X1, Zone.GetCenterX()) - OX);
        const std::int32_t Y1 = Clamp32(Inset(Edge.Y1, Zone.GetCenterY()) - OY);
        const std::int32_t X2 = Clamp32(Inset(Edge.X2, Zone.GetCenterX()) - OX);
        const std::int32_t Y2 = Clamp32(Inset(Edge.Y2, Zone.GetCenterY()) - OY);
        // The counter restarts on each edge. With Step 5, blocks fall on points 5, 10, 15 and so
        // on of the walk.
        std::int32_t Counter = 0;
        LineDDA(X1, Y1, X2, Y2, [&](std::int32_t X, std::int32_t Y) {
          ++Counter;
          if (Counter % Step == 0)
            DIBCanvas.FillRect({X - BlockHalf, Y - BlockHalf, X + BlockHalf, Y + BlockHalf});
        });
      }
    }
  }
}

void TBrenmoorZoneSprite::DrawLabel(TCanvas& Canvas, TDIBCanvas& DIBCanvas) {
  const TBrenmoorZone& Zone = *FGameZone;
  const bool Visible = Zone.IsSeenHere();
  // Cleared first, so a sea zone, or one whose label draws nothing, reports an empty box to its
  // neighbours.
  FLabelBox = {};
  // Sea zones get no label but still get icons.
  if (Zone.GetSea() == 0) DrawZoneLabel(Canvas, DIBCanvas, Visible);
  DrawIcons(Canvas, DIBCanvas, Visible);
}

void TBrenmoorZoneSprite::DrawZoneLabel(TCanvas& Canvas, TDIBCanvas& DIBCanvas, bool Visible) {
  const TBrenmoorZone& Zone = *FGameZone;
  // The label starts at the zone's first outline point; X moves right after each piece is drawn.
  const TPoint Corner = Zone.Point(0);
  std::int32_t X = Clamp32(std::int64_t(Corner.X) - SurfaceOffsetX());
  const std::int32_t Y = Clamp32(std::int64_t(Corner.Y) - SurfaceOffsetY());
  const std::int32_t Left = X;
  std::int32_t Height = 0;
  const TNation* Owner = Zone.GetOwner();
  TFont& Font = Canvas.Font();
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clBlack);
  Font.SetName(FontName);
  Font.SetSize(FontSize);
  Font.SetStyle(Owner && Owner->GetCapital() == &Zone ? fsUnderline : 0);
  Font.SetColor(Zone.GetTerrainDefense() > 0 ? TerrainColor : clWhite);

  // The capital icon shows only for a capital held by its original owner, when that owner is a
  // major power.
  if (Zone.GetCapital() && Owner && Owner == Zone.GetOriginalOwner() && Owner->GetMajorPower()) {
    if (const TDIBCanvas* Capital = IconCanvas(isCapital)) {
      DIBCanvas.Draw(X, Y, *Capital, false);
      X = Clamp32(std::int64_t(X) + Capital->GetWidth());
      Height = std::max(Height, Capital->GetHeight());
    }
  }
  // The name and the industry figure both show only for zones with industry.
  if (Zone.GetIndustry() > 0) {
    const std::string Name = " " + Zone.GetName() + " ";
    Canvas.TextOut(X, Y, Name);
    X = Clamp32(std::int64_t(X) + Canvas.TextWidth(Name));
    Height = std::max(Height, Canvas.TextHeight(Name));
  }
  Font.SetStyle(0);
  Font.SetColor(clBlack);
  if (Zone.GetIndustry() > 0) {
    Canvas.Brush().SetColor(clWhite);
    const std::string Industry = " " + IntToStr(Zone.GetIndustry()) + " ";
    Canvas.TextOut(X, Y, Industry);
    X = Clamp32(std::int64_t(X) + Canvas.TextWidth(Industry));
  }
  const TBrenmoorZone* Source = Zone.GetSupplySource();
  const std::int64_t Whole = WholeResources(Zone.GetResources());
  // Resources show only on a visible zone that supplies itself or whose source is not a neighbour,
  // and only when the whole part is nonzero. So 0.6 shows nothing, and -2.3 shows " R-2 " on the
  // debt colour.
  if (Visible && (Source == &Zone || !Zone.IsNeighbour(Source)) && Whole != 0) {
    Canvas.Brush().SetColor(Zone.GetResources() < 0 ? DebtColor : ResourceColor);
    const std::string Text = " R" + IntToStr(std::int32_t(Whole)) + " ";
    Canvas.TextOut(X, Y, Text);
    X = Clamp32(std::int64_t(X) + Canvas.TextWidth(Text));
    Height = std::max(Height, Canvas.TextHeight(Text));
  }
  // The surface offsets are added back so the box is in map coordinates, the ones neighbours
  // compare against in FillSlots.
  if (X > Left && Height > 0)
    FLabelBox = {Clamp32(std::int64_t(Left) + SurfaceOffsetX()), Clamp32(std::int64_t(Y) + SurfaceOffsetY()),
                 Clamp32(std::int64_t(X) + SurfaceOffsetX()), Clamp32(std::int64_t(Y) + Height + SurfaceOffsetY())};
}

TRect TBrenmoorZoneSprite::TSlotMarks::Footprint(TPoint P) const {
  // The icon sits at P with its count CountDrop below it. With CountWidth 25 and CountHeight 12
  // the box is max(20, 25) = 25 wide and max(16, 15 + 12) = 27 tall.
  return {P.X, P.Y, Clamp32(std::int64_t(P.X) + std::max(CellWidth, CountWidth)),
          Clamp32(std::int64_t(P.Y) + std::max(CellHeight, CountDrop + CountHeight))};
}

TRect TBrenmoorZoneSprite::TSlotMarks::More(TPoint P) const {
  // With P = (100, 50), MoreWidth 30 and CountHeight 12, the box is (100, 70, 130, 82).
  return {P.X, Clamp32(std::int64_t(P.Y) + MoreDrop), Clamp32(std::int64_t(P.X) + MoreWidth),
          Clamp32(std::int64_t(P.Y) + MoreDrop + CountHeight)};
}

namespace {

// The pixels of the box a zone's outline is tested at: its corners, the middles of its sides,
// and its centre last.
std::array<TPoint, 9> ProbePoints(const TRect& Box) {
  // Right and Bottom are exclusive, so R and B are the last pixels inside. For Left 10 and Right
  // 31, R is 30 and MX is 20.
  const std::int32_t R = Box.Right - 1, B = Box.Bottom - 1;
  const std::int32_t MX = Box.Left + (R - Box.Left) / 2, MY = Box.Top + (B - Box.Top) / 2;
  return {TPoint{Box.Left, Box.Top}, TPoint{R, Box.Top}, TPoint{Box.Left, B}, TPoint{R, B}, TPoint{MX, Box.Top},
          TPoint{MX, B},             TPoint{Box.Left, MY}, TPoint{R, MY},     TPoint{MX, MY}};
}

// Whether a corner of the zone's outline pokes into the box.
bool OutlinePokesInto(const TZone& Zone, const TRect& Box) {
  // The inequalities are strict, so an outline corner lying on the box's edge pixels does not
  // count.
  const std::int32_t R = Box.Right - 1, B = Box.Bottom - 1;
  return std::any_of(Zone.GetPoints().begin(), Zone.GetPoints().end(),
                     [&](const TPoint& C) { return C.X > Box.Left && C.X < R && C.Y > Box.Top && C.Y < B; });
}

// Whether the box lies inside the zone: its corner pixels and the middles of its sides are,
// and no corner of the outline pokes into it.
bool BoxInside(const TZone& Zone, const TRect& Box) {
  if (Box.IsEmpty()) return false;
  const std::array<TPoint, 9> Probes = ProbePoints(Box);
  // end() - 1 leaves out the centre probe, which only the test against other zones in SlotsInside
  // uses.
  return std::all_of(Probes.begin(), Probes.end() - 1, [&](TPoint P) { return Zone.ContainsPoint(P); }) &&
         !OutlinePokesInto(Zone, Box);
}


}  // namespace

void TBrenmoorZoneSprite::TopUp(std::vector<TPoint>& Slots, const TZone& Zone, const TSlotMarks& Marks,
                                const std::vector<TRect>& Taken, int Least) {
  // Nothing to do when enough slots are already clear.
  if (static_cast<int>(Slots.size()) >= Least) return;
  // Only the other slots whose marks (icon, count and "[more]") meet nothing of Taken, those
  // most on the zone first, then in grid order; the chosen ones join the clear ones in grid
  // order.
  std::vector<std::pair<int, int>> Others;  // (points off the zone, grid index)
  std::vector<TPoint> Grid(static_cast<std::size_t>(Zone.GridPointCount()));
  for (int I = 0; I < Zone.GridPointCount(); ++I) {
    Zone.GetGridPoint(I, Grid[std::size_t(I)]);
    const TPoint P = Grid[std::size_t(I)];
    // A slot already in Slots is not offered again.
    if (std::find(Slots.begin(), Slots.end(), P) != Slots.end()) continue;
    const TRect Box = Marks.Footprint(P);
    if (std::any_of(Taken.begin(), Taken.end(),
                    [&](const TRect& R) { return R.Meets(Box) || R.Meets(Marks.More(P)); }))
      continue;
    int Off = 0;
    // The footprint is sampled every 4 pixels, counting the samples outside the zone; a 25 x 27
    // box gives 7 x 7 = 49 samples.
    for (std::int32_t Y = Box.Top; Y < Box.Bottom; Y += 4)
      for (std::int32_t X = Box.Left; X < Box.Right; X += 4) Off += Zone.ContainsPoint({X, Y}) ? 0 : 1;
    Others.push_back({Off, I});
  }
  // The pairs sort by how much lies off the zone, with ties broken by grid index.
  std::stable_sort(Others.begin(), Others.end());
  std::vector<bool> Take(Grid.size(), false);
  // Only Least - Slots.size() candidates are taken; with one clear slot and Least 3, the best two.
  for (std::size_t K = 0; K < Others.size() && Slots.size() + K < std::size_t(Least); ++K)
    Take[std::size_t(Others[K].second)] = true;
  std::vector<TPoint> Chosen;
  // Walking the grid once puts old and new slots back into grid order together.
  for (std::size_t I = 0; I < Grid.size(); ++I)
    if (Take[I] || std::find(Slots.begin(), Slots.end(), Grid[I]) != Slots.end()) Chosen.push_back(Grid[I]);
  Slots = std::move(Chosen);
}

void TBrenmoorZoneSprite::AddMarks(std::vector<TRect>& To, const std::vector<TPoint>& Slots, const TSlotMarks& Marks,
                                   bool MoreUnderEach) {
  // With MoreUnderEach, three slots add six boxes; without it they add four, the "[more]" going
  // only under the last.
  for (const TPoint& P : Slots) {
    To.push_back(Marks.Footprint(P));
    if (MoreUnderEach) To.push_back(Marks.More(P));
  }
  if (!MoreUnderEach && !Slots.empty()) To.push_back(Marks.More(Slots.back()));
}

std::vector<const TZone*> TBrenmoorZoneSprite::NearbyZones(const TZone& Zone, std::int32_t Reach) {
  const TRect& B = Zone.GetBounds();
  // The bounds are grown by Reach on every side in 64 bits before clamping. Reach 0 finds only the
  // zones whose bounds meet this zone's.
  const TRect Around{Clamp32(std::int64_t(B.Left) - Reach), Clamp32(std::int64_t(B.Top) - Reach),
                     Clamp32(std::int64_t(B.Right) + Reach), Clamp32(std::int64_t(B.Bottom) + Reach)};
  std::vector<const TZone*> Near;
  const TZoneMap& Map = Zone.GetMap();
  for (int I = 0; I < Map.ZoneCount(); ++I)
    if (const TZone* Other = Map.GetZone(I); Other && Other != &Zone && Other->GetBounds().Meets(Around)) Near.push_back(Other);
  return Near;
}

std::vector<TPoint> TBrenmoorZoneSprite::SlotsInside(const TZone& Zone, const TSlotMarks& Marks) {
  // Inside the zone and outside every other zone there: a zone drawn over another (an island
  // in a sea, a province in a larger one) keeps the other's icons off its own.
  const std::vector<const TZone*> Near = NearbyZones(Zone, 0);
  auto Clear = [&](const TRect& Box) {
    if (!BoxInside(Zone, Box)) return false;
    const std::array<TPoint, 9> Probes = ProbePoints(Box);
    for (const TZone* Other : Near) {
      // A zone with empty bounds cannot be ruled out by its bounds, so it is always tested probe
      // by probe.
      if (!Other->GetBounds().Meets(Box) && !Other->GetBounds().IsEmpty()) continue;
      // All nine probes count here, centre included, so a small zone lying wholly inside the box
      // is still caught.
      if (std::any_of(Probes.begin(), Probes.end(), [&](TPoint P) { return Other->ContainsPoint(P); }) ||
          OutlinePokesInto(*Other, Box))
        return false;
    }
    return true;
  };
  std::vector<TPoint> Slots;
  for (int I = 0; I < Zone.GridPointCount(); ++I) {
    TPoint P;
    Zone.GetGridPoint(I, P);
    if (Clear(Marks.Footprint(P))) Slots.push_back(P);
  }
  while (!Slots.empty() && !Clear(Marks.More(Slots.back()))) Slots.pop_back();
  return Slots;
}

void TBrenmoorZoneSprite::KeepClearOf(std::vector<TPoint>& Slots, const std::vector<TRect>& Labels, const TSlotMarks& Marks) {
  auto Covers = [&](const TRect& Box) {
    return std::any_of(Labels.begin(), Labels.end(), [&](const TRect& L) { return Box.Meets(L); });
  };
  // Slots are removed before the tail is trimmed, because which slot is last depends on what was
  // removed.
  std::erase_if(Slots, [&](TPoint P) { return Covers(Marks.Footprint(P)); });
  while (!Slots.empty() && Covers(Marks.More(Slots.back()))) Slots.pop_back();
}

void TBrenmoorZoneSprite::Prepare(const TSlotMarks& Marks) {
  const TZone& Zone = *FGameZone;
  FMarks = Marks;
  FSlotsInside = SlotsInside(Zone, FMarks);
  // Records the grid size the cache was built for; a different count makes DrawIcons and the
  // neighbours' FillSlots prepare again.
  FSlotsInsideOf = Zone.GridPointCount();
  FNearby.clear();
  for (const TZone* Other : NearbyZones(Zone, LabelReach))
    if (auto* Sprite = dynamic_cast<TBrenmoorZoneSprite*>(Other->GetZoneSprite())) FNearby.push_back(Sprite);
}

const std::vector<TPoint>& TBrenmoorZoneSprite::FillSlots() {
  const TZone& Zone = *FGameZone;
  std::vector<TPoint> Clear = FSlotsInside;
  std::vector<TRect> Names;
  const TSlotMarks& Marks = FMarks;
  const TRect& Bounds = Zone.GetBounds();
  // The area this zone's marks can reach, its bounds grown right and down by the widest count or
  // icon and by "[more]" below; only names meeting it matter.
  const TRect Reach{Bounds.Left, Bounds.Top, Clamp32(std::int64_t(Bounds.Right) + std::max(CellWidth, Marks.CountWidth)),
                    Clamp32(std::int64_t(Bounds.Bottom) + MoreDrop + Marks.CountHeight)};
  for (const TBrenmoorZoneSprite* Sprite : FNearby)
    if (Sprite->LabelBox().Meets(Reach)) Names.push_back(Sprite->LabelBox());
  // The lambda runs only when ChooseSlots finds too few slots, so neighbours are only consulted
  // then.
  FFilled = ChooseSlots(Zone, FSlotsInside, Names, Marks, [&](std::vector<TRect>& Taken) {
    // A zone around not drawn yet works out its slots first. Only the marks that may reach
    // this zone's slots count.
    std::vector<TRect> Marked;
    // Widened by MoreWidth so that "[more]" boxes count as well.
    const TRect Wide{Bounds.Left, Bounds.Top, Clamp32(std::int64_t(Reach.Right) + Marks.MoreWidth), Reach.Bottom};
    const int Index = Zone.GetIndex();
    for (TBrenmoorZoneSprite* Sprite : FNearby) {
      const TZone& Other = Sprite->GetGameZone();
      const TRect& OB = Other.GetBounds();
      // Skips a neighbour whose own mark area cannot meet this one.
      if (!Wide.Meets({OB.Left, OB.Top, Clamp32(std::int64_t(OB.Right) + std::max(CellWidth, Marks.CountWidth) + Marks.MoreWidth),
                        Clamp32(std::int64_t(OB.Bottom) + MoreDrop + Marks.CountHeight)}))
        continue;
      // A neighbour not yet prepared for its grid is prepared with this zone's marks; every zone
      // measures them with the same font.
      if (Sprite->FSlotsInsideOf != Other.GridPointCount()) Sprite->Prepare(Marks);
      Marked.clear();
      // A neighbour lower on the map counts with its final slots, worked out now if needed; a
      // later one counts with its inside slots, with "[more]" under each. The recursion only goes
      // to lower indices, so it ends. With this zone at 7, zone 3 counts its filled slots and zone
      // 9 its inside ones.
      const bool Before = Other.GetIndex() < Index;
      AddNeighbourMarks(Marked, Before ? (Sprite->FFilledKnown ? Sprite->FFilled : Sprite->FillSlots()) : Sprite->FSlotsInside,
                        Marks, Before);
      for (const TRect& R : Marked)
        if (R.Meets(Wide)) Taken.push_back(R);
    }
  });
  FFilledKnown = true;
  return FFilled;
}

std::vector<TPoint> TBrenmoorZoneSprite::ChooseSlots(const TZone& Zone, std::vector<TPoint> Inside, const std::vector<TRect>& Names,
                                                     const TSlotMarks& Marks,
                                                     const std::function<void(std::vector<TRect>& Taken)>& MarksAround) {
  // Inside was taken by value, so trimming it leaves the caller's list unchanged.
  KeepClearOf(Inside, Names, Marks);
  if (static_cast<int>(Inside.size()) < LeastSlots) {
    // A zone short of slots takes only those clear of the names around it and of the marks of
    // the zones around: those take theirs clear of this zone's, so no two zones' marks meet,
    // in whatever order the zones draw.
    std::vector<TRect> Taken = Names;
    MarksAround(Taken);
    TopUp(Inside, Zone, Marks, Taken);
  }
  return Inside;
}

void TBrenmoorZoneSprite::AddNeighbourMarks(std::vector<TRect>& To, const std::vector<TPoint>& Slots, const TSlotMarks& Marks,
                                            bool Before) {
  // A zone before on the map has filled its slots, "[more]" under the last; one after may
  // still fill any of its slots inside, any of them last.
  AddMarks(To, Slots, Marks, !Before);
}

void TBrenmoorZoneSprite::DrawIcons(TCanvas& Canvas, TDIBCanvas& DIBCanvas, bool Visible) {
  const TBrenmoorZone& Zone = *FGameZone;
  const TBrenmoorEngine& Engine = Zone.GetEngine();
  TFont& Font = Canvas.Font();
  Font.SetName(FontName);
  Font.SetSize(FontSize);
  Font.SetStyle(0);
  Font.SetColor(clWhite);
  Canvas.Pen().SetColor(IconPenColor);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clBlack);

  // The slots whose icons and counts stay on the zone and off the neighbours' names,
  // measured once with the counts' font.
  if (FSlotsInsideOf != Zone.GridPointCount())
    Prepare({Canvas.TextWidth(" 00  "), Canvas.TextHeight(" 00  "), Canvas.TextWidth("[more]")});
  const std::vector<TPoint>& Clear = FillSlots();
  const int Slots = static_cast<int>(Clear.size());
  const std::int64_t OX = SurfaceOffsetX(), OY = SurfaceOffsetY();
  int Slot = 0;
  bool Overflow = false;
  // One entry: cell (Column, Row) of a sheet in the next slot, its text below. A cell that
  // does not lie wholly inside its sheet (a damaged colour slot or type) draws nothing and
  // takes no slot.
  auto Entry = [&](TIconSheet Sheet, std::int32_t Column, std::int32_t Row, const std::string& Text,
                   bool CarriedArmy) {
    const TDIBCanvas* Icons = IconCanvas(Sheet);
    // Column 2, Row 1 gives the cell (40, 16, 60, 32) of the sheet.
    const TRect Cell{Column * CellWidth, Row * CellHeight, Column * CellWidth + CellWidth,
                     Row * CellHeight + CellHeight};
    // Without a sheet the bounds check is skipped: the entry still takes a slot and draws only its
    // count.
    if (Icons && (Column < 0 || Row < 0 || Cell.Right > Icons->GetWidth() || Cell.Bottom > Icons->GetHeight()))
      return;
    // Once slots run out, every further entry only sets Overflow.
    if (Slot >= Slots) {
      Overflow = true;
      return;
    }
    const TPoint P = Clear[std::size_t(Slot)];
    const std::int32_t X = Clamp32(P.X - OX), Y = Clamp32(P.Y - OY);
    if (Icons) DIBCanvas.CopyFrom(X, Y, Cell, *Icons, false);
    if (!Text.empty()) {
      Font.SetColor(CarriedArmy ? CarriedArmyColor : clWhite);
      // The count is drawn CountDrop pixels below the icon.
      Canvas.TextOut(X, Clamp32(std::int64_t(Y) + CountDrop), " " + Text + "  ");
    }
    ++Slot;
  };

  // Factories always take the first slot, even at zero, which shows "0".
  Entry(isFactories, 0, 0, IntToStr(Zone.GetFactories()), false);
  if (Zone.GetRichResources() > 1) Entry(isRichResources, 0, 0, IntToStr(Zone.GetRichResources()), false);
  // With the coastal-ports or every-zone-airfield option, the port or airfield icon is not drawn.
  if (!Engine.HasEngineOption(eoCoastalPorts) && Zone.IsPort()) Entry(isPort, 0, 0, "", false);
  if (!Engine.HasEngineOption(eoEveryZoneAirfield) && Zone.IsAirfield()) Entry(isAirfield, 0, 0, "", false);
  if (Visible) {
    if (Zone.GetRocketSite()) Entry(isRocketSite, 0, 0, "", false);
    const int Majors = Engine.GetMajorCount();
    // The first Majors rows, up to the nation count, draw in their nation's colour row of the
    // sheet. Other rows are skipped, except MinorTallyRow, which draws in the minor row; GetTally
    // takes the row, the sheet takes SheetRow.
    for (int Row = 0; Row < TallyRowCount; ++Row) {
      std::int32_t SheetRow = MinorTallyRow;
      if (Row < Majors && Row < Engine.GetNationCount()) {
        SheetRow = Engine.GetNation(Row)->GetColorSlot();
      } else if (Row != MinorTallyRow) {
        continue;
      }
      // A colour slot past the sheet's rows draws no tallies for that nation.
      if (SheetRow >= TallyRowCount) continue;
      for (int Type = 0; Type < UnitTypeCount; ++Type) {
        const std::uint16_t Tally = Zone.GetTally(Row, Type);
        if (Tally == 0) continue;
        // Armies in a sea zone are counted as carried and shown in their own colour.
        const bool Carried = UnitTypes[std::size_t(Type)].Kind == ukArmy && Zone.GetSea() != 0;
        Entry(isTallies, Type, SheetRow, IntToStr(Tally), Carried);
      }
    }
  }
  // "[more]" needs at least one slot to hang under; it is drawn MoreDrop below the last slot,
  // black on yellow.
  if (Overflow && Slots > 0) {
    const TPoint Last = Clear.back();
    Font.SetColor(clBlack);
    Canvas.Brush().SetColor(MoreColor);
    Canvas.TextOut(Clamp32(Last.X - OX), Clamp32(Last.Y - OY + MoreDrop), "[more]");
  }
}
