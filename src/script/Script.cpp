/*
 * Compiles a script's text into a tree of calls to registered functions and runs that tree.
 * TParser reads the tokens front to back and makes a TFuncExpr for every statement and operator.
 * It evaluates operators on constants at once and keeps nesting within MaxNesting both while it
 * recurses (TLevel) and in the finished tree (SetDepth). TScript::Compile clears the named items,
 * adds the built-in constants, checks the whole text and hands the tokens to the parser; Execute
 * compiles when needed and evaluates the root. Both run under guards that set the compiling or
 * running flag and count steps against the registry, and HandleError either rethrows or shows the
 * error.
 */
#include "script/Script.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "foundation/NumberText.h"
#include "script/ScriptTokenizer.h"

namespace {

// The text names the limit literally, so the static_assert below stops the build if MaxNesting
// changes without it.
const char* const NestingTooDeep = "Script nested too deeply (more than 500 levels)";
static_assert(TScript::MaxNesting == 500, "the message names the limit");

// The recursive-descent parser of one compile. It reads the tokens from the front; every
// node stands at the last token position at the moment it is made unless said otherwise.
class TParser {
public:
  TParser(TScript& Script, TFuncs& Funcs, TTokenList& Tokens) : FScript(Script), FFuncs(Funcs), FTokens(Tokens) {}

  // Compile puts a ttScript token in front of the text, which is accepted first here; CONST
  // declarations are read only before the first statement.
  std::unique_ptr<TFuncExpr> Program() {
    FTokens.Accept(ttScript);
    // The root belongs to no place in the text, hence position -1.
    auto Root = MakeCall("SCRIPT", -1);
    while (FTokens.Accept(ttConst)) ConstantDeclaration();
    while (!FTokens.Empty()) {
      Root->AddArg(Statement());
      // Statements must be separated by semicolons; the last one may lack it at the end of the
      // tokens, while "a:=1 b:=2" is an error.
      if (!FTokens.Accept(ttSemicolon) && !FTokens.Empty()) Error(smSemicolonExpected);
    }
    // Finishing the root last checks the depth of the whole tree.
    Finish(*Root);
    return Root;
  }

private:
  // Counts the parser's own recursion, which nested brackets and blocks drive.
  class TLevel {
  public:
    explicit TLevel(TParser& P) : FParser(P) {
      if (++FParser.FLevel > TScript::MaxNesting) FParser.FTokens.RaiseSyntaxError(NestingTooDeep);
    }
    ~TLevel() { --FParser.FLevel; }
    TLevel(const TLevel&) = delete;
    TLevel& operator=(const TLevel&) = delete;

  private:
    TParser& FParser;
  };

  [[noreturn]] void Error(TScriptMessage Id) const { FTokens.RaiseSyntaxError(ScriptMessageText(Id)); }

  std::unique_ptr<TFuncExpr> MakeCall(const char* Name, std::int32_t Position) {
    return std::make_unique<TFuncExpr>(&FFuncs, Position, Name);
  }
  // The last token position is that of the keyword or name just read, so a node made right after
  // it stands there.
  std::unique_ptr<TFuncExpr> MakeCall(const char* Name) { return MakeCall(Name, FTokens.LastTokenPosition()); }

  // The depth of the tree below a node (kept in the node): evaluation recurses once per level.
  static std::int32_t Depth(const TExpr& E) {
    // Constants and variables are leaves of depth 1; the floor of 1 counts a node whose depth was
    // never set as one level.
    if (E.Kind() == ekConst || E.Kind() == ekVariable) return 1;
    return std::max(1, E.Depth());
  }
  static void SetDepth(TExpr& E, std::int32_t D) {
    // This catches depth that the parser builds without recursing: x+x+x... with 600 terms is a
    // left-grouped chain 600 nodes deep, made in one loop.
    if (D > TScript::MaxNesting) throw ESyntaxError(NestingTooDeep, E.Position());
    E.SetDepth(D);
  }
  // Records the depth of a call node whose arguments are all added.
  static void Finish(TFuncExpr& Node) {
    // Example: SET of a variable (1) and an x+y node (2) gets depth 3; an empty BEGIN gets 1.
    std::int32_t D = 0;
    for (const auto& A : Node.Args()) D = std::max(D, Depth(*A));
    SetDepth(Node, D + 1);
  }
  static std::unique_ptr<TExpr> Finished(std::unique_ptr<TFuncExpr> Node) {
    Finish(*Node);
    return Node;
  }

