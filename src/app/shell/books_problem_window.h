#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/theme/theme_data.h"
#include "core/screens/shell/books_problem.h"

class QLabel;
class QListView;
class QStringListModel;

namespace quellix::app {

class CustomButton;
class QuellBaseDialog;

// The window shown instead of the program when its books cannot be opened: what happened and
// where the file is, and the ways out that apply. It changes nothing itself; its owner acts on
// the person's choice.
class BooksProblemWindow : public QDialog {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void()> tryAgain;
    std::function<void(const std::filesystem::path& folder)> openFolder;
    std::function<void(const std::filesystem::path& backup)> restore;
    std::function<void()> quit;
  };

  BooksProblemWindow(std::unique_ptr<BooksProblemViewModel> model, const ThemeData& theme, Actions actions,
                     QWidget* parent = nullptr);
  ~BooksProblemWindow() override;

  const BooksProblemViewModel& model() const { return *model_; }
  // While a restore runs nothing can be chosen, and the window says it is working; after a
  // failed one its sentence shows.
  void setRestoring(bool restoring);
  void showRestoreFailure(const std::string& error);
  // Tried again and met `found`: the same cause is said to be still there.
  void triedAgain(BooksProblemKind found);

 protected:
  // Closing the window is quitting: the program cannot go on without its books.
  void reject() override;

 private:
  void updateButtons();
  // A line shown after the window was laid out: the window grows to take it (up to the screen's
  // height, beyond which the content scrolls) and the line is scrolled into view.
  void bringIntoView(QWidget* shown);

  std::unique_ptr<BooksProblemViewModel> model_;
  Actions actions_;
  QListView* backups_ = nullptr;
  QStringListModel* backupRows_ = nullptr;
  QLabel* restoreError_ = nullptr;
  QLabel* restoringText_ = nullptr;
  QWidget* busy_ = nullptr;
  QLabel* stillThere_ = nullptr;
  QuellBaseDialog* frame_ = nullptr;
  CustomButton* restore_ = nullptr;
  std::vector<CustomButton*> buttons_;
  bool restoring_ = false;
};

}  // namespace quellix::app
