/*
 * Runs the lobby on a single asio io_context: it accepts TCP clients, wraps each in a
 * TStreamConnection, passes their bytes to the TLobbyServer core, and once the ready handlers have
 * run, flushes the lines the core has queued for its dirty sessions. Slow jobs from the core go to
 * a worker pool, and each job's completion is posted back to run on the loop thread. A 50 ms tick
 * advances the core's clock, drops clients that outstayed their close grace and flushes. Flush
 * enforces each client's backlog budget and handles closing, including a capped number of refused
 * TLS handshakes.
 */
#include "server/EventServer.h"

#include <asio/post.hpp>

#include <chrono>
#include <csignal>
#include <vector>

// Completions are posted onto FIo so each Done runs on the loop thread, followed by a flush for
// any lines it queued.
TEventServer::TEventServer(TLobbyServer& Core, int HashThreads) : FCore(Core) {
  FPool = std::make_unique<TWorkerPool>(HashThreads, [this](TWorkerPool::TDone Done) {
    asio::post(FIo, [this, Done = std::move(Done)] {
      Done();
      ScheduleFlush();
    });
  });
  FCore.OnSlowWork = [this](TLobbyServer::TSlowJob Job) { FPool->Submit(std::move(Job)); };
}

// The pool goes first so that no completion is posted after this point, and OnSlowWork is cleared
// because the core outlives this object.
TEventServer::~TEventServer() {
  FPool.reset();
  FCore.OnSlowWork = nullptr;
  for (auto& [Id, C] : FClients) C.Connection->Close();
  FClients.clear();
  if (FConsole) FConsole->release();  // the descriptor is the caller's
  asio::error_code Ignored;
  FAcceptor.close(Ignored);
  // The cancelled waits let go of their connections.
  FIo.restart();
  FIo.poll();
}

// A steady clock is unaffected by changes to the wall clock; only differences between its values
// carry meaning.
TMillis TEventServer::Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Each step runs only if the one before it succeeded; reuse_address lets a restarted server bind
// while old connections linger in TIME_WAIT. With Port 0, FPort reads back the port the system
// chose.
void TEventServer::Listen(const std::string& Address, int Port) {
  asio::error_code E;
  const asio::ip::address_v4 A = asio::ip::make_address_v4(Address, E);
  if (E) throw EEventServer("Not an IPv4 address: " + Address);
  const asio::ip::tcp::endpoint End(A, static_cast<unsigned short>(Port));
  FAcceptor.open(End.protocol(), E);
  if (!E) FAcceptor.set_option(asio::socket_base::reuse_address(true), E);
  if (!E) FAcceptor.bind(End, E);
  if (E)
    throw EEventServer("Cannot listen on " + Address + ":" + std::to_string(Port) + ": " + E.message());
  FAcceptor.listen(1024, E);
  if (E) throw EEventServer("Cannot listen: " + E.message());
  FPort = FAcceptor.local_endpoint().port();
}

void TEventServer::SetTls(asio::ssl::context* Context, bool AllowPlain, const std::string& Fingerprint) {
  FTls = Context;
  FAllowPlain = AllowPlain;
  FFingerprint = Fingerprint;
}

void TEventServer::SetConsole(int Fd) {
  try {
    FConsole.emplace(FIo, Fd);
  } catch (const std::exception&) {
    FConsole.reset();  // not a descriptor the loop can wait on (a file, /dev/null): no console
  }
}

void TEventServer::StopOnSignals() {
  FSignals.emplace(FIo, SIGINT, SIGTERM);
  // A wait cancelled when the signal set goes away arrives with an error and does not stop the
  // loop.
  FSignals->async_wait([this](const asio::error_code& E, int) {
    if (!E) Stop();
  });
}

void TEventServer::Stop() { FIo.stop(); }

// Accepting, the first tick (which arms the timer) and console reading are started before the loop
// runs; Stopped is called once the loop has returned.
void TEventServer::Run() {
  Accept();
  Tick();
  if (FConsole) ReadConsole();
  FIo.run();
  FCore.Stopped(Now());
}

// operation_aborted means the acceptor was closed, so accepting stops; each successful accept arms
// the next one.
void TEventServer::Accept() {
  FAcceptor.async_accept([this](const asio::error_code& E, asio::ip::tcp::socket Socket) {
    if (E == asio::error::operation_aborted) return;
    if (E) {
      // Out of descriptors or memory: try again shortly rather than spin.
      FAcceptRetry.expires_after(std::chrono::milliseconds(100));
      FAcceptRetry.async_wait([this](const asio::error_code& W) {
        if (!W) Accept();
      });
      return;
    }
    Added(std::move(Socket));
    Accept();
  });
}

// no_delay keeps small lines from being held back by Nagle's algorithm. If the peer address cannot
// be read, the socket is dropped on return and no session is opened.
void TEventServer::Added(asio::ip::tcp::socket Socket) {
  asio::error_code E;
  Socket.set_option(asio::ip::tcp::no_delay(true), E);
  const asio::ip::tcp::endpoint Peer = Socket.remote_endpoint(E);
  if (E) return;  // gone already
  const TSessionId Id = FCore.Open(Peer.address().to_string(), Now());
  auto C = std::make_shared<TStreamConnection>(std::move(Socket), FTls, FAllowPlain);
  if (FTls && !FAllowPlain) C->PlainRefusal = FCore.EncodeLine(std::string("LOGIN|FAIL|") + PlainRefusal);
  // The core's WantsInput is returned to the connection, and Flush calls ResumeReading when the
  // core wants input again.
  C->OnRead = [this, Id](std::string_view Bytes) {
    FCore.Receive(Id, Bytes, Now());
    ScheduleFlush();
    return FCore.WantsInput(Id);
  };
  C->OnWritten = [this](std::size_t N) { FCore.CountBytesWritten(N); };
  C->OnClosed = [this, Id] { DropClient(Id); };
  FClients[Id].Connection = C;
  C->Start();
  ScheduleFlush();
}