  // The first of Types that comes next, or 0.
  std::uint8_t NextOf(std::initializer_list<std::uint8_t> Types) {
    // Returning 0 as "none" relies on 0 not being one of the operator token types asked for.
    for (std::uint8_t T : Types)
      if (FTokens.IsNext(T)) return T;
    return 0;
  }

  // CONST name = expression ;
  void ConstantDeclaration() {
    std::string Name;
    if (FTokens.IsNext(ttIdentifier)) {
      Name = FTokens.FirstToken().Text;
      FTokens.RemoveFirst();
    }
    if (!FTokens.Accept(ttEqual)) Error(smEqualExpected);
    // Called for that side effect, so Empty sees whether a real token remains: "CONST x ="
    // followed only by blanks reports a missing name.
    FTokens.IsNext(0);  // drops the blanks
    if (FTokens.Empty()) Error(smNameExpected);
    // The value is computed during the compile, calls included, and fixed once; every later use of
    // the name gets a copy of it.
    TValue Value = Expression()->Evaluate();
    // The constant is added only after its expression was parsed; if the name is already taken (a
    // predefined constant, an earlier CONST), the first item still wins lookups.
    FScript.AddDataItem(std::make_unique<TConstant>(std::move(Name), std::move(Value)));
    if (!FTokens.Accept(ttSemicolon)) Error(smSemicolonExpected);
  }

  std::unique_ptr<TExpr> Statement() {
    TLevel Level(*this);
    if (FTokens.Accept(ttBegin)) {
      auto Node = MakeCall("BEGIN");
      // When the tokens run out before END, the empty statement made at the end of SimpleStatement
      // is followed by neither ";" nor END, so a missing END is reported as a missing semicolon.
      while (!FTokens.Accept(ttEnd)) {
        Node->AddArg(Statement());
        // A semicolon before END is optional.
        if (!FTokens.Accept(ttSemicolon) && !FTokens.IsNext(ttEnd)) Error(smSemicolonExpected);
      }
      return Finished(std::move(Node));
    }
    // A lone semicolon is consumed as an empty statement, compiled as an empty BEGIN.
    if (FTokens.Accept(ttSemicolon)) return Finished(MakeCall("BEGIN"));
    return SimpleStatement();
  }

