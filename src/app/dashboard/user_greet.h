#pragma once

#include <QFrame>
#include <QString>
#include <QTimer>
#include <array>
#include <vector>

#include "app/theme/theme_data.h"
#include "core/state/state.h"
#include "core/util/date_time.h"

class QLabel;

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

// The dashboard's first card: the organisation's logo and name, a greeting by the time of day,
// today's date in the organisation's calendar and the calendar in use. A click on the greeting
// switches the organisation between AD and BS.
class UserGreet : public QFrame {
  Q_OBJECT

 public:
  UserGreet(ProviderContainer& container, const ThemeData& theme, const AppLocalizations& l10n,
            QWidget* parent = nullptr);

  QLabel* greetingLabel() const { return greeting_; }
  QLabel* subtitleLabel() const { return subtitle_; }
  QLabel* dateLabel() const { return date_; }
  QLabel* chipLabel() const { return chip_; }
  QLabel* nameLabel() const { return name_; }
  QLabel* logoLabel() const { return logo_; }
  QWidget* greetingBlock() const { return block_; }
  bool isCompact() const { return compact_; }
  // Whether the logo shows the organisation's own picture (else the building).
  bool showsOwnLogo() const { return ownLogo_; }

  // The calendar switch; does nothing while no organisation is loaded.
  void switchCalendar();
  // Takes the clock's time now (the one-second timer does the same).
  void tick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refresh();
  void applySizes();

  ProviderContainer& container_;
  ThemeData theme_;
  // The greetings of the three parts of the day, in the language the header was built in.
  std::array<QString, 3> greetings_;
  std::vector<Subscription> subscriptions_;
  QTimer timer_;
  DateTime now_;
  bool compact_ = false;
  bool ownLogo_ = false;
  QLabel* logo_ = nullptr;
  QLabel* name_ = nullptr;
  QWidget* line_ = nullptr;
  QWidget* block_ = nullptr;
  QLabel* greetingIcon_ = nullptr;
  QLabel* greeting_ = nullptr;
  QLabel* subtitle_ = nullptr;
  QLabel* calendarIcon_ = nullptr;
  QLabel* date_ = nullptr;
  QLabel* chip_ = nullptr;
  QLabel* swapIcon_ = nullptr;
  QLabel* picture_ = nullptr;
};

}  // namespace quellix::app
