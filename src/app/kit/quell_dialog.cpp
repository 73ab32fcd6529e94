#include "app/kit/quell_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "app/kit/app_icons.h"
#include "app/kit/app_toast_host.h"
#include "app/kit/content_scroll_area.h"
#include "app/kit/quell_base_dialog.h"
#include "app/kit/quell_dialog_metrics.h"
#include "app/kit/quell_dialog_overlay.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {

// The filled and the borderless button of the dialogs, in the application's button look.
QPushButton* filledButton(const QString& label, Argb fill, Argb content, const QString& name) {
  auto* button = new QPushButton(label);
  button->setObjectName(name);
  button->setCursor(Qt::PointingHandCursor);
  button->setProperty("fill", QVariant::fromValue(static_cast<uint>(fill)));
  setWidgetStyleSheet(button,
                      QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                                     " padding: 16px 24px; font-size: 16px; font-weight: 600; }")
                          .arg(ThemeStyle::cssColor(fill), ThemeStyle::cssColor(content)));
  return button;
}

QPushButton* textButton(const QString& label, Argb content, const QString& name) {
  auto* button = new QPushButton(label);
  button->setObjectName(name);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  setWidgetStyleSheet(button, QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                             " border-radius: 12px; padding: 16px 24px; font-size: 16px;"
                                             " font-weight: 600; }")
                                  .arg(ThemeStyle::cssColor(content)));
  return button;
}

QWidget* windowOf(QWidget* context) { return context ? context->window() : nullptr; }

// The alert-style box shared by the confirmation and information dialogs. Its width is the kit's
// (the content's own, within the alert bounds); its height is what the title, the whole message
// and the buttons take at that width, so the layer that places it gives it all the room the
// window has. What the window cannot hold scrolls, the message alone: the title and the buttons
// stay in view.
class AlertBox : public QFrame {
 public:
  AlertBox(const ThemeData& theme, const QString& title, const QString& message,
           const std::vector<QPushButton*>& buttons, int windowWidth) {
    setObjectName(QStringLiteral("quellAlertDialog"));
    setAttribute(Qt::WA_StyledBackground, true);
    setWidgetStyleSheet(this, QStringLiteral("QFrame#quellAlertDialog { background: %1; border-radius: 12px; }")
                                  .arg(ThemeStyle::cssColor(theme.colors.surface)));
    setMinimumWidth(QuellDialogMetrics::alertMinWidth());
    setMaximumWidth(QuellDialogMetrics::alertMaxWidth(windowWidth));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(24, 24, 24, 24);
    column_->setSpacing(16);
    title_ = new WrappingLabel(title);
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName(QStringLiteral("dialogTitle"));
    QuellBaseDialog::styleText(title_, theme.textTheme.titleLarge, 700, theme.colors.onSurface);
    column_->addWidget(title_);
    message_ = new WrappingLabel(message);
    message_->setTextFormat(Qt::PlainText);
    message_->setObjectName(QStringLiteral("dialogMessage"));
    QuellBaseDialog::styleText(message_, theme.textTheme.bodyMedium, 400, theme.colors.onSurface);
    scroll_ = new ContentScrollArea;
    scroll_->setObjectName(QStringLiteral("dialogMessageScroll"));
    setWidgetStyleSheet(scroll_,
                        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll_->setContent(message_);
    column_->addWidget(scroll_, 1);
    row_ = new QHBoxLayout;
    row_->setSpacing(8);
    row_->addStretch(1);
    for (QPushButton* button : buttons) row_->addWidget(button);
    column_->addLayout(row_);
  }

  bool hasHeightForWidth() const override { return true; }

  int heightForWidth(int width) const override {
    const QMargins margins = column_->contentsMargins();
    const int inner = std::max(1, width - margins.left() - margins.right());
    return margins.top() + title_->heightForWidth(inner) + column_->spacing() + message_->heightForWidth(inner) +
           column_->spacing() + row_->sizeHint().height() + margins.bottom();
  }

  QSize sizeHint() const override {
    // As wide as the widest of its parts wants (the message's own width, not its scroll bar's),
    // within the alert bounds.
    const QMargins margins = column_->contentsMargins();
    const int wanted = std::max({title_->sizeHint().width(), message_->sizeHint().width(), row_->sizeHint().width()}) +
                       margins.left() + margins.right();
    const int width = std::clamp(wanted, minimumWidth(), std::max(minimumWidth(), maximumWidth()));
    return {width, heightForWidth(width)};
  }

 protected:
  // The wheel turned over the title or beside the buttons scrolls the message too.
  void wheelEvent(QWheelEvent* event) override {
    QApplication::sendEvent(scroll_->verticalScrollBar(), event);
    event->accept();
  }

 private:
  QVBoxLayout* column_;
  WrappingLabel* title_;
  WrappingLabel* message_;
  ContentScrollArea* scroll_;
  QHBoxLayout* row_;
};

QFrame* alertBox(const ThemeData& theme, const QString& title, const QString& message,
                 const std::vector<QPushButton*>& buttons, int windowWidth) {
  return new AlertBox(theme, title, message, buttons, windowWidth);
}

}  // namespace

