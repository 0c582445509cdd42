#pragma once

// The SMS hand-off. The desk program does not send text messages itself: it
// hands the recipients to the sender program "PomiSend" in the program folder,
// which composes and sends them. A screen creates one TSendSms per button
// press, fills the recipient table for a bulk list, calls one hand-off and
// drops the object.
//
// What passes between the two programs:
//
// Start arguments. When the sender is not running it is started from the
// program folder (working folder: the program folder) with "1" for a single
// message and "2" for a bulk list.
//
// Messages. The sender listens on the local socket "PomiSend" in the user's
// private folder (store/OwnUser.h): "$XDG_RUNTIME_DIR/PomiSend" when the
// runtime folder is the user's own with mode 0700, else "~/.pomispt/PomiSend"
// (the folder made 0700). Only the desk's own user can make a socket there,
// and the desk checks on every connection that the listener runs as that
// user before it writes anything; a listener of another user gets nothing.
// Each message is one connection: the desk program connects, writes one line
// of compact UTF-8 JSON ended by "\n", and waits up to five seconds for the
// sender's answer line "OK\n", written once the message has been taken; then
// it disconnects. Two kinds:
//
//     {"kind":1,"text":"<fields joined with ';', no terminator>"}   a text message
//     {"kind":0}                                                    the bulk signal
//
// A text message is the member's name and mobile number (SendOneceSms), or the
// name, mobile number, business name and business telephone
// (SendCustNoBarcode). On the bulk signal the sender reads the recipient list.
//
// Recipient list. "custlist.db" in the program folder, replaced on every bulk
// hand-off and readable by its owner only (mode 0600): UTF-8 text without byte order mark, comma-separated values as in
// RFC 4180 (lines ended by "\r\n"; a field holding a comma, a double quote or
// a line break is put in double quotes, inner quotes doubled). The first line
// names the columns, then one line per recipient:
//
//     Num,CUSTNAME,HP,YEYAKDATETIME,YBIRTHDAY,YMARRYDAY,ENDDAY
//     1,홍길동,010-1234-5678,,2026-03-05,,
//
// Num counts from 1; CUSTNAME holds at most 20 characters and HP at most 15
// (longer values are cut); dates are yyyy-MM-dd, the send time
// yyyy-MM-dd HH:mm:ss, and an empty field means none (the screens leave the
// send time empty: send now).

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TDm;

// One row of the recipient table.
struct SmsRecipient
{
    QString custName;          // CUSTNAME, required
    QString hp;                // HP, the mobile number as stored (with dashes)
    QDateTime yeyakDateTime;   // YEYAKDATETIME, scheduled send time; null = now
    QDate yBirthday;           // YBIRTHDAY, this year's birthday where the list has it
    QDate yMarryDay;           // YMARRYDAY, this year's anniversary where the list has it
    QDate endDay;              // ENDDAY, an end date the message may mention
    bool dmSms = false;        // the member's DMSMS: refuses text messages
};

class TSendSms
{
public:
    static QString programName() { return QStringLiteral("PomiSend"); }
    // The socket in the private folder; empty when there is none.
    static QString serverNameDefault();
    static QString listFileName() { return QStringLiteral("custlist.db"); }
    static constexpr qsizetype kCustNameSize = 20;
    static constexpr qsizetype kHpSize = 15;

    // Fetches a file of the maker's download server into the program folder
    // (the navigator's download dialog): address, target file, explanation,
    // and whether it is a program file that must carry the maker's signature.
    using Downloader = std::function<void(const QString &url, const QString &targetFile, const QString &explanation,
                                          bool programFile)>;
    // Starts a program without waiting; false when it could not be started.
    using ProgramStarter = std::function<bool(const QString &program, const QStringList &args, const QString &folder)>;

    // What came of one hand-off.
    enum class Outcome
    {
        Taken,           // the sender answered "OK"
        NotStarted,      // no sender runs and none could be started
        NotListening,    // the sender did not listen in time
        NoAnswer,        // the sender took the connection but gave no "OK" in time
        ForeignListener, // the socket belongs to a program of another user: nothing was sent
        NoPrivateFolder, // there is no folder of our own for the socket
    };

    struct Hooks
    {
        // Asked for when the sender program is missing; nothing happens when empty.
        Downloader download;
        // Starts the sender; startDetached() when empty.
        ProgramStarter start;
        // The sender's socket.
        QString serverName = serverNameDefault();
        // How long the sender may take to answer a message it was given.
        int answerWaitMs = 5000;
        // How long a sender that is starting may take to listen before the
        // message is given up.
        int startWaitMs = 500;
    };

    // Asks for the download of the sender program first when it is missing
    // from the program folder; the hand-off goes on whatever came of it.
    explicit TSendSms(TDm &dm);
    TSendSms(TDm &dm, Hooks hooks);
    TSendSms(const TSendSms &) = delete;
    TSendSms &operator=(const TSendSms &) = delete;

    // Adds a row to the recipient table, numbered on from 1. A member who
    // refuses text messages (dmSms), has no mobile number or no name is
    // skipped and counted: false.
    bool Append(const SmsRecipient &recipient);
    int RecordCount() const { return int(m_recipients.size()); }
    int refusingCount() const { return m_refusing; }
    int noMobileCount() const { return m_noMobile; }
    int noNameCount() const { return m_noName; }
    const QList<SmsRecipient> &recipients() const { return m_recipients; }

    // The hand-offs. True when the sender took the message. A message that
    // reaches no sender (it cannot be started, or does not listen in time) is
    // lost without a message box; a listener of another user is refused with
    // one.
    bool SendOneceSms(const QString &CustName, const QString &Tel);
    bool SendCustNoBarcode(const QString &CustName, const QString &CustTel, const QString &CompanyName,
                           const QString &CompanyTel);
    // An empty table is refused with "발송할 고객이 없습니다."; otherwise the
    // table goes to "custlist.db" and the sender is told to read it. The
    // operator is told what came of it: whether the list reached the sender,
    // how many members it holds and how many were skipped.
    bool SendBulkSms();
    Outcome lastOutcome() const { return m_outcome; }

    // The operator's text for a bulk hand-off's outcome and counts.
    static QString bulkReport(Outcome outcome, int listed, int refusing, int noMobile, int noName);

    // A name or number as it is handed to the sender: ';', which separates
    // the fields of a message, and control characters become blanks, so that
    // a name such as "김철수;010-6666-6666" adds no recipient. Every hand-off
    // and Append() pass their texts through it.
    static QString recipientText(const QString &text);

    // The bytes of the recipient list and of one message line.
    static QByteArray listFileContent(const QList<SmsRecipient> &recipients);
    static QByteArray messageLine(int kind, const QString &text = {});

    static bool startDetached(const QString &program, const QStringList &args, const QString &folder);

private:
    Outcome deliver(const QByteArray &line, const QString &startArgument);
    Outcome deliverSingle(const QByteArray &line);

    TDm &m_dm;
    Hooks m_hooks;
    QList<SmsRecipient> m_recipients;
    int m_refusing = 0;
    int m_noMobile = 0;
    int m_noName = 0;
    Outcome m_outcome = Outcome::NotStarted;
};
