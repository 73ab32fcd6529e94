#include "core/storage/connectivity_service.h"

#include <gtest/gtest.h>

#include "core/platform/fake_connectivity.h"
#include "core/storage/connectivity_probe.h"
#include "core/util/error.h"

namespace quellix {
namespace {

class FailingConnectivity final : public Connectivity {
 public:
  ConnectivityStatus status() const override { throw Error("The network state could not be read."); }
};

TEST(ConnectivityServiceTest, ThePlatformDecidesAndTheInterfacesOnlyWhenItCannotTell) {
  struct Case {
    ConnectivityStatus status;
    std::optional<bool> interfaces;
    bool expected;
  };
  const std::vector<Case> cases = {
      {ConnectivityStatus::online, false, true},          {ConnectivityStatus::offline, true, false},
      {ConnectivityStatus::unknown, true, true},          {ConnectivityStatus::unknown, false, false},
      {ConnectivityStatus::unknown, std::nullopt, true},
  };
  for (const auto& c : cases) {
    int probes = 0;
    ConnectivityService service(std::make_shared<FakeConnectivity>(c.status), [&] {
      ++probes;
      return c.interfaces;
    });
    EXPECT_EQ(service.hasConnection(), c.expected) << static_cast<int>(c.status);
    EXPECT_EQ(probes, c.status == ConnectivityStatus::unknown ? 1 : 0);
  }
  EXPECT_FALSE(ConnectivityService(std::make_shared<FailingConnectivity>(), [] { return true; }).hasConnection());
}

TEST(ConnectivityServiceTest, TheMachinesInterfacesCanBeRead) {
  EXPECT_TRUE(hasActiveNetworkInterface().has_value());
}

}  // namespace
}  // namespace quellix