QuellDialogOverlay* QuellDialog::confirmation(QWidget* context, const QString& title, const QString& message,
                                              const QString& confirmLabel, ConfirmationOptions options,
                                              std::function<void(std::optional<bool>)> done) {
  QWidget* window = windowOf(context);
  if (!window) return nullptr;
  const ThemeData theme = AppToastHost::themeFor(window);
  QPushButton* cancel = textButton(options.cancelText, theme.colors.primary, QStringLiteral("dialogCancel"));
  QPushButton* confirm =
      options.isDestructive
          ? filledButton(confirmLabel, theme.colors.error, theme.colors.onError, QStringLiteral("dialogConfirm"))
          : filledButton(confirmLabel, theme.colors.primary, theme.colors.onPrimary, QStringLiteral("dialogConfirm"));
  QFrame* box = alertBox(theme, title, message, {cancel, confirm}, window->width());
  auto* overlay = new QuellDialogOverlay(context, box, [done = std::move(done)](std::optional<QVariant> answer) {
    if (!done) return;
    if (answer) {
      done(answer->toBool());
    } else {
      done(std::nullopt);
    }
  });
  QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->finish(QVariant(false)); });
  QObject::connect(confirm, &QPushButton::clicked, overlay, [overlay] { overlay->finish(QVariant(true)); });
  return overlay;
}

QuellDialogOverlay* QuellDialog::info(QWidget* context, const QString& title, const QString& message,
                                      std::function<void()> done) {
  QWidget* window = windowOf(context);
  if (!window) return nullptr;
  const ThemeData theme = AppToastHost::themeFor(window);
  QPushButton* ok = filledButton(QStringLiteral("OK"), theme.colors.primary, theme.colors.onPrimary,
                                 QStringLiteral("dialogConfirm"));
  QFrame* box = alertBox(theme, title, message, {ok}, window->width());
  auto* overlay = new QuellDialogOverlay(context, box, [done = std::move(done)](std::optional<QVariant>) {
    if (done) done();
  });
  QObject::connect(ok, &QPushButton::clicked, overlay, [overlay] { overlay->finish(std::nullopt); });
  return overlay;
}

