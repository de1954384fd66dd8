// SPDX-License-Identifier: Apache-2.0
#pragma once
// Listeners of a control's changes. Each listener holds a Subscription; the
// listener is dropped when its Subscription goes, so a front end that goes
// away leaves nothing behind to call.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kw {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel)
        : cancel_(std::move(cancel))
    {
    }
    Subscription(Subscription&& other) noexcept
        : cancel_(std::exchange(other.cancel_, nullptr))
    {
    }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    // Stops listening now.
    void reset()
    {
        if (auto cancel = std::exchange(cancel_, nullptr))
            cancel();
    }

private:
    std::function<void()> cancel_;
};

template <class... Args> class Listeners {
public:
    Subscription subscribe(std::function<void(Args...)> listener)
    {
        const std::uint64_t id = ++lastId_;
        entries_->push_back({id, std::move(listener)});
        // The subscription may outlive the control: it then has nothing to cancel.
        std::weak_ptr<std::vector<Entry>> entries = entries_;
        return Subscription([entries, id] {
            if (auto alive = entries.lock())
                std::erase_if(*alive, [id](const Entry& entry) { return entry.id == id; });
        });
    }

    void notify(Args... args) const
    {
        if (entries_->empty())
            return;
        // A listener may subscribe or cancel while it is told.
        const std::vector<Entry> snapshot = *entries_;
        for (const Entry& entry : snapshot)
            entry.listener(args...);
    }

private:
    struct Entry {
        std::uint64_t id;
        std::function<void(Args...)> listener;
    };
    std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
    std::uint64_t lastId_ = 0;
};

}  // namespace kw
