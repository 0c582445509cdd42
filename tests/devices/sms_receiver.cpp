// Stands in for the sender program in the tests of the SMS hand-off. It takes
// its settings from the environment, since the desk program starts it with
// nothing but the start argument:
//
//   SMS_RECEIVER_SOCKET  the name to listen on
//   SMS_RECEIVER_OUT     the file it appends what it received to
//   SMS_RECEIVER_COUNT   messages to take before it ends (default 1)
//   SMS_RECEIVER_READY   when set, it prints "ready" on standard output once
//                        it listens
//
// It appends "started <arguments> in <working folder>" when it starts, then
// per message "line <the line as received>", and after the bulk signal the
// recipient list of its working folder as it found it, between "list" and
// "end". It answers "OK" once that is written, and ends after 30 s at the
// latest.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

void append(const QString &fileName, const QByteArray &bytes)
{
    QFile out(fileName);
    if (out.open(QIODevice::WriteOnly | QIODevice::Append))
        out.write(bytes);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString name = qEnvironmentVariable("SMS_RECEIVER_SOCKET");
    const QString outFile = qEnvironmentVariable("SMS_RECEIVER_OUT");
    const int count = qEnvironmentVariableIntValue("SMS_RECEIVER_COUNT") > 0
                          ? qEnvironmentVariableIntValue("SMS_RECEIVER_COUNT")
                          : 1;
    if (name.isEmpty() || outFile.isEmpty())
        return 2;

    QStringList args = app.arguments();
    args.removeFirst();
    append(outFile, (u"started "_s + args.join(u' ') + u" in "_s + QDir::currentPath() + u'\n').toUtf8());

    QLocalServer::removeServer(name);
    QLocalServer server;
    if (!server.listen(name))
        return 3;
    if (qEnvironmentVariableIsSet("SMS_RECEIVER_READY")) {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    }

    const QDeadlineTimer deadline(30000);
    for (int taken = 0; taken < count;) {
        if (!server.waitForNewConnection(int(deadline.remainingTime())))
            return 4;
        std::unique_ptr<QLocalSocket> socket(server.nextPendingConnection());
        while (!socket->canReadLine()) {
            if (!socket->waitForReadyRead(int(deadline.remainingTime())))
                return 5;
        }
        const QByteArray line = socket->readLine();
        QByteArray record = "line " + line;
        if (QJsonDocument::fromJson(line).object().value(u"kind"_s).toInt(-1) == 0) {
            QFile list(QDir::current().filePath(u"custlist.db"_s));
            record += "list\n" + (list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray("(none)\n")) + "end\n";
        }
        append(outFile, record);
        socket->write("OK\n");
        socket->waitForBytesWritten(1000);
        socket->waitForDisconnected(1000);
        ++taken;
    }
    return 0;
}
