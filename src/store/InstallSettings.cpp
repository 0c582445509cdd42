/*
 * Loads one INI file at construction and answers named settings from it. A file that cannot be
 * loaded raises no error there; the failure shows when require() finds an empty value and throws.
 */
#include "store/InstallSettings.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

// what() carries a fixed text, while text() names the file, section and key for the operator.
MissingSetting::MissingSetting(const QString &file, const QString &section, const QString &key)
    : std::runtime_error(QStringLiteral("missing installation setting").toStdString())
    , m_text(u"설치 설정 파일 \"%1\" 에 [%2] %3 값이 없습니다."_s.arg(file, section, key))
{
}

InstallSettings::InstallSettings(const QString &path) : m_path(path)
{
    m_exists = QFileInfo::exists(path);
    m_ini.load(path);
}

QString InstallSettings::value(const QString &section, const QString &key) const
{
    return m_ini.readString(section, key);
}

QString InstallSettings::require(const QString &section, const QString &key) const
{
    const QString v = value(section, key);
    // A key with nothing after its '=' counts as missing too.
    if (v.isEmpty())
        throw MissingSetting(m_path, section, key);
    return v;
}

QString InstallSettings::embeddedUser() const
{
    const QString user = value(u"Database"_s, u"EmbeddedUser"_s);
    return user.isEmpty() ? u"SYSDBA"_s : user;
}

QString InstallSettings::embeddedPassword() const
{
    return require(u"Database"_s, u"EmbeddedPassword"_s);
}

QString InstallSettings::defaultServerPassword() const
{
    // Unlike the required passwords, this one may come back empty, so callers must allow for that.
    return value(u"Database"_s, u"DefaultServerPassword"_s);
}

QString InstallSettings::cipherKeyPhrase() const
{
    return require(u"Cipher"_s, u"KeyPhrase"_s);
}

QString InstallSettings::initialOperatorPassword() const
{
    return require(u"Operator"_s, u"InitialPassword"_s);
}
