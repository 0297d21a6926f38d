// The sticker book of the real front-end scene, played headless through the
// frame loop with presses on its buttons: a set claimed once, the rewards
// (the Samurai's last set filling the energy to 10 from below and above), the
// counts and claim buttons of a page, the area glass awarded after the set's
// popup and put in use, two glasses one after the other, a glass bought in
// the store never awarded, the rating prompt on closing, the page the book
// opens on, the notices it clears, and a claim of no set.
#include <limits>

#include "content/StickerBook.h"
#include "economy/StickersControl.h"
#include "tests/scenario/FrontEndScenario.h"

using namespace scenario;
using Quillon::StickersControl;
using Field = StickersControl::SetField;
namespace book = Quillon::content::stickerBookNames;

namespace {

class StickerBookScenario : public FrontEndScenario {
protected:
    // A saved game past level 3 (the book is open), with the officer's
    // lessons and the starter offer out of the way, and `edit` on top.
    void savedGameWithBook(const std::function<void()>& edit = {}) {
        savedGame([&] {
            PlayerPrefs::SetInt(keys::levelreached, 4);
            PlayerPrefs::SetBool(keys::Tut1Complete, true);
            PlayerPrefs::SetBool(keys::Tut2Complete, true);
            PlayerPrefs::SetBool(keys::Tut3Complete, true);
            PlayerPrefs::SetBool(keys::starterofferbought, true);
            PlayerPrefs::SetBool(keys::starterfirst, true);
            PlayerPrefs::SetInt(keys::freehint, kServerDay);
            if (edit) edit();
        });
    }

    // Sticker `n` of area `area` found, and every sticker of a set.
    static void found(int area, int n) { PlayerPrefs::SetInt(keys::sticker(area, n), 1); }
    static void setFound(int set) {
        for (int j = 0; j < StickersControl::kStickersPerSet; ++j)
            found(set / StickersControl::kSetsPerArea,
                  (set % StickersControl::kSetsPerArea) * StickersControl::kStickersPerSet + j);
    }
    // Every set of the area found and claimed.
    static void areaClaimed(int area) {
        for (int k = 0; k < StickersControl::kSetsPerArea; ++k) {
            const int s = area * StickersControl::kSetsPerArea + k;
            setFound(s);
            PlayerPrefs::SetBool(keys::setClaimed(s), true);
        }
    }

    // The front end started, the level select on, and its sticker-book
    // button pressed.
    StickersControl& openBook() {
        startFrontEnd();
        press(ui::kPlayButton);
        frames(70);  // the level select slides in, the book's button fades in
        press(ui::kLevelSelectStickerBook);
        return stickers();
    }
    // Closed, and opened again from the level select.
    void reopenBook() {
        press(book::kCloseButton);
        frames(2);
        press(ui::kLevelSelectStickerBook);
    }

    StickersControl& stickers() {
        engine::Transform* t = fec().canvas->transform().find(book::kStickerBook);
        StickersControl* s = t ? t->sceneObject().getComponent<StickersControl>() : nullptr;
        if (!s) throw std::runtime_error("no sticker book in the scene");
        return *s;
    }
    StickersControl::StickerSet& set(int s) { return stickers().sets[static_cast<std::size_t>(s)]; }
    bool bookOpen() { return stickers().sceneObject().activeInHierarchy(); }
    void claim(int s) { press(StickersControl::setFieldName(s, Field::Claim)); }
    bool glassPopupShown() { return shown(fec().magRewardPopup); }
    bool setPopupShown() { return shown(stickers().setRewardPopup); }
    // Seconds of frames.
    void seconds(float s) { frames(static_cast<int>(s / kFrame) + 1); }

