/*
 * Tests how lobby servers are trusted: a TServerTrust over an in-memory store decides whether a
 * shown certificate fingerprint is accepted, asked about or refused, keyed by host name (case
 * ignored) and port. What it keeps, a fingerprint and the kind of the last link, is written to the
 * store under "LobbyServers\host:port\..." names. The log-in window's link text and the answer
 * after a failed TLS hand-shake are derived from what was kept. Every case builds its own store
 * and trust, so nothing carries over from one case to the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "lobby/ServerTrust.h"

namespace {

// An in-memory store for the trust; reading a name never written gives "", so an unknown key reads
// as nothing kept.
class TMapStore : public TServerTrustStore {
public:
  std::string Read(const std::string& Name) const override {
    const auto It = Values.find(Name);
    return It == Values.end() ? "" : It->second;
  }
  void Write(const std::string& Name, const std::string& Value) override { Values[Name] = Value; }
  std::map<std::string, std::string> Values;
};

// Two fingerprints: A is the one kept in the cases, B the one a changed certificate shows in its
// place.
const std::string A = "AA:11:22:33";
const std::string B = "BB:44:55:66";

}  // namespace

TEST(ServerTrust, AKnownServerIsTrustedByItsFingerprintPerHostAndPort) {
  struct TCase {
    const char* What;
    const char* Kept;  // the fingerprint kept for lobby.example:4000, "" none
    const char* Host;
    int Port;
    std::string Shown;
    bool SystemTrusted;
    TTrustVerdict Verdict;
  };
  const TCase Cases[] = {
      {"a new server is asked about", "", "lobby.example", 4000, A, false, tvAsk},
      {"an authority's certificate needs no question", "", "lobby.example", 4000, A, true, tvAccept},
      {"the kept fingerprint goes through", "AA:11:22:33", "lobby.example", 4000, A, false, tvAccept},
      {"host names are kept in lower case", "AA:11:22:33", "Lobby.EXAMPLE", 4000, A, false, tvAccept},
      {"a changed certificate is refused", "AA:11:22:33", "lobby.example", 4000, B, false, tvRefuse},
      {"an authority vouches for a new certificate", "AA:11:22:33", "lobby.example", 4000, B, true, tvAccept},
      {"another port is another server", "AA:11:22:33", "lobby.example", 4001, A, false, tvAsk},
      {"another host is another server", "AA:11:22:33", "other.example", 4000, A, false, tvAsk},
  };
  for (const TCase& C : Cases) {
    TMapStore Store;
    TServerTrust Trust(Store);
    // An empty Kept means nothing is trusted beforehand; only lobby.example:4000 is ever kept, so
    // another host or port finds nothing.
    if (*C.Kept) Trust.Trust("lobby.example", 4000, C.Kept);
    const TTrustDecision D = Trust.Decide(C.Host, C.Port, C.Shown, C.SystemTrusted);
    EXPECT_EQ(D.Verdict, C.Verdict) << C.What;
    // A question names the shown fingerprint and the host and port in the spelling the case passed
    // in.
    if (D.Verdict == tvAsk) {
      EXPECT_NE(D.Message.find(C.Shown), std::string::npos) << C.What;
      EXPECT_NE(D.Message.find(std::string(C.Host) + ":" + std::to_string(C.Port)), std::string::npos) << C.What;
    }
    if (D.Verdict == tvRefuse) {
      // The warning names both fingerprints, the trusted one first.
      const std::size_t Old = D.Message.find(A), New = D.Message.find(B);
      EXPECT_NE(Old, std::string::npos);
      EXPECT_NE(New, std::string::npos);
      EXPECT_LT(Old, New);
      // The refusal begins with the warning line, whatever follows it.
      EXPECT_EQ(D.Message.rfind("WARNING: the certificate of the VexilServer at lobby.example:4000 has changed", 0), 0u);
    }
    if (D.Verdict == tvAccept) {
      EXPECT_EQ(D.Message, "") << C.What;
    }
  }
}

TEST(ServerTrust, WhatIsKeptAndWhatTheLogInWindowSays) {
  TMapStore Store;
  TServerTrust Trust(Store);
  EXPECT_EQ(Trust.LinkText("", 4000), "Connection: encrypted (TLS)");
  EXPECT_EQ(Trust.LinkText("lobby.example", 4000),
            "Connection: encrypted (TLS); a new server's certificate is shown for you to trust");
  // A fingerprint of 32 pairs; the link text further on shows only its first eight pairs followed
  // by "...".
  const std::string Long = "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89";
  Trust.Trust("lobby.example", 4000, Long);
  Trust.NoteLink("lobby.example", 4000, llTls);
  // Both values sit under the same host:port key; the link kind is kept as the text "tls".
  EXPECT_EQ(Store.Values.at("LobbyServers\\lobby.example:4000\\Fingerprint"), Long);
  EXPECT_EQ(Store.Values.at("LobbyServers\\lobby.example:4000\\Link"), "tls");
  // The host is matched without regard to case, while another port finds nothing kept (nullopt).
  EXPECT_EQ(Trust.Known("LOBBY.example", 4000), Long);
  EXPECT_EQ(Trust.Known("lobby.example", 4001), std::nullopt);
  EXPECT_EQ(Trust.LinkText("lobby.example", 4000), "Connection: encrypted (TLS), certificate AB:CD:EF:01:23:45:67:89...");
  // A server without TLS, reached after the warning, is said to be unprotected; its kept
  // fingerprint stays, so a certificate that then turns up is still checked against it.
  Trust.NoteLink("lobby.example", 4000, llPlain);
  EXPECT_EQ(Trust.LastLink("lobby.example", 4000), llPlain);
  EXPECT_EQ(Trust.LinkText("lobby.example", 4000).rfind("Connection: NOT encrypted", 0), 0u);
  // The plain link has not cleared the kept fingerprint, so a different certificate is still
  // refused.
  EXPECT_EQ(Trust.Decide("lobby.example", 4000, B, false).Verdict, tvRefuse);
  Trust.NoteLink("other.example", 4000, llTls);
  // Reached over TLS with no fingerprint kept, the link text credits an authority instead of
  // naming a certificate.
  EXPECT_EQ(Trust.LinkText("other.example", 4000), "Connection: encrypted (TLS), certificate signed by an authority");

  EXPECT_NE(TServerTrust::PlainQuestion("old.example", 4000).find("old.example:4000 does not speak TLS"),
            std::string::npos);
  // Raw bytes become upper-case hex pairs joined by colons: 00 0F A0 FF gives "00:0F:A0:FF"; empty
  // input gives empty text.
  EXPECT_EQ(TServerTrust::FormatFingerprint(std::string("\x00\x0f\xa0\xff", 4)), "00:0F:A0:FF");
  EXPECT_EQ(TServerTrust::FormatFingerprint(""), "");
}

TEST(ServerTrust, AServerReachedOverTlsIsNeverOfferedInPlain) {
  // What the game knows of lobby.example:4000 before its hand-shake fails.
  struct TCase {
    const char* What;
    // Sets up what is known before the failure; as a plain function pointer, each lambda must
    // capture nothing.
    void (*Before)(TServerTrust&);
    TTrustVerdict Verdict;
  };
  const TCase Cases[] = {
      {"a server never reached is asked about plain", [](TServerTrust&) {}, tvAsk},
      {"a server reached over TLS is refused",
       [](TServerTrust& T) { T.NoteLink("lobby.example", 4000, llTls); }, tvRefuse},
      {"a server whose certificate was trusted is refused",
       [](TServerTrust& T) { T.Trust("lobby.example", 4000, A); }, tvRefuse},
      {"a plain link after a TLS one does not make the game forget",
       [](TServerTrust& T) {
         T.NoteLink("lobby.example", 4000, llTls);
         T.NoteLink("lobby.example", 4000, llPlain);
       },
       tvRefuse},
      {"a server reached only in plain is asked about again",
       [](TServerTrust& T) { T.NoteLink("lobby.example", 4000, llPlain); }, tvAsk},
      {"TLS to another port says nothing of this one",
       [](TServerTrust& T) { T.NoteLink("lobby.example", 4001, llTls); }, tvAsk},
  };
  for (const TCase& C : Cases) {
    TMapStore Store;
    TServerTrust Trust(Store);
    C.Before(Trust);
    // The host is passed in mixed case, so it must match what Before noted under the lower-case
    // name.
    const TTrustDecision D = Trust.HandshakeFailed("Lobby.Example", 4000);
    EXPECT_EQ(D.Verdict, C.Verdict) << C.What;
    if (D.Verdict == tvAsk) {
      // A question after a failed hand-shake is exactly the plain-connection question, with the
      // host as given.
      EXPECT_EQ(D.Message, TServerTrust::PlainQuestion("Lobby.Example", 4000)) << C.What;
    }
    if (D.Verdict == tvRefuse) {
      // A refusal keeps the host's given spelling, warns of tampering and never offers to connect
      // without encryption.
      EXPECT_NE(D.Message.find("Lobby.Example:4000"), std::string::npos) << C.What;
      EXPECT_NE(D.Message.find("tampering"), std::string::npos) << C.What;
      EXPECT_EQ(D.Message.find("Connect without encryption?"), std::string::npos) << C.What;
    }
  }
}
