// The lobby's dialogs and the log-in: the server statistics with and without refreshing, the
// user information dialog for a new user and for a known one, the log-in window's checks and
// server choice, the server list served by a small web server of the test's own (found, slow,
// missing, not a server, a bad address) and the main window logging in to the real lobby
// server on a loopback port with a fresh database.
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "controls/ColorButton.h"
#include "controls/ElasticPanel.h"
#include "controls/ModalSteps.h"
#include "foundation/StringEncryptor.h"
#include "screens/LoginRules.h"
#include "lobby/ServerTrust.h"
#include "lobby/VexilConnection.h"
#include "platform/LobbyTransport.h"
#include "platform/TextCodec.h"
#include "server/LoopbackRelay.h"
#include "server/ServerProcess.h"
#include "support/GuiTest.h"
#include "ui/CommsForm.h"
#include "ui/GameWindows.h"
#include "ui/LobbyDialogs.h"
#include "ui/LoginForm.h"
#include "ui/LobbyLogin.h"
#include "ui/LobbyScreen.h"
#include "ui/MainForm.h"
#include "ui/ProgramWindows.h"
#include "ui/TitleLogIn.h"

namespace {

// The key the test scrambles server list bodies with, and the key the log-in window is given to
// unscramble them, so a body served here reads back as the text it was made from.
constexpr const char* Key = "MorqTeln";

// Looks up a named descendant of type T and records a test failure that names the missing object,
// but still returns the pointer, null included.
template <class T>
T* Child(QWidget& Parent, const char* Name) {
  T* Found = Parent.findChild<T*>(Name);
  EXPECT_NE(Found, nullptr) << Name;
  return Found;
}
QString LabelText(QWidget& Parent, const char* Name) { return Child<QLabel>(Parent, Name)->text(); }
// QTest clicks at the widget's centre, so the same click works for buttons, radio buttons and line
// edits.
void Click(QWidget& Parent, const char* Name) { QTest::mouseClick(Child<QWidget>(Parent, Name), Qt::LeftButton); }
// Focus and select-all come first so the typed keys replace the edit's text instead of adding to
// it; typing "abc" into an edit holding "abd" leaves "abc", not "abdabc".
void Type(QWidget& Parent, const char* Name, const QString& Text) {
  auto* Edit = Child<QLineEdit>(Parent, Name);
  Edit->setFocus();
  Edit->selectAll();
  QTest::keyClicks(Edit, Text);
}
// Visibility is judged relative to Parent, so this also answers for a window that has not been
// shown yet, as with the log-in window checked before exec.
bool Shown(QWidget& Parent, const char* Name) { return Child<QWidget>(Parent, Name)->isVisibleTo(&Parent); }
// A web server that answers every GET with one prepared answer and closes; a silent one reads
// the request and never answers.
class TOneFileServer {
public:
  // Listens on loopback with no port given, so the system picks a free one that Address and Port
  // then report.
  TOneFileServer() {
    EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost));
    // Every pending connection is taken in the loop, because one signal can stand for more than
    // one waiting client.
    QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* Client = FServer.nextPendingConnection()) {
        ++Connections;
        QObject::connect(Client, &QTcpSocket::readyRead, Client, [this, Client] {
          // Bytes gather until the blank line that ends the headers; a GET carries no body, so
          // nothing after that line is waited for.
          FRequest += Client->readAll();
          if (!FRequest.contains("\r\n\r\n")) return;
          // Only the request line is kept, e.g. "GET /ip.adr HTTP/1.1", which the tests compare
          // whole.
          Requests.push_back(FRequest.left(FRequest.indexOf("\r\n")).toStdString());
          FRequest.clear();
          // A silent server has counted and recorded the request but writes nothing and keeps the
          // socket open, so the client can only give up on its own timeout.
          if (Silent) return;
          Client->write(Answer);
          // disconnectFromHost waits until the written answer has gone out before closing,
          // matching the "Connection: close" the answer announces.
          Client->disconnectFromHost();
        });
        // Each client socket is freed once its peer is gone, so a test that runs many fetches does
        // not pile up sockets.
        QObject::connect(Client, &QTcpSocket::disconnected, Client, &QObject::deleteLater);
      }
    });
  }
  // Builds the one answer given to every later request; the reason phrase is a fixed "X" and the
  // length is the body's, e.g. an 11-byte body gives "Content-Length: 11". It has to be called
  // before the client asks, since the answer is read when the reply is written.
  void Serve(int Status, const QByteArray& Body) {
    Answer = "HTTP/1.1 " + QByteArray::number(Status) + " X\r\nContent-Length: " + QByteArray::number(Body.size()) +
             "\r\nConnection: close\r\n\r\n" + Body;
  }
  std::string Address(const std::string& Path = "/ip.adr") const {
    return "http://127.0.0.1:" + std::to_string(FServer.serverPort()) + Path;
  }
  int Port() const { return FServer.serverPort(); }

  QByteArray Answer;
  bool Silent = false;
  // Counts accepted connections, including ones that never send a full request, so a test can
  // prove that no fetch was even tried.
  int Connections = 0;
  std::vector<std::string> Requests;

private:
  QTcpServer FServer;
  QByteArray FRequest;
};

// The encryptor works on the copy in place, and the byte array takes the string's size after that,
// so every byte it produced is kept, zero bytes included.
QByteArray Scrambled(std::string Text) {
  TStringEncryptor(Key).EncryptString(Text);
  return QByteArray(Text.data(), qsizetype(Text.size()));
}

// A loopback port on which nothing listens.
int ClosedPort() {
  // Port 1 is served on no test machine. A free port taken from a probe and closed again could
  // go to another test's lobby server started at the same time, and the probe's socket left the
  // sanitizer build's leak check unsteady at exit.
  return 1;
}

// Each test gets its own temporary folder for pictures, removed with the fixture.
struct LoginWindowsTest : TGuiTest {
  QTemporaryDir Pictures;
  // Writes a BMP whose pixel (x, y) is red x*4%256, green y*4%256, blue 90; pixel (3, 2) is (12,
  // 8, 90). The size in the file name keeps pictures of different sizes in one test from
  // overwriting each other.
  std::string Picture(int Width, int Height) {
    QImage Image(Width, Height, QImage::Format_RGB32);
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) Image.setPixel(X, Y, qRgb(X * 4 % 256, Y * 4 % 256, 90));
    const QString File = Pictures.filePath(QString("glyph%1x%2.bmp").arg(Width).arg(Height));
    EXPECT_TRUE(Image.save(File, "BMP"));
    return FromQString(File);
  }
};

// --- Server statistics ----------------------------------------------------------------------

TVexilServerStats SampleStats() {
  // 90061 seconds is 86400 + 3600 + 60 + 1, so the time reads "1 day 1 hr 1 min 1 sec" with every
  // unit at exactly one.
  TVexilServerStats S;
  S.SetTimeActive(90061);
  S.SetCurrentConnections(12);
  S.SetCurrentSubjects(3);
  // Counts above a thousand test the group separators; 1234567 must show as "1,234,567".
  S.SetTotalConnections(1234567);
  S.SetTotalSubjects(1000);
  S.SetPeakConnections(999);
  // More than 32 bits' worth of bytes, given as a long double, so the label must print 9876543210
  // whole; the zero written below checks the smallest case.
  S.SetBytesRead(9876543210.0L);
  S.SetBytesWritten(0);
  return S;
}

