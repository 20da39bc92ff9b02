// POSIX TZ rules, read as the C library reads them wherever its reading is defined.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "wavecast/logging/zone.h"

namespace wavecast::logging::internal {
namespace {

// The time of day of a change when the rule gives none.
constexpr std::int64_t kTwoHours = std::int64_t{2} * 60 * 60;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsLeapYear(std::int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

class RuleReader {
 public:
  explicit RuleReader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  char PeekAt(std::size_t ahead) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  void Skip() { ++pos_; }
  // False once a number was read whose value the C library leaves undefined.
  bool Exact() const { return exact_; }

  // An alphabetic name of three or more letters, or one of three or more letters, digits and
  // signs in angle brackets.
  bool Name() {
    std::size_t end = pos_;
    while (end < text_.size() && IsAlpha(text_[end]))
      ++end;
    if (end - pos_ >= 3) {
      pos_ = end;
      return true;
    }
    if (Peek() != '<') return false;
    end = pos_ + 1;
    while (end < text_.size() &&
           (IsAlpha(text_[end]) || IsDigit(text_[end]) || text_[end] == '+' || text_[end] == '-'))
      ++end;
    if (end >= text_.size() || text_[end] != '>' || end - pos_ - 1 < 3) return false;
    pos_ = end + 1;
    return true;
  }

  // One number as scanf's %hu reads it: blanks, an optional sign, digits. A negative value
  // other than zero, or one above 65535, does not fit the field; the C library's result is
  // undefined then, and here the value saturates.
  bool Short(std::int64_t& value) {
    std::size_t at = pos_;
    while (at < text_.size() && IsSpace(text_[at]))
      ++at;
    bool negative = false;
    if (at < text_.size() && (text_[at] == '+' || text_[at] == '-')) negative = text_[at++] == '-';
    if (at >= text_.size() || !IsDigit(text_[at])) return false;
    std::int64_t n = 0;
    while (at < text_.size() && IsDigit(text_[at])) {
      n = std::min<std::int64_t>(n * 10 + (text_[at] - '0'), 65536);
      ++at;
    }
    if (n > 65535 || (negative && n != 0)) {
      exact_ = false;
      n = 65535;
    }
    pos_ = at;
    value = n;
    return true;
  }

  // hh[:mm[:ss]] as the C library's "%hu%n:%hu%n:%hu%n" reads it; false when no hour is there.
  // Offsets clamp each part (24 hours, 59 minutes, 59 seconds); times of day of changes may
  // exceed a day.
  bool Clock(std::int64_t& seconds, bool clamp) {
    std::int64_t parts[3] = {0, 0, 0};
    if (!Short(parts[0])) return false;
    for (int i = 1; i < 3; ++i) {
      if (Peek() != ':') break;
      const std::size_t colon = pos_;
      Skip();
      if (!Short(parts[i])) {
        pos_ = colon;
        break;
      }
    }
    if (clamp) {
      parts[0] = std::min<std::int64_t>(parts[0], 24);
      parts[1] = std::min<std::int64_t>(parts[1], 59);
      parts[2] = std::min<std::int64_t>(parts[2], 59);
    }
    seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    return true;
  }

  // [+-]hh[:mm[:ss]] as seconds east of UTC: POSIX counts westward, so a plain number is west.
  // The sign is taken even when no number follows. The standard offset must start with a sign
  // or a digit; a daylight-saving offset may start with what %hu skips.
  bool Offset(std::int64_t& east, bool isStandard) {
    if (isStandard && Peek() != '+' && Peek() != '-' && !IsDigit(Peek())) return false;
    std::int64_t sign = -1;
    if (Peek() == '+' || Peek() == '-') {
      sign = Peek() == '-' ? 1 : -1;
      Skip();
    }
    std::int64_t seconds = 0;
    if (!Clock(seconds, true)) return false;
    east = sign * seconds;
    return true;
  }

  // A plain decimal number up to `limit`; more digits make it out of range.
  bool Number(int& value, int limit) {
    if (!IsDigit(Peek())) return false;
    std::int64_t n = 0;
    while (IsDigit(Peek())) {
      if (n <= limit) n = n * 10 + (Peek() - '0');
      Skip();
    }
    if (n > limit) return false;
    value = static_cast<int>(n);
    return true;
  }

  // A %hu field of an Mm.w.d date, within [low, high].
  bool Field(int& value, int low, int high) {
    std::int64_t n = 0;
    if (!Short(n) || n < low || n > high) return false;
    value = static_cast<int>(n);
    return true;
  }

  // [,]date[/time]; an absent date gives the United States rule that the C library defaults to.
  bool Change(ChangeRule& rule, bool isStart) {
    if (Peek() == ',') Skip();
    if (Peek() == 'J') {
      Skip();
      rule.kind = ChangeRule::Kind::kJulian;
      if (!Number(rule.day, 365) || rule.day == 0) return false;
    } else if (IsDigit(Peek())) {
      rule.kind = ChangeRule::Kind::kDayOfYear;
      if (!Number(rule.day, 365)) return false;
    } else if (Peek() == 'M') {
      Skip();
      rule.kind = ChangeRule::Kind::kMonthWeekDay;
      if (!Field(rule.month, 1, 12) || Peek() != '.') return false;
      Skip();
      if (!Field(rule.week, 1, 5) || Peek() != '.') return false;
      Skip();
      if (!Field(rule.day, 0, 6)) return false;
    } else if (AtEnd()) {
      rule.kind = ChangeRule::Kind::kMonthWeekDay;
      rule.month = isStart ? 3 : 11;
      rule.week = isStart ? 2 : 1;
      rule.day = 0;
    } else {
      return false;
    }
    rule.timeOfDay = kTwoHours;
    if (!AtEnd() && Peek() != '/' && Peek() != ',') return false;
    if (Peek() == '/') {
      Skip();
      if (AtEnd()) return false;
      const bool negative = Peek() == '-';
      if (negative) Skip();
      std::int64_t seconds = kTwoHours;
      // An unreadable time keeps the default, and what follows it is not looked at.
      if (!Clock(seconds, false)) seconds = kTwoHours;
      rule.timeOfDay = negative ? -seconds : seconds;
    }
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool exact_ = true;
};

// The moment, in UTC, at which `rule` changes the clock in `year`; `offset` is the offset in
// force before the change.
std::int64_t ChangeMoment(const ChangeRule& rule, std::int64_t year, std::int64_t offset) {
  std::int64_t day = DaysFromCivil(year, 1, 1);
  switch (rule.kind) {
    case ChangeRule::Kind::kJulian:
      day += rule.day - 1;
      if (rule.day >= 60 && IsLeapYear(year)) ++day;
      break;
    case ChangeRule::Kind::kDayOfYear:
      day += rule.day;
      break;
    case ChangeRule::Kind::kMonthWeekDay: {
      static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      const std::int64_t first = DaysFromCivil(year, rule.month, 1);
      // 1970-01-01 was a Thursday.
      const std::int64_t weekday = ((first + 4) % 7 + 7) % 7;
      std::int64_t date = (rule.day - weekday + 7) % 7;
      const int length = kMonthDays[rule.month - 1] + (rule.month == 2 && IsLeapYear(year));
      for (int week = 1; week < rule.week && date + 7 < length; ++week)
        date += 7;
      day = first + date;
      break;
    }
  }
  return day * kSecondsPerDay + rule.timeOfDay - offset;
}

}  // namespace

ZoneRule ReadZoneRule(std::string_view text) {
  ZoneRule rule;
  RuleReader reader(text);
  if (!reader.Name() || !reader.Offset(rule.stdOffset, true)) {
    rule.stdOffset = 0;
    return rule;
  }
  rule.dstOffset = rule.stdOffset;
  rule.status = RuleStatus::kComplete;
  if (reader.AtEnd()) {
    if (!reader.Exact()) rule.status = RuleStatus::kUnusable;
    return rule;
  }
  // Read into a copy: nothing of a rule that fails later is used.
  ZoneRule dst = rule;
  dst.hasDst = true;
  bool complete = reader.Name();
  if (complete) {
    if (!reader.Offset(dst.dstOffset, false)) dst.dstOffset = dst.stdOffset + 3600;
    if (reader.AtEnd() || (reader.Peek() == ',' && reader.PeekAt(1) == '\0')) {
      dst.status = RuleStatus::kDefaultDates;
      reader.Skip();
    }
    complete = reader.Change(dst.start, true) && reader.Change(dst.end, false);
  }
  if (!complete || !reader.Exact()) {
    rule.status = RuleStatus::kUnusable;
    return rule;
  }
  return dst;
}

bool CLibraryAgrees(const ZoneRule& rule, bool withoutPosixRules) {
  switch (rule.status) {
    case RuleStatus::kComplete:
    case RuleStatus::kNotARule:
      return true;
    case RuleStatus::kDefaultDates:
      return withoutPosixRules;
    case RuleStatus::kUnusable:
      return false;
  }
  return false;
}

std::int64_t RuleOffset(const ZoneRule& rule, std::int64_t seconds) {
  if (!rule.hasDst) return rule.stdOffset;
  const std::int64_t year = CivilFromSeconds(seconds).year;
  const std::int64_t start = ChangeMoment(rule.start, year, rule.stdOffset);
  const std::int64_t end = ChangeMoment(rule.end, year, rule.dstOffset);
  const bool dst =
      start > end ? seconds < end || seconds >= start : seconds >= start && seconds < end;
  return dst ? rule.dstOffset : rule.stdOffset;
}

}  // namespace wavecast::logging::internal
