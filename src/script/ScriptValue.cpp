/*
 * Implements the out-of-line half of script values: copying, moving and releasing texts and
 * arrays, conversions between kinds, and arithmetic and comparison for every mix the inline fast
 * paths leave over. Each text or array reports its bytes to TValueMeter in a fixed order: Reserve
 * before the bytes exist, so a refused budget takes nothing; Work for the copying; Add once the
 * member is built; Remove when it is released. FKind names the live member of the union, so it
 * reads empty whenever no text or array member is built. Every failure is an EValueError.
 */
#include "script/ScriptValue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/NumberText.h"
#include "foundation/Rounding.h"

namespace {

constexpr const char* InvalidOperation = "Invalid variant operation";

[[noreturn]] void CannotConvert(TValueKind From, const char* To) {
  throw EValueError(std::string("Could not convert variant of type (") + TValue::KindName(From) +
                    ") into type (" + To + ")");
}

// The bounds follow from rounding half to even: -2147483648.5 rounds to -2147483648 and is
// accepted, while 2147483647.5 would round to 2147483648 and is refused, so the lower bound is
// inclusive and the upper one exclusive.
std::int32_t FloatToInteger(double D) {
  // Anything that does not round into 32 bits (NaN included) is refused.
  if (!(D >= -2147483648.5 && D < 2147483647.5)) CannotConvert(vkFloat, "Integer");
  return static_cast<std::int32_t>(RoundHalfEven(D));
}

bool IsNumber(const TValue& V) { return V.Kind() == vkInteger || V.Kind() == vkFloat; }

// A float result of finite operands must be finite too.
double CheckedFloat(double R) {
  if (std::isnan(R)) throw EValueError("Invalid floating point operation");
  if (std::isinf(R)) throw EValueError("Floating point overflow");
  return R;
}

using ValueDetail::Wrap;

// ASCII-only case folding of both sides; a match needs S to be exactly as long as Word, so "TRUE"
// matches "true" while "tru" fails inside the loop and "trues" fails at the end.
bool EqualsNoCase(const std::string& S, const char* Word) {
  std::size_t I = 0;
  for (; Word[I] != 0; ++I) {
    if (I >= S.size()) return false;
    char C = S[I];
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    char W = Word[I];
    if (W >= 'a' && W <= 'z') W = static_cast<char>(W - 'a' + 'A');
    if (C != W) return false;
  }
  return I == S.size();
}

// Only integers and floats pass, so a string or Boolean is refused even when it would convert. Two
// integers are combined in 64 bits and wrapped: 2147483647 + 1 gives 2147483648, which Wrap turns
// into -2147483648. Any other number pair is done in double and checked for a finite result.
template <class IntOp, class FloatOp>
TValue Arithmetic(const TValue& A, const TValue& B, IntOp IntF, FloatOp FloatF) {
  if (!IsNumber(A) || !IsNumber(B)) throw EValueError(InvalidOperation);
  if (A.Kind() == vkInteger && B.Kind() == vkInteger)
    return TValue(Wrap(IntF(static_cast<std::int64_t>(A.AsInteger()), static_cast<std::int64_t>(B.AsInteger()))));
  return TValue(CheckedFloat(FloatF(A.AsFloat(), B.AsFloat())));
}

}  // namespace

// The last throw is reached only for operands that would divide normally.
void ValueDetail::RefuseIntDivision(std::int32_t A, std::int32_t B) {
  if (B == 0) throw EValueError("Division by zero");
  if (A == std::numeric_limits<std::int32_t>::min() && B == -1) throw EValueError("Integer overflow");
  throw EValueError(InvalidOperation);
}

// Reserve runs while FKind is still empty, so a refusal leaves a value the destructor ignores.
// Only the room of the elements is counted here; what each element holds was counted when that
// element was made.
TValue::TValue(TValueArray V) : FKind(vkEmpty) {
  const std::size_t Bytes = V.size() * sizeof(TValue);
  TValueMeter::Reserve(Bytes);
  TValueMeter::Work(Bytes);
  new (&FArray) TValueArray(std::move(V));
  FKind = vkArray;
  TValueMeter::Add(Bytes);
}

// Scalars hold nothing, so only texts and arrays are descended into.
std::size_t TValue::HeldBytesDeep() const noexcept {
  std::size_t Bytes = HeldBytes();
  if (FKind == vkArray)
    for (const TValue& E : FArray)
      if (!E.IsScalar()) Bytes += E.HeldBytesDeep();
  return Bytes;
}