    int rateUsAsks() { return static_cast<int>(log->count("Rate us:")); }
    static std::int32_t saved(const Quillon::keys::Key<std::int32_t>& key) {
        PlayerPrefs::DeleteAll();
        PlayerPrefs::loadGameFromDevice();
        return PlayerPrefs::GetInt(key);
    }
};

TEST_F(StickerBookScenario, EveryPieceOfTheBookCarriesItsSetsName) {
    savedGameWithBook();
    startFrontEnd();
    StickersControl& sc = stickers();
    EXPECT_EQ(StickersControl::setFieldName(0, Field::Silhouette), "stickers_silhouette_City_1");
    EXPECT_EQ(StickersControl::setFieldName(2, Field::Progress), "collected_progress_3");
    EXPECT_EQ(StickersControl::setFieldName(4, Field::Claim), "collected_claim_Samurai_2");
    EXPECT_EQ(StickersControl::setFieldName(17, Field::Value), "collected_value_Town_3");
    for (int s = 0; s < StickersControl::kSets; ++s) {
        const StickersControl::StickerSet& pieces = sc.sets[static_cast<std::size_t>(s)];
        for (int j = 0; j < StickersControl::kStickersPerSet; ++j) {
            ASSERT_TRUE(pieces.stickers_silhouette[static_cast<std::size_t>(j)]) << s;
            EXPECT_EQ(pieces.stickers_silhouette[static_cast<std::size_t>(j)]->name(),
                      book::stickerSlotName(StickersControl::setFieldName(s, Field::Silhouette), j));
            EXPECT_EQ(pieces.stickers_main[static_cast<std::size_t>(j)]->name(),
                      book::stickerSlotName(StickersControl::setFieldName(s, Field::Main), j));
        }
        EXPECT_EQ(pieces.collected_progress->name(), StickersControl::setFieldName(s, Field::Progress));
        EXPECT_EQ(pieces.collected_complete->name(), StickersControl::setFieldName(s, Field::Complete));
        EXPECT_EQ(pieces.collected_claim->name(), StickersControl::setFieldName(s, Field::Claim));
        EXPECT_EQ(pieces.collected_value->sceneObject().name(), StickersControl::setFieldName(s, Field::Value));
    }
    EXPECT_FALSE(bookOpen());
}

// The book, its set's popup and the glass's on a wide screen, a near-square
// one and one held upright: nothing overlaps, nothing runs off the screen.
TEST_F(StickerBookScenario, LaysOutOnEveryScreenShape) {
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1024, 768}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        runner.setScreenSize(w, h);
        savedGameWithBook([] {
            setFound(0);
            setFound(1);
            setFound(2);
            PlayerPrefs::SetBool(keys::setClaimed(0), true);
            PlayerPrefs::SetBool(keys::setClaimed(1), true);
        });
        openBook();
        frames(1);
        EXPECT_GE(expectScreenLaysOut(runner.engine(), "sticker book"), 20u);
        claim(2);
        frames(1);
        EXPECT_GE(expectScreenLaysOut(runner.engine(), "set reward"), 2u);
        seconds(4.2f);
        ASSERT_TRUE(glassPopupShown());
        EXPECT_GE(expectScreenLaysOut(runner.engine(), "glass reward"), 3u);
    }
}

TEST_F(StickerBookScenario, APageCountsEachSetAndOffersTheClaimOnlyWhenItIsComplete) {
    savedGameWithBook([] {
        for (int n : {0, 1, 2}) found(0, n);  // set 1: three of four
        setFound(1);                          // set 2: all four
        found(0, 9);                          // set 3: one
    });
    openBook();
    ASSERT_TRUE(bookOpen());
    EXPECT_EQ(set(0).collected_value->text(), "3/4");
    EXPECT_TRUE(shown(set(0).collected_progress));
    EXPECT_FALSE(shown(set(0).collected_claim));
    EXPECT_FALSE(shown(set(0).stickers_silhouette[0]));
    EXPECT_TRUE(shown(set(0).stickers_main[0]));
    EXPECT_TRUE(shown(set(0).stickers_silhouette[3]));
    EXPECT_FALSE(shown(set(0).stickers_main[3]));
    // Complete and not claimed: the claim button instead of the count,
    // whose text stays as it was.
    EXPECT_FALSE(shown(set(1).collected_progress));
    EXPECT_TRUE(shown(set(1).collected_claim));
    EXPECT_FALSE(shown(set(1).collected_complete));
    EXPECT_EQ(set(1).collected_value->text(), "0/4");
    EXPECT_EQ(set(2).collected_value->text(), "1/4");
    EXPECT_TRUE(shown(set(2).stickers_main[1]));  // sticker 9 is entry 1 of set 3
    // A fresh area's page shows nothing found.
    EXPECT_EQ(set(3).collected_value->text(), "0/4");
}

