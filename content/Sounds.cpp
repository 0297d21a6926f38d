#include "content/Sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace Quillon::content {

namespace {

constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;
// Every clip is scaled down to this peak when it would be louder.
constexpr float kPeak = 0.85f;

enum class Wave { Sine, Bell, Square, Triangle, Saw };

float oscillator(Wave w, float phase) {
    const float p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return std::sin(p * kTau);
        case Wave::Bell: return 0.7f * std::sin(p * kTau) + 0.2f * std::sin(p * 2.0f * kTau) +
                                0.1f * std::sin(p * 3.01f * kTau);
        // A soft square: the first three odd harmonics, no harsh edges.
        case Wave::Square: return 0.8f * (std::sin(p * kTau) + std::sin(p * 3.0f * kTau) / 3.0f +
                                          std::sin(p * 5.0f * kTau) / 5.0f);
        case Wave::Triangle: return 1.0f - 4.0f * std::abs(p - 0.5f);
        case Wave::Saw: return 0.6f * (std::sin(p * kTau) - std::sin(p * 2.0f * kTau) / 2.0f +
                                       std::sin(p * 3.0f * kTau) / 3.0f - std::sin(p * 4.0f * kTau) / 4.0f);
    }
    return 0.0f;
}

// A sound being written: samples at 44100 Hz mono. A looping buffer wraps
// what runs past its end round to its start, so the loop has no seam.
class Track {
public:
    explicit Track(float seconds, bool looping = false)
        : samples_(static_cast<std::size_t>(seconds * kRate), 0.0f), loop_(looping) {}

    // A note from `start` for `length` seconds, gliding from `from` Hz to
    // `to` Hz, with a short attack and an exponential fade (`decay` is the
    // time to fall to about a third); `vibrato` wobbles the pitch.
    void note(float start, float length, float from, float to, float amp, Wave w, float decay = 0.3f,
              float attack = 0.005f, float vibrato = 0.0f) {
        const int n = static_cast<int>(length * kRate);
        const int first = static_cast<int>(start * kRate);
        const float release = std::min(0.03f, length * 0.3f);
        double phase = 0.0;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float k = static_cast<float>(i) / static_cast<float>(std::max(1, n - 1));
            float f = from + (to - from) * k;
            if (vibrato > 0.0f) f *= 1.0f + vibrato * std::sin(t * 6.0f * kTau);
            phase += f / kRate;
            float env = std::exp(-t / decay);
            if (t < attack) env *= t / attack;
            const float tail = length - t;
            if (tail < release) env *= tail / release;
            add(first + i, amp * env * oscillator(w, static_cast<float>(phase)));
        }
    }

    // A burst of noise, darkened by a one-pole low-pass (`tone` 0 dark, 1 bright).
    void noise(float start, float length, float amp, float decay, float tone, unsigned seed) {
        std::minstd_rand rng(seed);
        std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
        const int n = static_cast<int>(length * kRate);
        const int first = static_cast<int>(start * kRate);
        float low = 0.0f;
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            low += (uni(rng) - low) * tone;
            float env = std::exp(-t / decay);
            if (t < 0.002f) env *= t / 0.002f;
            const float tail = length - t;
            if (tail < 0.01f) env *= tail / 0.01f;
            add(first + i, amp * env * low);
        }
    }

    engine::AudioClipPtr finish(const std::string& name) {
        float peak = 0.0f;
        for (float s : samples_) peak = std::max(peak, std::abs(s));
        if (peak > kPeak)
            for (float& s : samples_) s *= kPeak / peak;
        return std::make_shared<const engine::AudioClip>(name, std::move(samples_), kRate, 1);
    }

private:
    void add(int index, float value) {
        const int size = static_cast<int>(samples_.size());
        if (loop_) index %= size;
        if (index >= 0 && index < size) samples_[static_cast<std::size_t>(index)] += value;
    }
    std::vector<float> samples_;
    bool loop_;
};

