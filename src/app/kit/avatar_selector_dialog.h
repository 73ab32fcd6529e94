#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/quell_base_dialog.h"

namespace quellix::app {

class CustomButton;
class QuellDialogOverlay;

// "Choose Your Avatar": the six bundled avatars, three to a row. "Select" answers the chosen
// avatar's name, or an empty text when none is chosen (the caller then removes the avatar);
// "Cancel" and a click outside answer nothing.
//
//   AvatarSelectorDialog::open(this, profile.avatarPath, [](std::optional<QString> answer) {
//     if (!answer) return;                 // cancelled
//     save(answer->isEmpty() ? nullopt : *answer);
//   });
class AvatarSelectorDialog : public QuellBaseDialog {
  Q_OBJECT

 public:
  AvatarSelectorDialog(const ThemeData& theme, const QString& current, QWidget* parent = nullptr);

  static QuellDialogOverlay* open(QWidget* context, const QString& current,
                                  std::function<void(std::optional<QString>)> done);

  const QString& chosen() const { return chosen_; }
  // Chooses an avatar by name; an empty name clears the choice.
  void choose(const QString& name);

  // The grid is 500 wide whatever the window: wider than the shared dialogs' width rule.
  void fitTo(int windowWidth) override;

  QWidget* tile(int index) const { return tiles_.at(static_cast<size_t>(index)); }
  CustomButton* removeButton() const { return remove_; }
  CustomButton* cancelButton() const { return cancel_; }
  CustomButton* selectButton() const { return select_; }

 signals:
  void answered(std::optional<QString> answer);

 private:
  struct Parts {
    QWidget* content = nullptr;
    std::vector<QWidget*> tiles;
    CustomButton* remove = nullptr;
    CustomButton* cancel = nullptr;
    CustomButton* select = nullptr;
  };
  static Parts build(const ThemeData& theme);
  AvatarSelectorDialog(const ThemeData& theme, const QString& current, Parts parts, QWidget* parent);
  void refresh();

  QString chosen_;
  std::vector<QWidget*> tiles_;
  CustomButton* remove_ = nullptr;
  CustomButton* cancel_ = nullptr;
  CustomButton* select_ = nullptr;
};

}  // namespace quellix::app
