// The purchase layer under the front end: the desktop's confirmation panel
// answered through the real buttons, the file of what was bought for good,
// and the owned flags coming back into a saved game that was lost.
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "content/PurchasePanel.h"
#include "economy/Products.h"
#include "tests/scenario/FrontEndScenario.h"

namespace scenario {
namespace {

namespace products = Quillon::products;
namespace panel = Quillon::content::purchasePanelNames;
using Quillon::content::LocalPurchases;
using services::PurchaseResult;

// Two kinds of layer are tested here. Tests that press the panel's buttons start through
// startWithLocalLayer(); the restore test leaves the config as it is and steers the inherited
// `purchases` object, setting its owned list and reading its count of restores.
class PurchaseScenario : public FrontEndScenario {
protected:
    // The front end on the saved game of a previous run, with the layer the
    // executables use.
    void startWithLocalLayer() {
        // Has to come before startFrontEnd(): with no layer in the config the front end ends up
        // with a LocalPurchases, the type local() insists on.
        config.purchases = nullptr;
        startFrontEnd();
    }
    LocalPurchases& local() {
        // The cast gives null for a missing layer as well as for one of another type, so both end
        // in the exception instead of a null dereference.
        auto* l = dynamic_cast<LocalPurchases*>(fec().purchases.get());
        if (!l) throw std::runtime_error("the front end has no local purchase layer");
        return *l;
    }
    std::string ownedFile() {
        return Quillon::content::ownedPurchasesFilePath(runner.engine().application().persistentDataPath());
    }
    std::string fileText(const std::string& path) {
        // A file that cannot be opened gives an empty string, so a missing file and an empty one
        // look alike to the caller.
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Reads the disk anew on each call and drops the damaged flag, so a damaged file shows up here
    // as an empty list.
    std::vector<std::string> owned() { return Quillon::content::readOwnedPurchases(ownedFile(), runner.engine().log()).ids; }
    std::string text(const char* name) { return object(name).getComponent<engine::Text>()->text(); }
    void deleteSavedGame() {
        // Both forms go, or the next start could still find a save. Removing a file that is not
        // there is no error. The file of owned purchases is left in place.
        std::filesystem::remove(PlayerPrefs::secureFilePath());
        std::filesystem::remove(PlayerPrefs::plainFilePath());
    }
};

TEST_F(PurchaseScenario, TheConfirmationPanelCompletesOnBuyAndCancelsOnCancel) {
    savedGame();
    startWithLocalLayer();
    frames(2);
    struct Case {
        const services::Product* product;
        const char* press;
        PurchaseResult answer;
        bool keptAsOwned;
    };
    // The rows share one owned file, so their order counts: No adverts stays in it while the later
    // rows run. A coin pack completes yet is not recorded, and a cancelled pack leaves no trace.
    const Case cases[] = {
        {products::pack(products::kNoAds), panel::kBuyButton, PurchaseResult::Completed, true},
        {products::coinPack(1), panel::kBuyButton, PurchaseResult::Completed, false},
        {products::pack(products::kMightyBundle), panel::kCancelButton, PurchaseResult::Cancelled, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product->id + " with " + c.press);
        // A list instead of a single value, so that an answer given twice fails the comparison
        // below.
        std::vector<PurchaseResult> heard;
        local().buy(*c.product, [&](PurchaseResult r) { heard.push_back(r); });
        frames(1);
        ASSERT_TRUE(runner.engine().find(panel::kPanel)) << "the panel shows";
        EXPECT_EQ(text(panel::kProduct), c.product->title);
        EXPECT_EQ(text(panel::kPrice), c.product->displayPrice);
        EXPECT_EQ(text(panel::kNoPayment),
                  "This copy of the game takes no payment. Pressing Buy gives you the item for free.");
        press(c.press);
        // Checked with no frames() call after the press: the panel must not wait for a later frame
        // to close.
        EXPECT_FALSE(runner.engine().find(panel::kPanel)) << "the panel closes on the answer";
        frames(1);
        EXPECT_EQ(heard, std::vector<PurchaseResult>{c.answer});
        const std::vector<std::string> now = owned();
        // Looks only for this row's product, since ids from earlier rows may be in the file too.
        EXPECT_EQ(std::find(now.begin(), now.end(), c.product->id) != now.end(), c.keptAsOwned);
    }
    EXPECT_EQ(owned(), std::vector<std::string>{"zarbo.pack.noads"});
}

TEST_F(PurchaseScenario, APurchaseAskedForWhileThePanelWaitsFailsAndTheFirstStillAnswers) {
    savedGame();
    startWithLocalLayer();
    std::vector<PurchaseResult> first, second;
    local().buy(*products::pack(products::kGreatBundle), [&](PurchaseResult r) { first.push_back(r); });
    // Asked for with no frame in between, so the first purchase is still unanswered when this one
    // arrives.
    local().buy(*products::coinPack(0), [&](PurchaseResult r) { second.push_back(r); });
    frames(1);
    EXPECT_EQ(second, std::vector<PurchaseResult>{PurchaseResult::Failed});
    // The refused purchase must not replace the product on show, or Buy would confirm the wrong
    // one.
    EXPECT_EQ(text(panel::kProduct), products::pack(products::kGreatBundle)->title);
    press(panel::kBuyButton);
    frames(1);
    EXPECT_EQ(first, std::vector<PurchaseResult>{PurchaseResult::Completed});
}

TEST_F(PurchaseScenario, ADamagedOwnedFileIsLoggedOwnsNothingAndIsKeptAsideOnTheNextPurchase) {
    savedGame();
    {
        // The temporary stream closes at the semicolon, so the text is on disk before the front
        // end starts. The JSON is well formed, but the number 7 is no identifier, and one bad
        // entry voids the whole list, the readable first id included.
        std::ofstream(ownedFile()) << "{\"owned\": [\"zarbo.pack.noads\", 7]}";
    }
    startWithLocalLayer();
    frames(3);
    EXPECT_TRUE(log->contains(engine::LogLevel::Warning, "is damaged"));
    EXPECT_FALSE(PlayerPrefs::GetBool(keys::noads)) << "a damaged file owns nothing";
    EXPECT_EQ(activeScene(), names::kFrontEndBuildIndex);

    // Stays empty until the callback runs, and an empty optional equals no result, so a missing
    // answer fails the check.
    std::optional<PurchaseResult> heard;
    local().buy(*products::pack(products::kStarterOffer), [&](PurchaseResult r) { heard = r; });
    frames(1);
    press(panel::kBuyButton);
    frames(1);
    EXPECT_EQ(heard, PurchaseResult::Completed);
    // The new file starts from nothing: the No adverts id in the damaged text is not carried over.
    EXPECT_EQ(owned(), std::vector<std::string>{"zarbo.pack.starter"});
    EXPECT_EQ(fileText(ownedFile() + ".damaged"), "{\"owned\": [\"zarbo.pack.noads\", 7]}");
}

TEST(OwnedPurchasesFile, OnlyAListOfProductIdentifiersReads) {
    zarbotest::TempFolder folder{"zarbo-owned"};
    const std::string path = folder.path() + "/purchases.json";
    engine::Log log;
    auto sink = std::make_shared<engine::MemoryLogSink>();
    log.addSink(sink);
    struct Case {
        const char* text;
        std::vector<std::string> ids;
    };
    // A repeated id is read once, and an empty list is valid, not damaged.
    const Case cases[] = {
        {"{\"owned\": [\"zarbo.pack.noads\", \"zarbo.pack.mighty\"]}", {"zarbo.pack.noads", "zarbo.pack.mighty"}},
        {"{\"owned\": [\"zarbo.pack.noads\", \"zarbo.pack.noads\"]}", {"zarbo.pack.noads"}},
        {"{\"owned\": []}", {}},
    };
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::trunc) << c.text;
        const auto read = Quillon::content::readOwnedPurchases(path, log);
        EXPECT_FALSE(read.damaged) << c.text;
        EXPECT_EQ(read.ids, c.ids) << c.text;
    }
    // An empty file counts as damaged, unlike a missing one, which is checked further down. The
    // others are cut short, have the wrong outer type or key, or hold something other than
    // non-empty strings in the list.
    const char* damaged[] = {"", "{\"owned\": [\"zarbo.pack.noads\"", "[\"zarbo.pack.noads\"]", "{\"bought\": []}",
                             "{\"owned\": \"zarbo.pack.noads\"}", "{\"owned\": [\"\"]}", "{\"owned\": [null]}"};
    for (const char* text : damaged) {
        // Without this the warning from the first text would satisfy the check for all the later
        // ones.
        sink->clear();
        std::ofstream(path, std::ios::trunc) << text;
        const auto read = Quillon::content::readOwnedPurchases(path, log);
        EXPECT_TRUE(read.damaged) << text;
        EXPECT_TRUE(read.ids.empty()) << text;
        EXPECT_TRUE(sink->contains(engine::LogLevel::Warning, "is damaged")) << text;
    }
    std::filesystem::remove(path);
    EXPECT_FALSE(Quillon::content::readOwnedPurchases(path, log).damaged) << "no file owns nothing, undamaged";