float midi(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

engine::AudioClipPtr chime(const std::string& name, int low, int high) {
    Track t(0.7f);
    t.note(0.0f, 0.45f, midi(low), midi(low), 0.45f, Wave::Bell, 0.18f);
    t.note(0.09f, 0.6f, midi(high), midi(high), 0.5f, Wave::Bell, 0.25f);
    t.note(0.09f, 0.5f, midi(high + 12), midi(high + 12), 0.12f, Wave::Sine, 0.15f);
    return t.finish(name);
}

engine::AudioClipPtr fanfare() {
    Track t(1.1f);
    const int notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        t.note(0.1f * static_cast<float>(i), 0.14f, midi(notes[i]), midi(notes[i]), 0.3f, Wave::Square, 0.2f);
    for (int n : {72, 76, 79, 84})
        t.note(0.32f, 0.75f, midi(n), midi(n), 0.18f, Wave::Square, 0.45f, 0.01f, 0.004f);
    return t.finish("FoundDog3");
}

engine::AudioClipPtr levelCleared() {
    Track t(2.0f);
    const int run[] = {67, 72, 76, 79, 84, 88};
    for (int i = 0; i < 6; ++i)
        t.note(0.08f * static_cast<float>(i), 0.3f, midi(run[i]), midi(run[i]), 0.28f, Wave::Bell, 0.15f);
    for (int n : {72, 76, 79, 84})
        t.note(0.55f, 1.4f, midi(n), midi(n), 0.16f, Wave::Triangle, 0.6f, 0.02f, 0.003f);
    t.noise(0.5f, 1.0f, 0.05f, 0.25f, 0.9f, 7u);
    return t.finish("LevelCleared");
}

engine::AudioClipPtr wrongTap() {
    Track t(0.22f);
    t.note(0.0f, 0.2f, 180.0f, 110.0f, 0.5f, Wave::Square, 0.08f);
    return t.finish("WrongTap");
}

engine::AudioClipPtr sparkle() {
    Track t(0.8f);
    const float freqs[] = {2093.0f, 2637.0f, 3136.0f, 3520.0f, 4186.0f, 3136.0f, 4699.0f};
    for (int i = 0; i < 7; ++i)
        t.note(0.06f * static_cast<float>(i), 0.35f, freqs[i], freqs[i], 0.22f, Wave::Sine, 0.08f, 0.002f);
    t.noise(0.0f, 0.5f, 0.04f, 0.15f, 1.0f, 3u);
    return t.finish("StickerFound");
}

engine::AudioClipPtr kerching() {
    Track t(0.9f);
    // The drawer's clack, then the bell.
    t.noise(0.0f, 0.08f, 0.5f, 0.02f, 0.7f, 11u);
    t.noise(0.09f, 0.06f, 0.35f, 0.015f, 0.8f, 12u);
    t.note(0.16f, 0.7f, 1760.0f, 1760.0f, 0.35f, Wave::Bell, 0.25f, 0.002f);
    t.note(0.16f, 0.7f, 2637.0f, 2637.0f, 0.25f, Wave::Bell, 0.2f, 0.002f);
    t.note(0.16f, 0.5f, 4186.0f, 4186.0f, 0.08f, Wave::Sine, 0.1f, 0.002f);
    return t.finish("Kerching");
}

engine::AudioClipPtr whistle() {
    Track t(0.9f);
    t.note(0.0f, 0.3f, 1100.0f, 2000.0f, 0.4f, Wave::Sine, 1.0f, 0.03f);
    t.note(0.36f, 0.5f, 2100.0f, 1200.0f, 0.4f, Wave::Sine, 1.0f, 0.03f, 0.01f);
    return t.finish("Whistle");
}

engine::AudioClipPtr bark() {
    Track t(0.45f);
    // Two quick woofs: a falling growly tone over a puff of breath.
    for (int i = 0; i < 2; ++i) {
        const float at = 0.22f * static_cast<float>(i);
        t.note(at, 0.14f, 520.0f - 40.0f * static_cast<float>(i), 260.0f, 0.5f, Wave::Saw, 0.07f, 0.004f);
        t.note(at, 0.12f, 1040.0f, 520.0f, 0.12f, Wave::Sine, 0.05f, 0.004f);
        t.noise(at, 0.12f, 0.25f, 0.05f, 0.35f, 20u + static_cast<unsigned>(i));
    }
    return t.finish("Bark");
}

engine::AudioClipPtr doorOpen() {
    Track t(0.8f);
    // A creak: a rough low tone wandering in pitch, with tiny clicks.
    t.note(0.0f, 0.75f, 240.0f, 420.0f, 0.3f, Wave::Saw, 1.5f, 0.05f, 0.06f);
    t.note(0.0f, 0.75f, 480.0f, 700.0f, 0.08f, Wave::Square, 1.5f, 0.05f, 0.08f);
    for (int i = 0; i < 6; ++i) t.noise(0.1f * static_cast<float>(i), 0.02f, 0.15f, 0.005f, 0.9f, 30u + static_cast<unsigned>(i));
    return t.finish("DoorOpen");
}

engine::AudioClipPtr doorClose() {
    Track t(0.4f);
    t.note(0.0f, 0.38f, 110.0f, 55.0f, 0.7f, Wave::Sine, 0.08f, 0.002f);
    t.noise(0.0f, 0.15f, 0.35f, 0.03f, 0.25f, 40u);
    return t.finish("DoorClose");
}

// A chord progression at 120 beats a minute, two seconds a bar: roots and
// the chord tones above them, as MIDI notes.
struct Bar {
    int root;
    std::array<int, 3> chord;
};

// The level's music: eight bars (16 s) of a gentle tune over soft chords
// and a walking bass, written onto a looping track so it joins up.
engine::AudioClipPtr levelMusic() {
    Track t(16.0f, true);
    const std::array<Bar, 8> bars{{{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}},
                                   {48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {59, 62, 67}}}};
    // Melody, eight quavers a bar (-1 rests): a simple pentatonic line.
    const std::array<std::array<int, 8>, 8> tune{{{76, -1, 79, 76, 74, -1, 72, -1},
                                                  {72, -1, 76, 74, 72, -1, 69, -1},
                                                  {69, 72, 74, -1, 76, -1, 74, 72},
                                                  {74, -1, -1, 71, 74, -1, 79, -1},
                                                  {76, -1, 79, 81, 79, -1, 76, -1},
                                                  {72, -1, 74, 76, 72, -1, 69, -1},
                                                  {69, 72, 74, -1, 72, -1, 69, 67},
                                                  {67, -1, 71, 74, 72, -1, -1, -1}}};
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const float bar = 2.0f * static_cast<float>(b);
        for (int beat = 0; beat < 4; ++beat) {
            const int bass = bars[b].root + (beat % 2 == 1 ? 7 : 0);
            t.note(bar + 0.5f * static_cast<float>(beat), 0.45f, midi(bass), midi(bass), 0.22f, Wave::Triangle, 0.3f,
                   0.01f);
        }
        for (int n : bars[b].chord)
            for (int half = 0; half < 2; ++half)
                t.note(bar + static_cast<float>(half), 0.95f, midi(n), midi(n), 0.05f, Wave::Sine, 0.8f, 0.08f);
        for (int q = 0; q < 8; ++q) {
            const int n = tune[b][static_cast<std::size_t>(q)];
            if (n < 0) continue;
            t.note(bar + 0.25f * static_cast<float>(q), 0.5f, midi(n), midi(n), 0.16f, Wave::Bell, 0.25f, 0.005f);
        }
        // A soft shaker on the off-beats.
        for (int q = 1; q < 8; q += 2)
            t.noise(bar + 0.25f * static_cast<float>(q), 0.05f, 0.03f, 0.015f, 0.9f, static_cast<unsigned>(100 + b * 8 + static_cast<std::size_t>(q)));
    }
    return t.finish("LevelMusic");
}

