#pragma once
// The game's sounds and music: the wave mixer with the sounds of the program folder's "sounds",
// played while the caption bar's sound switch is down; the music player, which plays the next
// piece of "music" while a game runs and the music switch is down; and the lobby's buzzer while
// players wait in a room.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TMediaPlayer;
class TMediaPlayerEx;
class TPGCaptionBarButton;
class TSoundBuffer;
class TWaveMixer;

class TGameSounds {
public:
  // The game's sounds, by component name, and their files in the program folder's "sounds".
  static const std::vector<std::pair<std::string, std::string>>& SoundFiles();

  // What the music and the buzzer follow.
  struct THooks {
    // A game runs (its clock goes): the music plays.
    std::function<bool()> GameRuns;
    // Players wait together in a room of the lobby, with the buzzer on: it sounds.
    std::function<bool()> PlayersWait;
  };
  // Loads the sounds; the music plays through the synthesiser.
  explicit TGameSounds(THooks Hooks);
  ~TGameSounds();
  TGameSounds(const TGameSounds&) = delete;
  TGameSounds& operator=(const TGameSounds&) = delete;

  // The caption bar's sound and music switches (made after the sounds); the music switch's
  // click stops the music.
  void UseSwitches(TPGCaptionBarButton& Sound, TPGCaptionBarButton& Music);

  TWaveMixer& mixer() { return *FMixer; }
  TMediaPlayerEx& midi() { return *FMidi; }
  // The music player plays through Device from now on (the synthesiser by default).
  void SetMusicDevice(std::unique_ptr<TMediaPlayer> Device);
  // The sound buffer of that name (sndButton, sndClick...); nullptr for another name.
  TSoundBuffer* Sound(const std::string& Name) const;
  // Plays Sound only while the caption bar's sound switch is down.
  void PlaySoundIfEnabled(TSoundBuffer* Sound);
  bool SoundOn() const;
  bool MusicOn() const;
  // The music stopped (when playing) and closed.
  void StopMusic();
  void cbtnMidiClick();
  // Every five seconds: the next piece while a game runs, the buzzer while players wait.
  void timerMidiTimer();

private:
  THooks FHooks;
  std::unique_ptr<TWaveMixer> FMixer;
  std::map<std::string, std::unique_ptr<TSoundBuffer>> FSounds;
  std::unique_ptr<TMediaPlayerEx> FMidi;
  TPGCaptionBarButton* FSoundSwitch = nullptr;
  TPGCaptionBarButton* FMidiSwitch = nullptr;
};
