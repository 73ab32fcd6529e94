#include "app/kit/quell_search_field.h"

#include <QHBoxLayout>

#include "app/kit/app_icons.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

QuellSearchField::QuellSearchField(const ThemeData& theme, const QString& hint,
                                   std::function<void(const QString&)> onChanged, TextBuffer* buffer, bool showClear,
                                   QWidget* parent)
    : QWidget(parent), onChanged_(std::move(onChanged)), showClear_(showClear) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  input_ = new QLineEdit;
  input_->setPlaceholderText(hint);
  input_->addAction(appIcon(QStringLiteral("search"), ThemeStyle::color(theme.colors.onSurfaceVariant)),
                    QLineEdit::LeadingPosition);
  input_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 12px;"
                                       " padding: 12px 16px; } QLineEdit:focus { border: 1.5px solid %3; }")
                            .arg(ThemeStyle::cssColor(theme.colors.surface),
                                 ThemeStyle::cssColor(withOpacity(theme.divider, 0.3)),
                                 ThemeStyle::cssColor(theme.colors.primary)));
  row->addWidget(input_);
  clear_ = new QToolButton(input_);
  clear_->setText(QStringLiteral("\u2715"));
  clear_->setFixedSize(16, 16);
  clear_->setCursor(Qt::PointingHandCursor);
  clear_->setFocusPolicy(Qt::NoFocus);
  clear_->hide();

  connect(input_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (buffer_) buffer_->setText(text);
    refreshClear();
    if (onChanged_) onChanged_(text);
  });
  connect(clear_, &QToolButton::clicked, this, [this] {
    input_->clear();
    if (buffer_) buffer_->setText(QString());
    refreshClear();
    if (onChanged_) onChanged_(QString());
  });
  attach(buffer);
}

void QuellSearchField::setBuffer(TextBuffer* buffer) {
  if (buffer && buffer == buffer_) return;
  if (!buffer && ownBuffer_) return;
  if (buffer_) {
    disconnect(buffer_, nullptr, this, nullptr);
    if (ownBuffer_) delete buffer_.data();
  }
  attach(buffer);
}

void QuellSearchField::attach(TextBuffer* buffer) {
  ownBuffer_ = buffer == nullptr;
  buffer_ = buffer ? buffer : new TextBuffer(this);
  if (input_->text() != buffer_->text()) input_->setText(buffer_->text());
  // The buffer is watched so that text set by the screen shows, and the clear button follows it.
  connect(buffer_, &TextBuffer::textChanged, this, [this](const QString& text) {
    if (input_->text() != text) input_->setText(text);
    refreshClear();
  });
  refreshClear();
}

void QuellSearchField::refreshClear() {
  const bool visible = showClear_ && !input_->text().isEmpty();
  if (visible) {
    clear_->move(input_->width() - clear_->width() - 12, (input_->height() - clear_->height()) / 2);
    clear_->raise();
  }
  clear_->setVisible(visible);
}

}  // namespace quellix::app
