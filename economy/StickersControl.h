#pragma once
// StickersControl: the sticker book, a panel of the front-end scene. It shows
// every sticker found so far, one page per area (City, Samurai, Pirates,
// Western, Farm, Town), each page three sets of four; it pays a set's reward
// once when the player claims the complete set, and when all three sets of an
// area are claimed it awards the area's magnifying glass (glass 1 for the
// City to glass 6 for the Town), which the player may put in use at once.
//
// The level select's sticker-book button opens it (initStickers); while it is
// open it runs its popup timer, its own energy regeneration against its own
// network clock, and hands over a glass that is due; closing it asks for a
// rating the first time and after a claim.

#include <array>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Ui.h"
#include "game/NetworkTime.h"

namespace Quillon {

class StoreControl;

// What the book uses of the front end. The front-end controller is this: the
// glass-reward popup and its picture, the pictures of the glasses and of the
// rewards, the glass the popup offers, and a few of its operations. The book
// sits below the front end, so it knows the front end only as this.
class StickersFrontEnd {
public:
    virtual ~StickersFrontEnd() = default;

    // The rewarded-glass popup, its glass picture, and the glass it offers.
    engine::Ref<engine::SceneObject> magRewardPopup;
    engine::Ref<engine::Image> magGlassInRewardPopup;
    int magGlassToEquip = 0;
    // The popup's line naming the glass, and the glasses' names by number.
    engine::Ref<engine::Text> magGlassNameInRewardPopup;
    std::vector<std::string> magGlassNames;
    // The glasses' pictures by glass number (0 the plain glass, 1 to 6 the
    // areas' glasses), and the rewards' pictures: 0 energy, 1 hint, 2 coins.
    std::vector<engine::SpritePtr> magGlasses;
    std::vector<engine::SpritePtr> rewardImages;

    // The area the level select shows (0 to 5).
    virtual int chosenArea() const = 0;
    // The notice on the level select's sticker-book button, and the menu's.
    virtual engine::SceneObject* levelSelectStickerNotification() = 0;
    virtual engine::SceneObject* menuStickerNotification() = 0;
    // The store panel the front end uses on this screen.
    virtual StoreControl* store() = 0;
    // Offers the rating prompt.
    virtual void rateUs() = 0;
};

// A handle to the front end that never dangles: it reads as null once the
// front-end controller is gone. The scene writes `book.fec = frontEndControl;`.
class StickersFrontEndRef {
public:
    StickersFrontEndRef() = default;
    template <class Owner>
        requires std::derived_from<Owner, engine::Component> && std::derived_from<Owner, StickersFrontEnd>
    StickersFrontEndRef(Owner& owner) : owner_(static_cast<engine::Component&>(owner)), host_(&owner) {}

    StickersFrontEnd* get() const { return owner_.get() ? host_ : nullptr; }
    StickersFrontEnd* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    engine::Ref<engine::Component> owner_;
    StickersFrontEnd* host_ = nullptr;
};

class StickersControl : public engine::Behaviour {
public:
    static constexpr int kAreas = 6;
    static constexpr int kSetsPerArea = 3;
    static constexpr int kSets = kAreas * kSetsPerArea;
    static constexpr int kStickersPerSet = 4;
    static constexpr int kStickersPerArea = kSetsPerArea * kStickersPerSet;
    // How long the set-reward popup stays, in seconds of engine time.
    static constexpr float kRewardPopupSeconds = 4.0f;
    // Pictures of the rewards (indices into rewardImages).
    static constexpr int kEnergyPicture = 0, kHintPicture = 1, kCoinPicture = 2;

    // The six pieces of one set's page. Their scene objects carry the names
    // setFieldName gives, so the scene and the code agree on each set's
    // pieces ("stickers_main_City_1", "collected_claim_Samurai_2").
    struct StickerSet {
        // The outline of each sticker not yet found, and the sticker once it is.
        std::array<engine::Ref<engine::SceneObject>, kStickersPerSet> stickers_silhouette;
        std::array<engine::Ref<engine::SceneObject>, kStickersPerSet> stickers_main;
        // The progress badge (while incomplete), the badge of a claimed set,
        // the claim button (complete and not claimed), and the count "2/4".
        engine::Ref<engine::SceneObject> collected_progress;
        engine::Ref<engine::SceneObject> collected_complete;
        engine::Ref<engine::SceneObject> collected_claim;
        engine::Ref<engine::Text> collected_value;
    };
    // The six pieces by the order they stand in a set.
    enum class SetField { Silhouette, Main, Progress, Complete, Claim, Value };
    // The name of piece `field` of set `set` (0 to 17): the sticker arrays
    // carry the area's name ("stickers_silhouette_City_1"), the badges,
    // button and count drop it for the City ("collected_progress_1") and
    // keep it for every other area ("collected_value_Town_3").
    static std::string setFieldName(int set, SetField field);

    // One set's reward: what it adds to which count, its text and picture.
    enum class Reward { Energy, Hints, Coins, EnergyToFull };
    struct SetReward {
        Reward reward;
        int amount;
        const char* text;
        int picture;
    };
    // The reward of set `set`; null outside 0 to 17.
    static const SetReward* setReward(int set);

    StickersControl() = default;

    // ---- Set by the scene ----
    StickersFrontEndRef fec;
    // The page tabs, one per area.
    std::vector<engine::Ref<engine::Toggle>> stickerToggles;
    // The 18 sets, area by area, set by set.
    std::array<StickerSet, kSets> sets;
    // Copied from the front end's when a reward is paid.
    std::vector<engine::SpritePtr> rewardImages;
    engine::Ref<engine::SceneObject> setRewardPopup;
    engine::Ref<engine::Image> setRewardImage;
    engine::Ref<engine::Text> setRewardDescription;
    // Where the book's network time comes from (a setting).
    net::TimeServer timeServer;

    // ---- Operations the scene's buttons call ----
    // Clears the new-stickers notices, lays out every page, marks the
    // glasses that fell due, shows the book; with `reset` also turns to the
    // area the level select shows.
    void initStickers(bool reset);
    // A set's claim button: pays set `n`'s reward once and lays the book out
    // again.
    void initReward(int n);
    // Each frame while open: the glass-reward popup for the lowest glass
    // that is due, once no other popup shows.
    void updateMagGlassPending();
    // The glass-reward popup's button: the awarded glass goes in use.
    void equipRewardedMagGlass();
    // The close button.
    void endStickerBook();

    // The book's own energy regeneration against its own network time; it
    // shows nothing.
    void updateEnergy();
    void getNetworkTime();
    NetworkClock& networkClock();

    // When the set-reward popup hides itself; 0 when none is pending.
    float rewardOffTimer = 0.0f;
    // Ask for a rating when the book is closed (not saved).
    bool showRateIt = false;

    void update() override;

private:
    std::unique_ptr<NetworkClock> clock_;
};

}  // namespace Quillon
