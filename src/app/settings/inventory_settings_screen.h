#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/model/product_category.h"
#include "core/util/subscription.h"

class QLineEdit;
class QStackedWidget;

namespace quellix {
class CustomUnitsDraft;
}

namespace quellix::app {

class QuellDialogOverlay;
class SettingsChipList;
class SettingsTile;

// The organisation's custom units (edited as a copy, stored on "Save") and its product
// categories (each addition and deletion stored at once).
class InventorySettingsScreen : public QWidget {
  Q_OBJECT

 public:
  explicit InventorySettingsScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~InventorySettingsScreen() override;

  SettingsTile* unitsTile() const { return units_; }
  SettingsTile* categoriesTile() const { return categories_; }

  // The dialogs; nothing opens without an organisation.
  void openUnitsDialog();
  void openCategoriesDialog();

  // What the open dialog shows, for its actions; null when it is closed.
  QuellDialogOverlay* dialog() const;
  QLineEdit* dialogInput() const;
  SettingsChipList* dialogChips() const;
  void addFromDialog();
  void removeFromDialog(int row);
  void saveDialog();

 private:
  enum class DialogKind { units, categories };

  void rebuild();
  QWidget* dialogContent(const QString& lead, const QString& hint, const QString& empty);
  void showUnits();
  void showCategories(const std::vector<ProductCategory>& categories);
  void closeDialog(bool saved);

  ScreenContext context_;
  ThemeData theme_;
  QStackedWidget* stack_ = nullptr;
  SettingsTile* units_ = nullptr;
  SettingsTile* categories_ = nullptr;
  std::vector<Subscription> subscriptions_;

  DialogKind kind_ = DialogKind::units;
  QPointer<QuellDialogOverlay> dialog_;
  QPointer<QLineEdit> input_;
  QPointer<SettingsChipList> chips_;
  QPointer<QWidget> emptyText_;
  std::unique_ptr<CustomUnitsDraft> draft_;
  std::string dialogOrgId_;
  std::vector<ProductCategory> shownCategories_;
  Subscription categoryWatch_;
  bool saving_ = false;
};

}  // namespace quellix::app
