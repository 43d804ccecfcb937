/*
 * Keeps each partner's result in a deque in grid order. Add decides whether a result is final or
 * waits for a retry. DueRetry and NextDue let the worker pick and time the next retry. Retried
 * swaps in the new result and decides again. TakeReady releases only the final results at the
 * front, so a later result waits behind an unsettled one. TakeAll ends all waiting.
 */
#include "core/check/check_retries.h"

#include "core/net/page_source.h"

namespace kestrel {

// Every other read code, success included, is final at once.
bool IsRetryableFailure(const PartnerCheckResult& result) {
    switch (result.readCode) {
        case kReadAccessFailure:
        case kReadTimeOut:
        case kReadStatus5xx:
            return true;
        default:
            return false;
    }
}

void HeldResults::Settle(Slot& slot, Clock::time_point now) {
    // Worked example with retries 1 and a 30 s wait: the first failure leaves triesLeft 0 and
    // makes the slot due 30 s later. If the retry fails too, triesLeft is 0, so the slot becomes
    // final.
    slot.final = slot.triesLeft <= 0 || !IsRetryableFailure(slot.result);
    if (!slot.final) {
        --slot.triesLeft;
        slot.due = now + m_retries.wait;
    }
}

void HeldResults::Add(const PartnerToCheck& partner, PartnerCheckResult&& result,
                      Clock::time_point now) {
    Slot& slot = m_slots.emplace_back();
    // Only the partner's address is kept, so the partner must outlive the slot until its result is
    // handed on.
    slot.partner = &partner;
    slot.result = std::move(result);
    slot.triesLeft = m_retries.retries;
    Settle(slot, now);
}

const PartnerToCheck* HeldResults::DueRetry(Clock::time_point now) const {
    for (const Slot& slot : m_slots) {
        if (!slot.final && slot.due <= now) return slot.partner;
    }
    return nullptr;
}

void HeldResults::Retried(const PartnerToCheck& partner, PartnerCheckResult&& result,
                          Clock::time_point now) {
    for (Slot& slot : m_slots) {
        // Slots are matched by partner address, and only a waiting slot is updated. A result for a
        // partner with no waiting slot is dropped.
        if (slot.partner != &partner || slot.final) continue;
        slot.result = std::move(result);
        Settle(slot, now);
        return;
    }
}

void HeldResults::TakeReady(const std::function<void(PartnerCheckResult&&)>& take) {
    // Stops at the first slot still waiting, even when final slots lie behind it; this keeps grid
    // order.
    while (!m_slots.empty() && m_slots.front().final) {
        PartnerCheckResult result = std::move(m_slots.front().result);
        m_slots.pop_front();
        take(std::move(result));
    }
}

void HeldResults::TakeAll(const std::function<void(PartnerCheckResult&&)>& take) {
    for (Slot& slot : m_slots) slot.final = true;
    TakeReady(take);
}

HeldResults::Clock::time_point HeldResults::NextDue() const {
    // Only waiting slots count, so an all-final deque gives max.
    Clock::time_point next = Clock::time_point::max();
    for (const Slot& slot : m_slots) {
        if (!slot.final && slot.due < next) next = slot.due;
    }
    return next;
}

}  // namespace kestrel
