/*
 * Turns a time point into its local calendar date as zero-padded "yyyy/mm/dd" text, reading an
 * injected clock when one is given.
 */
#include "core/check/check_date.h"

#include <cstdio>
#include <ctime>

namespace kestrel {

std::string ShortDateText(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    // If the local time conversion fails, the result is empty rather than a date.
    if (!::localtime_r(&t, &local)) return {};
    char text[32];
    // tm counts years from 1900 and months from 0, so both are shifted back.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

std::string TodayText(const DateClock& clock) {
    return ShortDateText(clock ? clock() : std::chrono::system_clock::now());
}

}  // namespace kestrel
