#include "app/kit/wrapping_label.h"
#include "app/shell/saving_dialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/kit/kit_spinner.h"
#include "app/shell/catalogue_text.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"

namespace quellix::app {

SavingDialog::SavingDialog(QWidget* window, const ThemeData& theme, const AppLocalizations& l10n,
                           std::function<void()> onCloseNow)
    : QWidget(window), l10n_(l10n) {
  setObjectName(QStringLiteral("savingDialog"));
  setGeometry(window->rect());
  window->installEventFilter(this);
  setFocusPolicy(Qt::StrongFocus);

  card_ = new QWidget(this);
  card_->setObjectName(QStringLiteral("savingDialogCard"));
  card_->setAttribute(Qt::WA_StyledBackground);
  setWidgetStyleSheet(
      card_, QStringLiteral("#savingDialogCard { background-color: %1; border-radius: 16px; }")
                 .arg(ThemeStyle::cssColor(theme.colors.surfaceContainerHighest.value_or(theme.colors.surface))));
  auto* column = new QVBoxLayout(card_);
  column->setContentsMargins(24, 24, 24, 16);
  column->setSpacing(16);
  auto* title = new QLabel(catalogueText(l10n.saving()), card_);
  QFont titleFont = ThemeStyle::font(theme.textTheme.titleLarge);
  title->setFont(titleFont);
  column->addWidget(title);
  auto* spinner = new KitSpinner(theme.colors.primary, 32, 3, card_);
  column->addWidget(spinner, 0, Qt::AlignHCenter);
  phase_ = new WrappingLabel(card_);
  phase_->setObjectName(QStringLiteral("savingPhase"));
  phase_->setAlignment(Qt::AlignCenter);
  phase_->setFixedWidth(280);
  column->addWidget(phase_, 0, Qt::AlignHCenter);
  closeNow_ = new QPushButton(catalogueText(l10n.closeNow()), card_);
  closeNow_->setObjectName(QStringLiteral("closeNowButton"));
  closeNow_->setFlat(true);
  closeNow_->hide();
  connect(closeNow_, &QPushButton::clicked, this, [onCloseNow = std::move(onCloseNow)] { onCloseNow(); });
  column->addWidget(closeNow_, 0, Qt::AlignRight);
  setState({});
  show();
  raise();
  setFocus();
}

void SavingDialog::setState(const SavingDialogState& state) {
  if (state.phase == "cloud") phase_->setText(catalogueText(l10n_.savingDataCloud()));
  else if (state.phase == "local") phase_->setText(catalogueText(l10n_.savingDataLocal()));
  else phase_->setText(catalogueText(l10n_.savingDataWait()));
  closeNow_->setVisible(state.closeNowVisible);
  card_->adjustSize();
  card_->move((width() - card_->width()) / 2, (height() - card_->height()) / 2);
}

bool SavingDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    card_->move((width() - card_->width()) / 2, (height() - card_->height()) / 2);
  }
  return QWidget::eventFilter(watched, event);
}

void SavingDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgba(0xBF000000));
}

void SavingDialog::keyPressEvent(QKeyEvent* event) { event->accept(); }

}  // namespace quellix::app
