// The drift of hostile relations in a zone as its rule reads: every ordered pair of the zone's
// units, one after another. The engine takes the zone's nations pair by pair with the same
// draws; the tests compare the two and the benchmarks time them side by side.
#pragma once

#include "engine/BrenmoorEngine.h"
#include "engine/DiplomacyRules.h"

namespace kit {

inline void DriftPairByPair(TBrenmoorEngine& Engine, TBrenmoorZone* Zone) {
  for (int I = 0; I < Zone->GetUnitCount(); ++I) {
    TUnit* First = Zone->GetUnit(I);
    TNation* A = First->GetOwner();
    for (int J = 0; J < Zone->GetUnitCount(); ++J) {
      TUnit* Second = Zone->GetUnit(J);
      TNation* B = Second->GetOwner();
      if (!A || !B || A == B) continue;
      const int Relation = A->GetRelation(B);
      if (Relation == 100 || Relation == -100) continue;
      if (First->CanAttack(Second)) Engine.Diplomacy().DriftRelation(A, B, -100);
    }
  }
}

}  // namespace kit