void TValue::CopyHeld(const TValue& Other) {
  // Taken from FKind's owner on failure: the caller set FKind to Other's kind.
  const std::size_t Bytes = Other.HeldBytes();
  // The union member is built under an empty kind and the saved kind is put back only once the
  // copy exists, so a refused Reserve or a failed copy never leaves a kind naming an unbuilt
  // member.
  const TValueKind Kind = FKind;
  FKind = vkEmpty;
  TValueMeter::Reserve(Bytes);
  TValueMeter::Work(Bytes);
  if (Other.FKind == vkString)
    new (&FString) std::string(Other.FString);
  else
    new (&FArray) TValueArray(Other.FArray);  // each element counts itself
  FKind = Kind;
  TValueMeter::Add(Bytes);
}

// The caller has already set FKind. The meter is not touched, because the bytes move with the
// member; Other keeps its kind, so its destructor later removes whatever size its moved-from
// member reports.
void TValue::MoveHeld(TValue&& Other) noexcept {
  if (Other.FKind == vkString)
    new (&FString) std::string(std::move(Other.FString));
  else
    new (&FArray) TValueArray(std::move(Other.FArray));
}

// Remove runs before destruction, while the size can still be read; an array's elements remove
// their own bytes as they are destroyed. The value ends as a valid empty.
void TValue::DestroyHeld() noexcept {
  TValueMeter::Remove(HeldBytes());
  if (FKind == vkString)
    FString.~basic_string();
  else if (FKind == vkArray)
    FArray.~TValueArray();
  FKind = vkEmpty;
  FScalar.Float = 0;
}

// A string replacing a string reuses its buffer and reserves only the growth: "abc" replaced by
// "abcdefgh" reserves 5, pays 8/64 = 0 steps, then removes 3 and adds 8.
TValue& TValue::AssignSlow(const TValue& Other) {
  if (this == &Other) return *this;
  if (FKind == vkString && Other.FKind == vkString) {
    const std::size_t Was = FString.size();
    const std::size_t Now = Other.FString.size();
    if (Now > Was) TValueMeter::Reserve(Now - Was);
    TValueMeter::Work(Now);
    FString = Other.FString;  // keeps the buffer
    TValueMeter::Remove(Was);
    TValueMeter::Add(Now);
    return *this;
  }
  TValue Copy(Other);  // an element of this array may be what is assigned
  return MoveAssignSlow(std::move(Copy));
}

// With a text or array held, Other is first moved into a local, then this value is released and
// the call repeats on the now empty value, which takes Other's kind and member.
TValue& TValue::MoveAssignSlow(TValue&& Other) noexcept {
  if (this == &Other) return *this;
  if (!IsScalar()) {
    TValue Taken(std::move(Other));  // Other may live inside what is released here
    DestroyHeld();
    return MoveAssignSlow(std::move(Taken));
  }
  FKind = Other.FKind;
  if (Other.IsScalar())
    FScalar = Other.FScalar;
  else
    MoveHeld(std::move(Other));
  return *this;
}

// Kinds must match first, so integer 1 and float 1.0 are unequal; arrays compare element by
// element with the same rule.
bool TValue::operator==(const TValue& Other) const {
  if (FKind != Other.FKind) return false;
  switch (FKind) {
    case vkEmpty: return true;
    case vkBoolean: return FScalar.Boolean == Other.FScalar.Boolean;
    case vkInteger: return FScalar.Integer == Other.FScalar.Integer;
    case vkFloat: return FScalar.Float == Other.FScalar.Float;
    case vkString: return FString == Other.FString;
    case vkArray: return FArray == Other.FArray;
  }
  return false;
}

// Count may be 0 up to MaxArrayLength inclusive; every element starts empty, and the array
// constructor reserves and adds the room again.
TValue TValue::MakeArray(std::int32_t Count) {
  if (Count < 0 || Count > MaxArrayLength) throw EValueError("Array length out of range");
  TValueMeter::Reserve(static_cast<std::size_t>(Count) * sizeof(TValue));
  return TValue(TValueArray(static_cast<std::size_t>(Count)));
}

const char* TValue::KindName(TValueKind Kind) {
  switch (Kind) {
    case vkEmpty: return "Empty";
    case vkBoolean: return "Boolean";
    case vkInteger: return "Integer";
    case vkFloat: return "Double";
    case vkString: return "String";
    case vkArray: return "Array";
  }
  return "Unknown";
}