    // Nothing exists at the path at this point, so the writer has to create the file as well as
    // fill it.
    ASSERT_TRUE(Quillon::content::writeOwnedPurchases(path, {"zarbo.pack.starter"}, log));
    EXPECT_EQ(Quillon::content::readOwnedPurchases(path, log).ids, std::vector<std::string>{"zarbo.pack.starter"});
}

TEST_F(PurchaseScenario, NoAdvertsBoughtComeBackAfterTheSavedGameWasDeleted) {
    savedGame();
    startWithLocalLayer();
    local().buy(*products::pack(products::kNoAds), [](PurchaseResult) {});
    frames(1);
    press(panel::kBuyButton);
    frames(1);
    ASSERT_EQ(owned(), std::vector<std::string>{"zarbo.pack.noads"});

    // The saved game lost: the next start is a first start.
    killAndRestart();
    // Only the saved game goes, so a noads flag after the next start can come only from the file
    // of owned purchases.
    deleteSavedGame();
    startWithLocalLayer();
    frames(2);
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::noads));
    EXPECT_TRUE(log->contains("Purchases: restored No adverts (zarbo.pack.noads): noads set again"));
    // Drops what is in memory for what is on disk, so the next check fails if the flag was set but
    // not saved.
    reloadSavedGame();
    EXPECT_TRUE(PlayerPrefs::GetBool(keys::noads)) << "the restored flag is saved";
}

