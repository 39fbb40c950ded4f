#pragma once
// Saved games: saving the running game as its scrambled state text, leaving a game with the
// offer to save it, opening a saved solo game from the title screen, and the loading that the
// lobby's restored games use too. The saved-game dialogs start in the folder last used.
#include <QCursor>
#include <functional>
#include <memory>
#include <string>

class QWidget;
class TBrenmoorEngine;
class TGameCourse;
class TRegistryManager;
class TStringEncryptor;
class TSurfaceMapSetLoader;
class TZoneSpriteSurface;
struct TGameSetUp;

class TSavedGames {
public:
  // What the saves need of the main window and its other parts.
  struct THooks {
    // The window that shows the busy cursor while a game is read, and that cursor.
    QWidget* Window = nullptr;
    std::function<QCursor()> BusyCursor;
    // Where the game stands: leaving asks only while a game not yet over runs.
    TGameCourse* Course = nullptr;
    // Leaves the running game.
    std::function<void()> OnCloseGame;
    // Starts a loaded solo game or computer duel of this machine alone.
    std::function<void(const TGameSetUp& SetUp)> OnStartSolo;
  };
  // Engine: the game saved and loaded, its text scrambled by Scrambler; Settings keep the folder
  // last used; a saved game's map set is read onto Surface.
  TSavedGames(TBrenmoorEngine& Engine, TStringEncryptor& Scrambler, TRegistryManager& Settings,
              TZoneSpriteSurface& Surface, THooks Hooks);
  ~TSavedGames();
  TSavedGames(const TSavedGames&) = delete;
  TSavedGames& operator=(const TSavedGames&) = delete;

  // Asks for the file and writes the scrambled state text whole (the old file stays until the
  // new one is complete).
  void SaveGame();
  void btnSaveClick();
  // Leaving a game under way (the Exit button, or closing the window) asks first whether to
  // leave and then whether to save; false when the player stays.
  bool ConfirmLeavingGame();
  void btnExitGameClick();
  // Asks for a saved game and loads it into the engine: true when one was loaded. A file that
  // cannot be read, or a text the engine refuses, is said and leaves the game as it was.
  bool LoadGameFile();
  // A saved game's state text (already descrambled) into the engine; a text it refuses is said
  // (naming File, the file it came from, when there is one) and leaves the game as it was.
  bool LoadGameText(const std::string& Text, const std::string& File = {});
  // The title screen's saved game: a solo game or a computer duel goes on from where it was saved.
  void btnOpenSavedGameClick();
  // The file the last saved game was opened from.
  const std::string& SavedGameFile() const { return FSavedGameFile; }

private:
  TBrenmoorEngine& FEngine;
  TStringEncryptor& FScrambler;
  TRegistryManager& FSettings;
  TZoneSpriteSurface& FSurface;
  THooks FHooks;
  // Made on the first load: the engine reads a saved game's map set through it.
  std::shared_ptr<TSurfaceMapSetLoader> FMapSetLoader;
  std::string FSavedGameFile;
};
