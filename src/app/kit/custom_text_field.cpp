#include "app/kit/custom_text_field.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/kit_text.h"
#include "app/kit/wrapping_label.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

CustomTextField::CustomTextField(const ThemeData& theme, Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), buffer_(options_.buffer ? options_.buffer : new TextBuffer(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (!options_.label.isEmpty()) {
    label_ = new QLabel(options_.label);
    label_->setTextFormat(Qt::PlainText);
    applyKitText(label_, theme.textTheme.bodyMedium, 600, theme.colors.onSurface);
    column->addWidget(label_);
    column->addSpacing(8);
  }

  auto* box = new QFrame;
  box->setObjectName(QStringLiteral("textFieldBox"));
  setWidgetStyleSheet(
      box, QStringLiteral("QFrame#textFieldBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
               .arg(ThemeStyle::cssColor(theme.colors.surface), ThemeStyle::cssColor(withOpacity(theme.divider, 0.2))));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  if (options_.prefix) row->addWidget(options_.prefix);
  input_ = new QLineEdit;
  input_->setPlaceholderText(options_.hint);
  input_->setFont(ThemeStyle::font(theme.textTheme.bodyLarge));
  const int vertical = options_.dense ? 8 : 14;
  // The box draws the general border; the input keeps the focused and error borders of the input theme.
  setWidgetStyleSheet(input_,
                      QStringLiteral("QLineEdit { border-color: transparent; padding: %1px 16px; }").arg(vertical));
  QPalette palette = input_->palette();
  palette.setColor(QPalette::PlaceholderText, ThemeStyle::color(withOpacity(theme.colors.onSurface, 0.4)));
  input_->setPalette(palette);
  input_->setEchoMode(options_.obscure ? QLineEdit::Password : QLineEdit::Normal);
  input_->setAlignment(options_.alignment | Qt::AlignVCenter);
  if (options_.keyboard == KeyboardKind::number) {
    input_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  } else if (options_.keyboard == KeyboardKind::email) {
    input_->setInputMethodHints(Qt::ImhEmailCharactersOnly);
  }
  row->addWidget(input_, 1);
  if (options_.suffix) {
    row->addWidget(options_.suffix);
    row->addSpacing(12);
  }
  column->addWidget(box);

  error_ = new WrappingLabel;
  error_->setTextFormat(Qt::PlainText);
  error_->setObjectName(QStringLiteral("errorText"));
  applyKitText(error_, theme.textTheme.bodySmall, std::nullopt, theme.colors.error);
  error_->hide();
  column->addWidget(error_);

  if (!options_.helperText.isEmpty()) {
    column->addSpacing(6);
    auto* helper = new WrappingLabel(options_.helperText);
    helper->setTextFormat(Qt::PlainText);
    applyKitText(helper, theme.textTheme.bodySmall, std::nullopt, withOpacity(theme.colors.onSurface, 0.6));
    column->addWidget(helper);
  }

  accepted_ = buffer_->text();
  input_->setText(accepted_);
  connect(input_, &QLineEdit::textEdited, this, &CustomTextField::onEdited);
  connect(buffer_, &TextBuffer::textChanged, this, [this](const QString& text) {
    accepted_ = text;
    if (input_->text() != text) input_->setText(text);
  });
  connect(input_, &QLineEdit::returnPressed, this, [this] {
    if (options_.onSubmitted) options_.onSubmitted(input_->text());
  });
  if (options_.autofocus) QTimer::singleShot(0, input_, [input = input_] { input->setFocus(); });
}

void CustomTextField::onEdited(const QString& after) {
  QString kept = after;
  for (const InputFilter& filter : options_.inputFilters) kept = filter(accepted_, kept);
  if (kept != after) {
    // Keep the caret where the user was typing, as far as the kept text allows.
    const int cursor = input_->cursorPosition() - static_cast<int>(after.size() - kept.size());
    input_->setText(kept);
    input_->setCursorPosition(std::max(0, std::min(cursor, static_cast<int>(kept.size()))));
  }
  if (kept == accepted_) return;
  accepted_ = kept;
  buffer_->setText(kept);
  if (options_.onChanged) options_.onChanged(kept);
}

bool CustomTextField::validate() {
  const std::optional<QString> message = options_.validator ? options_.validator(input_->text()) : std::nullopt;
  error_->setText(message.value_or(QString()));
  error_->setVisible(message.has_value());
  input_->setProperty("error", message.has_value());
  input_->style()->unpolish(input_);
  input_->style()->polish(input_);
  return !message;
}

}  // namespace quellix::app
