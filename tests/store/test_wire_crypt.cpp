// The wire to a server is always encrypted: the test server requires it and
// the client asks for it with SRP log-in only; a server that does not encrypt
// is refused, by the attachment and by the backup service alike, in Korean.

#include "backup/ServerBackup.h"
#include "store/SettingsCipher.h"
#include "store/uDm.h"
#include "support/TestSupport.h"

#include <firebird/Interface.h>
#include <gtest/gtest.h>
#include <ibase.h>

#include <functional>

#include <unistd.h>

using namespace Qt::StringLiterals;

TEST(WireCryptServer, TheConnectionIsEncryptedAndLoggedInWithSrp)
{
    SKIP_WITHOUT_SERVER();
    fb::Attachment db = openServerDatabase();
    fb::Transaction tr(db, fb::TxOptions::readOnlyCommitted());
    fb::Statement st(tr, u"SELECT RDB$GET_CONTEXT('SYSTEM', 'WIRE_ENCRYPTED'), MON$AUTH_METHOD "
                         "FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"_s);
    const auto row = st.executeReturning();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at(0).toText(), u"TRUE"_s);
    EXPECT_TRUE(row->at(1).toText().startsWith(u"Srp"_s)) << row->at(1).toText().toStdString();
}

// The other way round: the server requires encryption, and a client that
// will not encrypt (as an old or misconfigured desk might) is refused by the
// server itself. Attached through the engine's own interface, since every
// attachment of ours asks for encryption.
TEST(WireCryptServer, AClientThatDoesNotEncryptIsRefusedByTheServer)
{
    SKIP_WITHOUT_SERVER();
    const auto p = serverParams();
    ASSERT_TRUE(p);
    Firebird::IMaster *master = Firebird::fb_get_master_interface();
    Firebird::ThrowStatusWrapper status(master->getStatus());
    Firebird::IProvider *provider = master->getDispatcher();
    Firebird::IXpbBuilder *dpb = master->getUtilInterface()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB,
                                                                           nullptr, 0);
    const QByteArray user = p->user.toUtf8();
    const QByteArray password = p->password.toUtf8();
    const QByteArray database = p->database.toUtf8();
    dpb->insertString(&status, isc_dpb_user_name, user.constData());
    dpb->insertString(&status, isc_dpb_password, password.constData());
    dpb->insertString(&status, isc_dpb_config, "WireCrypt = Disabled");
    bool refused = false;
    ISC_STATUS code = 0;
    try {
        Firebird::IAttachment *attachment = provider->attachDatabase(
            &status, database.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
        attachment->detach(&status);
    } catch (const Firebird::FbException &e) {
        refused = true;
        code = e.getStatus()->getErrors()[1];
    }
    dpb->dispose();
    provider->release();
    status.dispose();
    EXPECT_TRUE(refused) << "the server took a connection that is not encrypted";
    EXPECT_EQ(code, isc_wirecrypt_incompatible);
}

// A server of its own with WireCrypt = Disabled, on the test server's port + 1.
TEST(WireCryptServer, AServerThatDoesNotEncryptIsRefusedInKorean)
{
    SKIP_WITHOUT_SERVER();
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting a server of its own needs root";
    const OwnServer own(u"nocrypt"_s, 1, u"Disabled"_s);
    ASSERT_TRUE(own.started);
    const QString server = u"127.0.0.1/%1"_s.arg(own.port);

    const struct
    {
        const char *what;
        std::function<void()> attempt;
    } cases[] = {
        {"database",
         [&] {
             fb::ConnectParams p;
             p.database = server + u":pomispt"_s;
             p.user = u"SYSDBA"_s;
             p.password = own.password;
             createDatabase(p);
         }},
        {"backup service",
         [&] {
             ServerBackup(BackupEndpoint{server, u"SYSDBA"_s, own.password}).backup(u"pomispt"_s, own.dir + u"/x.fbk"_s);
         }},
        {"dropping a copy",
         [&] {
             fb::ConnectParams p;
             p.database = server + u":pomispt"_s;
             p.user = u"SYSDBA"_s;
             p.password = own.password;
             dropDatabaseFile(p);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.attempt();
            ADD_FAILURE() << "connected without encryption";
        } catch (const fb::Error &e) {
            EXPECT_TRUE(e.isWireCryptRefused()) << e.text().toStdString();
            EXPECT_FALSE(e.isEngineError());
            EXPECT_EQ(e.text(), fb::wireCryptRefusedText());
        }
    }

    // The desk names the reason below its usual sentence.
    DeskFolder desk;
    desk.writeInstall(DeskFolder::defaultInstall());
    desk.writeConf(u"[APP]\nTYPE=0\n[DBMS]\nIP=127.0.0.1\nPORT=%1\nID=SYSDBA\nPW=%2\n"_s.arg(own.port).arg(
        EncryptSetting(own.password, u"0123456789ABCDEF0123456789ABCDEF"_s)));
    RecordingAsker asker;
    const FixedClock clock{QDateTime(QDate(2026, 12, 16), QTime(9, 0))};
    TDm::Hooks hooks;
    hooks.showServerSettings = [](TDm &) {};
    hooks.terminate = [] {};
    hooks.sleep = [](int) {};
    TDm dm(AppPaths(desk.bin()), asker, clock, hooks);
    EXPECT_FALSE(dm.DataModuleCreate());
    ASSERT_GE(asker.messages.size(), 1u);
    EXPECT_EQ(asker.messages[0].text, u"\"%1:pomispt\" 에 연결 할 수가 없습니다.\r\n\r\n"_s.arg(server)
                                          + fb::wireCryptRefusedText());
}
