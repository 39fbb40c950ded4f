/*
 * Drives one lobby session over a TLobbyTransport. The constructor routes the transport's
 * callbacks into the Transport* methods. Outgoing commands go through SendLine into a queue of
 * framed lines, which SendQueued drains as the socket takes them. Received bytes collect in a
 * buffer that ProcessBuffer cuts at line feeds and passes through ProcessLine to ProcessCommand.
 * FConnecting and FActive are never both true, and FGeneration moves on at each connect, abandon
 * and end, so a loop running handlers can tell that the connection changed beneath it.
 */
#include "lobby/VexilConnection.h"

#include <algorithm>

#include "foundation/NumberText.h"
#include "foundation/StringUtils.h"
#include "lobby/LobbyProtocol.h"
#include "lobby/VexilUtils.h"

namespace {

// Reads one user record into a new object; any EConvertError from LoadFromString reaches the
// caller, which ProcessLine or the log-in case catches.
TVexilUserPtr ReadUser(const std::string& Record) {
  auto User = std::make_shared<TVexilUser>();
  User->LoadFromString(Record);
  return User;
}

}  // namespace

TVexilConnection::TVexilConnection(std::unique_ptr<TLobbyTransport> Transport)
    : FTransport(std::move(Transport)) {
  // The lambdas capture this, so the transport must not call them once the connection is gone; the
  // destructor clears them for that reason.
  FTransport->OnConnected = [this](TLobbyTransport*) { TransportConnected(); };
  FTransport->OnBytesReceived = [this](TLobbyTransport*, std::string_view B) { TransportBytes(B); };
  FTransport->OnReadyWrite = [this](TLobbyTransport*) { SendQueued(); };
  FTransport->OnDisconnected = [this](TLobbyTransport*) { TransportDisconnected(); };
  FTransport->OnError = [this](TLobbyTransport*, int Code) { TransportError(Code); };
}

TVexilConnection::~TVexilConnection() {
  // Handlers are cleared before closing so that the Close below cannot call back into an object
  // being destroyed; the queue is flushed once more first.
  FTransport->OnConnected = nullptr;
  FTransport->OnBytesReceived = nullptr;
  FTransport->OnReadyWrite = nullptr;
  FTransport->OnDisconnected = nullptr;
  FTransport->OnError = nullptr;
  if (FActive || FConnecting) {
    SendQueued();
    FTransport->Close();
  }
}

// Starting bumps FGeneration and clears FLoggedIn, and does nothing while already active or
// connecting. Stopping an attempt abandons it with no event. Stopping a live connection flushes
// the queue, then ends it with FClosing set so ConnectionEnded fires no OnDisconnected.
void TVexilConnection::SetActive(bool Value) {
  if (Value) {
    if (FActive || FConnecting) return;
    FConnecting = true;
    FLoggedIn = false;
    ++FGeneration;
    FTransport->Connect(FHost, IsDottedAddress(FHost), FPort);
    return;
  }
  if (FConnecting) {
    FConnecting = false;
    ++FGeneration;
    FTransport->Close();
    return;
  }
  if (!FActive) return;
  SendQueued();
  FClosing = true;
  FLoggedIn = false;
  FTransport->Close();
  // ByServer false keeps FCurrentSubject; TransportConnected clears it on the next connection
  // anyway.
  ConnectionEnded(false);
  FClosing = false;
}

// Ignored while connecting or connected, so the values Connect and the log-in lines use stay fixed
// for the session.
void TVexilConnection::SetHost(std::string Value) {
  if (!FActive && !FConnecting) FHost = std::move(Value);
}

void TVexilConnection::SetPort(int Value) {
  if (!FActive && !FConnecting) FPort = Value;
}

void TVexilConnection::SetSubjectCode(std::string Value) {
  if (!FActive && !FConnecting) FSubjectCode = std::move(Value);
}

// Linear search in server order; when ids repeat, the first match wins.
TVexilUserPtr TVexilConnection::FindUser(std::string_view UserId) const {
  for (const TVexilUserPtr& U : FUsers)
    if (U->UserId() == UserId) return U;
  return nullptr;
}

// --- outgoing -------------------------------------------------------------------------------

void TVexilConnection::Login(const std::string& UserName, const std::string& Password) {
  // Like every command, sent only while Active: a log-in issued before OnConnected is dropped.
  SendLine(LobbyLine(lcLogin, {UserName, FSubjectCode, Password}));
}

void TVexilConnection::LoginNew(const std::string& UserName, const std::string& Record) {
  SendLine(LobbyLine(lcLoginNew, {UserName, FSubjectCode, Record}));
}

