#include <QFile>
#include <QLabel>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "../kit/kit_screenshot.h"
#include "app/inventory/product_import_wizard.h"
#include "app/kit/custom_button.h"
#include "core/inventory/import/libreoffice_workbook_fixture.h"
#include "core/model/product.h"
#include "core/storage/local_storage_service.h"
#include "file_dialog_probe.h"
#include "screen_test_environment.h"

namespace quellix::app {

namespace {

// Returns the path even when the file can't be opened; the failure then surfaces in the caller's
// later checks. The QFile closes as it goes out of scope, so the bytes are flushed before the path
// is used.
QString writeWorkbook(const QTemporaryDir& dir, const QString& name, std::string_view bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return path;
}

// Replaces the file dialog with a picker that answers at once, so pressing selectFile needs no
// native dialog. The path is captured by value and stays valid after the caller's string is gone.
// The result is null if the route shows some other screen.
ExcelImportWizard* openWizard(ScreenTestEnvironment& env, const QString& path) {
  auto* wizard = qobject_cast<ExcelImportWizard*>(env.open("/inventory/import"));
  if (wizard) wizard->setFilePicker([path](QWidget*) { return std::optional<QString>(path); });
  return wizard;
}

// A missing label gives an empty string, so a comparison with the expected text fails instead of
// dereferencing null.
QString labelText(QWidget* root, const QString& name) {
  auto* label = root->findChild<QLabel*>(name);
  return label ? label->text() : QString();
}

}  // namespace

// The import wizard over the seeded shop with a workbook LibreOffice wrote: preview, import,
// the outcome; a file that is no workbook; the template in the user's templates folder.
class ProductImportWizardScreenTest : public QObject {
  Q_OBJECT

 private slots:
  // "Select Excel File" opens the file dialog in the person's Documents folder, not in the
  // program's working folder.
  void theFileDialogOpensTheDocumentsFolder() {
    ScreenTestEnvironment env;
    DocumentsHome home;
    // Fetched directly, because openWizard would replace the picker and the real dialog would not
    // open.
    auto* wizard = qobject_cast<ExcelImportWizard*>(env.open("/inventory/import"));
    QVERIFY(wizard);
    auto* select = wizard->findChild<CustomButton*>(QStringLiteral("selectFile"));
    QVERIFY(select);
    QCOMPARE(folderOfFileDialogOpenedBy([&] { QTest::mouseClick(select, Qt::LeftButton); }), home.documents());
    env.settle();
    // A dialog that opened without a file being chosen must not move the wizard on.
    QCOMPARE(wizard->wizard().step(), ProductImportWizard::Step::selectFile);
  }