// Without a connection the dialog does not open at all; with one it shows the given numbers once,
// leaves its timer off, and lets status replies go on reaching the connection's own handler.
TEST_F(LoginWindowsTest, ServerStatisticsAreASnapshotWithoutAutoUpdate) {
  TVexilConnection Connection(std::make_unique<TTcpLobbyTransport>());
  int OwnReplies = 0;
  Connection.OnServerStatus = [&](TVexilConnection*, const TVexilServerStats&) { ++OwnReplies; };
  TdlgServerStats Dialog;
  EXPECT_EQ(Dialog.Title(), "Server Statistics");
  Dialog.SetTitle("Vexil Server Statistics");
  // Without a connection there is nothing to show.
  bool Opened = false;
  {
    // The watcher sits in its own block, so it is gone before the second one is armed below.
    auto Armed = WhenModal([&](QDialog&) { Opened = true; });
    Dialog.Execute(SampleStats());
    // Lets any queued window come up, so that Opened staying false means no dialog was shown, not
    // that it never had a chance to open.
    QCoreApplication::processEvents();
  }
  EXPECT_FALSE(Opened);

  Dialog.SetVexilConnection(&Connection);
  auto Armed = WhenModal([&](QDialog& Window) {
    Opened = true;
    EXPECT_EQ(Window.windowTitle(), "Vexil Server Statistics");
    EXPECT_EQ(LabelText(Window, "lblTimeActive"), "1 day 1 hr 1 min 1 sec");
    EXPECT_EQ(LabelText(Window, "lblCurrentConnections"), "12");
    EXPECT_EQ(LabelText(Window, "lblCurrentSubjects"), "3");
    EXPECT_EQ(LabelText(Window, "lblTotalConnections"), "1,234,567");
    EXPECT_EQ(LabelText(Window, "lblTotalSubjects"), "1,000");
    EXPECT_EQ(LabelText(Window, "lblPeakConnections"), "999");
    EXPECT_EQ(LabelText(Window, "lblBytesRead"), "9,876,543,210");
    EXPECT_EQ(LabelText(Window, "lblBytesWritten"), "0");
    EXPECT_EQ(Child<QGroupBox>(Window, "grpCurrent")->title(), "Current Information");
    EXPECT_EQ(Child<QGroupBox>(Window, "grpHistorical")->title(), "Historical Information");
    EXPECT_FALSE(Dialog.Timer().isActive());
    // A reply now goes to the connection's own handler.
    Connection.OnServerStatus(&Connection, TVexilServerStats());
    EXPECT_EQ(LabelText(Window, "lblTotalConnections"), "1,234,567");
    GrabToPng(Window);
  });
  Dialog.Execute(SampleStats());
  EXPECT_TRUE(Opened);
  EXPECT_EQ(OwnReplies, 1);
}

// With auto-update on, the dialog takes over the connection's status handler while it is open,
// refreshes the form from each reply, and restores the old handler on closing.
TEST_F(LoginWindowsTest, AutoUpdateRefreshesTheOpenFormAndGivesTheHandlerBack) {
  TVexilConnection Connection(std::make_unique<TTcpLobbyTransport>());
  int OwnReplies = 0;
  Connection.OnServerStatus = [&](TVexilConnection*, const TVexilServerStats&) { ++OwnReplies; };
  TdlgServerStats Dialog;
  Dialog.SetVexilConnection(&Connection);
  Dialog.SetAutoUpdate(true);
  Dialog.SetUpdateInterval(5000);
  bool Opened = false;
  auto Armed = WhenModal([&](QDialog& Window) {
    Opened = true;
    // Form() points at the open window only while it is up; after Execute it is null again.
    EXPECT_EQ(Dialog.Form(), &Window);
    EXPECT_TRUE(Dialog.Timer().isActive());
    EXPECT_EQ(Dialog.Timer().interval(), 5000);
    TVexilServerStats Fresh = SampleStats();
    Fresh.SetTotalConnections(2000000);
    // A reply while open refreshes the form, e.g. 2000000 shows as "2,000,000", and does not reach
    // the counting handler, which is why OwnReplies stays 0 below.
    Connection.OnServerStatus(&Connection, Fresh);
    EXPECT_EQ(LabelText(Window, "lblTotalConnections"), "2,000,000");
  });
  Dialog.Execute(SampleStats());
  EXPECT_TRUE(Opened);
  EXPECT_EQ(OwnReplies, 0);
  EXPECT_EQ(Dialog.Form(), nullptr);
  EXPECT_FALSE(Dialog.Timer().isActive());
  // Once the dialog is closed, the original handler gets replies again, so the count becomes 1.
  Connection.OnServerStatus(&Connection, TVexilServerStats());
  EXPECT_EQ(OwnReplies, 1);
}

// --- User information -----------------------------------------------------------------------

TEST_F(LoginWindowsTest, ANewUserIsFilledInAndChecked) {
  // Each refused OK puts up a message and moves focus to the field at fault; only a complete entry
  // closes the form and fills User.
  TdlgUserInfo Dialog;
  Dialog.SetTitle("New User");
  TVexilUser User;
  const std::string Big = Picture(64, 48);
  // The file answer is queued before the glyph button is clicked, so the file question that click
  // asks is answered with the 64x48 picture.
  Prompter.ChooseFile(Big);
  auto Armed = WhenModal([&](QDialog& Form) {
    EXPECT_EQ(Form.windowTitle(), "New User");
    EXPECT_FALSE(Child<QLineEdit>(Form, "edtUserId")->isReadOnly());
    EXPECT_TRUE(Shown(Form, "btnCancel"));
    EXPECT_FALSE(Shown(Form, "btnEdit"));
    EXPECT_TRUE(Shown(Form, "btnGlyph"));
    EXPECT_TRUE(Shown(Form, "edtPassword2"));
    EXPECT_EQ(Child<QLineEdit>(Form, "edtPassword1")->echoMode(), QLineEdit::Password);
    // An empty User ID is checked before anything else, and focus goes back to its edit.
    Click(Form, "btnOk");
    EXPECT_EQ(Prompter.Messages().back(), "Please provide a User ID.");
    EXPECT_EQ(Form.focusWidget(), Child<QLineEdit>(Form, "edtUserId"));
    Type(Form, "edtUserId", "newbie");
    Type(Form, "edtPassword1", "abc");
    Type(Form, "edtPassword2", "abd");
    // Passwords "abc" and "abd" differ, and the message puts focus on the first password field,
    // not the second.
    Click(Form, "btnOk");
    EXPECT_EQ(Prompter.Messages().back(), "Please make sure the Password fields match.");
    EXPECT_EQ(Form.focusWidget(), Child<QLineEdit>(Form, "edtPassword1"));
    Type(Form, "edtPassword2", "abc");
    Type(Form, "edtCity", "Leeds");
    // The "^" in the address is refused; the message names both "|" and "^".
    Type(Form, "edtEMail", "new^bie@example.org");
    Click(Form, "btnOk");
    EXPECT_EQ(Prompter.Messages().back(), "The E-Mail cannot hold \"|\" or \"^\".");
    Type(Form, "edtEMail", "newbie@example.org");
    Type(Form, "edtHomePage", "https://example.org/newbie");
    auto* Comments = Child<QPlainTextEdit>(Form, "memoComments");
    // The two-line text comes back from the record as "Plays the Allies Evenings ", with the line
    // break turned into a space and a space at the end.
    Comments->setPlainText("Plays the Allies\nEvenings");
    Click(Form, "btnGlyph");
    EXPECT_EQ(Prompter.Prompts().back().Options.Filter, "Bitmaps (*.bmp)|*.bmp");
    // The 64x48 picture is taken as 32x32 while the form is still open.
    EXPECT_EQ(static_cast<TfrmUserInfo&>(Form).Glyph().size(), QSize(32, 32));
    EXPECT_TRUE(Form.isVisible());
    GrabToPng(Form);
    Click(Form, "btnOk");
    EXPECT_FALSE(Form.isVisible());
  });
  // Execute with editing allowed returns true only on an accepted form, and only then is User
  // filled.
  ASSERT_TRUE(Dialog.Execute(User, true));
  EXPECT_EQ(User.UserId(), "newbie");
  EXPECT_EQ(User.Password(), "abc");
  EXPECT_EQ(User.City(), "Leeds");
  EXPECT_EQ(User.EMail(), "newbie@example.org");
  EXPECT_EQ(User.HomePage(), "https://example.org/newbie");
  EXPECT_EQ(User.Comments(), "Plays the Allies Evenings ");
  EXPECT_EQ(User.Glyph().Width(), 32);
  EXPECT_EQ(User.Glyph().Height(), 32);
  // The record reads back as the same user.
  TVexilUser Back;
  // Saving the record and loading it into a fresh user keeps the glyph and the comments as they
  // were.
  Back.LoadFromString(User.SaveToString());
  EXPECT_EQ(Back.Glyph(), User.Glyph());
  EXPECT_EQ(Back.Comments(), User.Comments());
}

