#pragma once

#include <QObject>
#include <QString>

namespace quellix::app {

// A text shared between a screen and the input that edits it; the screen may read or replace it at any time.
class TextBuffer : public QObject {
  Q_OBJECT

 public:
  explicit TextBuffer(QObject* parent = nullptr);

  const QString& text() const { return text_; }
  void setText(const QString& text);

 signals:
  void textChanged(const QString& text);

 private:
  QString text_;
};

}  // namespace quellix::app