TEST_F(PurchaseScenario, RestoreSetsTheFlagsOfWhatIsOwnedOnceARunAndGrantsNothingElse) {
    struct Case {
        std::vector<std::string> owned;
        bool noads, mighty, starter;
    };
    // The mighty pack sets noads besides its own flag, while the starter pack sets only its own;
    // owning both gives all three.
    const Case cases[] = {
        {{"zarbo.pack.noads"}, true, false, false},
        {{"zarbo.pack.mighty"}, true, true, false},
        {{"zarbo.pack.starter"}, false, false, true},
        {{"zarbo.pack.starter", "zarbo.pack.mighty"}, true, true, true},
        // Consumables are never owned, and a product the game does not sell
        // is no product: both are left alone.
        {{"zarbo.coins.bag", "zarbo.pack.great", "someone.else"}, false, false, false},
        {{}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.owned));
        // Restore happens once a run, so each row needs a run of its own.
        killAndRestart();
        log->clear();
        purchases->owned = c.owned;
        savedGame([] {
            PlayerPrefs::SetInt(keys::coins, 25);
            PlayerPrefs::SetInt(keys::hints, 2);
        });
        // Compared as a difference, so the check does not depend on the count starting at zero for
        // each row.
        const int restoresBefore = purchases->restores;
        startFrontEnd();
        frames(2);
        EXPECT_EQ(purchases->restores, restoresBefore + 1);
        EXPECT_EQ(PlayerPrefs::GetBool(keys::noads), c.noads);
        EXPECT_EQ(PlayerPrefs::GetBool(keys::mightyofferbought), c.mighty);
        EXPECT_EQ(PlayerPrefs::GetBool(keys::starterofferbought), c.starter);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::coins), 25) << "restore grants no coins again";
        EXPECT_EQ(PlayerPrefs::GetInt(keys::hints), 2) << "restore grants no hints again";
        // The size picks out the one row that names "someone.else", the only one with three ids.
        // Another row of three ids would need a different test here.
        EXPECT_EQ(log->contains(engine::LogLevel::Warning, "someone.else"), c.owned.size() == 3);

        // The front end loaded again in the same run asks no more.
        ASSERT_TRUE(runner.loadScene(names::kFrontEndBuildIndex));
        frames(3);
        EXPECT_EQ(purchases->restores, restoresBefore + 1);
    }
}

}  // namespace
}  // namespace scenario
