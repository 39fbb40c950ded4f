#pragma once
// Where the land zones' labels stand. The game draws a land zone's label from the zone's first
// corner rightwards and down: the capital icon of a major power's capital, " name ",
// " industry " and " R resources ", one after the other in "Small Fonts" at size 7. The map
// compiler starts each land zone's corner list where this box lies inside its zone and clear of
// the labels of other zones as far as it can: at one of its corners, or at a corner it adds on
// one of its edges (on the line, so the zone's shape and pixels stay the same); the validator
// measures how well the labels of a map set sit and how well they could.
//
// The box is measured with the game's own font library. Industry and resources change in a
// game, so the box carries two digits for each, which most zones show at most.
//
// Below the label the game fills the grid slots of every zone with icons, each with its count
// under it, and "[more]" under the last slot when they run out; the validator counts the labels
// those of any zone would cover with all its slots filled, and the labels whose middle a click
// finds another zone at.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "WorldSource.h"
#include "foundation/Geometry.h"
#include "sprites/FontLibrary.h"

// The game's grid of unit slots: the first row this far below a zone's first corner, then
// steps across and down (as the map surface builds it).
struct TSlotGrid {
  std::int32_t MarginTop = 16;
  std::int32_t Width = 20;
  std::int32_t Height = 26;
};

// The width and height of a zone's label.
struct TLabelSize {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

class TLabelMeasure {
public:
  // The capital icon, one icon cell.
  static constexpr std::int32_t CapitalIconWidth = 20;
  static constexpr std::int32_t CapitalIconHeight = 16;