  void importsALibreOfficeWorkbook() {
    ScreenTestEnvironment env;
    QTemporaryDir dir;
    const QString path = writeWorkbook(dir, QStringLiteral("products.xlsx"), testing::libreOfficeProductsWorkbook());
    ExcelImportWizard* wizard = openWizard(env, path);
    QVERIFY(wizard);
    QCOMPARE(wizard->wizard().step(), ProductImportWizard::Step::selectFile);
    env.forEachLook(*wizard, QStringLiteral("product_import_select"), [&env, path] { return openWizard(env, path); });
    // The looks above may have opened the route again through the factory, so the pointer held
    // until now can't be relied on.
    wizard = qobject_cast<ExcelImportWizard*>(env.shownScreen());

    wizard->press(QStringLiteral("selectFile"));
    env.settle();
    QCOMPARE(wizard->wizard().step(), ProductImportWizard::Step::preview);
    QVERIFY(wizard->wizard().result().has_value());
    // Both rows of the workbook count as valid, and the valid rows give the button its number: 2
    // becomes "Import 2 Products".
    QCOMPARE(labelText(wizard->stepContent(), QStringLiteral("Total Rows")), QStringLiteral("2"));
    QCOMPARE(labelText(wizard->stepContent(), QStringLiteral("Valid")), QStringLiteral("2"));
    auto* importButton = wizard->stepContent()->findChild<CustomButton*>(QStringLiteral("import"));
    QVERIFY(importButton);
    QCOMPARE(importButton->label(), QStringLiteral("Import 2 Products"));
    for (const bool dark : {false, true}) {
      env.setDark(dark);
      // A reopened wizard has to be taken to the preview again, so the file is picked once for
      // each look.
      ExcelImportWizard* shot = openWizard(env, path);
      shot->press(QStringLiteral("selectFile"));
      env.settle();
      saveKitScreenshot(*shot, QStringLiteral("product_import_preview_") + (dark ? "dark" : "light"));
    }
    env.setDark(false);
    wizard = openWizard(env, path);
    wizard->press(QStringLiteral("selectFile"));
    env.settle();

    // The seeded shop may hold products of its own, so the import is judged by the difference: the
    // count before plus 2.
    const int64_t productsBefore = env.storage().database().collection<Product>().count();
    wizard->press(QStringLiteral("import"));
    env.settle();
    QCOMPARE(wizard->wizard().step(), ProductImportWizard::Step::finish);
    QCOMPARE(labelText(wizard->stepContent(), QStringLiteral("finishSuccess")),
             QStringLiteral("Successfully imported 2 products."));
    QCOMPARE(env.storage().database().collection<Product>().count(), productsBefore + 2);
    // A count alone would not show that the columns landed in the right fields, so one product is
    // matched on name, SKU and stock together, wherever it stands in the result.
    bool laptop = false;
    for (const Product& p : env.storage().database().collection<Product>().filter().findAll()) {
      laptop = laptop || (p.name == "Laptop Dell XPS 15" && p.sku == "DELL-XPS15-001" && p.currentStock == 10);
    }
    QVERIFY(laptop);
    saveKitScreenshot(*wizard, QStringLiteral("product_import_finish_light"));
    // The dark look over books of its own, where the workbook's products are new again.
    ScreenTestEnvironment darkEnv({.dark = true});
    ExcelImportWizard* dark = openWizard(darkEnv, path);
    dark->press(QStringLiteral("selectFile"));
    darkEnv.settle();
    dark->press(QStringLiteral("import"));
    darkEnv.settle();
    QCOMPARE(dark->wizard().step(), ProductImportWizard::Step::finish);
    saveKitScreenshot(*dark, QStringLiteral("product_import_finish_dark"));
  }

  void aFileThatIsNoWorkbookShowsItsError() {
    ScreenTestEnvironment env;
    QTemporaryDir dir;
    const QString path = writeWorkbook(dir, QStringLiteral("notes.xlsx"), "just some text");
    ExcelImportWizard* wizard = openWizard(env, path);
    wizard->press(QStringLiteral("selectFile"));
    env.settle();
    const QString error = labelText(wizard->stepContent(), QStringLiteral("previewError"));
    QVERIFY2(error.startsWith(QStringLiteral("Failed to parse Excel file: ")), qPrintable(error));
    // With nothing parsed there is nothing to import, so the button is absent altogether and not
    // merely disabled.
    QVERIFY(wizard->stepContent()->findChild<CustomButton*>(QStringLiteral("import")) == nullptr);
    env.forEachLook(*wizard, QStringLiteral("product_import_file_error"), [&env, path] {
      // The factory has to bring each new wizard to the error itself; without the press and the
      // settling the shot would show the first step.
      ExcelImportWizard* again = openWizard(env, path);
      again->press(QStringLiteral("selectFile"));
      env.settle();
      return again;
    });
  }

  void savesTheTemplateInTheUsersTemplatesFolder() {
    ScreenTestEnvironment env;
    // The empty path does no harm here: selectFile is not pressed, so the picker is not asked.
    ExcelImportWizard* wizard = openWizard(env, {});
    wizard->press(QStringLiteral("downloadTemplate"));
    env.settle();
    const std::filesystem::path file =
        env.storage().directories().getTemplatesDir(std::string("user-1")) / "product_import_template.xlsx";
    QVERIFY2(std::filesystem::exists(file), file.string().c_str());
    // Existence alone would let a file pass that was created but not written.
    QVERIFY(std::filesystem::file_size(file) > 0);
  }
};

}  // namespace quellix::app

// QTEST_MAIN supplies main with an application object, which widgets need. The .moc include after
// it is required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(quellix::app::ProductImportWizardScreenTest)
#include "product_import_wizard_test.moc"
