#include <gtest/gtest.h>

#include <array>

#include "foundation/Random.h"

// Known answers: the generator's published sequence from the state 1, 2, 3, 4, and values
// from an independent implementation for seeded states.
TEST(RandomGenerator, GivesTheKnownSequence) {
  TRandomGenerator G;
  ASSERT_TRUE(G.SetStateText("1;2;3;4;"));
  const std::uint64_t Expected[] = {11520ULL, 0ULL, 1509978240ULL, 1215971899390074240ULL,
                                    1216172134540287360ULL};
  for (std::uint64_t E : Expected) EXPECT_EQ(G.Next(), E);

  TRandomGenerator Seeded(1234567);
  EXPECT_EQ(Seeded.Next(), 3504822795582309479ULL);
  EXPECT_EQ(Seeded.Next(), 1819558768956484042ULL);

  TRandomGenerator Ints(42);
  const std::int32_t Draws[] = {0, 3, 6, 9, 9, 7, 7, 8, 7, 5};
  for (std::int32_t D : Draws) EXPECT_EQ(Ints.Random(10), D);

  TRandomGenerator Floats(42);
  EXPECT_DOUBLE_EQ(Floats.Random(), 0.08386297105988216);
  EXPECT_DOUBLE_EQ(Floats.Random(), 0.3789802506626686);
}

TEST(RandomGenerator, StaysInRangeAndCoversIt) {
  TRandomGenerator G(7);
  std::array<int, 7> Seen{};
  for (int I = 0; I < 7000; ++I) {
    const std::int32_t R = G.Random(7);
    ASSERT_GE(R, 0);
    ASSERT_LT(R, 7);
    ++Seen[static_cast<std::size_t>(R)];
  }
  for (int Count : Seen) EXPECT_GT(Count, 800);
  EXPECT_EQ(G.Random(0), 0);
  EXPECT_EQ(G.Random(-5), 0);
  EXPECT_EQ(G.Random(1), 0);
  for (int I = 0; I < 1000; ++I) {
    const double F = G.Random();
    ASSERT_GE(F, 0.0);
    ASSERT_LT(F, 1.0);
  }
}

TEST(RandomGenerator, StateTextReplaysTheSameDraws) {
  TRandomGenerator A(99);
  A.Random(100);
  TRandomGenerator B;
  ASSERT_TRUE(B.SetStateText(A.GetStateText()));
  for (int I = 0; I < 100; ++I) EXPECT_EQ(A.Random(1000), B.Random(1000));
}

TEST(RandomGenerator, RefusesBadStateText) {
  TRandomGenerator G(5);
  const std::string Before = G.GetStateText();
  for (const char* Bad : {"", "1;2;3;", "1;2;3;4;5;", "0;0;0;0;", "a;2;3;4;", "-1;2;3;4;"}) {
    EXPECT_FALSE(G.SetStateText(Bad)) << Bad;
    EXPECT_EQ(G.GetStateText(), Before) << Bad;
  }
}

TEST(RandomGenerator, DiscardLeavesTheStateThatManyDrawsLeave) {
  // Counts around the step-by-step limit and past several powers of two, from two seeds; the
  // draw after the discard must be the draw after that many draws.
  for (const std::uint64_t Seed : {1940ULL, 0xDEADBEEFULL})
    for (const std::uint64_t Count : {0ULL, 1ULL, 63ULL, 64ULL, 65ULL, 1000ULL, 65537ULL, 1234567ULL}) {
      TRandomGenerator Drawn(Seed);
      for (std::uint64_t I = 0; I < Count; ++I) Drawn.Random();
      TRandomGenerator Skipped(Seed);
      Skipped.Discard(Count);
      EXPECT_EQ(Skipped.GetStateText(), Drawn.GetStateText()) << Seed << " " << Count;
      EXPECT_EQ(Skipped.Next(), Drawn.Next()) << Seed << " " << Count;
    }
  // Two discards add up: 2^40 in one step equals two of 2^39.
  TRandomGenerator Once(7);
  TRandomGenerator Twice(7);
  Once.Discard(1ULL << 40);
  Twice.Discard(1ULL << 39);
  Twice.Discard(1ULL << 39);
  EXPECT_EQ(Once.GetStateText(), Twice.GetStateText());
}
