#include "programs/ProgramCodes.h"

#include "store/FbClient.h"
#include "store/uDm.h"

using namespace Qt::StringLiterals;

ProgramCodes::ProgramCodes(const fb::Attachment &db) : m_db(db) {}

ProgramCodes::ProgramCodes(TDm &dm) : m_db(dm.Database()) {}

QList<ProgramCode> ProgramCodes::list()
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT PGCODEIDNO, PROGRAMNAME, PROGRAMSPEC, PROGRAMPAY, PROGMONTHS, PROGCNTFLAG, "
                         "PROGCNT, PROGWEEKS, PROGUYN, CASE PROGCNTFLAG WHEN 0 THEN '일' WHEN 1 THEN '주' "
                         "WHEN 2 THEN '월' WHEN 3 THEN '기간' END AS PG FROM TB_PROGRAMCODE "
                         "ORDER BY PGCODEIDNO"_s);
    auto rs = st.query();
    QList<ProgramCode> programs;
    while (rs.next()) {
        ProgramCode p;
        p.id = rs.value(0).toInt();
        p.name = rs.value(1).toText();
        p.description = rs.value(2).toText();
        p.price = rs.value(3).toMoney();
        p.months = rs.value(4).toInt();
        p.countFlag = rs.value(5).toInt();
        p.count = rs.value(6).toInt();
        p.weeks = rs.value(7).toText();
        p.notInUse = rs.value(8).toBool();
        p.periodName = rs.value(9).toText();
        programs.append(p);
    }
    return programs;
}

int ProgramCodes::save(const ProgramCode &program)
{
    fb::Transaction tr(m_db);
    int id = program.id;
    QString sql;
    if (id == 0) {
        id = int(fb::generatorValue(tr, u"GEN_TB_PROGRAMCODE_IDNO"_s));
        sql = u"INSERT INTO TB_PROGRAMCODE (PGCODEIDNO, PROGRAMNAME, PROGRAMSPEC, PROGRAMPAY, PROGMONTHS, "
              "PROGCNTFLAG, PROGCNT, PROGWEEKS, PROGUYN) "
              "VALUES (:id, :name, :description, :pay, :months, :cntflag, :cnt, :weeks, :uyn)"_s;
    } else {
        sql = u"UPDATE TB_PROGRAMCODE SET PROGRAMNAME = :name, PROGRAMSPEC = :description, PROGRAMPAY = :pay, "
              "PROGMONTHS = :months, PROGCNTFLAG = :cntflag, PROGCNT = :cnt, PROGWEEKS = :weeks, "
              "PROGUYN = :uyn WHERE PGCODEIDNO = :id"_s;
    }
    fb::Statement st(tr, sql);
    st.set(u"id"_s, id)
        .set(u"name"_s, program.name)
        .set(u"description"_s, program.description)
        .set(u"pay"_s, Money::fromUnits(program.price.wholeUnits()))
        .set(u"months"_s, program.months)
        .set(u"cntflag"_s, program.countFlag)
        .set(u"cnt"_s, program.count)
        .set(u"weeks"_s, program.weeks)
        .set(u"uyn"_s, program.notInUse);
    st.execute();
    tr.commit();
    return id;
}

bool ProgramCodes::isSold(int id)
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT FIRST 1 PROGSALESIDNO FROM TB_PROGSALES WHERE PGSPROGCODE = :id"_s);
    st.set(u"id"_s, id);
    auto rs = st.query();
    return rs.next();
}

void ProgramCodes::remove(int id)
{
    fb::Transaction tr(m_db);
    fb::Statement st(tr, u"DELETE FROM TB_PROGRAMCODE WHERE PGCODEIDNO = :id"_s);
    st.set(u"id"_s, id);
    st.execute();
    tr.commit();
}
