/*
 * Ties the caller-ID unit to the member data. The constructor reads the model and port, makes the
 * matching unit and opens it; after that each call the unit reports goes through callCame, which
 * looks up the number and passes time, number and member on in one signal. With an unknown model
 * no unit is made and the object stays idle.
 */
#include "devices/uCid.h"

#include "devices/uCtixxx.h"
#include "devices/uSeeId.h"
#include "members/MemberLookup.h"
#include "store/IniFile.h"
#include "store/uDm.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

TCidInfo::TCidInfo(TDm &dm, const QString &confFileName, DeviceLog log, TransportFactory transports,
                   QObject *parent)
    : QObject(parent), m_dm(dm)
{
    if (QFileInfo::exists(confFileName)) {
        const IniFile conf = IniFile::fromFile(confFileName);
        m_model = conf.readString(u"CID"_s, u"MODEL"_s, u"NONE"_s);
        m_comport = conf.readString(u"CID"_s, u"COMPORT"_s, u"NONE"_s);
    }
    const bool seeid = m_model == u"SEEID";
    // Also taken when the file is missing, since the model is then still NONE; m_unit stays null
    // and m_state false.
    if (!seeid && m_model != u"CTIXXX")
        return;
    if (!transports)
        transports = [] { return makeSerialPortTransport(); };
    // The unit is a child of this object, so Qt deletes it along with its parent.
    if (seeid)
        m_unit = new TSeeid(transports(), m_comport, std::move(log), m_dm.clock(), this);
    else
        m_unit = new TCTIxxx(transports(), m_comport, std::move(log), m_dm.clock(), this);
    connect(m_unit, &TCidUnit::OnDataEvent, this, &TCidInfo::callCame);
    if (m_comport != u"NONE") {
        if (!m_unit->open(seeid ? 9600 : 19200))
            m_dm.asker().error(seeid ? u"SeeID 포트 열기 오류 "_s : u"CID 포트 열기 오류 "_s, m_unit->errorText());
    }
    m_portReady = m_unit->FPortReady();
    m_state = m_portReady;
    connect(&m_unit->line(), &LineKeeper::lost, this, [this](const QString &reason) {
        // The status line first: the line may come back while the message is open.
        emit lineChanged(false);
        m_dm.asker().warning(u"CID 연결 끊김"_s, u"발신자 정보 표시기(%1)의 연결이 끊어졌습니다.\r\n"
                                                 "다시 연결되면 저절로 전화를 받기 시작합니다.\r\n\r\n%2"_s
                                                     .arg(m_comport, reason));
    });
    connect(&m_unit->line(), &LineKeeper::restored, this, [this] { emit lineChanged(true); });
}

TCidInfo::~TCidInfo() = default;

LineKeeper *TCidInfo::line() const
{
    return m_unit ? &m_unit->line() : nullptr;
}

int TCidInfo::FindCustomerbyTel(const QString &tel)
{
    try {
        const auto found = MemberLookup(m_dm.Database()).byTel(tel);
        if (found && found->dormant)
            m_dm.asker().warning(u"전화번호 고객 찾기 알림"_s, u"휴면회원 전화번호 입니다."_s);
        // A dormant member still counts as found.
        return found ? found->id : 0;
    } catch (const fb::Error &e) {
        m_dm.ShowError(e, u"전화번호 고객 찾기 에러"_s);
        return 0;
    }
}

void TCidInfo::callCame(const QDateTime &time, const QString &tel)
{
    if (!m_state)
        return;
    // The look-up runs before the signal goes out, so its messages come first; a number without a
    // member is still announced, with id 0.
    emit OnCidDataEvent(time, tel, FindCustomerbyTel(tel));
}
