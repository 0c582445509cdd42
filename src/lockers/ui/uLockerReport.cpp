/*
 * Describes the locker report to the shared report window and supplies its rows. The constructor
 * passes the finished setup (titles, column captions, three selections) to ReportWindow, so this
 * class keeps no state of its own. When a selection is to be shown, openSelection hands its index
 * and the window's period to LockerReports and gives back the reader.
 */
#include "lockers/ui/uLockerReport.h"

#include "lockers/LockerReports.h"
#include "store/uDm.h"

using namespace Qt::StringLiterals;

namespace {

ReportWindow::Setup lockerReportSetup()
{
    ReportWindow::Setup setup;
    setup.windowTitle = u"사물함 보고서"_s;
    setup.countCaption = u"사물함 보고서  [자료 : %1 건]"_s;
    setup.layoutKey = u"REPORTLOCKER"_s;
    setup.placementSection = u"FrmLockerReport"_s;
    // The LK and LS columns share captions: LKDATETIME and LSDATETIME both read "대여일시", so a
    // selection may deliver either set under the same headings.
    setup.captions = {
        {u"LKUSEDIDNO"_s, u"일련번호"_s},    {u"LKSALESIDNO"_s, u"일련번호"_s},
        {u"LKCUSTIDNO"_s, u"고객번호"_s},    {u"LSCUSTIDNO"_s, u"고객번호"_s},
        {u"LSREDATETIME"_s, u"반환일시"_s},  {u"LKDATETIME"_s, u"대여일시"_s},
        {u"LSDATETIME"_s, u"대여일시"_s},    {u"LKYOIL"_s, u"요일"_s},
        {u"LSYOIL"_s, u"요일"_s},            {u"LKCODE"_s, u"코드"_s},
        {u"LSCODE"_s, u"코드"_s},            {u"LOCKERNAME"_s, u"사물함명"_s},
        {u"LKNUMBER"_s, u"번호"_s},          {u"LSNUMBER"_s, u"번호"_s},
        {u"LKSTARTDATE"_s, u"시작일"_s},     {u"LSSTARTDATE"_s, u"시작일"_s},
        {u"LKENDDATE"_s, u"만료일"_s},       {u"LSENDDATE"_s, u"만료일"_s},
        {u"LKDEPOSIT"_s, u"보증금"_s},       {u"LSDEPOSIT"_s, u"보증금"_s},
        {u"LKRENTPAY"_s, u"대여료"_s},       {u"LSPAY"_s, u"대여료"_s},
        {u"CUSTOMERIDNO"_s, u"고객번호"_s},  {u"CUSTNAME"_s, u"고객성명"_s},
        {u"HOMETEL"_s, u"자택전화"_s},       {u"HP"_s, u"이동전화"_s},
        {u"HOMEZIPCODE"_s, u"자택우편"_s},   {u"HOMEJUSO1"_s, u"자택주소1"_s},
        {u"HOMEJUSO2"_s, u"자택주소2"_s},    {u"OFFICETEL"_s, u"직장전화"_s},
        {u"OFFICEEX"_s, u"내선"_s},          {u"OFFICEZIPCODE"_s, u"직장우편"_s},
        {u"OFFICEJUSO1"_s, u"직장주소1"_s},  {u"OFFICEJUSO2"_s, u"직장주소2"_s},
        {u"EMAIL"_s, u"전자우편"_s},         {u"DMSMS"_s, u"문자거부"_s},
        {u"DMEMAIL"_s, u"전자우편거부"_s},   {u"DMPOST"_s, u"우편거부"_s},
        {u"DMTO"_s, u"우편발송처"_s},
    };
    // The renter's id is read for the hand-offs; the list shows the locker's.
    setup.hidden = {u"CUSTOMERIDNO"_s};

    ReportSelection rented;
    rented.caption = u"사물함 대여 현황"_s;
    rented.footerCaption = u"LKUSEDIDNO"_s;
    rented.footerSums = {u"LKDEPOSIT"_s};
    rented.smsEndField = u"LKENDDATE"_s;
    ReportSelection ending;
    ending.caption = u"기간 만료 사물함 현황"_s;
    ending.smsEndField = u"LKENDDATE"_s;
    ReportSelection returned;
    returned.caption = u"기간 반환 사물함 현황"_s;
    // The position in this list is the index openSelection passes on, so the order here must agree
    // with the one LockerReports::open goes by.
    setup.selections = {rented, ending, returned};
    return setup;
}

} // namespace

TFrmLockerReport::TFrmLockerReport(TDm &dm, QWidget *parent)
    : ReportWindow(dm, lockerReportSetup(), parent)
{
}

std::unique_ptr<GridTableReader> TFrmLockerReport::openSelection(int index)
{
    // The LockerReports object is a temporary that is gone once this statement ends, so the reader
    // must not depend on it.
    return LockerReports(m_dm.Database()).open(index, startDate(), endDate());
}
