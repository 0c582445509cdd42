// Members: their groups, and the rows with the totals of their documents and photos.

#include "generate/Generator.h"

#include "store/DateText.h"
#include "store/DocumentCodes.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace generate {

// About half the members name a workplace: a few large employers many of
// them share, then smaller ones and the centre's own neighbourhood; a third
// of those give an office telephone. A quarter give a car, and a third of
// the adults a wedding day.
Generator::MemberDetails Generator::memberDetails(const QDate &birth)
{
    static const QStringList large = {u"삼성전자"_s, u"현대자동차"_s, u"LG전자"_s, u"국민은행"_s,
                                      u"서울특별시청"_s, u"강남구청"_s, u"서울대학교병원"_s, u"SK텔레콤"_s};
    static const QStringList kinds = {u"초등학교"_s, u"중학교"_s, u"병원"_s,  u"약국"_s,   u"학원"_s,
                                      u"세무서"_s,   u"우체국"_s, u"건설"_s,  u"물산"_s,   u"상사"_s,
                                      u"센터"_s,     u"은행"_s,   u"의원"_s,  u"교회"_s,   u"치과"_s};
    static const QStringList places = {u"역삼"_s, u"잠실"_s, u"합정"_s, u"정자"_s, u"인계"_s, u"송도"_s,
                                       u"대치"_s, u"한빛"_s, u"미래"_s, u"대한"_s, u"동방"_s, u"새한"_s,
                                       u"우리"_s, u"하나"_s, u"중앙"_s, u"제일"_s, u"태평"_s, u"푸른"_s};
    static const QStringList positions = {u"사원"_s, u"대리"_s, u"과장"_s, u"차장"_s, u"부장"_s, u"교사"_s};
    static const QStringList carLetters = {u"가"_s, u"나"_s, u"다"_s, u"라"_s, u"마"_s, u"거"_s, u"너"_s,
                                           u"더"_s, u"러"_s, u"머"_s, u"고"_s, u"노"_s, u"도"_s, u"로"_s,
                                           u"모"_s, u"구"_s, u"누"_s, u"두"_s, u"루"_s, u"무"_s, u"하"_s,
                                           u"허"_s, u"호"_s};
    // These draws come from their own dice, so changing the odds here does not shift the sequence
    // of m_dice that the other columns are drawn from.
    Dice &dice = m_detailDice;
    MemberDetails d;
    if (dice.chance(50)) {
        // About a third of the workplaces are large employers, so many members share them. The
        // others join a place and a kind, 18 times 15 or 270 possible names.
        if (dice.chance(35))
            d.officeName = large[dice.below(large.size())];
        else
            d.officeName = places[dice.below(places.size())] + kinds[dice.below(kinds.size())];
        if (dice.chance(60))
            d.position = positions[dice.below(positions.size())];
        // The second part is padded to four digits: a draw of 57 gives 0057.
        if (dice.chance(35))
            d.officeTel = u"02-%1-%2"_s.arg(dice.between(200, 999)).arg(dice.below(10000), 4, 10, QChar(u'0'));
    }
    if (dice.chance(25)) {
        // A number has two or three digits in front, then a letter and four padded digits, such as
        // 12가0057.
        const QString front = dice.chance(60) ? u"%1"_s.arg(dice.between(10, 99))
                                              : u"%1"_s.arg(dice.between(100, 399));
        d.car = front + carLetters[dice.below(carLetters.size())]
                + u"%1"_s.arg(dice.below(10000), 4, 10, QChar(u'0'));
    }
    // A wedding is never before the 25th birthday. Members who have not passed it skip the draw
    // and keep invalid dates, which writeMembers turns into nulls through dateOrNull.
    const QDate adult = birth.addYears(25);
    if (adult < m_today && dice.chance(35)) {
        // The offset stays below both the days since the 25th birthday and 7300. With that
        // birthday 100 days ago it is 0 to 99, so the wedding falls yesterday at the latest. The
        // check above keeps the bound at 1 or more.
        d.marry = adult.addDays(dice.below(int(std::min<qint64>(adult.daysTo(m_today), 365 * 20))));
        d.yMarry = QDate(m_today.year(), d.marry.month(), d.marry.day());
        // A wedding on 29 February has no such day in a common year, so the 28th is used.
        if (!d.yMarry.isValid())
            d.yMarry = QDate(m_today.year(), d.marry.month(), 28);
    }
    return d;
}