// Lines are sent once the handlers that are ready have run, so a guest gets every line of
// the turn in one write.
void TEventServer::ScheduleFlush() {
  // The flag merges many requests into one posted Flush; Flush clears it first, so a request made
  // during Flush posts another.
  if (FFlushScheduled) return;
  FFlushScheduled = true;
  asio::post(FIo, [this] { Flush(); });
}

void TEventServer::Flush() {
  FFlushScheduled = false;
  const TServerConfig& Config = FCore.Config();
  std::vector<TWireLine> Lines;
  for (const TSessionId Id : FCore.TakeDirty()) {
    auto It = FClients.find(Id);
    if (It == FClients.end()) continue;
    const TStreamConnection::TPtr C = It->second.Connection;
    Lines.clear();
    FCore.TakeLines(Id, Lines);
    for (TWireLine& L : Lines) C->Queue(std::move(L));
    // Exceeding either the byte or the line budget cuts this client off alone.
    if (C->QueuedBytes() > Config.MaxBacklogBytes || C->QueuedLines() > Config.MaxBacklogLines) {
      FCore.Kill(Id, "You are not reading what the lobby sends");
      C->Close();
      DropClient(Id);
      continue;
    }
    if (FCore.WantsClose(Id)) {
      TClient& Client = It->second;
      if (!Client.Closing) {
        Client.Closing = true;
        Client.ClosingSince = Now();
        // A client still in its handshake is let finish it to read why it was refused, but only
        // while fewer than MaxRefusalHandshakes are doing so; past that it is dropped at once.
        if (C->Link() == TStreamConnection::lkPending) {
          if (FRefusalHandshakes >= MaxRefusalHandshakes) {
            DropClient(Id);
            continue;
          }
          Client.Refusing = true;
          ++FRefusalHandshakes;
        }
      }
      // This can drop the client and erase It, so the loop moves on without touching It or Client
      // again.
      C->CloseAfterWriting();  // may drop the client
      continue;
    }
    C->Write();
    if (FCore.WantsInput(Id)) C->ResumeReading();
  }
  // The lines are on their way: those held back by them go on, and are read again next turn.
  if (FCore.ReleaseHeld(Now())) ScheduleFlush();
}

void TEventServer::Tick() {
  const TMillis T = Now();
  FCore.Tick(T);
  std::vector<TSessionId> Lingering;
  // Ids are gathered first because DropClient erases from FClients, which would break the loop
  // over it.
  for (const auto& [Id, C] : FClients)
    if (C.Closing && T - C.ClosingSince >= CloseGraceMs) Lingering.push_back(Id);
  for (const TSessionId Id : Lingering) DropClient(Id);
  Flush();
  FTimer.expires_after(std::chrono::milliseconds(TickMs));
  // Re-armed on each tick; a cancelled wait ends the chain.
  FTimer.async_wait([this](const asio::error_code& E) {
    if (!E) Tick();
  });
}

// Unknown ids are ignored, so a repeated drop does nothing. The connection is removed and its
// OnClosed cleared before Close, so closing cannot call back in here.
void TEventServer::DropClient(TSessionId Id) {
  auto It = FClients.find(Id);
  if (It == FClients.end()) return;
  const TStreamConnection::TPtr C = std::move(It->second.Connection);
  if (It->second.Refusing) --FRefusalHandshakes;
  FClients.erase(It);
  C->OnClosed = nullptr;
  C->Close();
  FCore.Closed(Id, Now());
  ScheduleFlush();
}

void TEventServer::ReadConsole() {
  // Bytes gather until a newline; each line loses a trailing '\r' before it runs, and an
  // unfinished line longer than 65536 bytes is thrown away.
  FConsole->async_read_some(asio::buffer(FConsoleRead), [this](const asio::error_code& E, std::size_t N) {
    if (E) return;  // the console went away; the lobby goes on
    FConsoleBuffer.append(FConsoleRead.data(), N);
    std::size_t End;
    while ((End = FConsoleBuffer.find('\n')) != std::string::npos) {
      std::string Line = FConsoleBuffer.substr(0, End);
      FConsoleBuffer.erase(0, End + 1);
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      ConsoleCommand(Line);
    }
    if (FConsoleBuffer.size() > 65536) FConsoleBuffer.clear();
    ScheduleFlush();
    ReadConsole();
  });
}

// Any non-empty line that is not a known command gets the help text; an empty line is ignored.
void TEventServer::ConsoleCommand(const std::string& Line) {
  auto Say = [this](const std::string& T) {
    if (OnConsoleOutput) OnConsoleOutput(T);
  };
  if (Line.rfind("shout ", 0) == 0) {
    FCore.Shout(Line.substr(6));
  } else if (Line == "stats") {
    Say("stats " + FCore.StatsText(Now()));
    if (FTls) Say("certificate SHA-256 fingerprint " + FFingerprint + (FAllowPlain ? " (plain clients allowed)" : ""));
  } else if (Line == "quit" || Line == "stop") {
    Stop();
  } else if (!Line.empty()) {
    Say("commands: shout <text>, stats, quit");
  }
}
