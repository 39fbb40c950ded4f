// brenmoor-lobby: the lobby server of online games.
//   brenmoor-lobby --port 4000 --db lobby.db [--tls-cert FILE --tls-key FILE] [--allow-plain]
// Speaks TLS; without a certificate of its own it makes a self-signed one beside the database.
// Stops cleanly on SIGINT or SIGTERM; reads operator commands from standard input
// ("shout <text>", "stats", "quit").
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "foundation/NumberText.h"
#include "server/AccountStore.h"
#include "server/LobbyServer.h"
#include "server/EventServer.h"
#include "server/TlsIdentity.h"

#include <asio/ssl/context.hpp>

namespace {

// Printed whole for --help or -h, and after the message of an option with no value or an unknown
// option; each ends the program with status 2 except --help, which ends it with 0.
const char* kUsage =
    "usage: brenmoor-lobby [--port N] [--db FILE] [--bind ADDRESS] [--key KEY]\n"
    "                      [--latest-version V] [--latest-build N] [--max-connections N]\n"
    "                      [--max-per-address N] [--ping-interval MS] [--hash-cost N]\n"
    "                      [--hash-threads N] [--tls-cert FILE --tls-key FILE]\n"
    "                      [--max-line BYTES] [--max-unfinished BYTES] [--allow-plain]\n"
    "  --port N             TCP port (default 4000; 0 takes a free one)\n"
    "  --db FILE            the accounts database (default lobby.db), readable by its owner\n"
    "                       only, with its journal and write-ahead log\n"
    "  --bind ADDRESS       IPv4 address to listen on (default 0.0.0.0, all)\n"
    "  --key KEY            the line scrambling key the game uses (default MorqTeln)\n"
    "  --latest-version V   newest game version announced at log-in (default 4)\n"
    "  --latest-build N     newest game build announced at log-in (default 2)\n"
    "  --max-connections N  users logged in at once (default 1000)\n"
    "  --max-per-address N  connections at once from one address, 0 = any (default 16); a\n"
    "                       refused connection is told why after its TLS hand-shake\n"
    "  --ping-interval MS   time between latency pings (default 15000)\n"
    "  --max-line BYTES     the longest data line a logged-in user may send, and so the most\n"
    "                       the lobby holds of one connection's line before its line feed\n"
    "                       (default 1048576; a saved game of the Standard world late in a\n"
    "                       game is about 80 KB); other lines and lines before log-in may\n"
    "                       have 65536 bytes. A connection past it is cut off\n"
    "  --max-unfinished BYTES  what all connections together may hold of lines not ended\n"
    "                       yet (default 67108864); the connection that goes past it is cut off\n"
    "  --hash-cost N        password hashing cost, 1..11 (default: the library's)\n"
    "  --hash-threads N     threads that hash passwords, 1..64 (default: a quarter of the\n"
    "                       processors, 1 to 4)\n"
    "  --tls-cert FILE      the certificate (PEM, with its chain) the lobby shows the game;\n"
    "  --tls-key FILE       and its private key. Without them the lobby makes a self-signed\n"
    "                       certificate on its first start and keeps it beside the database\n"
    "                       (lobby.db: lobby.crt and lobby.key, owner-only); players check it\n"
    "                       by the SHA-256 fingerprint printed on start and by \"stats\"\n"
    "  --allow-plain        let in clients without TLS too (games of the old protocol): their\n"
    "                       passwords and lines cross the network as they are, readable by\n"
    "                       anyone on the way, and a captured log-in can be sent again. TLS\n"
    "                       clients stay encrypted. Without it such clients are refused\n";

// Gives no value for text that TryStrToInt cannot read as an integer, so NeedInt reports a
// non-number the same way as an out-of-range one.
std::optional<int> IntArg(const std::string& Text) {
  auto V = TryStrToInt(Text);
  if (!V) return std::nullopt;
  return *V;
}

}  // namespace