// A string is tried as "true" or "false" in any case, then as a number: "0" gives false and "2.5"
// gives true. Any other text, and an array, fails.
bool TValue::AsBooleanSlow() const {
  switch (Kind()) {
    case vkEmpty: return false;
    case vkBoolean: return FScalar.Boolean;
    case vkInteger: return FScalar.Integer != 0;
    case vkFloat: return FScalar.Float != 0;
    case vkString: {
      const std::string& S = FString;
      if (EqualsNoCase(S, "true")) return true;
      if (EqualsNoCase(S, "false")) return false;
      if (auto N = TryStrToFloat(S)) return *N != 0;
      break;
    }
    case vkArray: break;
  }
  CannotConvert(Kind(), "Boolean");
}

// A Boolean is refused here, although an integer converts to a Boolean. A string is read as an
// integer first, then as a float rounded half to even: "2.5" gives 2 and "3.5" gives 4, while
// "1e10" is out of range and fails.
std::int32_t TValue::AsIntegerSlow() const {
  switch (Kind()) {
    case vkEmpty: return 0;
    case vkInteger: return FScalar.Integer;
    case vkFloat: return FloatToInteger(FScalar.Float);
    case vkString: {
      const std::string& S = FString;
      if (auto I = TryStrToInt(S)) return *I;
      if (auto F = TryStrToFloat(S)) {
        const double D = static_cast<double>(*F);
        if (D >= -2147483648.5 && D < 2147483647.5) return static_cast<std::int32_t>(RoundHalfEven(D));
      }
      break;
    }
    case vkBoolean:
    case vkArray: break;
  }
  CannotConvert(Kind(), "Integer");
}

// A string that reads as an infinite or NaN float is refused, so a float taken from text is always
// finite.
double TValue::AsFloatSlow() const {
  switch (Kind()) {
    case vkEmpty: return 0;
    case vkInteger: return FScalar.Integer;
    case vkFloat: return FScalar.Float;
    case vkString: {
      if (auto F = TryStrToFloat(FString)) {
        const double D = static_cast<double>(*F);
        if (std::isfinite(D)) return D;
      }
      break;
    }
    case vkBoolean:
    case vkArray: break;
  }
  CannotConvert(Kind(), "Double");
}

std::string TValue::AsString() const {
  switch (Kind()) {
    case vkEmpty: return std::string();
    case vkBoolean: return FScalar.Boolean ? "True" : "False";
    case vkInteger: return IntToStr(FScalar.Integer);
    case vkFloat: return FloatToStr(FScalar.Float);
    case vkString: return FString;
    case vkArray: break;
  }
  CannotConvert(Kind(), "String");
}

TValueArray& TValue::ArrayItems() {
  if (!IsArray()) throw EValueError("Variant is not an array");
  return FArray;
}

const TValueArray& TValue::ArrayItems() const {
  if (!IsArray()) throw EValueError("Variant is not an array");
  return FArray;
}

std::int32_t TValue::ArrayHighBound() const { return static_cast<std::int32_t>(ArrayItems().size()) - 1; }

// HighBound -1 empties the array and MaxArrayLength-1 is the largest allowed. Shrinking 10
// elements to HighBound 4 keeps 5: the 5 dropped elements remove what they hold, then the room of
// 10 is removed and the room of 5 added.
void TValue::SetArrayHighBound(std::int32_t HighBound) {
  TValueArray& Items = ArrayItems();
  if (HighBound < -1 || HighBound >= MaxArrayLength) throw EValueError("Array length out of range");
  const std::size_t Was = Items.size();
  const std::size_t Now = static_cast<std::size_t>(HighBound + 1);
  if (Now > Was) {
    TValueMeter::Reserve((Now - Was) * sizeof(TValue));
    TValueMeter::Work((Now - Was) * sizeof(TValue));
  }
  Items.resize(Now);  // the elements dropped give back what they held
  TValueMeter::Remove(Was * sizeof(TValue));
  TValueMeter::Add(Now * sizeof(TValue));
}

