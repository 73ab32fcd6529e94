#include <gtest/gtest.h>

#include "core/accounting/organization_reset_service.h"

namespace quellix {
namespace {

TEST(ResetWindowTest, OnlyAPlain200CountsAsTheServersReset) {
  EXPECT_EQ(resetReplyFailure(200, "{}"), std::nullopt);
  EXPECT_EQ(resetReplyFailure(202, R"({"error":"Org is locked"})"), "Org is locked");
  EXPECT_EQ(resetReplyFailure(204, ""), "Server validation failed.");
  EXPECT_EQ(resetReplyFailure(201, R"({"error":42})"), "Server validation failed.");
}

}  // namespace
}  // namespace quellix
