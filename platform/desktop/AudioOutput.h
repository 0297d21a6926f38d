#pragma once
// Sound on the desktop: the sound device, whose audio thread pulls the
// engine's mix (every playing source with its volume and loop flag, under the
// master volume), and the clips the game can have without downloaded assets:
// WAV files and synthesised tones and noise bursts.
//
// Without a sound device the game runs silently and the log says so once;
// the engine's sources still play for their clips' lengths.

#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace desktop {

class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput() { close(); }
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device and starts playing the engine's mix. False
    // (after one log line) when there is no device; the game goes on.
    bool open(engine::Engine& engine);
    // Closes the device and stops its audio thread; must happen before the
    // engine goes away.
    void close();
    // Holds the device while the game is paused (minimised) and lets it go on.
    void setPaused(bool paused);

    bool isOpen() const { return device_ != 0; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

private:
    static void pull(void* self, Uint8* stream, int bytes);

    engine::Engine* engine_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
};

// A clip from a WAV file (any format SDL reads), as floats at the file's own
// rate and channel count. Null, with the reason in `error`, when the file
// cannot be read.
engine::AudioClipPtr loadWav(const std::string& path, std::string& error);

// White noise with a sharp attack and a falling tail (a thud, a rustle, a
// pop), from a seed so that it sounds the same each run.
engine::AudioClipPtr noiseBurst(std::string name, float seconds, float amplitude = 0.5f, std::uint32_t seed = 1,
                                int sampleRate = 44100);

}  // namespace desktop