// A picture that fits in 32x32 is kept as is; if either side is over 32, the glyph becomes 32x32
// whatever the shape, so 33x8 also becomes 32x32.
TEST_F(LoginWindowsTest, AGlyphUpTo32By32IsTakenAsItIsAndALargerOneIsScaled) {
  const struct {
    int Width, Height, TakenWidth, TakenHeight;
  } Cases[] = {{20, 10, 20, 10}, {32, 32, 32, 32}, {33, 8, 32, 32}, {64, 48, 32, 32}};
  for (const auto& C : Cases) {
    TdlgUserInfo Dialog;
    TVexilUser User;
    Prompter.ChooseFile(Picture(C.Width, C.Height));
    auto Armed = WhenModal([&](QDialog& Form) {
      Type(Form, "edtUserId", "g");
      Type(Form, "edtPassword1", "p");
      Type(Form, "edtPassword2", "p");
      Click(Form, "btnGlyph");
      Click(Form, "btnOk");
    });
    ASSERT_TRUE(Dialog.Execute(User, true)) << C.Width << "x" << C.Height;
    EXPECT_EQ(User.Glyph().Width(), C.TakenWidth) << C.Width << "x" << C.Height;
    EXPECT_EQ(User.Glyph().Height(), C.TakenHeight) << C.Width << "x" << C.Height;
    // Only the unscaled cases can be checked pixel for pixel; scaling would change the values.
    if (C.Width == C.TakenWidth && C.Height == C.TakenHeight) {
      // Unchanged, pixel for pixel: (x * 4, y * 4, 90) as 0x00BBGGRR.
      EXPECT_EQ(User.Glyph().Pixel(3, 2), (90 << 16) | (8 << 8) | 12);
    }
  }
}

// A known user is shown read-only and returns false when editing is not allowed; with it allowed,
// Edit unlocks everything except the User ID, and Cancel discards the edits.
TEST_F(LoginWindowsTest, AKnownUserIsReadOnlyUntilEditAndKeepsItsIdentifier) {
  TdlgUserInfo Dialog;
  // Only these tokens are listed under properties: "Secret=1" is left out and the absent
  // "BRMLosses" adds no line, so the memo holds the two known entries as "Token: value" in the
  // record's order.
  Dialog.SetValidInfoTokens({"BRMWins", "BRMLosses", "BRMScore", "BRMRank"});
  TVexilUser User;
  User.SetUserId("ann");
  User.SetPassword("pw");
  User.SetCity("York");
  User.SetInfo({"BRMWins=3", "Secret=1", "BRMScore=120"});
  // Looked at without the right to edit: everything read-only, no Edit.
  {
    auto Look = WhenModal([&](QDialog& Form) {
      EXPECT_FALSE(Shown(Form, "btnEdit"));
      EXPECT_FALSE(Shown(Form, "btnCancel"));
      EXPECT_FALSE(Shown(Form, "edtPassword1"));
      EXPECT_FALSE(Shown(Form, "btnGlyph"));
      EXPECT_TRUE(Child<QLineEdit>(Form, "edtCity")->isReadOnly());
      EXPECT_EQ(Child<QPlainTextEdit>(Form, "memoProperties")->toPlainText(), "BRMWins: 3\nBRMScore: 120");
      GrabToPng(Form, "view");
      Click(Form, "btnOk");
    });
    // Even after OK the result is false, since nothing could have been changed.
    EXPECT_FALSE(Dialog.Execute(User, false));
  }

  {
    auto Edit = WhenModal([&](QDialog& Form) {
      EXPECT_TRUE(Shown(Form, "btnEdit"));
      Click(Form, "btnEdit");
      EXPECT_FALSE(Shown(Form, "btnEdit"));
      EXPECT_TRUE(Shown(Form, "btnCancel"));
      EXPECT_TRUE(Shown(Form, "edtPassword1"));
      EXPECT_EQ(Form.focusWidget(), Child<QLineEdit>(Form, "edtFirstName"));
      EXPECT_TRUE(Child<QLineEdit>(Form, "edtUserId")->isReadOnly());
      // Keys go straight into the read-only ID edit, skipping Type, and are ignored; the ID stays
      // "ann" as the check below shows.
      QTest::keyClicks(Child<QLineEdit>(Form, "edtUserId"), "bob");
      Type(Form, "edtCity", "Hull");
      Click(Form, "btnOk");
    });
    ASSERT_TRUE(Dialog.Execute(User, true));
  }
  EXPECT_EQ(User.UserId(), "ann");
  EXPECT_EQ(User.City(), "Hull");

  // Cancel after editing keeps the user as it was.
  {
    auto Cancel = WhenModal([&](QDialog& Form) {
      Click(Form, "btnEdit");
      Type(Form, "edtCity", "Ripon");
      Click(Form, "btnCancel");
    });
    // Cancel returns false and leaves the city at "Hull", not the "Ripon" typed in.
    EXPECT_FALSE(Dialog.Execute(User, true));
  }
  EXPECT_EQ(User.City(), "Hull");
}

// Clicking the home page field hands the page to OnOpenPage only for http and https addresses; any
// other address opens nothing and puts up exactly one message.
TEST_F(LoginWindowsTest, OnlyAWebHomePageIsOpened) {
  const struct {
    const char* Page;
    bool Opened;
  } Cases[] = {{"https://example.org/ann", true},
               {"http://example.org", true},
               {"file:///etc/passwd", false},
               {"/usr/bin/xterm", false},
               {"C:\\Windows\\notepad.exe", false}};
  for (const auto& C : Cases) {
    TdlgUserInfo Dialog;
    std::vector<std::string> Opened;
    Dialog.OnOpenPage = [&](const std::string& Page) {
      Opened.push_back(Page);
      return true;
    };
    TVexilUser User;
    User.SetUserId("ann");
    User.SetHomePage(C.Page);
    // The message count is taken before the dialog runs, since the prompter's list grows over the
    // whole loop.
    const std::size_t Messages = Prompter.Messages().size();
    auto Armed = WhenModal([&](QDialog& Form) { Click(Form, "edtHomePage"); });
    Dialog.Execute(User, false);
    EXPECT_EQ(Opened, C.Opened ? std::vector<std::string>{C.Page} : std::vector<std::string>{}) << C.Page;
    EXPECT_EQ(Prompter.Messages().size(), Messages + (C.Opened ? 0 : 1)) << C.Page;
  }
}

