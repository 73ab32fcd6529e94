#include "app/accounting/ledger_ui_parts.h"

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <map>

#include "app/kit/app_icons.h"
#include "app/kit/custom_button.h"
#include "app/kit/kit_text.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "core/screens/pos/shown_failure_text.h"

namespace quellix::app {

namespace {

// The named pictures are drawn with the program's own line icons.
QString iconForLedgerPicture(const std::string& assetPath) {
  static const std::map<std::string, QString> names = {
      {"assets/ui_icons/accounting.png", QStringLiteral("book-open")},
      {"assets/ui_icons/journal_entries.png", QStringLiteral("notebook-tabs")},
      {"assets/ui_icons/global_transactions.png", QStringLiteral("arrow-left-right")},
      {"assets/ui_icons/billing.png", QStringLiteral("receipt")},
      {"assets/ui_icons/office.png", QStringLiteral("building-2")},
      {"assets/ui_icons/money.png", QStringLiteral("banknote")},
      {"assets/ui_icons/assets.png", QStringLiteral("wallet")},
      {"assets/ui_icons/liabilities.png", QStringLiteral("credit-card")},
      {"assets/ui_icons/equity.png", QStringLiteral("scale")},
      {"assets/ui_icons/income.png", QStringLiteral("trending-up")},
      {"assets/ui_icons/expenses.png", QStringLiteral("trending-down")},
  };
  const auto found = names.find(assetPath);
  return found != names.end() ? found->second : QStringLiteral("file");
}

// Keeps a floating button in the bottom right corner of its page.
class FloatingButtonPlacer : public QObject {
 public:
  FloatingButtonPlacer(QWidget* page, QWidget* button) : QObject(button), page_(page), button_(button) {
    page->installEventFilter(this);
    place();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == page_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) place();
    return false;
  }

 private:
  void place() {
    const QSize size = button_->sizeHint();
    button_->setGeometry(page_->width() - 24 - size.width(), page_->height() - 24 - size.height(), size.width(),
                         size.height());
    button_->raise();
  }
  QWidget* page_;
  QWidget* button_;
};

}  // namespace

QString LedgerUiParts::failureText(const std::exception_ptr& error, const AppLocalizations& l10n) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& failure) {
    return QStringLiteral("Exception: ") + QString::fromStdString(shownFailureText(failure, l10n));
  } catch (...) {
    return QStringLiteral("Exception: unknown error");
  }
}

QIcon LedgerUiParts::picture(const std::string& assetPath, const QColor& tint) {
  return appIcon(iconForLedgerPicture(assetPath), tint);
}

QPixmap LedgerUiParts::picturePixmap(const std::string& assetPath, const QColor& tint, int size) {
  return appIconPixmap(iconForLedgerPicture(assetPath), tint, size);
}

QLabel* LedgerUiParts::plainLabel(const QString& text, const TextStyle& style, int weight, Argb colour) {
  auto* label = WrappingLabel::unwrapped(text);
  label->setTextFormat(Qt::PlainText);
  applyKitText(label, style, weight, colour);
  return label;
}

CustomButton* LedgerUiParts::floatingButton(const ThemeData& theme, QWidget* page, const QString& label,
                                            std::function<void()> onPressed) {
  CustomButton::Options options;
  options.onPressed = std::move(onPressed);
  options.icon = appIcon(QStringLiteral("plus"), ThemeStyle::color(theme.colors.onPrimary));
  auto* button = new CustomButton(theme, label, options, page);
  button->setObjectName(QStringLiteral("floatingActionButton"));
  new FloatingButtonPlacer(page, button);
  return button;
}

Argb LedgerUiParts::smallTextColour(const ThemeData& theme) {
  return theme.textTheme.bodySmall.color.value_or(theme.colors.onSurfaceVariant);
}

}  // namespace quellix::app