  std::unique_ptr<TExpr> SimpleStatement() {
    if (FTokens.Accept(ttIf)) {
      // Taken before the condition and branches are read, so the node stands at IF and not at the
      // last token of its branches.
      const std::int32_t Position = FTokens.LastTokenPosition();
      auto Condition = Expression();
      if (!FTokens.Accept(ttThen)) Error(smThenExpected);
      auto Then = Statement();
      std::unique_ptr<TFuncExpr> Node;
      // The inner Statement tries ELSE first, so an ELSE belongs to the nearest IF.
      if (FTokens.Accept(ttElse)) {
        auto Else = Statement();
        Node = MakeCall("ELSE", Position);
        Node->AddArg(std::move(Condition));
        Node->AddArg(std::move(Then));
        Node->AddArg(std::move(Else));
      } else {
        Node = MakeCall("IF", Position);
        Node->AddArg(std::move(Condition));
        Node->AddArg(std::move(Then));
      }
      return Finished(std::move(Node));
    }
    if (FTokens.Accept(ttWhile)) {
      auto Node = MakeCall("WHILE");
      Node->AddArg(Expression());
      if (!FTokens.Accept(ttDo)) Error(smDoExpected);
      Node->AddArg(Statement());
      return Finished(std::move(Node));
    }
    if (FTokens.Accept(ttRepeat)) {
      // The node is made only after the body and the condition are read, so the REPEAT position is
      // kept here; the body waits in a vector because the loop reads argument 0 as its condition.
      const std::int32_t Position = FTokens.LastTokenPosition();
      std::vector<std::unique_ptr<TExpr>> Body;
      while (!FTokens.Accept(ttUntil)) {
        Body.push_back(Statement());
        if (!FTokens.Accept(ttSemicolon) && !FTokens.IsNext(ttUntil)) Error(smSemicolonExpected);
      }
      auto Condition = Expression();
      auto Node = MakeCall("REPEAT", Position);
      Node->AddArg(std::move(Condition));
      for (auto& S : Body) Node->AddArg(std::move(S));
      return Finished(std::move(Node));
    }
    if (FTokens.Accept(ttFor)) {
      // The arguments go in the order the For function reads them: variable, start, end, step,
      // body.
      auto Node = MakeCall("FOR");
      Node->AddArg(VariableReference());
      if (!FTokens.Accept(ttAssign)) Error(smAssignmentExpected);
      Node->AddArg(Expression());
      // The step is only ever +1 (TO) or -1 (DOWNTO), stored as a constant argument.
      std::int32_t Step = 0;
      if (FTokens.Accept(ttTo)) {
        Step = 1;
      } else if (FTokens.Accept(ttDownto)) {
        Step = -1;
      } else {
        Error(smToExpected);
      }
      Node->AddArg(Expression());
      Node->AddArg(std::make_unique<TConstExpr>(TValue(Step), FTokens.LastTokenPosition()));
      if (!FTokens.Accept(ttDo)) Error(smDoExpected);
      Node->AddArg(Statement());
      return Finished(std::move(Node));
    }
    FTokens.IsNext(0);  // drops the blanks
    // An assignment is told from a call by looking one token past the first for := or [.
    if (!FTokens.Empty() && (FTokens.IsNextButOne(ttAssign) || FTokens.IsNextButOne(ttOpenBracket))) {
      // So "5 := x" reports that a variable was expected.
      if (!FTokens.IsNext(ttIdentifier)) Error(smVariableExpected);
      auto Node = MakeCall("SET");
      Node->AddArg(VariableReference());
      if (!FTokens.Accept(ttAssign)) Error(smAssignmentExpected);
      Node->AddArg(Expression());
      return Finished(std::move(Node));
    }
    // Blanks after the last semicolon yield an empty statement here.
    if (FTokens.Empty()) return Finished(MakeCall("BEGIN"));
    if (!FTokens.IsNext(ttIdentifier)) Error(smNameExpected);
    return Call();
  }

  // name [ "(" [ expression { "," expression } ] ")" ], the name next.
  std::unique_ptr<TExpr> Call() {
    auto Node = MakeCall(FTokens.FirstToken().Text.c_str());
    FTokens.RemoveFirst();
    // "name" and "name()" both give a call without arguments.
    if (FTokens.Accept(ttOpenParen) && !FTokens.Accept(ttCloseParen)) {
      do {
        Node->AddArg(Expression());
      } while (FTokens.Accept(ttComma));
      if (!FTokens.Accept(ttCloseParen)) Error(smCloseParenExpected);
    }
    return Finished(std::move(Node));
  }

  // A two-operand operator node; evaluated at once when both operands are constants.
  std::unique_ptr<TExpr> Operator(const char* Name, std::int32_t Position, std::unique_ptr<TExpr> Left,
                                  std::unique_ptr<TExpr> Right) {
    // Decided before the operands move into the node.
    const bool Constant = Left->IsConstant() && Right->IsConstant();
    auto Node = MakeCall(Name, Position);
    Node->AddArg(std::move(Left));
    Node->AddArg(std::move(Right));
    // Depth is checked before folding; a folded node is evaluated now and thrown away, so an error
    // its evaluation raises surfaces during the compile. Example: 2*3+x folds 2*3 to 6 and keeps
    // the + as a call.
    Finish(*Node);
    if (!Constant) return Node;
    return std::make_unique<TConstExpr>(Node->Evaluate(), Position);
  }

  std::unique_ptr<TExpr> Expression() {
    TLevel Level(*this);
    auto Left = SimpleExpression();
    static constexpr struct {
      std::uint8_t Type;
      const char* Name;
    } Relations[] = {{ttEqual, "="},         {ttUnequal, "<>"}, {ttGreater, ">"},
                     {ttGreaterEqual, ">="}, {ttLess, "<"},     {ttLessEqual, "<="}};
    // Only one relation is taken: in a<b<c the second < is left to the caller.
    for (const auto& R : Relations)
      if (FTokens.Accept(R.Type)) {
        const std::int32_t Position = FTokens.LastTokenPosition();
        // The right side is a SimpleExpression, so relations bind more loosely than + and *.
        return Operator(R.Name, Position, std::move(Left), SimpleExpression());
      }
    return Left;
  }

