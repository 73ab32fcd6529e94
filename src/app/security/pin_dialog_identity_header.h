#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

class QLabel;

namespace quellix::app {

struct ThemeData;

// Whose PIN a dialog asks for: the avatar (80 px, on the primary container), the name in bold
// and a badge under it, all centred.
class PinDialogIdentityHeader : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString avatarName;
    QString photoUrl;
    QString initialSource;
    QIcon icon;
    QString name;
    QWidget* badge = nullptr;
    int avatarSize = 80;
  };

  PinDialogIdentityHeader(const ThemeData& theme, Options options, QWidget* parent = nullptr);

  QLabel* nameLabel() const { return name_; }

 private:
  QLabel* name_ = nullptr;
};

}  // namespace quellix::app
