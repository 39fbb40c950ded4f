/*
 * Describes script types as bit sets and holds the named data items and the expression nodes that
 * read and write them at run time. TypeToText shows a set of type bits as text, and TypeFits
 * compares a formal type with an actual one. A variable starts as VOID and takes its type from the
 * first value stored into it. TVarExpr and TArrayExpr each have a templated Store that raises ERTE
 * when a value's type does not fit the variable.
 */
#include "script/ScriptTypes.h"

// Only ASCII a..z change. TDataItem applies this, so every item name is kept in upper case, as the
// tokenizer does for identifiers.
std::string UpperCaseName(std::string Name) {
  for (char& C : Name)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return Name;
}

// VOID overrides every other bit. Otherwise the base types are joined by '/', then FUNC, VAR and
// ARRAY are prefixed in that order, so ARRAY ends up first: array, var and integer bits give
// "ARRAY VAR INTEGER". OPEN goes last.
std::string TypeToText(TTypeBits Bits) {
  std::string S;
  if (Bits & tbVoid) {
    S = "VOID";
  } else {
    if (Bits & tbInteger) S += "/INTEGER";
    if (Bits & tbFloat) S += "/FLOAT";
    if (Bits & tbString) S += "/STRING";
    if (Bits & tbBoolean) S += "/BOOLEAN";
    // Drops the '/' that leads the first base type.
    if (!S.empty()) S.erase(0, 1);
    if (Bits & tbFunc) S = "FUNC " + S;
    if (Bits & tbVar) S = "VAR " + S;
    if (Bits & tbArray) S = "ARRAY " + S;
    if (Bits & tbOpen) S += " OPEN";
  }
  return S;
}

// The two must share at least one base bit, and Actual must carry every modifier bit that Formal
// carries; extra modifier bits in Actual are allowed.
bool TypeFits(TTypeBits Formal, TTypeBits Actual) {
  const TTypeBits Modifiers = Formal & tbModifierMask;
  return (Formal & Actual & tbBaseMask) != 0 && (Actual & Modifiers) == Modifiers;
}

// An empty list gives "()".
std::string TTypes::ToText() const {
  std::string S = "(";
  for (std::size_t I = 0; I < FTypes.size(); ++I) {
    if (I > 0) S += ", ";
    S += TypeToText(FTypes[I]);
  }
  return S + ")";
}

TDataItem::TDataItem(std::string Name) : FName(UpperCaseName(std::move(Name))) {}

TConstant::TConstant(std::string Name, TValue Value) : TDataItem(std::move(Name)) {
  SetType(VariantTypeBits(Value));
  SetValue(std::move(Value));
}

// The variable stays VOID until the first store fixes its type.
TVariable::TVariable(std::string Name) : TDataItem(std::move(Name)) { SetType(tbVoid | tbVar); }

TExpr::TExpr(const std::string* Name, std::int32_t Position, TExprKind Kind) : FName(Name), FPosition(Position), FKind(Kind) {}

namespace {
// Gives constant expressions an empty name to point at, so their name pointer is not null.
const std::string NoName;
}

TConstExpr::TConstExpr(TValue Value, std::int32_t Position) : TExpr(&NoName, Position, ekConst), FValue(std::move(Value)) {}

TVarExpr::TVarExpr(TVariable& Item, std::int32_t Position) : TVarExpr(Item, Position, ekVariable) {}

TVarExpr::TVarExpr(TVariable& Item, std::int32_t Position, TExprKind Kind)
    : TExpr(&Item.Name(), Position, Kind), FItem(&Item) {}

void TVarExpr::NotDefined() const {
  throw ERuntimeError(ScriptMessage(smVariableNotDefined, FItem->Name()), Position());
}

void TVarExpr::Eval(TValue& Result) { Result = Read(); }

