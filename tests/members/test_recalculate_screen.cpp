// The yearly refresh of this year's birthdays, anniversaries and ages, driven
// through its screen against a fresh embedded database on a fixed day.

#include "members/Anniversaries.h"
#include "members/ui/uReCalculateDays.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The expected dates and ages below are worked out for this day. FixedClock hands it to the screen
// and the direct calls of refresh take it as an argument, so moving it means computing the table
// of expected members again.
const QDate kToday(2026, 12, 16);

// One member as stored; an invalid date or a null text stands for NULL.
struct Member
{
    int id;
    QDate birthday;
    QString bsl;
    QDate marryday;
    QString msl;
    QDate ybirthday;
    QDate ymarryday;
    // Unset means NULL, which keeps a member without a stored age apart from one whose age is 0.
    std::optional<int> nai;
};

fb::Value orNull(const QDate &d)
{
    return d.isValid() ? fb::Value(d) : fb::Value();
}

fb::Value orNull(const QString &s)
{
    // Tests for a null string, not an empty one: an empty but non-null text is stored as text and
    // does not become NULL.
    return s.isNull() ? fb::Value() : fb::Value(s);
}

// "id: YBIRTHDAY YMARRYDAY NAI", "-" for NULL.
QString derived(const Member &m)
{
    const auto date = [](const QDate &d) { return d.isValid() ? d.toString(u"yyyy-MM-dd"_s) : u"-"_s; };
    // The first arg fills %1 and the three-argument call then fills %2 to %4 in one pass. Member 1
    // after the refresh reads "1: 2026-07-04 2026-05-20 37", member 5 reads "5: - - -".
    return u"%1: %2 %3 %4"_s.arg(m.id).arg(date(m.ybirthday), date(m.ymarryday),
                                          m.nai ? QString::number(*m.nai) : u"-"_s);
}

} // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it, so every
// test starts from its own desk folder and database. The helpers add and read are plain private
// methods, which keeps them from being run as tests.
class ReCalculateScreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refreshesEveryMemberAndShowsProgress();
    void reportsProgressOfAnEmptyList();
    void databaseErrorIsShown();

private:
    void add(const Member &m);
    Member read(int id);

    std::unique_ptr<DeskFolder> m_desk;
    RecordingAsker m_asker;
    FixedClock m_clock{QDateTime(kToday, QTime(9, 0))};
    // Declared after the asker and the clock that are passed to it, so it is destroyed before
    // them.
    std::unique_ptr<TDm> m_dm;
};

void ReCalculateScreen::init()
{
    // The test object lives through all the tests, so the messages recorded by the previous one
    // must be dropped here, before the new data module is given the asker.
    m_asker = RecordingAsker();
    m_desk = std::make_unique<DeskFolder>();
    m_desk->makeStandalone();
    m_dm = std::make_unique<TDm>(AppPaths(m_desk->bin()), m_asker, m_clock);
    QVERIFY(m_dm->DataModuleCreate());
}

void ReCalculateScreen::cleanup()
{
    // The data module goes before the folder its paths point into.
    m_dm.reset();
    m_desk.reset();
}

void ReCalculateScreen::add(const Member &m)
{
    fb::Transaction tr(m_dm->Database());
    fb::Statement st(tr, u"INSERT INTO TB_CUSTOMER (CUSTOMERIDNO, CUSTNAME, BIRTHDAY, BSL, MARRYDAY, MSL, "
                         "YBIRTHDAY, YMARRYDAY, NAI) VALUES (:id, :name, :b, :bsl, :m, :msl, :yb, :ym, :nai)"_s);
    st.set(u"id"_s, m.id).set(u"name"_s, QString(u"회원"_s + QString::number(m.id)));
    st.set(u"b"_s, orNull(m.birthday)).set(u"bsl"_s, orNull(m.bsl));
    st.set(u"m"_s, orNull(m.marryday)).set(u"msl"_s, orNull(m.msl));
    st.set(u"yb"_s, orNull(m.ybirthday)).set(u"ym"_s, orNull(m.ymarryday));
    st.set(u"nai"_s, m.nai ? fb::Value(*m.nai) : fb::Value());
    st.execute();
    // Commits at once, because the screen and read work in transactions of their own and would not
    // see an uncommitted row.
    tr.commit();
}

