/*
 * Feeds the engine's mix to an SDL device and builds clips from WAV files or generated noise.
 * After open() starts the device, SDL's audio thread calls pull(), which reads the engine pointer,
 * rate and channel count stored by open(). Those fields are therefore written before playback
 * starts and the engine pointer is cleared after the device is closed. The two clip builders touch
 * none of this state and return finished, immutable clips.
 */
#include "platform/desktop/AudioOutput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "platform/desktop/QuietStderr.h"

namespace desktop {


bool AudioOutput::open(engine::Engine& engine) {
    // Opening again first drops the earlier device, so its callback cannot run while the fields
    // below change.
    close();
    QuietStderr quiet;
    const auto silent = [&](const std::string& why) {
        engine.log().warning("Sound: no sound device (" + why + "); the game runs silently");
        return false;
    };
    // Once started, SDL's sound layer stays up until the process ends: taking
    // it down waits for its device-watching thread, which wakes only every
    // tenth of a second, and that wait would come at every start without a
    // sound device and at every quit.
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioOutput::pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    engine_ = &engine;
    // The device may choose its own rate and channel count, but not its sample format, so SDL
    // still asks pull() for 32-bit floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        // The message is copied at once because later SDL calls may overwrite it.
        const std::string why = SDL_GetError();
        engine_ = nullptr;
        return silent(why);
    }
    sampleRate_ = have.freq;
    channels_ = have.channels;
    engine.log().log("Sound: " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
                     " device, " + std::to_string(sampleRate_) + " Hz, " + std::to_string(channels_) + " channels");
    // SDL opens a device paused. Starting it here, after the rate and channels are stored, keeps
    // the first callback from seeing zeros.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // waits for the audio thread
        device_ = 0;
    }
    engine_ = nullptr;
}

void AudioOutput::setPaused(bool paused) {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

// Runs on SDL's audio thread. A stereo request of 8192 bytes is 8192 / 4 / 2 = 1024 frames.
void AudioOutput::pull(void* self, Uint8* stream, int bytes) {
    auto* out = static_cast<AudioOutput*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float)) / std::max(out->channels_, 1);
    if (!out->engine_ || frames <= 0) {
        // SDL plays whatever the buffer holds, so it has to be filled even with nothing to mix;
        // zero is silence for floats.
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
        return;
    }
    out->engine_->audio().mix(reinterpret_cast<float*>(stream), frames, out->channels_, out->sampleRate_);
}

engine::AudioClipPtr loadWav(const std::string& path, std::string& error) {
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &length)) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, wav.channels, wav.freq) < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // The conversion works in place, so the buffer needs room for its largest stage: 1000 bytes of
    // 16-bit samples grow to 2000 bytes of floats.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.len = static_cast<int>(length);
    cvt.buf = work.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // SDL fills in the converted length only when it converts; float input keeps its original
    // length. Bytes short of a whole float are dropped below.
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    std::vector<float> samples(bytes / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    if (samples.empty()) {
        error = "the file holds no samples";
        return nullptr;
    }
    // Without a slash the search gives npos, and adding 1 wraps to 0, so the whole path becomes
    // the name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    return std::make_shared<const engine::AudioClip>(std::move(name), std::move(samples), wav.freq, wav.channels);
}

engine::AudioClipPtr noiseBurst(std::string name, float seconds, float amplitude, std::uint32_t seed, int sampleRate) {
    const auto frames = static_cast<std::size_t>(std::max(0.0f, seconds) * static_cast<float>(sampleRate));
    std::vector<float> samples(frames);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const float attack = 0.004f * static_cast<float>(sampleRate);
    // The tail's time constant is a fifth of the clip, so it ends near exp(-5), under 1% of the
    // peak. The floor of 1 keeps the division valid for tiny clips.
    const float decay = std::max(1.0f, static_cast<float>(frames) / 5.0f);
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i);
        // The attack rises from zero over 4 ms, about 176 samples at 44100 Hz, so the burst starts
        // without a step.
        const float envelope = std::min(1.0f, t / attack) * std::exp(-t / decay);
        samples[i] = noise(random) * amplitude * envelope;
    }
    return std::make_shared<const engine::AudioClip>(std::move(name), std::move(samples), sampleRate, 1);
}

}  // namespace desktop
