#pragma once

// The generator of "pomiadmin generate": it plans every document of the
// centre in memory first (the members' totals follow from them), then writes
// the rows. Each kind of document has its own file in this folder.

#include "Generate.h"
#include "generate/BatchInsert.h"
#include "generate/Dice.h"
#include "generate/Plan.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace generate {

class Generator
{
public:
    Generator(const fb::Attachment &db, const GenerateOptions &options, QTextStream *log)
        : m_db(db), m_opt(options), m_log(log), m_dice(options.seed), m_buyDice(options.seed ^ 0x5eed0b07u),
          m_detailDice(options.seed ^ 0x0ff1ce5au)
    {
        m_today = options.today.isValid() ? options.today : QDate::currentDate();
        m_first = m_today.addYears(-std::max(1, options.years)).addDays(1);
        m_days = m_first.daysTo(m_today) + 1;
        m_n = std::max(1, options.members);
        m_samples = std::min(kSampleMembers, m_n);
    }

    GenerateResult run();

private:
    QDate registered(int cust) const { return m_first.addDays(qint64(cust - 1) * m_days / m_n); }
    // A member registered on or before the day (at least member 1).
    int memberBy(const QDate &day)
    {
        const qint64 known = std::clamp<qint64>(m_first.daysTo(day) * m_n / m_days + 1, 1, m_n);
        return 1 + m_dice.below(known);
    }
    // The same among the active members: the nearest active one at or below
    // the member drawn (member 1, a sample member, is always active).
    int activeMemberBy(const QDate &day)
    {
        int cust = memberBy(day);
        while (cust > 1 && m_dormant[size_t(cust - 1)])
            --cust;
        return cust;
    }
    QDate dayBetween(const QDate &from, const QDate &to)
    {
        if (to <= from)
            return from;
        return from.addDays(m_dice.below(from.daysTo(to) + 1));
    }
    int minuteBetween(int fromHour, int toHour) { return fromHour * 60 + m_dice.below((toHour - fromHour) * 60); }
    void step(const QString &what)
    {
        say(QStringLiteral("%1 (%2 s)").arg(what).arg(double(m_clock.elapsed()) / 1000.0, 0, 'f', 1));
    }
    void say(const QString &line)
    {
        if (m_log) {
            *m_log << line << u'\n';
            m_log->flush();
        }
    }

    void write();
    struct MemberDetails
    {
        QString officeName, position, officeTel, car;
        QDate marry, yMarry;
    };
    MemberDetails memberDetails(const QDate &birth);
    void planMembers();
    void planProgramSales();
    ProgSale sellProgram(int cust, int code, const QDate &day);
    void planRentals();
    void planGoodsSales();
    void planPayments();
    void planPurchases();

    void writeCodes(Session &s);
    void writeMembers(Session &s);
    void writeProgramSales(Session &s);
    void writeVisits(Session &s);
    void writeLockers(Session &s);
    void writeSales(Session &s);
    void writePurchases(Session &s);
    void setGenerators(Session &s);
    void refreshIndexStatistics();
    QStringList plainIndexes();
    void setIndexesActive(const QStringList &names, bool active);

    const fb::Attachment &m_db;
    GenerateOptions m_opt;
    QTextStream *m_log;
    Dice m_dice;
    // The purchases draw from dice of their own, so the rest of a seed's
    // centre is the same with or without them.
    Dice m_buyDice;
    // So do a member's workplace, office telephone, car and wedding day.
    Dice m_detailDice;
    QDate m_today, m_first;
    qint64 m_days = 0;
    int m_n = 0;
    int m_samples = 0;

    std::vector<int> m_group;    // by member id - 1: index into groups()
    std::vector<char> m_dormant; // by member id - 1
    std::vector<Totals> m_totals; // by member id - 1
    std::vector<ProgSale> m_progSales;
    std::vector<Rental> m_rentals;
    std::vector<int> m_lockerCount; // per kind
    std::vector<SaleDoc> m_sales;
    std::vector<BuyDoc> m_buys;
    GeneratedCounts m_counts;
    std::vector<int> m_photoMembers;
    QElapsedTimer m_clock;
};

} // namespace generate
