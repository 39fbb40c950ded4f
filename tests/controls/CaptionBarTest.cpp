// The caption bar on a form set up as the main window's: its items' places, the mouse on the
// items, the system buttons and menu, moving and sizing the frameless window, its frame and
// colours, and a picture of it.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "controls/CaptionBarArt.h"
#include "controls/PGDsgFrm.h"
#include "support/GuiTest.h"

namespace {

// Sets up a 400 x 300 form at (100, 80) with a caption bar and seven items, then shows it. Items
// join the bar in the order they are constructed, so SysMenu has index 0, Title 1, Close 2,
// Maximize 3, Minimize 4, Sound 5 and Midi 6.
struct CaptionBarTest : TGuiTest {
  QWidget Form;
  TPGCaptionBar* Bar = nullptr;
  TPGCaptionBarSystemButton* SysMenu = nullptr;
  TPGCaptionBarGlyph* Title = nullptr;
  TPGCaptionBarSystemButton* Close = nullptr;
  TPGCaptionBarSystemButton* Maximize = nullptr;
  TPGCaptionBarSystemButton* Minimize = nullptr;
  TPGCaptionBarButton* Sound = nullptr;
  TPGCaptionBarButton* Midi = nullptr;
  // Handlers installed by the tests append entries to Log, such as "push click" or "push
  // dblclick", and tests compare it with the exact sequence they expect.
  std::vector<std::string> Log;

  CaptionBarTest() {
    Form.setObjectName("frmMain");
    Form.setWindowTitle("Brenmoor 4.0");
    Form.resize(400, 300);
    Form.move(100, 80);
    // As the main window has it: the bar first, then its items in their order.
    Bar = new TPGCaptionBar(&Form);
    Bar->SetOptions(cboButtonsSameHeight | cboCaptionBarAutosize | cboDesignTimeEnhancements | cboDesignTimeTips);
    // With the sizeable frame 4 pixels wide on each side, a height of 23 gives the bar the
    // rectangle (4, 4, 392, 23), where 392 = 400 - 2 x 4, and a top content margin of 4 + 23 = 27.
    Bar->SetHeight(23);
    Bar->SetActiveColor(Qt::black);
    Bar->SetInactiveColor(QColor(64, 64, 64));
    SysMenu = new TPGCaptionBarSystemButton(&Form);
    SysMenu->SetKind(sbkSystemMenu);
    Title = new TPGCaptionBarGlyph(&Form);
    Title->SetCaption("Brenmoor 4.0");
    Bar->SetTitle(Title);
    Close = new TPGCaptionBarSystemButton(&Form);
    Close->SetKind(sbkSystemClose);
    Maximize = new TPGCaptionBarSystemButton(&Form);
    Maximize->SetKind(sbkMaximize);
    Minimize = new TPGCaptionBarSystemButton(&Form);
    Minimize->SetKind(sbkMinimize);
    // Both switches are right-justified toggles that start down.
    Sound = MakeSwitch("SOUND");
    Midi = MakeSwitch("MUSIC");
    Form.show();
    // Screen positions, grabs and hit tests in every test depend on the window being exposed
    // first.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form));
  }
  // Hides any menu still open as a top-level widget, so that no popup outlives the fixture's form.
  ~CaptionBarTest() override {
    for (QWidget* Popup : QApplication::topLevelWidgets())
      if (qobject_cast<QMenu*>(Popup)) Popup->hide();
  }

  TPGCaptionBarButton* MakeSwitch(const char* Glyph) {
    auto* Switch = new TPGCaptionBarButton(&Form);
    Switch->SetButtonType(cctToggleButton);
    Switch->SetAlign(lrRightJustify);
    Switch->SetGlyph(LoadCaptionArt(Glyph));
    Switch->SetDown(true);
    return Switch;
  }
  void NoteClicks(TPGCaptionBarComponent* Item, const std::string& Name) {
    // Name is captured by value so the handler keeps its own copy after the caller's string is
    // gone.
    Item->OnClick = [this, Name](TPGCaptionBarComponent*) { Log.push_back(Name + " click"); };
  }

