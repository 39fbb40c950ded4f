/*
 * Shows the game's messages, yes/no questions, text prompts and open and save dialogs through Qt,
 * each modal over the active window. Prompter() hands out whatever SetPrompter installed, or else
 * one built-in TQtPrompter. The two file dialogs share RunFileDialog, which turns the options into
 * dialog settings and hands back the chosen name in the file system's byte encoding. QtNameFilters
 * turns a filter string of "|"-separated description and pattern pairs into the list Qt takes.
 */
#include "platform/Prompter.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTreeView>

#include "foundation/StringUtils.h"
#include "platform/TextCodec.h"

namespace {
// The prompter set by SetPrompter; while it is nullptr, Prompter() falls back to the built-in Qt
// one.
TPrompter* Installed = nullptr;

QString Caption() { return QGuiApplication::applicationDisplayName(); }

// A box at least as wide as its caption needs beside the title bar's buttons: a short message
// ("Game Saved") would otherwise make a box whose title bar cuts the caption short.
constexpr int TitleBarButtonsWidth = 120;
void FitCaption(QMessageBox& Box) {
  // Twice the caption's advance plus the buttons' room: a caption 100 pixels wide asks for a box
  // at least 320 pixels wide.
  const int Wanted = 2 * Box.fontMetrics().horizontalAdvance(Box.windowTitle()) + TitleBarButtonsWidth;
  // The spacer goes in a new row spanning every column, so it widens the box without moving its
  // content; a layout that is not a grid gets none.
  if (auto* Grid = qobject_cast<QGridLayout*>(Box.layout()))
    Grid->addItem(new QSpacerItem(Wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), Grid->rowCount(), 0, 1,
                  Grid->columnCount());
}

// The detail view's columns (size, type, date) as wide as what they show, the name taking the
// rest; Qt's own dialog, not the desktop's.
void FitFileColumns(QFileDialog& Dialog) {
  // When the dialog has no child of that name, the columns keep their default sizes.
  auto* View = Dialog.findChild<QTreeView*>("treeView");
  if (!View) return;
  QHeaderView* Header = View->header();
  // Without this the last column would stretch as well, and the name would not take all the spare
  // width.
  Header->setStretchLastSection(false);
  Header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int Column = 1; Column < Header->count(); ++Column) Header->setSectionResizeMode(Column, QHeaderView::ResizeToContents);
}

// encodeName and decodeName convert between QString and the file system's local encoding, so a
// name read from a dialog and one handed to it take the same form.
std::string EncodedFileName(const QString& Name) { return QFile::encodeName(Name).toStdString(); }
QString DecodedFileName(const std::string& Name) { return QFile::decodeName(QByteArray::fromStdString(Name)); }

std::optional<std::string> RunFileDialog(const TFileDialogOptions& Options, QFileDialog::AcceptMode Mode) {
  QFileDialog Dialog(QApplication::activeWindow(), ToQString(Options.Title));
  Dialog.setAcceptMode(Mode);
  // An open dialog accepts only a file that exists; a save dialog accepts any name.
  Dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  const QStringList Filters = QtNameFilters(Options.Filter);
  // An empty list leaves Qt's own filter in place.
  if (!Filters.isEmpty()) Dialog.setNameFilters(Filters);
  if (!Options.DefaultExt.empty()) Dialog.setDefaultSuffix(ToQString(Options.DefaultExt));
  if (!Options.InitialDir.empty()) Dialog.setDirectory(DecodedFileName(Options.InitialDir));
  if (!Options.FileName.empty()) Dialog.selectFile(DecodedFileName(Options.FileName));
  FitFileColumns(Dialog);
  // Cancelling, or accepting with nothing selected, gives nullopt; otherwise the first selected
  // file is returned.
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return std::nullopt;
  return EncodedFileName(Dialog.selectedFiles().constFirst());
}
}  // namespace

void TQtPrompter::ShowMessage(const std::string& Text) {
  // A plain message, without an icon.
  QMessageBox Box(QMessageBox::NoIcon, Caption(), ToQString(Text), QMessageBox::Ok, QApplication::activeWindow());
  FitCaption(Box);
  Box.exec();
}

bool TQtPrompter::Confirm(const std::string& Text) {
  QMessageBox Box(QMessageBox::Question, Caption(), ToQString(Text), QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  // Yes is the default button, so Enter answers yes.
  Box.setDefaultButton(QMessageBox::Yes);
  FitCaption(Box);
  return Box.exec() == QMessageBox::Yes;
}

std::optional<std::string> TQtPrompter::InputText(const std::string& Caption, const std::string& Prompt,
                                                  const std::string& Value) {
  bool Ok = false;
  const QString Text = QInputDialog::getText(QApplication::activeWindow(), ToQString(Caption), ToQString(Prompt),
                                             QLineEdit::Normal, ToQString(Value), &Ok);
  // Ok is false only when the player cancels; accepting an empty field still gives an empty
  // string, not nullopt.
  if (!Ok) return std::nullopt;
  return FromQString(Text);
}

std::optional<std::string> TQtPrompter::OpenFile(const TFileDialogOptions& Options) {
  return RunFileDialog(Options, QFileDialog::AcceptOpen);
}

std::optional<std::string> TQtPrompter::SaveFile(const TFileDialogOptions& Options) {
  return RunFileDialog(Options, QFileDialog::AcceptSave);
}

TPrompter& Prompter() {
  static TQtPrompter Dialogs;
  // The static dialogs object is built on the first call, even when an installed prompter is used.
  return Installed ? *Installed : Dialogs;
}

TPrompter* SetPrompter(TPrompter* Prompter) {
  // The earlier prompter is returned so that a caller can put it back afterwards.
  TPrompter* Previous = Installed;
  Installed = Prompter;
  return Previous;
}

// Example: "Saved games|*.sav;*.bak" gives "Saved games (*.sav *.bak)": the semicolons become
// spaces, and since the description holds no "(*.sav *.bak)", the patterns are appended in
// parentheses.
QStringList QtNameFilters(const std::string& Filter) {
  QStringList Result;
  std::string Rest = Filter;
  while (!Rest.empty()) {
    const QString Description = ToQString(NextToken(Rest, "|")).trimmed();
    QString Patterns = ToQString(NextToken(Rest, "|")).trimmed();
    Patterns.replace(';', ' ');
    Patterns = Patterns.simplified();
    // A description with no patterns after it gets "*", which matches every file.
    if (Patterns.isEmpty()) Patterns = "*";
    if (Description.isEmpty()) {
      Result << Patterns;
    } else if (Description.contains('(' + Patterns + ')')) {
      Result << Description;
    } else {
      // Qt reads the patterns from the parentheses, so the description's own are replaced.
      QString Words = Description;
      // Open > 0 keeps a description that starts with "(" whole; for instance "Text (*.txt)" with
      // the patterns "*.log" becomes "Text (*.log)".
      if (const qsizetype Open = Words.lastIndexOf('('); Open > 0 && Words.endsWith(')')) Words = Words.left(Open).trimmed();
      Result << Words + " (" + Patterns + ')';
    }
  }
  return Result;
}
