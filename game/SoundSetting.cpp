#include "game/SoundSetting.h"

#include "engine/audio/Audio.h"
#include "state/PlayerPrefs.h"
#include "state/SavedKeys.h"

namespace Quillon::sound {

bool toggle(engine::Engine& e) {
    const bool on = !PlayerPrefs::GetBool(keys::soundon);
    PlayerPrefs::SetBool(keys::soundon, on);
    e.audio().setMasterVolume(on ? 1.0f : 0.0f);
    PlayerPrefs::saveGameOnDevice();
    return on;
}

}  // namespace Quillon::sound