  std::unique_ptr<TExpr> SimpleExpression() {
    auto Left = Term();
    for (;;) {
      // OR and XOR sit at the level of +, so a=1 or b=2 reads as a=(1 or b) and leaves =2
      // unparsed; comparisons joined by OR need brackets.
      const std::uint8_t Op = NextOf({ttPlus, ttMinus, ttOr, ttXor});
      if (Op == 0) return Left;
      // Consumes the operator NextOf found, so LastTokenPosition is the operator's own.
      FTokens.Accept(Op);
      const std::int32_t Position = FTokens.LastTokenPosition();
      const char* Name = Op == ttPlus ? "+" : Op == ttMinus ? "-" : Op == ttOr ? "OR" : "XOR";
      // Left becomes the new node each pass, so a-b-c is (a-b)-c.
      Left = Operator(Name, Position, std::move(Left), Term());
    }
  }

  std::unique_ptr<TExpr> Term() {
    auto Left = Factor();
    for (;;) {
      const std::uint8_t Op = NextOf({ttTimes, ttSlash, ttDiv, ttMod, ttAnd});
      if (Op == 0) return Left;
      FTokens.Accept(Op);
      const std::int32_t Position = FTokens.LastTokenPosition();
      // AND groups like *, so it binds tighter than any comparison.
      const char* Name = Op == ttTimes ? "*" : Op == ttSlash ? "/" : Op == ttDiv ? "DIV" : Op == ttMod ? "MOD" : "AND";
      Left = Operator(Name, Position, std::move(Left), Factor());
    }
  }

  // "-" and NOT: applied at once to a constant operand.
  std::unique_ptr<TExpr> Unary(const char* Name, TValue (*Fold)(const TValue&)) {
    // Unary is called right after the "-" or NOT was accepted, so this is the operator's position.
    const std::int32_t Position = FTokens.LastTokenPosition();
    // The operand is a Factor, so -a*b is (-a)*b and --x nests through Factor again.
    auto Operand = Factor();
    if (Operand->IsConstant()) {
      try {
        return std::make_unique<TConstExpr>(Fold(static_cast<TConstExpr&>(*Operand).Value()), Position);
      } catch (const EValueError& E) {
        // A value error from folding is reported as a runtime error at the operator.
        throw ERuntimeError(E.what(), Position);
      }
    }
    // Unary minus is the call "~", apart from the two-operand "-".
    auto Node = MakeCall(Name, Position);
    Node->AddArg(std::move(Operand));
    return Finished(std::move(Node));
  }

  std::unique_ptr<TExpr> Factor() {
    TLevel Level(*this);
    // Unary plus leaves no node.
    if (FTokens.Accept(ttPlus)) return Factor();
    if (FTokens.Accept(ttMinus)) return Unary("~", ValueNegate);
    if (FTokens.Accept(ttNot)) return Unary("NOT", ValueNot);
    // Brackets leave no node of their own; each adds about two levels (Factor and Expression)
    // toward MaxNesting.
    if (FTokens.Accept(ttOpenParen)) {
      auto E = Expression();
      if (!FTokens.Accept(ttCloseParen)) Error(smCloseParenExpected);
      return E;
    }
    if (FTokens.IsNext(ttIdentifier)) {
      const std::string& Name = FTokens.FirstToken().Text;
      // A registered function name is a call even without brackets, ahead of any constant or
      // variable of that name.
      if (FFuncs.FindFunction(Name)) return Call();
      // A name followed by "(" that is not a function is an unknown function, not a variable.
      if (FTokens.IsNextButOne(ttOpenParen)) FTokens.RaiseSyntaxError(ScriptMessage(smFunctionNotFound, Name));
      if (TConstant* C = FScript.FindConstant(Name)) {
        const std::int32_t Position = FTokens.LastTokenPosition();
        FTokens.RemoveFirst();
        // The constant's value is copied into the tree, so operators on it fold during the
        // compile.
        return std::make_unique<TConstExpr>(C->Value(), Position);
      }
      // Any other name is a variable, made on first sight by GetVariable.
      return VariableReference();
    }
    return Literal();
  }

