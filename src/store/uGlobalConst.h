#pragma once

// Records shared by every part of the desk program.

#include <QString>

#include <stdexcept>

class InstallSettings;

// How this desk PC reaches its data, from [APP] TYPE of pomispt.conf.
enum class AppType : int { Undecided = -1, Shared = 0, Standalone = 1 };

// The server connection settings of shared mode.
class TDbInfo
{
public:
    const QString &Ip() const { return fIp; }
    const QString &Port() const { return fPort; }
    const QString &UserId() const { return fUserId; }
    const QString &UserPassword() const { return fUserPassword; }

    // Reads IP, ID, PW and PORT of [DBMS]. PW is decrypted with the installation's
    // key phrase; a value that does not decrypt gives an empty password. Does
    // nothing when the file is missing.
    void GetDatabaseInfo(const QString &confFile, const QString &keyPhrase);

    // The database string of shared mode: "address/port:pomispt".
    QString databaseString() const;

private:
    QString fIp;
    QString fPort = QStringLiteral("3050");
    QString fUserId;
    QString fUserPassword;
};

// The operator who is logged in. Level 1 may do everything, 2 is desk staff.
struct TLogInInfo
{
    QString FUserName;
    int FLevel = 3;
    bool FLogIn = false;
};

// The one rule for the actions reserved for level 1: managing operators,
// deleting a member, editing, refunding and deleting the documents of a
// member's account, making a member dormant. Screens enable their entries by
// it; the services that carry out such an action check it again before they
// change anything.
bool hasLevel1(const TLogInInfo &op);

// What a service throws when an operator without level 1 asks for such an
// action; a screen shows text() with the title "알림" and the error icon.
class NoRightError : public std::runtime_error
{
public:
    NoRightError();
    static QString text(); // "권한이 없습니다."
};

// Throws NoRightError unless the operator has level 1.
void requireLevel1(const TLogInInfo &op);

// The centre's business details for receipts and member cards.
struct TUserInfo
{
    QString FSaNo;
    QString FSangho;
    QString FceoName;
    QString FTel;
    QString FJuso1;
    QString FJuso2;
    QString FNotice;
};

// Contact details of the seller of this installation.
struct TSalerInfo
{
    QString FHomepage;
    QString FEmail;
    QString FSangho;
    QString FTel;
    QString FNotice;
};

// [SalesInfo] of SaleInfo.ini; when the file is missing, the seller details of
// the installation settings ([Seller] Home, Email, Name, Tel, Notice).
TSalerInfo ReadSalerInfo(const QString &saleInfoFile, const InstallSettings &install);

// "버전 : 1.0.0  빌드 : 12" from the version the program was built with.
QString GetVersionText();
QString GetVersionText(int major, int minor, int release, int build);
