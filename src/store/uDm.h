#pragma once

// The data module: the one database connection of the desk program, the
// settings it starts from, and the small services every screen shares
// (document codes, card serials, balances, business information).

#include "store/AppPaths.h"
#include "store/Asker.h"
#include "store/Clock.h"
#include "store/FbClient.h"
#include "store/InstallSettings.h"
#include "store/Money.h"
#include "store/uGlobalConst.h"

#include <QDate>
#include <QStringList>

#include <functional>

class TDm
{
public:
    // What the data module needs from the program around it. The screens set
    // the server settings screen; tests replace waiting and ending.
    struct Hooks
    {
        // Shows the server settings screen modally (TDbInfo.SetDatabaseInfo).
        std::function<void(TDm &)> showServerSettings;
        // Ends the program after the closing message was shown.
        std::function<void()> terminate;
        // Waits the given milliseconds.
        std::function<void(int)> sleep;
    };

    TDm(const AppPaths &paths, Asker &asker, const Clock &clock, Hooks hooks = {});
    ~TDm();
    TDm(const TDm &) = delete;
    TDm &operator=(const TDm &) = delete;

    // Start-up: mode, settings, connection, structure upgrade. False when the
    // program must end (the messages have been shown).
    bool DataModuleCreate();

    AppType ReadAppType() const;
    AppType AskAppType();
    AppType appType() const { return m_appType; }

    // Opens the connection for the current mode; on failure reports, ends the
    // program and returns false.
    bool ConnectDatabase();
    void DatabaseAfterConnect();
    int ReadDataVersion();
    bool UpgradeDataVersion();
    // The server went away: tell the operator once (naming the document being
    // stored at that moment, if any: see SavingDocument) and end the program.
    void DatabaseLostConnect(const fb::Error &error);

    // Shows a database error in a message box, unless it is a lost connection
    // (already told by DatabaseLostConnect).
    void ShowError(const fb::Error &error, const QString &title);
    // The same with the icon and a sentence of the screen's own before the
    // error's text ("사진 저장 에러 "); an engine error shows
    // engineErrorText() after it instead, its own text only as the detail.
    void ShowError(const fb::Error &error, const QString &title, Asker::Icon icon, const QString &prefix = {});
    // The sentence an operator reads for an error of the database engine;
    // the engine's own text goes only into the message's detail.
    static QString engineErrorText();
    // Tells the operator that the action needs level 1 ("권한이 없습니다.", "알림").
    void ShowNoRight();

    // The next sales or buy code of the document date, or empty text when none
    // could be made (other desks kept the day's counter locked through every
    // attempt, or the database failed).
    QString CreateSalesCode(const QDate &day);
    QString CreateBuyCode(const QDate &day);
    // The next card serial; 0 after telling the operator it failed.
    qint64 NewCardNo();
    bool GetCustPointAndMisupay(int custId, Money &bonusPoint, Money &misupay);
    void GetUserInfo();

    fb::Attachment &Database() { return m_db; }
    QString databaseString() const;
    const AppPaths &paths() const { return m_paths; }
    const InstallSettings &install() const { return m_install; }
    TDbInfo &DbInfo() { return m_dbInfo; }
    TLogInInfo &LogInInfo() { return m_logIn; }
    TUserInfo &UserInfo() { return m_userInfo; }
    Asker &asker() { return m_asker; }
    const Clock &clock() const { return m_clock; }
    bool terminated() const { return m_terminated; }

    // Drawing a code meets the day's counter locked: up to this many attempts,
    // with a random pause of this many milliseconds between two of them.
    static constexpr int kCodeAttempts = 20;
    static constexpr int kCodePauseMinMs = 2;
    static constexpr int kCodePauseMaxMs = 20;

private:
    QString createCode(const QDate &day, const QString &table, const QString &dayColumn,
                       const QString &qtyColumn);
    void endProgram();
    void sleep(int ms);

    AppPaths m_paths;
    Asker &m_asker;
    const Clock &m_clock;
    Hooks m_hooks;
    InstallSettings m_install;
    AppType m_appType = AppType::Undecided;
    TDbInfo m_dbInfo;
    TLogInInfo m_logIn;
    TUserInfo m_userInfo;
    fb::Attachment m_db;
    bool m_terminated = false;
};

// count sales codes of the day drawn at once in the caller's transaction, for
// a store that writes many documents together (the member import): the day's
// counter row stays locked until that transaction ends, and codes of a
// transaction rolled back are not given again.
QStringList takeSalesCodes(fb::Transaction &tr, const QDate &day, int count);