template <class V>
void TVarExpr::Store(V&& Value) {
  TVariable& Item = *FItem;
  // An untyped scalar takes the value's type. Bits is read before the value is forwarded, because
  // forwarding may move the value away.
  if ((Item.Type() & tbVoid) && !(Item.Type() & tbArray)) {
    const TTypeBits Bits = VariantTypeBits(Value);
    Item.Value() = std::forward<V>(Value);
    Item.SetType(Bits | tbVar);
  } else if (SameVariantType(Value, Item.Value())) {
    Item.Value() = std::forward<V>(Value);
  } else {
    throw ERTE(ScriptMessage(smVariableTypeMismatch, Item.Name(), TypeToText(Item.Type()),
                             TypeToText(VariantTypeBits(Value))));
  }
}
// An explicit instantiation of the moving form, emitted in this file so other files can link to
// it.
template void TVarExpr::Store(TValue&&);

void TVarExpr::Assign(const TValue& Value) { Store(Value); }

void TVarExpr::ResizeArray(std::int32_t HighBound) {
  if (FItem->Type() & tbVoid) throw ERTE(ScriptMessage(smVariableNotDefined, FItem->Name()));
  FItem->Value().SetArrayHighBound(HighBound);
}

TArrayExpr::TArrayExpr(TVariable& Item, std::int32_t Position, std::unique_ptr<TExpr> Index)
    : TVarExpr(Item, Position, ekElement), FIndex(std::move(Index)) {}

// The index is evaluated on every access and before any check, so an error in the index expression
// is raised before any error about the array.
std::int32_t TArrayExpr::IndexValue() { return FIndex->Evaluate().AsInteger(); }

void TArrayExpr::Eval(TValue& Result) { Result = Element(); }

const TValue& TArrayExpr::Element() {
  const std::int32_t I = IndexValue();
  TVariable& V = Item();
  if (V.Type() & tbVoid) throw ERTE(ScriptMessage(smVariableNotDefined, V.Name()));
  if (!V.Value().IsArray()) throw ERTE(ScriptMessage(smVariableNotDefined, V.Name()));
  const TValueArray& Items = V.Value().ArrayItems();
  // Valid indices are 0..size-1; a negative index is reported as it is.
  if (I < 0 || I >= static_cast<std::int32_t>(Items.size()))
    throw ERTE(ScriptMessage(smIndexOutOfBounds, V.Name(), I));
  const TValue& Element = Items[static_cast<std::size_t>(I)];
  // An element never stored into is reported as not defined, under a name such as A[3].
  if (Element.IsEmpty())
    throw ERTE(ScriptMessage(smVariableNotDefined, FormatText("%s[%d]", V.Name(), I)));
  return Element;
}

void TArrayExpr::Assign(const TValue& Value) { Store(Value); }

void TArrayExpr::AssignTaken(TValue&& Value) { Store(std::move(Value)); }

template <class T>
void TArrayExpr::Store(T&& Value) {
  const std::int32_t I = IndexValue();
  TVariable& V = Item();
  if (!(V.Type() & tbArray) || !V.Value().IsArray()) throw ERTE(ScriptMessage(smVariableNotDefined, V.Name()));
  TValueArray& Items = V.Value().ArrayItems();
  if (I < 0 || I >= static_cast<std::int32_t>(Items.size()))
    throw ERTE(ScriptMessage(smIndexOutOfBounds, V.Name(), I));
  TValue& Element = Items[static_cast<std::size_t>(I)];
  // An array without an element type takes it from the first stored element. Later stores only
  // need to share a base bit with that type, unlike the exact match required for scalars. The
  // mismatch message shows the element's current type.
  if (V.Type() & tbVoid) {
    V.SetType(VariantTypeBits(Value) | tbVar | tbArray);
  } else if ((VariantTypeBits(Value) & V.Type() & tbBaseMask) == 0) {
    throw ERTE(ScriptMessage(smVariableTypeMismatch, V.Name(), TypeToText(VariantTypeBits(Element)),
                             TypeToText(VariantTypeBits(Value))));
  }
  Element = std::forward<T>(Value);
}
