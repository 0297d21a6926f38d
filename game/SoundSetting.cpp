/*
 * The saved flag is the only state: toggle writes it before calling applyVolume, which reads it
 * back from PlayerPrefs to choose the volume.
 */
#include "game/SoundSetting.h"

#include "engine/audio/Audio.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon::sound {

bool toggle(engine::Engine& e) {
    const bool on = !PlayerPrefs::GetBool(keys::soundon);
    PlayerPrefs::SetBool(keys::soundon, on);
    applyVolume(e);
    PlayerPrefs::saveGameOnDevice();
    return on;
}

void applyVolume(engine::Engine& e) { e.audio().setMasterVolume(PlayerPrefs::GetBool(keys::soundon) ? 1.0f : 0.0f); }

}  // namespace Quillon::sound
