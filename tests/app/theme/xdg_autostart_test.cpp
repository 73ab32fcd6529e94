#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/theme/xdg_autostart.h"
#include "core/platform/faulty_file_system.h"
#include "core/platform/posix_file_system.h"
#include "core/platform/user_folders.h"

namespace quellix::app {

namespace {

std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

class XdgAutostartTest : public QObject {
  Q_OBJECT

 private slots:
  void enableWritesTheEntryAndDisableRemovesIt() {
    QTemporaryDir home;
    const auto folder = XdgAutostart::autostartFolderFor(std::filesystem::path(home.path().toStdString()) / ".config");
    PosixFileSystem files;
    XdgAutostart autostart(files, folder);
    autostart.setup("Quellix Ledger", "/opt/Quellix Ledger/quellix-ledger");

    QCOMPARE(autostart.entryPath(), folder / "quellix-ledger.desktop");
    QVERIFY(!autostart.isEnabled());
    autostart.disable();  // nothing to remove: no error

    autostart.enable();
    QVERIFY(autostart.isEnabled());
    const std::string text = readAll(autostart.entryPath());
    QVERIFY(text.starts_with("[Desktop Entry]\n"));
    QVERIFY(text.find("Type=Application\n") != std::string::npos);
    QVERIFY(text.find("Name=Quellix Ledger\n") != std::string::npos);
    QVERIFY(text.find("Exec=\"/opt/Quellix Ledger/quellix-ledger\"\n") != std::string::npos);
    autostart.enable();  // again: still one entry, replaced
    QCOMPARE(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    autostart.disable();
    QVERIFY(!autostart.isEnabled());
    QVERIFY(!std::filesystem::exists(autostart.entryPath()));
  }

  void entrySwitchedOffByTheDesktopCountsAsOff() {
    QTemporaryDir home;
    const std::filesystem::path folder = home.path().toStdString();
    PosixFileSystem files;
    XdgAutostart autostart(files, folder);
    autostart.setup("Quellix Ledger", "/usr/bin/quellix-ledger");
    const std::pair<const char*, bool> cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=x\n", true},
        {"[Desktop Entry]\nHidden=true\n", false},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled = false\n", false},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
        {"[Desktop Action x]\nHidden=true\n", true},
    };
    for (const auto& [text, enabled] : cases) {
      files.writeFileAtomically(autostart.entryPath(), text);
      QVERIFY2(autostart.isEnabled() == enabled, text);
    }
  }

  void execQuotingAndRefusedNamesAndPaths() {
    QCOMPARE(XdgAutostart::entryText("A", "/p/a\"b$c`d\\e 100%"),
             std::string("[Desktop Entry]\nType=Application\nVersion=1.0\nName=A\n"
                         "Exec=\"/p/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e 100%%\"\nTerminal=false\n"
                         "X-GNOME-Autostart-enabled=true\n"));
    QVERIFY_THROWS_EXCEPTION(std::exception, XdgAutostart::entryText("A", "/bin/app\nExec=/bin/evil"));
    QVERIFY_THROWS_EXCEPTION(std::exception, XdgAutostart::entryText("A\rB", "/bin/app"));

    PosixFileSystem files;
    XdgAutostart autostart(files, "/nonexistent");
    QVERIFY_THROWS_EXCEPTION(std::exception, autostart.enable());  // before setup
    QVERIFY_THROWS_EXCEPTION(std::exception, autostart.setup("", "/bin/app"));
    QVERIFY_THROWS_EXCEPTION(std::exception, autostart.setup("App", ""));

    QCOMPARE(XdgAutostart::defaultFolder(UserFolders::underRoot("/r")), std::filesystem::path("/r/config/autostart"));
    QCOMPARE(XdgAutostart::entryFileName("Quellix Ledger"), std::string("quellix-ledger.desktop"));
    QCOMPARE(XdgAutostart::entryFileName("  My../Shop  2 "), std::string("my-shop-2.desktop"));
    QCOMPARE(XdgAutostart::entryFileName("../"), std::string("app.desktop"));
  }

  void aFailedWriteLeavesThePreviousEntry() {
    QTemporaryDir home;
    const std::filesystem::path folder = home.path().toStdString();
    PosixFileSystem posix;
    FaultyFileSystem files(posix);
    XdgAutostart autostart(files, folder);
    autostart.setup("Quellix Ledger", "/usr/bin/quellix-ledger");
    files.writeFileAtomically(autostart.entryPath(), "[Desktop Entry]\nHidden=true\n");

    files.failWritesAfter(10);
    QVERIFY_THROWS_EXCEPTION(std::exception, autostart.enable());
    QCOMPARE(readAll(autostart.entryPath()), std::string("[Desktop Entry]\nHidden=true\n"));
    QVERIFY(!autostart.isEnabled());
    QCOMPARE(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  }
};

}  // namespace quellix::app

QTEST_GUILESS_MAIN(quellix::app::XdgAutostartTest)
#include "xdg_autostart_test.moc"
