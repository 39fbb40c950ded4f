// The game's sounds and music (GameSounds.h).
#include "ui/GameSounds.h"

#include <QCoreApplication>
#include <QDir>

#include "controls/PGDsgFrm.h"
#include "sprites/SpriteEngine.h"
#include "platform/Application.h"
#include "platform/TextCodec.h"
#include "sound/MediaPlayerEx.h"
#include "sound/WaveMixer.h"

namespace {

// Resolved against the running program's folder rather than the working directory, so "sounds" and
// "music" are found however the program is started.
std::string ProgramFile(const QString& Name) {
  return FromQString(QDir(QCoreApplication::applicationDirPath()).filePath(Name));
}

// One of the game's sounds from the program folder's "sounds" (silent when it cannot be read).
std::unique_ptr<TSoundBuffer> LoadGameSound(TWaveMixer& Mixer, const std::string& File) {
  auto Buffer = std::make_unique<TSoundBuffer>();
  Buffer->SetWaveMixer(&Mixer);
  RunGuarded([&] { Buffer->LoadFromFile(ProgramFile("sounds/" + ToQString(File))); });
  return Buffer;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& TGameSounds::SoundFiles() {
  // Built once, on the first call; the first names are the keys FSounds is filled under, and so
  // the names Sound() accepts.
  static const std::vector<std::pair<std::string, std::string>> Files = {
      {"sndButton", "button.wav"},       {"sndClick", "click.wav"},     {"sndError", "error.wav"},
      {"sndExplosion", "explosion.wav"}, {"sndBombard", "bombard.wav"}, {"sndAtomic", "atomic.wav"},
      {"sndRockets", "rockets.wav"},     {"sndBuzz", "buzz.wav"}};
  return Files;
}

TGameSounds::TGameSounds(THooks Hooks) : FHooks(std::move(Hooks)) {
  FMixer = std::make_unique<TWaveMixer>();
  FMixer->Loaded();
  for (const auto& [Name, File] : SoundFiles()) FSounds[Name] = LoadGameSound(*FMixer, File);
  // FMidi is still null here, so this only makes the first player, on the default device.
  SetMusicDevice(nullptr);
}

TGameSounds::~TGameSounds() = default;

void TGameSounds::UseSwitches(TPGCaptionBarButton& Sound, TPGCaptionBarButton& Music) {
  FSoundSwitch = &Sound;
  FMidiSwitch = &Music;
  FMidiSwitch->OnClick = [this](TPGCaptionBarComponent*) { cbtnMidiClick(); };
}

void TGameSounds::SetMusicDevice(std::unique_ptr<TMediaPlayer> Device) {
  // A player being replaced is stopped and closed before the new one takes its place.
  if (FMidi) {
    FMidi->Stop();
    FMidi->Close();
  }
  FMidi = std::make_unique<TMediaPlayerEx>(std::move(Device));
  FMidi->SetDirectory(ProgramFile("music"));
  FMidi->SetRandomGenerator(&EffectsRandom());
}

TSoundBuffer* TGameSounds::Sound(const std::string& Name) const {
  const auto It = FSounds.find(Name);
  return It == FSounds.end() ? nullptr : It->second.get();
}

// Both read the caption bar's switches, so UseSwitches must have run before either is called.
bool TGameSounds::SoundOn() const { return FSoundSwitch->Down(); }
bool TGameSounds::MusicOn() const { return FMidiSwitch->Down(); }

void TGameSounds::PlaySoundIfEnabled(TSoundBuffer* Sound) {
  if (Sound && SoundOn()) Sound->Play();
}

void TGameSounds::StopMusic() {
  if (FMidi->IsPlaying()) FMidi->Stop();
  FMidi->Close();
}

void TGameSounds::cbtnMidiClick() {
  // Only a click that leaves the music switch up stops the music; with it down, nothing starts
  // here, and timerMidiTimer starts the next piece at its next tick if a game runs.
  if (MusicOn()) return;
  StopMusic();
}

void TGameSounds::timerMidiTimer() {
  const bool GameRuns = FHooks.GameRuns();
  if (GameRuns && MusicOn()) FMidi->PlayNextIfIdle();
  // The buzzer skips PlaySoundIfEnabled, so it sounds even with the sound switch up, but only
  // while no game runs.
  if (!GameRuns && FHooks.PlayersWait())
    if (TSoundBuffer* Buzz = Sound("sndBuzz")) Buzz->Play();
}
