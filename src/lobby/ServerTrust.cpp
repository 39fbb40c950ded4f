/*
 * Keeps each server's trust in the store under three names built by SettingName: "Fingerprint",
 * "Tls" and "Link". Decide accepts a certificate the system vouches for or one matching the kept
 * fingerprint, refuses a changed one and asks for an unknown one; Trust keeps the fingerprint
 * after the player's Yes. NoteLink records each connection and sets the "Tls" flag, which it never
 * clears. That flag, the last link and a kept fingerprint together make ReachedOverTls, which
 * turns a failed hand-shake into a refusal instead of a plain-text question. LinkText reads the
 * same entries for the log-in window.
 */
#include "lobby/ServerTrust.h"

#include <cctype>

namespace {

std::string Where(const std::string& Host, int Port) { return Host + ":" + std::to_string(Port); }

}  // namespace

// Host "Srv", Port 4000 and Item "Tls" give "LobbyServers\srv:4000\Tls", so a host written in any
// case shares one entry.
std::string TServerTrust::SettingName(const std::string& Host, int Port, const std::string& Item) {
  std::string Lower = Host;
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  for (char& C : Lower) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return "LobbyServers\\" + Lower + ":" + std::to_string(Port) + "\\" + Item;
}

// Each byte is written as its high then its low nibble: bytes 0xAB and 0x0C give "AB:0C". An empty
// digest gives "".
std::string TServerTrust::FormatFingerprint(std::string_view Digest) {
  static const char* Hex = "0123456789ABCDEF";
  std::string Out;
  for (std::size_t I = 0; I < Digest.size(); ++I) {
    const auto B = static_cast<unsigned char>(Digest[I]);
    if (I) Out += ':';
    Out += Hex[B >> 4];
    Out += Hex[B & 15];
  }
  return Out;
}

std::optional<std::string> TServerTrust::Known(const std::string& Host, int Port) const {
  std::string F = FStore.Read(SettingName(Host, Port, "Fingerprint"));
  // The store answers "" for nothing kept, so an empty value also counts as no fingerprint.
  if (F.empty()) return std::nullopt;
  return F;
}

TTrustDecision TServerTrust::Decide(const std::string& Host, int Port, const std::string& Fingerprint,
                                    bool SystemTrusted) const {
  // A certificate the system vouches for is accepted without reading or writing the store.
  if (SystemTrusted) return {tvAccept, ""};
  const std::optional<std::string> Kept = Known(Host, Port);
  if (Kept && *Kept == Fingerprint) return {tvAccept, ""};
  // A changed fingerprint is refused, not asked about, so a new one can be trusted only after the
  // entry is removed.
  if (Kept)
    return {tvRefuse, "WARNING: the certificate of the VexilServer at " + Where(Host, Port) +
                          " has changed, so the connection was refused: someone may be listening in.\n\n"
                          "Trusted SHA-256 fingerprint:\n" + *Kept + "\n\nFingerprint shown now:\n" + Fingerprint +
                          "\n\nIf the server's operator says the certificate was replaced, and gives you the new "
                          "fingerprint, remove the server's entry under \"LobbyServers\" from the game's settings "
                          "and connect again."};
  return {tvAsk, "The VexilServer at " + Where(Host, Port) +
                     " is not known yet, and no authority this system trusts vouches for its certificate. Its "
                     "SHA-256 fingerprint is:\n\n" + Fingerprint +
                     "\n\nCompare it with the fingerprint the server's operator gives. Trust this server from now on?"};
}

void TServerTrust::Trust(const std::string& Host, int Port, const std::string& Fingerprint) {
  FStore.Write(SettingName(Host, Port, "Fingerprint"), Fingerprint);
}

std::string TServerTrust::PlainQuestion(const std::string& Host, int Port) {
  return "The VexilServer at " + Where(Host, Port) +
         " does not speak TLS. If you go on, your password and everything you send will cross the network "
         "unprotected: anyone on the way can read them, and log in as you. Connect without encryption?";
}

bool TServerTrust::ReachedOverTls(const std::string& Host, int Port) const {
  // Any of the three is enough: the sticky flag, a last TLS link, or a kept fingerprint.
  return FStore.Read(SettingName(Host, Port, "Tls")) == "1" || LastLink(Host, Port) == llTls || Known(Host, Port);
}

TTrustDecision TServerTrust::HandshakeFailed(const std::string& Host, int Port) const {
  if (!ReachedOverTls(Host, Port)) return {tvAsk, PlainQuestion(Host, Port)};
  return {tvRefuse, "The encrypted connection to the VexilServer at " + Where(Host, Port) +
                        " could not be made, though this server has spoken TLS before. The game does not connect "
                        "to it without encryption: someone on the way may be tampering with the connection to make "
                        "it fall back to one anyone can read. The server may also be too busy; please try again "
                        "later."};
}

TLobbyLink TServerTrust::LastLink(const std::string& Host, int Port) const {
  const std::string L = FStore.Read(SettingName(Host, Port, "Link"));
  if (L == "tls") return llTls;
  if (L == "plain") return llPlain;
  return llNone;
}

void TServerTrust::NoteLink(const std::string& Host, int Port, TLobbyLink Link) {
  // Kept apart from the last link, so that no later connection can make the game forget it.
  if (Link == llTls && FStore.Read(SettingName(Host, Port, "Tls")) != "1")
    FStore.Write(SettingName(Host, Port, "Tls"), "1");
  // llNone is never written, and the entry is left alone when it already holds this link.
  if (Link == llNone || LastLink(Host, Port) == Link) return;
  FStore.Write(SettingName(Host, Port, "Link"), Link == llTls ? "tls" : "plain");
}

std::string TServerTrust::LinkText(const std::string& Host, int Port) const {
  // An empty host gives the encrypted line without reading the store.
  if (Host.empty()) return "Connection: encrypted (TLS)";
  // The plain check comes first, so a server last reached in plain text is warned about even when
  // a fingerprint is kept.
  if (LastLink(Host, Port) == llPlain)
    return "Connection: NOT encrypted last time (the server does not speak TLS): the password crosses the "
           "network unprotected";
  // 23 characters show the first eight bytes: 8 pairs of 2 characters plus 7 colons.
  if (const auto F = Known(Host, Port)) return "Connection: encrypted (TLS), certificate " + F->substr(0, 23) + "...";
  if (LastLink(Host, Port) == llTls) return "Connection: encrypted (TLS), certificate signed by an authority";
  return "Connection: encrypted (TLS); a new server's certificate is shown for you to trust";
}