void TVexilConnection::CreateSubject(const std::string& Name, int Count) {
  SendLine(LobbyLine(lcCreateSubject, {Name, IntToStr(Count)}));
}

void TVexilConnection::JoinSubject(const std::string& Name) {
  // Compared with the subject the server last confirmed joining, not one merely requested.
  if (Name == FCurrentSubject) return;
  SendLine(LobbyLine(lcJoinSubject, {Name}));
}

void TVexilConnection::RequestServerStats() { SendLine(LobbyLine(lcServerStats)); }

void TVexilConnection::RequestUserInfo(const std::string& UserId) { SendLine(LobbyLine(lcUserInfo, {UserId})); }

void TVexilConnection::SendChat(const std::string& Text) { SendLine(LobbyLine(lcSend, {LobbyChatKind, Text})); }

void TVexilConnection::SendData(const std::string& Text) { SendLine(LobbyLine(lcSend, {LobbyDataKind, Text})); }

// Builds the line SendData would and measures its framed form without the line feed; nothing is
// queued, but OnEncryptString still runs once.
std::size_t TVexilConnection::DataLineWireSize(const std::string& Text) {
  std::string Line = LobbyLine(lcSend, {LobbyDataKind, Text});
  if (OnEncryptString) OnEncryptString(this, Line);
  return EscapeLine(Line).size();
}

void TVexilConnection::SendCustom(const std::string& MessageType, const std::string& Text) {
  SendLine(LobbyLine(lcCustom, {MessageType, Text}));
}

void TVexilConnection::UpdateUser() {
  if (!FOwnUser) return;
  SendLine(LobbyLine(lcUserUpdate, {FOwnUser->UserId(), FOwnUser->SaveToString()}));
}

// Scrambling comes before framing, so escape bytes the scrambler produces are framed too; the line
// feed is added after framing and is the only raw one on the wire.
void TVexilConnection::SendLine(std::string Line) {
  if (!FActive) return;
  if (OnEncryptString) OnEncryptString(this, Line);
  std::string Wire = EscapeLine(Line);
  Wire += kVexilLineEnd;
  FQueue.push_back(std::move(Wire));
  SendQueued();
}

void TVexilConnection::SendQueued() {
  // A short write leaves the rest of its line first in the queue; it goes out before anything
  // else when the socket has room again, so no line is ever cut or reordered.
  if (FSending) return;
  // FSending makes a nested call, for instance from OnReadyWrite raised inside Write, return at
  // once, so only one loop touches FFirstSent and the front line.
  FSending = true;
  while (!FQueue.empty() && FTransport->Connected()) {
    const std::string& First = FQueue.front();
    const std::int64_t Taken =
        FTransport->Write(std::string_view(First).substr(FFirstSent));
    // Zero or less means the socket took nothing or failed; the line stays at the front for the
    // next OnReadyWrite.
    if (Taken <= 0) break;
    FFirstSent += static_cast<std::size_t>(Taken);
    // Example: a 10-byte line of which Write takes 4 leaves FFirstSent at 4; the next call writes
    // from offset 4 and pops the line once the total reaches 10.
    if (FFirstSent < First.size()) break;
    FQueue.pop_front();
    FFirstSent = 0;
  }
  FSending = false;
}

// --- transport events -----------------------------------------------------------------------

void TVexilConnection::TransportConnected() {
  // A connect reported after SetActive(false) abandoned the attempt is ignored.
  if (!FConnecting) return;
  FConnecting = false;
  FActive = true;
  ++FGeneration;
  // Everything from the previous session is dropped, so no stale bytes or lines cross into the new
  // connection.
  FBuffer.clear();
  FBufferPos = FBufferScanned = 0;
  FQueue.clear();
  FFirstSent = 0;
  FCurrentSubject.clear();
  if (OnConnected) OnConnected(this);
}

void TVexilConnection::TransportBytes(std::string_view Bytes) {
  // Bytes arriving while not Active, such as after a client-side close, are discarded.
  if (!FActive) return;
  FBuffer.append(Bytes);
  ProcessBuffer();
}

void TVexilConnection::TransportDisconnected() {
  // A failed attempt: OnDisconnected fires although OnConnected never did, and there is no session
  // state to clear.
  if (FConnecting) {
    FConnecting = false;
    ++FGeneration;
    if (OnDisconnected) OnDisconnected(this);
    return;
  }
  if (FActive) ConnectionEnded(true);
}

void TVexilConnection::TransportError(int ErrorCode) {
  // The handler may call SetActive(false); the second check then skips the close it already did.
  if (!FActive && !FConnecting) return;
  if (OnSocketError) OnSocketError(this, ErrorCode);
  if (!FActive && !FConnecting) return;  // the handler closed it
  // Otherwise the error ends the connection exactly as a server close does, firing OnDisconnected.
  FTransport->Close();
  TransportDisconnected();
}