// --- The log-in window ----------------------------------------------------------------------

TEST_F(LoginWindowsTest, TheLoginWindowChecksTheEntryAndTakesAnotherServer) {
  // Proceed checks the user name, then the password, then, with another server chosen, the host;
  // each refusal is a message and focus on the empty field.
  TfrmLogin Login;
  // No scrambler is given; this test proceeds with another server chosen, so the list is never
  // fetched.
  Login.SetServerList("http://lobby.example/ip.adr", nullptr);
  EXPECT_EQ(Login.windowTitle(), "VexilServer Login");
  auto Armed = WhenModal([&](QDialog& W) {
    auto* Quillfen = Child<QRadioButton>(W, "rbQuillfen");
    auto* Another = Child<QRadioButton>(W, "rbAnother");
    EXPECT_TRUE(Quillfen->isChecked());
    EXPECT_EQ(Quillfen->text(), "Quillfen's");
    // Host and port fields and their labels stay hidden while Quillfen's server is chosen.
    for (const char* Name : {"edtHostAddress", "spinPort", "lblHostAddress", "lblPort"}) EXPECT_FALSE(Shown(W, Name));
    Click(W, "btnProceed");
    EXPECT_EQ(Prompter.Messages().back(), "Please enter a User Name.");
    EXPECT_EQ(W.focusWidget(), Child<QLineEdit>(W, "edtUserName"));
    Type(W, "edtUserName", "ann");
    // Enter in an edit is Proceed.
    QTest::keyClick(Child<QLineEdit>(W, "edtUserName"), Qt::Key_Return);
    EXPECT_EQ(Prompter.Messages().back(), "Please enter a Password.");
    EXPECT_EQ(W.focusWidget(), Child<QLineEdit>(W, "edtPassword"));
    Type(W, "edtPassword", "pw");
    QTest::mouseClick(Another, Qt::LeftButton);
    EXPECT_TRUE(Another->isChecked());
    for (const char* Name : {"edtHostAddress", "spinPort", "lblHostAddress", "lblPort"}) EXPECT_TRUE(Shown(W, Name));
    // Choosing another server fills in "localhost" as the default host.
    EXPECT_EQ(Child<QLineEdit>(W, "edtHostAddress")->text(), "localhost");
    Child<QLineEdit>(W, "edtHostAddress")->clear();
    Click(W, "btnProceed");
    EXPECT_EQ(Prompter.Messages().back(), "Please enter a Host Address.");
    EXPECT_EQ(W.focusWidget(), Child<QLineEdit>(W, "edtHostAddress"));
    Type(W, "edtHostAddress", "10.1.2.3");
    Child<QSpinBox>(W, "spinPort")->setValue(4123);
    GrabToPng(W);
    Click(W, "btnProceed");
  });
  // The three messages are the ones for the name, the password and the host.
  ASSERT_EQ(Login.exec(), QDialog::Accepted);
  EXPECT_EQ(Prompter.Messages().size(), 3u);
  EXPECT_EQ(Login.UserName(), "ann");
  EXPECT_EQ(Login.Password(), "pw");
  EXPECT_EQ(Login.Host(), "10.1.2.3");
  EXPECT_EQ(Login.Port(), 4123);
  // Logging in without making a user leaves no new-user record.
  EXPECT_EQ(Login.NewUserRecord(), "");
}

// With an empty list address, Quillfen's choice is disabled and relabelled, and "another server"
// is already chosen with its fields shown before the window is ever run.
TEST_F(LoginWindowsTest, WithoutAServerListAddressTheQuillfensChoiceSaysSo) {
  TfrmLogin Login;
  Login.SetServerList("", nullptr);
  auto* Quillfen = Child<QRadioButton>(Login, "rbQuillfen");
  EXPECT_FALSE(Quillfen->isEnabled());
  EXPECT_EQ(Quillfen->text(), "Quillfen's (no server list address is set)");
  EXPECT_TRUE(Child<QRadioButton>(Login, "rbAnother")->isChecked());
  EXPECT_TRUE(Shown(Login, "edtHostAddress"));
}

// The new-user dialog runs modally inside the click, so its handler is armed before Create New
// User is clicked; accepting it accepts the log-in window with the new user's name.
TEST_F(LoginWindowsTest, ANewUserIsMadeFromTheLoginWindow) {
  TfrmLogin Login;
  Login.SetServerList("", nullptr);
  {
    auto Armed = WhenModal([&](QDialog& W) {
      WhenUserForm(Login.dlgNewUser(), [&](QDialog& Form) {
        EXPECT_EQ(Form.windowTitle(), "New User");
        Type(Form, "edtUserId", "newbie");
        Type(Form, "edtPassword1", "secret");
        Type(Form, "edtPassword2", "secret");
        Click(Form, "btnOk");
      });
      Click(W, "btnCreateNewUser");
    });
    ASSERT_EQ(Login.exec(), QDialog::Accepted);
  }
  EXPECT_EQ(Login.UserName(), "newbie");
  EXPECT_EQ(Login.Host(), "localhost");
  // With another server chosen and nothing changed, host and port are the window's defaults.
  EXPECT_EQ(Login.Port(), QuillfenServerPort);
  TVexilUser User;
  // The new-user record is a saved user string that loads back into the same ID and password.
  User.LoadFromString(Login.NewUserRecord());
  EXPECT_EQ(User.UserId(), "newbie");
  EXPECT_EQ(User.Password(), "secret");
  // A cancelled new user changes nothing; the record is forgotten when the window shows again.
  auto Again = WhenModal([&](QDialog& W) {
    // Showing the window again clears the record left by the previous run.
    EXPECT_EQ(Login.NewUserRecord(), "");
    WhenUserForm(Login.dlgNewUser(), [&](QDialog& Form) { Click(Form, "btnCancel"); });
    Click(W, "btnCreateNewUser");
    // A cancelled new-user form leaves the log-in window open; only its own Cancel rejects it.
    EXPECT_TRUE(W.isVisible());
    Click(W, "btnCancel");
  });
  EXPECT_EQ(Login.exec(), QDialog::Rejected);
}

// --- The server list ------------------------------------------------------------------------

TEST_F(LoginWindowsTest, TheServerListIsFetchedWhileTheWindowWaits) {
  // The web server answers with the scrambled host line; the window unscrambles it with the same
  // key and drops the line end.
  TOneFileServer Web;
  Web.Serve(200, Scrambled("127.0.0.1\r\n"));
  const TStringEncryptor Scrambler(Key);
  TfrmLogin Login;
  // The scrambler lives on the stack past exec, and the window is given only its address.
  Login.SetServerList(Web.Address(), &Scrambler);
  bool Waited = false;
  auto Armed = WhenModal([&](QDialog& W) {
    Type(W, "edtUserName", "ann");
    Type(W, "edtPassword", "pw");
    Click(W, "btnProceed");
    // Proceed returns at once: the window shows that it waits and stays usable.
    Waited = Login.Waiting();
    EXPECT_TRUE(Shown(W, "lblStatus"));
    EXPECT_EQ(LabelText(W, "lblStatus"), "Looking up the Quillfen's server...");
    EXPECT_FALSE(Child<QWidget>(W, "btnProceed")->isEnabled());
    GrabToPng(W);
    // The fetch ends by accepting the window, so waiting for it to hide waits for the whole
    // lookup.
    EXPECT_TRUE(RunUntil([&] { return !W.isVisible(); }));
  });
  ASSERT_EQ(Login.exec(), QDialog::Accepted);
  EXPECT_TRUE(Waited);
  EXPECT_EQ(Login.Host(), "127.0.0.1");
  // The body names a host only, so the port is the window's default of 4000.
  EXPECT_EQ(Login.Port(), 4000);
  // Exactly one request was made, and it asked for the list's path.
  EXPECT_EQ(Web.Requests, std::vector<std::string>{"GET /ip.adr HTTP/1.1"});
  EXPECT_TRUE(Prompter.Messages().empty());
}

