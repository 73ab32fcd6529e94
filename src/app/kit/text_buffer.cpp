#include "app/kit/text_buffer.h"

namespace quellix::app {

TextBuffer::TextBuffer(QObject* parent) : QObject(parent) {}

void TextBuffer::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  emit textChanged(text_);
}

}  // namespace quellix::app
