#pragma once
// Saved games: saving the running game as its scrambled state text, leaving a game with the
// offer to save it, opening a saved solo game from the title screen, and the loading that the
// lobby's restored games use too. The saved-game dialogs start in the folder last used.
#include <memory>
#include <string>

class TfrmMain;
class TSurfaceMapSetLoader;

class TSavedGames {
public:
  // Main: the window whose engine, scrambler, settings and game steps the saves reach.
  explicit TSavedGames(TfrmMain& Main);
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
  TfrmMain& FMain;
  // Made on the first load: the engine reads a saved game's map set through it.
  std::shared_ptr<TSurfaceMapSetLoader> FMapSetLoader;
  std::string FSavedGameFile;
};