// Each kind of failure leaves the window open and usable and puts up one message that starts the
// same way and ends with the case's reason.
TEST_F(LoginWindowsTest, AFailedFetchIsSaidAndTheWindowStays) {
  const TStringEncryptor Scrambler(Key);
  const struct {
    const char* What;
    int Status;
    std::string Body;
    bool Silent;
    bool Closed;
    std::string Message;
  } Cases[] = {
      {"slow", 200, "", true, false, "did not answer within 1 second."},
      {"missing", 404, "", false, false, "answered with HTTP status 404."},
      {"not a server", 200, "two hosts; or none", false, false, "does not name a server."},
      {"too long", 200, std::string(ServerListMaxBytes + 10, 'a'), false, false, "too long to be a server list."},
      {"nobody there", 200, "", false, true, "could not be read:"},
  };
  for (const auto& C : Cases) {
    TOneFileServer Web;
    Web.Serve(C.Status, Scrambled(C.Body));
    Web.Silent = C.Silent;
    TfrmLogin Login;
    Login.SetServerListTimeout(1000);
    Login.SetServerList(C.Closed ? "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ip.adr" : Web.Address(),
                        &Scrambler);
    const std::size_t Before = Prompter.Messages().size();
    auto Armed = WhenModal([&](QDialog& W) {
      Type(W, "edtUserName", "ann");
      Type(W, "edtPassword", "pw");
      Click(W, "btnProceed");
      // Waits for the message rather than a fixed time, since each failure arrives at its own
      // pace.
      EXPECT_TRUE(RunUntil([&] { return Prompter.Messages().size() > Before; }, 8000)) << C.What;
      EXPECT_TRUE(W.isVisible()) << C.What;
      EXPECT_FALSE(Login.Waiting()) << C.What;
      EXPECT_FALSE(Shown(W, "lblStatus")) << C.What;
      EXPECT_TRUE(Child<QWidget>(W, "btnProceed")->isEnabled()) << C.What;
      Click(W, "btnCancel");
    });
    EXPECT_EQ(Login.exec(), QDialog::Rejected) << C.What;
    ASSERT_GT(Prompter.Messages().size(), Before) << C.What;
    const std::string Said = Prompter.Messages().back();
    // Every case shares this opening; the reason is checked only as a part of the message.
    EXPECT_TRUE(Said.starts_with("The Quillfen's server could not be found: ")) << Said;
    EXPECT_NE(Said.find(C.Message), std::string::npos) << C.What << ": " << Said;
  }
}

// An address that is not http or https is refused on Proceed without any network traffic, even
// when it names the test's own server through ftp or with no scheme at all.
TEST_F(LoginWindowsTest, AServerListAddressThatIsNotAWebAddressIsNeverFetched) {
  TOneFileServer Web;
  Web.Serve(200, Scrambled("127.0.0.1"));
  const std::string Port = std::to_string(Web.Port());
  for (const std::string& Address : {std::string("file:///etc/passwd"), "ftp://127.0.0.1:" + Port + "/ip.adr",
                                     "127.0.0.1:" + Port + "/ip.adr"}) {
    TfrmLogin Login;
    Login.SetServerList(Address, nullptr);
    auto Armed = WhenModal([&](QDialog& W) {
      Type(W, "edtUserName", "ann");
      Type(W, "edtPassword", "pw");
      Click(W, "btnProceed");
      // The refusal is immediate: the window never enters its waiting state.
      EXPECT_FALSE(Login.Waiting());
      QCoreApplication::processEvents();
      EXPECT_TRUE(W.isVisible());
    });
    EXPECT_EQ(Login.exec(), QDialog::Rejected);
    EXPECT_EQ(Prompter.Messages().back(), "The Quillfen's server list address \"" + Address +
                                              "\" is not an http or https address: please choose another "
                                              "VexilServer.");
  }
  // Neither the ftp nor the schemeless address led to a single connection.
  EXPECT_EQ(Web.Connections, 0);
}

// An https address: the list is fetched over TLS from a web server whose certificate the test
// program trusts (the one a lobby server made in the test's folder, for 127.0.0.1).
TEST_F(LoginWindowsTest, AnHttpsServerListIsFetchedToo) {
  // The lobby server is started only for the certificate and key it writes to the folder; the web
  // server serves TLS with that pair.
  QTemporaryDir Dir;
  TServerProcess Lobby(FromQString(Dir.filePath("lobby.db")));
  ASSERT_NO_FATAL_FAILURE(Lobby.Start());
  QFile KeyFile(Dir.filePath("lobby.key"));
  ASSERT_TRUE(KeyFile.open(QIODevice::ReadOnly));
  QSslConfiguration Config = QSslConfiguration::defaultConfiguration();
  Config.setLocalCertificate(QSslCertificate::fromPath(QString::fromStdString(Lobby.CertificateFile())).value(0));
  // The key file is read as an elliptic-curve key, in the form the lobby server writes it.
  Config.setPrivateKey(QSslKey(KeyFile.readAll(), QSsl::Ec));
  QSslServer Web;
  Web.setSslConfiguration(Config);
  ASSERT_TRUE(Web.listen(QHostAddress::LocalHost));
  const QByteArray Body = Scrambled("lobby.example\r\n");
  // QSslServer signals a pending connection only after the TLS handshake is done, so the handler
  // reads plain request bytes.
  QObject::connect(&Web, &QTcpServer::pendingConnectionAvailable, [&] {
    while (QTcpSocket* Client = Web.nextPendingConnection()) {
      QObject::connect(Client, &QTcpSocket::readyRead, Client, [Client, Body] {
        // The answer goes out as soon as one read holds the end of the headers.
        if (!Client->readAll().contains("\r\n\r\n")) return;
        Client->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(Body.size()) +
                      "\r\nConnection: close\r\n\r\n" + Body);
        Client->disconnectFromHost();
      });
      QObject::connect(Client, &QTcpSocket::disconnected, Client, &QObject::deleteLater);
    }
  });
  const TStringEncryptor Scrambler(Key);
  TfrmLogin Login;
  // The list is fetched over https from the loopback port; the body names a host without a port.
  Login.SetServerList("https://127.0.0.1:" + std::to_string(Web.serverPort()) + "/ip.adr", &Scrambler);
  auto Armed = WhenModal([&](QDialog& W) {
    Type(W, "edtUserName", "ann");
    Type(W, "edtPassword", "pw");
    Click(W, "btnProceed");
    EXPECT_TRUE(RunUntil([&] { return !W.isVisible(); }, 10000));
  });
  // Any question or message during the log-in, such as a certificate complaint, fails the test.
  Prompter.OnPrompt = [](const TPrompt& P) { ADD_FAILURE() << P.Text; };
  ASSERT_EQ(Login.exec(), QDialog::Accepted);
  EXPECT_EQ(Login.Host(), "lobby.example");
  // With no port in the list, the window falls back to the Quillfen server's port.
  EXPECT_EQ(Login.Port(), QuillfenServerPort);
}

// --- The main window and the real lobby server ----------------------------------------------

