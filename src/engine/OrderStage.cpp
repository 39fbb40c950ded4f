// One impulse on the machine that runs the rules, and its order stage: every queued order
// record, checked against the user who sent it, becomes the units' orders, the zones' builds
// and the nations' choices (the rules of each order are in OrderRules.cpp), each effect going
// out as a change record for the other machines. A record that the rules refuse changes
// nothing; it is logged with its sender and reason, and a person whose order it was is told.
// The order stage draws no random number: the draws of an impulse come in the units' steps and
// the end-of-impulse stages.
#include <algorithm>

#include "engine/BrenmoorEngine.h"
#include "engine/EndOfImpulseRules.h"
#include "engine/ExecutionRules.h"
#include "engine/OrderRecord.h"
#include "engine/OrderRules.h"
#include "engine/UnitRules.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"

void TBrenmoorEngine::OrderStage() {
  FPendingRandomEvent = nullptr;
  for (TUnit* Unit : FUnits) Unit->ResetImpulseState();
  // The records are taken first: a handler that runs at a pending-message point and queues
  // more orders queues them for the next impulse.
  for (const TQueuedOrder& Order : TakeOrders()) {
    ProcessPendingMessages();
    const OrderRules::TOrderJudgement Judged = OrderRules::Judge(*this, Order.Record, Order.Sender);
    TOrderRefusal Why = Judged.Refusal;
    if (Why == TOrderRefusal::None) Why = ApplyOrder(Order.Record);
    // A person's order that the rules refuse now (the game moved on since the click, or the
    // record broke a rule) changes nothing; the player hears why, without a dialog in the way.
    if (Judged.Player && OnOrderRefused)
      OnOrderRefused(this, Judged.Player, "An order was not carried out: " + std::string(OrderRefusalText(Why)));
    // The log names who sent the order and shows its record printable and cut short: a record
    // comes from the network and may hold any byte, a NUL included, and any length.
    if (Why != TOrderRefusal::None && FLogRefusals)
      FRefusalLog.push_back(ShownText(Order.Sender, 40) + ": " + ShownText(Order.Record, 200) +
                            " refused: " + std::string(OrderRefusalText(Why)));
  }
}

void TBrenmoorEngine::ProcessImpulse() {
  TImpulseRun Run(*this);
  const std::int32_t Impulse = GetImpulse();
  OrderStage();
  Execution().ExecuteUnits(Impulse);
  const TMapExtent Extent = FZoneMap ? FZoneMap->GetExtent() : TMapExtent{};
  EndOfImpulse().EndOfImpulseStages(Impulse, Extent.Width, Extent.Height);
}

TOrderRefusal TBrenmoorEngine::ApplyOrder(const std::string& Record) { return OrderRules::Apply(*this, Record); }

void TBrenmoorEngine::SetRefusalLog(bool Value) {
  FLogRefusals = Value;
  FRefusalLog.clear();
}

void TBrenmoorEngine::LoadShip(bool Transport, TBrenmoorZone* At, TUnit* Ship, const std::string& IDs) {
  std::int32_t Room = Transport ? Ship->GetTransportRoom() : Ship->GetCarrierRoom();
  for (TTokenReader List(IDs); !List.AtEnd() && Room > 0;) {
    TUnit* U = GetUnitByID(StrToIntDef(List.Next('#'), -1));
    if (!U || U == Ship) continue;
    const std::int32_t Size = Transport ? U->GetTransportWeight() : U->GetTotalCount();
    if (Size <= Room) {
      if (Transport) {
        U->SetDestinationZone(Ship->GetZone());
        U->SetDestinationUnit(Ship);
        U->SetOrder(ordEmbark);
        SendUnitOrder(U);
      } else {
        U->SetOrder(ordNone);
        SendUnitOrder(U);
        U->JoinBase(Ship);
        U->MoveToZone(At, mmReplay);
      }
      Room -= Size;
      continue;
    }
    // Too big for what is left: as much of it as fits is split off and goes aboard.
    std::string Counts;
    bool Any = false;
    for (int T = 0; T < UnitTypeCount; ++T) {
      std::int32_t N = 0;
      const std::int32_t Weight = UnitTypes[static_cast<std::size_t>(T)].Weight;
      for (int Piece = 0; Piece < U->GetCount(T); ++Piece) {
        if (Transport) {
          if (Weight > 0 && Weight <= Room) {
            Room -= Weight;
            ++N;
          }
        } else if (Room > 0) {
          Room -= 1;
          ++N;
        }
      }
      Any = Any || N > 0;
      Counts += IntToStr(N) + "#";
    }
    // The part that fits stays behind when no new unit may be made (no identifier left, a
    // unit limit reached).
    if (!Any || !UnitRules().DivideRefusal(U, Counts).empty()) continue;
    AddUnitChange(U, chUnitDivided, Counts, ZoneIndexOrNone(Ship->GetZone()), Ship->ID);
    UnitRules().DivideUnit(U, Counts, Ship);
  }
}

void TBrenmoorEngine::RenameUnit(TUnit* Unit, const std::string& Name) {
  Unit->SetCustomName(Name);
  for (TUnit* Other : FUnits)
    if (Other->GetDestinationUnit() == Unit) Other->RefreshDestinationUnitName();
}
