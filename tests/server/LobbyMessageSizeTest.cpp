// The game's message limits against the lobby's own: the largest orders every seat of a full
// game may send, and the largest changes the host may send, go through the lobby whole to
// every other guest, whatever bytes they hold, and nobody is cut off.
#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "engine/FieldRanges.h"

namespace {

// A payload of Size bytes following Head in a plain line, each byte chosen so that scrambled
// with Key it becomes a byte the framing writes as two: the longest wire form such a line has.
std::string WorstPayload(const std::string& Head, std::size_t Size, const std::string& Key) {
  std::string P(Size, '\0');
  for (std::size_t I = 0; I < Size; ++I) {
    const std::size_t At = Head.size() + I + 1;  // the scrambler's position, counted from one
    const auto K = static_cast<unsigned char>(Key[At % Key.size()]);
    const unsigned char Wanted = I % 2 ? kVexilEscape : kVexilLineEnd;
    P[I] = static_cast<char>(static_cast<unsigned char>(Wanted - K));
  }
  return P;
}

}  // namespace

TEST(LobbyMessageSize, TheLargestOrdersAndChangesOfAFullGameReachEveryGuest) {
  TCoreFixture F(TServerConfig{});  // the lobby as it runs, its data line cap its own
  ASSERT_EQ(F.Core->Config().MaxDataLine, LobbyDataLineBytes);
  std::vector<std::string> Names;
  std::vector<TSessionId> Seats;
  for (int K = 0; K < MaxMajorPowers; ++K) {
    Names.push_back("seat" + std::to_string(K));
    Seats.push_back(F.NewUser(Names.back(), "10.20.0." + std::to_string(K)));
  }
  F.Say(Seats[0], "CREATESUBJECT|~Game;Standard.scn;4|" + std::to_string(MaxMajorPowers) + "|");
  for (std::size_t K = 1; K < Seats.size(); ++K) F.Say(Seats[K], "JOINSUBJECT|~Game;Standard.scn;4");
  for (const TSessionId S : Seats) F.Quiet({S});

  // Every seat's orders at their limit, of bytes the framing doubles.
  for (std::size_t K = 0; K < Seats.size(); ++K) {
    const std::string Head = "SEND|DATA|ORDERS|" + Names[K] + "|0|";
    const std::string Orders = WorstPayload(Head, InputLimit::OrdersMessageBytes - (Head.size() - LobbyDataHeadBytes), F.Core->Config().Key);
    F.Say(Seats[K], Head + Orders);
    for (std::size_t G = 0; G < Seats.size(); ++G) {
      if (G == K) continue;
      const TLines L = F.Raw(Seats[G]);
      ASSERT_EQ(L.size(), 1u) << K << " to " << G;
      EXPECT_EQ(L[0], "SEND|" + Names[K] + "|DATA|" + Head.substr(LobbyDataHeadBytes) + Orders);
    }
  }
  // The host's changes at their limit, of the same bytes.
  const std::string Head = "SEND|DATA|CHANGES|0|";
  const std::string Changes = WorstPayload(Head, InputLimit::ChangesMessageBytes - (Head.size() - LobbyDataHeadBytes), F.Core->Config().Key);
  ASSERT_GT(F.Core->EncodeLine(Head + Changes).size(), 2 * InputLimit::ChangesMessageBytes);
  F.Say(Seats[0], Head + Changes);
  for (std::size_t G = 1; G < Seats.size(); ++G) {
    const TLines L = F.Raw(Seats[G]);
    ASSERT_EQ(L.size(), 1u) << G;
    EXPECT_EQ(L[0].size(), std::string("SEND|seat0|DATA|").size() + InputLimit::ChangesMessageBytes);
  }
  for (const TSessionId S : Seats) {
    EXPECT_FALSE(F.Core->WantsClose(S));
    EXPECT_EQ(F.Raw(S), TLines{});
  }
}