struct LoginToLobbyTest : LoginWindowsTest {
  // Each test gets a fresh database folder, so a user made in one test does not exist in the next.
  QTemporaryDir Db;
  std::unique_ptr<TServerProcess> Server;
  std::unique_ptr<TBrenmoorForms> Forms;
  // How the test's server is started.
  TServerOptions Options;

  // The server is built from Options here, after the derived fixtures' constructors have set them,
  // so their settings reach the started server.
  void SetUp() override {
    Server = std::make_unique<TServerProcess>(FromQString(Db.filePath("lobby.db")), Options);
    ASSERT_NO_FATAL_FAILURE(Server->Start());
    Forms = OpenProgramWindows(Settings);
  }
  // The windows, and with them the client connection, go first, then the server.
  void TearDown() override {
    Forms.reset();
    Server.reset();
  }
  TfrmMain& Main() { return Forms->Main(); }
  // The title screen's log-in button is shown exactly when the game is not logged in.
  bool LoginShown() { return Main().pnlTitle()->findChild<TColorButton*>("btnLogin")->isVisible(); }

  // The title screen's online game, through the log-in window, to another server at Port; a
  // new user is made through the user information dialog.
  void LogIn(const std::string& Name, const std::string& Password, bool NewUser, int Port = 0) {
    // A Port of 0 means the test's own server; the user information dialog for a new user is
    // captured as a picture along the way.
    LogInFromTitle(Main(), {Name, Password, Port == 0 ? Server->Port() : Port, NewUser, "Ann", "England",
                            [](QDialog& Info) { GrabToPng(Info, "new-user"); }});
  }
};

// Logs a new user in, refreshes statistics while shown, disconnects after a No and a Yes, then
// logs the same user in again without making it.
TEST_F(LoginToLobbyTest, ANewUserLogsInDisconnectsAndLogsInAgain) {
  LogIn("ann", "pw-ann", true);
  EXPECT_FALSE(LoginShown());
  EXPECT_EQ(Main().vexil().Host(), "127.0.0.1");
  EXPECT_EQ(Main().vexil().Port(), Server->Port());
  // The lobby replaces the title screen only after the server's answer, hence the wait.
  ASSERT_TRUE(RunUntil([&] { return Main().FrontScreen() == Main().pnlLobby(); }, 15000));
  EXPECT_TRUE(Main().vexil().LoggedIn());
  ASSERT_NE(Main().vexil().OwnUser(), nullptr);
  EXPECT_EQ(Main().vexil().OwnUser()->UserId(), "ann");
  EXPECT_EQ(Main().vexil().OwnUser()->Country(), "England");
  EXPECT_EQ(Main().login().NewUserRecord(), "");

  // The server's statistics, refreshed while they are shown: a second connection shows.
  {
    bool Shown = false;
    EXPECT_EQ(Main().login().dlgServerStats().UpdateInterval(), 5000);
    // The 5000 ms default is cut to 100 ms so the refreshed form shows the second connection
    // quickly.
    Main().login().dlgServerStats().SetUpdateInterval(100);
    auto Stats = WhenModal([&](QDialog& W) {
      Shown = true;
      EXPECT_EQ(W.windowTitle(), "Vexil Server Statistics");
      EXPECT_EQ(LabelText(W, "lblCurrentConnections"), "1");
      // The second connection lives only inside this handler; while it is up, the refreshed count
      // goes from 1 to 2.
      TVexilConnection Other(std::make_unique<TTcpLobbyTransport>());
      Other.SetHost("127.0.0.1");
      Other.SetPort(Server->Port());
      Other.SetActive(true);
      EXPECT_TRUE(RunUntil([&] { return LabelText(W, "lblCurrentConnections") == "2"; }, 10000));
      GrabToPng(W);
    });
    // The click only sends the request; the dialog comes up when the reply arrives, so the test
    // waits for it.
    Main().login().btnServerStatsClick();
    ASSERT_TRUE(RunUntil([&] { return Shown; }, 15000));
  }

  // Leaving asks first; No stays.
  Prompter.AnswerNo();
  Main().login().btnVexilDisconnectClick();
  EXPECT_TRUE(Main().vexil().Active());
  Prompter.AnswerYes();
  Main().login().btnVexilDisconnectClick();
  EXPECT_FALSE(Main().vexil().Active());
  EXPECT_EQ(Main().FrontScreen(), Main().pnlTitle());
  EXPECT_TRUE(LoginShown());

  // The user now exists: a plain log-in.
  LogIn("ann", "pw-ann", false);
  ASSERT_TRUE(RunUntil([&] { return Main().FrontScreen() == Main().pnlLobby(); }, 15000));
  EXPECT_EQ(Main().vexil().OwnUser()->UserId(), "ann");
  // No message was put up anywhere in the whole run.
  EXPECT_TRUE(Prompter.Messages().empty());
  GrabToPng(*Forms->Form("frmLogin"), "login");
}

TEST_F(LoginToLobbyTest, AWrongPasswordIsALoginFailure) {
  // Neither the name nor the password exists in this test's fresh database.
  LogIn("nobody", "wrong", false);
  ASSERT_TRUE(RunUntil([&] { return !Prompter.Messages().empty(); }, 15000));
  EXPECT_EQ(Prompter.Messages().back(), "Login Failure: Unknown user name or wrong password");
  // The connection is closed from this side: neither open nor opening, its transport's last
  // words reach no handler, so no word of a disconnection follows.
  EXPECT_FALSE(Main().vexil().Active());
  EXPECT_FALSE(Main().vexil().Connecting());
  QCoreApplication::processEvents();
  // After pending events run, still only the failure message has been put up.
  EXPECT_EQ(Prompter.Messages().size(), 1u);
  EXPECT_TRUE(LoginShown());
  EXPECT_EQ(Main().FrontScreen(), Main().pnlTitle());
}

TEST_F(LoginToLobbyTest, TheServerGoingAwayReturnsToTheTitleScreen) {
  LogIn("bob", "pw-bob", true);
  ASSERT_TRUE(RunUntil([&] { return Main().FrontScreen() == Main().pnlLobby(); }, 15000));
  // Stopping the server process drops the connection from its side, and the game returns to the
  // title screen with a message.
  Server->Stop();
  ASSERT_TRUE(RunUntil([&] { return !Prompter.Messages().empty(); }, 15000));
  EXPECT_EQ(Prompter.Messages().back(), "You have been disconnected from VexilServer");
  EXPECT_EQ(Main().FrontScreen(), Main().pnlTitle());
  EXPECT_TRUE(LoginShown());
  EXPECT_FALSE(Main().vexil().Active());
}

TEST_F(LoginToLobbyTest, AUserInformationAskedForBeforeLeavingIsNotShownOnTheNextConnection) {
  LogIn("ann", "pw-ann", true);
  ASSERT_TRUE(RunUntil([&] { return Main().FrontScreen() == Main().pnlLobby(); }, 15000));
  // In this test's fresh database only ann is logged in, so the user list settles at one entry.
  auto* Users = Main().pnlLobby()->findChild<QListWidget*>("lbVexilUsers");
  ASSERT_TRUE(RunUntil([&] { return Users->count() == 1; }, 15000));
  Users->setCurrentRow(0);
  // The question goes out; the player leaves before the answer is read.
  Main().lobby().lbVexilUsersDblClick();
  EXPECT_TRUE(Main().login().Presence().UserInfoAsked());
  Prompter.AnswerYes();
  Main().login().btnVexilDisconnectClick();
  // Disconnecting forgets the pending question.
  EXPECT_FALSE(Main().login().Presence().UserInfoAsked());

  // On the next connection an answer nobody asked for opens no dialog.
  LogIn("ann", "pw-ann", false);
  ASSERT_TRUE(RunUntil([&] { return Main().FrontScreen() == Main().pnlLobby(); }, 15000));
  ASSERT_NE(Main().vexil().OwnUser(), nullptr);
  bool Opened = false;
  auto Armed = WhenModal([&](QDialog& W) {
    Opened = true;
    W.reject();
  });
  // The dialog would run within the call.
  Main().lobby().vexilUserInfo(Main().vexil().OwnUser());
  EXPECT_FALSE(Opened);
}

