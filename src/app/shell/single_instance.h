#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace quellix::app {

// One running program per user: a later start hands its arguments (a link of the program's URL
// scheme among them) to the first over a local socket only the user can open, and ends.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // Arguments beyond this many bytes are refused: nothing legitimate is that long.
  static constexpr qint64 kMaxMessageBytes = 64 * 1024;

  explicit SingleInstance(QString serverName, QObject* parent = nullptr);
  ~SingleInstance() override;

  // The socket name of this user's instance.
  static QString defaultServerName();

  // Hands `arguments` to a running instance; true when it took them.
  static bool forwardToRunning(const QString& serverName, const QStringList& arguments, int timeoutMs = 1000);

  // Starts listening as the first instance (clearing a socket left by a crashed one). False
  // when another instance listens already or the socket cannot be made.
  bool listen();

 signals:
  // Arguments another start handed over.
  void argumentsReceived(const QStringList& arguments);

 private:
  void acceptConnections();

  QString serverName_;
  QLocalServer* server_ = nullptr;
};

}  // namespace quellix::app