// The level-complete tune: four bars climbing to a held chord (8 s).
engine::AudioClipPtr endMusic() {
    Track t(8.0f);
    const std::array<Bar, 4> bars{{{48, {60, 64, 67}}, {41, {60, 65, 69}}, {43, {62, 67, 71}}, {48, {64, 67, 72}}}};
    const std::array<std::array<int, 8>, 3> tune{{{72, 76, 79, 76, 84, -1, 79, -1},
                                                  {77, 81, 84, 81, 77, -1, 72, -1},
                                                  {79, 83, 86, 83, 79, -1, 74, 79}}};
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const float bar = 2.0f * static_cast<float>(b);
        const bool last = b + 1 == bars.size();
        t.note(bar, last ? 2.0f : 0.9f, midi(bars[b].root), midi(bars[b].root), 0.25f, Wave::Triangle,
               last ? 0.9f : 0.4f, 0.01f);
        if (!last)
            t.note(bar + 1.0f, 0.9f, midi(bars[b].root + 7), midi(bars[b].root + 7), 0.22f, Wave::Triangle, 0.4f, 0.01f);
        for (int n : bars[b].chord)
            t.note(bar, last ? 2.0f : 1.9f, midi(n), midi(n), 0.07f, Wave::Square, last ? 0.8f : 0.7f, 0.02f, 0.003f);
        if (last) {
            t.note(bar, 1.9f, midi(84), midi(84), 0.2f, Wave::Bell, 0.7f);
            t.note(bar, 1.9f, midi(88), midi(88), 0.12f, Wave::Bell, 0.6f);
            continue;
        }
        for (int q = 0; q < 8; ++q) {
            const int n = tune[b][static_cast<std::size_t>(q)];
            if (n >= 0)
                t.note(bar + 0.25f * static_cast<float>(q), 0.4f, midi(n), midi(n), 0.2f, Wave::Bell, 0.2f, 0.004f);
        }
    }
    return t.finish("EndMusic");
}

