#pragma once

#include <QWidget>

namespace quellix::app {

struct ThemeData;

// The opaque full-screen notice shown while a secure sign-out runs from the settings.
class SigningOutOverlay : public QWidget {
  Q_OBJECT

 public:
  SigningOutOverlay(const ThemeData& theme, const QString& backingUp, const QString& signingOut,
                    QWidget* parent = nullptr);
};

}  // namespace quellix::app
