// The program's own dialogs, as a player meets them: a short message's box is wide enough for
// its caption, and the save dialog's columns show their figures whole.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <string>

#include "platform/Prompter.h"
#include "support/GuiTest.h"

namespace {

// WhenShown must be called before the prompter call it watches. The zero-delay timer only queues
// Look, so it runs from the event loop after the caller has gone on to open its dialog.
struct QtDialogsTest : ::testing::Test {
  // Runs Look on the dialog the prompter shows, once it is up, and then closes it.
  static void WhenShown(const std::function<void(QWidget&)>& Look) {
    QTimer::singleShot(0, [Look] {
      QWidget* Dialog = nullptr;
      // RunUntil keeps polling until some modal widget is active. A failed ASSERT here leaves only
      // this lambda, so Look is skipped and nothing closes the dialog.
      ASSERT_TRUE(RunUntil([&] { return (Dialog = QApplication::activeModalWidget()) != nullptr; }));
      Look(*Dialog);
      // A box with more than one button is taken as a question and answered No, which is why
      // Confirm is expected to return false. A single-button box is dismissed with Ok, and any
      // other dialog is rejected, so SaveFile gets no file.
      if (auto* Box = qobject_cast<QMessageBox*>(Dialog))
        Box->button(Box->buttons().size() > 1 ? QMessageBox::No : QMessageBox::Ok)->click();
      else if (auto* Modal = qobject_cast<QDialog*>(Dialog))
        Modal->reject();
    });
  }
};

}  // namespace

TEST_F(QtDialogsTest, AShortMessagesBoxIsWideEnoughForItsCaption) {
  TQtPrompter Dialogs;
  for (const bool Question : {false, true}) {
    int Width = 0;
    int Wanted = 0;
    WhenShown([&](QWidget& Box) {
      Width = Box.width();
      // The box must be at least twice the caption's width plus 100 pixels: a caption 60 pixels
      // wide needs a box of 220.
      Wanted = Box.fontMetrics().horizontalAdvance(Box.windowTitle()) * 2;
      EXPECT_FALSE(Box.windowTitle().isEmpty());
    });
    if (Question)
      EXPECT_FALSE(Dialogs.Confirm("Sure?"));
    else
      Dialogs.ShowMessage("       Game Saved       ");
    // A positive Wanted shows that Look really ran and measured a non-empty caption.
    EXPECT_GT(Wanted, 0);
    EXPECT_GE(Width, Wanted + 100) << Question;
  }
}

TEST_F(QtDialogsTest, TheSaveDialogsColumnsShowTheirFiguresWhole) {
  QTemporaryDir Folder;
  for (const char* Name : {"war.brm", "peace.brm"}) {
    QFile File(QDir(Folder.path()).filePath(Name));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    // Each file holds 62,500 bytes, and 62,500 / 1024 ≈ 61.0, so the size column shows a figure
    // with a decimal part.
    File.write(QByteArray(62'500, 'x'));
  }
  TQtPrompter Dialogs;
  bool Looked = false;
  WhenShown([&](QWidget& Dialog) {
    auto* View = Dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(View, nullptr);
    qobject_cast<QFileDialog*>(&Dialog)->setViewMode(QFileDialog::Detail);
    // The dialog's model lists the folder asynchronously, so the rows are counted only once both
    // files have arrived.
    ASSERT_TRUE(RunUntil([&] { return View->model()->rowCount(View->rootIndex()) == 2; }));
    QApplication::processEvents();
    QHeaderView* Header = View->header();
    // Each figure ("61.0 KiB"...) fits its column.
    const QAbstractItemModel& Files = *View->model();
    // Column 0 holds the file names and is skipped; hidden columns are skipped too.
    for (int Column = 1; Column < Header->count(); ++Column) {
      if (Header->isSectionHidden(Column)) continue;
      for (int Row = 0; Row < Files.rowCount(View->rootIndex()); ++Row) {
        const QString Text = Files.index(Row, Column, View->rootIndex()).data().toString();
        EXPECT_GE(Header->sectionSize(Column), View->fontMetrics().horizontalAdvance(Text)) << Text.toStdString();
      }
    }
    Looked = true;
  });
  TFileDialogOptions Options;
  Options.Title = "Select Save Game File";
  Options.Filter = "Brenmoor Files (*.brm)|*.brm";
  Options.DefaultExt = "brm";
  Options.InitialDir = QFile::encodeName(Folder.path()).toStdString();
  // A rejected dialog gives no file, and Looked proves the column checks actually ran.
  EXPECT_FALSE(Dialogs.SaveFile(Options).has_value());
  EXPECT_TRUE(Looked);
}
