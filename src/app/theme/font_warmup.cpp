/*
 * Queues one font for each text style and weight, then draws the sample with one font per timer
 * turn to fill the toolkit's caches. start refills the queue and raises the generation number,
 * stepAfter sets a timer that remembers that number, and step draws one font and asks for the next
 * turn until the queue is empty.
 */
#include "app/theme/font_warmup.h"

#include <QImage>
#include <QPainter>
#include <QTimer>

#include "app/theme/theme_style.h"

namespace quellix::app {

namespace {

// The weights the screens set on the type scale's styles.
constexpr int kWeights[] = {400, 500, 600, 700};

// Both ends are included, and the 16-bit cast limits it to codes up to 0xFFFF; unassigned codes
// such as U+0984 are skipped.
QString blockOf(char32_t first, char32_t last) {
  QString letters;
  for (char32_t code = first; code <= last; ++code) {
    if (QChar::category(code) != QChar::Other_NotAssigned) letters += QChar(static_cast<char16_t>(code));
  }
  return letters;
}

}  // namespace

FontWarmup::FontWarmup(QObject* parent) : QObject(parent) {}

QString FontWarmup::sampleFor(const std::string& languageCode) {
  QString sample = QStringLiteral(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 .,:;!?'\"-+/*%()[]&@#");
  if (languageCode == "ne" || languageCode == "hi") sample += blockOf(0x0900, 0x097F);
  if (languageCode == "bn") sample += blockOf(0x0980, 0x09FF);
  if (languageCode == "es") sample += QStringLiteral("áéíóúñüÁÉÍÓÚÑ¿¡");
  return sample;
}

void FontWarmup::start(const TextTheme& textTheme, const QString& sample, int delayMs) {
  pending_.clear();
  for (const TextStyle* style : textTheme.styles()) {
    QFont font = ThemeStyle::font(*style);
    // Fifteen styles times four weights queue 60 fonts; the style's own weight is overwritten.
    for (const int weight : kWeights) {
      font.setWeight(static_cast<QFont::Weight>(weight));
      pending_.push_back(font);
    }
  }
  sample_ = sample;
  // Timers set earlier hold the old number and do nothing when they fire.
  ++generation_;
  stepAfter(delayMs);
}

void FontWarmup::stepAfter(int delayMs) {
  // With `this` as context, the timer's call is dropped once the object is destroyed.
  QTimer::singleShot(delayMs, this, [this, generation = generation_] {
    if (generation == generation_) step();
  });
}

void FontWarmup::step() {
  if (pending_.empty()) return;
  const QFont font = pending_.back();
  pending_.pop_back();
  // Drawn where the window draws: into an image of the same kind, so that the letters land in the
  // cache the window's painting reads.
  QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QPointF(0, 2), sample_);
  }
  if (!pending_.empty()) stepAfter(0);
}

}  // namespace quellix::app
