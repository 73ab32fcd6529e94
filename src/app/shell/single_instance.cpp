#include "app/shell/single_instance.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace quellix::app {

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerName() {
  return QStringLiteral("quellix-ledger-%1").arg(static_cast<qulonglong>(::getuid()));
}

bool SingleInstance::forwardToRunning(const QString& serverName, const QStringList& arguments, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(serverName);
  if (!socket.waitForConnected(timeoutMs)) return false;
  QByteArray message;
  {
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << arguments;
  }
  if (message.size() > kMaxMessageBytes) return false;
  QByteArray framed;
  {
    QDataStream stream(&framed, QIODevice::WriteOnly);
    stream << quint32(message.size());
  }
  framed += message;
  socket.write(framed);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  // The first instance answers with one byte once it took the arguments.
  if (!socket.waitForReadyRead(timeoutMs)) return false;
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::listen() {
  if (server_) return true;
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(serverName_)) {
    // A socket file left by a crashed instance answers no one: remove it and try once more.
    QLocalSocket probe;
    probe.connectToServer(serverName_);
    if (probe.waitForConnected(200)) {
      delete server_;
      server_ = nullptr;
      return false;
    }
    QLocalServer::removeServer(serverName_);
    if (!server_->listen(serverName_)) {
      delete server_;
      server_ = nullptr;
      return false;
    }
  }
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
  return true;
}

void SingleInstance::acceptConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (socket->bytesAvailable() < qint64(sizeof(quint32))) return;
      quint32 size = 0;
      {
        QDataStream peek(socket->peek(sizeof(quint32)));
        peek >> size;
      }
      if (size > kMaxMessageBytes) {
        socket->abort();
        return;
      }
      if (socket->bytesAvailable() < qint64(sizeof(quint32) + size)) return;
      socket->read(sizeof(quint32));
      QStringList arguments;
      QDataStream stream(socket->read(size));
      stream >> arguments;
      socket->write("1", 1);
      socket->flush();
      if (stream.status() == QDataStream::Ok) emit argumentsReceived(arguments);
    });
  }
}

}  // namespace quellix::app
