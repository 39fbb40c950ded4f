/*
 * Runs one impulse in three phases that share the engine's impulse number. BeforeImpulse stores
 * the held number, keeps the date as it was, advances it and resets per-impulse state. The middle
 * phase is the host running its queued orders or a guest replaying the host's records.
 * AfterImpulse reads the number BeforeImpulse stored, runs the upkeep, visibility and map work,
 * then moves on to the next number. Callers that drive the phases one by one, rather than through
 * RunHostImpulse or RunGuestImpulse, must keep this order.
 */
#include "engine/ImpulseSteps.h"

#include <algorithm>

#include "engine/FieldRanges.h"
#include "engine/SupplyRules.h"
#include "engine/UpkeepRules.h"

namespace {

// The impulse counter stays within what a saved game holds (an impulse number from a host's
// message may lie anywhere); a game that reaches the last impulse stays at it.
std::int32_t HeldImpulse(std::int64_t Impulse) {
  // Widened to 64 bits before clamping, so any 32-bit input lands in range. An input below the
  // minimum becomes the minimum and one above the maximum becomes the maximum.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(Impulse, FieldRange::Impulse.Min, FieldRange::Impulse.Max));
}

}  // namespace

TDateTime BeforeImpulse(TBrenmoorEngine& Engine, std::int32_t Impulse, bool Host, const TImpulseHooks& Hooks) {
  Engine.SetImpulse(HeldImpulse(Impulse));
  const TDateTime Shown = Engine.GetDate();
  Engine.AdvanceDate();
  // The hook gets Impulse as passed, not the clamped number the engine took.
  if (Host && Hooks.OnComputerTurn) Hooks.OnComputerTurn(&Engine, Impulse);
  Engine.Upkeep().BeginImpulse();
  return Shown;
}

void ProcessOrders(TBrenmoorEngine& Engine) { Engine.ProcessImpulse(); }

void ReplayChange(TBrenmoorEngine& Engine, const std::string& Record) { Engine.ApplyStateChange(Record); }

void ReplayChanges(TBrenmoorEngine& Engine, const std::vector<std::string>& Records) {
  for (const std::string& Record : Records) ReplayChange(Engine, Record);
}

void AfterImpulse(TBrenmoorEngine& Engine, const TImpulseHooks& Hooks) {
  const std::int32_t Impulse = Engine.GetImpulse();
  Engine.Supply().SupplyUpkeep();
  Engine.Upkeep().UpdateVisibility(Impulse);
  if (Hooks.OnMapWork) Hooks.OnMapWork(&Engine, Impulse);
  Engine.Upkeep().EndImpulseUpkeep(Impulse);
  // Adding in 64 bits keeps Max + 1 from overflowing; the clamp then brings it back to Max, so the
  // counter stops there.
  Engine.SetImpulse(HeldImpulse(std::int64_t{Impulse} + 1));
}

TDateTime RunHostImpulse(TBrenmoorEngine& Engine, std::int32_t Impulse, const TImpulseHooks& Hooks) {
  const TDateTime Shown = BeforeImpulse(Engine, Impulse, true, Hooks);
  if (Hooks.OnCollectOrders) Hooks.OnCollectOrders(&Engine, Impulse);
  ProcessOrders(Engine);
  AfterImpulse(Engine, Hooks);
  return Shown;
}

TDateTime RunGuestImpulse(TBrenmoorEngine& Engine, std::int32_t Impulse, const std::vector<std::string>& Records,
                          const TImpulseHooks& Hooks) {
  const TDateTime Shown = BeforeImpulse(Engine, Impulse, false, Hooks);
  ReplayChanges(Engine, Records);
  AfterImpulse(Engine, Hooks);
  return Shown;
}
