/*
 * Reads and changes the operator table for the login dialog and the operators screen. The path
 * starts with loadOperatorNames, which fills an empty table, then login, which reports the
 * outcome, level and id and flags an initial password; newPasswordProblem and setOwnPassword serve
 * the change that follows. The add, update and remove calls take the logged-in operator and check
 * its rights before they write. Passwords pass through hashPassword before they are stored. The
 * object keeps references to the connection and the settings, so both have to outlive it.
 */
#include "shell/Operators.h"

#include "store/FbClient.h"
#include "store/InstallSettings.h"
#include "store/TextWidths.h"
#include "store/uDm.h"

#include <vector>

using namespace Qt::StringLiterals;

Operators::Operators(const fb::Attachment &db, const InstallSettings &install, int hashIterations)
    : m_db(db), m_install(install), m_iterations(hashIterations)
{
}

QStringList Operators::loadOperatorNames()
{
    QStringList names;
    fb::Transaction tr(m_db);
    {
        // The block closes the statement and its result set before the insert and the commit use
        // the same transaction.
        fb::Statement st(tr, u"SELECT USERNAME From TB_USERLIST"_s);
        fb::ResultSet rs = st.query();
        while (rs.next())
            names << rs.value(0).toText();
    }
    if (names.isEmpty()) {
        // The name in this statement has to stay equal to kMasterOperator: the constant is what
        // the dialog receives, and login then looks the row up by it.
        fb::Statement insert(tr, u"INSERT INTO TB_USERLIST (USERIDNO, USERPWD, USERNAME, USERGRADE) "
                                 "VALUES (GEN_ID(GEN_TB_USERLIST_IDNO,1) ,:USERPWD,'마스터',1)"_s);
        insert.set(u"USERPWD"_s, hashPassword(m_install.initialOperatorPassword(), m_iterations));
        insert.execute();
        names << kMasterOperator;
    }
    tr.commit();
    return names;
}

LoginResult Operators::login(const QString &name, const QString &password)
{
    fb::Transaction tr(m_db);
    std::vector<std::vector<fb::Value>> rows;
    int idColumn = 0;
    int nameColumn = 0;
    int passwordColumn = 0;
    int levelColumn = 0;
    {
        fb::Statement st(tr, u"Select * From TB_USERLIST WHERE USERNAME = :USERNAME"_s);
        st.set(u"USERNAME"_s, name);
        fb::ResultSet rs = st.query();
        idColumn = rs.columnOf(u"USERIDNO"_s);
        nameColumn = rs.columnOf(u"USERNAME"_s);
        passwordColumn = rs.columnOf(u"USERPWD"_s);
        levelColumn = rs.columnOf(u"USERGRADE"_s);
        // Two rows are enough to know that the name is not unique, so no more are kept.
        while (rs.next() && rows.size() < 2)
            rows.push_back(rs.row());
    }

    LoginResult result;
    // With no row or with two, the result keeps its defaults: NoSuchOperator and level 3.
    if (rows.size() == 1) {
        const auto &row = rows.front();
        const QString stored = row[size_t(passwordColumn)].toText();
        // The key phrase is only needed (and only required) for an old value.
        const QString keyPhrase =
            stored.isEmpty() || isPasswordHash(stored) ? QString() : m_install.cipherKeyPhrase();
        const PasswordCheck check = checkPassword(stored, password, keyPhrase);
        if (check == PasswordCheck::Wrong) {
            result.outcome = LoginResult::Outcome::WrongPassword;
        } else {
            // The typed password has just been confirmed, so its hash can replace the old value.
            // The next login then finds a hash and needs no key phrase.
            if (check == PasswordCheck::RightButLegacy) {
                fb::Statement rewrite(tr, u"UPDATE TB_USERLIST SET USERPWD = :USERPWD WHERE USERIDNO = :USERIDNO"_s);
                rewrite.set(u"USERPWD"_s, hashPassword(password, m_iterations));
                rewrite.set(u"USERIDNO"_s, row[size_t(idColumn)]);
                rewrite.execute();
            }
            result.outcome = LoginResult::Outcome::Ok;
            result.name = row[size_t(nameColumn)].toText();
            result.level = row[size_t(levelColumn)].toInt();
            result.id = row[size_t(idColumn)].toInt();
            const QString initial = m_install.value(u"Operator"_s, u"InitialPassword"_s);
            // The typed password is compared with the setting; no mark is kept in the table. An
            // operator is therefore flagged at each login until the password or the setting
            // changes, and an empty setting flags nobody.
            result.initialPassword = !initial.isEmpty() && password == initial;
        }
    }
    // Reached for failed logins too; only the replacement of an old value leaves something to
    // store.
    tr.commit();
    return result;
}

QList<OperatorRow> Operators::list()
{
    QList<OperatorRow> rows;
    // Nothing is written here, so a read-only transaction is enough.
    fb::Transaction tr(m_db, fb::TxOptions::readOnlyCommitted());
    {
        fb::Statement st(tr, u"SELECT USERIDNO, USERNAME, USERGRADE FROM TB_USERLIST ORDER BY USERIDNO"_s);
        fb::ResultSet rs = st.query();
        while (rs.next())
            rows.append({rs.value(0).toInt(), rs.value(1).toText(), rs.value(2).toInt()});
    }
    tr.commit();
    return rows;
}

