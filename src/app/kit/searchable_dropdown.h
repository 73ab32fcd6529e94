#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/searchable_dropdown_state.h"
#include "app/theme/theme_data.h"

namespace quellix::app {

// A type-to-filter picker for long lists of records, a form field whose value is the chosen item's index.
class SearchableDropdown : public QWidget {
  Q_OBJECT

 public:
  using Filter = std::function<bool(int index, const QString& typed)>;
  using Validator = std::function<std::optional<QString>(std::optional<int> value)>;

  struct Options {
    QStringList labels;
    QStringList subtitles;  // empty, or one per item (an empty one shows no second line)
    Filter filter;
    std::optional<int> value;
    std::function<void(std::optional<int>)> onChanged;
    Validator validator;
    QString hint;
    QWidget* prefix = nullptr;
    // For a list too long to hand over whole: the options of the typed text as item indices (at
    // most SearchableDropdownState::kMaxOptions, in order), asked at every edit; `itemLabel` and
    // `itemSubtitle` describe any index it gave. `labels`, `subtitles` and `filter` are then unused.
    std::function<std::vector<int>(const QString& typed)> lookup;
    std::function<QString(int index)> itemLabel;
    std::function<QString(int index)> itemSubtitle;
  };

  SearchableDropdown(const ThemeData& theme, Options options, QWidget* parent = nullptr);
  ~SearchableDropdown() override;

  // The screen's rebuild with a (possibly) different value; the typed text follows it.
  void setValue(std::optional<int> value);
  std::optional<int> value() const;
  // Run by the enclosing form only: shows the validator's message as the input's error.
  bool validate();

  QLineEdit* input() const { return input_; }
  QToolButton* clearButton() const { return clear_; }
  QListWidget* optionsList() const { return options_; }  // none while closed
  QLabel* errorLabel() const { return error_; }
  bool optionsOpen() const { return !options_.isNull(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onEdited(const QString& text);
  void choose(int index);
  void refreshOptions();
  void closeOptions();
  void refreshSuffix();
  // Sets a state of the outlined box ("focused", "error") and redraws its border.
  void markBox(const char* state, bool on);
  QString labelOf(std::optional<int> index) const;
  QString subtitleOf(int index) const;
  bool isItem(int index) const;

  ThemeData theme_;
  Options args_;
  SearchableDropdownState state_;
  QFrame* box_;
  QLineEdit* input_;
  QToolButton* clear_;
  QLabel* searchIcon_;
  QLabel* error_;
  QPointer<QListWidget> options_;
  std::vector<std::size_t> shown_;
};

}  // namespace quellix::app
