/*
 * Keeps a line edit, a text buffer and a clear button in step. Typing and the clear button write
 * to the buffer and then call onChanged_, while text set on the buffer goes into the line edit
 * without that call. The buffer is either the caller's or one made here, and ownBuffer_ records
 * which.
 */
#include "app/kit/quell_search_field.h"

#include <QEvent>
#include <QHBoxLayout>

#include "app/kit/app_icons.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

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
  setWidgetStyleSheet(input_, QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 12px;"
                                             " padding: 12px 16px; } QLineEdit:focus { border: 1.5px solid %3; }")
                                  .arg(ThemeStyle::cssColor(theme.colors.surface),
                                       ThemeStyle::cssColor(withOpacity(theme.divider, 0.3)),
                                       ThemeStyle::cssColor(theme.colors.primary)));
  row->addWidget(input_);
  // The button is a child of the line edit and in no layout, so placeClear() positions it by hand.
  clear_ = new QToolButton(input_);
  clear_->setObjectName(QStringLiteral("searchClear"));
  clear_->setAutoRaise(true);
  setWidgetStyleSheet(clear_, QStringLiteral("QToolButton { border: none; background: transparent; }"));
  clear_->setCursor(Qt::PointingHandCursor);
  // Clicking the cross leaves the keyboard focus where it was.
  clear_->setFocusPolicy(Qt::NoFocus);
  // Set before setClearSize(), which draws the cross in this colour.
  crossColour_ = ThemeStyle::color(theme.colors.onSurfaceVariant);
  setClearSize(16);
  clear_->hide();
  input_->installEventFilter(this);

  // textEdited reports the user's edits but not setText(), so text set by code does not reach
  // onChanged_. The buffer is written first, so the callback finds the new text there.
  connect(input_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (buffer_) buffer_->setText(text);
    refreshClear();
    if (onChanged_) onChanged_(text);
  });
  // Text the screen sets or clears (a tab change emptying the search) shows or hides the cross too.
  connect(input_, &QLineEdit::textChanged, this, [this] { refreshClear(); });
  // clear() does not emit textEdited, so the buffer and the callback are served here.
  connect(clear_, &QToolButton::clicked, this, [this] {
    input_->clear();
    if (buffer_) buffer_->setText(QString());
    refreshClear();
    if (onChanged_) onChanged_(QString());
  });
  attach(buffer);
}

// Passing the current buffer again, or null while the field has its own, changes nothing.
void QuellSearchField::setBuffer(TextBuffer* buffer) {
  if (buffer && buffer == buffer_) return;
  if (!buffer && ownBuffer_) return;
  if (buffer_) {
    // A caller's buffer lives on after the switch and must no longer write into this field; only
    // an own buffer is deleted.
    disconnect(buffer_, nullptr, this, nullptr);
    if (ownBuffer_) delete buffer_.data();
  }
  attach(buffer);
}

void QuellSearchField::attach(TextBuffer* buffer) {
  ownBuffer_ = buffer == nullptr;
  buffer_ = buffer ? buffer : new TextBuffer(this);
  // The buffer's text wins over what the field showed before.
  if (input_->text() != buffer_->text()) input_->setText(buffer_->text());
  // The buffer is watched so that text set by the screen shows, and the clear button follows it.
  connect(buffer_, &TextBuffer::textChanged, this, [this](const QString& text) {
    // Typed text comes back through this signal. The comparison ends the loop there and spares the
    // cursor, which setText() would move to the end.
    if (input_->text() != text) input_->setText(text);
    refreshClear();
  });
  refreshClear();
}

void QuellSearchField::setClearSize(int pixels) {
  clear_->setIcon(appIcon(QStringLiteral("x"), crossColour_));
  clear_->setIconSize({pixels, pixels});
  // The button is 4 px larger than its icon: 16 gives 20.
  clear_->setFixedSize(pixels + 4, pixels + 4);
  placeClear();
}

bool QuellSearchField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == input_ && event->type() == QEvent::Resize) placeClear();
  return QWidget::eventFilter(watched, event);
}

void QuellSearchField::placeClear() {
  // Keeps 12 px to the right edge: in a field of 300 x 44, a 20 px button goes to x 268, y 12.
  clear_->move(input_->width() - clear_->width() - 12, (input_->height() - clear_->height()) / 2);
}

void QuellSearchField::refreshClear() {
  // With showClear_ off the cross stays hidden whatever the text. A visible 20 px cross reserves a
  // 24 px margin.
  const bool visible = showClear_ && !input_->text().isEmpty();
  if (visible) {
    placeClear();
    clear_->raise();
  }
  // Typed text stops short of the cross instead of running under it.
  input_->setTextMargins(0, 0, visible ? clear_->width() + 4 : 0, 0);
  clear_->setVisible(visible);
}

}  // namespace quellix::app
