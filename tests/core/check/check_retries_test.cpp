// The results of a run between their check and their hand-over: retried
// partners hold back those after them, only final results are handed on, in
// grid order, and a stop hands on what is held as it is.
#include "core/check/check_retries.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/net/page_source.h"

namespace kestrel {
namespace {

using Clock = HeldResults::Clock;

PartnerCheckResult Result(int row, int readCode) {
    PartnerCheckResult r;
    r.partner.row = row;
    r.readCode = static_cast<ReadResult>(readCode);
    return r;
}

TEST(CheckRetriesTest, RetryableFailures) {
    const std::vector<std::pair<int, bool>> cases = {
        {kReadSuccess, false},         {kReadAccessFailure, true}, {kReadTimeOut, true},
        {kReadStatus5xx, true},        {kReadStatus4xx, false},    {kReadBadUrl, false},
        {kReadRedirectRefused, false}, {kReadEmpty, false},        {kReadNotRead, false},
    };
    for (const auto& [code, retry] : cases)
        EXPECT_EQ(IsRetryableFailure(Result(1, code)), retry) << code;
}

TEST(CheckRetriesTest, RetriedPartnersHoldBackTheResultsAfterThem) {
    std::vector<PartnerToCheck> partners(3);
    HeldResults held({2, std::chrono::seconds(30)});
    std::vector<int> handed;
    const auto take = [&](PartnerCheckResult&& r) { handed.push_back(r.partner.row); };
    const Clock::time_point t0{};

    held.Add(partners[0], Result(1, kReadStatus5xx), t0);
    held.Add(partners[1], Result(2, kReadSuccess), t0);
    held.TakeReady(take);
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(held.NextDue(), t0 + std::chrono::seconds(30));
    EXPECT_EQ(held.DueRetry(t0 + std::chrono::seconds(29)), nullptr);
    ASSERT_EQ(held.DueRetry(t0 + std::chrono::seconds(30)), &partners[0]);

    // The second try fails again: one try left, 30 s later.
    const Clock::time_point t1 = t0 + std::chrono::seconds(30);
    held.Retried(partners[0], Result(1, kReadTimeOut), t1);
    EXPECT_EQ(held.NextDue(), t1 + std::chrono::seconds(30));
    held.Add(partners[2], Result(3, kReadSuccess), t1);
    held.TakeReady(take);
    EXPECT_TRUE(handed.empty());
    // The third fails too: no try left, its failure counts.
    held.Retried(partners[0], Result(1, kReadTimeOut), t1 + std::chrono::seconds(30));
    EXPECT_EQ(held.DueRetry(t1 + std::chrono::hours(1)), nullptr);
    held.TakeReady(take);
    EXPECT_EQ(handed, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(held.Empty());
}

TEST(CheckRetriesTest, NoRetriesHandsOnAtOnceAndAStopHandsOnWhatIsHeld) {
    std::vector<PartnerToCheck> partners(2);
    std::vector<int> handed;
    const auto take = [&](PartnerCheckResult&& r) { handed.push_back(r.partner.row); };
    HeldResults none({0, std::chrono::seconds(30)});
    none.Add(partners[0], Result(1, kReadStatus5xx), Clock::time_point{});
    none.TakeReady(take);
    EXPECT_EQ(handed, std::vector<int>{1});

    handed.clear();
    HeldResults held({1, std::chrono::seconds(30)});
    held.Add(partners[0], Result(1, kReadAccessFailure), Clock::time_point{});
    held.Add(partners[1], Result(2, kReadSuccess), Clock::time_point{});
    held.TakeAll(take);
    EXPECT_EQ(handed, (std::vector<int>{1, 2}));
    EXPECT_TRUE(held.Empty());
}

}  // namespace
}  // namespace kestrel
