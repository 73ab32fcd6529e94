/*
 * Declares a card that keeps its edits in a form object until they are saved. The public setters
 * are the same ones the widgets call, so code can drive the card as a user would, and the
 * accessors expose the widgets and the form for reading.
 */
#pragma once

#include <QWidget>

#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/screens/admin_settings/tax_settings_form.h"
#include "core/model/organization.h"

class QCheckBox;
class QLabel;

namespace quellix::app {

class CustomButton;
class CustomTextField;
class QuellDropdown;

// The tax card of the financial settings: switch, label, default rate and registration number,
// a worked preview on 1,000, and its own save of those four fields.
class TaxSettingsSection : public QWidget {
  Q_OBJECT

 public:
  TaxSettingsSection(const ScreenContext& context, const Organization& organization, QWidget* parent = nullptr);

  void setTaxEnabled(bool enabled);
  void chooseLabel(const std::string& label);
  void saveTaxSettings();

  const TaxSettingsForm& form() const { return form_; }
  QCheckBox* taxSwitch() const { return switch_; }
  CustomTextField* rateField() const { return rate_; }
  CustomTextField* numberField() const { return number_; }
  // Fetch this again after a save: each save replaces the button twice, so an older pointer goes
  // stale.
  CustomButton* saveButton() const { return save_; }
  QLabel* previewTaxLabel() const { return previewTaxLabel_; }
  QLabel* previewTaxAmount() const { return previewTax_; }
  QLabel* previewTotal() const { return previewTotal_; }

 private:
  void rebuildDetails();
  void refreshPreview();

  ScreenContext context_;
  ThemeData theme_;
  // The edited values, ahead of storage until the next successful save.
  TaxSettingsForm form_;
  bool isSaving_ = false;
  QCheckBox* switch_ = nullptr;
  QWidget* details_ = nullptr;
  // Replaced by chooseLabel, so it points to the current dropdown only.
  QuellDropdown* labelDropdown_ = nullptr;
  CustomTextField* rate_ = nullptr;
  CustomTextField* number_ = nullptr;
  QLabel* previewTaxLabel_ = nullptr;
  QLabel* previewTax_ = nullptr;
  QLabel* previewSubtotal_ = nullptr;
  QLabel* previewTotal_ = nullptr;
  CustomButton* save_ = nullptr;
};

}  // namespace quellix::app
