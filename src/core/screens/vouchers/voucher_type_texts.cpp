/*
 * Maps a voucher type to its wording, its name in the form's location and its tab number, and a
 * tab number back to a type. The longer texts are built from the title or the type name, so
 * changing one of those changes the button, message or location made from it. Each switch ends in
 * the receipt values, which also serve an enum value that matches no case.
 */
#include "core/screens/vouchers/voucher_type_texts.h"

#include <algorithm>

namespace quellix {

VoucherTypeTexts VoucherTypeTexts::of(VoucherType type) {
  switch (type) {
    case VoucherType::payment:
      return {"Record Payment", "Paid From (Cash/Bank)", "Paid To (Vendor/Expense)"};
    case VoucherType::contra:
      return {"Contra Voucher", "Transferred To (Cash/Bank)", "Transferred From (Cash/Bank)"};
    case VoucherType::receipt:
      break;
  }
  return {"Record Receipt", "Received Into (Cash/Bank)", "Received From (Customer/Income)"};
}

std::string VoucherTypeTexts::typeName(VoucherType type) {
  switch (type) {
    case VoucherType::payment:
      return "payment";
    case VoucherType::contra:
      return "contra";
    case VoucherType::receipt:
      break;
  }
  return "receipt";
}

std::string VoucherTypeTexts::capitalizedTypeName(VoucherType type) {
  std::string name = typeName(type);
  // Plain ASCII arithmetic: 'r' is 114, and 114 - 97 + 65 gives 82, 'R'. It needs a name that
  // starts with a lower-case letter.
  name.front() = static_cast<char>(name.front() - 'a' + 'A');
  return name;
}

std::string VoucherTypeTexts::formLocation(VoucherType type) { return "/vouchers/add?type=" + typeName(type); }

std::string VoucherTypeTexts::saveButtonLabel(VoucherType type) { return "Save " + of(type).title; }

std::string VoucherTypeTexts::savedMessage(VoucherType type) { return of(type).title + " saved successfully"; }

// Out-of-range tabs go to the nearest end: -1 gives receipt, 5 gives contra.
VoucherType VoucherTypeTexts::typeOfTab(int tab) {
  switch (std::clamp(tab, 0, 2)) {
    case 1:
      return VoucherType::payment;
    case 2:
      return VoucherType::contra;
    default:
      return VoucherType::receipt;
  }
}

// The inverse of typeOfTab for tabs 0 to 2; change both together.
int VoucherTypeTexts::tabOfType(VoucherType type) {
  switch (type) {
    case VoucherType::payment:
      return 1;
    case VoucherType::contra:
      return 2;
    case VoucherType::receipt:
      break;
  }
  return 0;
}

}  // namespace quellix
