// The scripted purchase layer the tests stand on: each purchase answers as
// scripted, never at once but from the main-thread queue, a pending one
// settles later, and what was bought for good comes back by restore.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "platform/services/Purchases.h"

namespace {

using services::Product;
using services::ProductKind;
using services::PurchaseResult;

// The kind is what separates these two: a completed purchase is added to the owned list only for a
// non-consumable.
const Product kCoins{"test.coins", "Coins", "$0.99", ProductKind::Consumable};
const Product kNoAds{"test.noads", "No adverts", "$2.99", ProductKind::NonConsumable};

TEST(ScriptedPurchases, EachPurchaseGetsItsScriptedAnswerOnlyWhenTheQueueRuns) {
    engine::MainThreadQueue queue;
    services::ScriptedPurchases store(queue);
    // Each buy takes the next entry, so four purchases hear Cancelled, Failed, Completed and then
    // the fallback Failed.
    store.script = {PurchaseResult::Cancelled, PurchaseResult::Failed, PurchaseResult::Completed};
    store.answer = PurchaseResult::Failed;  // once the script runs out
    std::vector<PurchaseResult> heard;
    // The third purchase, i == 2, is the non-consumable and meets the script's Completed. The
    // callbacks hold heard by reference, so the queue has to be drained while it's still in scope.
    for (int i = 0; i < 4; ++i) store.buy(i == 2 ? kNoAds : kCoins, [&](PurchaseResult r) { heard.push_back(r); });
    EXPECT_TRUE(heard.empty()) << "answers arrive on a later frame, never inside buy";
    queue.drain();
    EXPECT_EQ(heard, (std::vector<PurchaseResult>{PurchaseResult::Cancelled, PurchaseResult::Failed,
                                                  PurchaseResult::Completed, PurchaseResult::Failed}));
    EXPECT_EQ(store.asked, (std::vector<std::string>{"test.coins", "test.coins", "test.noads", "test.coins"}));
    EXPECT_EQ(store.owned, std::vector<std::string>{"test.noads"}) << "only a completed non-consumable is owned";
}

TEST(ScriptedPurchases, APendingPurchaseAnswersPendingAndLaterItsSettlement) {
    engine::MainThreadQueue queue;
    services::ScriptedPurchases store(queue);
    // With no script set, this answer applies to the first purchase already.
    store.answer = PurchaseResult::Pending;
    std::vector<PurchaseResult> heard;
    store.buy(kNoAds, [&](PurchaseResult r) { heard.push_back(r); });
    queue.drain();
    EXPECT_EQ(heard, std::vector<PurchaseResult>{PurchaseResult::Pending});
    EXPECT_TRUE(store.owned.empty());
    ASSERT_EQ(store.pendingCount(), 1u);

    // Settling only queues the second answer, so heard still has one entry until the next drain.
    // The callback given to buy runs twice for a pending purchase and has to allow for that.
    ASSERT_TRUE(store.settlePending(PurchaseResult::Completed));
    EXPECT_EQ(heard.size(), 1u);
    queue.drain();
    EXPECT_EQ(heard, (std::vector<PurchaseResult>{PurchaseResult::Pending, PurchaseResult::Completed}));
    EXPECT_EQ(store.owned, std::vector<std::string>{"test.noads"});
    EXPECT_FALSE(store.settlePending(PurchaseResult::Completed)) << "nothing is pending any more";
}

TEST(ScriptedPurchases, RestoreAnswersWithTheOwnedListOnALaterFrame) {
    engine::MainThreadQueue queue;
    services::ScriptedPurchases store(queue);
    // Set directly, as if bought in an earlier session; restore reports this list without any
    // purchase in this test.
    store.owned = {"test.noads", "test.mighty"};
    // Empty means that no answer has come yet, which an empty vector couldn't tell apart from an
    // answer with nothing owned.
    std::optional<std::vector<std::string>> restored;
    store.restore([&](const std::vector<std::string>& ids) { restored = ids; });
    EXPECT_FALSE(restored);
    queue.drain();
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, store.owned);
    EXPECT_EQ(store.restores, 1);
}

}  // namespace
