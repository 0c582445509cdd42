#include "Generate.h"

#include "generate/Generator.h"
#include "store/DocumentCodes.h"

using namespace Qt::StringLiterals;

// The run of the generator: plan, write every kind (generate/), move the
// generators past the rows, rebuild the indexes.

namespace generate {

void Generator::setGenerators(Session &s)
{
    // Ids were given from 1 without gaps, so the number of rows in a table is also its highest id.
    // Taking the next value from a generator then leads to an id that is still free. Goods sales
    // and payments share a table, as do purchases and supplier payments, hence the sums.
    const std::vector<std::pair<QString, qint64>> values = {
        {u"GEN_TB_CUSTOMER_IDNO"_s, m_counts.members},
        {u"GEN_CARDNO_IDNO"_s, m_counts.members},
        {u"GEN_TB_CUSTGROUP_IDNO"_s, m_counts.groups},
        {u"GEN_IMAGEID"_s, m_counts.photos},
        {u"GEN_TB_PROGRAMCODE_IDNO"_s, m_counts.programCodes},
        {u"GEN_TB_PROGSALES_IDNO"_s, m_counts.programSales},
        {u"GEN_TB_PROGUSED_IDNO"_s, m_counts.visits},
        {u"GEN_TB_LOCKERCODE_IDNO"_s, m_counts.lockerKinds},
        {u"GEN_TB_LOCKERUSED_IDNO"_s, m_counts.lockers},
        {u"GEN_TB_LOCKERSALES_IDNO"_s, m_counts.lockerRentals - m_counts.lockersHeld},
        {u"GEN_TB_GOODSCODE_IDNO"_s, m_counts.goodsCodes},
        {u"GEN_TB_SALES_IDNO"_s, m_counts.goodsSales + m_counts.payments},
        {u"GEN_TB_SALES_DETAIL_IDNO"_s, m_counts.goodsLines},
        {u"GEN_TB_COMPANY_IDNO"_s, m_counts.suppliers},
        {u"GEN_TB_BUY_IDNO"_s, m_counts.purchases + m_counts.supplierPayments},
        {u"GEN_TB_BUY_DETAIL_IDNO"_s, m_counts.purchaseLines},
    };
    for (const auto &[name, value] : values) {
        // Moves the generator to the value (never back) without DDL.
        const qint64 now = fb::generatorValue(s.tr(), name, 0);
        if (value > now)
            fb::generatorValue(s.tr(), name, value - now);
    }
}

// The indexes that no key constraint owns. They are switched off while the
// rows go in and built again at the end: a sort instead of millions of
// scattered index page updates.
QStringList Generator::plainIndexes()
{
    QStringList names;
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    // Indexes that are already inactive are left out, so the switch back at the end does not turn
    // on one that was off before. Indexes of the system and of constraints are excluded as well.
    fb::Statement st(tr, u"SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 "
                         "AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
                         "RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)"_s);
    fb::ResultSet rs = st.query();
    while (rs.next())
        names << rs.value(0).toText();
    return names;
}

void Generator::setIndexesActive(const QStringList &names, bool active)
{
    // Each index has a transaction of its own, and those already done stay done if a later one
    // fails. The names are quoted because they are taken as the system table spells them.
    for (const QString &name : names) {
        fb::Transaction tr(m_db);
        tr.execute(u"ALTER INDEX \"%1\" %2"_s.arg(name, active ? u"ACTIVE"_s : u"INACTIVE"_s));
        tr.commit();
    }
}

// The indexes were made on empty tables; their selectivity is recomputed
// now, as a restore from a backup would, so the optimizer plans with figures
// of a centre of this size.
void Generator::refreshIndexStatistics()
{
    QStringList names;
    {
        // The list is read in a scope of its own, so the query and its transaction are gone before
        // the statements below start.
        fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"_s);
        fb::ResultSet rs = st.query();
        while (rs.next())
            names << rs.value(0).toText();
    }
    fb::Transaction tr(m_db);
    for (const QString &name : names)
        tr.execute(u"SET STATISTICS INDEX \"%1\""_s.arg(name));
    tr.commit();
}

GenerateResult Generator::run()
{
    {
        // Tested before the indexes are touched: ids are given from 1, so they would clash with
        // those of members already there.
        fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
        fb::Statement st(tr, u"SELECT COUNT(*) FROM TB_CUSTOMER"_s);
        fb::ResultSet rs = st.query();
        if (rs.next() && rs.value(0).toInt64() > 0)
            throw fb::Error(u"회원이 이미 있는 데이터베이스에는 만들 수 없습니다."_s);
    }
    m_clock.start();
    planMembers();
    planProgramSales();
    planRentals();
    planGoodsSales();
    planPayments();
    planPurchases();
    step(u"계획 완료"_s);

    const QStringList indexes = plainIndexes();
    // Done outside the writing transaction, and before write() opens it, so that the change is
    // committed when the first row goes in.
    setIndexesActive(indexes, false);
    try {
        write();
    } catch (...) {
        // write() has been left by now and its Session is destroyed, so the indexes are switched
        // back on after its transaction. The bare throw below passes on the error that stopped the
        // writing, even if switching back failed as well.
        try {
            setIndexesActive(indexes, true);
        } catch (const fb::Error &) {
            // The first error is the one to report.
        }
        throw;
    }
    setIndexesActive(indexes, true);
    step(u"색인"_s);
    // Comes after the indexes are active again, so that the figures are taken from the full
    // tables.
    refreshIndexStatistics();
    step(u"색인 통계"_s);

    GenerateResult result;
    result.counts = m_counts;
    // The card numbers are computed again with the call writeMembers used, so the list printed
    // matches the rows stored.
    for (int cust = 1; cust <= m_samples; ++cust)
        result.samples.push_back({cust, FormatCardNo(cust, m_opt.cardNoLength)});
    return result;
}

void Generator::write()
{
    // Codes come first and members after them, as later rows refer to both. Visits follow the
    // program sales whose ids they carry, and the generators come last because they need the
    // counts the writers have filled in. The final commit makes the rows since the last one
    // permanent.
    Session s(m_db);
    writeCodes(s);
    writeMembers(s);
    step(u"회원 %1"_s.arg(m_counts.members));
    writeProgramSales(s);
    step(u"프로그램 판매 %1"_s.arg(m_counts.programSales));
    writeLockers(s);
    step(u"사물함 대여 %1"_s.arg(m_counts.lockerRentals));
    writeSales(s);
    step(u"상품 판매 %1, 입금 %2"_s.arg(m_counts.goodsSales).arg(m_counts.payments));
    writePurchases(s);
    step(u"거래처 %1, 매입 %2, 결제 %3"_s.arg(m_counts.suppliers).arg(m_counts.purchases).arg(m_counts.supplierPayments));
    writeVisits(s);
    step(u"방문 %1"_s.arg(m_counts.visits));
    setGenerators(s);
    s.commit();
}

} // namespace generate

GenerateResult generateCentre(const fb::Attachment &db, const GenerateOptions &options, QTextStream *log)
{
    generate::Generator g(db, options, log);
    return g.run();
}