// Clears the queue, the buffer and the users but keeps FOwnUser and FSubjects; SetActive(false)
// clears FLoggedIn itself and uses FClosing to silence the event.
void TVexilConnection::ConnectionEnded(bool ByServer) {
  FActive = false;
  ++FGeneration;
  FQueue.clear();
  FFirstSent = 0;
  FBuffer.clear();
  FBufferPos = FBufferScanned = 0;
  ClearUsers();
  if (ByServer) {
    // A client that reconnects must log in again and rejoin its subject by name.
    FLoggedIn = false;
    FCurrentSubject.clear();
  }
  if (!FClosing && OnDisconnected) OnDisconnected(this);
}

// --- incoming -------------------------------------------------------------------------------

void TVexilConnection::ProcessBuffer() {
  // Each line is cut out of the buffer before it is handled, so a handler that pumps messages
  // (and so reads more bytes into a nested call) finds the buffer consistent; the loop ends as
  // soon as a handler closed the connection.
  const std::uint64_t Generation = FGeneration;
  // A different FGeneration means the buffer now belongs to a closed or new connection, so it is
  // left alone.
  while (FActive && FGeneration == Generation) {
    // The bytes scanned before hold no line feed: a long line that comes in many pieces is
    // walked once.
    const std::size_t End = FBuffer.find(kVexilLineEnd, std::max(FBufferPos, FBufferScanned));
    // Example: "ab" with no line feed sets FBufferScanned to 2. When "c\nd" arrives, the search
    // starts at 2 and finds the feed at 3. It hands on "abc", sets FBufferPos to 4, then scans "d"
    // up to 5.
    if (End == std::string::npos) {
      FBufferScanned = FBuffer.size();
      break;
    }
    std::string Wire = FBuffer.substr(FBufferPos, End - FBufferPos);
    FBufferPos = End + 1;
    ProcessLine(std::move(Wire));
  }
  if (!FActive || FGeneration != Generation) return;
  // Consumed lines are erased once per call, not per line; continuing the example, erasing 4 bytes
  // leaves "d", FBufferScanned 1 and FBufferPos 0.
  if (FBufferPos > 0) {
    FBuffer.erase(0, FBufferPos);
    FBufferScanned -= std::min(FBufferScanned, FBufferPos);
    FBufferPos = 0;
  }
  // Checked after erasing, so only the unfinished last line counts toward MaxReceiveBuffer; going
  // over it ends the connection with OnDisconnected.
  if (FBuffer.size() > MaxReceiveBuffer) {
    FTransport->Close();
    ConnectionEnded(true);
  }
}

void TVexilConnection::ProcessLine(std::string Wire) {
  // The framing is removed before decryption, so OnDecryptString gets the scrambled bytes and
  // OnStringRead sees the plain line.
  std::optional<std::string> Unescaped = UnescapeLine(Wire);
  if (!Unescaped) return;  // not a line any server of ours sends: dropped
  std::string Line = std::move(*Unescaped);
  if (OnDecryptString) OnDecryptString(this, Line);
  if (OnStringRead) OnStringRead(this, Line);
  // A word not in the protocol's table is ignored; a line short of its command's fields is
  // handled as far as it goes, the missing fields empty.
  TLobbyReadResult Read = ReadLobbyLine(std::move(Line), ldToClient);
  if (Read.Result == lrUnknownCommand) return;
  // The catch also covers an EConvertError thrown by event handlers that ProcessCommand runs.
  try {
    ProcessCommand(Read.Message);
  } catch (const EConvertError&) {
    // A number or record that does not read: the line is dropped and the connection goes on.
  }
}

void TVexilConnection::AddUserFromServer(TVexilUserPtr User) {
  // The own user's entry is the FOwnUser object itself, so pings and info replies update both.
  if (FOwnUser && User->UserId() == FOwnUser->UserId()) User = FOwnUser;
  FUsers.push_back(User);
  if (OnAddUser) OnAddUser(this, User);
}

