/*
 * Describes the program report to the shared report window and fetches the rows of the chosen
 * selection. progReportSetup lists the selections, and the position in that list is the index that
 * ProgramReports receives unchanged. prepareSelection has to run before openSelection or
 * readSelection, because it leaves in m_days the day count that both pass on.
 */
#include "programs/ui/uProgReport.h"

#include "programs/ProgramReports.h"
#include "store/Asker.h"
#include "store/Clock.h"
#include "store/uDm.h"

using namespace Qt::StringLiterals;

namespace {

// Counts from 0 in setup.selections with the separator included: six sales lists are 0 to 5, the
// separator 6, the visits 7, the fixed three days 8 and the asked days 9.
enum Selection { NotVisitedAsked = 9 };

ReportWindow::Setup progReportSetup()
{
    ReportWindow::Setup setup;
    setup.windowTitle = u"프로그램 보고서"_s;
    setup.countCaption = u"프로그램 보고서   [자료 : %1 건]"_s;
    setup.layoutKey = u"REPORTPROG"_s;
    setup.placementSection = u"FrmProgReport"_s;
    setup.printPeriod = true;
    setup.captions = {
        {u"PROGSALESIDNO"_s, u"일련번호"_s},  {u"PGSCUSTIDNO"_s, u"고객번호"_s},
        {u"PGSGJONG"_s, u"구분"_s},           {u"PGSDATETIME"_s, u"판매일시"_s},
        {u"PGSYOIL"_s, u"요일"_s},            {u"PGSPROGCODE"_s, u"코드"_s},
        {u"PGSSALEPAY"_s, u"금액"_s},         {u"PGSTARTDATE"_s, u"시작일"_s},
        {u"PGENDDATE"_s, u"만료일"_s},        {u"PGTIME"_s, u"시간"_s},
        {u"PGPAUSESTART"_s, u"보류시작"_s},   {u"PGPAUESEEND"_s, u"보류종료"_s},
        {u"PGPAUSESTATE"_s, u"보류"_s},       {u"PGREFUNDDATE"_s, u"환불일"_s},
        {u"PGREFUNDPAY"_s, u"환불금액"_s},    {u"PROGRAMNAME"_s, u"프로그램명"_s},
        {u"PROGRAMSPEC"_s, u"규격"_s},        {u"PROGMONTHS"_s, u"개월"_s},
        {u"PROGWEEKS"_s, u"허용요일"_s},      {u"CUSTOMERIDNO"_s, u"고객번호"_s},
        {u"CUSTNAME"_s, u"고객성명"_s},       {u"HOMETEL"_s, u"자택전화"_s},
        {u"HP"_s, u"이동전화"_s},             {u"HOMEZIPCODE"_s, u"자택우편"_s},
        {u"HOMEJUSO1"_s, u"자택주소1"_s},     {u"HOMEJUSO2"_s, u"자택주소2"_s},
        {u"OFFICETEL"_s, u"직장전화"_s},      {u"OFFICEEX"_s, u"내선"_s},
        {u"OFFICEZIPCODE"_s, u"직장우편"_s},  {u"OFFICEJUSO1"_s, u"직장주소1"_s},
        {u"OFFICEJUSO2"_s, u"직장주소2"_s},   {u"EMAIL"_s, u"전자우편"_s},
        {u"DMSMS"_s, u"문자거부"_s},          {u"DMEMAIL"_s, u"전자우편거부"_s},
        {u"DMPOST"_s, u"우편거부"_s},         {u"DMTO"_s, u"우편발송처"_s},
        {u"PROGUSEDIDNO"_s, u"일련번호"_s},   {u"PUCUSTIDNO"_s, u"고객번호"_s},
        {u"PUDATETIME"_s, u"이용일시"_s},     {u"PUYOIL"_s, u"요일"_s},
        {u"PUPROGCODE"_s, u"코드"_s},         {u"VISIT"_s, u"최종이용일"_s},
        {u"CNT"_s, u"인원수"_s},
    };
    // The member's id is read for the hand-offs; the list shows the sale's.
    setup.hidden = {u"CUSTOMERIDNO"_s};
    const auto sales = [](const QString &caption) {
        ReportSelection s;
        s.caption = caption;
        s.smsEndField = u"PGENDDATE"_s;
        return s;
    };
    ReportSelection separator;
    separator.caption = u"--------------------------"_s;
    separator.separator = true;
    ReportSelection visits;
    visits.caption = u"기간 이용 현황"_s;
    // These rows are totals per day or month and not members, so text messages and labels are off.
    // DAYS holds a day in one selection and a month in the other, hence the caption passed in; the
    // footer sums CNT.
    const auto counts = [](const QString &caption, const QString &dayCaption) {
        ReportSelection s;
        s.caption = caption;
        s.sms = false;
        s.labels = false;
        s.captions = {{u"DAYS"_s, dayCaption}};
        s.footerCaption = u"DAYS"_s;
        s.footerSums = {u"CNT"_s};
        return s;
    };
    // Inserting or moving an entry shifts the indexes after it, so NotVisitedAsked and what
    // ProgramReports does with the index must move with it.
    setup.selections = {
        sales(u"기간 프로그램 등록 현황"_s),
        sales(u"기간 프로그램 만료 현황"_s),
        sales(u"현재 유효 고객 현항(보류 포함)"_s),
        sales(u"현재 유효 고객 현항(보류 제외)"_s),
        sales(u"현재 프로그램 보류 고객 현황"_s),
        sales(u"기간 환불 프로그램 현황"_s),
        separator,
        visits,
        sales(u"3일 이상 미 이용 유효 고객"_s),
        sales(u"X일 이상 미 이용 유효 고객"_s),
        counts(u"일별 이용 고객수"_s, u"연월일"_s),
        counts(u"월별 이용 고객수"_s, u"연월"_s),
    };
    return setup;
}

} // namespace

TFrmProgReport::TFrmProgReport(TDm &dm, QWidget *parent)
    : ReportWindow(dm, progReportSetup(), parent)
{
}

bool TFrmProgReport::prepareSelection(int index)
{
    // Set back on each call, so a number typed for selection 9 does not carry over to the fixed
    // three-day selection 8.
    m_days = 3;
    if (index != NotVisitedAsked)
        return true;
    QString text = u"5"_s;
    if (!m_dm.asker().askText(u"날짜일력"_s, u"미방문 날짜를 입력하세요"_s, text))
        return false;
    bool whole = false;
    // Spaces around the number are accepted: " 7 " gives 7, while "7일" or an empty text is refused
    // and m_days stays 3.
    const int days = text.trimmed().toInt(&whole);
    if (!whole) {
        m_dm.asker().information(u"알림"_s, u"숫자만 입력하세요."_s);
        return false;
    }
    m_days = days;
    return true;
}

std::unique_ptr<GridTableReader> TFrmProgReport::openSelection(int index)
{
    return ProgramReports(m_dm.Database()).open(index, startDate(), endDate(), m_dm.clock().today(), m_days);
}

GridTable TFrmProgReport::readSelection(int index)
{
    // Takes the same arguments as openSelection, so the table and the reader answer the same
    // question; a change to one belongs in both.
    return ProgramReports(m_dm.Database()).select(index, startDate(), endDate(), m_dm.clock().today(), m_days);
}