  // Converts a global point to form coordinates and delivers the event to the form itself, not to
  // any item. Buttons is the button state after the event: held for a press or drag and empty for
  // a release.
  void Send(QEvent::Type Type, const QPoint& Global, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    const QPoint Local = Form.mapFromGlobal(Global);
    QMouseEvent Event(Type, QPointF(Local), QPointF(Global), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(&Form, &Event);
  }
  void Press(const QPoint& Global) { Send(QEvent::MouseButtonPress, Global, Qt::LeftButton, Qt::LeftButton); }
  void MoveTo(const QPoint& Global, bool Held = true) {
    // With Held false the move is a hover with no button, which updates the cursor without
    // dragging or sizing.
    Send(QEvent::MouseMove, Global, Qt::NoButton, Held ? Qt::LeftButton : Qt::NoButton);
  }
  void Release(const QPoint& Global) { Send(QEvent::MouseButtonRelease, Global, Qt::LeftButton, Qt::NoButton); }
  void Click(const QPoint& Global) {
    Press(Global);
    Release(Global);
  }
  // Mirrors what Qt delivers for a real double-click: press, release, then a MouseButtonDblClick
  // in place of the second press, and a final release.
  void DoubleClick(const QPoint& Global) {
    Click(Global);
    Send(QEvent::MouseButtonDblClick, Global, Qt::LeftButton, Qt::LeftButton);
    Release(Global);
  }
  static QPoint On(const TPGCaptionBarComponent* Item) { return Item->ScreenRect().center(); }
  QPoint Global(int X, int Y) const { return Form.mapToGlobal(QPoint(X, Y)); }

  // Returns null both before any menu has been built and while the built menu is hidden.
  QMenu* VisibleSystemMenu() const {
    QMenu* Menu = SysMenu->SystemMenu();
    return Menu && Menu->isVisible() ? Menu : nullptr;
  }
};

// Renders a menu as one string per action: "-" for a separator, and " (off)" appended for a
// disabled action, so whole menus can be compared as one list.
std::vector<std::string> MenuItems(const QMenu& Menu) {
  std::vector<std::string> Items;
  for (const QAction* Action : Menu.actions())
    Items.push_back(Action->isSeparator() ? "-" : Action->text().toStdString() + (Action->isEnabled() ? "" : " (off)"));
  return Items;
}

// Matches the exact text, including the & mnemonic, and returns the first match, or null if there
// is none.
QAction* MenuAction(const QMenu& Menu, const QString& Text) {
  for (QAction* Action : Menu.actions())
    if (Action->text() == Text) return Action;
  return nullptr;
}

}  // namespace

TEST_F(CaptionBarTest, ItemsArePlacedFromBothEdgesWithTheirGaps) {
  EXPECT_EQ(Form.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
  EXPECT_EQ(Bar->Height(), 23);
  // The bar lies inside the 4-pixel frame: 392 = 400 - 8.
  EXPECT_EQ(Bar->BarRect(), QRect(4, 4, 392, 23));
  EXPECT_EQ(Form.contentsMargins(), QMargins(4, 27, 4, 4));
  EXPECT_EQ(Bar->ItemCount(), 7);
  EXPECT_EQ(Sound->Index(), 5);

  // Left items from the left edge with the gap before them; right items from the right edge
  // in list order with the gap after them: close is the rightmost.
  struct Case {
    TPGCaptionBarComponent* Item;
    int Left;
  };
  // Left items start after their gap: SysMenu at 4 + 2 = 6, and Title at 6 + 20 + 2 = 28. Right
  // items count back from 396 (the bar's right edge), each taking its gap after it and then its
  // 20-pixel width. That gives Close 374, Maximize 353 (gap 1), Minimize 333 (gap 0), Sound 311
  // and Midi 289.
  const std::vector<Case> Cases = {
      {SysMenu, 6},  {Title, 28}, {Close, 396 - 2 - 20}, {Maximize, 374 - 1 - 20},
      {Minimize, 353 - 20}, {Sound, 333 - 2 - 20}, {Midi, 311 - 2 - 20},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Item->metaObject()->className());
    EXPECT_EQ(C.Item->Left(), C.Left);
  }
  // The buttons are 20 x 19, centred in the bar: 3 pixels below its top.
  EXPECT_EQ(Close->WindowRect(), QRect(374, 7, 20, 19));
  // For example, a title 15 pixels high gets (23 - 15) / 2 + 1 = 5.
  EXPECT_EQ(Title->VertGap(), (23 - Title->Height()) / 2 + 1);
  EXPECT_GT(Title->Width(), 40) << "the title sizes itself to its caption";
  EXPECT_TRUE(Title->Font().bold());
  EXPECT_EQ(Title->FontColor(), QColor(255, 255, 255));
  EXPECT_FALSE(Sound->Font().bold());
  EXPECT_TRUE(Title->AllowDragging());
  EXPECT_FALSE(Sound->AllowDragging());

  // A hidden item takes no room; moving an item in the list moves it in the bar.
  Sound->SetVisible(false);
  // Midi takes the slot Sound left, 311, instead of its own 289.
  EXPECT_EQ(Midi->Left(), 311);
  Sound->SetVisible(true);
  // Index 2 places Midi before Close, so it is the first right item and takes Close's place at
  // 374.
  Midi->SetIndex(2);
  EXPECT_EQ(Midi->Index(), 2);
  EXPECT_EQ(Midi->Left(), 374) << "the first right item now";

  // An item that goes leaves the bar; the title is forgotten with it.
  EXPECT_EQ(Bar->Title(), Title);
  // Wrapping Title in a unique_ptr deletes it at once, so the test can check that the bar drops
  // the item and its title reference.
  std::unique_ptr<TPGCaptionBarComponent>(Title).reset();
  EXPECT_EQ(Bar->Title(), nullptr);
  EXPECT_EQ(Bar->ItemCount(), 6);
  // Midi sits at 374 with width 20, and Close's own gap of 2 follows, so Close is at 352.
  EXPECT_EQ(Close->Left(), 374 - 20 - 2) << "Midi still before it";
}

TEST_F(CaptionBarTest, ToggleSwitchesSettleOnTheRelease) {
  // Sound starts down, as MakeSwitch left it.
  EXPECT_TRUE(Sound->Down());
  Click(On(Sound));
  EXPECT_FALSE(Sound->Down()) << "released inside: flipped";
  Click(On(Sound));
  EXPECT_TRUE(Sound->Down());
  Press(On(Sound));
  // The mouse is released at (200, 150), in the client area, away from the switch.
  MoveTo(Global(200, 150));
  Release(Global(200, 150));
  EXPECT_TRUE(Sound->Down()) << "released outside: as before the press";
  Sound->SetDown(false);
  // Pressing an up switch shows it down at once; the release decides whether the flip stays.
  Press(On(Sound));
  EXPECT_TRUE(Sound->Down()) << "down while pressed";
  Release(Global(200, 150));
  EXPECT_FALSE(Sound->Down());

  // A disabled switch is not pressed; setting Down false on it makes it up.
  Sound->SetEnabled(false);
  Click(On(Sound));
  EXPECT_EQ(Sound->State(), gsDisabled);
  Sound->SetDown(false);
  EXPECT_EQ(Sound->State(), gsUp);
  // Turning Down off on the disabled switch also left it enabled.
  EXPECT_TRUE(Sound->Enabled());
}

TEST_F(CaptionBarTest, APushButtonFollowsTheMouseWhilePressed) {
  // Created after the form is shown, so the bar must place an item that joins it late.
  auto* Push = new TPGCaptionBarButton(&Form);
  Push->SetAlign(lrRightJustify);
  NoteClicks(Push, "push");
  int Leaves = 0, Enters = 0;
  Press(On(Push));
  EXPECT_EQ(Push->State(), gsDown);
  // The switch runs twice to check that leaving and re-entering while pressed is repeatable. Each
  // pass leaves (up), moves again outside, then returns (down).
  for (int I = 0; I < 2; ++I) {
    MoveTo(Global(200, 150));
    if (Push->State() == gsUp) ++Leaves;
    MoveTo(Global(201, 151));
    MoveTo(On(Push));
    if (Push->State() == gsDown) ++Enters;
  }
  EXPECT_EQ(Leaves, 2);
  EXPECT_EQ(Enters, 2);
  MoveTo(Global(200, 150));
  Release(Global(200, 150));
  EXPECT_EQ(Push->State(), gsUp);
  EXPECT_TRUE(Log.empty()) << "released outside: no click";

  // Without a double-click handler the click comes at the release.
  Click(On(Push));
  EXPECT_EQ(Log, std::vector<std::string>{"push click"});
  // Without a double-click handler the bar never starts its click timer.
  EXPECT_FALSE(Bar->ClickTimerRunning());
}

TEST_F(CaptionBarTest, AnItemWithADoubleClickHandlerWaitsForTheSecondPress) {
  auto* Push = new TPGCaptionBarButton(&Form);
  NoteClicks(Push, "push");
  Push->OnDblClick = [this](TPGCaptionBarComponent*) { Log.push_back("push dblclick"); };
  Click(On(Push));
  EXPECT_TRUE(Log.empty());
  EXPECT_TRUE(Bar->ClickTimerRunning());
  // The deferred click comes from the bar's timer; the macro keeps the event loop running for up
  // to 2000 ms until Log holds it.
  QTRY_COMPARE_WITH_TIMEOUT(Log, std::vector<std::string>{"push click"}, 2000);

  Log.clear();
  DoubleClick(On(Push));
  EXPECT_EQ(Log, std::vector<std::string>{"push dblclick"});
  // The single click waits on the bar's timer: stopped, no click can follow.
  EXPECT_FALSE(Bar->ClickTimerRunning()) << "and no click after it";
}

TEST_F(CaptionBarTest, TheSystemMenuButtonOpensTheMenuAndItsDoubleClickCloses) {
  // The form icon, reduced to 16 x 16, serves as the glyph.
  EXPECT_EQ(SysMenu->GlyphName(), "MAINICON");
  EXPECT_EQ(SysMenu->Glyph().size(), QSize(16, 16)) << "the icon reduced to a glyph";
  EXPECT_EQ(SysMenu->Align(), lrLeftJustify);

  Click(On(SysMenu));
  EXPECT_EQ(VisibleSystemMenu(), nullptr) << "the click waits for a second press";
  // The system-menu button defers its click like any item with a double-click action, so the menu
  // opens only when the timer fires.
  QTRY_VERIFY_WITH_TIMEOUT(VisibleSystemMenu() != nullptr, 2000);
  QMenu* Menu = VisibleSystemMenu();
  // Restore is disabled because the form is not maximised; Close is the default action and carries
  // Alt+F4.
  EXPECT_EQ(MenuItems(*Menu), (std::vector<std::string>{"&Restore (off)", "&Move", "&Size", "Mi&nimize", "Ma&ximize",
                                                        "-", "&Close"}));
  EXPECT_EQ(Menu->defaultAction(), MenuAction(*Menu, "&Close"));
  EXPECT_EQ(Menu->defaultAction()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
  // The menu opens at the button's left edge and at 4 + 23 = 27, the bar's bottom in form
  // coordinates.
  EXPECT_EQ(Menu->pos(), Global(SysMenu->Left(), 4 + 23)) << "just below the bar";
  Menu->hide();

  // Alt+Space opens it as well.
  QKeyEvent Key(QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier, " ");
  QApplication::sendEvent(&Form, &Key);
  // Opened at once by the key, with no timer involved.
  ASSERT_NE(VisibleSystemMenu(), nullptr);
  VisibleSystemMenu()->hide();

  // A double click on the system-menu button closes the form and stops the timer, so the pending
  // single click never opens the menu.
  DoubleClick(On(SysMenu));
  EXPECT_FALSE(Form.isVisible()) << "closed";
  EXPECT_FALSE(Bar->ClickTimerRunning()) << "no menu waits to open";
  EXPECT_EQ(VisibleSystemMenu(), nullptr);
}

TEST_F(CaptionBarTest, MaximisingFillsTheAvailableScreenAndShowsTheRestoreGlyph) {
  const QRect Normal = Form.geometry();
  EXPECT_EQ(Maximize->GlyphName(), "SBK_MAXIMIZE_95");
  EXPECT_EQ(Maximize->Glyph(), LoadCaptionArt("SBK_MAXIMIZE_95"));
  Click(On(Maximize));
  EXPECT_TRUE(Form.isMaximized());
  // Maximised, the form fills the screen's available geometry, and the bar stays 8 pixels narrower
  // than the form.
  EXPECT_EQ(Form.geometry(), Form.screen()->availableGeometry());
  EXPECT_EQ(Maximize->GlyphName(), "SBK_RESTORE_95");
  EXPECT_EQ(Maximize->Glyph(), LoadCaptionArt("SBK_RESTORE_95"));
  EXPECT_EQ(Bar->BarRect().width(), Form.width() - 8) << "the bar spans the wider window";
  // Maximised, the menu enables Restore and disables Move, Size and Maximize; BuildSystemMenu
  // builds it without showing it.
  EXPECT_EQ(MenuItems(*SysMenu->BuildSystemMenu()),
            (std::vector<std::string>{"&Restore", "&Move (off)", "&Size (off)", "Mi&nimize", "Ma&ximize (off)", "-",
                                      "&Close"}));
  // A maximised window is not dragged.
  const QPoint Empty = Global(Form.width() / 2, 15);
  Press(Empty);
  MoveTo(Empty + QPoint(30, 30));
  Release(Empty + QPoint(30, 30));
  EXPECT_EQ(Form.geometry(), Form.screen()->availableGeometry());

  Click(On(Maximize));
  EXPECT_FALSE(Form.isMaximized());
  EXPECT_EQ(Form.geometry(), Normal);
  EXPECT_EQ(Maximize->GlyphName(), "SBK_MAXIMIZE_95");

  // A double click on the empty bar maximises and restores too; so does the system menu.
  DoubleClick(Global(200, 15));
  EXPECT_TRUE(Form.isMaximized());
  DoubleClick(Global(200, 15));
  EXPECT_EQ(Form.geometry(), Normal);
  // Triggering the built menu's action maximises the form without the menu ever being shown.
  MenuAction(*SysMenu->BuildSystemMenu(), "Ma&ximize")->trigger();
  EXPECT_TRUE(Form.isMaximized());
}

TEST_F(CaptionBarTest, TheMouseMovesTheWindowWhereTheWindowSystemDoesNot) {
  // The offscreen platform has no window manager to move windows.
  const QPoint Start = Form.pos();
  // The drag follows the mouse relative to the press: after (30, 20) and then (-50, 5), the form
  // has moved (-20, 25) in all.
  QPoint Mouse = Global(200, 15);
  Press(Mouse);
  Mouse += QPoint(30, 20);
  MoveTo(Mouse);
  EXPECT_EQ(Form.pos(), Start + QPoint(30, 20));
  Mouse += QPoint(-50, 5);
  MoveTo(Mouse);
  Release(Mouse);
  EXPECT_EQ(Form.pos(), Start + QPoint(-20, 25));
  MoveTo(Mouse + QPoint(40, 40), false);
  EXPECT_EQ(Form.pos(), Start + QPoint(-20, 25)) << "no button held: no move";

  // The title drags the window as well; a disabled button does not.
  const QPoint Before = Form.pos();
  Press(On(Title));
  MoveTo(On(Title) + QPoint(10, 0));
  Release(On(Title));
  EXPECT_EQ(Form.pos(), Before + QPoint(10, 0));
  // A press on a disabled button neither drags the window nor changes the button's state.
  Minimize->SetEnabled(false);
  Press(On(Minimize));
  MoveTo(On(Minimize) + QPoint(10, 10));
  Release(On(Minimize) + QPoint(10, 10));
  EXPECT_EQ(Form.pos(), Before + QPoint(10, 0));
  EXPECT_EQ(Minimize->State(), gsDisabled);
}

TEST_F(CaptionBarTest, EdgesGiveTheirHitCodesAndCursors) {
  const int W = Form.width(), H = Form.height();
  struct Case {
    int X, Y;
    THitCode Code;
    Qt::CursorShape Cursor;
  };
  // The frame is 4 pixels wide: x 1 is the left edge, y H-4 is still the bottom edge, and y H-5 is
  // client area. The corners reach further along the edges, so x 5 on the bottom row is still
  // bottom-left. Points in the bar away from items give htCaption.
  const std::vector<Case> Cases = {
      {200, 15, htCaption, Qt::ArrowCursor},          {200, 150, htClient, Qt::ArrowCursor},
      {1, 150, htLeft, Qt::SizeHorCursor},            {W - 2, 150, htRight, Qt::SizeHorCursor},
      {200, 1, htTop, Qt::SizeVerCursor},             {1, 1, htTopLeft, Qt::SizeFDiagCursor},
      {W - 1, 0, htTopRight, Qt::SizeBDiagCursor},    {200, H - 2, htBottom, Qt::SizeVerCursor},
      {5, H - 1, htBottomLeft, Qt::SizeBDiagCursor},  {W - 5, H - 3, htBottomRight, Qt::SizeFDiagCursor},
      {200, H - 4, htBottom, Qt::SizeVerCursor},      {200, H - 5, htClient, Qt::ArrowCursor},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "point " << C.X << "," << C.Y);
    EXPECT_EQ(Bar->HitTest(Global(C.X, C.Y)), C.Code);
    // A buttonless move over the form is what updates the form's cursor for the code under the
    // mouse.
    MoveTo(Global(C.X, C.Y), false);
    EXPECT_EQ(Form.cursor().shape(), C.Cursor);
  }
}

TEST_F(CaptionBarTest, TheBottomEdgeSizesTheWindowDownToItsMinimum) {
  // The bar passes its minimums on as the form's minimum size.
  Bar->SetMinWidth(250);
  Bar->SetMinHeight(200);
  EXPECT_EQ(Form.minimumSize(), QSize(250, 200));
  const QPoint Start = Form.pos();
  // Dragging the bottom-right corner by (50, 40) gives 450 x 340. A further (-400, -400) would
  // give 50 x -60, so the size stops at the minimum 250 x 200. Neither the top nor the left edge
  // moves, so the position stays.
  QPoint Mouse = Global(Form.width() - 3, Form.height() - 2);
  Press(Mouse);
  Mouse += QPoint(50, 40);
  MoveTo(Mouse);
  EXPECT_EQ(Form.size(), QSize(450, 340));
  Mouse += QPoint(-400, -400);
  MoveTo(Mouse);
  Release(Mouse);
  EXPECT_EQ(Form.size(), QSize(250, 200));
  EXPECT_EQ(Form.pos(), Start);

  // The bottom-left corner moves the left edge.
  Mouse = Global(2, Form.height() - 1);
  Press(Mouse);
  MoveTo(Mouse + QPoint(-20, 10));
  Release(Mouse + QPoint(-20, 10));
  EXPECT_EQ(Form.geometry(), QRect(Start + QPoint(-20, 0), QSize(270, 210)));
  EXPECT_EQ(Bar->BarRect().width(), 270 - 8);
}

TEST_F(CaptionBarTest, APictureOfTheBarInItsActiveAndInactiveColours) {
  const QImage Active = GrabToPng(Form, "active");
  Active.copy(Bar->BarRect()).save(TestOutputFile("bar"));
  const QPalette Colours = QApplication::palette();
  // At (200, 15) the bar shows its active colour, black; x 1 and 2 at y 150 are the frame's lit
  // edge and face.
  EXPECT_EQ(Active.pixelColor(200, 15), QColor(0, 0, 0)) << "the bar's background";
  EXPECT_EQ(Active.pixelColor(2, 150), Colours.color(QPalette::Button)) << "the frame's face";
  EXPECT_EQ(Active.pixelColor(1, 150), Colours.color(QPalette::Light)) << "the frame's lit edge";
  // (374, 10) is on the left column of Close's rectangle (374, 7, 20, 19).
  EXPECT_EQ(Active.pixelColor(374, 10), Colours.color(QPalette::Light)) << "the close button's raised face";
  // The close button's cross in black in the middle of its face.
  const QRect CloseRect = Close->WindowRect();
  bool Cross = false;
  // The cross is searched for inside the face, inset 3 pixels from each side, so the button's dark
  // edges cannot count.
  for (int Y = CloseRect.top() + 3; Y < CloseRect.bottom() - 2; ++Y)
    for (int X = CloseRect.left() + 3; X < CloseRect.right() - 2; ++X)
      Cross = Cross || Active.pixelColor(X, Y) == QColor(0, 0, 0);
  EXPECT_TRUE(Cross);
  // The title in white.
  bool Text = false;
  const QRect TitleRect = Title->WindowRect();
  for (int Y = TitleRect.top(); Y <= TitleRect.bottom(); ++Y)
    for (int X = TitleRect.left(); X <= TitleRect.right(); ++X)
      Text = Text || Active.pixelColor(X, Y) == QColor(255, 255, 255);
  EXPECT_TRUE(Text);

  QEvent Deactivate(QEvent::WindowDeactivate);
  // The activation events are sent directly, since the tests do not rely on focus changes between
  // windows.
  QApplication::sendEvent(&Form, &Deactivate);
  EXPECT_FALSE(Bar->FormActive());
  EXPECT_EQ(GrabToPng(Form, "inactive").pixelColor(200, 15), QColor(64, 64, 64));
  QEvent Activate(QEvent::WindowActivate);
  QApplication::sendEvent(&Form, &Activate);
  EXPECT_EQ(Form.grab().toImage().pixelColor(200, 15), QColor(0, 0, 0));

  // A tiled picture whose transparent colour shows the background.
  QImage Tile(8, 8, QImage::Format_RGB32);
  Tile.fill(QColor(0, 0, 128));
  Tile.setPixelColor(0, 0, QColor(120, 0, 0));
  Bar->SetPicture(Tile);
  Bar->SetTransparentColor(QColor(0, 0, 128));
  const QImage Tiled = GrabToPng(Form, "tiled");
  EXPECT_EQ(Tiled.pixelColor(4 + 8 * 20, 4), QColor(120, 0, 0));
  EXPECT_EQ(Tiled.pixelColor(4 + 8 * 20 + 1, 5), QColor(0, 0, 0));
}

TEST_F(CaptionBarTest, TheFrameFollowsTheBorderStyle) {
  struct Case {
    TFormBorderStyle Style;
    QMargins Margins;
  };
  // Each top margin is the frame width plus the 23-pixel bar: 4 + 23 = 27, 3 + 23 = 26, and 1 + 23
  // = 24. With no border there is neither frame nor bar.
  const std::vector<Case> Cases = {
      {fbsSizeable, {4, 27, 4, 4}}, {fbsDialog, {3, 26, 3, 3}},  {fbsSingle, {1, 24, 1, 1}},
      {fbsToolWindow, {1, 24, 1, 1}}, {fbsNone, {0, 0, 0, 0}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "style " << C.Style);
    Bar->SetBorderStyle(C.Style);
    EXPECT_EQ(Form.contentsMargins(), C.Margins);
  }
  // Without a border there is no bar: its place is client area and nothing is drawn there.
  EXPECT_EQ(Bar->HitTest(Global(200, 10)), htClient);
  EXPECT_EQ(GrabToPng(Form, "no-border").pixelColor(200, 10), Form.palette().color(QPalette::Window));
  // A single border is not sized from its bottom edge.
  Bar->SetBorderStyle(fbsSingle);
  EXPECT_EQ(Bar->HitTest(Global(200, Form.height() - 1)), htBorder);
}

TEST_F(CaptionBarTest, OldStyleButtonsAndOwnGlyphs) {
  // The old style switches glyphs to the _31 set, lets Minimize overlap Maximize by one pixel (gap
  // -1), and hides Close.
  Maximize->SetStyle(sbsWin31);
  EXPECT_EQ(Maximize->GlyphName(), "SBK_MAXIMIZE_31");
  Minimize->SetStyle(sbsWin31);
  EXPECT_EQ(Minimize->HorzGap(), -1);
  Close->SetStyle(sbsWin31);
  EXPECT_FALSE(Close->Visible()) << "the old style has no close button";
  SysMenu->SetStyle(sbsWin31);
  EXPECT_EQ(SysMenu->GlyphName(), "SBK_SYSTEMMENU_31");
  // A form with its own icon shows it on the system-menu button.
  QPixmap Icon(32, 32);
  Icon.fill(QColor(0, 0, 128));
  Form.setWindowIcon(QIcon(Icon));
  SysMenu->SetStyle(sbsNew);
  EXPECT_EQ(SysMenu->GlyphName(), "icon");
  EXPECT_EQ(SysMenu->Glyph().pixelColor(8, 8), QColor(0, 0, 128));
  // An own glyph stays.
  QImage Own(10, 10, QImage::Format_RGB32);
  Own.fill(Qt::red);
  // In the owner-glyph style, LoadSystemGlyph leaves a glyph set by hand unchanged.
  Minimize->SetStyle(sbsOwnerGlyph);
  Minimize->SetGlyph(Own);
  Minimize->LoadSystemGlyph();
  EXPECT_EQ(Minimize->Glyph(), Own);
}

TEST_F(CaptionBarTest, ANewSystemButtonTakesTheNextKind) {
  // A new system button takes the kind after the last one created, Minimize, and wraps round to
  // the system menu. It also takes that kind's alignment and gap: system menu on the left with gap
  // 2, close on the right, and maximise with gap 1.
  auto* Next = new TPGCaptionBarSystemButton(&Form);
  EXPECT_EQ(Next->Kind(), sbkSystemMenu) << "after the minimise button";
  EXPECT_EQ(Next->HorzGap(), 2);
  EXPECT_EQ(Next->Align(), lrLeftJustify);
  auto* AfterThat = new TPGCaptionBarSystemButton(&Form);
  EXPECT_EQ(AfterThat->Kind(), sbkSystemClose);
  EXPECT_EQ(AfterThat->Align(), lrRightJustify);
  auto* Third = new TPGCaptionBarSystemButton(&Form);
  EXPECT_EQ(Third->Kind(), sbkMaximize);
  EXPECT_EQ(Third->HorzGap(), 1);
}

TEST_F(CaptionBarTest, MisuseIsRefused) {
  // Both refused constructions throw. Afterwards the bar still has its seven items and is not left
  // in an update.
  try {
    new TPGCaptionBar(&Form);
    ADD_FAILURE() << "a second bar";
  } catch (const ECaptionBar& Error) {
    EXPECT_STREQ(Error.what(), "You only need a single Caption Bar component");
  }
  QWidget Child(&Form);
  try {
    new TPGCaptionBarButton(&Child);
    ADD_FAILURE() << "a button on a child";
  } catch (const EInvalidOwner& Error) {
    EXPECT_STREQ(Error.what(), "This component must be owned by a form !!!");
  }
  EXPECT_EQ(Bar->ItemCount(), 7);
  EXPECT_FALSE(Bar->IsUpdating());
}

TEST_F(CaptionBarTest, NewWindowFlagsGetTheFrameRemovedAgain) {
  // Changing window flags hides the widget, so the form is shown again. The bar then has to take
  // back the frameless flag, which the test waits for.
  Form.setWindowFlags(Qt::Window);
  Form.show();
  QTRY_VERIFY_WITH_TIMEOUT(!Bar->RehookPending() && (Form.windowFlags() & Qt::FramelessWindowHint), 2000);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  // The bar still handles the window's messages.
  Click(On(Sound));
  EXPECT_FALSE(Sound->Down());
  EXPECT_EQ(Form.contentsMargins(), QMargins(4, 27, 4, 4));
}

TEST_F(CaptionBarTest, RemovingTheBarGivesTheFormItsFrameBack) {
  // The QPointer turns null when the bar's destruction frees Sound.
  const QPointer<TPGCaptionBarComponent> Item = Sound;
  std::unique_ptr<TPGCaptionBar> Owned(Bar);
  Owned.reset();
  EXPECT_TRUE(Item.isNull()) << "the bar frees its items";
  EXPECT_FALSE(Form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(Form.contentsMargins(), QMargins(0, 0, 0, 0));
  EXPECT_EQ(TPGCaptionBar::FindCaptionBar(&Form), nullptr);
}

TEST_F(CaptionBarTest, HidingTheFormWhilePressedEndsThePress) {
  NoteClicks(Sound, "sound");
  Sound->SetDown(false);
  // Sound was up before the press, so hiding the form returns it to up.
  Press(On(Sound));
  EXPECT_TRUE(Sound->Down());
  Form.hide();
  EXPECT_FALSE(Sound->Down()) << "as if released outside";
  Form.show();
  // The release after showing again is neither a click nor a flip.
  Release(On(Sound));
  EXPECT_FALSE(Sound->Down());
  EXPECT_TRUE(Log.empty());
}

TEST(CaptionBarForm, AFormThatDeletesItselfOnCloseIsClosedByItsButton) {
  // The form deletes itself once closed, so a QPointer watches it rather than a raw pointer.
  QPointer<QWidget> Form = new QWidget;
  Form->setAttribute(Qt::WA_DeleteOnClose);
  Form->resize(300, 200);
  new TPGCaptionBar(Form);
  auto* Close = new TPGCaptionBarSystemButton(Form);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
  const QPoint At = Close->ScreenRect().center();
  // Press and release are sent directly, since this test has no fixture helpers.
  for (QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent Event(Type, QPointF(Form->mapFromGlobal(At)), QPointF(At), Qt::LeftButton,
                      Type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Form, &Event);
  }
  // Deletion on close is deferred to the event loop, which the macro keeps running until the
  // pointer is null.
  QTRY_VERIFY_WITH_TIMEOUT(Form.isNull(), 2000);
}