Member ReCalculateScreen::read(int id)
{
    // A new transaction for each read, so what it finds is what the refresh has committed and not
    // something left pending.
    fb::Transaction tr(m_dm->Database(), fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT YBIRTHDAY, YMARRYDAY, NAI FROM TB_CUSTOMER WHERE CUSTOMERIDNO = :id"_s);
    st.set(u"id"_s, id);
    auto rs = st.query();
    // The input columns stay empty because derived looks only at the id and the three calculated
    // columns. That is also why the expected members below leave them out.
    Member m{id, {}, {}, {}, {}, {}, {}, {}};
    if (rs.next()) {
        m.ybirthday = rs.value(0).toDate();
        m.ymarryday = rs.value(1).toDate();
        if (!rs.value(2).isNull())
            m.nai = rs.value(2).toInt();
    }
    return m;
}

void ReCalculateScreen::refreshesEveryMemberAndShowsProgress()
{
    const QString solar = u"양"_s;
    const QString lunar = u"음"_s;
    // Neither of these two dates is the result of a calculation for any member below, so finding
    // one of them after the refresh means that column was left untouched.
    const QDate oldB(2025, 3, 1);
    const QDate oldM(2020, 1, 1);
    // id, birthday, BSL, anniversary, MSL, stored YBIRTHDAY, YMARRYDAY, NAI
    add({1, QDate(1990, 7, 4), solar, QDate(2015, 5, 20), solar, oldB, oldM, 5});
    // Lunar 12-20 of 2026 falls in January 2027: the date of lunar 2025 is taken.
    // Lunar 9-30: the ninth month of 2026 has 29 days, so lunar 2025's.
    add({2, QDate(1970, 12, 20), lunar, QDate(1985, 9, 30), lunar, {}, {}, {}});
    // Born in the leap ninth month of 2014: the ordinary ninth month counts.
    add({3, QDate(2014, 9, 15), lunar, {}, {}, oldB, oldM, 2});
    // No 29 February in 2026: everything stays.
    add({4, QDate(1996, 2, 29), solar, {}, {}, oldB, oldM, 30});
    // Nothing to calculate from: all three columns stay NULL, yet the member still counts as a
    // step of the progress bar.
    add({5, {}, {}, {}, {}, {}, {}, {}});
    // Lunar 4-30: 29 days in both 2026 and 2025; the solar anniversary (no
    // flag counts as solar) is still stored.
    add({6, QDate(1985, 4, 30), lunar, QDate(2000, 1, 1), {}, oldB, oldM, 7});
    // From 1996-12-16 to the fixed day is 30 * 365 + 7 leap days = 10957 days. Member 8 is
    // therefore exactly 30 and gets 30, while member 7, one day older, already gets 31. The pair
    // pins down the day on which the age steps up.
    add({7, kToday.addDays(-10958), solar, {}, {}, {}, {}, {}});
    add({8, kToday.addDays(-10957), solar, {}, {}, {}, {}, {}});

    TFrmReCalculateDays screen(*m_dm);
    QCOMPARE(screen.windowTitle(), u"금년생일 및 기념일을  정리합니다."_s);
    QVERIFY(screen.isModal());
    screen.show();

    QList<int> seen;
    // Connected before the click, since the whole refresh runs inside it and the bar already
    // stands at 8 when the click returns.
    connect(screen.ProgressBar1, &QProgressBar::valueChanged, this, [&seen](int v) { seen << v; });
    QTest::mouseClick(screen.btnOk, Qt::LeftButton);

    QCOMPARE(screen.ProgressBar1->maximum(), 8);
    QCOMPARE(screen.ProgressBar1->value(), 8);
    QCOMPARE(seen, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    QVERIFY(screen.btnOk->isEnabled());
    QVERIFY(m_asker.messages.empty());

    const std::vector<Member> expected = {
        {1, {}, {}, {}, {}, QDate(2026, 7, 4), QDate(2026, 5, 20), 37},
        {2, {}, {}, {}, {}, QDate(2026, 2, 7), QDate(2025, 11, 19), 56},
        {3, {}, {}, {}, {}, QDate(2026, 10, 25), oldM, 13},
        {4, {}, {}, {}, {}, oldB, oldM, 30},
        {5, {}, {}, {}, {}, {}, {}, {}},
        {6, {}, {}, {}, {}, oldB, QDate(2026, 1, 1), 7},
        {7, {}, {}, {}, {}, QDate(2026, 12, 15), {}, 31},
        {8, {}, {}, {}, {}, QDate(2026, 12, 16), {}, 30},
    };
    // Both lists are filled before they are compared, so all members have been read back by the
    // time a difference is reported.
    QStringList want;
    QStringList got;
    for (const Member &e : expected) {
        want << derived(e);
        got << derived(read(e.id));
    }
    QCOMPARE(got, want);
}

void ReCalculateScreen::reportsProgressOfAnEmptyList()
{
    QList<QPair<int, int>> calls;
    // Calls refresh without the screen to see the raw reports: one with 0 done comes first, even
    // for an empty table, followed by one for each member.
    const int stored = Anniversaries(m_dm->Database()).refresh(kToday,
                                            [&calls](int done, int total) { calls.append({done, total}); });
    QCOMPARE(stored, 0);
    QCOMPARE(calls, (QList<QPair<int, int>>{{0, 0}}));

    add({1, QDate(1990, 7, 4), u"양"_s, {}, {}, {}, {}, {}});
    add({2, {}, {}, {}, {}, {}, {}, {}});
    calls.clear();
    // The result counts members with something stored, the reports count members handled. Member 2
    // has no dates, so 1 is returned although the progress runs to 2 of 2.
    QCOMPARE(Anniversaries(m_dm->Database()).refresh(kToday,
                                  [&calls](int done, int total) { calls.append({done, total}); }),
             1);
    QCOMPARE(calls, (QList<QPair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
}

void ReCalculateScreen::databaseErrorIsShown()
{
    add({1, QDate(1990, 7, 4), u"양"_s, {}, {}, {}, {}, {}});
    TFrmReCalculateDays screen(*m_dm);
    // Closed only after the screen has been built, so the failure happens in the refresh started
    // by the button. The buttons must be usable again afterwards.
    m_dm->Database().close();
    QTest::mouseClick(screen.btnOk, Qt::LeftButton);
    QCOMPARE(int(m_asker.messages.size()), 1);
    QCOMPARE(m_asker.messages[0].title, u"오류"_s);
    QVERIFY(screen.btnOk->isEnabled());
    QVERIFY(screen.btnClose->isEnabled());
}

QTEST_MAIN(ReCalculateScreen)
#include "test_recalculate_screen.moc"
