#pragma once
// The main window's log-in to the lobby: the log-in window and the server it names, the
// connection's log-in events and the phase with the lobby from one log-in to the next, the server
// statistics ("Vexil Server Statistics", refreshed every 5000 ms) and user information ("User
// Information", with the game's info tokens) dialogs, the server's errors and leaving the lobby.
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "lobby/VexilConnection.h"
#include "screens/LobbyRules.h"

class TColorButton;
class TdlgServerStats;
class TdlgUserInfo;
class TfrmLogin;
class TRegistryManager;
class TStringEncryptor;

class TLobbyLogin {
public:
  // The setting that holds the web address of the Quillfen's server list ("ip.adr").
  static constexpr const char* ServerListSetting = "ServerListAddress";

  // What the log-in needs of the main window and the lobby screen.
  struct THooks {
    // The program's log-in window (nullptr for a window made alone: the log-in makes its own).
    std::function<TfrmLogin*()> LoginWindow;
    // The lobby screen's users and rooms emptied (a connection made or lost); its rooms emptied
    // (the player left the lobby).
    std::function<void()> ClearLobbyLists;
    std::function<void()> ClearRooms;
    // The lobby screen in front with its chat to type in (a log-in that succeeded).
    std::function<void()> ShowLobby;
    // The title screen in front (the lobby left or lost).
    std::function<void()> ShowTitle;
    // An online game under way ends here (the lobby is lost).
    std::function<void()> CloseOnlineGame;
  };
  // Connection: the lobby's, whose log-in events the log-in takes; Settings and Scrambler read
  // the server list. Makes the two dialogs.
  TLobbyLogin(TVexilConnection& Connection, TRegistryManager& Settings, TStringEncryptor& Scrambler, THooks Hooks);
  ~TLobbyLogin();
  TLobbyLogin(const TLobbyLogin&) = delete;
  TLobbyLogin& operator=(const TLobbyLogin&) = delete;

  // The title screen's online game button: its click opens the log-in, and it shows while no
  // log-in is under way.
  void UseLoginButton(TColorButton& Button);

  // The log-in window (the program's, or one of its own for a window made alone).
  TfrmLogin& frmLogin();
  TdlgServerStats& dlgServerStats() { return *FServerStats; }
  TdlgUserInfo& dlgUserInfo() { return *FUserInfo; }
  // The record of a new user to be made at the log-in that the log-in window handed over
  // (empty for a known user).
  const std::string& NewUserRecord() const { return FNewUserRecord; }
  // The phase with the lobby; the lobby screen asks and takes a user's information through it.
  TLobbyPresence& Presence() { return FPresence; }
  const TLobbyPresence& Presence() const { return FPresence; }

  // The title screen's online game: the log-in window, then the connection to the server.
  void btnLoginClick();
  void vexilConnected();
  void vexilLoginFailed(const std::string& Reason);
  void vexilLoginSuccess();
  void vexilDisconnected();
  void btnVexilDisconnectClick();
  void btnServerStatsClick();
  void vexilServerStatus(const TVexilServerStats& Stats);
  // The statistics dialog is due to open (once the connection has finished reading).
  bool ServerStatsDue() const { return FStatsOpening.isActive(); }

private:
  void ShowLoginButton(bool Visible);

  TVexilConnection& FConnection;
  TRegistryManager& FSettings;
  TStringEncryptor& FScrambler;
  THooks FHooks;
  TColorButton* FLoginButton = nullptr;
  std::unique_ptr<TdlgServerStats> FServerStats;
  std::unique_ptr<TdlgUserInfo> FUserInfo;
  std::unique_ptr<TfrmLogin> FOwnLogin;
  std::string FLoginUserName;
  std::string FLoginPassword;
  std::string FNewUserRecord;
  TLobbyPresence FPresence;
  // The statistics dialog opens from this shot once the connection has finished reading;
  // while it is due, further replies open no second one.
  QTimer FStatsOpening;
  TVexilServerStats FDueStats;
};
