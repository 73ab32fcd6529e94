#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <iterator>

#include "app/kit/wrapping_label.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

// A wrapped label keeps what its text measures, for itself and for every label made with the same
// settings: whatever changes its text, font, margins or style, it must answer exactly as a plain
// wrapped label made afresh with the same settings does
// (a plain label kept alive would not do: it keeps its own hints past a change of minimum width).
class WrappingLabelTest : public QObject {
  Q_OBJECT

  static void compareWithPlain(QLabel& plain, WrappingLabel& kept, const char* step) {
    for (const int width : {0, 40, 90, 160, 333, 800}) {
      if (plain.heightForWidth(width) != kept.heightForWidth(width)) {
        QFAIL(qPrintable(QStringLiteral("%1: height for %2 px is %3, a plain label says %4")
                             .arg(QLatin1String(step))
                             .arg(width)
                             .arg(kept.heightForWidth(width))
                             .arg(plain.heightForWidth(width))));
      }
    }
    QVERIFY2(plain.sizeHint() == kept.sizeHint(), step);
    QVERIFY2(plain.minimumSizeHint() == kept.minimumSizeHint(), step);
  }

 private slots:
  void initTestCase() { ThemeStyle::apply(AppTheme::lightTheme()); }

  void answersAsAPlainLabelAfterEachChange() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* kept = new WrappingLabel;
    layout->addWidget(kept);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    struct Step {
      const char* name;
      std::function<void(QLabel&)> change;
    };
    const Step steps[] = {
        {"short text", [](QLabel& l) { l.setText(QStringLiteral("Rent")); }},
        {"long text", [](QLabel& l) { l.setText(QStringLiteral("Capture quick thoughts and reminders as you go along")); }},
        {"Devanagari", [](QLabel& l) { l.setText(QStringLiteral("छिटो विचार र रिमाइन्डरहरू टिपेर राख्नुहोस्")); }},
        {"larger font",
         [](QLabel& l) {
           QFont font = l.font();
           font.setPixelSize(22);
           l.setFont(font);
         }},
        {"margins", [](QLabel& l) { l.setContentsMargins(12, 4, 12, 4); }},
        {"indent", [](QLabel& l) { l.setIndent(9); }},
        {"style sheet padding and font", [](QLabel& l) { l.setStyleSheet(QStringLiteral("padding: 6px; font-size: 15px;")); }},
        {"colour only", [](QLabel& l) { l.setStyleSheet(QStringLiteral("padding: 6px; font-size: 15px; color: red;")); }},
        {"minimum width", [](QLabel& l) { l.setMinimumWidth(120); }},
        {"rich text", [](QLabel& l) {
           l.setTextFormat(Qt::RichText);
           l.setText(QStringLiteral("<b>Net</b> profit for the whole of the year"));
         }},
        {"no wrapping", [](QLabel& l) { l.setWordWrap(false); }},
        {"ampersand", [](QLabel& l) {
           l.setTextFormat(Qt::PlainText);
           l.setText(QStringLiteral("Save && close the books for the whole of the year"));
         }},
        // With a buddy the ampersand is a mnemonic, and not drawn.
        {"buddy", [](QLabel& l) { l.setBuddy(l.parentWidget()); }},
    };
    for (std::size_t done = 0; done < std::size(steps); ++done) {
      steps[done].change(*kept);
      auto* plain = new QLabel;
      plain->setWordWrap(true);
      layout->addWidget(plain);
      for (std::size_t i = 0; i <= done; ++i) steps[i].change(*plain);
      QCoreApplication::processEvents();
      compareWithPlain(*plain, *kept, steps[done].name);
      // Asked again without a change: the kept answers.
      compareWithPlain(*plain, *kept, steps[done].name);
      // A second label with the same settings is answered from what the first measured.
      auto* twin = new WrappingLabel;
      layout->addWidget(twin);
      for (std::size_t i = 0; i <= done; ++i) steps[i].change(*twin);
      QCoreApplication::processEvents();
      compareWithPlain(*plain, *twin, steps[done].name);
      delete twin;
      delete plain;
    }
  }
};

}  // namespace quellix::app

QTEST_MAIN(quellix::app::WrappingLabelTest)
#include "wrapping_label_test.moc"
