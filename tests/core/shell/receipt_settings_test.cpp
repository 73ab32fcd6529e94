/*
 * Checks that the receipt printer size is loaded from preferences by its stored name, published to
 * listeners and written back, and that sizes map to page formats in points. A test and its
 * ProviderContainer share one in-memory preferences object, so stored text can be put in place
 * before the first read and inspected afterwards. A second container over the same object plays
 * the part of a restarted program.
 */
#include "core/platform/memory_preferences.h"
#include "core/shell/receipt_settings_notifier.h"
#include "core/util/error.h"

#include <gtest/gtest.h>

namespace quellix::testing {
namespace {

// The caller keeps its own handle to the same object, which is how a test can make writes fail or
// look at what was stored.
ProviderContainer containerWith(const std::shared_ptr<MemoryPreferences>& preferences) {
  return ProviderContainer({sharedPreferencesProvider.overrideWithValue(std::shared_ptr<Preferences>(preferences))});
}

TEST(ReceiptSettingsTest, StoredNamesReadExactlyOrFallBackToTheEightyMillimetreRoll) {
  struct Case {
    std::optional<std::string> stored;
    ReceiptPrinterSize expected;
  };
  // Names match exactly, case included: "A4" and "thermal58" are near misses and fall back just as
  // a missing entry does.
  const std::vector<Case> cases = {
      {std::nullopt, ReceiptPrinterSize::thermal80mm}, {"a4", ReceiptPrinterSize::a4},
      {"thermal58mm", ReceiptPrinterSize::thermal58mm}, {"A4", ReceiptPrinterSize::thermal80mm},
      {"", ReceiptPrinterSize::thermal80mm},           {"thermal58", ReceiptPrinterSize::thermal80mm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(none)"));
    auto preferences = std::make_shared<MemoryPreferences>();
    if (c.stored) preferences->setString(kReceiptPrinterSizeKey, *c.stored);
    ProviderContainer container = containerWith(preferences);
    EXPECT_EQ(container.read(receiptSettingsProvider), c.expected);
  }
}

TEST(ReceiptSettingsTest, ANewSizeIsSeenAtOnceAndLoadedAfterARestart) {
  auto preferences = std::make_shared<MemoryPreferences>();
  {
    // The inner scope ends this container before the restart check, so the last read has to come
    // from the stored text.
    ProviderContainer container = containerWith(preferences);
    std::vector<ReceiptPrinterSize> seen;
    Subscription s = container.listen(receiptSettingsProvider, [&](const ReceiptPrinterSize& size) {
      seen.push_back(size);
      // Readers see the size before it is written.
      EXPECT_FALSE(preferences->getString(kReceiptPrinterSizeKey).has_value());
    });
    container.notifier(receiptSettingsProvider).setSize(ReceiptPrinterSize::thermal58mm);
    EXPECT_EQ(seen, (std::vector<ReceiptPrinterSize>{ReceiptPrinterSize::thermal58mm}));
    // The current size again: written all the same.
    preferences->remove(kReceiptPrinterSizeKey);
    // With the entry removed first, its return proves a second write; otherwise the name from the
    // first call would still be there.
    container.notifier(receiptSettingsProvider).setSize(ReceiptPrinterSize::thermal58mm);
    EXPECT_EQ(preferences->getString(kReceiptPrinterSizeKey), "thermal58mm");
  }
  EXPECT_EQ(containerWith(preferences).read(receiptSettingsProvider), ReceiptPrinterSize::thermal58mm);
}

TEST(ReceiptSettingsTest, AFailedWriteReachesTheCallerAndKeepsTheSizeForThisRun) {
  auto preferences = std::make_shared<MemoryPreferences>();
  ProviderContainer container = containerWith(preferences);
  preferences->setFailing(true);
  // The size is published before the write is tried, so the exception leaves a4 in the provider
  // and nothing in the preferences.
  EXPECT_THROW(container.notifier(receiptSettingsProvider).setSize(ReceiptPrinterSize::a4), Error);
  EXPECT_EQ(container.read(receiptSettingsProvider), ReceiptPrinterSize::a4);
  EXPECT_FALSE(preferences->getString(kReceiptPrinterSizeKey).has_value());
}

TEST(ReceiptSettingsTest, PageFormatsInPoints) {
  // A point is 1/72 inch: 80 mm is 80 * 72 / 25.4 = 226.77, and the margin of 14.17 is 5 mm. A
  // roll has no fixed height.
  const ReceiptPageFormat roll80 = receiptPageFormat(ReceiptPrinterSize::thermal80mm);
  EXPECT_NEAR(roll80.width, 226.77, 0.005);
  EXPECT_FALSE(roll80.height.has_value());
  EXPECT_NEAR(roll80.margin, 14.17, 0.005);
  const ReceiptPageFormat roll58 = receiptPageFormat(ReceiptPrinterSize::thermal58mm);
  EXPECT_NEAR(roll58.width, 161.57, 0.005);  // a 58 mm roll prints 57 mm wide
  EXPECT_FALSE(roll58.height.has_value());
  // 210 by 297 mm with a 20 mm margin. A missing height would compare as 0 and fail the check
  // instead of throwing.
  const ReceiptPageFormat a4 = receiptPageFormat(ReceiptPrinterSize::a4);
  EXPECT_NEAR(a4.width, 595.28, 0.005);
  EXPECT_NEAR(a4.height.value_or(0), 841.89, 0.005);
  EXPECT_NEAR(a4.margin, 56.69, 0.005);
}

}  // namespace
}  // namespace quellix::testing
