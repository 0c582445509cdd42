#pragma once

#include "store/IniFile.h"

#include <QString>

#include <stdexcept>

class MissingSetting : public std::runtime_error
{
public:
    MissingSetting(const QString &file, const QString &section, const QString &key);
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// The installation settings: values that belong to one installation and are
// never written into the code (database passwords, the cipher's key phrase,
// the first operator's password, the seller's details, the maker's servers).
// They live in "install.conf" in the program folder, readable by the desk's
// own user only; the installation writes it once. Its sections and keys are
// listed in the README.
class InstallSettings
{
public:
    static QString fileName() { return QStringLiteral("install.conf"); }

    InstallSettings() = default;
    explicit InstallSettings(const QString &path);

    const QString &path() const { return m_path; }
    bool exists() const { return m_exists; }

    // The value, or empty text when absent.
    QString value(const QString &section, const QString &key) const;
    // The value; throws MissingSetting (with a message for the operator) when absent or empty.
    QString require(const QString &section, const QString &key) const;

    QString embeddedUser() const;
    QString embeddedPassword() const;
    QString defaultServerPassword() const;
    QString cipherKeyPhrase() const;
    QString initialOperatorPassword() const;

private:
    QString m_path;
    bool m_exists = false;
    IniFile m_ini;
};
