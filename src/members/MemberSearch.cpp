#include "members/MemberSearch.h"

#include "store/Schema.h"

using namespace Qt::StringLiterals;

namespace {

// The pattern is cast to a wide text of its own: left alone, the server would
// give it the width of the column and refuse a longer text instead of finding
// nothing.
QString likePattern(const QString &column)
{
    return column + u" LIKE CAST(:pattern AS VARCHAR(8191) CHARACTER SET UTF8) ESCAPE '\\'"_s;
}

const QString kColumns = u"CUSTOMERIDNO, CUSTNAME, HOMETEL, HP, BIRTHDAY, CARNUMBER, OFFICENAME, OFFICETEL,"
                         u" COALESCE(HOMEJUSO1, '') || COALESCE(HOMEJUSO2, '') AS HOMEJUSO,"
                         u" COALESCE(OFFICEJUSO1, '') || COALESCE(OFFICEJUSO2, '') AS OFFICEJUSO"_s;

// The same columns of the narrow copy (upgradeMemberSearchRows), which holds
// the addresses joined already.
const QString kCopyColumns = u"CUSTOMERIDNO, CUSTNAME, HOMETEL, HP, BIRTHDAY, CARNUMBER, OFFICENAME, OFFICETEL,"
                             u" HOMEJUSO, OFFICEJUSO"_s;

// Where the search reads its rows: the narrow copy once it stands, the member
// rows before.
struct Source
{
    QString table;
    QString columns;
};

Source sourceOf(bool copy)
{
    return copy ? Source{u"TB_CUSTSEARCHROW"_s, kCopyColumns} : Source{u"TB_CUSTOMER"_s, kColumns};
}

// One LIKE per searched column of the kind, joined with OR: a member found
// through two of its numbers is listed once.
QString condition(MemberSearchKind kind, const QString &table = {})
{
    switch (kind) {
    case MemberSearchKind::Name:
        return likePattern(table + u"CUSTNAME"_s);
    case MemberSearchKind::Phone:
        return likePattern(table + u"HOMETEL"_s) + u" OR "_s + likePattern(table + u"HP"_s) + u" OR "_s
            + likePattern(table + u"OFFICETEL"_s);
    case MemberSearchKind::OfficeName:
        return likePattern(table + u"OFFICENAME"_s);
    case MemberSearchKind::CarNumber:
        return likePattern(table + u"CARNUMBER"_s);
    }
    return likePattern(table + u"CUSTNAME"_s);
}

// The members who hold one piece of the typed text, each then checked with
// the LIKEs. The outer join reads the pieces first, whatever the statistics
// say; a piece without its member (none: the trigger keeps them together) is
// dropped by the LIKEs. Ordered as the key of the pieces, whose kind and piece
// are given: in member order, walking the key, with no sort of the rows.
QString firstRows(int first)
{
    return first > 0 ? u"FIRST %1 "_s.arg(first) : QString();
}

QString pieceSql(MemberSearchKind kind, const Source &source, int first)
{
    QString columns = source.columns;
    columns.replace(u"CUSTOMERIDNO, "_s, u"C.CUSTOMERIDNO, "_s);
    return u"SELECT "_s + firstRows(first) + columns + u" FROM TB_CUSTSEARCH S LEFT JOIN "_s + source.table
        + u" C ON C.CUSTOMERIDNO = S.CUSTOMERIDNO"
          u" WHERE S.KIND = :kind AND S.PIECE = :piece AND C.DORMANCY IS DISTINCT FROM 1 AND ("_s
        + condition(kind, u"C."_s) + u") ORDER BY S.KIND, S.PIECE, S.CUSTOMERIDNO"_s;
}

int pieceLength(MemberSearchKind kind)
{
    return kind == MemberSearchKind::Phone ? kMemberPhonePiece : kMemberNamePiece;
}

// The pieces of a typed text, each once, cut by characters as the database
// cuts the stored texts (a character outside the basic plane is one).
QStringList piecesOf(const QString &text, int length)
{
    const QList<uint> chars = text.toUcs4();
    QStringList pieces;
    for (qsizetype i = 0; i + length <= chars.size(); ++i) {
        const QString piece = QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData() + i), length);
        if (!pieces.contains(piece))
            pieces << piece;
    }
    return pieces;
}

// Counting stops here: reading this many member rows one by one through their
// pieces takes about as long as reading every member in a row (measured on a
// centre of 100,000 members), so a piece this common is not worth it.
constexpr int kCountLimit = 2000;
// Through the narrow copy a member read through a piece costs a tenth of a
// member row, and reading every copy a quarter of reading every member row:
// pieces held by this many are still worth it.
constexpr int kCopyCountLimit = 8000;
// Pieces this rare are taken at once: reading their members takes a few
// milliseconds, less than counting the common pieces through would.
constexpr int kRareEnough = 50;
constexpr int kFairlyRare = 400;

// Which way a text is looked for.
struct PieceChoice
{
    enum { Nobody, EveryMember, Piece } way = EveryMember;
    QString piece;
};

