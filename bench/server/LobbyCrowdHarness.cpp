// The lobby against a hostile crowd over TLS on loopback, as the game and an attacker would
// meet it: a real lobby (its default limits, real password hashing) in this process, and raw
// TLS clients, each bound to a loopback address of its own (127.0.0.0/8). It prints:
//
//  1. wrong guesses at one user sent at once from many addresses: how many the lobby checked,
//     how many it refused unchecked, and whether the owner, from an address that never guessed
//     wrong, then logs in with the right password (for 32 guesses from 2 addresses, and for 200
//     from 200);
//  2. a crowd of 100 addresses opening idle TLS connections without pause for S seconds: the
//     connections it made, and how many of 10 players, each connecting from an address of its
//     own during the crowd and logging in at once, got in;
//  3. the same with a crowd making new accounts without pause: the accounts made, the log lines
//     written, and the players who got in.
//
//   bench_lobby_crowd [--seconds S] [--hash-cost N]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio/ssl/context.hpp>

#include "foundation/StringEncryptor.h"
#include "lobby/VexilUtils.h"
#include "server/AccountStore.h"
#include "server/EventServer.h"
#include "server/TlsIdentity.h"

namespace {

const char* kKey = "MorqTeln";

// One TLS client from a loopback address; blocking, with a time limit on every read.
class TClient {
public:
  TClient(SSL_CTX* Ctx, const std::string& From, int Port, int ReadSeconds = 20) {
    FFd = socket(AF_INET, SOCK_STREAM, 0);
    if (FFd < 0) return;
    sockaddr_in L{};
    L.sin_family = AF_INET;
    inet_pton(AF_INET, From.c_str(), &L.sin_addr);
    if (bind(FFd, reinterpret_cast<sockaddr*>(&L), sizeof L) != 0) return;
    timeval T{ReadSeconds, 0};
    setsockopt(FFd, SOL_SOCKET, SO_RCVTIMEO, &T, sizeof T);
    setsockopt(FFd, SOL_SOCKET, SO_SNDTIMEO, &T, sizeof T);
    int One = 1;
    setsockopt(FFd, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
    sockaddr_in S{};
    S.sin_family = AF_INET;
    S.sin_port = htons(static_cast<std::uint16_t>(Port));
    inet_pton(AF_INET, "127.0.0.1", &S.sin_addr);
    if (connect(FFd, reinterpret_cast<sockaddr*>(&S), sizeof S) != 0) return;
    FSsl = SSL_new(Ctx);
    SSL_set_fd(FSsl, FFd);
    FUp = SSL_connect(FSsl) == 1;
  }
  ~TClient() {
    if (FSsl) SSL_free(FSsl);
    if (FFd >= 0) close(FFd);
  }
  TClient(const TClient&) = delete;
  TClient& operator=(const TClient&) = delete;
  bool Up() const { return FUp; }

  bool Send(const std::string& Line) {
    std::string S = Line;
    TStringEncryptor(kKey).EncryptString(S);
    const std::string Wire = EscapeLine(S) + "\n";
    return FUp && SSL_write(FSsl, Wire.data(), static_cast<int>(Wire.size())) == static_cast<int>(Wire.size());
  }
  // The next line, plain; nothing when the connection ends or the time runs out.
  std::optional<std::string> Read() {
    while (FUp) {
      const std::size_t End = FIn.find('\n');
      if (End != std::string::npos) {
        std::optional<std::string> Line = UnescapeLine(std::string_view(FIn).substr(0, End));
        FIn.erase(0, End + 1);
        if (!Line) continue;
        TStringEncryptor(kKey).DecryptString(*Line);
        return Line;
      }
      char Buf[4096];
      const int N = SSL_read(FSsl, Buf, sizeof Buf);
      if (N <= 0) return std::nullopt;
      FIn.append(Buf, static_cast<std::size_t>(N));
    }
    return std::nullopt;
  }
  // The answer to a log-in: the "LOGIN|..." line (other lines before it are skipped).
  std::string LoginAnswer() {
    while (std::optional<std::string> L = Read()) {
      if (L->rfind("LOGIN|", 0) == 0) return *L;
      if (L->rfind("ERROR|", 0) == 0) return *L;
    }
    return "(no answer)";
  }

private:
  int FFd = -1;
  SSL* FSsl = nullptr;
  bool FUp = false;
  std::string FIn;
};

std::string Address(int Net, int N) { return "127." + std::to_string(Net) + "." + std::to_string(N / 250) + "." + std::to_string(1 + N % 250); }

std::string Record(const std::string& Password) { return "^" + Password + "^First^Last^^^^^^01/01/2000^01/01/2000^0^^0`0`^^"; }

}  // namespace

int main(int argc, char** argv) {
  int Seconds = 30;
  int HashCost = 0;
  for (int I = 1; I + 1 < argc; I += 2) {
    const std::string A = argv[I];
    if (A == "--seconds") Seconds = std::atoi(argv[I + 1]);
    else if (A == "--hash-cost") HashCost = std::atoi(argv[I + 1]);
  }
  const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("brenmoor-crowd-" + std::to_string(getpid()));
  std::filesystem::create_directories(Dir);
  const std::string Db = (Dir / "lobby.db").string();
  const TTlsIdentity Identity = LoadTlsIdentity(DefaultCertificateFile(Db), DefaultKeyFile(Db), true);
  const std::unique_ptr<asio::ssl::context> Tls = MakeServerTlsContext(Identity);
  TAccountStore Store(Db);
  TServerConfig Config;
  Config.HashCost = HashCost;
  TLobbyServer Core(Config, Store, TEventServer::Now());
  std::atomic<long> LogLines{0};
  Core.OnLog = [&](const std::string&) { ++LogLines; };
  TEventServer Server(Core);
  Server.SetTls(Tls.get(), false, Identity.Fingerprint);
  Server.Listen("127.0.0.1", 0);
  const int Port = Server.Port();
  std::thread Loop([&] { Server.Run(); });

  SSL_CTX* Ctx = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_verify(Ctx, SSL_VERIFY_NONE, nullptr);

  // The owner and ten players, made from addresses of their own.
  auto Make = [&](const std::string& Name, const std::string& From) {
    TClient C(Ctx, From, Port);
    C.Send("LOGINNEW|" + Name + "|Brenmoor|" + Name + Record("pw-" + Name));
    return C.LoginAnswer().rfind("LOGIN|SUCCESS|", 0) == 0;
  };
  if (!Make("owner", "127.9.0.1")) std::printf("could not make the owner's account\n");
  for (int P = 0; P < 10; ++P)
    if (!Make("player" + std::to_string(P), "127.9.1." + std::to_string(P + 1))) std::printf("could not make player%d\n", P);

  // 1. Concurrent wrong guesses, then the owner.
  struct TGuesses {
    int Addresses;
    int Each;
  };
  int Net = 10;
  for (const TGuesses G : {TGuesses{2, 16}, TGuesses{200, 1}, TGuesses{50, 8}}) {
    std::vector<std::unique_ptr<TClient>> Clients;
    for (int A = 0; A < G.Addresses; ++A)
      for (int K = 0; K < G.Each; ++K) Clients.push_back(std::make_unique<TClient>(Ctx, Address(Net, A), Port));
    ++Net;
    for (auto& C : Clients) C->Send("LOGIN|owner|Brenmoor|guess");
    int Checked = 0, Refused = 0, Other = 0;
    std::map<std::string, int> Refusals;  // the lines refused unchecked, and (others) as they came
    for (auto& C : Clients) {
      const std::string A = C->LoginAnswer();
      if (A == "LOGIN|FAIL|Unknown user name or wrong password") ++Checked;
      else if (A.rfind("LOGIN|FAIL|", 0) == 0) ++Refused, ++Refusals[A.substr(11)];
      else ++Other, ++Refusals["(" + A.substr(0, 70) + ")"];
    }
    Clients.clear();
    TClient Owner(Ctx, Address(Net++, 0), Port);
    Owner.Send("LOGIN|owner|Brenmoor|pw-owner");
    const std::string A = Owner.LoginAnswer();
    std::printf("%d wrong guesses at once from %d addresses: %d checked, %d refused unchecked, %d other; the owner from a clean address: %s\n",
                G.Addresses * G.Each, G.Addresses, Checked, Refused, Other,
                A.rfind("LOGIN|SUCCESS|", 0) == 0 ? "logged in" : A.c_str());
    for (const auto& [Why, N] : Refusals) std::printf("    %d: %s\n", N, Why.c_str());
  }

  // 2. The crowd of idle connections, with ten players logging in during it.
  std::atomic<bool> Stop{false};
  std::atomic<long> Made{0}, Failed{0};
  std::vector<std::thread> Crowd;
  for (int T = 0; T < 4; ++T)
    Crowd.emplace_back([&, T] {
      std::map<int, std::deque<std::unique_ptr<TClient>>> Held;  // by address, at most 16 each
      for (int N = 0; !Stop; ++N) {
        const int A = T * 25 + N % 25;
        auto C = std::make_unique<TClient>(Ctx, Address(100, A), Port, 1);
        (C->Up() ? Made : Failed)++;
        auto& Q = Held[A];
        Q.push_back(std::move(C));
        if (Q.size() > 16) Q.pop_front();
      }
    });
  const long LogBefore = LogLines;
  int In = 0;
  std::vector<std::string> Answers;
  const auto Start = std::chrono::steady_clock::now();
  for (int P = 0; P < 10; ++P) {
    std::this_thread::sleep_until(Start + std::chrono::milliseconds(Seconds * 1000 * (P + 1) / 11));
    TClient C(Ctx, Address(200, P), Port);
    C.Send("LOGIN|player" + std::to_string(P) + "|Brenmoor|pw-player" + std::to_string(P));
    const std::string A = C.LoginAnswer();
    In += A.rfind("LOGIN|SUCCESS|", 0) == 0;
    Answers.push_back(A.substr(0, 60));
  }
  std::this_thread::sleep_until(Start + std::chrono::seconds(Seconds));
  Stop = true;
  for (std::thread& T : Crowd) T.join();
  std::printf("crowd of 100 addresses for %d s: %ld idle TLS connections made (%ld failed), %ld log lines; players logged in: %d of 10\n",
              Seconds, Made.load(), Failed.load(), LogLines - LogBefore, In);
  for (const std::string& A : Answers) std::printf("    %s\n", A.c_str());

  // 3. A crowd of 100 addresses making accounts without pause, with the ten players logging in
  // during it.
  Stop = false;
  std::atomic<long> Accounts{0}, Refused{0};
  std::vector<std::thread> Makers;
  for (int T = 0; T < 4; ++T)
    Makers.emplace_back([&, T] {
      for (int N = 0; !Stop; ++N) {
        const int A = T * 25 + N % 25;
        TClient C(Ctx, Address(150, A), Port, 5);
        const std::string Name = "m" + std::to_string(T) + "x" + std::to_string(N);
        C.Send("LOGINNEW|" + Name + "|Brenmoor|" + Name + Record("pw"));
        (C.LoginAnswer().rfind("LOGIN|SUCCESS|", 0) == 0 ? Accounts : Refused)++;
      }
    });
  const long LogBeforeMaking = LogLines;
  int InDuringMaking = 0;
  const auto MakingStart = std::chrono::steady_clock::now();
  for (int P = 0; P < 10; ++P) {
    std::this_thread::sleep_until(MakingStart + std::chrono::milliseconds(Seconds * 1000 * (P + 1) / 11));
    TClient C(Ctx, Address(201, P), Port);
    C.Send("LOGIN|player" + std::to_string(P) + "|Brenmoor|pw-player" + std::to_string(P));
    InDuringMaking += C.LoginAnswer().rfind("LOGIN|SUCCESS|", 0) == 0;
  }
  std::this_thread::sleep_until(MakingStart + std::chrono::seconds(Seconds));
  Stop = true;
  for (std::thread& T : Makers) T.join();
  std::printf("account makers from 100 addresses for %d s: %ld accounts made, %ld refused, %ld log lines; players logged in: %d of 10\n",
              Seconds, Accounts.load(), Refused.load(), LogLines - LogBeforeMaking, InDuringMaking);

  Server.Stop();
  Loop.join();
  SSL_CTX_free(Ctx);
  std::filesystem::remove_all(Dir);
  return 0;
}