struct SetClaim {
    int set;
    const char* text;
    int picture;
    std::int32_t energy, hints, coins;  // after the claim, from 5 energy, 2 hints and 7 coins
};

class SetClaims : public StickerBookScenario, public testing::WithParamInterface<SetClaim> {};

TEST_P(SetClaims, PayTheirRewardOnceAndTurnTheClaimButtonIntoTheCompleteBadge) {
    const SetClaim c = GetParam();
    savedGameWithBook([&] {
        setFound(c.set);
        PlayerPrefs::SetInt(keys::energy, 5);
        PlayerPrefs::SetInt(keys::hints, 2);
        PlayerPrefs::SetInt(keys::coins, 7);
    });
    StickersControl& sc = openBook();
    const int area = c.set / StickersControl::kSetsPerArea;
    if (area > 0) press(book::tabName(area));
    claim(c.set);

    EXPECT_EQ(PlayerPrefs::GetInt(keys::energy), c.energy);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::hints), c.hints);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), c.coins);
    EXPECT_TRUE(setPopupShown());
    EXPECT_EQ(sc.setRewardDescription->text(), c.text);
    EXPECT_EQ(sc.setRewardImage->sprite(), fec().rewardImages[static_cast<std::size_t>(c.picture)]);
    EXPECT_FALSE(shown(set(c.set).collected_claim));
    EXPECT_TRUE(shown(set(c.set).collected_complete));
    EXPECT_FALSE(shown(set(c.set).collected_progress));

    // The popup goes by itself after 4 seconds, not before.
    seconds(3.9f);
    EXPECT_TRUE(setPopupShown());
    seconds(0.2f);
    EXPECT_FALSE(setPopupShown());

    // The claim is saved: the next visit shows the badge and pays nothing.
    killAndRestart();
    reloadSavedGame();
    openBook();
    if (area > 0) press(book::tabName(area));
    EXPECT_TRUE(shown(set(c.set).collected_complete));
    EXPECT_FALSE(shown(set(c.set).collected_claim));
    EXPECT_EQ(saved(keys::coins), c.coins);
    EXPECT_EQ(saved(keys::hints), c.hints);
    EXPECT_EQ(saved(keys::energy), c.energy);
}

INSTANTIATE_TEST_SUITE_P(Sets, SetClaims,
                         testing::Values(SetClaim{0, "X 3!", 0, 8, 2, 7}, SetClaim{1, "X 1!", 1, 5, 3, 7},
                                         SetClaim{2, "X 50!", 2, 5, 2, 57}, SetClaim{8, "X 100!", 2, 5, 2, 107},
                                         SetClaim{11, "X 2!", 1, 5, 4, 7}, SetClaim{16, "X 2!", 0, 7, 2, 7}));

// The Samurai's last set sets the energy to 10, also from above.
class FullEnergyClaims : public StickerBookScenario, public testing::WithParamInterface<int> {};

TEST_P(FullEnergyClaims, LeaveTenEnergy) {
    savedGameWithBook([] {
        setFound(5);
        PlayerPrefs::SetInt(keys::energy, GetParam());
    });
    openBook();
    press(book::tabName(1));
    claim(5);
    EXPECT_EQ(stickers().setRewardDescription->text(), "X 10!");
    EXPECT_EQ(saved(keys::energy), 10);
}

