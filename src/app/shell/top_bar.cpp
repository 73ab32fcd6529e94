#include "app/shell/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

#include "app/kit/app_icons.h"
#include "app/kit/kit_text.h"
#include "app/kit/kit_spinner.h"
#include "app/shell/catalogue_text.h"
#include "app/shell/theme_toggle_button.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"
#include "core/l10n/app_localizations.h"

namespace quellix::app {

namespace {

void toggleMaximized(QWidget* window) {
  if (window->isMaximized()) {
    window->showNormal();
  } else {
    window->showMaximized();
  }
}

}  // namespace

TopBar::TopBar(const ThemeData& theme, const AppLocalizations& l10n, QWidget* parent)
    : QWidget(parent), theme_(theme), l10n_(&l10n), dark_(theme.isDark()) {
  setObjectName(QStringLiteral("topBar"));
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(24, 0, 8, 1);
  row->setSpacing(0);

  back_ = iconButton(QStringLiteral("backButton"));
  connect(back_, &QToolButton::clicked, this, [this] { emit backRequested(backAction_); });
  row->addWidget(back_);
  backGap_ = new QWidget(this);
  backGap_->setFixedWidth(16);
  row->addWidget(backGap_);

  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("pageTitle"));
  title_->setTextFormat(Qt::PlainText);
  row->addWidget(title_);
  row->addStretch(1);

  profileSlot_ = new QHBoxLayout();
  profileSlot_->setSpacing(0);
  row->addLayout(profileSlot_);
  row->addSpacing(12);
  themeButton_ = new ThemeToggleButton(this);
  setUpIconButton(themeButton_, QStringLiteral("themeToggle"));
  connect(themeButton_, &QToolButton::clicked, this, &TopBar::themeToggleRequested);
  row->addWidget(themeButton_);
  row->addSpacing(8);

  sync_ = iconButton(QStringLiteral("syncButton"));
  sync_->setIconSize({22, 22});
  connect(sync_, &QToolButton::clicked, this, [this] {
    if (!syncing_) emit syncRequested();
  });
  row->addWidget(sync_);
  spinner_ = new KitSpinner(theme_.colors.primary, 20, 2, this);
  spinner_->setObjectName(QStringLiteral("syncProgress"));
  spinner_->hide();
  row->addWidget(spinner_);
  row->addSpacing(16);

  notificationSlot_ = new QHBoxLayout();
  notificationSlot_->setSpacing(0);
  row->addLayout(notificationSlot_);
  row->addSpacing(8);

  minimize_ = iconButton(QStringLiteral("minimizeButton"));
  maximize_ = iconButton(QStringLiteral("maximizeButton"));
  close_ = iconButton(QStringLiteral("closeButton"));
  connect(minimize_, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
  connect(maximize_, &QToolButton::clicked, this, [this] { toggleMaximized(window()); });
  // The window intercepts the close and runs the close-time backup first.
  connect(close_, &QToolButton::clicked, this, [this] { window()->close(); });
  for (QToolButton* button : {minimize_, maximize_, close_}) row->addWidget(button);

  setBackAction({});
  restyle();
}

QToolButton* TopBar::iconButton(const QString& objectName) {
  auto* button = new QToolButton(this);
  setUpIconButton(button, objectName);
  return button;
}

void TopBar::setUpIconButton(QToolButton* button, const QString& objectName) {
  button->setObjectName(objectName);
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setIconSize({20, 20});
  button->setFixedSize(36, 36);
}

void TopBar::setTitle(const QString& title) { title_->setText(title); }

void TopBar::setBackAction(const BackAction& action) {
  backAction_ = action;
  const bool shown = action.kind != BackAction::Kind::none;
  back_->setVisible(shown);
  backGap_->setVisible(shown);
  back_->setToolTip(action.kind == BackAction::Kind::backToLedger ? catalogueText(l10n_->backToLedger()) : catalogueText(l10n_->back()));
}

void TopBar::setDark(bool dark) {
  dark_ = dark;
  restyle();
}

void TopBar::setSyncing(bool syncing) {
  syncing_ = syncing;
  sync_->setVisible(!syncing);
  spinner_->setVisible(syncing);
}

void TopBar::setUploadProblem(const QString& reason) {
  if (reason == uploadProblem_) return;
  uploadProblem_ = reason;
  restyle();
}

void TopBar::applyLook(const ThemeData& theme, const AppLocalizations& l10n) {
  theme_ = theme;
  l10n_ = &l10n;
  dark_ = theme.isDark();
  setBackAction(backAction_);
  restyle();
}

void TopBar::restyle() {
  const QColor iconColour = ThemeStyle::color(theme_.colors.onSurface);
  back_->setIcon(appIcon(QStringLiteral("arrow-left"), iconColour));
  themeButton_->showLook(dark_, iconColour);
  themeButton_->setToolTip(dark_ ? catalogueText(l10n_->switchToLightMode()) : catalogueText(l10n_->switchToDarkMode()));
  if (uploadProblem_.isEmpty()) {
    sync_->setIcon(appIcon(QStringLiteral("cloud"), iconColour));
    sync_->setToolTip(catalogueText(l10n_->syncWithCloud()));
  } else {
    // The reason is the program's own sentence; the tool tip shows it as plain text.
    sync_->setIcon(appIcon(QStringLiteral("cloud-off"), ThemeStyle::color(theme_.colors.error)));
    sync_->setToolTip(catalogueText(l10n_->cloudUploadFailed(uploadProblem_.toStdString())).toHtmlEscaped());
  }
  spinner_->setColour(theme_.colors.primary);
  minimize_->setIcon(appIcon(QStringLiteral("minus"), iconColour));
  minimize_->setToolTip(catalogueText(l10n_->minimize()));
  maximize_->setIcon(appIcon(QStringLiteral("square"), iconColour));
  maximize_->setToolTip(catalogueText(l10n_->maximize()));
  close_->setIcon(appIcon(QStringLiteral("x"), iconColour));
  close_->setToolTip(catalogueText(l10n_->close()));
  setWidgetStyleSheet(close_,
                      QStringLiteral("QToolButton#closeButton:hover { background-color: rgba(244, 67, 54, 51); }"));

  QFont titleFont = ThemeStyle::font(theme_.textTheme.headlineSmall);
  titleFont.setBold(true);
  title_->setFont(titleFont);
  setKitTextColour(title_, theme_.textTheme.headlineSmall.color.value_or(theme_.colors.onSurface));
  update();
}

void TopBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ThemeStyle::color(theme_.scaffoldBackground));
  painter.fillRect(QRect(0, height() - 1, width(), 1), ThemeStyle::color(theme_.divider));
}

void TopBar::mousePressEvent(QMouseEvent* event) {
  // Buttons take their own presses; what reaches the bar itself drags the window.
  if (event->button() == Qt::LeftButton && !window()->isFullScreen()) {
    if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
  }
  QWidget::mousePressEvent(event);
}

void TopBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) toggleMaximized(window());
}

}  // namespace quellix::app