  // Measures with the faces of the font table in FontsFolder (raises EFontLibrary when it
  // cannot be read).
  explicit TLabelMeasure(const std::string& FontsFolder);
  // The label of a zone called Name, with the capital icon in front when CapitalIcon.
  TLabelSize Size(const std::string& Name, bool CapitalIcon);
  // The count under a slot's icon, of two digits as the labels carry, and the "[more]" tag.
  TLabelSize CountSize();
  TLabelSize MoreSize();

private:
  TFontLibrary FFonts;
};

// Whether the game draws the capital icon in front of the zone's label at the start: the zone
// is the capital of one of the seven major powers of 1939.
bool ShowsCapitalIcon(const std::string& Owner, bool Capital);

// The box of a label of the given size drawn at Corner.
TRect LabelBox(TPoint Corner, TLabelSize Size);

// The share (0 to 1) of the box's pixels whose middles lie inside the polygon.
double ShareInside(const std::vector<TPoint>& Polygon, const TRect& Box);

// The pixels two boxes share.
std::int64_t OverlapArea(const TRect& A, const TRect& B);

// The unit slots the game's grid finds in the polygon, its rows starting below corner 0.
int SlotCount(const std::vector<TPoint>& Polygon, const TSlotGrid& Grid = {});
// The same slots themselves, row by row as the game orders them.
std::vector<TPoint> GridSlots(const std::vector<TPoint>& Polygon, const TSlotGrid& Grid = {});

// What the game may draw over a zone's slots when every one is filled and more wait: each
// slot's icon and its count below it, and "[more]" under the last slot.
std::vector<TRect> SlotMarks(const std::vector<TPoint>& Slots, TLabelMeasure& Measure);

// The most pixels inside zone Zone of a map's Outlines that a box of the given size can hold
// when drawn from a point where the label may start: one of its corners, or a whole-pixel point
// on one of its edges where a corner may be added (it keeps the storm cover and the drawn
// outline of every zone with that edge, see KeepsStormCover), that leaves the zone at least
// MinSlots unit slots, or as many as any such point does if fewer.
std::int64_t RoomInside(const std::vector<std::vector<TPoint>>& Outlines, std::size_t Zone, TLabelSize Size, int MinSlots = 3,
                        const TSlotGrid& Grid = {});
// The same for a polygon alone.
inline std::int64_t RoomInside(const std::vector<TPoint>& Polygon, TLabelSize Size, int MinSlots = 3, const TSlotGrid& Grid = {}) {
  return RoomInside(std::vector<std::vector<TPoint>>{Polygon}, 0, Size, MinSlots, Grid);
}

// The smallest storm the game's rules make (as TStorm::SmallestWidth and SmallestHeight).
constexpr std::int32_t SmallestStormWidth = 200;
constexpr std::int32_t SmallestStormHeight = 100;

// Whether a corner added at P (on an edge of the polygon) leaves the zone's storm cover as it
// was: every storm the rules can make that holds P also holds one of the polygon's corners.
// A zone is under a storm when one of its corners lies in the storm's rectangle.
bool KeepsStormCover(const std::vector<TPoint>& Polygon, TPoint P);

// Starts every land zone's corner list where its label sits best: the most of the box inside
// the zone, with a heavy penalty for covering another label, for a label covered by any zone's
// slot marks (SlotMarks) and for the zone's own marks covering another label, a bonus for
// reaching 90% and one for the box's middle lying on the zone, keeping at least MinSlots unit slots (or as many as its best start gives, if fewer). The
// start is one of the zone's corners, or a point on one of its edges that is added as a corner
// to this zone and to the zone on the other side of that edge, when it sits strictly better
// than every corner and keeps both zones' storm cover (see KeepsStormCover) and drawn outline.
// The added corner lies on the edge, so no pixel of any zone changes and the shared edges
// still match. Zones choose from the smallest to the largest, as the small ones have the
// fewest good places, then choose again among all the others' labels, alone and two
// neighbours together, until none moves; ties keep the earlier corner, so a label that sits
// well already stays where it is. Sea zones have no label but choose their start among their
// corners too, where their slots' marks cover the fewest labels.
void PlaceLabels(TWorldMap& World, TLabelMeasure& Measure, int MinSlots = 3, const TSlotGrid& Grid = {});

// At least 90%, counted in whole pixels so that no rounding decides it.
inline bool NinetyPercent(std::int64_t Part, std::int64_t Whole) { return Whole > 0 && Part * 10 >= Whole * 9; }

// How one land zone's label sits on a map set: the share of its box inside the zone and the
// other land zones whose labels it overlaps, the zones whose slot marks cover it and the zone a
// click on its middle finds.
struct TLabelFit {
  int Zone = 0;
  std::string Name;
  double Inside = 0;
  // The box's pixels and those of them inside the zone.
  std::int64_t BoxPixels = 0;
  std::int64_t InsidePixels = 0;
  // The most pixels inside that the box could hold drawn from any point of the outline where
  // the label may start (RoomInside): the zone has room for its label when that is at least 90%
  // of the box.
  std::int64_t RoomPixels = 0;
  // Whole percent inside, rounded down, and the same of the room.
  int Percent() const { return BoxPixels > 0 ? int(InsidePixels * 100 / BoxPixels) : 0; }
  int RoomPercent() const { return BoxPixels > 0 ? int(RoomPixels * 100 / BoxPixels) : 0; }
  bool WellInside() const { return NinetyPercent(InsidePixels, BoxPixels); }
  bool HasRoom() const { return NinetyPercent(RoomPixels, BoxPixels); }
  std::vector<int> Overlaps;
  std::vector<int> CoveredBy;
  // The zone the map's hit test finds at the middle of the box, -1 for none.
  int CentreZone = -1;
  bool CentreOnZone() const { return CentreZone == Zone; }
};

struct TLabelReport {
  std::vector<TLabelFit> Zones;
  // Land zones with at least 90% of the label inside, and pairs of overlapping labels.
  int WellInside = 0;
  int OverlapPairs = 0;
  // Land zones with room for their label, and how many of them have it at least 90% inside.
  int WithRoom = 0;
  int WithRoomWellInside = 0;
  // Land zones whose label some zone's slot marks cover, and those whose label's middle lies
  // on the zone itself.
  int CoveredByIcons = 0;
  int CentresOnOwnZone = 0;
  // Slots, of any zone, whose icon, count or "[more]" (every slot filled) falls on another
  // zone's slot marks or label.
  int SlotsOverOthers = 0;
  // The names of all the zones measured, labelled or not, by their numbers.
  std::map<int, std::string> Names;
};

// One land zone of a map set: its number on the map, name, corners as stored, whether it shows
// the capital icon, and its grid slots (when empty, those of Grid below its first corner).
struct TLabelZone {
  int Zone = 0;
  std::string Name;
  std::vector<TPoint> Points;
  bool CapitalIcon = false;
  std::vector<TPoint> Slots;
};

// A zone without a label around the labels (a sea zone): its number, name, outline and grid slots
// (when empty, those of Grid below its first corner).
struct TUnlabelledZone {
  int Zone = 0;
  std::string Name;
  std::vector<TPoint> Points;
  std::vector<TPoint> Slots;
};

// The slots of each zone (by the order of Zones) whose marks, with every slot filled, fall on
// another zone's slot marks (SlotMarks) or on one of Labels (the label boxes by zone, an empty
// box for none): for each zone the indexes of those slots.
std::vector<std::vector<std::size_t>> SlotsOverOthers(const std::vector<std::vector<TPoint>>& Slots,
                                                      const std::vector<TRect>& Labels, TLabelMeasure& Measure);

// The map's hit test: the number of the zone a click at a point finds, -1 for none.
using TZoneAt = std::function<int(TPoint)>;

// Also measures each zone's room for its label (RoomInside with MinSlots and Grid), among the
// land zones and Others, whose edges they share; the slot marks of every zone over each label;
// and the zone ZoneAt finds at the middle of each label (without ZoneAt, the first of Zones
// and then Others whose polygon holds it).
TLabelReport MeasureLabels(const std::vector<TLabelZone>& Zones, TLabelMeasure& Measure, int MinSlots = 3,
                           const TSlotGrid& Grid = {}, const std::vector<TUnlabelledZone>& Others = {},
                           const TZoneAt& ZoneAt = {});
