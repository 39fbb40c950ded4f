#include "foundation/Random.h"

#include <bit>
#include <charconv>
#include <memory>

#include "foundation/StringUtils.h"

namespace {

std::uint64_t SplitMix64(std::uint64_t& X) {
  std::uint64_t Z = (X += 0x9E3779B97F4A7C15ULL);
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
  return Z ^ (Z >> 31);
}

std::uint64_t Rotl(std::uint64_t X, int K) { return (X << K) | (X >> (64 - K)); }

using TState = std::array<std::uint64_t, 4>;

// One step of the state, without the output drawn from it.
void Step(TState& S) {
  const std::uint64_t T = S[1] << 17;
  S[2] ^= S[0];
  S[3] ^= S[1];
  S[1] ^= S[2];
  S[0] ^= S[3];
  S[2] ^= T;
  S[3] = Rotl(S[3], 45);
}

// The step is linear over the 256 bits of the state: a power of it is a 256 x 256 bit matrix,
// kept as its columns (the image of each single bit).
struct TStepPower {
  std::array<TState, 256> Columns;

  TState Apply(const TState& S) const {
    TState Out{};
    for (int Word = 0; Word < 4; ++Word)
      for (std::uint64_t Bits = S[static_cast<std::size_t>(Word)]; Bits != 0; Bits &= Bits - 1) {
        const TState& Column = Columns[static_cast<std::size_t>(Word * 64 + std::countr_zero(Bits))];
        for (std::size_t K = 0; K < 4; ++K) Out[K] ^= Column[K];
      }
    return Out;
  }
};

// The step raised to 1, 2, 4, ... 2^63, built once on first use.
const std::array<TStepPower, 64>& StepPowers() {
  static const std::unique_ptr<std::array<TStepPower, 64>> Powers = [] {
    auto P = std::make_unique<std::array<TStepPower, 64>>();
    for (std::size_t Bit = 0; Bit < 256; ++Bit) {
      TState S{};
      S[Bit / 64] = std::uint64_t{1} << (Bit % 64);
      Step(S);
      (*P)[0].Columns[Bit] = S;
    }
    for (std::size_t K = 1; K < 64; ++K)
      for (std::size_t Bit = 0; Bit < 256; ++Bit) (*P)[K].Columns[Bit] = (*P)[K - 1].Apply((*P)[K - 1].Columns[Bit]);
    return P;
  }();
  return *Powers;
}

}  // namespace

void TRandomGenerator::SetSeed(std::uint64_t Seed) {
  for (auto& Word : FState) Word = SplitMix64(Seed);
}

std::uint64_t TRandomGenerator::Next() {
  const std::uint64_t Result = Rotl(FState[1] * 5, 7) * 9;
  Step(FState);
  return Result;
}

void TRandomGenerator::Discard(std::uint64_t Count) {
  // A few steps cost less than the matrices' first build.
  if (Count < 64) {
    for (; Count > 0; --Count) Step(FState);
    return;
  }
  const auto& Powers = StepPowers();
  for (std::size_t K = 0; Count != 0; ++K, Count >>= 1)
    if (Count & 1) FState = Powers[K].Apply(FState);
}

std::int32_t TRandomGenerator::Random(std::int32_t N) {
  if (N <= 0) return 0;
  // Multiply-and-shift of the high 32 bits, rejecting the few values that would bias it.
  const std::uint32_t Range = static_cast<std::uint32_t>(N);
  std::uint64_t M = (Next() >> 32) * Range;
  std::uint32_t Low = static_cast<std::uint32_t>(M);
  if (Low < Range) {
    const std::uint32_t Threshold = (0u - Range) % Range;
    while (Low < Threshold) {
      M = (Next() >> 32) * Range;
      Low = static_cast<std::uint32_t>(M);
    }
  }
  return static_cast<std::int32_t>(M >> 32);
}

double TRandomGenerator::Random() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

std::string TRandomGenerator::GetStateText() const {
  std::string S;
  for (std::uint64_t Word : FState) {
    char Buf[24];
    const auto R = std::to_chars(Buf, Buf + sizeof Buf, Word);
    S.append(Buf, R.ptr);
    S += ';';
  }
  return S;
}

bool TRandomGenerator::SetStateText(const std::string& Text) {
  std::string S = Text;
  std::array<std::uint64_t, 4> State{};
  for (auto& Word : State) {
    const std::string Token = NextToken(S, ";");
    const auto R = std::from_chars(Token.data(), Token.data() + Token.size(), Word);
    if (Token.empty() || R.ec != std::errc() || R.ptr != Token.data() + Token.size()) return false;
  }
  if (!S.empty() || (State[0] | State[1] | State[2] | State[3]) == 0) return false;
  FState = State;
  return true;
}
