#pragma once

#include <QString>

#include "app/kit/quell_base_dialog.h"

class QLabel;
class QPushButton;

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

class QuellDialogOverlay;

// The card about the program's maker: logo, name, credit line, contact address and location,
// and the notices of the software the program is built with.
class AboutDeveloperDialog : public QuellBaseDialog {
  Q_OBJECT

 public:
  // `logoPath` is a resource or file; when it cannot be drawn a grey business icon stands in.
  AboutDeveloperDialog(const ThemeData& theme, const AppLocalizations& l10n,
                       const QString& logoPath = QStringLiteral(":/logo/quellix_logo.svg"), QWidget* parent = nullptr);

  static QuellDialogOverlay* open(QWidget* context, const ThemeData& theme, const AppLocalizations& l10n);

  // The notices of the libraries, then the full licences of the bundled fonts and icons.
  static QString licencesText();

  QLabel* logoLabel() const { return logo_; }
  bool showsFallbackLogo() const { return fallbackLogo_; }
  QPushButton* licencesButton() const { return licences_; }

 private:
  QLabel* logo_ = nullptr;
  QPushButton* licences_ = nullptr;
  bool fallbackLogo_ = false;
};

}  // namespace quellix::app