void Operators::setOwnPassword(int id, const QString &password)
{
    fb::Transaction tr(m_db);
    fb::Statement st(tr, u"UPDATE TB_USERLIST SET USERPWD = :USERPWD WHERE USERIDNO = :USERIDNO"_s);
    st.set(u"USERPWD"_s, hashPassword(password, m_iterations));
    st.set(u"USERIDNO"_s, id);
    st.execute();
    tr.commit();
}

QString Operators::newPasswordProblem(const QString &password, const QString &confirm, const QString &initial)
{
    // Because empty is refused first, an empty initial password can never match in the last test.
    if (password.isEmpty())
        return u"새 암호를 입력하세요."_s;
    if (password != confirm)
        return u"암호가 일치하지 않습니다."_s;
    if (password == initial)
        return u"처음 암호는 쓸 수 없습니다. 다른 암호를 입력하세요."_s;
    return {};
}

namespace {

const QString kNameTaken = u"이미 등록된 관리자 이름입니다."_s;

// The name is compared as the login compares it (trailing blanks aside), so
// that no two operators answer to one login; a name longer than its column is
// refused by its caption.
void requireFreeName(fb::Transaction &tr, const QString &name, int ownId)
{
    // The widths are read from the table itself, so the limit follows the database's column.
    // Checking here gives a message with the caption instead of a failure of the later write.
    const QString tooLong = textWidthProblem(textColumnWidths(tr, u"TB_USERLIST"_s),
                                             {{u"USERNAME"_s, u"성명"_s, name}});
    if (!tooLong.isEmpty())
        throw fb::Error(tooLong);
    // The operator's own row is left out, so that update can save an unchanged name. add passes 0,
    // as its row has no id yet.
    fb::Statement st(tr, u"SELECT COUNT(*) FROM TB_USERLIST WHERE USERNAME = :USERNAME AND USERIDNO <> :USERIDNO"_s);
    st.set(u"USERNAME"_s, name);
    st.set(u"USERIDNO"_s, ownId);
    fb::ResultSet rs = st.query();
    if (rs.next() && rs.value(0).toInt() > 0)
        throw fb::Error(kNameTaken);
}

} // namespace

std::optional<int> Operators::add(const QString &name, int level, const QString &password, const TLogInInfo &by)
{
    // Rights come before the password test: an operator without level 1 gets NoRightError even
    // when the password is empty.
    requireLevel1(by);
    if (password.isEmpty())
        return std::nullopt;
    fb::Transaction tr(m_db);
    requireFreeName(tr, name, 0);
    // Taken before the insert so that it can be returned. Generators stand outside transaction
    // control in Firebird, so an add that fails after this leaves a gap in the ids.
    const int id = int(fb::generatorValue(tr, u"GEN_TB_USERLIST_IDNO"_s));
    fb::Statement st(tr, u"INSERT INTO TB_USERLIST (USERIDNO, USERNAME, USERPWD, USERGRADE) "
                         "VALUES (:USERIDNO, :USERNAME, :USERPWD, :USERGRADE)"_s);
    st.set(u"USERIDNO"_s, id);
    st.set(u"USERNAME"_s, name);
    st.set(u"USERPWD"_s, hashPassword(password, m_iterations));
    st.set(u"USERGRADE"_s, level);
    st.execute();
    tr.commit();
    return id;
}

void Operators::update(int id, const QString &name, int level, const QString &newPassword, const TLogInInfo &by)
{
    fb::Transaction tr(m_db);
    // Without level 1 the stored row has to carry the operator's name and the requested level: a
    // level 2 operator may save its own row with level 2, but not with level 1. An id without a
    // row is refused as well. The name compared is the stored one, so after renaming itself an
    // operator needs the new name in by for its next change.
    if (!hasLevel1(by)) {
        fb::Statement st(tr, u"SELECT USERNAME, USERGRADE FROM TB_USERLIST WHERE USERIDNO = :USERIDNO"_s);
        st.set(u"USERIDNO"_s, id);
        fb::ResultSet rs = st.query();
        const bool ownRow = rs.next() && rs.value(0).toText() == by.FUserName && rs.value(1).toInt() == level;
        if (!ownRow)
            throw NoRightError();
    }
    requireFreeName(tr, name, id);
    const bool newHash = !newPassword.isEmpty();
    // An empty password has to leave USERPWD out of the statement, or the stored hash would be
    // overwritten. The parameter is therefore set below only when the longer statement was chosen.
    fb::Statement st(tr, newHash ? u"UPDATE TB_USERLIST SET USERNAME = :USERNAME, USERGRADE = :USERGRADE, "
                                   "USERPWD = :USERPWD WHERE USERIDNO = :USERIDNO"_s
                                 : u"UPDATE TB_USERLIST SET USERNAME = :USERNAME, USERGRADE = :USERGRADE "
                                   "WHERE USERIDNO = :USERIDNO"_s);
    st.set(u"USERNAME"_s, name);
    st.set(u"USERGRADE"_s, level);
    if (newHash)
        st.set(u"USERPWD"_s, hashPassword(newPassword, m_iterations));
    st.set(u"USERIDNO"_s, id);
    st.execute();
    tr.commit();
}

void Operators::remove(int id, const TLogInInfo &by)
{
    requireLevel1(by);
    fb::Transaction tr(m_db);
    // An id that matches no row deletes nothing and is not reported.
    fb::Statement st(tr, u"DELETE FROM TB_USERLIST WHERE USERIDNO = :USERIDNO"_s);
    st.set(u"USERIDNO"_s, id);
    st.execute();
    tr.commit();
}
