#pragma once

namespace quellix::accounts {

// The account groups and ledgers the engine knows by name. Names are matched exactly (case and
// spaces matter) within an organisation; the first match wins.

// Groups.
inline constexpr const char* kAssets = "Assets";
inline constexpr const char* kLiabilities = "Liabilities";
inline constexpr const char* kIncome = "Income";
inline constexpr const char* kExpenses = "Expenses";
inline constexpr const char* kEquity = "Equity";
inline constexpr const char* kCurrentAssets = "Current Assets";
inline constexpr const char* kCurrentLiabilities = "Current Liabilities";
inline constexpr const char* kIndirectExpenses = "Indirect Expenses";
inline constexpr const char* kSalesAccounts = "Sales Accounts";
inline constexpr const char* kAccountsReceivableGroup = "Accounts Receivable";
inline constexpr const char* kAccountsPayableGroup = "Accounts Payable";

// Ledgers of the default chart.
inline constexpr const char* kCash = "Cash";
inline constexpr const char* kSales = "Sales";
inline constexpr const char* kRetainedEarnings = "Retained Earnings";
inline constexpr const char* kSalaryExpense = "Salary Expense";
inline constexpr const char* kTdsPayable = "TDS Payable";
inline constexpr const char* kSalesDiscount = "Sales Discount";
inline constexpr const char* kSalesReturn = "Sales Return";
inline constexpr const char* kPurchaseReturn = "Purchase Return";

// Ledgers made the first time a posting needs them.
inline constexpr const char* kTaxReceivable = "Tax Receivable";
inline constexpr const char* kTaxPayable = "Tax Payable";
inline constexpr const char* kInventory = "Inventory";
inline constexpr const char* kCostOfGoodsSold = "Cost of Goods Sold";
inline constexpr const char* kAccountsReceivable = "Accounts Receivable";
inline constexpr const char* kAccountsPayable = "Accounts Payable";
inline constexpr const char* kOpeningBalanceEquity = "Opening Balance Equity";
inline constexpr const char* kSalesReturnsAndAllowances = "Sales Returns and Allowances";
inline constexpr const char* kGainOnPurchaseReturn = "Gain on Purchase Return";
inline constexpr const char* kLossOnPurchaseReturn = "Loss on Purchase Return";
inline constexpr const char* kInventoryAdjustmentGain = "Inventory Adjustment Gain";
inline constexpr const char* kInventoryShrinkage = "Inventory Shrinkage";
// Payroll's other deductions (loans, advances, contributions) owed on until paid over.
inline constexpr const char* kOtherDeductionsPayable = "Other Deductions Payable";

}  // namespace quellix::accounts
