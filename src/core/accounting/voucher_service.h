#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/model/enums.h"
#include "core/model/voucher.h"
#include "core/util/clock.h"

namespace quellix {

class AccountingService;
class AuthService;
class LocalStorageService;

// Receipt, payment and contra vouchers: numbered from the organisation's voucher counter,
// posted with their two-line journal entry in one write transaction, voided by a reversal.
class VoucherService {
 public:
  static constexpr int64_t kPageSize = 20;

  VoucherService(std::shared_ptr<LocalStorageService> storage, std::shared_ptr<AccountingService> accounting,
                 std::shared_ptr<const AuthService> auth, const Clock& clock);

  // Numbers the voucher when its number is empty, posts and stores it. On success the voucher
  // carries its id, number and journal entry id; on failure nothing is stored and the voucher
  // is left as it was given.
  void createVoucher(Voucher& voucher);
  // Marks the voucher cancelled and posts the reversal of its entry, dated now.
  void voidVoucher(int64_t voucherId);

  // Page `page` (from 1) of the organisation's vouchers of that type that are not cancelled,
  // newest first; a non-empty search matches the number, the reference or the notes.
  std::vector<Voucher> getVouchers(const std::string& orgId, int64_t page, const std::optional<std::string>& search,
                                   VoucherType type) const;
  int64_t getVouchersCount(const std::string& orgId, const std::optional<std::string>& search, VoucherType type) const;

 private:
  VoucherQuery listQuery(const std::string& orgId, const std::optional<std::string>& search, VoucherType type) const;

  std::shared_ptr<LocalStorageService> storage_;
  std::shared_ptr<AccountingService> accounting_;
  std::shared_ptr<const AuthService> auth_;
  const Clock& clock_;
};

}  // namespace quellix
