#pragma once
// Today's date for the completion date the link check writes, from a clock
// that tests may replace.

#include <chrono>
#include <functional>
#include <string>

namespace kestrel {

using DateClock = std::function<std::chrono::system_clock::time_point()>;

// The local date of the time point in the short date form, "yyyy/mm/dd".
std::string ShortDateText(std::chrono::system_clock::time_point when);
// Today from clock (the system clock when it is empty).
std::string TodayText(const DateClock& clock);

}  // namespace kestrel
