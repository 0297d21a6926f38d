#pragma once
// Audio clips, sources and the master volume. Without a sound device a source
// still plays for its clip's length, so game rules that wait for a sound run
// the same headless.
//
// Sound runs on unscaled time: a time scale of 0 (the pause panel) does not
// hold a clip that is playing; pause() on the source does.
//
// Threads: sources, clips' owners and the AudioSystem's control calls belong
// to the main thread. Once a frame the system copies what plays into a
// snapshot under a lock; a back end's audio thread pulls PCM from that
// snapshot with AudioSystem::mix and never touches a source.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Engine;
class AudioSource;

// A sound: a length and, optionally, its samples (interleaved floats in
// [-1, 1]) for a back end to play. A clip without samples plays silently for
// its length. Clips do not change once made, so the audio thread can read
// them while the game runs.
class AudioClip {
public:
    // A clip of the given length without samples.
    AudioClip(std::string name, float lengthSeconds, int sampleRate = 44100, int channels = 1);
    // A clip of samples (interleaved when channels > 1); its length follows
    // from the number of frames and the sample rate.
    AudioClip(std::string name, std::vector<float> samples, int sampleRate, int channels);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    bool hasSamples() const { return !samples_.empty(); }
    const std::vector<float>& samples() const { return samples_; }
    // Frames of samples (one sample per channel each); 0 without samples.
    std::size_t frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }

    // A clip that is silent for `seconds` (no samples are kept).
    static std::shared_ptr<const AudioClip> silent(std::string name, float seconds, int sampleRate = 44100,
                                                   int channels = 1);
    // A sine tone of `frequency` Hz at `amplitude`, with a few milliseconds of
    // fade at both ends so it does not click.
    static std::shared_ptr<const AudioClip> tone(std::string name, float seconds, float frequency,
                                                 float amplitude = 0.5f, int sampleRate = 44100, int channels = 1);

private:
    std::string name_;
    float length_ = 0;
    int sampleRate_ = 44100;
    int channels_ = 1;
    std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// The engine's sound: which sources play, the master volume, and the mixer a
// back end pulls from. One per engine.
class AudioSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Called by the engine once a frame with the unscaled frame time:
    // advances every playing source, stops those that reached their end, and
    // hands the mixer a fresh snapshot.
    void tick(float seconds);

    // The master volume (AudioListener::volume), 0 to 1. Heard by the mixer at
    // once, not only from the next frame.
    float masterVolume() const { return master_.load(std::memory_order_relaxed); }
    void setMasterVolume(float volume);

    // Sources that play or are paused mid-clip (main thread).
    const std::vector<AudioSource*>& activeSources() const { return active_; }
    // Voices the mixer was handed in the last snapshot (any thread).
    std::size_t mixerVoiceCount() const;

    // The mixer: fills `out` with `frames` interleaved frames of `channels`
    // channels at `sampleRate`, mixing the samples of every voice of the last
    // snapshot with its source's volume and the master volume, clamped to
    // [-1, 1]. Clips are resampled to the output rate (linear) and follow
    // their source's pitch. Safe to call from one audio thread while the main
    // thread plays and stops sources.
    void mix(float* out, int frames, int channels, int sampleRate);

private:
    friend class AudioSource;
    // One voice as the audio thread sees it.
    struct VoiceSnapshot {
        std::uint64_t id;  // new for each start or seek of a voice
        AudioClipPtr clip;
        double position;  // seconds into the clip when the snapshot was taken
        float gain;       // source volume x one-shot scale, 0 when muted
        float pitch;
        bool loop;
        bool paused;
    };
    // Where the audio thread has got to in one voice.
    struct Cursor {
        std::uint64_t id;
        double frame;  // in the clip's frames
        bool finished;
    };

    void addActive(AudioSource& source);
    void removeActive(AudioSource& source);
    std::uint64_t newVoiceId() { return nextVoiceId_++; }
    void publish();

    Engine& engine_;
    std::vector<AudioSource*> active_;
    std::uint64_t nextVoiceId_ = 1;
    std::atomic<float> master_{1.0f};

    mutable std::mutex mixMutex_;
    std::vector<VoiceSnapshot> snapshot_;  // guarded by mixMutex_
    std::vector<Cursor> cursors_;          // guarded by mixMutex_
    std::vector<Cursor> scratchCursors_;   // guarded by mixMutex_
};

// Plays a clip at the object it sits on. play() starts the clip from its
// beginning; a disabled source, or one on an inactive object, does not play
// and stops when it is disabled or hidden.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return clip_; }
    // A different clip stops what the source plays.
    void setClip(AudioClipPtr clip);
    // 0 to 1.
    float volume() const { return volume_; }
    void setVolume(float volume);
    // Playback speed: 1 is normal, 2 twice as fast (and an octave up); 0 to 3.
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    bool loop = false;
    // A muted source plays on (its time advances) without being heard.
    bool mute = false;
    // Plays the clip each time the source becomes enabled and active.
    bool playOnAwake = false;

    // Starts the clip from its beginning (from the start again when playing).
    void play();
    // Plays `clip` once on top of what the source plays, at volume x
    // volumeScale; it neither changes the source's clip nor its time.
    void playOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    // Stops the clip and every one-shot; time goes back to 0.
    void stop();
    // Holds the clip and the one-shots where they are; unPause goes on.
    void pause();
    void unPause();

    // The clip or a one-shot is playing (not while paused).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the clip; 0 when it does not play.
    float time() const { return static_cast<float>(time_); }
    // Moves within the playing clip (wrapped into its length when looping,
    // stops it when past the end otherwise).
    void setTime(float seconds);

    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;
    struct OneShot {
        std::uint64_t id;
        AudioClipPtr clip;
        double time;
        float volumeScale;
    };
    AudioSystem& system() const;
    // Advances by `seconds` of playback; false once nothing plays any more.
    bool advance(double seconds);
    void stopClip();
    void warnOnce(bool& flag, const std::string& what);
    void refreshActive();

    AudioClipPtr clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool playing_ = false;
    bool paused_ = false;
    bool registered_ = false;
    double time_ = 0;
    std::uint64_t voiceId_ = 0;
    std::vector<OneShot> oneShots_;
    bool warnedInactive_ = false;
    bool warnedNoClip_ = false;
};

// Stands where the player hears from (on the main camera). The master volume
// belongs to the engine's AudioSystem; these reach it from game code.
class AudioListener : public Component {
public:
    AudioListener() { wantsUpdate_ = false; }
    static float volume(Engine& engine);
    static void setVolume(Engine& engine, float volume);
};

}  // namespace engine
