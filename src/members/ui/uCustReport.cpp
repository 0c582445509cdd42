/*
 * Turns the shared report window into the member list by giving it one setup at construction and a
 * reader on demand. The setup carries the captions, the keys for layout and placement, and the
 * selections in display order. When a selection is opened, its index goes on to MemberReports
 * together with the period set in the window. The caption table stands outside the unnamed
 * namespace so that other code can share it.
 */
#include "members/ui/uCustReport.h"

#include "members/MemberReports.h"
#include "store/uDm.h"

using namespace Qt::StringLiterals;

QHash<QString, QString> memberListCaptions()
{
    return {
        {u"CUSTOMERIDNO"_s, u"고객번호"_s},   {u"CUSTGROUPNAME"_s, u"그룹명"_s},
        {u"CUSTNAME"_s, u"고객성명"_s},       {u"CARNUMBER"_s, u"차량번호"_s},
        {u"HOMETEL"_s, u"자택전화"_s},        {u"HP"_s, u"이동전화"_s},
        {u"HOMEZIPCODE"_s, u"자택우편"_s},    {u"HOMEJUSO1"_s, u"자택주소1"_s},
        {u"HOMEJUSO2"_s, u"자택주소2"_s},     {u"OFFICENAME"_s, u"직장명"_s},
        {u"OFFPOSITION"_s, u"직위"_s},        {u"OFFICETEL"_s, u"직장전화"_s},
        {u"OFFICEEX"_s, u"내선"_s},           {u"OFFICEZIPCODE"_s, u"직장우편"_s},
        {u"OFFICEJUSO1"_s, u"직장주소1"_s},   {u"OFFICEJUSO2"_s, u"직장주소2"_s},
        {u"BIRTHDAY"_s, u"생년월일"_s},       {u"MARRYDAY"_s, u"기념일"_s},
        {u"BSL"_s, u"생일"_s},                {u"MSL"_s, u"기념"_s},
        {u"YBIRTHDAY"_s, u"금년생일"_s},      {u"YMARRYDAY"_s, u"금년기념"_s},
        {u"NAI"_s, u"나이"_s},                {u"FM"_s, u"성별"_s},
        {u"EMAIL"_s, u"전자우편"_s},          {u"DMSMS"_s, u"문자거부"_s},
        {u"DMEMAIL"_s, u"전자우편거부"_s},    {u"DMPOST"_s, u"우편거부"_s},
        {u"DMTO"_s, u"우편발송처"_s},         {u"CARDNO"_s, u"카드번호"_s},
        {u"TOTAMOUNT"_s, u"매출금액"_s},      {u"MISUPAY"_s, u"미수금액"_s},
        {u"BONUSPOINT"_s, u"적립잔액"_s},     {u"ORDCNT"_s, u"구매횟수"_s},
        {u"ISSUEDCNT"_s, u"발급횟수"_s},      {u"REGDATE"_s, u"등록일"_s},
        {u"LASTORDER"_s, u"최종구매일"_s},    {u"LOGIN"_s, u"휴면처리자"_s},
        {u"DORMTIME"_s, u"휴면처리일시"_s},
    };
}

namespace {

ReportWindow::Setup custReportSetup()
{
    ReportWindow::Setup setup;
    setup.windowTitle = u"회원 목록"_s;
    setup.countCaption = u"회원목록  [인원 : %1 명]"_s;
    setup.layoutKey = u"CUSTREPORT"_s;
    setup.placementSection = u"FrmCustReport"_s;
    setup.captions = memberListCaptions();
    // The selections share everything but the caption, so the common part is built here; owing
    // alone gets more added afterwards.
    const auto selection = [](const QString &caption) {
        ReportSelection s;
        s.caption = caption;
        s.smsAnniversaries = true;
        return s;
    };
    ReportSelection owing = selection(u"미수 고객 현황"_s);
    owing.footerCaption = u"CUSTOMERIDNO"_s;
    owing.footerSums = {u"MISUPAY"_s};
    // The order counts: the position in this list is the index openSelection passes to
    // MemberReports::open, so moving an entry here needs the same move there.
    setup.selections = {
        selection(u"고객 등록 현황"_s),
        owing,
        selection(u"기간 생일 고객 현황"_s),
        selection(u"기간 기념 고객 현황"_s),
    };
    return setup;
}

} // namespace

TFrmCustReport::TFrmCustReport(TDm &dm, QWidget *parent)
    : ReportWindow(dm, custReportSetup(), parent)
{
}

std::unique_ptr<GridTableReader> TFrmCustReport::openSelection(int index)
{
    return MemberReports(m_dm.Database()).open(index, startDate(), endDate());
}
