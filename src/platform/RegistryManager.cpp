/*
 * Keeps the game's settings in a QSettings INI store, where each value is a string under a key
 * made of the sub-key and a name. Integers are stored as decimal text and read back with 0 as the
 * default. Every write is synced at once and raises ERegistryException when the store reports an
 * error. Window bounds are kept as four integers that share one name prefix.
 */
#include "platform/RegistryManager.h"

#include <QRect>
#include <QSettings>
#include <QWidget>

#include "foundation/NumberText.h"
#include "platform/TextCodec.h"

TRegistryManager::TRegistryManager()
    : FSettings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Quillfen", "Brenmoor")) {}

TRegistryManager::TRegistryManager(const QString& FileName)
    : FSettings(std::make_unique<QSettings>(FileName, QSettings::IniFormat)) {}

TRegistryManager::~TRegistryManager() = default;

QString TRegistryManager::FileName() const { return FSettings->fileName(); }

// Backslashes become slashes and outer slashes are trimmed: the sub-key
// "Software\Quillfen\Brenmoor\" with the name "X" gives the key "Software/Quillfen/Brenmoor/X",
// and an empty sub-key gives just "X".
QString TRegistryManager::Key(const std::string& Name) const {
  QString Path = ToQString(FSubKey);
  Path.replace('\\', '/');
  while (Path.startsWith('/')) Path.remove(0, 1);
  while (Path.endsWith('/')) Path.chop(1);
  return Path.isEmpty() ? ToQString(Name) : Path + '/' + ToQString(Name);
}

std::string TRegistryManager::ReadString(const std::string& Name) const {
  return FromQString(FSettings->value(Key(Name)).toString());
}

std::int32_t TRegistryManager::ReadInteger(const std::string& Name) const {
  return StrToIntDef(ReadString(Name), 0);
}

void TRegistryManager::WriteString(const std::string& Name, const std::string& Value) {
  FSettings->setValue(Key(Name), ToQString(Value));
  // Syncing before reading the status means a write that cannot reach the file fails here, not at
  // some later point.
  FSettings->sync();
  if (FSettings->status() != QSettings::NoError)
    throw ERegistryException("Failed to set data for '" + Name + "'");
}

void TRegistryManager::WriteInteger(const std::string& Name, std::int32_t Value) {
  WriteString(Name, IntToStr(Value));
}

void TRegistryManager::RestoreBounds(QWidget& Control, const std::string& Prefix) const {
  // An absent Left reads as 0 and leaves the control where it is, and so does a window saved at x
  // 0 or to the left of it; Width and Height are applied as they are read.
  if (ReadInteger(Prefix + "Left") <= 0) return;
  const int Left = ReadInteger(Prefix + "Left");
  const int Top = ReadInteger(Prefix + "Top");
  const int Width = ReadInteger(Prefix + "Width");
  const int Height = ReadInteger(Prefix + "Height");
  // move() and x()/y() both speak of the frame's corner, so saving and restoring do not drift.
  Control.move(Left, Top);
  Control.resize(Width, Height);
}

void TRegistryManager::SaveBounds(const QWidget& Control, const std::string& Prefix) {
  SaveBounds(QRect(Control.x(), Control.y(), Control.width(), Control.height()), Prefix);
}

void TRegistryManager::SaveBounds(const QRect& Bounds, const std::string& Prefix) {
  WriteInteger(Prefix + "Left", Bounds.x());
  WriteInteger(Prefix + "Top", Bounds.y());
  WriteInteger(Prefix + "Width", Bounds.width());
  WriteInteger(Prefix + "Height", Bounds.height());
}
