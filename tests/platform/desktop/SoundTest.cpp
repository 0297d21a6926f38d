// Clips from WAV files and from noise, and the sound device pulling the
// engine's mix (through SDL's disk driver, which writes what it would play).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "platform/desktop/AudioOutput.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The folder is created on the first call and then shared by the tests of this process, so a name
// used twice means the same file.
fs::path scratch(const std::string& name) {
    static const zarbotest::TempFolder folder{"zarbo-sound"};
    return folder.file(name);
}

// Writes the value's bytes in the machine's own order, which fits WAV's little-endian fields on a
// little-endian host. Header calls name the type, because it sets the width of the field.
template <class T>
void put(std::ofstream& out, T value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

// A 16-bit PCM WAV file of interleaved samples.
void writeWav(const fs::path& path, int rate, int channels, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own eight bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36. 200 samples are 400 bytes, so 436 is written.
    put<std::uint32_t>(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put<std::uint32_t>(out, 16);
    put<std::uint16_t>(out, 1);
    put<std::uint16_t>(out, static_cast<std::uint16_t>(channels));
    put<std::uint32_t>(out, static_cast<std::uint32_t>(rate));
    // Bytes a second, then bytes a frame: 22050 Hz stereo gives 88200 and 4.
    put<std::uint32_t>(out, static_cast<std::uint32_t>(rate * channels * 2));
    put<std::uint16_t>(out, static_cast<std::uint16_t>(channels * 2));
    put<std::uint16_t>(out, 16);
    out.write("data", 4);
    put<std::uint32_t>(out, bytes);
    for (std::int16_t s : samples) put(out, s);
}

TEST(Clips, WavFilesBecomeClipsOfFloats) {
    std::vector<std::int16_t> samples;
    // Even samples are the left channel and odd ones the right, so 200 samples make 100 frames.
    // Divided by 32768, they become the 0.5 and -0.25 expected below.
    for (int i = 0; i < 200; ++i) samples.push_back(static_cast<std::int16_t>(i % 2 == 0 ? 16384 : -8192));
    const fs::path path = scratch("stereo.wav");
    writeWav(path, 22050, 2, samples);
    std::string error;
    engine::AudioClipPtr clip = desktop::loadWav(path.string(), error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->name(), "stereo.wav");
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frames(), 100u);
    EXPECT_NEAR(clip->length(), 100.0f / 22050.0f, 1e-6f);
    EXPECT_NEAR(clip->samples()[0], 0.5f, 1e-3f);
    EXPECT_NEAR(clip->samples()[1], -0.25f, 1e-3f);
}

TEST(Clips, UnreadableWavFilesAreRefusedWithAReason) {
    const fs::path garbage = scratch("garbage.wav");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader opens it.
    std::ofstream(garbage) << "not a sound at all";
    for (const fs::path& p : {scratch("missing.wav"), garbage}) {
        std::string error;
        EXPECT_EQ(desktop::loadWav(p.string(), error), nullptr) << p;
        EXPECT_FALSE(error.empty());
    }
}

TEST(Clips, NoiseBurstsAreRepeatableAndFadeOut) {
    // Only the last argument differs between the three clips: the same number must give identical
    // samples, another number different ones.
    auto a = desktop::noiseBurst("Thud", 0.2f, 0.6f, 7);
    auto b = desktop::noiseBurst("Thud", 0.2f, 0.6f, 7);
    auto c = desktop::noiseBurst("Thud", 0.2f, 0.6f, 8);
    EXPECT_EQ(a->samples(), b->samples());
    EXPECT_NE(a->samples(), c->samples());
    EXPECT_NEAR(a->length(), 0.2f, 1e-3f);
    const auto& s = a->samples();
    // The largest magnitude in the half-open range from `from` up to, not including, `to`.
    const auto peak = [&](std::size_t from, std::size_t to) {
        float p = 0;
        for (std::size_t i = from; i < to; ++i) p = std::max(p, std::abs(s[i]));
        return p;
    };
    const std::size_t n = s.size();
    EXPECT_LE(peak(0, n), 0.6f);
    // The first tenth must be over four times as loud as the last: with an ending peak of 0.1, the
    // start must pass 0.4.
    EXPECT_GT(peak(0, n / 10), 4 * peak(n * 9 / 10, n));
}

class SoundDevice : public ::testing::Test {
protected:
    // The variables belong to the whole process, and this runs even after a failed ASSERT, so a
    // later test doesn't inherit the driver.
    void TearDown() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    // A looping tone at half volume on a source of a fresh engine.
    engine::AudioSource& playTone(engine::Engine& e) {
        engine::AudioSource& s = e.createObject("Speaker").addComponent<engine::AudioSource>();
        s.setClip(engine::AudioClip::tone("A", 0.5f, 440.0f, 0.8f, 48000));
        s.setVolume(0.5f);
        // The clip lasts half a second; looping keeps it sounding however slowly a test runs.
        s.loop = true;
        s.play();
        e.step(zarbotest::kFrame);
        return s;
    }
};

TEST_F(SoundDevice, PullsTheEnginesMix) {
    const fs::path raw = scratch("device.raw");
    // Both variables must be set before the device opens, as SDL reads them while starting its
    // audio.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    engine::Engine e;
    playTone(e);
    desktop::AudioOutput device;
    ASSERT_TRUE(device.open(e));
    EXPECT_GT(device.sampleRate(), 0);
    // The device runs in real time, so the loop sleeps as well as steps: 20 rounds of 16 ms give
    // it at least 320 ms to pull sound.
    for (int i = 0; i < 20; ++i) {
        e.step(zarbotest::kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    // Closed before the file is read, so the device is no longer writing to it.
    device.close();
    std::ifstream in(raw, std::ios::binary);
    std::vector<float> samples;
    float v = 0;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
    // Stops here on a nearly empty recording, which would otherwise show up only as a wrong peak.
    ASSERT_GT(samples.size(), 1000u);
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    // The tone's 0.8 at the source's half volume.
    EXPECT_NEAR(peak, 0.4f, 0.03f);
}

TEST_F(SoundDevice, WithoutADeviceTheGameRunsSilentlyAndSaysSoOnce) {
    // SDL has no driver of this name, so opening fails even on a machine with a sound card.
    setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    engine::Engine e;
    auto sink = std::make_shared<engine::MemoryLogSink>();
    // Added before the tone starts, so the count of one below also covers whatever playing it
    // logs.
    e.log().addSink(sink);
    engine::AudioSource& s = playTone(e);
    desktop::AudioOutput device;
    EXPECT_FALSE(device.open(e));
    EXPECT_FALSE(device.isOpen());
    ASSERT_EQ(sink->entries().size(), 1u);
    EXPECT_NE(sink->entries()[0].line.find("no sound device"), std::string::npos);
    EXPECT_NE(sink->entries()[0].line.find("runs silently"), std::string::npos);
    // The source plays on for the game's rules.
    e.step(zarbotest::kFrame);
    EXPECT_TRUE(s.isPlaying());
}

}  // namespace
