/*
 * Picks the regular and bold receipt fonts for a currency and returns them as a ready pair. The
 * currency code selects a face name, notoFiles() turns it into candidate paths, loadFamily()
 * registers the first file that works, and fontsOf() builds the two fonts from the family names.
 * Those names are held in function statics, each pair filled when a currency first needs it.
 */
#include "app/receipts/receipt_fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace quellix {

namespace {

// The family of the first font file that loads, else Helvetica (the writer's standard sans-serif).
QString loadFamily(const QStringList& files) {
  for (const QString& file : files) {
    const int id = QFontDatabase::addApplicationFont(file);
    // A negative id means the file is missing or is no usable font, so the next path is tried.
    if (id < 0) continue;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) return families.front();
  }
  return QStringLiteral("Helvetica");
}

QStringList notoFiles(const QString& face) {
  return {QStringLiteral("/usr/share/fonts/truetype/noto/") + face + QStringLiteral(".ttf"),
          QStringLiteral("/usr/share/fonts/opentype/noto/") + face + QStringLiteral(".otf")};
}

struct Families {
  QString regular;
  QString bold;
};

ReceiptFonts fontsOf(const Families& families) {
  ReceiptFonts fonts{QFont(families.regular), QFont(families.bold)};
  fonts.bold.setWeight(QFont::Bold);
  for (QFont* font : {&fonts.regular, &fonts.bold}) {
    // Design metrics: the receipt is measured and printed at the same resolution-free size.
    font->setHintingPreference(QFont::PreferNoHinting);
    font->setStyleStrategy(QFont::PreferOutline);
  }
  return fonts;
}

}  // namespace

ReceiptFonts ReceiptFonts::forCurrency(std::string_view currencyCode) {
  // Trimmed and upper-cased first, so " npr " picks the same fonts as "NPR".
  const QString code = QString::fromUtf8(currencyCode.data(), static_cast<qsizetype>(currencyCode.size())).trimmed().toUpper();
  if (code == QLatin1String("NPR") || code == QLatin1String("INR")) {
    static const Families devanagari{loadFamily(notoFiles(QStringLiteral("NotoSansDevanagari-Regular"))),
                                     loadFamily(notoFiles(QStringLiteral("NotoSansDevanagari-Bold")))};
    return fontsOf(devanagari);
  }
  static const Families latin{loadFamily(notoFiles(QStringLiteral("NotoSans-Regular"))),
                              loadFamily(notoFiles(QStringLiteral("NotoSans-Bold")))};
  return fontsOf(latin);
}

}  // namespace quellix
