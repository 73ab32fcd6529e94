#pragma once

#include <string>

#include "core/model/enums.h"

namespace quellix {

// The fixed texts of one voucher type on the voucher screens, and the type's place among the
// list's tabs (receipts, payments, contras).
struct VoucherTypeTexts {
  std::string title;            // "Record Receipt"
  std::string mainCaption;      // the cash or bank side
  std::string oppositeCaption;  // the other side

  static VoucherTypeTexts of(VoucherType type);

  // "receipt", "payment", "contra": the name the form's address carries.
  static std::string typeName(VoucherType type);
  // "Receipt", "Payment", "Contra".
  static std::string capitalizedTypeName(VoucherType type);
  // The voucher form for the type: "/vouchers/add?type=payment".
  static std::string formLocation(VoucherType type);
  // "Save Record Receipt".
  static std::string saveButtonLabel(VoucherType type);
  // "Record Receipt saved successfully".
  static std::string savedMessage(VoucherType type);

  static VoucherType typeOfTab(int tab);
  static int tabOfType(VoucherType type);
};

}  // namespace quellix
