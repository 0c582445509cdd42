#include "reports/uSendSms.h"

#include "store/ChildProcess.h"
#include "store/OwnUser.h"
#include "store/uDm.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTextMessage = 1;
constexpr int kBulkSignal = 0;
// Pause between attempts to reach a sender that is starting.
constexpr int kRetryMs = 50;

// A process of this user whose program file has the name, case ignored.
bool processRunning(const QString &programName)
{
    const QDir proc(u"/proc"_s);
    const auto ownUid = ::getuid();
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QFileInfo exe(proc.filePath(entry + u"/exe"_s));
        if (exe.ownerId() != ownUid)
            continue;
        if (QFileInfo(exe.symLinkTarget()).fileName().compare(programName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A connection to the sender, tried until it listens or the wait is over
// (one attempt when waitMs is 0).
std::unique_ptr<QLocalSocket> connectToSender(const QString &serverName, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(serverName);
        if (socket->waitForConnected(int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000))))
            return socket;
        if (deadline.hasExpired())
            return nullptr;
        QThread::msleep(kRetryMs);
    }
}

// Writes the line and waits until the sender answers that it took it.
bool sendLine(QLocalSocket &socket, const QByteArray &line, int answerWaitMs)
{
    socket.write(line);
    const QDeadlineTimer deadline(answerWaitMs);
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    const bool taken = socket.readLine().trimmed() == "OK";
    socket.disconnectFromServer();
    return taken;
}

// A mobile number is there when it holds a digit.
bool hasMobileNumber(const QString &hp)
{
    return std::any_of(hp.cbegin(), hp.cend(), [](QChar c) { return c.isDigit(); });
}

QString foreignListenerText()
{
    return u"문자 전송 프로그램 자리에 다른 사용자의 프로그램이 있어 고객 정보를 보내지 않았습니다."_s;
}

