#pragma once

// The statements behind the login dialog and the operators screen
// (TB_USERLIST). Every call runs in a transaction of its own and commits at
// once; database failures are thrown as fb::Error, a missing installation
// setting as MissingSetting, a change the operator may not make as
// NoRightError. Passwords go in and are checked here; they never
// come back out.

#include "shell/PasswordHash.h"
#include "store/uGlobalConst.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class InstallSettings;

namespace fb {
class Attachment;
}

// The first operator, created on an empty table; it cannot be deleted and its
// name and level cannot be changed.
inline const QString kMasterOperator = QStringLiteral("마스터");

struct OperatorRow
{
    int id = 0;    // USERIDNO
    QString name;  // USERNAME
    int level = 2; // USERGRADE
};

struct LoginResult
{
    enum class Outcome { NoSuchOperator, WrongPassword, Ok };

    Outcome outcome = Outcome::NoSuchOperator;
    QString name;  // as stored, on Ok
    int level = 3; // USERGRADE, on Ok
    int id = 0;    // USERIDNO, on Ok
    // On Ok: the password is still the installation's initial one
    // ([Operator] InitialPassword), which must be changed before work starts.
    bool initialPassword = false;
};

class Operators
{
public:
    Operators(const fb::Attachment &db, const InstallSettings &install, int hashIterations = kPasswordHashIterations);

    // The names for the login dialog. On an empty table the first operator
    // "마스터" is created at level 1 with the installation's initial password.
    QStringList loadOperatorNames();

    // Exact (case-sensitive) look-up by name; no row or several rows find
    // nobody. A password stored with the old cipher is replaced by a hash when
    // it matches.
    LoginResult login(const QString &name, const QString &password);

    QList<OperatorRow> list();

    // The operator's own new password at its first login, stored as every
    // password is (a salted hash). The new password is not checked here: see
    // newPasswordProblem.
    void setOwnPassword(int id, const QString &password);
    // What is wrong with a new password typed twice, for the operator; empty
    // when nothing is. An empty one and the initial one are refused.
    static QString newPasswordProblem(const QString &password, const QString &confirm, const QString &initial);

    // The changes below are made for the operator who is logged in (by) and
    // refused with NoRightError when its level does not allow them: adding and
    // deleting need level 1; an operator without it may change only its own
    // row (the row whose name is its name), and there not its level. A name
    // another operator has is refused with fb::Error "이미 등록된 관리자 이름입니다."
    // before anything is stored: the login finds an operator by name.

    // A new operator; nothing is stored and nullopt returned without a password.
    std::optional<int> add(const QString &name, int level, const QString &password, const TLogInInfo &by);
    // An empty new password keeps the stored one.
    void update(int id, const QString &name, int level, const QString &newPassword, const TLogInInfo &by);
    void remove(int id, const TLogInInfo &by);

private:
    const fb::Attachment &m_db;
    const InstallSettings &m_install;
    int m_iterations;
};
