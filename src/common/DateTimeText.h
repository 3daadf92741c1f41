// The present date and time as reports write them: "2026-12-13 14:05:09" (local time).
#pragma once
#include <ctime>
#include <string>

namespace qv {

std::string DateTimeText(std::time_t t);
inline std::string NowText() { return DateTimeText(std::time(nullptr)); }

}  // namespace qv