INSTANTIATE_TEST_SUITE_P(FromBelowAndAbove, FullEnergyClaims, testing::Values(4, 12));

TEST_F(StickerBookScenario, TheAreaGlassComesAfterTheLastSetsPopupAndGoesInUse) {
    savedGameWithBook([] {
        setFound(0);
        setFound(1);
        setFound(2);
        PlayerPrefs::SetBool(keys::setClaimed(0), true);
    });
    openBook();
    // Two sets of three claimed: no glass yet.
    claim(1);
    seconds(4.5f);
    EXPECT_FALSE(glassPopupShown());
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::magGlassPending(1)));

    claim(2);
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::magGlassPending(1)));
    // Due, but it waits for the set's popup to go.
    seconds(3.5f);
    EXPECT_TRUE(setPopupShown());
    EXPECT_FALSE(glassPopupShown());
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::magGlassesBought(1)));
    seconds(0.7f);
    EXPECT_FALSE(setPopupShown());
    EXPECT_TRUE(glassPopupShown());
    EXPECT_EQ(fec().magGlassToEquip, 1);
    EXPECT_EQ(fec().magGlassInRewardPopup->sprite(), fec().magGlasses[1]);
    EXPECT_EQ(fec().magGlassNameInRewardPopup->text(), "City glass");
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::magGlassesBought(1)));

    press(book::kGlassUseButton);
    EXPECT_FALSE(glassPopupShown());
    EXPECT_TRUE(log->contains("Equip glass 1"));
    EXPECT_EQ(saved(keys::magglass), 1);

    // Handed over once: the book opened again awards nothing more.
    reopenBook();
    frames(5);
    EXPECT_FALSE(glassPopupShown());
}

TEST_F(StickerBookScenario, TwoGlassesDueComeOneAfterTheOtherLowestFirst) {
    savedGameWithBook([] {
        areaClaimed(1);
        areaClaimed(2);
    });
    openBook();
    frames(1);
    ASSERT_TRUE(glassPopupShown());
    EXPECT_EQ(fec().magGlassToEquip, 2);
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::magGlassesBought(3)));
    // Left for later: owned but not in use; the next one follows.
    press(book::kGlassLaterButton);
    frames(1);
    ASSERT_TRUE(glassPopupShown());
    EXPECT_EQ(fec().magGlassToEquip, 3);
    EXPECT_EQ(fec().magGlassNameInRewardPopup->text(), "Pirate glass");
    press(book::kGlassUseButton);
    frames(5);
    EXPECT_FALSE(glassPopupShown());
    reloadSavedGame();
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::magGlassesBought(2)));
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::magGlassesBought(3)));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::magglass), 3);
}

TEST_F(StickerBookScenario, AGlassBoughtInTheStoreIsNeverAwarded) {
    savedGameWithBook([] {
        setFound(0);
        setFound(1);
        setFound(2);
        PlayerPrefs::SetBool(keys::setClaimed(0), true);
        PlayerPrefs::SetBool(keys::setClaimed(1), true);
        PlayerPrefs::SetBool(keys::magGlassesBought(1), true);
    });
    openBook();
    claim(2);
    seconds(5.0f);
    EXPECT_FALSE(glassPopupShown());
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::magGlassPending(1)));
    EXPECT_TRUE(shown(set(2).collected_complete));
}

TEST_F(StickerBookScenario, ClosingAsksForARatingTheFirstTimeAndThenOnlyAfterAClaim) {
    savedGameWithBook([] { setFound(0); });
    openBook();
    int asks = rateUsAsks();
    press(book::kCloseButton);
    EXPECT_FALSE(bookOpen());
    EXPECT_EQ(rateUsAsks(), asks + 1);
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::stickerbooktutorial));

    // Opened and closed again without a claim: no prompt.
    asks = rateUsAsks();
    press("Rate Us Later Button");  // whether or not it showed, the prompt is out of the way
    press(ui::kLevelSelectStickerBook);
    ASSERT_TRUE(bookOpen());
    press(book::kCloseButton);
    EXPECT_EQ(rateUsAsks(), asks);

    // After a claim it asks again, once.
    press(ui::kLevelSelectStickerBook);
    claim(0);
    seconds(4.5f);
    press(book::kCloseButton);
    EXPECT_EQ(rateUsAsks(), asks + 1);
    press(ui::kLevelSelectStickerBook);
    press(book::kCloseButton);
    EXPECT_EQ(rateUsAsks(), asks + 1);
}

