/*
 * Sets up the Qt application with the Fusion style and its palette, registers the fonts beside the
 * program and sets the dialog font. It also turns any exception that escapes an event handler into
 * a message shown to the player.
 */
#include "platform/Application.h"

#include <QDir>
#include <QStyle>
#include <QStyleFactory>
#include <exception>

#include "lobby/VexilUtils.h"
#include "platform/Fonts.h"
#include "platform/Prompter.h"

namespace {
// The game's windows were laid out for this face and size.
constexpr const char* kDialogFont = "MS Sans Serif";
constexpr int kDialogFontPixels = 11;
}  // namespace

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {
  if (QStyle* Fusion = QStyleFactory::create("Fusion")) {
    setStyle(Fusion);
    // The style's own palette, not the desktop's colour scheme.
    setPalette(Fusion->standardPalette());
  }
  // Each registration problem is logged, and start-up goes on either way.
  FFontProblems = RegisterBundledFonts(QDir(applicationDirPath()).filePath("fonts"));
  for (const std::string& Problem : FFontProblems) qWarning("Brenmoor fonts: %s", Problem.c_str());
  setFont(GameFont(kDialogFont, kDialogFontPixels));
}

std::string TApplication::InternalErrorText(const std::string& Message) {
  return "An internal error has occured: " + Message;
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    // After an exception, the event counts as not handled.
    return QApplication::notify(Receiver, Event);
  } catch (...) {
    ShowCurrentException();
  }
  return false;
}

void TApplication::ShowCurrentException() {
  try {
    // Rethrows the exception being handled, so this must be called inside a catch block; with none
    // active, std::terminate runs.
    throw;
  } catch (const std::exception& E) {
    ShowException(E.what());
  } catch (...) {
    ShowException("Unknown exception");
  }
}

void TApplication::ShowException(const std::string& Message) {
  // The message box runs its own event loop, and an exception inside it would come back here; a
  // nested one is only logged, cut at 1000 bytes with control bytes escaped.
  static bool Showing = false;
  if (Showing) {
    qWarning("%s", LogSafe(InternalErrorText(Message), 1000).c_str());
    return;
  }
  Showing = true;
  try {
    Prompter().ShowMessage(InternalErrorText(Message));
  } catch (...) {
    // A message that cannot be shown goes to the log instead.
    qWarning("%s", LogSafe(InternalErrorText(Message), 1000).c_str());
  }
  Showing = false;
}
