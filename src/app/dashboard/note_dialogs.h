#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/dashboard/rounded_panel.h"
#include "app/theme/theme_data.h"
#include "core/formatting/org_date_formatters.h"
#include "core/model/note.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

class CustomButton;

// The six palette circles; the one equal to the current colour is ringed and checked.
class NoteColourPicker : public QWidget {
  Q_OBJECT

 public:
  NoteColourPicker(int64_t colour, std::function<void(int64_t)> onPick, QWidget* parent = nullptr);

  void setColour(int64_t colour);
  // The circle buttons, in palette order.
  const std::vector<QToolButton*>& circles() const { return circles_; }
  // The circle shown as chosen, or none when the colour is outside the palette.
  std::optional<size_t> selectedIndex() const;

 private:
  int64_t colour_;
  std::vector<QToolButton*> circles_;
};

// "New Note" and "Edit Note": the text, the pin toggle and the colour. Saving hands the typed
// values to `onSave`, which stores nothing for a blank text; the dialog closes either way.
class NoteEditorDialog : public RoundedPanel {
  Q_OBJECT

 public:
  struct Values {
    QString text;
    int64_t colour = 0;
    bool pinned = false;
  };
  // `onDelete` given: the edit dialog, with its delete button.
  NoteEditorDialog(const ThemeData& theme, const AppLocalizations& l10n, const QString& title, Values initial,
                   const QString& saveLabel, std::function<void(const Values&)> onSave,
                   std::function<void()> onDelete = {}, QWidget* parent = nullptr);

  const Values& values() const { return values_; }
  QPlainTextEdit* textField() const { return text_; }
  QToolButton* pinToggle() const { return pin_; }
  QToolButton* deleteButton() const { return delete_; }
  NoteColourPicker* colourPicker() const { return picker_; }
  CustomButton* saveButton() const { return save_; }
  CustomButton* cancelButton() const { return cancel_; }

 private:
  void showPin();

  Values values_;
  QPlainTextEdit* text_ = nullptr;
  QToolButton* pin_ = nullptr;
  QToolButton* delete_ = nullptr;
  NoteColourPicker* picker_ = nullptr;
  CustomButton* save_ = nullptr;
  CustomButton* cancel_ = nullptr;
  Argb pinColour_ = 0;
};

// A note shown large, in its colour, with its date and time; the pencil opens the editor.
class NoteViewDialog : public RoundedPanel {
  Q_OBJECT

 public:
  NoteViewDialog(const Note& note, const OrgDateFormatters& dates, std::function<void()> onEdit,
                 QWidget* parent = nullptr);

  QLabel* contentLabel() const { return content_; }
  QLabel* dateLabel() const { return date_; }
  QToolButton* editButton() const { return edit_; }
  QToolButton* closeButton() const { return close_; }

 private:
  QLabel* content_ = nullptr;
  QLabel* date_ = nullptr;
  QToolButton* edit_ = nullptr;
  QToolButton* close_ = nullptr;
};

}  // namespace quellix::app
