#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/custom_text_field.h"
#include "app/kit/searchable_dropdown.h"
#include "app/shell/screen_context.h"
#include "app/theme/theme_data.h"
#include "core/screens/inventory/stock_form_model.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quellix::app {

class CustomButton;
class TextBuffer;

// The frame of the four stock forms: a scrolling column of cards and fields drawn from the form's
// view state, and a bottom bar with the save button. Everything typed lives in the view state, so
// a change of theme or language draws the page again without losing it.
//
// A form builds its column in buildBody(). Parts that change with a choice sit in holders
// (holder(), fill()); a change refills them, never the widget whose signal caused it. The lists
// load on the first turn of the event loop after the page was made.
class StockFormPage : public QWidget, public RestylingScreen {
  Q_OBJECT

 public:
  explicit StockFormPage(const ScreenContext& context, QWidget* parent = nullptr);

  void applyContext(const ScreenContext& context) override;

  CustomButton* saveButton() const { return saveButton_; }
  // The save button's press: the fields' checks, the form's own refusals, then the posting.
  void save();

 protected:
  // The form's view state; the page reaches it only once the form is constructed.
  virtual StockFormModel& model() = 0;
  // The form's column, top to bottom, once the lists have loaded (or at once for a form that
  // shows no loading state).
  virtual void buildBody(QVBoxLayout* column) = 0;
  virtual QString saveLabel() const = 0;
  // Whether the page shows the loading indicator until its lists have loaded.
  virtual bool waitsForLists() const { return true; }

  // Draws the whole column again from the view state.
  void rebuild();
  // Loads the lists and draws the column, once; a form that shows no loading state calls it as
  // it is made, so that its column is drawn once, with its lists.
  void load();
  void showToast(const StockFormToast& toast);
  // A check the save runs first; a failing one shows its message under its field. The first field
  // that fails, in the column's order, is brought into view with the cursor in `focus`.
  void addCheck(QWidget* field, QWidget* focus, std::function<bool()> check) {
    checks_.push_back({field, focus, std::move(check)});
  }

  // Holders: an empty slot in the column whose content is replaced as a whole.
  QWidget* holder();
  // Replaces the holder's content; the old one goes at the next turn of the event loop.
  static void fill(QWidget* holder, QWidget* content);

  // Parts the forms share.
  QString text(std::string_view value) const;
  QLabel* label(const QString& value, const TextStyle& style, std::optional<int> weight, Argb colour) const;
  QWidget* helpBanner(const QString& icon, Argb colour, Argb tint, const QString& message) const;
  // A field's caption, optionally with a smaller line under it.
  QWidget* caption(const QString& title, const QString& subtitle = {}) const;
  QWidget* iconLabel(const QString& icon, Argb colour, int size = 20) const;
  // A field check over the view state's own check of the text.
  using TextCheck = std::function<std::optional<std::string>(std::string_view text)>;
  CustomTextField::Validator fieldCheck(TextCheck check) const;
  // A labelled number field: its edits keep the leading plain decimal and go to `onEdited`.
  CustomTextField* numberField(TextBuffer* buffer, const QString& hint, QWidget* prefix, QWidget* suffix,
                               CustomTextField::Validator validator, std::function<void(const QString&)> onEdited);
  // A text field of `lines` lines' height; a validator makes it one of the save's checks.
  CustomTextField* plainField(TextBuffer* buffer, const QString& hint, QWidget* prefix,
                              std::function<void(const QString&)> onEdited, int lines = 1,
                              CustomTextField::Validator validator = {});
  // The product field over the view state's options.
  SearchableDropdown* productField(const QString& hint, std::optional<std::size_t> value,
                                   std::function<void(std::optional<int>)> onChanged);
  // A searchable list of parties: its labels, subtitles and filter come from the view state.
  SearchableDropdown* partyField(const QStringList& labels, const QStringList& subtitles,
                                 SearchableDropdown::Filter filter, std::optional<std::size_t> value,
                                 const QString& hint, const QString& icon,
                                 std::function<void(std::optional<int>)> onChanged);
  // The chosen product: its initial in a round badge, its name and the lines under it.
  QWidget* productCard(const Product& product, const std::vector<std::pair<QString, Argb>>& lines,
                       QWidget* trailing = nullptr) const;
  QWidget* summaryCard(const StockFormSummary& summary, const QString& icon, Argb colour) const;
  // Two radio cards side by side, each a title over a subtitle; `chosen` is 0 or 1.
  QWidget* choiceCard(const QString& title, const QString& first, const QString& firstDetail, const QString& second,
                      const QString& secondDetail, int chosen, std::function<void(int)> onChoose) const;
  // "Specific Batches (Optional)" with its select or edit button and the box naming the picks.
  QWidget* batchCard(const QString& title, const QString& buttonLabel, const QString& picksText,
                     std::function<void()> onPick, std::function<void()> onClear) const;

  ScreenContext context_;
  ThemeData theme_;
  ProviderContainer& container_;

 private:
  void redrawSaveButton();

  QScrollArea* scroll_ = nullptr;
  QWidget* bottomBar_ = nullptr;
  CustomButton* saveButton_ = nullptr;
  struct Check {
    QWidget* field;
    QWidget* focus;
    std::function<bool()> passes;
  };
  std::vector<Check> checks_;
  bool loaded_ = false;
  bool posting_ = false;
};

}  // namespace quellix::app
