#pragma once

// What a person sees when a button opens a file dialog: the folder the dialog shows first. The
// dialog is closed unanswered once looked at.
//
//   DocumentsHome home;                                      // $HOME with a Documents folder
//   QCOMPARE(folderOfFileDialogOpenedBy([&] { button->click(); }), home.documents());

#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace quellix::app {

// The folder of the first file dialog shown while `press` runs (or within 5 s after it), or an
// empty text when none was shown.
QString folderOfFileDialogOpenedBy(const std::function<void()>& press);

// A home folder of the test's own, holding an empty "Documents" folder, for as long as it lives.
class DocumentsHome {
 public:
  DocumentsHome();
  ~DocumentsHome();
  DocumentsHome(const DocumentsHome&) = delete;
  DocumentsHome& operator=(const DocumentsHome&) = delete;

  QString documents() const;

 private:
  QTemporaryDir home_;
  QByteArray oldHome_;
  QByteArray oldConfig_;
};

}  // namespace quellix::app