void TVexilConnection::ProcessCommand(const TLobbyMessage& M) {
  switch (M.Command) {
    case lcLoginResult: {
      // M[0] holds the result word; M[1] holds the failure text or the own record.
      if (M[0] != LobbyLoginSuccess) {
        if (OnLoginFailed) OnLoginFailed(this, M[1]);
        return;
      }
      TVexilUserPtr User;
      // A bad own record is caught here rather than in ProcessLine, so the game hears a log-in
      // failure instead of nothing.
      try {
        User = ReadUser(M[1]);
      } catch (const EConvertError&) {
        FLoggedIn = false;
        if (OnLoginFailed) OnLoginFailed(this, "The server sent a user record that does not read");
        return;
      }
      FLoggedIn = true;
      FOwnUser = User;
      if (OnLoginSuccess) OnLoginSuccess(this, FOwnUser);
      break;
    }
    case lcSent:
      // M[0] is the sender, M[1] the kind and M[2] the text; any other kind is ignored.
      if (M[1] == LobbyChatKind) {
        if (OnChatReceived) OnChatReceived(this, M[2], M[0]);
      } else if (M[1] == LobbyDataKind) {
        if (OnDataReceived) OnDataReceived(this, M[2], M[0]);
      }
      break;
    case lcPing: {
      // The reply goes first, so a bad number below, which ends the loop with EConvertError, still
      // answers the ping, and the pings read before it are kept.
      SendLine(LobbyLine(lcPingReply));
      TTokenReader Pairs(M[0]);
      while (!Pairs.AtEnd()) {
        const std::string UserId(Pairs.Next(kVexilDelimiter));
        const std::int32_t Ms = StrToInt(Pairs.Next(kVexilDelimiter));
        if (TVexilUserPtr U = FindUser(UserId)) U->AddPing(Ms);
      }
      break;
    }
    case lcSubjects:
      // The list is replaced, with OnAddSubject for each name; no event reports the names that
      // went.
      FSubjects.clear();
      for (const std::string& Name : M.Fields) {
        FSubjects.push_back(Name);
        if (OnAddSubject) OnAddSubject(this, Name);
      }
      break;
    case lcAddSubject:
      FSubjects.push_back(M[0]);
      if (OnAddSubject) OnAddSubject(this, M[0]);
      break;
    case lcRemoveSubject: {
      const std::string Name = M[0];
      // The handler runs before the name leaves Subjects(); only the first occurrence is erased,
      // and an unknown name still raises the event.
      if (OnRemoveSubject) OnRemoveSubject(this, Name);
      auto It = std::find(FSubjects.begin(), FSubjects.end(), Name);
      if (It != FSubjects.end()) FSubjects.erase(It);
      break;
    }
    case lcJoinedSubject: {
      const std::string Name = M[0];
      std::vector<TVexilUserPtr> Guests;  // every record is read before anything changes
      // Fields from 1 on are guest records; one that fails to read leaves the current subject and
      // the user list as they were.
      for (std::size_t I = 1; I < M.Fields.size(); ++I) Guests.push_back(ReadUser(M[I]));
      FCurrentSubject = Name;
      ClearUsers();
      if (OnJoinSubject) OnJoinSubject(this, Name);
      // OnJoinSubject or OnAddUser may close the connection, and the remaining guests are then not
      // added.
      const std::uint64_t Generation = FGeneration;
      for (TVexilUserPtr& U : Guests) {
        if (FGeneration != Generation) return;
        AddUserFromServer(std::move(U));
      }
      break;
    }
    case lcAddGuest:
      AddUserFromServer(ReadUser(M[1]));
      break;
    case lcRemoveGuest: {
      TVexilUserPtr User = FindUser(M[0]);
      if (!User) return;
      // Raised before the user leaves the list, so the handler still finds it through FindUser.
      if (OnRemoveUser) OnRemoveUser(this, User);
      auto It = std::find(FUsers.begin(), FUsers.end(), User);
      if (It != FUsers.end()) FUsers.erase(It);
      break;
    }
    case lcBeginSubject:
      if (OnBeginSubject) OnBeginSubject(this);
      break;
    case lcServerStatsReply:
      // LoadFromString replaces the stats only when every field reads.
      FStats.LoadFromString(M[0]);
      if (OnServerStatus) OnServerStatus(this, FStats);
      break;
    case lcUserInfoReply: {
      // The temporary supplies only the id. A known user is reloaded in place and keeps its pings;
      // an unknown one is ignored.
      const TVexilUserPtr Temp = ReadUser(M[0]);
      if (TVexilUserPtr U = FindUser(Temp->UserId())) {
        U->LoadFromString(M[0]);
        if (OnUserInfo) OnUserInfo(this, U);
      }
      break;
    }
    case lcShout:
      if (OnShout) OnShout(this, M[0]);
      break;
    case lcError:
      if (OnServerError) OnServerError(this, M[0]);
      break;
    case lcCustomReply:
      if (OnCustomMessage) OnCustomMessage(this, M[0], M[1]);
      break;
    default:
      break;  // the game's own commands never come back to it
  }
}