TEST_F(LoginToLobbyTest, AServerThatIsNotThereIsSaid) {
  // A port where nothing listens, so the connection fails and the message names this port.
  const int Port = ClosedPort();
  LogIn("ann", "pw", false, Port);
  ASSERT_TRUE(RunUntil([&] { return !Prompter.Messages().empty(); }, 15000));
  EXPECT_EQ(Prompter.Messages().back(), "Could not connect to VexilServer at 127.0.0.1:" + std::to_string(Port) + ".");
  EXPECT_TRUE(LoginShown());
  EXPECT_EQ(Main().FrontScreen(), Main().pnlTitle());
}

TEST_F(LoginToLobbyTest, AServerErrorIsAMessageBeforeTheLogin) {
  // An error from the server before any log-in is shown with the "VexilServer Error: " prefix.
  Main().lobby().vexilServerError("Room is full");
  EXPECT_EQ(Prompter.Messages().back(), "VexilServer Error: Room is full");
}

TEST_F(LoginToLobbyTest, ChatFromTheNetworkShowsControlBytesAsSpaces) {
  using namespace std::string_literals;
  // Each control byte shows as one space, so "bell\a tab" becomes "bell  tab" with two spaces, and
  // the NUL inside the first string is kept by the s suffix.
  const std::pair<std::string, std::string> Cases[] = {
      {"nul\0inside"s, "nul inside"},
      {"bell\a tab\t cr\r esc\x1b[2J", "bell  tab  cr  esc [2J"},
      {"del\x7f end", "del  end"},
      {"two\nlines", "two lines"},
  };
  auto* Memo = Child<QPlainTextEdit>(*Main().pnlLobby(), "memoChat");
  TfrmComms& Comms = Main().Forms()->Comms();
  // The same text goes through chat from a player, a shout shown as from "Quillfen", and a line in
  // the comms form's window number 1; all three must show the same cleaned text.
  for (const auto& [Sent, Shown] : Cases) {
    Memo->clear();
    Main().lobby().vexilChatReceived(Sent, "bob");
    EXPECT_EQ(Memo->toPlainText().toStdString(), "bob: " + Shown);
    // The memo is cleared before each kind of message so the whole text can be compared.
    Memo->clear();
    Main().lobby().vexilShout(Sent);
    EXPECT_EQ(Memo->toPlainText().toStdString(), "Quillfen: " + Shown);
    Comms.AddLine(1, "Germany> " + Sent);
    EXPECT_EQ(Comms.Lines(1), "Germany> " + Shown);
    Child<QPlainTextEdit>(Comms, "memoAllied")->clear();
  }
}

TEST_F(LoginToLobbyTest, StatisticsThatComeTwiceBeforeTheirDialogIsUpOpenItOnce) {
  // Every modal window that comes up is counted and closed, however many there are.
  int Opened = 0;
  // A zero-interval timer fires on each pass of the event loop, closing any modal dialog as soon
  // as it is up, so every dialog shown is counted.
  QTimer Closer;
  Closer.setInterval(0);
  QObject::connect(&Closer, &QTimer::timeout, [&] {
    if (auto* Window = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ++Opened;
      EXPECT_EQ(Window->windowTitle(), "Vexil Server Statistics");
      Window->reject();
    }
  });
  Closer.start();
  const TVexilServerStats Stats;
  // Two replies come before the dialog is up; only one dialog may come of them.
  Main().login().vexilServerStatus(Stats);
  Main().login().vexilServerStatus(Stats);
  ASSERT_TRUE(RunUntil([&] { return Opened == 1; }, 5000));
  // Nothing more is due: no second dialog can come.
  EXPECT_FALSE(Main().login().ServerStatsDue());
  EXPECT_EQ(Opened, 1);
  // Once it has been shown, the next reply opens it again.
  Main().login().vexilServerStatus(Stats);
  EXPECT_TRUE(Main().login().ServerStatsDue());
  ASSERT_TRUE(RunUntil([&] { return Opened == 2; }, 5000));
  EXPECT_FALSE(Main().login().ServerStatsDue());
  EXPECT_EQ(Opened, 2);
}

// --- Which servers the game trusts -----------------------------------------------------------

// A server whose certificate no authority of the test program vouches for.
struct TrustOnFirstUseTest : LoginToLobbyTest {
  // Set in the constructor so SetUp starts the server with a certificate the test program has no
  // authority for.
  TrustOnFirstUseTest() { Options.Trusted = false; }
  // Reads what the game keeps in its settings for this host, port and item; an empty string means
  // nothing is kept.
  std::string Kept(const char* Item) { return Main().reg().ReadString(TServerTrust::SettingName("127.0.0.1", Server->Port(), Item)); }
  std::string ConnectionLine() { return FromQString(LabelText(*Forms->Form("frmLogin"), "lblConnection")); }
  // The queued Yes answers the leave question.
  void LeaveLobby() {
    Prompter.AnswerYes();
    Main().login().btnVexilDisconnectClick();
    ASSERT_FALSE(Main().vexil().Active());
  }
};

// The first connection asks about the fingerprint; No keeps nothing, Yes keeps it and logs in over
// TLS, a known fingerprint asks nothing, and a changed one is refused with both fingerprints shown
// while the kept one stays.
TEST_F(TrustOnFirstUseTest, ANewServersFingerprintIsAskedAboutOnceAndAChangedOneIsRefused) {
  const std::string Where = "127.0.0.1:" + std::to_string(Server->Port());
  const std::string Failed = "Could not connect to VexilServer at " + Where + ".";
  // First sight: the fingerprint is shown and asked about; No connects nowhere and keeps nothing.
  Prompter.AnswerNo();
  LogIn("ann", "pw-ann", true);
  ASSERT_TRUE(RunUntil([&] { return !Prompter.Messages().empty(); }, 15000));
  // The fingerprint question comes first and quotes the server's fingerprint.
  ASSERT_EQ(Prompter.Prompts().size(), 2u);
  EXPECT_EQ(Prompter.Prompts()[0].Kind, pkConfirm);
  EXPECT_NE(Prompter.Prompts()[0].Text.find("The VexilServer at " + Where + " is not known yet"), std::string::npos);
  EXPECT_NE(Prompter.Prompts()[0].Text.find(Server->Fingerprint()), std::string::npos);
  EXPECT_EQ(Prompter.Messages().back(), Failed);
  EXPECT_EQ(Kept("Fingerprint"), "");
  EXPECT_TRUE(LoginShown());

  // Yes: the fingerprint is kept for this host and port, and the log-in goes on encrypted.
  Prompter.AnswerYes();
  LogIn("ann", "pw-ann", true);
  ASSERT_TRUE(RunUntil([&] { return Main().FrontScreen() == Main().pnlLobby(); }, 15000));
  // The fingerprint kept under this host and port is the server's own.
  EXPECT_EQ(Kept("Fingerprint"), Server->Fingerprint());
  EXPECT_EQ(Main().vexil().Link(), llTls);
  const std::size_t Asked = Prompter.Prompts().size();
  ASSERT_NO_FATAL_FAILURE(LeaveLobby());

  // Known now: no question, and the log-in window names the certificate.
  LogIn("ann", "pw-ann", false);
  ASSERT_TRUE(RunUntil([&] { return Main().FrontScreen() == Main().pnlLobby(); }, 15000));
  EXPECT_EQ(Prompter.Prompts().size(), Asked + 1);  // the question before leaving only
  // The label shows the fingerprint's first 23 characters, eight byte pairs with their colons in
  // the form of the one below, then "...".
  EXPECT_EQ(ConnectionLine(), "Connection: encrypted (TLS), certificate " + Server->Fingerprint().substr(0, 23) + "...");
  GrabToPng(*Forms->Form("frmLogin"), "known-server");
  ASSERT_NO_FATAL_FAILURE(LeaveLobby());

  // The server shows another certificate than the one kept: refused with both fingerprints.
  const std::string Other = "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF";
  Main().reg().WriteString(TServerTrust::SettingName("127.0.0.1", Server->Port(), "Fingerprint"), Other);
  const std::size_t Before = Prompter.Messages().size();
  LogIn("ann", "pw-ann", false);
  // Two messages come of this log-in: the warning, then the connection failure.
  ASSERT_TRUE(RunUntil([&] { return Prompter.Messages().size() == Before + 2; }, 15000));
  const std::string Warning = Prompter.Messages()[Before];
  EXPECT_EQ(Warning.rfind("WARNING: the certificate of the VexilServer at " + Where + " has changed", 0), 0u) << Warning;
  EXPECT_NE(Warning.find(Other), std::string::npos);
  EXPECT_NE(Warning.find(Server->Fingerprint()), std::string::npos);
  EXPECT_EQ(Prompter.Messages().back(), Failed);
  EXPECT_FALSE(Main().vexil().LoggedIn());
  EXPECT_EQ(Kept("Fingerprint"), Other);  // the kept one is not replaced behind the player's back
  EXPECT_EQ(Main().FrontScreen(), Main().pnlTitle());
}