// The officer's voice: a warm, cheerful babble in a friendly man's middle
// register, written onto a looping track. Little phrases of three to six
// syllables, each a voiced tone (a buzzy fundamental with the vowel's
// brighter harmonics over it) opened by a short breath of a consonant, the
// pitch stepping about and lifting at a phrase's end as a kind question or
// a smile does, with short breaths between the phrases.
engine::AudioClipPtr babble() {
    constexpr float kLength = 3.0f;
    Track t(kLength, true);
    std::minstd_rand rng(2718u);
    std::uniform_real_distribution<float> uni(0.0f, 1.0f);
    constexpr float kBase = 175.0f;  // Hz: the voice's resting pitch
    float at = 0.0f;
    unsigned seed = 500u;
    while (at < kLength - 0.2f) {
        const int syllables = 3 + static_cast<int>(uni(rng) * 4.0f);
        float pitch = kBase * (1.0f + 0.15f * uni(rng));
        for (int s = 0; s < syllables && at < kLength - 0.12f; ++s) {
            const bool last = s + 1 == syllables;
            const float length = 0.075f + 0.075f * uni(rng) + (last ? 0.05f : 0.0f);
            const float from = pitch;
            const float to = last ? pitch * 1.22f : pitch * (0.94f + 0.1f * uni(rng));
            // The consonant: a soft breath, brighter for some syllables.
            t.noise(at, 0.03f, 0.1f + 0.08f * uni(rng), 0.012f, 0.35f + 0.5f * uni(rng), seed++);
            const float vowel = at + 0.018f;
            t.note(vowel, length, from, to, 0.3f, Wave::Saw, 0.16f, 0.012f, 0.008f);
            // The vowel's colour: an open "ah" or a rounder "oh" over it.
            const float formant = uni(rng) < 0.5f ? 3.0f : 2.0f;
            t.note(vowel, length, from * formant, to * formant, 0.12f, Wave::Sine, 0.12f, 0.015f);
            t.note(vowel, length * 0.8f, from * 5.0f, to * 5.0f, 0.04f, Wave::Sine, 0.06f, 0.01f);
            at += length + 0.025f;
            pitch = to;
        }
        at += 0.09f + 0.08f * uni(rng);
    }
    return t.finish("OfficerVoice");
}

engine::AudioClipPtr make(Sound which) {
    switch (which) {
        case Sound::FoundDog1: return chime("FoundDog1", 79, 84);
        case Sound::FoundDog2: return chime("FoundDog2", 81, 86);
        case Sound::FoundDog3: return fanfare();
        case Sound::LevelCleared: return levelCleared();
        case Sound::WrongTap: return wrongTap();
        case Sound::StickerFound: return sparkle();
        case Sound::Kerching: return kerching();
        case Sound::Whistle: return whistle();
        case Sound::Bark: return bark();
        case Sound::DoorOpen: return doorOpen();
        case Sound::DoorClose: return doorClose();
        case Sound::LevelMusic: return levelMusic();
        case Sound::EndMusic: return endMusic();
        case Sound::OfficerVoice: return babble();
    }
    return nullptr;
}

constexpr std::size_t kSoundCount = static_cast<std::size_t>(Sound::OfficerVoice) + 1;

}  // namespace

engine::AudioClipPtr sound(Sound which) {
    // Each sound is made the first time it is asked for, once, whichever
    // thread asks.
    static std::array<std::once_flag, kSoundCount> made;
    static std::array<engine::AudioClipPtr, kSoundCount> clips;
    const auto i = static_cast<std::size_t>(which);
    if (i >= kSoundCount) return engine::AudioClip::silent("UnknownSound", 0.1f);
    std::call_once(made[i], [&] { clips[i] = make(which); });
    return clips[i];
}

}  // namespace Quillon::content
