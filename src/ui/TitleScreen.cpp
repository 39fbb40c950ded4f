// The title screen (TitleScreen.h): its picture, buttons, tip of the day and about dialog.
#include "ui/TitleScreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <functional>

#include "controls/AboutDialog.h"
#include "controls/ColorButton.h"
#include "controls/ElasticPanel.h"
#include "controls/TipDialog.h"
#include "controls/TipFrm.h"
#include "controls/TransparentGlyph.h"
#include "gamemap/GameArt.h"
#include "platform/Application.h"
#include "platform/RegistryManager.h"
#include "ui/Help.h"

namespace {

// Tried in order, bare name first and then with ".exe", so one table serves both the button's
// visibility and the launch, whatever the platform's executable name.
constexpr const char* ScenarioEditorFiles[] = {"BrenmoorScenarioEditor", "BrenmoorScenarioEditor.exe"};

// Paths are built from the executable's folder rather than the working directory, so the editor
// and the title picture are found however the game was started.
QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }
QString ProgramFile(const char* Name) { return QDir(ProgramFolder()).filePath(Name); }

std::unique_ptr<TAboutDialog> MakeAboutDialog() {
  auto About = std::make_unique<TAboutDialog>();
  About->SetVersion("4.0 Build 2");
  About->SetCredits({"Brenmoor", "", "A game of the Second World War", "", "Design and programming",
                     "Quillfen", "", "Map, sounds and music", "made by the game's own tools", "",
                     "Thank you for playing!"});
  return About;
}

}  // namespace

// The image timer is made single-shot at 50 ms but not started here; the owner starts it through
// timerImage() once the window shows. Its slot uses Window as context, so it dies with the window,
// and runs inside RunGuarded.
TTitleScreen::TTitleScreen(QWidget& Window, TElasticPanel& Title, TRegistryManager& Settings, THooks Hooks)
    : FSettings(Settings), FHooks(std::move(Hooks)) {
  FTips = std::make_unique<TOSKTipDlg>();
  SetUpBrenmoorTips(*FTips);
  FAbout = MakeAboutDialog();
  FTimerImage = new QTimer(&Window);
  FTimerImage->setObjectName("timerImage");
  FTimerImage->setInterval(50);
  FTimerImage->setSingleShot(true);
  QObject::connect(FTimerImage, &QTimer::timeout, &Window, [this] { RunGuarded([this] { timerImageTimer(); }); });
  FTitlePicture = new QLabel(&Title);
  FTitlePicture->setObjectName("imTitle");
  // The picture covers the whole title panel and is scaled to it, so the buttons made next lie on
  // top of it.
  FTitlePicture->setGeometry(0, 0, Title.width(), Title.height());
  FTitlePicture->setScaledContents(true);
  MakeButtons(Title);
  MakeTipsButton(Title);
}

TTitleScreen::~TTitleScreen() = default;

void TTitleScreen::MakeButtons(TElasticPanel& Title) {
  struct TTitleButton {
    const char* Name;
    const char* Caption;
    // The click (the log-in takes its button's itself).
    std::function<void()> Click;
  };
  // The Online Game entry has no click: MakeButtons hands that button to UseLoginButton instead,
  // which gives it its own handling.
  const TTitleButton Buttons[] = {
      {"btnNewGame", "Solo Game", [this] { FHooks.OnSoloGame(); }},
      {"btnLogin", "Online Game", nullptr},
      {"btnOpenSavedGame", "Saved Game", [this] { FHooks.OnSavedGame(); }},
      {"btnEditor", "Script Editor", [this] { FHooks.OnScriptEditor(); }},
      {"btnScenarioEditor", "Scenario Editor", [this] { btnScenarioEditorClick(); }},
      {"btnAbout", "About", [this] { btnAboutClick(); }},
      {"btnHelp", "Help", [this] { btnHelpClick(); }},
      {"btnExit", "Exit", [this] { FHooks.OnExit(); }}};
  // Buttons stack at x 492, 124 by 28, each 36 below the last: the eight tops run 120, 156, up to
  // 372, the last ending at 400.
  int Top = 120;
  for (const TTitleButton& B : Buttons) {
    TColorButton* Button = FHooks.MakeButton(&Title, B.Name, B.Caption, {492, Top, 124, 28});
    if (B.Click)
      Button->OnClick = [Click = B.Click](TGraphicControl*) { Click(); };
    else
      FHooks.UseLoginButton(*Button);
    // Name is a const char*, so the comparison goes through string_view to compare text, not
    // pointers; this keeps the button for ShowScenarioEditorWhereItIs.
    if (B.Name == std::string_view("btnScenarioEditor")) FScenarioEditor = Button;
    Top += 36;
  }
}

void TTitleScreen::MakeTipsButton(TElasticPanel& Title) {
  auto* Tips = new TColorButton(&Title);
  Tips->setObjectName("imTips");
  Tips->setGeometry(16, 397, 40, 40);
  Tips->SetGlyph(MakeGlyphTransparent(QPixmap::fromImage(LoadTipBitmap())));
  Tips->SetStretch(true);
  Tips->SetColor(Qt::black);
  Tips->SetColorHighlight(Qt::black);
  Tips->SetColorShadow(Qt::black);
  Tips->SetColorHot(Qt::yellow);
  Tips->setToolTip("Tip of the day");
  Tips->OnClick = [this](TGraphicControl*) { imTipsClick(); };
}

void TTitleScreen::ShowScenarioEditorWhereItIs() {
  bool EditorThere = false;
  // The || stops looking once one of the names is found as a regular file.
  for (const char* Name : ScenarioEditorFiles) EditorThere = EditorThere || QFileInfo(ProgramFile(Name)).isFile();
  FScenarioEditor->setVisible(EditorThere);
}

// Start-up passes true and the button passes false; RunTipOfTheDay and the settings decide what
// each means.
void TTitleScreen::ShowStartupTip() { RunTipOfTheDay(*FTips, FSettings, true); }
void TTitleScreen::imTipsClick() { RunTipOfTheDay(*FTips, FSettings, false); }
void TTitleScreen::btnAboutClick() { FAbout->Execute(); }
void TTitleScreen::btnHelpClick() { ShowHelpTopic(GameArt::MainHelpTopic); }

void TTitleScreen::btnScenarioEditorClick() {
  for (const char* Name : ScenarioEditorFiles) {
    const QString File = ProgramFile(Name);
    if (QFileInfo(File).isFile()) {
      // The first name found is started detached, in the program folder; with neither there, the
      // click does nothing.
      QProcess::startDetached(File, {}, ProgramFolder());
      return;
    }
  }
}

void TTitleScreen::timerImageTimer() {
  FTimerImage->stop();
  // A missing picture file gives a null pixmap, which leaves the label empty.
  FTitlePicture->setPixmap(QPixmap(QDir(ProgramFolder()).filePath(GameArt::TitlePicture)));
}
