#pragma once

#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "app/theme/theme_data.h"

class QNetworkReply;

namespace quellix::app {

// A person's round picture, in this order of preference: one of the six bundled avatars (by its
// stored name), a photo from the network (an http or https address), the icon, the first
// character of the name in capitals, or "?" for an empty name. A photo that cannot be loaded
// falls back to the name's first character.
class AvatarDisplayWidget : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString avatarName;
    QString photoUrl;
    QString name;
    QIcon icon;
    std::optional<Argb> backgroundColor;  // the theme's primary container when not given
    std::optional<Argb> foregroundColor;  // the theme's on-primary container when not given
  };
  AvatarDisplayWidget(const ThemeData& theme, int diameter, Options options, QWidget* parent = nullptr);
  ~AvatarDisplayWidget() override;

  enum class Shows { avatar, photo, loadingPhoto, icon, letter };
  Shows shows() const;
  // The letter drawn when the picture is a letter: the name's first character in capitals, or "?".
  QString letter() const;

  // The first character a person's name is shown by (a whole grapheme, so a Devanagari
  // consonant keeps its vowel sign), in capitals; "?" for an empty name.
  static QString initialOf(const QString& name);

 signals:
  // The photo has loaded or failed; the picture is final.
  void photoSettled();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void loadPhoto();
  void drawCover(QPainter& painter, const QPixmap& picture) const;
  void drawLetterOrIcon(QPainter& painter) const;

  int diameter_;
  Options options_;
  QColor background_;
  QColor foreground_;
  QPointer<QNetworkReply> reply_;
  QPixmap photo_;
  bool photoFailed_ = false;
  qint64 received_ = 0;
  qint64 total_ = 0;
  int spin_ = 0;
  QTimer spinTimer_;
};

}  // namespace quellix::app
