#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/inventory/batch_pick.h"
#include "core/inventory/batch_selection.h"
#include "core/model/product.h"
#include "core/screens/pos/batch_choice.h"

namespace quellix {

class AppLocalizations;

enum class StockFormToastKind { success, error, warning, info };

struct StockFormToast {
  StockFormToastKind kind = StockFormToastKind::info;
  std::string text;

  bool operator==(const StockFormToast&) const = default;
};

// What a press of a form's save button ends in: the toast to show, if any, and whether the page
// closes (with the result true).
struct StockFormOutcome {
  std::optional<StockFormToast> toast;
  bool close = false;

  bool operator==(const StockFormOutcome&) const = default;
};

// One line of a form's summary card: the label on the left, the value on the right.
struct StockFormRow {
  std::string label;
  std::string value;

  bool operator==(const StockFormRow&) const = default;
};

// A summary card: its heading, its rows, and the bold row under the divider.
struct StockFormSummary {
  std::string heading;
  std::vector<StockFormRow> rows;
  StockFormRow closing;
};

// What the four stock forms share: how their number fields read and write numbers, their field
// checks, the product options of their product field and the text of a failed save.
namespace stockform {

// The leading part of `text` that is digits, at most one point and at most two digits after it;
// what a quantity or amount field keeps of an edit ("12.345" keeps "12.34", "-5" keeps "").
std::string keepDecimalInput(std::string_view text);
// A field's text as a number: none when it is empty or not a plain decimal.
std::optional<double> numberOf(std::string_view text);
// The same, 0 when it does not read.
double numberOrZero(std::string_view text);
// Quantities that are not money: the shortest text that reads back, always with a fraction ("5.0").
std::string plainNumber(double value);
std::string twoDecimals(double value);

// A required field whose number must be above 0: `empty` for no text, `invalid` for the rest.
std::optional<std::string> positiveNumberError(std::string_view text, std::string_view empty, std::string_view invalid);
// A required field whose number may be 0 but not below.
std::optional<std::string> nonNegativeNumberError(std::string_view text, std::string_view empty,
                                                  std::string_view invalid);

// The trimmed text, or none when nothing but blanks is left.
std::optional<std::string> trimmedOrNone(std::string_view text);

// "Stock: <stock> <unit> - SKU: <sku>", the second line of a product option.
std::string productOptionSubtitle(const Product& product, const AppLocalizations& l10n);
// Whether the typed text occurs in the product's name or SKU, ignoring letter case.
bool productMatches(const Product& product, std::string_view typed);

// The picks as the stock engine takes them, in the order they were picked. A return or an
// adjustment counts in the product's base unit, so the quantities pass unchanged.
std::vector<BatchPick> batchPicksOf(const std::vector<BatchSelection>& picks);
double totalOf(const std::vector<BatchSelection>& picks);
// The batch picker as a return or an adjustment opens it: any positive total will do, the
// quantity typed so far is the target of its FIFO fill, and the last picks are shown again.
BatchChoice::Options openQuantityPicker(std::string_view quantityText, const std::vector<BatchSelection>& picks);

// The text a failed save shows after "Error: ": "Exception: " and the failure's sentence.
std::string failureText(const std::exception_ptr& error);

}  // namespace stockform

}  // namespace quellix
