/*
 * Sends one backup file to an FTP server and tells the operator when that does not work. The
 * installation identifier is checked first, then the account is put together from the installation
 * settings or from the operator's own, and only then does the upload start. Callbacks pass its
 * course on to the caller's display while it runs. Every failure ends in a message and false; true
 * means that the upload reported success.
 */
#include "backup/FtpTransfer.h"

#include "backup/FtpUpload.h"
#include "store/Asker.h"
#include "store/InstallSettings.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

const QString kAccountTitle = u"계정 설정 오류"_s;
const QString kErrorTitle = u"오류"_s;
const QString kMaker = u"Maker"_s;
const QString kLoginRefused = u"FTP 서버가 로그인을 거부했습니다.\r\n사용자 아이디와 비밀번호를 확인하세요."_s;
const QString kTlsFailed = u"FTP 서버와 암호화(TLS) 연결을 맺지 못했습니다.\r\n서버가 암호화 연결을 거부했습니다."_s;
const QString kUntrusted = u"FTP 서버의 인증서를 신뢰할 수 없습니다.\r\n"
                           "서버 인증서를 발급한 기관의 CA 인증서 파일을 계정 설정에서 지정하세요."_s;

} // namespace

bool sendBackupByFtp(const BackupSettings &settings, const InstallSettings &install, Asker &asker, BackupKind kind,
                     const QString &localFile, const QDateTime &started, const FtpTransferUi &ui)
{
    // The cleaned identifier begins the remote file name. An empty one would leave a name starting
    // with the underscore, with nothing to show which installation sent it, so the transfer stops
    // before any account is looked at.
    const QString id = cleanInstallId(install.value(u"Install"_s, u"Id"_s));
    if (id.isEmpty()) {
        asker.error(kErrorTitle, u"설치 식별자가 없거나 파일 이름에 쓸 수 없는 문자로만 되어 있습니다.\r\n"
                                 "설치 설정 파일의 [Install] Id 값을 확인하세요."_s);
        return false;
    }

    FtpAccount account;
    if (settings.makerServer) {
        // The maker's backup server: its address and account belong to the
        // installation, not to pomispt.ini.
        try {
            // Any of the four values may throw MissingSetting, so one handler below covers them
            // all and nothing is sent with half an account.
            account.host = install.require(kMaker, u"BackupFtpHost"_s);
            const QString port = install.require(kMaker, u"BackupFtpPort"_s);
            account.user = install.require(kMaker, u"BackupFtpUser"_s);
            account.password = install.require(kMaker, u"BackupFtpPassword"_s);
            bool ok = false;
            // The port is text in the installation settings: " 2121 " is trimmed and accepted,
            // while "21a" clears the flag.
            account.port = port.trimmed().toInt(&ok);
            if (!ok)
                account.port = 0; // refused below as a bad address
        } catch (const MissingSetting &e) {
            asker.error(kErrorTitle, e.text());
            return false;
        }
    } else {
        if (settings.host.trimmed().isEmpty()) {
            asker.error(kAccountTitle, u"FTP 호스트 설정에 문제가 있습니다.\r\n다시 설정하세요."_s);
            return false;
        }
        // The password is also empty when BackupSettings::read could not decrypt the stored one.
        // The operator is then asked to set up the account again, and no login is tried.
        if (settings.user.isEmpty() || settings.password.isEmpty()) {
            asker.error(kAccountTitle, kind == BackupKind::Local
                                           ? u"FTP계정 설정에 문제가 있습니다.\r\n다시 설정하세요."_s
                                           : u"FTP계정 설정[ID, PW]에 문제가 있습니다.\r\n다시 설정하세요."_s);
            return false;
        }
        account.host = settings.host;
        account.port = settings.port;
        account.user = settings.user;
        account.password = settings.password;
        // A centre's own server often has a certificate of its own making,
        // signed by an authority only this file names.
        account.caFile = settings.caFile.trimmed();
    }

    const QString host = account.host.trimmed();
    // The caller may leave ui.status unset, so it is tested before each call.
    auto status = [&](const QString &text) {
        if (ui.status)
            ui.status(text);
    };
    // Set only by the callback, so that the message about disconnecting appears only after one
    // about connecting. It is declared before the upload object and so outlives the callback that
    // refers to it.
    bool connected = false;
    FtpUpload upload;
    upload.onConnected = [&] {
        connected = true;
        status(host + u" 연결 성공"_s);
    };
    upload.onAccountRequested = [&] { status(account.user + u" 계정 필요"_s); };
    upload.onProgress = ui.progress;

    // Uses the moment the backup was started, not the time of sending. Identifier "AB12" and a
    // local archive of 5 March 2024, 14:07:09 give AB12_240305_140709.zip.
    const QString remote = ftpRemoteName(id, started, kind == BackupKind::Local ? u".zip"_s : u".fbk"_s);
    const FtpResult result = upload.upload(account, localFile, remote);
    if (connected)
        status(host + u" 연결 해제"_s);
    // The log gets every failure with its detail, including a missing source file, whose message
    // to the operator below carries none.
    if (!result.ok())
        qWarning().noquote() << "FTP transfer of" << localFile << "to" << host << "failed:" << result.detail;

    // There is no default label, so a compiler that checks switches over enums can point out a
    // status added later. Until it has a case, the return after the switch treats it as a failure,
    // without a message.
    switch (result.status) {
    case FtpResult::Status::Ok:
        return true;
    // The library's text goes with the message only as its detail.
    case FtpResult::Status::ConnectFailed:
        asker.tellWithDetail(Asker::Icon::Error, kErrorTitle, u"서버 접속 중 에러가 발생하였습니다."_s, result.detail);
        return false;
    case FtpResult::Status::LoginFailed:
        asker.tellWithDetail(Asker::Icon::Error, kErrorTitle, kLoginRefused, result.detail);
        return false;
    case FtpResult::Status::TlsFailed:
        asker.tellWithDetail(Asker::Icon::Error, kErrorTitle, kTlsFailed, result.detail);
        return false;
    case FtpResult::Status::CertificateUntrusted:
        asker.tellWithDetail(Asker::Icon::Error, kErrorTitle, kUntrusted, result.detail);
        return false;
    case FtpResult::Status::MissingFile:
        asker.error(u"원본 파일 오류"_s, u"전송할 원본 파일이 없습니다."_s);
        return false;
    case FtpResult::Status::UploadFailed:
        asker.tellWithDetail(Asker::Icon::Error, kErrorTitle, u"업로드중 에러가 발생하였습니다."_s, result.detail);
        return false;
    }
    return false;
}
