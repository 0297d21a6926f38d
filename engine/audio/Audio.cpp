/*
 * Keeps two clocks for each sound: the main thread's, which decides when a source has ended, and
 * the mixer's, which decides which samples are heard. Starting a clip or one-shot registers the
 * source with the system; each tick advances the registered sources, drops those that ended and
 * publishes a snapshot of the voices that have samples. The mixer reads that snapshot under a lock
 * and keeps its own cursor per voice, matched by id. A new id is therefore what makes it start
 * over, and an unchanged id lets it run on smoothly between snapshots.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {

// A clip counts as finished this close to its end, so that a frame time that
// rounds down a hair does not keep a sound alive one frame longer.
constexpr double kEndSlack = 1e-6;

float clampOr(float v, float lo, float hi, float fallback) {
    // Checked first because std::clamp lets NaN through. Infinity also takes the fallback and not
    // the nearer bound: with range 0 to 1 and fallback 0.5 it gives 0.5.
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, lo, hi);
}

// Rates and channel counts are used as divisors, so neither may be 0.
int validRate(int rate) { return rate > 0 ? rate : 44100; }
int validChannels(int channels) { return std::clamp(channels, 1, 8); }

}  // namespace

// ---- Clips -------------------------------------------------------------------

AudioClip::AudioClip(std::string name, float lengthSeconds, int sampleRate, int channels)
    : name_(std::move(name)),
      length_(clampOr(lengthSeconds, 0.0f, 1e7f, 0.0f)),
      sampleRate_(validRate(sampleRate)),
      channels_(validChannels(channels)) {}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate, int channels)
    : name_(std::move(name)),
      sampleRate_(validRate(sampleRate)),
      channels_(validChannels(channels)),
      samples_(std::move(samples)) {
    // Drops an incomplete last frame: 7 samples in 2 channels become 6, which is 3 whole frames.
    samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
    for (float& s : samples_) s = clampOr(s, -1.0f, 1.0f, 0.0f);
    // 22050 frames at 44100 Hz give 0.5 s. Needs the trimmed samples and channels_, both used by
    // frames().
    length_ = static_cast<float>(static_cast<double>(frames()) / sampleRate_);
}

AudioClipPtr AudioClip::silent(std::string name, float seconds, int sampleRate, int channels) {
    return std::make_shared<const AudioClip>(std::move(name), seconds, sampleRate, channels);
}

AudioClipPtr AudioClip::tone(std::string name, float seconds, float frequency, float amplitude, int sampleRate,
                             int channels) {
    // Corrected before use, since the frame count, the fade and the sine step below all depend on
    // them.
    sampleRate = validRate(sampleRate);
    channels = validChannels(channels);
    const double length = clampOr(seconds, 0.0f, 600.0f, 0.0f);
    const auto n = static_cast<std::size_t>(std::llround(length * sampleRate));
    // 5 ms in frames, 220.5 at 44100 Hz. The minimum of one frame matters at rates below 200 Hz.
    const double fade = std::max(1.0, sampleRate * 0.005);
    const double amp = clampOr(amplitude, 0.0f, 1.0f, 0.0f);
    const double w = 2.0 * std::numbers::pi * (std::isfinite(frequency) ? frequency : 0.0f) / sampleRate;
    std::vector<float> samples(n * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < n; ++i) {
        // Rises from 0 at the first frame to 1 and falls back to 0 at the last; a tone shorter
        // than two fades never reaches full level. n is at least 1 inside the loop, so n - 1
        // cannot wrap.
        const double edge = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(n - 1 - i) / fade});
        const auto v = static_cast<float>(amp * edge * std::sin(w * static_cast<double>(i)));
        for (int c = 0; c < channels; ++c) samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = v;
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), sampleRate, channels);
}

// ---- The system ----------------------------------------------------------------

AudioSystem::AudioSystem(Engine& engine) : engine_(engine) {}

AudioSystem::~AudioSystem() {
    // A source that outlives the system must not try to unregister from it in its own destructor.
    for (AudioSource* s : active_) s->registered_ = false;
}

void AudioSystem::setMasterVolume(float volume) {
    // A non-finite volume keeps the current one. Relaxed order is enough because no other data is
    // published through this value.
    master_.store(clampOr(volume, 0.0f, 1.0f, masterVolume()), std::memory_order_relaxed);
}

void AudioSystem::addActive(AudioSource& source) {
    source.registered_ = true;
    active_.push_back(&source);
}

void AudioSystem::removeActive(AudioSource& source) {
    source.registered_ = false;
    active_.erase(std::remove(active_.begin(), active_.end(), &source), active_.end());
}

void AudioSystem::tick(float seconds) {
    const double dt = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    for (std::size_t i = 0; i < active_.size();) {
        AudioSource* s = active_[i];
        // The index moves only when the source stays: erasing entry 1 of 3 brings the old entry 2
        // to position 1, which is looked at next. advance() leaves active_ alone, so the list
        // changes only here during the loop.
        if (s->advance(dt)) {
            ++i;
        } else {
            s->registered_ = false;
            active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    publish();
}

void AudioSystem::publish() {
    // Built before the lock is taken, so the audio thread waits for a swap at most, not for the
    // copying.
    std::vector<VoiceSnapshot> next;
    for (const AudioSource* s : active_) {
        const float gain = s->mute ? 0.0f : s->volume_;
        // Clips without samples are left out of the snapshot, yet still run to their end through
        // advance().
        if (s->playing_ && s->clip_ && s->clip_->hasSamples())
            next.push_back({s->voiceId_, s->clip_, s->time_, gain, s->pitch_, s->loop, s->paused_});
        for (const auto& shot : s->oneShots_)
            if (shot.clip->hasSamples())
                next.push_back({shot.id, shot.clip, shot.time, gain * shot.volumeScale, s->pitch_, false, s->paused_});
    }
    std::lock_guard lock(mixMutex_);
    snapshot_.swap(next);
    // The old snapshot (and perhaps the last owner of a clip) goes outside
    // the lock, when `next` leaves scope.
}

std::size_t AudioSystem::mixerVoiceCount() const {
    std::lock_guard lock(mixMutex_);
    return snapshot_.size();
}

void AudioSystem::mix(float* out, int frames, int channels, int sampleRate) {
    if (!out || frames <= 0 || channels <= 0) return;
    const auto outFrames = static_cast<std::size_t>(frames);
    const auto outChannels = static_cast<std::size_t>(channels);
    // Voices are added on top of each other, so the buffer must start at zero. Doing it before the
    // rate check yields silence for an invalid rate.
    std::fill(out, out + outFrames * outChannels, 0.0f);
    if (sampleRate <= 0) return;
    const float master = masterVolume();

    std::lock_guard lock(mixMutex_);
    // Swapping two member vectors reuses their capacity, so the audio thread stops allocating once
    // they have grown enough.
    std::vector<Cursor>& cursors = scratchCursors_;
    cursors.clear();
    for (const VoiceSnapshot& v : snapshot_) {
        const AudioClip& clip = *v.clip;
        auto known = std::find_if(cursors_.begin(), cursors_.end(), [&](const Cursor& c) { return c.id == v.id; });
        // The snapshot position counts only the first time an id is seen: 0.5 s at 44100 Hz starts
        // at frame 22050. After that the cursor leads, because frame ticks and audio buffers do
        // not advance in step.
        Cursor cursor = known != cursors_.end() ? *known : Cursor{v.id, v.position * clip.sampleRate(), false};
        // The cursor is kept even when nothing is mixed. A paused voice needs it to resume in
        // place, and a finished one would otherwise look new and sound again while the snapshot
        // still lists it.
        if (v.paused || v.pitch <= 0 || cursor.finished) {
            cursors.push_back(cursor);
            continue;
        }
        const std::size_t clipFrames = clip.frames();
        const auto clipChannels = static_cast<std::size_t>(clip.channels());
        const float* s = clip.samples().data();
        const float gain = v.gain * master;
        // Clip frames per output frame: a 22050 Hz clip at pitch 1 into 44100 Hz output steps by
        // 0.5, at pitch 2 by 1.
        const double step = static_cast<double>(clip.sampleRate()) * v.pitch / sampleRate;
        double f = cursor.frame;
        for (std::size_t i = 0; i < outFrames; ++i) {
            if (f >= static_cast<double>(clipFrames)) {
                if (!v.loop) {
                    cursor.finished = true;
                    break;
                }
                // Keeps the fraction, so the loop has no jump in timing: frame 100.5 of a
                // 100-frame clip becomes 0.5.
                f = std::fmod(f, static_cast<double>(clipFrames));
            }
            const auto i0 = static_cast<std::size_t>(f);
            const auto frac = static_cast<float>(f - static_cast<double>(i0));
            std::size_t i1 = i0 + 1;
            // The last frame blends into the first when looping and otherwise into itself, which
            // keeps the read inside the samples.
            if (i1 >= clipFrames) i1 = v.loop ? 0 : i0;
            // Only the mixing is skipped at zero gain; the position below still moves, so a voice
            // unmuted later is heard at the right place.
            if (gain > 0) {
                auto at = [&](std::size_t ch) {
                    return s[i0 * clipChannels + ch] * (1.0f - frac) + s[i1 * clipChannels + ch] * frac;
                };
                float* frame = out + i * outChannels;
                if (clipChannels == 1) {
                    const float x = gain * at(0);
                    for (std::size_t c = 0; c < outChannels; ++c) frame[c] += x;
                } else if (outChannels == 1) {
                    // Averages the clip's channels for mono output, so the sum does not grow
                    // louder with the channel count.
                    float sum = 0;
                    for (std::size_t c = 0; c < clipChannels; ++c) sum += at(c);
                    frame[0] += gain * sum / static_cast<float>(clipChannels);
                } else {
                    // Spare outputs repeat the clip's channels: stereo into four gives 0, 1, 0, 1.
                    // Clip channels beyond the output count are not heard.
                    for (std::size_t c = 0; c < outChannels; ++c) frame[c] += gain * at(c % clipChannels);
                }
            }
            f += step;
        }
        cursor.frame = f;
        cursors.push_back(cursor);
    }
    // Only voices in the current snapshot were copied, so cursors of voices that are gone
    // disappear here.
    cursors_.swap(cursors);
    // Clamped after all voices are summed: 0.8 and 0.7 together come out as 1.
    for (std::size_t i = 0; i < outFrames * outChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// ---- Sources -----------------------------------------------------------------

AudioSource::AudioSource() { wantsUpdate_ = false; }

AudioSource::~AudioSource() {
    // The system holds a raw pointer to each registered source, so it must be removed before the
    // memory goes.
    if (registered_) system().removeActive(*this);
}

AudioSystem& AudioSource::system() const { return engine().audio(); }

void AudioSource::warnOnce(bool& flag, const std::string& what) {
    if (flag) return;
    flag = true;
    engine().log().warning("AudioSource on \"" + name() + "\": " + what);
}

void AudioSource::setClip(AudioClipPtr clip) {
    if (clip == clip_) return;
    clip_ = std::move(clip);
    // One-shots carry their own clip and play on; refreshActive() unregisters the source only if
    // none are left.
    stopClip();
    refreshActive();
}

void AudioSource::setVolume(float volume) { volume_ = clampOr(volume, 0.0f, 1.0f, volume_); }

void AudioSource::setPitch(float pitch) { pitch_ = clampOr(pitch, 0.0f, 3.0f, pitch_); }

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        warnOnce(warnedInactive_, "cannot play while the source is disabled or its object inactive");
        return;
    }
    if (!clip_) {
        warnOnce(warnedNoClip_, "play() without a clip");
        return;
    }
    playing_ = true;
    // The paused flag is shared, so starting the clip also releases one-shots that were held.
    paused_ = false;
    time_ = 0;
    // Without a new id, a restart during playback would leave the mixer at its old position.
    voiceId_ = system().newVoiceId();
    refreshActive();
}

void AudioSource::playOneShot(AudioClipPtr clip, float volumeScale) {
    if (!isActiveAndEnabled()) {
        warnOnce(warnedInactive_, "cannot play while the source is disabled or its object inactive");
        return;
    }
    if (!clip) {
        warnOnce(warnedNoClip_, "playOneShot() without a clip");
        return;
    }
    // Shots are stored only with a non-null clip, which publish() and advance() rely on. The scale
    // may exceed 1, up to 1000.
    oneShots_.push_back({system().newVoiceId(), std::move(clip), 0.0, clampOr(volumeScale, 0.0f, 1e3f, 1.0f)});
    refreshActive();
}

void AudioSource::stop() {
    stopClip();
    oneShots_.clear();
    paused_ = false;
    refreshActive();
}

void AudioSource::pause() {
    // Ignored when nothing is under way, so an idle source does not hold back the next one-shot.
    if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

void AudioSource::setTime(float seconds) {
    if (!playing_ || !clip_) return;
    const double len = clip_->length();
    double t = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    // In a 2 s clip, 5 s wraps to 1 s when looping and stops the clip otherwise. A zero length
    // always stops it, as fmod by 0 gives NaN.
    if (t >= len - kEndSlack) {
        if (!loop || len <= 0) {
            stopClip();
            refreshActive();
            return;
        }
        t = std::fmod(t, len);
    }
    time_ = t;
    voiceId_ = system().newVoiceId();  // the mixer starts over from here
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::stopClip() {
    playing_ = false;
    time_ = 0;
}

void AudioSource::refreshActive() {
    // Call after any change to playing_ or oneShots_. Comparing with registered_ makes repeated
    // calls harmless and keeps a source in the active list at most once.
    const bool wanted = playing_ || !oneShots_.empty();
    if (wanted && !registered_)
        system().addActive(*this);
    else if (!wanted && registered_)
        system().removeActive(*this);
}

bool AudioSource::advance(double seconds) {
    // True keeps a paused source registered, so its voices stay in the snapshot and the mixer
    // keeps their cursors.
    if (paused_) return true;
    const double step = seconds * pitch_;
    if (playing_) {
        const double len = clip_ ? clip_->length() : 0.0;
        time_ += step;
        // A looping clip of 2 s at 1.9 s plus a step of 0.2 s lands on 0.1 s. One of zero length
        // falls through to the end test and stops.
        if (loop && len > 0) {
            if (time_ >= len) time_ = std::fmod(time_, len);
        } else if (time_ >= len - kEndSlack) {
            stopClip();
        }
    }
    // One-shots follow the source's pitch but never loop, whatever the source's loop flag says.
    for (auto& shot : oneShots_) shot.time += step;
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [](const OneShot& s) { return s.time >= s.clip->length() - kEndSlack; }),
                    oneShots_.end());
    return playing_ || !oneShots_.empty();
}

// ---- Listener ------------------------------------------------------------------

float AudioListener::volume(Engine& engine) { return engine.audio().masterVolume(); }

void AudioListener::setVolume(Engine& engine, float volume) { engine.audio().setMasterVolume(volume); }

}  // namespace engine
