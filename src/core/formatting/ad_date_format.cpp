#include "core/formatting/ad_date_format.h"

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>

#include <array>
#include <mutex>

#include "core/util/error.h"

namespace quellix {

namespace {

const icu::Locale& englishLocale() {
  static const icu::Locale locale("en_US");
  return locale;
}

// ICU's date-field letters; any other ASCII letter outside quotes is an error, which ICU itself
// would only report by printing nothing for it.
constexpr std::string_view kFieldLetters = "GyMdkHmsSEDFwWahKzYeugAZvcLQqVUOXxrbB";

void checkPattern(std::string_view pattern) {
  bool quoted = false;
  for (char c : pattern) {
    if (c == '\'') {
      quoted = !quoted;
      continue;
    }
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!quoted && letter && kFieldLetters.find(c) == std::string_view::npos) {
      throw Error("The date pattern \"" + std::string(pattern) + "\" cannot be read: the letter " +
                  std::string(1, c) + " is not a date field.");
    }
  }
  if (quoted) throw Error("The date pattern \"" + std::string(pattern) + "\" cannot be read: a quoted text is not closed.");
}

// The spaces ICU puts before AM/PM and inside ranges are narrow no-break spaces, which receipt
// fonts may lack; the program writes plain blanks.
std::string plainSpaces(std::string text) {
  for (std::string_view narrow : {std::string_view("\u202F"), std::string_view("\u2009")}) {
    for (size_t at = text.find(narrow); at != std::string::npos; at = text.find(narrow, at + 1)) {
      text.replace(at, narrow.size(), " ");
    }
  }
  return text;
}

}  // namespace

struct AdDateFormat::Impl {
  std::string pattern;
  std::mutex mutex;  // SimpleDateFormat keeps a working calendar and zone
  std::unique_ptr<icu::SimpleDateFormat> format;
  int64_t zoneOffsetSeconds = 0;
};

AdDateFormat::AdDateFormat(std::string_view pattern) : impl_(std::make_shared<Impl>()) {
  checkPattern(pattern);
  impl_->pattern = std::string(pattern);
  UErrorCode status = U_ZERO_ERROR;
  impl_->format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(impl_->pattern),
                                                          englishLocale(), status);
  if (U_FAILURE(status)) {
    throw Error("The date pattern \"" + impl_->pattern + "\" cannot be read: " + u_errorName(status) + ".");
  }
  impl_->format->adoptTimeZone(new icu::SimpleTimeZone(0, icu::UnicodeString(u"Local")));
}

AdDateFormat AdDateFormat::fromSkeleton(std::string_view skeleton) { return AdDateFormat(patternForSkeleton(skeleton)); }

std::string AdDateFormat::patternForSkeleton(std::string_view skeleton) {
  static std::mutex mutex;
  static std::unique_ptr<icu::DateTimePatternGenerator> generator;
  std::lock_guard<std::mutex> lock(mutex);
  UErrorCode status = U_ZERO_ERROR;
  if (!generator) {
    generator.reset(icu::DateTimePatternGenerator::createInstance(englishLocale(), status));
    if (U_FAILURE(status)) {
      generator.reset();
      throw Error(std::string("Date skeletons cannot be read: ") + u_errorName(status) + ".");
    }
  }
  const icu::UnicodeString best =
      generator->getBestPattern(icu::UnicodeString::fromUTF8(std::string(skeleton)), status);
  if (U_FAILURE(status)) {
    throw Error("The date skeleton \"" + std::string(skeleton) + "\" cannot be read: " + u_errorName(status) + ".");
  }
  std::string pattern;
  best.toUTF8String(pattern);
  return plainSpaces(std::move(pattern));
}

bool AdDateFormat::isSkeletonName(std::string_view text) {
  static constexpr std::array<std::string_view, 33> kNames = {
      "LLL",   "LLLL",  "Md",        "MEd",    "MMMd",   "MMMEd", "MMMMd",      "MMMMEEEEd", "QQQ",
      "QQQQ",  "yM",    "yMd",       "yMEd",   "yMMM",   "yMMMd", "yMMMEd",     "yMMMM",     "yMMMMd",
      "yMMMMEEEEd",     "yQQQ",      "yQQQQ",  "H",      "Hm",    "Hms",        "j",         "jm",
      "jms",   "jmv",   "jmz",       "jz",     "ms",     "EEEE",  "MMM"};
  for (std::string_view name : kNames) {
    if (name == text) return true;
  }
  return false;
}

std::string AdDateFormat::format(const DateTime& dateTime) const {
  const DateTime local = dateTime.toLocal();
  const int64_t offset = local.utcOffsetSeconds();
  icu::UnicodeString text;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // The zone follows the offset of this instant, so fields and zone letters match DateTime's.
    if (offset != impl_->zoneOffsetSeconds) {
      impl_->format->adoptTimeZone(
          new icu::SimpleTimeZone(static_cast<int32_t>(offset * 1000), icu::UnicodeString(u"Local")));
      impl_->zoneOffsetSeconds = offset;
    }
    impl_->format->format(static_cast<UDate>(local.millisecondsSinceEpoch()), text);
  }
  std::string out;
  text.toUTF8String(out);
  return plainSpaces(std::move(out));
}

const std::string& AdDateFormat::pattern() const { return impl_->pattern; }

}  // namespace quellix
