/*
 * Compiles a script text in a test brain while the module's live state is set aside and then put
 * back. TestCompileScript first turns away texts over MaxScriptFileBytes. It then takes a
 * TModuleSnapshot, which copies the module's current brain, engine, unit, zone, patrol data, merge
 * list, random generator, sinks and stopped flag, and clears the pointers and sinks. The
 * snapshot's destructor writes all of these back when TestCompileScript returns, after the result
 * is built. Failures come back as a message, and script errors also carry a position.
 */
#include "players/ScriptTestCompile.h"

#include "foundation/NumberText.h"
#include "players/ScriptModule.h"
#include "script/ScriptExceptions.h"

namespace {
// The module's state that a constant's game function could change, kept while the test brain
// compiles and given back afterwards.
class TModuleSnapshot {
public:
  explicit TModuleSnapshot(TdmScript& Module)
      : FModule(Module),
        FBrain(Module.CurrentBrain),
        FEngine(Module.CurrentEngine),
        FUnit(Module.CurrentUnit),
        FZone(Module.CurrentZone),
        FPatrolZones(Module.PatrolZones),
        FPatrolStart(Module.PatrolStart),
        FMergeList(Module.MergeList),
        FRandom(Module.GetRandom()),
        FOrderSink(Module.GetOrderSink()),
        FChatSink(Module.GetChatSink()),
        FStopped(Module.GetFuncs().Stopped()) {
    // With these cleared, code run by the compile finds no current brain, engine, unit or zone,
    // and no order or chat sink to reach.
    Module.CurrentBrain = nullptr;
    Module.CurrentEngine = nullptr;
    Module.CurrentUnit = nullptr;
    Module.CurrentZone = nullptr;
    Module.SetOrderSink(nullptr);
    Module.SetChatSink(nullptr);
  }
  ~TModuleSnapshot() {
    FModule.CurrentBrain = FBrain;
    FModule.CurrentEngine = FEngine;
    FModule.CurrentUnit = FUnit;
    FModule.CurrentZone = FZone;
    // The vectors are moved back, so the snapshot is spent once it has restored the module.
    FModule.PatrolZones = std::move(FPatrolZones);
    FModule.PatrolStart = FPatrolStart;
    FModule.MergeList = std::move(FMergeList);
    FModule.GetRandom() = FRandom;
    FModule.SetOrderSink(FOrderSink);
    FModule.SetChatSink(FChatSink);
    FModule.GetFuncs().SetStopped(FStopped);
  }
  TModuleSnapshot(const TModuleSnapshot&) = delete;
  TModuleSnapshot& operator=(const TModuleSnapshot&) = delete;

private:
  TdmScript& FModule;
  TBrenmoorBrain* FBrain;
  TBrenmoorEngine* FEngine;
  TUnit* FUnit;
  TBrenmoorZone* FZone;
  std::vector<std::int32_t> FPatrolZones;
  std::int32_t FPatrolStart;
  std::vector<TUnit*> FMergeList;
  TRandomGenerator FRandom;
  TOrderSink* FOrderSink;
  TScriptChatSink* FChatSink;
  bool FStopped;
};
}  // namespace

TTestCompileResult TestCompileScript(TdmScript& Module, TBrenmoorBrain& Brain, const std::string& Text) {
  TTestCompileResult Result;
  if (Text.size() > TdmScript::MaxScriptFileBytes) {
    // As a computer player refuses such a file, unread: its compile would take memory in
    // proportion.
    Result.Message = "The script is " + IntToStr(static_cast<std::int64_t>(Text.size())) + " bytes long, more than the " +
                     IntToStr(static_cast<std::int64_t>(TdmScript::MaxScriptFileBytes)) + " bytes (1 MiB) a script may have.";
    return Result;
  }
  // Declared before the brain is touched, so every path after it (a compile, a caught exception)
  // leaves with the module restored.
  const TModuleSnapshot Kept(Module);
  Brain.SetFunctions(&Module.GetFuncs());
  Brain.SetBrenmoorEngine(nullptr);
  Brain.SetExceptions(true);
  Brain.SetText(Text);
  try {
    Result.Ok = Brain.Compile();
    // A false return leaves Position at its default and only sets this message.
    if (!Result.Ok) Result.Message = "The script is busy and was not compiled";
  } catch (const EScriptError& E) {
    Result.Position = E.Position();
    Result.Message = ScriptErrorText(E.what(), E.Position());
  } catch (const std::exception& E) {
    Result.Message = E.what();
  }
  return Result;
}
