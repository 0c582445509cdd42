#pragma once

#include <QString>

#include <stdexcept>

// The reversible cipher of every stored password: PW and UPW in the settings
// files and the operators' passwords in TB_USERLIST.
//
// Key: the first 16 bytes of SHA-256 over the UTF-16LE bytes of the key
// phrase, used as two-key Triple-DES (encrypt with bytes 0-7, decrypt with
// 8-15, encrypt with 0-7). The key phrase is a deployment setting; a stored
// value can only be read with the phrase that wrote it.
//
// Stored form, Base64 (standard alphabet, '=' padding, no line breaks) of:
//   - one block holding 8 random bytes, encrypted on its own (ECB);
//   - the UTF-16LE bytes of the text in CBC mode, chained from that first
//     stored block: first the full 8-byte blocks, then one last block whose
//     plain form holds the remaining 0..7 bytes, zero-padded, with their count
//     in its last byte.
// So the empty text gives 16 bytes, and every value has a fresh random start.

class CipherError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

QString EncryptSetting(const QString &plain, const QString &keyPhrase);

// Throws CipherError: "Invalid Base64 Character" when the text holds anything
// outside the Base64 alphabet (or '=' before its end), "Invalid file format"
// when the decoded bytes are not whole blocks of a well-formed value. Missing
// '=' padding is tolerated. A wrong key phrase usually fails the format check
// and otherwise yields garbage.
QString DecryptSetting(const QString &stored, const QString &keyPhrase);
