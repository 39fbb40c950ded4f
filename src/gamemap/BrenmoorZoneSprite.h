#pragma once
// The sprite of a game zone on the map: the zone sprite of the map surface bound to the rules
// engine's zone, drawing the game's state over the outline each frame. An embattled zone's
// outline shakes by up to a pixel; borders with a border defence carry a band of blocks, denser
// for higher levels; a land zone's label gives its name, industry and resources; the zone's
// grid slots fill with icons (factories, rich resources, port, airfield, rocket site and every
// nation's unit tallies), with "[more]" under the last slot when they run out.
//
// The icons come from seven icon sheets shared by every zone sprite (LoadIconCanvases): cells
// of 20 x 16 pixels, copied opaque into the frame. Only texts use the painter.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sprites/Bitmap.h"
#include "sprites/ZoneSprite.h"

class TBrenmoorZone;
class TCanvas;
class TDIBCanvas;

// The icon sheets in the order LoadIconCanvases takes them.
enum TIconSheet : std::uint8_t {
  isFactories,
  isRichResources,
  isTallies,
  isCapital,
  isPort,
  isAirfield,
  isRocketSite,
  IconSheetCount
};

class TBrenmoorZoneSprite : public TZoneSprite {
public:
  static constexpr std::int32_t CellWidth = 20;
  static constexpr std::int32_t CellHeight = 16;
  // The labels' and counts' font.
  static constexpr const char* FontName = "Small Fonts";
  static constexpr std::int32_t FontSize = 7;
  // A count stands this far below its slot; "[more]" this far below the last slot.
  static constexpr std::int32_t CountDrop = 15;
  static constexpr std::int32_t MoreDrop = 20;

  // The sprite of the game zone, which must outlive it.
  explicit TBrenmoorZoneSprite(TBrenmoorZone& Zone);

  // What a filled slot draws: its icon with its count below (the count of two digits, " 00  ",
  // CountWidth x CountHeight in the labels' font), and "[more]" (MoreWidth wide) under the last.
  struct TSlotMarks {
    std::int32_t CountWidth = 0;
    std::int32_t CountHeight = 0;
    std::int32_t MoreWidth = 0;
    // The box the icon and the count of the slot at P take, and that of "[more]" under it.
    TRect Footprint(TPoint P) const;
    TRect More(TPoint P) const;
  };
  // The grid slots of Zone that the icons fill: those whose icon and count lie wholly inside
  // the zone, so that no zone's icons fall on another's; the last of them also holds "[more]"
  // inside (later slots are left out until one does).
  static std::vector<TPoint> SlotsInside(const TZone& Zone, const TSlotMarks& Marks);
  // Leaves out of Slots those whose icon and count would fall on one of Labels (other zones'
  // names), and the last ones while "[more]" under the last would.
  static void KeepClearOf(std::vector<TPoint>& Slots, const std::vector<TRect>& Labels, const TSlotMarks& Marks);
  // A zone shows at least its factories and a force or two: when fewer than Least slots are
  // clear, Slots takes those other grid slots of the zone whose marks (icon, count and
  // "[more]") meet nothing of Taken (the slots and names of the zones around) and stay most on
  // it, until it has Least or no such slot is left; their marks may reach beyond the zone but
  // never onto another's marks. In grid order.
  static constexpr int LeastSlots = 3;
  static void TopUp(std::vector<TPoint>& Slots, const TZone& Zone, const TSlotMarks& Marks,
                    const std::vector<TRect>& Taken = {}, int Least = LeastSlots);
  // Adds to To the marks of a zone's filled Slots: each icon and count, and "[more]" under the
  // last one, or under each one when MoreUnderEach (slots of which any may come last).
  static void AddMarks(std::vector<TRect>& To, const std::vector<TPoint>& Slots, const TSlotMarks& Marks,
                       bool MoreUnderEach);
  // The marks of a zone around, as a zone short of slots keeps clear of them: of a zone Before
  // it on the map its filled Slots, of one after it its Slots inside (SlotsInside).
  static void AddNeighbourMarks(std::vector<TRect>& To, const std::vector<TPoint>& Slots, const TSlotMarks& Marks,
                                bool Before);
  // The slots a zone fills, the game's frame and the map checker alike: of Inside (its
  // SlotsInside) those clear of the names around it (KeepClearOf); when fewer than LeastSlots
  // are, topped up (TopUp) clear of those names and of what MarksAround adds to them (the
  // zones around, by AddNeighbourMarks).
  static std::vector<TPoint> ChooseSlots(const TZone& Zone, std::vector<TPoint> Inside, const std::vector<TRect>& Names,
                                         const TSlotMarks& Marks,
                                         const std::function<void(std::vector<TRect>& Taken)>& MarksAround);
  // The slots the zone last filled (or would have: a zone around works them out first when
  // it needs them), in map coordinates, and the size of the marks they were found for; empty
  // before either.
  const std::vector<TPoint>& FilledSlots() const { return FFilled; }
  const TSlotMarks& FilledMarks() const { return FMarks; }
  // The other zones of Zone's map whose bounds come within Reach of its bounds.
  static std::vector<const TZone*> NearbyZones(const TZone& Zone, std::int32_t Reach);
  // How far a name may reach from its zone's bounds onto others.
  static constexpr std::int32_t LabelReach = 200;