// The combined length is checked against MaxStringLength and reserved before any text is built;
// the TValue made from R then pays the work and adds the bytes. A string mixed with a number goes
// on to Arithmetic and is refused.
TValue ValueAddSlow(const TValue& A, const TValue& B) {
  if (A.Kind() == vkString && B.Kind() == vkString) {
    const std::string& X = *A.IfString();
    const std::string& Y = *B.IfString();
    if (X.size() + Y.size() > TValue::MaxStringLength) throw EValueError("String too long");
    // Refused before the text is built, not after.
    TValueMeter::Reserve(X.size() + Y.size());
    std::string R;
    R.reserve(X.size() + Y.size());
    R.append(X).append(Y);
    return TValue(std::move(R));
  }
  return Arithmetic(
      A, B, [](std::int64_t X, std::int64_t Y) { return X + Y; }, [](double X, double Y) { return X + Y; });
}

TValue ValueSubtractSlow(const TValue& A, const TValue& B) {
  return Arithmetic(
      A, B, [](std::int64_t X, std::int64_t Y) { return X - Y; }, [](double X, double Y) { return X - Y; });
}

TValue ValueMultiplySlow(const TValue& A, const TValue& B) {
  return Arithmetic(
      A, B, [](std::int64_t X, std::int64_t Y) { return X * Y; }, [](double X, double Y) { return X * Y; });
}

// Integers also go through double, so 6 / 3 gives the float 2.0; the divisor is tested after
// conversion, so both 0 and 0.0 are refused.
TValue ValueDivide(const TValue& A, const TValue& B) {
  if (!IsNumber(A) || !IsNumber(B)) throw EValueError(InvalidOperation);
  const double Divisor = B.AsFloat();
  if (Divisor == 0) throw EValueError("Division by zero");
  return TValue(CheckedFloat(A.AsFloat() / Divisor));
}

// Floats are accepted and rounded half to even first: 7.5 div 2 becomes 8 div 2, giving 4; a float
// outside 32 bits fails in the conversion.
TValue ValueIntDiv(const TValue& A, const TValue& B) {
  if (!IsNumber(A) || !IsNumber(B)) throw EValueError(InvalidOperation);
  const std::int32_t X = A.AsInteger();
  const std::int32_t Y = B.AsInteger();
  return TValue(ValueDetail::IntDiv(X, Y));
}

TValue ValueMod(const TValue& A, const TValue& B) {
  if (!IsNumber(A) || !IsNumber(B)) throw EValueError(InvalidOperation);
  const std::int32_t X = A.AsInteger();
  const std::int32_t Y = B.AsInteger();
  return TValue(ValueDetail::IntMod(X, Y));
}

// The negation is done in 64 bits: -(-2147483648) is 2147483648, which wraps back to -2147483648.
TValue ValueNegate(const TValue& A) {
  switch (A.Kind()) {
    case vkInteger: return TValue(Wrap(-static_cast<std::int64_t>(A.AsInteger())));
    case vkFloat: return TValue(-A.AsFloat());
    default: throw EValueError(InvalidOperation);
  }
}

// The integer case is bitwise: not 5 gives -6.
TValue ValueNot(const TValue& A) {
  switch (A.Kind()) {
    case vkBoolean: return TValue(!A.AsBoolean());
    case vkInteger: return TValue(static_cast<std::int32_t>(~A.AsInteger()));
    default: throw EValueError(InvalidOperation);
  }
}

// An integer pair is handled again here because this function is also called directly; an integer
// with a float compares as doubles. Strings are compared byte by byte and pay work for the shorter
// length. A string with a number, or any other mix, fails.
int ValueCompareSlow(const TValue& A, const TValue& B) {
  if (A.Kind() == vkInteger && B.Kind() == vkInteger) {
    const std::int32_t X = A.AsInteger(), Y = B.AsInteger();
    return X < Y ? -1 : (X > Y ? 1 : 0);
  }
  if (IsNumber(A) && IsNumber(B)) {
    const double X = A.AsFloat(), Y = B.AsFloat();
    return X < Y ? -1 : (X > Y ? 1 : 0);
  }
  if (A.Kind() == vkString && B.Kind() == vkString) {
    const std::string& X = *A.IfString();
    const std::string& Y = *B.IfString();
    TValueMeter::Work(std::min(X.size(), Y.size()));
    const int C = X.compare(Y);
    return C < 0 ? -1 : (C > 0 ? 1 : 0);
  }
  if (A.Kind() == vkBoolean && B.Kind() == vkBoolean) return int(A.AsBoolean()) - int(B.AsBoolean());
  throw EValueError(InvalidOperation);
}