// The piece of the typed text that the fewest members hold. The pieces are
// counted in rounds of growing limits (kRareEnough, kFairlyRare, the limit
// of the source), and the rarest piece of the first round that finds one
// under its limit is taken, so that the common pieces (the "010-" of a whole
// mobile number) are never counted through. Nobody when a piece is held by
// nobody, as nobody then holds the whole text; every member when even the
// rarest reaches the last limit.
PieceChoice rarestPiece(fb::Transaction &tr, MemberSearchKind kind, const QStringList &pieces, int countLimit)
{
    PieceChoice best;
    for (const int limit : {kRareEnough + 1, kFairlyRare + 1, countLimit}) {
        fb::Statement st(tr, u"SELECT COUNT(*) FROM (SELECT FIRST %1 1 AS HELD FROM TB_CUSTSEARCH"
                             u" WHERE KIND = :kind AND PIECE = :piece)"_s.arg(limit));
        qint64 fewest = limit;
        for (const QString &piece : pieces) {
            st.set(u"kind"_s, qint64(kind)).set(u"piece"_s, piece);
            const auto row = st.executeReturning();
            const qint64 held = row ? (*row)[0].toInt64() : 0;
            if (held == 0)
                return {PieceChoice::Nobody, {}};
            if (held < fewest) {
                fewest = held;
                best = {PieceChoice::Piece, piece};
            }
        }
        if (best.way == PieceChoice::Piece)
            return best;
    }
    return best;
}

QList<MemberSearchRow> readRows(fb::Statement &st)
{
    fb::ResultSet rs = st.query();
    QList<MemberSearchRow> rows;
    while (rs.next()) {
        MemberSearchRow r;
        r.id = rs.value(0).toInt();
        r.name = rs.value(1).toText();
        r.homeTel = rs.value(2).toText();
        r.hp = rs.value(3).toText();
        r.birthday = rs.value(4).toDate();
        r.carNumber = rs.value(5).toText();
        r.officeName = rs.value(6).toText();
        r.officeTel = rs.value(7).toText();
        r.homeJuso = rs.value(8).toText();
        r.officeJuso = rs.value(9).toText();
        rows.append(r);
    }
    return rows;
}

// The width of the widest column a kind searches (TB_CUSTOMER): a longer text
// is in none of them.
int searchedWidth(MemberSearchKind kind)
{
    switch (kind) {
    case MemberSearchKind::Name:
        return 50; // CUSTNAME
    case MemberSearchKind::Phone:
        return 30; // HOMETEL, HP, OFFICETEL
    case MemberSearchKind::OfficeName:
        return 100; // OFFICENAME
    case MemberSearchKind::CarNumber:
        return 20; // CARNUMBER
    }
    return 100;
}

// Every row of the source read, in member order (walking its key).
QString selectSql(MemberSearchKind kind, const Source &source, int first = 0)
{
    return u"SELECT "_s + firstRows(first) + source.columns + u" FROM "_s + source.table
        + u" WHERE DORMANCY IS DISTINCT FROM 1 AND ("_s + condition(kind) + u") ORDER BY CUSTOMERIDNO"_s;
}

} // namespace

QString memberSearchPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

QString memberSearchSql(MemberSearchKind kind)
{
    return selectSql(kind, sourceOf(false));
}

MemberSearch::MemberSearch(const fb::Attachment &db) : m_db(db) {}

QList<MemberSearchRow> MemberSearch::search(fb::Transaction &tr, MemberSearchKind kind, const QString &text,
                                            int first) const
{
    // A text longer than the columns it is looked for in finds nobody; sent
    // as it is, a very long one would overflow the pattern's type instead.
    if (text.size() > searchedWidth(kind))
        return {};
    const bool copy = hasMemberSearchRows(tr);
    const Source source = sourceOf(copy);
    const QStringList pieces = piecesOf(text, pieceLength(kind));
    if (!pieces.isEmpty() && hasMemberSearchPieces(tr)) {
        const PieceChoice choice = rarestPiece(tr, kind, pieces, copy ? kCopyCountLimit : kCountLimit);
        if (choice.way == PieceChoice::Nobody)
            return {};
        if (choice.way == PieceChoice::Piece) {
            fb::Statement st(tr, pieceSql(kind, source, first));
            st.set(u"kind"_s, qint64(kind)).set(u"piece"_s, choice.piece).set(u"pattern"_s,
                                                                              memberSearchPattern(text));
            return readRows(st);
        }
    }
    fb::Statement st(tr, selectSql(kind, source, first));
    st.set(u"pattern"_s, memberSearchPattern(text));
    return readRows(st);
}

QList<MemberSearchRow> MemberSearch::scan(fb::Transaction &tr, MemberSearchKind kind, const QString &text) const
{
    if (text.size() > searchedWidth(kind))
        return {};
    fb::Statement st(tr, memberSearchSql(kind));
    st.set(u"pattern"_s, memberSearchPattern(text));
    return readRows(st);
}

QList<MemberSearchRow> MemberSearch::search(MemberSearchKind kind, const QString &text) const
{
    return search(kind, text, 0);
}

QList<MemberSearchRow> MemberSearch::search(MemberSearchKind kind, const QString &text, int first) const
{
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    QList<MemberSearchRow> rows = search(tr, kind, text, first);
    tr.commit();
    return rows;
}