  std::unique_ptr<TExpr> Literal() {
    if (FTokens.IsNext(ttStringLit)) {
      const std::int32_t Position = FTokens.LastTokenPosition();
      std::string Text = FTokens.FirstToken().Text;
      FTokens.RemoveFirst();
      // Literals written one against the other ('abc'#13#10) are one text.
      while (!FTokens.Empty() && FTokens.Token(0).Type == ttStringLit) {
        // Token(0) is read directly instead of through IsNext, which would drop blanks first, so
        // literals with a blank between them stay apart.
        Text += FTokens.Token(0).Text;
        FTokens.RemoveFirst();
      }
      return std::make_unique<TConstExpr>(TValue(std::move(Text)), Position);
    }
    if (FTokens.IsNext(ttIntegerLit)) {
      const std::int32_t Position = FTokens.LastTokenPosition();
      const std::string Text = FTokens.FirstToken().Text;
      const auto V = TryStrToInt(Text);
      // A literal the tokenizer took as an integer but TryStrToInt refuses is a syntax error at
      // the literal.
      if (!V) throw ESyntaxError("'" + Text + "' is not a valid integer value", Position);
      FTokens.RemoveFirst();
      return std::make_unique<TConstExpr>(TValue(*V), Position);
    }
    if (FTokens.IsNext(ttFloatLit)) {
      const std::int32_t Position = FTokens.LastTokenPosition();
      const std::string Text = FTokens.FirstToken().Text;
      const auto V = TryStrToFloat(Text);
      // A text that converts to infinity or NaN is refused as well.
      if (!V || !std::isfinite(static_cast<double>(*V)))
        throw ESyntaxError("'" + Text + "' is not a valid floating point value", Position);
      FTokens.RemoveFirst();
      return std::make_unique<TConstExpr>(TValue(static_cast<double>(*V)), Position);
    }
    Error(smExpressionExpected);
  }

  // A variable or an element as the target of an assignment or of FOR, or read in an
  // expression.
  std::unique_ptr<TExpr> VariableReference() {
    if (!FTokens.IsNext(ttIdentifier)) Error(smVariableExpected);
    const std::int32_t Position = FTokens.LastTokenPosition();
    const std::string Name = FTokens.FirstToken().Text;
    TVariable* V = FScript.GetVariable(Name);
    FTokens.RemoveFirst();
    // Factor finds constants before this, so a constant reaches here only as the target of := or
    // FOR.
    if (!V) Error(smAssignToConstant);
    if (FFuncs.FindFunction(Name)) FTokens.RaiseSyntaxError(ScriptMessage(smNameExists, Name));
    if (FTokens.Accept(ttOpenBracket)) {
      FTokens.IsNext(0);  // drops the blanks
      // "a[]" and a bracket at the end of the text report a missing index.
      if (FTokens.Empty() || FTokens.IsNext(ttCloseBracket)) Error(smArrayIndexExpected);
      auto Index = Expression();
      if (!FTokens.Accept(ttCloseBracket)) Error(smClosingBracketExpected);
      auto Element = std::make_unique<TArrayExpr>(*V, Position, std::move(Index));
      // An element is not a call, so its depth is set here: its index's depth plus one.
      SetDepth(*Element, Depth(Element->Index()) + 1);
      return Element;
    }
    return std::make_unique<TVarExpr>(*V, Position);
  }