  // The icon sheets from seven pictures, in TIconSheet order (each copied: the pictures need
  // not stay). Each width must be a multiple of 4 and 8 bits per pixel (else EDIBCanvas /
  // EInvalidWidth, and the sheets stay as they were); each sheet's transparent colour is its
  // picture's bottom-left pixel.
  static void LoadIconCanvases(const std::array<const TBitmap*, IconSheetCount>& Images);
  // The seven sheets from the artwork of the program folder (GameArt::IconSheets under
  // Folder); raises EBitmap naming a file that cannot be read.
  static void LoadIconCanvasesFromFolder(const std::string& Folder);
  // Forgets the sheets: zones draw no icons (their counts and labels still show).
  static void ClearIconCanvases();
  // Sheet I, or nullptr before the sheets are loaded.
  static const TDIBCanvas* IconCanvas(TIconSheet Sheet);

  TBrenmoorZone& GetGameZone() const { return *FGameZone; }
  // The box of the name, industry and resources the last frame drew for the zone, in map
  // coordinates (empty for a sea zone or a zone without a label); the overlay keeps its
  // marks and banner off it.
  const TRect& LabelBox() const { return FLabelBox; }

  // The owner's colour; the outline shaken by Random(3) - 1 on each axis (the effects'
  // generator) while the zone is embattled; then the border-defence bands.
  void DrawOutline(TCanvas& Canvas, TDIBCanvas& DIBCanvas) override;
  // The land zone's label, then the icons in the grid slots and "[more]".
  void DrawLabel(TCanvas& Canvas, TDIBCanvas& DIBCanvas) override;

  // Points walked between two blocks of a border-defence band: (5 - level) x 5 for levels 1
  // to 4; a level outside them draws as the nearest of them (a damaged or a future value
  // never gives a step of 0 or less).
  static std::int32_t BandStep(std::int32_t Level);

private:
  void DrawBands(TDIBCanvas& DIBCanvas);
  void DrawZoneLabel(TCanvas& Canvas, TDIBCanvas& DIBCanvas, bool Visible);
  void DrawIcons(TCanvas& Canvas, TDIBCanvas& DIBCanvas, bool Visible);
  // Finds the slots inside the zone and the sprites around it, for counts of the size Marks.
  void Prepare(const TSlotMarks& Marks);
  // The slots this frame fills (kept for the zones around), once prepared.
  const std::vector<TPoint>& FillSlots();

  TBrenmoorZone* FGameZone;
  TRect FLabelBox;
  // The slots inside the zone, worked out once for the grid of that many slots.
  std::vector<TPoint> FSlotsInside;
  int FSlotsInsideOf = -1;
  TSlotMarks FMarks;
  // The slots the zone last filled (or would have), once it has worked them out.
  std::vector<TPoint> FFilled;
  bool FFilledKnown = false;
  // The sprites of the zones whose names may reach onto this one.
  std::vector<TBrenmoorZoneSprite*> FNearby;
};
