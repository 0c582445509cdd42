#pragma once

// What the maker publishes about new versions, and where.
//
// Each program has an information file on the maker's update server,
// [Maker] UpdateUrl of install.conf joined with "update/pomispt.inf" (the desk
// program) or "update/pomiutil.inf" (the maintenance utility). It is a small
// INI text:
//
//   [Update]
//   Version=6
//   Notice=새 버전이 출시되었습니다.\n회원 목록이 빨라졌습니다.
//
// Version is a whole number; a program offers its update when the published
// number is higher than its own (kDeskProgramVersion, kUtilityVersion).
// Notice is optional; "\n" in it stands for a line break.
//
// The new program file comes from the download server as every program file
// does (Downloader: [Maker] DownloadUrl + "upfile/" + name, with its digest
// and the maker's signature), its change history from DownloadUrl +
// "update/" + updateHistoryName(name), with its digest.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

class InstallSettings;

// This build's version numbers, compared with the published ones.
constexpr int kDeskProgramVersion = 5;
constexpr int kUtilityVersion = 2;

struct UpdateInfo
{
    int version = 0;
    QString notice; // empty when none was published
};

// The information of the text; std::nullopt when it has no positive whole
// [Update] Version.
std::optional<UpdateInfo> parseUpdateInfo(const QByteArray &text);

// The published version is newer than this program's.
bool offersUpdate(const UpdateInfo &info, int ownVersion);

// [Maker] UpdateUrl joined with "update/" + infoName; an empty address when
// the installation names no update server (then nobody checks).
QUrl updateInfoUrl(const InstallSettings &install, const QString &infoName);

// The local name of a program file's change history: the name with "exe"
// replaced by "txt", lower-cased ("PomiSpt.exe" -> "pomispt.txt"); a name
// without "exe" gets ".txt" appended ("pomispt" -> "pomispt.txt").
QString updateHistoryName(const QString &programFile);

