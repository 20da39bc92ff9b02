// The C library's local time, which the logging library's zone readers are compared with, and
// the text that both are shown as. Shared by the local-time test and the zone fuzz target.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "wavecast/logging/local_time.h"

namespace wavecast::logging::reference {

// "YYYY-MM-DD HH:MM:SS"; a leap second shows as 60 or more.
inline std::string Show(const CivilTime& t) {
  char text[80];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d",
                static_cast<long long>(t.year), t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

// localtime_r at `seconds` in the zone of the last tzset, or nothing when it cannot say.
inline std::optional<std::string> CLibraryTime(std::int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (localtime_r(&t, &parts) == nullptr) return std::nullopt;
  CivilTime civil;
  civil.year = parts.tm_year + 1900LL;
  civil.month = parts.tm_mon + 1;
  civil.day = parts.tm_mday;
  civil.hour = parts.tm_hour;
  civil.minute = parts.tm_min;
  civil.second = parts.tm_sec;
  return Show(civil);
}

}  // namespace wavecast::logging::reference
