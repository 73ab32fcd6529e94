#include "core/storage/formatting_providers.h"

#include <gtest/gtest.h>

#include "support/storage_fixture.h"

namespace quellix {
namespace {

TEST(FormattingProvidersTest, FollowTheOrganisation) {
  testing::StorageFixture fixture;
  ProviderContainer container({localStorageServiceProvider.overrideWithValue(fixture.servicePtr())});
  EXPECT_EQ(container.read(currencySymbolProvider), "रु ");
  EXPECT_EQ(container.read(orgMoneyFormattersProvider)->format(12.5), "रु 12.50");
  const DateTime day = DateTime::local(2023, 4, 14);
  EXPECT_EQ(container.read(orgDateFormattersProvider)->formatDate(day, "yyyy-MM-dd"), "2023-04-14");

  Organization org = fixture.organization();
  org.currency = "JPY";
  org.dateType = DateType::BS;
  fixture.service().saveOrganization(org);
  fixture.scheduler().runPending();
  EXPECT_EQ(container.read(orgMoneyFormattersProvider)->format(1234), "¥1,234");
  EXPECT_EQ(container.read(orgDateFormattersProvider)->formatDate(day, "yyyy-MM-dd"), "2080-01-01");
}

TEST(FormattingProvidersTest, NoOrganisationMeansNprAndAd) {
  testing::StorageFixture fixture(false);
  ProviderContainer container({localStorageServiceProvider.overrideWithValue(fixture.servicePtr())});
  EXPECT_EQ(container.read(currencySymbolProvider), "रु ");
  EXPECT_EQ(container.read(orgDateFormattersProvider)->formatDate(DateTime::local(2024, 1, 2), "yyyy-MM-dd"),
            "2024-01-02");
}

}  // namespace
}  // namespace quellix
