#include "core/formatting/org_date_formatters.h"

#include <list>
#include <map>
#include <mutex>
#include <optional>

#include "core/calendar/bs_calendar.h"
#include "core/calendar/nepali_date_format.h"
#include "core/formatting/ad_date_format.h"
#include "core/util/error.h"

namespace quellix {

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// Lists format every row with the same few patterns; an ICU formatter costs far more to build
// than to use, so the last ones built are kept.
AdDateFormat cachedAdFormat(const std::string& pattern) {
  static std::mutex mutex;
  static std::map<std::string, AdDateFormat> cache;
  static std::list<std::string> order;
  constexpr size_t kLimit = 32;
  std::lock_guard<std::mutex> lock(mutex);
  if (auto found = cache.find(pattern); found != cache.end()) return found->second;
  AdDateFormat format(pattern);
  if (cache.size() >= kLimit) {
    cache.erase(order.front());
    order.pop_front();
  }
  cache.emplace(pattern, format);
  order.push_back(pattern);
  return format;
}

}  // namespace

std::string OrgDateFormatters::formatDate(const DateTime& date, std::string_view format) const {
  std::string pattern =
      AdDateFormat::isSkeletonName(format) ? AdDateFormat::patternForSkeleton(format) : std::string(format);
  if (dateType_ == DateType::BS) {
    std::string bsPattern = pattern;
    replaceAll(bsPattern, "EEEE", "EEE");
    replaceAll(bsPattern, "cccc", "ccc");
    const NepaliDateFormat bsFormat(bsPattern);
    std::optional<NepaliDateTime> bsDate;
    try {
      bsDate = safeToNepaliDateTime(date);
    } catch (const Error&) {
      // Outside the BS table: the AD form below still tells the user the date.
    }
    if (bsDate) return bsFormat.format(*bsDate);
  }
  return cachedAdFormat(pattern).format(date);
}

}  // namespace quellix
