#pragma once

#include <QFrame>

#include "app/theme/theme_data.h"
#include "core/shell/update_prompt.h"

class QLabel;

namespace quellix::app {

class CustomButton;
class QuellDialogOverlay;

// "Update Available (v1.2.0)": the offer of a newer release, its notes when it has any, and
// "Download Update" (which hands only an https address to the browser). A mandatory update has
// no "Later", stays open after the download starts, and ignores clicks outside.
//
//   UpdateDialog::open(this, info);                   // opens the address with the desktop browser
//   UpdateDialog::open(this, info, fakeOpener);       // tests give their own opener
class UpdateDialog : public QFrame {
  Q_OBJECT

 public:
  UpdateDialog(const ThemeData& theme, AppUpdateInfo info, UpdatePrompt::OpenUrl openUrl, QWidget* parent = nullptr);

  static QuellDialogOverlay* open(QWidget* context, AppUpdateInfo info, UpdatePrompt::OpenUrl openUrl = {});

  // The desktop browser, as the prompt's opener.
  static UpdatePrompt::OpenUrl browserOpener();

  CustomButton* laterButton() const { return later_; }
  CustomButton* downloadButton() const { return download_; }
  QLabel* titleLabel() const { return title_; }
  QWidget* notesBox() const { return notes_; }

 signals:
  void closeRequested();

 private:
  void download();

  UpdatePrompt prompt_;
  UpdatePrompt::OpenUrl openUrl_;
  QLabel* title_ = nullptr;
  QWidget* notes_ = nullptr;
  CustomButton* later_ = nullptr;
  CustomButton* download_ = nullptr;
};

}  // namespace quellix::app