// A glass falling due asks for a rating on closing only for the last three
// areas; the book has been closed before, and nothing is claimed.
TEST_F(StickerBookScenario, AWesternFarmOrTownGlassDueAsksForARatingOnClosing) {
    for (const auto& [area, asks] : {std::pair{1, false}, std::pair{2, false}, std::pair{3, true},
                                     std::pair{4, true}, std::pair{5, true}}) {
        SCOPED_TRACE(area);
        savedGameWithBook([area = area] {
            areaClaimed(area);
            PlayerPrefs::SetBool(keys::stickerbooktutorial, true);
        });
        openBook();
        frames(1);
        ASSERT_TRUE(glassPopupShown());
        press(book::kGlassLaterButton);
        const int before = rateUsAsks();
        press(book::kCloseButton);
        EXPECT_EQ(rateUsAsks(), before + (asks ? 1 : 0));
    }
}

TEST_F(StickerBookScenario, OpensOnTheAreaTheLevelSelectShows) {
    savedGameWithBook([] { PlayerPrefs::SetInt(keys::levelreached, 22); });
    openBook();
    ASSERT_EQ(fec().areaChosen, 4);
    EXPECT_TRUE(stickers().stickerToggles[4]->isOn());
    EXPECT_NE(runner.engine().find(book::pageName(4)), nullptr);
    EXPECT_EQ(runner.engine().find(book::pageName(0)), nullptr);
    // Another tab turns the page.
    press(book::tabName(0));
    EXPECT_NE(runner.engine().find(book::pageName(0)), nullptr);
    EXPECT_EQ(runner.engine().find(book::pageName(4)), nullptr);
}

TEST_F(StickerBookScenario, OpeningClearsTheNewStickerNoticesEvenWithNothingNew) {
    savedGameWithBook([] { PlayerPrefs::SetBool(keys::newstickersavailable, true); });
    startFrontEnd();
    EXPECT_TRUE(shown(fec().mainMenuStickerNotification));
    press(ui::kPlayButton);
    frames(70);
    EXPECT_TRUE(shown(fec().levelSelect->stickerNotification));
    press(ui::kLevelSelectStickerBook);
    EXPECT_FALSE(shown(fec().levelSelect->stickerNotification));
    EXPECT_FALSE(shown(fec().mainMenuStickerNotification));
    reloadSavedGame();
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::newstickersavailable));
}

TEST_F(StickerBookScenario, AClaimOfNoSetPaysNothingButShowsThePopupAndAGrantStopsAtTheLimit) {
    constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
    savedGameWithBook([] {
        setFound(2);
        PlayerPrefs::SetInt(keys::coins, kTop - 10);
        PlayerPrefs::SetInt(keys::hints, -2);
    });
    StickersControl& sc = openBook();
    for (int n : {-1, 18}) {
        sc.initReward(n);
        EXPECT_TRUE(log->contains("Sticker book: there is no set " + std::to_string(n) + " to claim"));
        EXPECT_TRUE(setPopupShown());
        EXPECT_EQ(saved(keys::coins), kTop - 10);
        EXPECT_EQ(saved(keys::hints), -2);
        EXPECT_EQ(saved(keys::energy), 10);
        seconds(4.5f);
    }
    claim(2);
    EXPECT_EQ(saved(keys::coins), kTop);
    EXPECT_TRUE(log->contains("held at the limit"));
    EXPECT_TRUE(shown(set(2).collected_complete));
}

}  // namespace
