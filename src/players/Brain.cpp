/*
 * Gives a script run its view of the game for one nation. Execute calls Prepare before the script,
 * and Prepare rebuilds the seen-unit list and its unit-to-index map from the engine. It also drops
 * brain-data entries that name units which are gone. GetUnit and IndexOfUnit read only these two
 * structures, so both find nothing when the player index is outside the engine's nations.
 */
#include "players/Brain.h"

#include "foundation/ListError.h"
#include "foundation/NumberText.h"

bool TBrenmoorBrain::Execute() {
  Prepare();
  return TScript::Execute();
}

void TBrenmoorBrain::Prepare() {
  // Both are cleared first, so that a bad player index or a missing engine leaves an empty list
  // and a null player rather than the previous run's.
  FSeenUnits.clear();
  FUnitIndex.clear();
  FPlayer = nullptr;
  if (FEngine && FPlayerIndex >= 0 && FPlayerIndex < FEngine->GetNationCount()) {
    FPlayer = FEngine->GetNation(FPlayerIndex);
    ForgetGoneUnits();
    for (int I = 0; I < FEngine->GetUnitCount(); ++I) {
      TUnit* Unit = FEngine->GetUnit(I);
      if (Unit->IsVisibleTo(FPlayer)) {
        FUnitIndex.emplace(Unit, static_cast<std::int32_t>(FSeenUnits.size()));
        FSeenUnits.push_back(Unit);
      }
    }
  }
}

TUnit* TBrenmoorBrain::GetUnit(std::int32_t I) const {
  if (I < 0 || I >= UnitCount()) throw EListError::IndexOutOfBounds(I);
  return FSeenUnits[static_cast<std::size_t>(I)];
}

std::int32_t TBrenmoorBrain::IndexOfUnit(const TUnit* Unit) const {
  if (!Unit) return -1;
  const auto It = FUnitIndex.find(Unit);
  return It == FUnitIndex.end() ? -1 : It->second;
}

void TBrenmoorBrain::ForgetGoneUnits() {
  const TBrenmoorEngine& Engine = *FEngine;
  FPlayer->GetBrainDataList().DeleteIf([&Engine](const std::string& Name) {
    const auto ID = TryStrToInt(Name);
    // Only a name that is a unit's identifier as the scripts write it (IntToStr) is that unit's.
    return ID && *ID >= 0 && *ID < Engine.GetUnits().NextID() && IntToStr(*ID) == Name && !Engine.GetUnitByID(*ID);
  });
}
