#include "platform/services/Purchases.h"

namespace services {

const char* purchaseResultName(PurchaseResult result) {
    switch (result) {
        case PurchaseResult::Completed: return "completed";
        case PurchaseResult::Cancelled: return "cancelled";
        case PurchaseResult::Failed: return "failed";
        case PurchaseResult::Pending: return "pending";
    }
    return "unknown";
}

}  // namespace services
