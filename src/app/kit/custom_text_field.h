#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/text_buffer.h"
#include "app/theme/theme_data.h"

namespace quellix::app {

// The application's labelled text field. The text lives in the caller's buffer; errors show only when
// the form asks the field to validate.
class CustomTextField : public QWidget {
  Q_OBJECT

 public:
  enum class KeyboardKind { plain, email, number };
  // Given the text before and after an edit, the text to keep (the old one to refuse the edit).
  using InputFilter = std::function<QString(const QString& before, const QString& after)>;
  using Validator = std::function<std::optional<QString>(const QString& text)>;

  struct Options {
    QString label;
    QString hint;
    QString helperText;
    TextBuffer* buffer = nullptr;  // none: the field keeps its own
    Validator validator;
    bool obscure = false;
    KeyboardKind keyboard = KeyboardKind::plain;
    QWidget* prefix = nullptr;
    QWidget* suffix = nullptr;
    std::vector<InputFilter> inputFilters;
    std::function<void(const QString&)> onChanged;
    std::function<void(const QString&)> onSubmitted;
    bool dense = false;
    bool autofocus = false;
    Qt::Alignment alignment = Qt::AlignLeft;
  };

  CustomTextField(const ThemeData& theme, Options options, QWidget* parent = nullptr);

  // Runs the validator and shows its message under the input; true when there is none.
  bool validate();
  QString text() const { return input_->text(); }
  QLineEdit* input() const { return input_; }
  QLabel* labelView() const { return label_; }
  QLabel* errorLabel() const { return error_; }
  TextBuffer* buffer() const { return buffer_; }

 private:
  void onEdited(const QString& after);

  Options options_;
  TextBuffer* buffer_;
  QLineEdit* input_;
  QLabel* label_ = nullptr;
  QLabel* error_;
  QString accepted_;
};

}  // namespace quellix::app
