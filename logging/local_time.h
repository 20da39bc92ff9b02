// The host's local wall-clock time, as the console appender stamps its lines.
//
// The zone is the one the C library's localtime would use: TZ names a zone file (absolute, or
// relative to TZDIR or /usr/share/zoneinfo, with or without a leading ":") or holds a POSIX rule
// such as "JST-9" or "CET-1CEST,M3.5.0,M10.5.0/3"; an unset TZ means /etc/localtime, an empty
// one UTC, and a value that is neither a readable zone file nor a rule means UTC too. Zone files
// are read in the format of RFC 8536, with the rule at their end for times past their last
// transition and their leap seconds applied; a file larger than 1 MiB is not a zone file. A rule
// whose daylight-saving part is malformed keeps its standard offset all year (logging/zone.h).
//
// The library reads the zone itself instead of calling localtime_r: the C library's version
// brings its stdio file reading and a scanf with floating-point parsing into the static binary
// (about a tenth of its size), and does several times the work for one line.
#pragma once

#include <cstdint>

namespace wavecast::logging {

// A moment broken down into its local calendar date and time of day.
struct CivilTime {
  std::int64_t year = 1970;
  int month = 1;   // 1 to 12
  int day = 1;     // 1 to 31
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int second = 0;  // 0 to 60: a leap second shows as 60 in a zone that counts them
};

// The local time, in the zone the environment selects now, at `seconds` since 1970-01-01
// 00:00:00 UTC:
//   TZ=UTC0,   0          -> 1970-01-01 00:00:00
//   TZ=JST-9,  0          -> 1970-01-01 09:00:00
//   TZ=Europe/Paris, 1719835200 -> 2024-07-01 14:00:00 (summer time)
CivilTime LocalTime(std::int64_t seconds);

}  // namespace wavecast::logging
