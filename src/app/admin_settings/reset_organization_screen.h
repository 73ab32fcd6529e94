#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/model/organization.h"
#include "core/util/subscription.h"

class QStackedWidget;
class QVBoxLayout;

namespace quellix::app {

class BusyOverlay;
class CustomButton;

// Wipes the organisation's business records on the server and here, within 90 days of its
// creation, after a PIN check, an offer to export first and a typed confirmation.
class ResetOrganizationScreen : public QWidget {
  Q_OBJECT

 public:
  explicit ResetOrganizationScreen(const ScreenContext& context, QWidget* parent = nullptr);
  ~ResetOrganizationScreen() override;

  void handleReset();

  bool isLoading() const { return isLoading_; }
  CustomButton* exportButton() const { return exportButton_; }
  CustomButton* resetButton() const { return resetButton_; }
  // "Reset window: 12 days remaining" or "Reset window expired".
  QString windowStatusText() const { return windowStatus_; }

 private:
  void rebuild();
  QWidget* buildPage(const Organization& organization);
  void askToExportFirst(const Organization& organization);
  void confirmWithoutExport(const Organization& organization);
  void confirmByName(const Organization& organization);
  void runReset(const Organization& organization);
  void setLoading(bool loading);

  ScreenContext context_;
  ThemeData theme_;
  QVBoxLayout* outer_ = nullptr;
  QWidget* page_ = nullptr;
  CustomButton* exportButton_ = nullptr;
  CustomButton* resetButton_ = nullptr;
  QString windowStatus_;
  bool canReset_ = false;
  bool isLoading_ = false;
  QPointer<BusyOverlay> overlay_;
  std::vector<Subscription> subscriptions_;
};

}  // namespace quellix::app
