#pragma once
// Retries of a link check: a partner whose page could not be fetched for a
// reason that may pass (the connection refused or reset, a time-out, an HTTP
// 5xx answer) is fetched again after a wait, up to a number of times, before
// its result counts. The other partners go on meanwhile; the results are
// still handed on in grid order, so a result waits for the retries of the
// partners before it, and only the final result of a partner is ever seen.

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>

#include "core/check/partner_check_result.h"

namespace kestrel {

struct CheckRetries {
    int retries = 0;  // further fetches of a partner whose fetch failed
    std::chrono::milliseconds wait{0};
};

// What kestrel-cli and the window use unless told otherwise.
inline constexpr int kDefaultCheckRetries = 1;
inline constexpr std::chrono::seconds kDefaultRetryWait{30};
inline constexpr int kMaxCheckRetries = 10;
inline constexpr std::chrono::seconds kMaxRetryWait{3600};

// Whether the partner's fetch failed in a way worth another try.
bool IsRetryableFailure(const PartnerCheckResult& result);

// The results of a run between their check and their hand-over, in grid
// order. Not thread-safe: the run's worker owns it.
class HeldResults final {
public:
    using Clock = std::chrono::steady_clock;

    explicit HeldResults(CheckRetries retries) : m_retries(retries) {}

    // The first result of a partner (in grid order); held for a retry when
    // its fetch failed in a retryable way and retries are left.
    void Add(const PartnerToCheck& partner, PartnerCheckResult&& result, Clock::time_point now);
    // The first held partner whose retry is due at now, or nullptr.
    const PartnerToCheck* DueRetry(Clock::time_point now) const;
    // The result of the retry of the partner DueRetry gave.
    void Retried(const PartnerToCheck& partner, PartnerCheckResult&& result, Clock::time_point now);
    // Hands on the final results at the front, in grid order.
    void TakeReady(const std::function<void(PartnerCheckResult&&)>& take);
    // Makes every held result final as it is (the run was stopped) and hands
    // all of them on.
    void TakeAll(const std::function<void(PartnerCheckResult&&)>& take);
    bool Empty() const { return m_slots.empty(); }
    // When the next retry is due (Clock::time_point::max() when none).
    Clock::time_point NextDue() const;

private:
    struct Slot {
        const PartnerToCheck* partner = nullptr;
        PartnerCheckResult result;
        int triesLeft = 0;
        bool final = true;
        Clock::time_point due;
    };
    void Settle(Slot& slot, Clock::time_point now);

    CheckRetries m_retries;
    std::deque<Slot> m_slots;
};

}  // namespace kestrel