// Sizes the vectors kept per member, all indexed by the member's id minus one. It must run before
// sales and rentals are planned, because they read m_group and add to m_totals.
void Generator::planMembers()
{
    // The array has room for four groups, so groups() must not grow beyond that without enlarging
    // it. Places without a group keep the weight 0.
    std::array<int, 4> weights{};
    for (size_t i = 0; i < groups().size(); ++i)
        weights[i] = groups()[i].weight;
    m_group.resize(size_t(m_n));
    m_totals.resize(size_t(m_n));
    m_dormant.resize(size_t(m_n));
    for (int i = 0; i < m_n; ++i) {
        m_group[size_t(i)] = m_dice.weighted(weights);
        // The sample members stay active.
        m_dormant[size_t(i)] = i >= m_samples && m_dice.chance(2);
    }
}

// Writes the member rows from m_totals, so it must run after the sales, rentals and payments have
// been planned; anything booked later would be absent from the rows. The photos follow once the
// members are done.
void Generator::writeMembers(Session &s)
{
    static const QStringList surnames = {u"김"_s, u"이"_s, u"박"_s, u"최"_s, u"정"_s, u"강"_s, u"조"_s,
                                         u"윤"_s, u"장"_s, u"임"_s, u"한"_s, u"오"_s, u"서"_s, u"신"_s,
                                         u"권"_s, u"황"_s, u"안"_s, u"송"_s, u"류"_s, u"홍"_s};
    static const QStringList syllables = {
        u"민"_s, u"서"_s, u"준"_s, u"지"_s, u"현"_s, u"우"_s, u"수"_s, u"연"_s, u"영"_s, u"은"_s,
        u"하"_s, u"윤"_s, u"도"_s, u"유"_s, u"진"_s, u"성"_s, u"예"_s, u"주"_s, u"원"_s, u"재"_s,
        u"혜"_s, u"경"_s, u"정"_s, u"희"_s, u"태"_s, u"승"_s, u"아"_s, u"빈"_s, u"나"_s, u"훈"_s};
    static const QStringList districts = {u"서울특별시 강남구 역삼동"_s, u"서울특별시 송파구 잠실동"_s,
                                          u"서울특별시 마포구 합정동"_s, u"경기도 성남시 분당구 정자동"_s,
                                          u"경기도 수원시 팔달구 인계동"_s, u"인천광역시 연수구 송도동"_s};

    // The names here and the values given to ins.add below are matched by position, so a column
    // must be added or moved in both places.
    BatchInsert ins(s, u"TB_CUSTOMER"_s,
                    {u"CUSTOMERIDNO"_s, u"GROUPIDNO"_s, u"CARDNO"_s, u"CUSTNAME"_s, u"HOMETEL"_s, u"HP"_s,
                     u"HOMEZIPCODE"_s, u"HOMEJUSO1"_s, u"HOMEJUSO2"_s, u"BIRTHDAY"_s, u"BSL"_s, u"YBIRTHDAY"_s,
                     u"NAI"_s, u"FM"_s, u"TOTAMOUNT"_s, u"MISUPAY"_s, u"BONUSPOINT"_s, u"ORDCNT"_s,
                     u"ISSUEDCNT"_s, u"REGDATE"_s, u"LASTORDER"_s, u"EMAIL"_s, u"DMSMS"_s, u"DMEMAIL"_s,
                     u"DMPOST"_s, u"DMTO"_s, u"PICINDX"_s, u"DORMANCY"_s, u"LOGIN"_s, u"DORMTIME"_s,
                     u"OFFICENAME"_s, u"OFFPOSITION"_s, u"OFFICETEL"_s, u"CARNUMBER"_s, u"MARRYDAY"_s, u"MSL"_s,
                     u"YMARRYDAY"_s},
                    12);
    BatchInsert photos(s, u"TB_IMAGES"_s, {u"IMAGEID"_s, u"IMGCUSTID"_s, u"IMAGE"_s}, 1);
    // Read once, since each photo row carries the same bytes. If the resource cannot be opened the
    // array is empty.
    QFile photoFile(u":/generate/member-photo.jpg"_s);
    const QByteArray photo = photoFile.open(QIODevice::ReadOnly) ? photoFile.readAll() : QByteArray();

    for (int cust = 1; cust <= m_n; ++cust) {
        const Totals &t = m_totals[size_t(cust - 1)];
        const bool sample = cust <= m_samples;
        // 20 surnames and 30 syllables drawn twice make 18000 names, so members can share one;
        // only the id tells them apart.
        const QString name = surnames[m_dice.below(surnames.size())] + syllables[m_dice.below(syllables.size())]
                             + syllables[m_dice.below(syllables.size())];
        const QDate regDate = registered(cust);
        // The years drawn are the member's age: up to 364 days more never complete another year,
        // so 30 years and 200 days still count as 30.
        const QDate birth = m_today.addYears(-m_dice.between(15, 70)).addDays(-m_dice.below(365));
        QDate thisYear(m_today.year(), birth.month(), birth.day());
        // Same rule as for the wedding day: someone born on 29 February gets the 28th in a common
        // year.
        if (!thisYear.isValid())
            thisYear = QDate(m_today.year(), birth.month(), 28);
        // Sample members are sure to have a card number. Of the others about three in a hundred
        // get an empty one, which is stored as null.
        const QString cardNo = sample || !m_dice.chance(3) ? FormatCardNo(cust, m_opt.cardNoLength) : QString();
        const QString hp = u"010-%1-%2"_s.arg(m_dice.between(2000, 9999)).arg(m_dice.below(10000), 4, 10, QChar(u'0'));
        const QString homeTel = m_dice.chance(40) ? u"02-%1-%2"_s.arg(m_dice.between(200, 999))
                                                        .arg(m_dice.below(10000), 4, 10, QChar(u'0'))
                                                  : QString();
        const bool dormant = m_dormant[size_t(cust - 1)];
        const QString email = m_dice.chance(30) ? u"member%1@example.com"_s.arg(cust) : QString();
        // The birth date is passed on so that a wedding day fits the member's age.
        const MemberDetails d = memberDetails(birth);
        // Values in braces are evaluated from left to right, so the draws inside happen in column
        // order, and moving one changes what the later ones get. The group index starts at 0 while
        // the stored id starts at 1.
        ins.add({cust, m_group[size_t(cust - 1)] + 1, textOrNull(cardNo), name, textOrNull(homeTel), hp,
                 u"%1"_s.arg(m_dice.between(1000, 9999) * 10, 5, 10, QChar(u'0')),
                 districts[m_dice.below(districts.size())],
                 u"%1동 %2호"_s.arg(m_dice.between(101, 120)).arg(m_dice.between(101, 2505)), birth, u"양"_s,
                 thisYear, AgeOf(birth, m_today), m_dice.chance(50) ? u"남"_s : u"여"_s, money(t.tot),
                 money(t.mi), money(t.bonus), t.ordered, t.issued, regDate, dateOrNull(t.lastOrder),
                 textOrNull(email), m_dice.chance(10), m_dice.chance(20), m_dice.chance(30), 0, 0, dormant,
                 dormant ? fb::Value(u"관리자"_s) : fb::Value(),
                 dormant ? fb::Value(at(m_today.addDays(-m_dice.below(365)), 600)) : fb::Value(),
                 textOrNull(d.officeName), textOrNull(d.position), textOrNull(d.officeTel), textOrNull(d.car),
                 dateOrNull(d.marry), d.marry.isValid() ? fb::Value(u"양"_s) : fb::Value(), dateOrNull(d.yMarry)});
        // Every sample member gets a photo, and about one in twenty of the others. Only the ids
        // are kept here.
        if (sample || m_dice.chance(5))
            m_photoMembers.push_back(cust);
    }
    // The members are finished before the first photo is added, so that no photo row comes ahead
    // of the member it names.
    ins.finish();
    m_counts.members = ins.written();
    int imageId = 0;
    for (int cust : m_photoMembers)
        photos.add({++imageId, cust, photo});
    photos.finish();
    m_counts.photos = photos.written();
}

} // namespace generate
