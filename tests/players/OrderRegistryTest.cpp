// Every game function is registered under its declaration: the registry's function takes the
// declaration's parameters and gives its result, and is the module's, not a built-in.
#include <gtest/gtest.h>

#include "players/ScriptModule.h"

namespace {

TEST(OrderRegistry, EveryGameFunctionIsRegisteredUnderItsDeclaration) {
  // Registering refuses a name twice and a built-in's name: the module's making would raise.
  TdmScript Module;
  ASSERT_GT(Module.GameFunctionCount(), 0);
  for (std::int32_t I = 0; I < Module.GameFunctionCount(); ++I) {
    const std::string& Declaration = Module.GameFunction(I).Declaration();
    TFunc Probe;
    Probe.SetDeclaration(Declaration);
    const TFunction* F = Module.GetFuncs().FindFunction(Probe.Name());
    ASSERT_NE(F, nullptr) << Declaration;
    EXPECT_NE(F->Funcs(), nullptr) << Declaration << " is a built-in";
    ASSERT_EQ(F->PatternCount(), 1) << Declaration;
    EXPECT_EQ(F->Pattern(0), Probe.Patterns()[0]) << Declaration;
    EXPECT_EQ(F->ResultType(), Probe.ResultType()) << Declaration;
  }
}

}  // namespace