// Reads the options into Config and the locals, checks them, loads or makes the TLS identity,
// opens the account store, and runs the event server until it stops. The exit status is 0 after a
// clean stop, 1 when an EBrenmoor escapes the setup or the run, and 2 for bad options.
int main(int argc, char** argv) {
  TServerConfig Config;
  int Port = 4000;
  std::string Db = "lobby.db";
  std::string Bind = "0.0.0.0";
  int HashThreads = TWorkerPool::DefaultThreads();
  std::string CertFile, KeyFile;
  bool AllowPlain = false;
  // Every option except --help, -h and --allow-plain takes the next argument as its value, so
  // "--port --db" makes "--db" the port's value (and NeedInt refuses it).
  for (int I = 1; I < argc; ++I) {
    const std::string A = argv[I];
    if (A == "--help" || A == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (A == "--allow-plain") {
      AllowPlain = true;
      continue;
    }
    // An option that needs a value but comes last has none to take.
    if (I + 1 >= argc) {
      std::cerr << "brenmoor-lobby: " << A << " needs a value\n" << kUsage;
      return 2;
    }
    const std::string V = argv[++I];
    // Parsed once for every option; only the numeric options call NeedInt, so a text value such as
    // a --db file name that is no number does no harm.
    std::optional<int> N = IntArg(V);
    // Ends the process at once with status 2, so a bad number never reaches Config. For example
    // "--port 70000" reads as 70000, which is above 65535, and "--hash-cost x" is no number at
    // all.
    auto NeedInt = [&](int Min, int Max) {
      if (!N || *N < Min || *N > Max) {
        std::cerr << "brenmoor-lobby: " << A << " takes a number from " << Min << " to " << Max << "\n";
        std::exit(2);
      }
      return *N;
    };
    if (A == "--port") Port = NeedInt(0, 65535);
    else if (A == "--db") Db = V;
    else if (A == "--bind") Bind = V;
    else if (A == "--key") Config.Key = V;
    else if (A == "--latest-version") Config.LatestVersion = V;
    else if (A == "--latest-build") Config.LatestBuild = NeedInt(0, 1000000);
    else if (A == "--max-connections") Config.MaxConnections = NeedInt(1, 100000);
    else if (A == "--max-per-address") Config.MaxConnectionsPerAddress = NeedInt(0, 100000);
    else if (A == "--max-line") Config.MaxDataLine = static_cast<std::size_t>(NeedInt(65536, 1 << 30));
    else if (A == "--max-unfinished") Config.MaxUnfinishedInput = static_cast<std::size_t>(NeedInt(65536, 1 << 30));
    else if (A == "--ping-interval") Config.PingInterval = NeedInt(100, 3600000);
    else if (A == "--hash-cost") Config.HashCost = NeedInt(1, 11);
    else if (A == "--hash-threads") HashThreads = NeedInt(1, 64);
    else if (A == "--tls-cert") CertFile = V;
    else if (A == "--tls-key") KeyFile = V;
    else {
      std::cerr << "brenmoor-lobby: unknown option " << A << "\n" << kUsage;
      return 2;
    }
  }
  // Refused before any file is opened, as when --key is given an empty argument.
  if (Config.Key.empty()) {
    std::cerr << "brenmoor-lobby: the scrambling key may not be empty\n";
    return 2;
  }
  // A certificate without its key, or a key without its certificate, is refused; giving both or
  // neither is allowed.
  if (CertFile.empty() != KeyFile.empty()) {
    std::cerr << "brenmoor-lobby: --tls-cert and --tls-key go together\n";
    return 2;
  }
  try {
    // Without --tls-cert the identity files are derived from the database path (lobby.db gives
    // lobby.crt and lobby.key), and Identity.Made reports whether a new certificate was made on
    // this start.
    const bool Own = CertFile.empty();
    const TTlsIdentity Identity = Own ? LoadTlsIdentity(DefaultCertificateFile(Db), DefaultKeyFile(Db), true)
                                      : LoadTlsIdentity(CertFile, KeyFile, false);
    const std::unique_ptr<asio::ssl::context> Tls = MakeServerTlsContext(Identity);
    if (Identity.Made) std::cerr << "lobby: made a self-signed certificate " << Identity.CertificateFile << std::endl;
    // Mode bits 077 are the group and other permissions; if any is set a warning is printed but
    // the server still starts. A failed stat prints nothing.
    struct stat KeyMode {};
    if (::stat(Identity.KeyFile.c_str(), &KeyMode) == 0 && (KeyMode.st_mode & 077) != 0)
      std::cerr << "lobby: warning: others than its owner can read the key " << Identity.KeyFile << std::endl;
    TAccountStore Store(Db);
    TLobbyServer Core(Config, Store, TEventServer::Now());
    Core.OnLog = [](const std::string& T) { std::cerr << "lobby: " << T << std::endl; };
    // With SIGPIPE ignored, writing to a connection whose peer has gone fails with an error
    // instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    TEventServer Server(Core, HashThreads);
    // Server gets only the raw context pointer; Tls was declared before Server in this scope, so
    // it is destroyed after it and stays valid for the whole run.
    Server.SetTls(Tls.get(), AllowPlain, Identity.Fingerprint);
    // With port 0 the system picks a free port; Server.Port() then reports the real one in the
    // start message.
    Server.Listen(Bind, Port);
    // The console reads descriptor 0, standard input, for the operator commands "shout", "stats"
    // and "quit".
    Server.SetConsole(0);
    Server.OnConsoleOutput = [](const std::string& T) { std::cout << T << std::endl; };
    Server.StopOnSignals();
    std::cout << "brenmoor-lobby listening on " << Bind << ":" << Server.Port() << std::endl;
    std::cout << "certificate SHA-256 fingerprint " << Identity.Fingerprint << std::endl;
    if (AllowPlain) std::cout << "clients without TLS are let in too (--allow-plain)" << std::endl;
    // Blocks until a signal or the "quit" command stops the server; only then do the locals above
    // get destroyed, the server first and the store after it.
    Server.Run();
    std::cerr << "lobby: stopped" << std::endl;
  } catch (const EBrenmoor& E) {
    std::cerr << "brenmoor-lobby: " << E.what() << "\n";
    return 1;
  }
  return 0;
}