QuellDialogOverlay* QuellDialog::selectionOfRows(QWidget* context, const QString& title, std::vector<SelectionRow> rows,
                                                 std::function<void(std::optional<size_t>)> done) {
  QWidget* window = windowOf(context);
  if (!window) return nullptr;
  const ThemeData theme = AppToastHost::themeFor(window);
  const Argb onSurface = theme.colors.onSurface;
  const Argb dimmed = withOpacity(onSurface, 0.6);

  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("quellSelectionDialog"));
  box->setAttribute(Qt::WA_StyledBackground, true);
  setWidgetStyleSheet(box, QStringLiteral("QFrame#quellSelectionDialog { background: %1; border-radius: 28px; }")
                               .arg(ThemeStyle::cssColor(theme.colors.surface)));
  box->setMaximumWidth(QuellDialogMetrics::selectionMaxWidth() + 48);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(24);
  auto* titleLabel = new WrappingLabel(title);
  titleLabel->setTextFormat(Qt::PlainText);
  titleLabel->setObjectName(QStringLiteral("dialogTitle"));
  TextStyle titleStyle = theme.textTheme.titleLarge;
  titleStyle.size = 22;
  QuellBaseDialog::styleText(titleLabel, titleStyle, 700, onSurface);
  column->addWidget(titleLabel);

  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("selectionList"));
  auto* listLayout = new QVBoxLayout(list);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(4);
  std::vector<QPushButton*> buttons;
  int widestRow = 0;
  for (const SelectionRow& row : rows) {
    auto* button = new QPushButton;
    button->setObjectName(QStringLiteral("selectionRow"));
    button->setProperty("selected", row.selected);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(48);
    setWidgetStyleSheet(button,
                        QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 12px;"
                                       " padding: 0px; text-align: left; }"
                                       " QPushButton:hover { background: %1; }"
                                       " QPushButton:pressed { background: %2; }")
                            .arg(ThemeStyle::cssColor(withOpacity(onSurface, 0.08)),
                                 ThemeStyle::cssColor(withOpacity(onSurface, 0.12))));
    auto* line = new QHBoxLayout(button);
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(12);
    const Argb colour = row.selected ? onSurface : dimmed;
    if (row.icon) {
      auto* icon = new QLabel;
      icon->setObjectName(QStringLiteral("selectionIcon"));
      icon->setPixmap(row.icon->pixmap(20, 20, row.selected ? QIcon::Normal : QIcon::Disabled));
      icon->setFixedSize(20, 20);
      line->addWidget(icon);
    }
    auto* label = new QLabel(row.label);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("selectionLabel"));
    TextStyle labelStyle = theme.textTheme.bodyLarge;
    labelStyle.size = 16;
    QuellBaseDialog::styleText(label, labelStyle, row.selected ? 600 : 400, colour);
    // A row may name something in its own script: a language's name.
    label->setFont(ThemeStyle::withScriptFace(label->font(), row.label));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(label, 1);
    if (row.selected) {
      auto* check = new QLabel(QStringLiteral("\u2713"));
      check->setObjectName(QStringLiteral("selectionCheck"));
      setWidgetStyleSheet(
          check,
          QStringLiteral("color: %1; font-size: 18px; background: transparent;").arg(ThemeStyle::cssColor(onSurface)));
      check->setAttribute(Qt::WA_TransparentForMouseEvents);
      line->addWidget(check);
    }
    widestRow = std::max(widestRow, line->sizeHint().width());
    listLayout->addWidget(button);
    buttons.push_back(button);
  }
  listLayout->addStretch(1);

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("selectionScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetStyleSheet(scroll,
                      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  scroll->setWidget(list);
  // Only the height the rows need, up to what the window leaves beside the title and padding.
  const int available = std::max(48, window->height() - 48 - 48 - titleLabel->sizeHint().height() - 24 - 48);
  scroll->setMaximumHeight(std::min(list->sizeHint().height() + 2, available));
  scroll->setMinimumHeight(std::min(list->sizeHint().height() + 2, available));
  // As wide as the longest row (a button does not ask for the room of the layout inside it), and
  // the bar's width beside it when the rows scroll.
  const bool scrolls = list->sizeHint().height() + 2 > available;
  scroll->setMinimumWidth(std::min(widestRow + (scrolls ? scroll->verticalScrollBar()->sizeHint().width() : 0),
                                   QuellDialogMetrics::selectionMaxWidth()));
  column->addWidget(scroll);

  auto* overlay = new QuellDialogOverlay(context, box, [done = std::move(done)](std::optional<QVariant> answer) {
    if (!done) return;
    if (answer) {
      done(static_cast<size_t>(answer->toULongLong()));
    } else {
      done(std::nullopt);
    }
  });
  for (size_t i = 0; i < buttons.size(); ++i) {
    QObject::connect(buttons[i], &QPushButton::clicked, overlay,
                     [overlay, i] { overlay->finish(QVariant::fromValue(static_cast<qulonglong>(i))); });
  }
  return overlay;
}

QuellDialogOverlay* QuellDialog::form(QWidget* context, const QString& title, QWidget* content,
                                      std::function<void()> onSave,
                                      std::function<void(std::optional<QVariant>)> done) {
  QWidget* window = windowOf(context);
  if (!window) return nullptr;
  const ThemeData theme = AppToastHost::themeFor(window);
  // The success colour is always set by the program's themes; a theme without it falls back to primary.
  const Argb saveFill = theme.customColors.success != 0 ? theme.customColors.success : theme.colors.primary;
  QPushButton* cancel = textButton(QStringLiteral("Cancel"), theme.colors.primary, QStringLiteral("dialogCancel"));
  QPushButton* save =
      filledButton(QStringLiteral("Save"), saveFill, theme.colors.onPrimary, QStringLiteral("dialogSave"));
  save->setIcon(appIcon(QStringLiteral("save"), ThemeStyle::color(theme.colors.onPrimary)));
  auto* frame = new QuellBaseDialog(title, content, {cancel, save}, theme);
  frame->fitTo(window->width());
  auto* overlay = new QuellDialogOverlay(context, frame, std::move(done));
  QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->finish(std::nullopt); });
  QObject::connect(save, &QPushButton::clicked, overlay, [onSave = std::move(onSave)] {
    if (onSave) onSave();
  });
  return overlay;
}

QuellDialogOverlay* QuellDialog::custom(QWidget* context, QWidget* dialog,
                                        std::function<void(std::optional<QVariant>)> done) {
  QWidget* window = windowOf(context);
  if (!window || !dialog) return nullptr;
  return new QuellDialogOverlay(context, dialog, std::move(done));
}

bool QuellDialog::close(QWidget* inside, std::optional<QVariant> answer) {
  QuellDialogOverlay* overlay = QuellDialogOverlay::containing(inside);
  if (!overlay) return false;
  overlay->finish(std::move(answer));
  return true;
}

}  // namespace quellix::app
