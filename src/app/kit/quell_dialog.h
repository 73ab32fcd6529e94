#pragma once

#include <QIcon>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace quellix::app {

class QuellDialogOverlay;

// The shared dialogs. Each opens a modal layer over the window `context` sits in and reports its
// answer once through `done` when it closes; a click outside the dialog closes it with no answer.
// Each returns the layer so a caller may watch or close it.
class QuellDialog {
 public:
  struct ConfirmationOptions {
    QString cancelText = QStringLiteral("Cancel");
    bool isDestructive = false;
  };
  // One row of a selection dialog, already turned into text.
  struct SelectionRow {
    QString label;
    std::optional<QIcon> icon;
    bool selected = false;
  };

  // true from the confirm button, false from the cancel button, none when dismissed from outside.
  static QuellDialogOverlay* confirmation(QWidget* context, const QString& title, const QString& message,
                                          const QString& confirmLabel, ConfirmationOptions options,
                                          std::function<void(std::optional<bool>)> done);
  static QuellDialogOverlay* info(QWidget* context, const QString& title, const QString& message,
                                  std::function<void()> done = {});

  // The item tapped, or none when dismissed. The selected row is the one whose item equals
  // `selectedItem`; none of them when it is not among the items.
  template <class T>
  static QuellDialogOverlay* selection(QWidget* context, const QString& title, std::vector<T> items,
                                       std::function<QString(const T&)> labelOf, std::optional<T> selectedItem,
                                       std::function<std::optional<QIcon>(const T&)> iconOf,
                                       std::function<void(std::optional<T>)> done) {
    std::vector<SelectionRow> rows;
    rows.reserve(items.size());
    for (const T& item : items) {
      rows.push_back({labelOf(item), iconOf ? iconOf(item) : std::nullopt, selectedItem && item == *selectedItem});
    }
    return selectionOfRows(context, title, std::move(rows),
                           [items = std::move(items), done = std::move(done)](std::optional<size_t> index) {
                             if (!done) return;
                             if (index && *index < items.size()) {
                               done(items[*index]);
                             } else {
                               done(std::nullopt);
                             }
                           });
  }
  static QuellDialogOverlay* selectionOfRows(QWidget* context, const QString& title, std::vector<SelectionRow> rows,
                                             std::function<void(std::optional<size_t>)> done);

  // "Save" only runs `onSave`; the dialog stays open until something inside it calls close with
  // an answer, so a form can refuse to close while its input is invalid. "Cancel" answers none.
  static QuellDialogOverlay* form(QWidget* context, const QString& title, QWidget* content,
                                  std::function<void()> onSave,
                                  std::function<void(std::optional<QVariant>)> done);
  // Shows `dialog` as it is, over the dimmed window.
  static QuellDialogOverlay* custom(QWidget* context, QWidget* dialog,
                                    std::function<void(std::optional<QVariant>)> done);

  // Closes the innermost dialog holding `inside` with `answer`; false when it is in none.
  static bool close(QWidget* inside, std::optional<QVariant> answer = std::nullopt);
};

}  // namespace quellix::app
