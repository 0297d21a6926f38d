#pragma once
// A list of handlers that a widget calls (a button's click, a toggle's new
// value). Handlers may add or remove handlers, or destroy objects, while the
// list runs: a handler removed during a call is not called after its removal,
// and one added during a call waits for the next.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Handler = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    // Returns an id for `removeListener`.
    ListenerId addListener(Handler handler) {
        const ListenerId id = nextId_++;
        entries_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    // False when no handler has the id.
    bool removeListener(ListenerId id) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    void removeAllListeners() { entries_.clear(); }
    std::size_t listenerCount() const { return entries_.size(); }

    // Calls every handler in the order they were added.
    void invoke(Args... args) {
        const std::vector<Entry> now = entries_;
        for (const Entry& e : now) {
            const bool stillThere =
                std::any_of(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.id == e.id; });
            if (stillThere && *e.handler) (*e.handler)(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> entries_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