// A server of the old protocol (a relay that drops TLS, to a lobby that lets plain clients in).
struct PlainServerTest : LoginToLobbyTest {
  // Set before SetUp, so the server lets plain clients in.
  PlainServerTest() { Options.AllowPlain = true; }
};

TEST_F(PlainServerTest, AServerWithoutTlsIsReachedOnlyAfterTheWarning) {
  // The relay fronts the test's server on its own port and refuses each TLS attempt, counted by
  // Refused.
  TLoopbackRelay Old(Server->Port(), true);
  const std::string Where = "127.0.0.1:" + std::to_string(Old.Port());
  Prompter.AnswerNo();
  LogIn("ann", "pw-ann", true, Old.Port());
  ASSERT_TRUE(RunUntil([&] { return !Prompter.Messages().empty(); }, 15000));
  ASSERT_GE(Prompter.Prompts().size(), 1u);
  EXPECT_EQ(Prompter.Prompts()[0].Kind, pkConfirm);
  // The question is exactly the text the trust rules build for a plain server at this host and
  // port.
  EXPECT_EQ(Prompter.Prompts()[0].Text, TServerTrust::PlainQuestion("127.0.0.1", Old.Port()));
  EXPECT_EQ(Prompter.Messages().back(), "Could not connect to VexilServer at " + Where + ".");
  EXPECT_EQ(Old.Refused(), 1);
  // After No, nothing was passed up to the server on any relayed connection.
  for (const auto& C : Old.Captures()) EXPECT_TRUE(C->Up.isEmpty());  // nothing passed on to the server

  Prompter.AnswerYes();
  LogIn("ann", "pw-ann", true, Old.Port());
  ASSERT_TRUE(RunUntil([&] { return Main().FrontScreen() == Main().pnlLobby(); }, 15000));
  EXPECT_EQ(Main().vexil().Link(), llPlain);
  // Yes connects in plain; each log-in tried TLS first and was refused once, hence 2.
  EXPECT_EQ(Old.Refused(), 2);
  Prompter.AnswerYes();
  Main().login().btnVexilDisconnectClick();
  // The log-in window says the connection to that server was not encrypted.
  auto Armed = WhenModal([&](QDialog& W) {
    Click(W, "rbAnother");
    Type(W, "edtHostAddress", "127.0.0.1");
    Child<QSpinBox>(W, "spinPort")->setValue(Old.Port());
    // The label follows the chosen port: the relay's port is remembered as plain, the server's own
    // port is not known yet.
    EXPECT_EQ(LabelText(W, "lblConnection").toStdString().rfind("Connection: NOT encrypted", 0), 0u);
    GrabToPng(W, "plain-server");
    Child<QSpinBox>(W, "spinPort")->setValue(Server->Port());
    EXPECT_EQ(LabelText(W, "lblConnection").toStdString(),
              "Connection: encrypted (TLS); a new server's certificate is shown for you to trust");
    Click(W, "btnCancel");
  });
  // Clicking the title's log-in button opens the log-in window, which the armed handler checks and
  // cancels.
  Click(*Main().pnlTitle(), "btnLogin");
}

// Someone on the path to a server the game has reached over TLS breaks the hand-shake (as does
// a server that closes at once): the game says so and never offers to go on in plain.
TEST_F(LoginToLobbyTest, AServerReachedOverTlsIsNeverOfferedInPlain) {
  // This relay passes TLS through, so the first log-in is encrypted and the server becomes one
  // reached over TLS.
  TLoopbackRelay Path(Server->Port());
  const std::string Where = "127.0.0.1:" + std::to_string(Path.Port());
  LogIn("ann", "pw-ann", true, Path.Port());
  ASSERT_TRUE(RunUntil([&] { return Main().FrontScreen() == Main().pnlLobby(); }, 15000));
  EXPECT_EQ(Main().vexil().Link(), llTls);
  Prompter.AnswerYes();
  Main().login().btnVexilDisconnectClick();

  Path.SetRefuseTls(true);
  // No answer is scripted: a question to go plain would fail the test.
  const std::size_t Asked = Prompter.Prompts().size(), Told = Prompter.Messages().size();
  LogIn("ann", "pw-ann", false, Path.Port());
  // Two messages: the refusal of the encrypted connection, then the connection failure.
  ASSERT_TRUE(RunUntil([&] { return Prompter.Messages().size() == Told + 2; }, 15000));
  // No confirm question appeared after the TLS refusal, so the game did not ask to go on in plain.
  for (std::size_t I = Asked; I < Prompter.Prompts().size(); ++I)
    EXPECT_NE(Prompter.Prompts()[I].Kind, pkConfirm) << Prompter.Prompts()[I].Text;
  const std::string Refusal = Prompter.Messages()[Told];
  EXPECT_NE(Refusal.find("The encrypted connection to the VexilServer at " + Where + " could not be made"), std::string::npos)
      << Refusal;
  EXPECT_NE(Refusal.find("tampering"), std::string::npos);
  EXPECT_EQ(Prompter.Messages().back(), "Could not connect to VexilServer at " + Where + ".");
  // The relay refused TLS exactly once.
  EXPECT_EQ(Path.Refused(), 1);
  EXPECT_EQ(Main().vexil().Link(), llNone);
  // The first capture is the earlier session that logged in; none of the later connections passed
  // anything up to the server.
  for (std::size_t I = 1; I < Path.Captures().size(); ++I) EXPECT_TRUE(Path.Captures()[I]->Up.isEmpty());
  EXPECT_EQ(Main().FrontScreen(), Main().pnlTitle());
  EXPECT_TRUE(LoginShown());
}

}  // namespace