QString csvField(const QString &value)
{
    if (!value.contains(u',') && !value.contains(u'"') && !value.contains(u'\r') && !value.contains(u'\n'))
        return value;
    QString quoted = value;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

// The recipient list holds every recipient's name and number: only its owner may read it. It is created so
// (an empty file of mode 0600 before the first list, a list of an older version narrowed first), and the new list
// takes its place through a temporary file that copies those permissions.
bool writeOwnerOnly(QSaveFile &file, const QByteArray &content)
{
    const QByteArray path = QFile::encodeName(file.fileName());
    if (QFileInfo::exists(file.fileName())) {
        QFile::setPermissions(file.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    } else {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    return file.open(QIODevice::WriteOnly) && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
           && file.write(content) == content.size() && file.commit();
}

QString dateField(const QDate &date)
{
    return date.isValid() ? date.toString(u"yyyy-MM-dd"_s) : QString();
}

} // namespace

TSendSms::TSendSms(TDm &dm) : TSendSms(dm, Hooks{}) {}

TSendSms::TSendSms(TDm &dm, Hooks hooks) : m_dm(dm), m_hooks(std::move(hooks))
{
    if (!m_hooks.start)
        m_hooks.start = &TSendSms::startDetached;
    const QString program = m_dm.paths().file(programName());
    if (QFileInfo::exists(program) || !m_hooks.download)
        return;
    QString base;
    try {
        base = m_dm.install().require(u"Maker"_s, u"DownloadUrl"_s).trimmed();
    } catch (const MissingSetting &e) {
        m_dm.asker().warning(u"오류"_s, e.text());
        return;
    }
    if (!base.endsWith(u'/'))
        base += u'/';
    m_hooks.download(base + u"upfile/"_s + programName(), program, u"포미 메세지 전송 프로그램을 다운로드 합니다."_s,
                     true);
}

QString TSendSms::serverNameDefault()
{
    const QString folder = ownPrivateFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(programName());
}

bool TSendSms::Append(const SmsRecipient &recipient)
{
    if (recipient.dmSms) {
        ++m_refusing;
        return false;
    }
    if (!hasMobileNumber(recipient.hp)) {
        ++m_noMobile;
        return false;
    }
    if (recipient.custName.trimmed().isEmpty()) {
        ++m_noName;
        return false;
    }
    SmsRecipient row = recipient;
    row.custName = recipientText(row.custName).left(kCustNameSize);
    row.hp = recipientText(row.hp).left(kHpSize);
    m_recipients << row;
    return true;
}

bool TSendSms::SendOneceSms(const QString &CustName, const QString &Tel)
{
    const QString text = recipientText(CustName) + u';' + recipientText(Tel);
    return deliverSingle(messageLine(kTextMessage, text)) == Outcome::Taken;
}

bool TSendSms::SendCustNoBarcode(const QString &CustName, const QString &CustTel, const QString &CompanyName,
                                 const QString &CompanyTel)
{
    const QString text = recipientText(CustName) + u';' + recipientText(CustTel) + u';' + recipientText(CompanyName)
                         + u';' + recipientText(CompanyTel);
    return deliverSingle(messageLine(kTextMessage, text)) == Outcome::Taken;
}

TSendSms::Outcome TSendSms::deliverSingle(const QByteArray &line)
{
    const Outcome outcome = deliver(line, u"1"_s);
    if (outcome == Outcome::ForeignListener)
        m_dm.asker().error(u"오류"_s, foreignListenerText());
    return outcome;
}

bool TSendSms::SendBulkSms()
{
    if (m_recipients.isEmpty()) {
        m_dm.asker().error(u"알림"_s, u"발송할 고객이 없습니다."_s);
        return false;
    }
    QSaveFile file(m_dm.paths().file(listFileName()));
    if (!writeOwnerOnly(file, listFileContent(m_recipients))) {
        m_dm.asker().tellWithDetail(Asker::Icon::Error, u"오류"_s,
                                    u"발송 목록 파일을 쓸 수 없습니다.\r\n"_s + QDir::toNativeSeparators(file.fileName()),
                                    file.errorString());
        return false;
    }
    const Outcome outcome = deliver(messageLine(kBulkSignal), u"2"_s);
    const QString report = bulkReport(outcome, RecordCount(), m_refusing, m_noMobile, m_noName);
    if (outcome == Outcome::Taken)
        m_dm.asker().information(u"알림"_s, report);
    else
        m_dm.asker().error(u"오류"_s, report);
    return outcome == Outcome::Taken;
}

QString TSendSms::bulkReport(Outcome outcome, int listed, int refusing, int noMobile, int noName)
{
    QString head;
    switch (outcome) {
    case Outcome::Taken: head = u"문자 전송 프로그램에 발송 목록을 넘겼습니다."_s; break;
    case Outcome::NotStarted:
        head = u"문자 전송 프로그램을 시작할 수 없어 발송 목록을 넘기지 못했습니다."_s;
        break;
    case Outcome::NotListening:
        head = u"문자 전송 프로그램에 연결하지 못해 발송 목록을 넘기지 못했습니다."_s;
        break;
    case Outcome::NoAnswer:
        head = u"문자 전송 프로그램이 응답하지 않습니다. 발송 목록을 받았는지 확인해 주십시오."_s;
        break;
    case Outcome::ForeignListener: head = foreignListenerText(); break;
    case Outcome::NoPrivateFolder:
        head = u"문자 전송 프로그램과 연결할 개인 폴더를 만들 수 없어 발송 목록을 넘기지 못했습니다."_s;
        break;
    }
    QString skipped = u"수신 거부 %1 명, 이동전화 없음 %2 명"_s.arg(refusing).arg(noMobile);
    if (noName > 0)
        skipped += u", 이름 없음 %1 명"_s.arg(noName);
    return head + u"\r\n\r\n발송 대상 : %1 명\r\n제외 : %2 명 ("_s.arg(listed).arg(refusing + noMobile + noName)
           + skipped + u')';
}

QByteArray TSendSms::listFileContent(const QList<SmsRecipient> &recipients)
{
    QString text = u"Num,CUSTNAME,HP,YEYAKDATETIME,YBIRTHDAY,YMARRYDAY,ENDDAY\r\n"_s;
    int num = 0;
    for (const SmsRecipient &r : recipients) {
        const QString sendAt =
            r.yeyakDateTime.isValid() ? r.yeyakDateTime.toString(u"yyyy-MM-dd HH:mm:ss"_s) : QString();
        const QStringList fields = {QString::number(++num), csvField(r.custName), csvField(r.hp), sendAt,
                                    dateField(r.yBirthday), dateField(r.yMarryDay), dateField(r.endDay)};
        text += fields.join(u',') + u"\r\n"_s;
    }
    return text.toUtf8();
}

QString TSendSms::recipientText(const QString &text)
{
    QString clean = text;
    for (QChar &c : clean) {
        if (c == u';' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    }
    return clean;
}

QByteArray TSendSms::messageLine(int kind, const QString &text)
{
    QJsonObject message{{u"kind"_s, kind}};
    if (kind == kTextMessage)
        message.insert(u"text"_s, text);
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

bool TSendSms::startDetached(const QString &program, const QStringList &args, const QString &folder)
{
    return startDetachedProgram(program, args, folder);
}

TSendSms::Outcome TSendSms::deliver(const QByteArray &line, const QString &startArgument)
{
    m_outcome = [&] {
        if (m_hooks.serverName.isEmpty())
            return Outcome::NoPrivateFolder;
        auto socket = connectToSender(m_hooks.serverName, 0);
        if (!socket) {
            // A sender that is running but not yet listening is given the time
            // to start rather than started a second time.
            if (!processRunning(programName())
                && !m_hooks.start(m_dm.paths().file(programName()), {startArgument}, m_dm.paths().programFolder()))
                return Outcome::NotStarted;
            socket = connectToSender(m_hooks.serverName, m_hooks.startWaitMs);
            if (!socket)
                return Outcome::NotListening;
        }
        // Names and mobile numbers go only to a program of our own user.
        if (!peerIsOwnUser(socket->socketDescriptor()))
            return Outcome::ForeignListener;
        return sendLine(*socket, line, m_hooks.answerWaitMs) ? Outcome::Taken : Outcome::NoAnswer;
    }();
    return m_outcome;
}
