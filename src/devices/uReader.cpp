/*
 * Turns frames from the serial card reader into member ids. The constructor loads the port, the
 * model and the position of the card number, then opens a TMsReader and watches its line. Each
 * frame goes to frameRead, which cuts out the number, looks it up and emits both in one signal.
 */
#include "devices/uReader.h"

#include "devices/uMsReader.h"
#include "members/MemberLookup.h"
#include "store/IniFile.h"
#include "store/uDm.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

TReaderInfo::TReaderInfo(TDm &dm, const QString &confFileName, DeviceLog log, TransportFactory transports,
                         QObject *parent)
    : QObject(parent), m_dm(dm)
{
    if (QFileInfo::exists(confFileName)) {
        const IniFile conf = IniFile::fromFile(confFileName);
        m_model = conf.readString(u"READER"_s, u"MODEL"_s, u"NONE"_s);
        m_comport = conf.readString(u"READER"_s, u"COMPORT"_s, u"NONE"_s);
        m_left = conf.readInteger(u"READER"_s, u"LEFT"_s, 1);
        m_length = conf.readInteger(u"READER"_s, u"LENGTH"_s, 7);
    }
    // For these settings no serial reader is made: m_reader stays null, so line() returns null and
    // portOpen() stays false.
    if (m_comport == u"NONE" || m_model == u"TP3800" || m_model == u"KB205S")
        return;
    if (!transports)
        transports = [] { return makeSerialPortTransport(); };
    m_reader = new TMsReader(transports(), m_comport, m_model, std::move(log), this);
    // The reader's second argument is a fixed 0, so it is dropped here and the member is looked up
    // from the cut number instead.
    connect(m_reader, &TMsReader::OnReadDataEvent, this, [this](const QString &frame, int) { frameRead(frame); });
    m_portOpen = m_reader->open();
    if (!m_portOpen)
        m_dm.asker().error(u"리더기 포트 열기 오류 "_s, m_reader->errorText());
    connect(&m_reader->line(), &LineKeeper::lost, this, [this](const QString &reason) {
        // The status line first: the line may come back while the message is open.
        emit lineChanged(false);
        m_dm.asker().warning(u"리더기 연결 끊김"_s, u"카드 리더기(%1)의 연결이 끊어졌습니다.\r\n"
                                                   "다시 연결되면 저절로 읽기 시작합니다.\r\n\r\n%2"_s
                                                       .arg(m_comport, reason));
    });
    connect(&m_reader->line(), &LineKeeper::restored, this, [this] { emit lineChanged(true); });
}

TReaderInfo::~TReaderInfo() = default;

LineKeeper *TReaderInfo::line() const
{
    return m_reader ? &m_reader->line() : nullptr;
}

int TReaderInfo::FindCustomerbyCard(const QString &cardNo)
{
    try {
        const auto found = MemberLookup(m_dm.Database()).byCard(cardNo);
        // Cards keep coming while the warning is open (a card held at the
        // reader is read several times a second): one warning at a time.
        if (found && found->dormant && !m_warningOpen) {
            m_warningOpen = true;
            // The destructor clears the flag however this block is left, by return or by
            // exception; a flag left set would silence every later dormant warning.
            struct Closed
            {
                bool &open;
                ~Closed() { open = false; }
            } closed{m_warningOpen};
            m_dm.asker().warning(u"카드번호 고객 찾기 알림"_s, u"휴면 고객 카드번호입니다. "_s);
        }
        // A dormant card yields its member id even while its warning is held back, so three reads
        // during one open warning give three ids and no second message.
        return found ? found->id : 0;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"카드번호 고객 찾기 에러"_s);
        return 0;
    }
}

void TReaderInfo::frameRead(const QString &frame)
{
    if (!m_state)
        return;
    const QString cardNo = cutCardNumber(frame, m_left, m_length);
    emit OnReadDataEvent(cardNo, FindCustomerbyCard(cardNo));
}
