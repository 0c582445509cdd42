#pragma once

// Checks of a file fetched from the maker's server, before it is saved:
//
// - every file has its SHA-256 digest published beside it ("<address>.sha256",
//   the first 64 hexadecimal characters count, so the output of sha256sum
//   works as it is);
// - a program file also has a detached Ed25519 signature beside it
//   ("<address>.sig", the 64 raw signature bytes, as written by
//   "openssl pkeyutl -sign -rawin -inkey maker.pem -in FILE -out FILE.sig"),
//   checked with the maker's public key from install.conf ([Maker] UpdatePublicKey).

#include <QByteArray>
#include <QString>

// The digest of a published ".sha256" text in lower case, or empty text when
// the text does not start with 64 hexadecimal characters (blanks before them
// are skipped).
QByteArray publishedDigest(const QByteArray &text);

// True when the data has the published digest.
bool digestMatches(const QByteArray &data, const QByteArray &publishedText);

// True when signature is the Ed25519 signature of data by the key in
// publicKeyPem ("-----BEGIN PUBLIC KEY-----" ...). False for a key that is not
// an Ed25519 key, cannot be read, or a signature that is not 64 bytes.
bool signatureMatches(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKeyPem);

// The PEM text of a one-line settings value in which the line breaks are
// written as the two characters "\n".
QByteArray pemFromSetting(const QString &value);