  TScript& FScript;
  TFuncs& FFuncs;
  TTokenList& FTokens;
  std::int32_t FLevel = 0;
};

// Sets a flag for the lifetime of the guard.
class TFlagGuard {
public:
  // The flag is reset to false rather than to its old value; Compile and Execute return early when
  // their flag is already set.
  explicit TFlagGuard(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TFlagGuard() { FFlag = false; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
  bool& FFlag;
};

// Counts the steps of one compile or run of a script against the registry's budget, afresh, and
// hands the count of a run that this one interrupted back at its end.
class TStepGuard {
public:
  // StartSteps is given the bytes the script already holds, so the memory budget counts them; FWas
  // keeps the count of a run this one interrupted.
  TStepGuard(TFuncs* Funcs, std::uint64_t Retained, std::uint64_t& Taken, std::uint64_t& Peak)
      : FFuncs(Funcs), FTaken(Taken), FPeak(Peak) {
    if (FFuncs) FWas = FFuncs->StartSteps(Retained);
  }
  // Copies the counts into the script before restoring the interrupted count; with no registry the
  // script's last counts stay as they were.
  ~TStepGuard() {
    if (!FFuncs) return;
    FTaken = FFuncs->StepsTaken();
    FPeak = FFuncs->PeakBytes();
    FFuncs->ResumeSteps(FWas);
  }
  TStepGuard(const TStepGuard&) = delete;
  TStepGuard& operator=(const TStepGuard&) = delete;

private:
  TFuncs* FFuncs;
  std::uint64_t& FTaken;
  std::uint64_t& FPeak;
  TFuncs::TStepCount FWas{};
};

}  // namespace

TScriptPlace ScriptPlace(std::string_view Text, std::int32_t Position) {
  TScriptPlace Place;
  const std::size_t End = Position < 1 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(Position) - 1, Text.size());
  std::size_t LineStart = 0;
  for (std::size_t I = 0; I < End; ++I) {
    // A line ends with a line feed, a carriage return, or both in that order (one end).
    if (Text[I] == '\n' || (Text[I] == '\r' && (I + 1 >= Text.size() || Text[I + 1] != '\n'))) {
      ++Place.Line;
      LineStart = I + 1;
    }
  }
  Place.Column = static_cast<std::int32_t>(End - LineStart) + 1;
  return Place;
}

std::string ScriptErrorText(const std::string& Message, std::int32_t Position) {
  return "Script Error: " + Message + " Position: " + IntToStr(Position);
}

// Unregistering keeps the registry from calling back into a destroyed script.
TScript::~TScript() {
  if (FFunctions) FFunctions->RemoveListener(this);
  // Tree nodes refer to the script's variables; freeing the tree here comes before member order
  // would free the items.
  FRoot.reset();
}

void TScript::SetFunctions(TFuncs* Funcs) {
  // Setting the same registry again keeps the compiled state; any change forces the next Execute
  // to compile.
  if (Funcs == FFunctions) return;
  if (FFunctions) FFunctions->RemoveListener(this);
  FFunctions = Funcs;
  if (FFunctions) FFunctions->AddListener(this);
  FCompiled = false;
  // A tree that is being evaluated stays until its run ends; it is never run again.
  if (!FRunning && !FCompiling) FRoot.reset();
}

void TScript::FuncsDestroying(TFuncs& Funcs) {
  // Only the registry this script uses matters; its tree was built against that registry and is
  // dropped with it.
  if (&Funcs != FFunctions) return;
  FFunctions = nullptr;
  FCompiled = false;
  if (!FRunning && !FCompiling) FRoot.reset();
}

void TScript::SetText(std::string Text) {
  FText = std::move(Text);
  // The tree stays, but Execute recompiles because FCompiled is false.
  FCompiled = false;
}

void TScript::AddDataItem(std::unique_ptr<TDataItem> Item) {
  if (!Item) return;
  // The item is kept and counted in HeldBytes even when an earlier item of the name shadows it.
  FItemsByName.emplace(Item->Name(), Item.get());  // an earlier item of the name stays first
  FItems.push_back(std::move(Item));
}

TDataItem* TScript::FindDataItem(std::string_view Name) const {
  const auto It = FItemsByName.find(UpperCaseName(std::string(Name)));
  return It == FItemsByName.end() ? nullptr : It->second;
}

TVariable* TScript::GetVariable(std::string_view Name) {
  // nullptr for a constant, and also when dynamic_cast finds the item is no TVariable.
  if (TDataItem* Item = FindDataItem(Name)) return Item->IsConstant() ? nullptr : dynamic_cast<TVariable*>(Item);
  auto V = std::make_unique<TVariable>(std::string(Name));
  TVariable* Raw = V.get();
  AddDataItem(std::move(V));
  return Raw;
}

TConstant* TScript::FindConstant(std::string_view Name) const {
  TDataItem* Item = FindDataItem(Name);
  return Item && Item->IsConstant() ? static_cast<TConstant*>(Item) : nullptr;
}

void TScript::ClearItems() {
  // The index goes first, so it never points at a freed item.
  FItemsByName.clear();
  FItems.clear();
}

void TScript::HandleError() {
  try {
    // Rethrows the exception being handled to sort it; must be called from inside a catch handler.
    // Exceptions not derived from std::exception pass on whatever Exceptions says.
    throw;
  } catch (const EScriptError& E) {
    if (FExceptions) throw;
    if (OnShowMessage) OnShowMessage(this, ScriptErrorText(E.what(), E.Position()));
  } catch (const std::exception& E) {
    if (FExceptions) throw;
    // With Exceptions false and no OnShowMessage, the error is dropped and only the false result
    // tells of it.
    if (OnShowMessage) OnShowMessage(this, E.what());
  }
}

bool TScript::Compile() {
  if (FRunning || FCompiling) return false;
  // A stop requested earlier must not end this compile.
  if (FFunctions) FFunctions->SetStopped(false);
  TFlagGuard Compiling(FCompiling);
  // HeldBytes is taken before ClearItems, so the budget starts from the previous items' values;
  // the guard ends before the flag guard does.
  const TStepGuard Steps(FFunctions, HeldBytes(), FLastSteps, FLastPeakBytes);
  FCompiled = false;
  try {
    if (!FFunctions) throw EScriptUsage(ScriptMessageText(smFunctionsNotDefined));
    FRoot.reset();
    ClearItems();
    // Added first, so these names keep their meaning over a CONST of the same name.
    AddDataItem(std::make_unique<TConstant>("TRUE", TValue(true)));
    AddDataItem(std::make_unique<TConstant>("FALSE", TValue(false)));
    AddDataItem(std::make_unique<TConstant>("tSTRING", TValue(std::int32_t{tbString})));
    AddDataItem(std::make_unique<TConstant>("tINTEGER", TValue(std::int32_t{tbInteger})));
    AddDataItem(std::make_unique<TConstant>("tFLOAT", TValue(std::int32_t{tbFloat})));
    AddDataItem(std::make_unique<TConstant>("tBOOLEAN", TValue(std::int32_t{tbBoolean})));

    // The parser reads the tokens as it comes to them, so the compile holds a few at a time;
    // the whole text is read once beforehand, so that a character the tokenizer refuses is
    // the error reported whatever the parser would have found before it. The text is the
    // compile's own: the window's message processing during a constant's call may set another.
    const std::string Text = FText;
    CheckTokens(Text);
    TTokenList Tokens;
    TToken Start;
    Start.Type = ttScript;
    Tokens.InsertFirst(std::move(Start));
    Tokens.ReadFrom(Text);
    // FRoot is set only when the whole parse succeeds.
    FRoot = TParser(*this, *FFunctions, Tokens).Program();
    FCompiled = true;
    return true;
  } catch (...) {
    // The partial tree goes, but items made before the error stay until the next compile.
    FRoot.reset();
    HandleError();
    return false;
  }
}

bool TScript::Execute() {
  if (FRunning || FCompiling) return false;
  // The result is not checked: with Exceptions false a failed compile has shown its error and left
  // FRoot empty, so the run then reports smScriptNotCompiled too.
  if (!FCompiled) Compile();
  if (FFunctions) FFunctions->SetStopped(false);
  TFlagGuard Running(FRunning);
  try {
    // Inside the outer try, so the counts are recorded as the stack unwinds, before HandleError
    // shows or rethrows.
    const TStepGuard Steps(FFunctions, HeldBytes(), FLastSteps, FLastPeakBytes);
    try {
      if (!FRoot) throw EScriptUsage(ScriptMessageText(smScriptNotCompiled));
      TValue Dropped;
      FRoot->Eval(Dropped);
      return true;
    } catch (const EMemorySpent&) {
      // What the run took is given back: the values it left in the variables go, and the
      // variables start the next run unassigned.
      ClearVariables();
      throw;
    }
  } catch (...) {
    HandleError();
    return false;
  }
}

std::uint64_t TScript::HeldBytes() const {
  std::uint64_t Bytes = 0;
  // Constants are counted as well as variables.
  for (const auto& Item : FItems) Bytes += Item->Value().HeldBytesDeep();
  return Bytes;
}

void TScript::ClearVariables() {
  for (const auto& Item : FItems)
    if (!Item->IsConstant()) {
      // Each variable is put back to tbVoid | tbVar, the type SetArray treats as never assigned.
      Item->SetValue(TValue());
      Item->SetType(tbVoid | tbVar);
    }
}
