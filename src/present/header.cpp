// Date lines of the header.
#include <string_view>

#include "present/doc.h"
#include "present/header.h"

namespace present {

namespace {

// One or two digits (or exactly two when fixed); advances s.
bool number(std::string_view& s, bool fixed, int* out) {
  // Tests the bound before the byte, so empty text or text ending after one digit reads as no
  // digit.
  auto digit = [&](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
  if (!digit(0)) return false;
  if (!digit(1)) {
    if (fixed) return false;
    *out = s[0] - '0';
    s.remove_prefix(1);
    return true;
  }
  *out = (s[0] - '0') * 10 + (s[1] - '0');
  s.remove_prefix(2);
  return true;
}

bool literal(std::string_view& s, std::string_view lit) {
  // A mismatch leaves s unmoved, which lets date() try one month name after another on the same
  // text.
  if (s.substr(0, lit.size()) != lit) return false;
  s.remove_prefix(lit.size());
  return true;
}

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool leapYear(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// "2 Jan 2006": day, month abbreviation, four-digit year, nothing after.
bool date(std::string_view s, Time* t) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int day = 0;
  if (!number(s, false, &day) || !literal(s, " ")) return false;
  int month = 0;
  for (int m = 0; m < 12; m++) {
    if (literal(s, months[m])) {
      month = m + 1;
      break;
    }
  }
  // A full month name fails here: once "Jan" is taken from "2 January 2006", a "u" follows where a
  // blank is needed.
  if (month == 0 || !literal(s, " ") || s.size() != 4) return false;
  int year = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    year = year * 10 + (c - '0');
  }
  // Makes 29 Feb 2024 valid and 29 Feb 2023 not.
  int monthDays = days[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
  if (day < 1 || day > monthDays) return false;
  t->year = year;
  t->month = month;
  t->day = day;
  return true;
}

}  // namespace

// Writes *out only on success, so a caller's value survives a line that is no date.
bool ParseTime(std::string_view text, Time* out) {
  Time t;
  std::string_view s = text;
  int hour = 0, minute = 0;
  // Consumes the copy s. For "2 Jan 2006" the 2 is read as an hour, the colon is missing, and the
  // date is then read afresh from text.
  if (number(s, false, &hour) && literal(s, ":") && number(s, true, &minute) && literal(s, " ")) {
    if (hour < 24 && minute < 60 && date(s, &t)) {
      t.hour = hour;
      t.minute = minute;
      t.set = true;
      *out = t;
      return true;
    }
    return false;
  }
  // A date alone is taken at 11:00 UTC, the same date in every time zone.
  if (!date(text, &t)) return false;
  t.hour = 11;
  t.set = true;
  *out = t;
  return true;
}

}  // namespace present
