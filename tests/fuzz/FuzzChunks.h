#pragma once

// Shared by the fuzz targets of the device frame assemblers (built by
// scripts/fuzz.sh with clang and libFuzzer, not by CMake).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Stops the run with a message when an invariant breaks; libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// Cuts the fuzz input into the chunks a serial port would hand over, so the
// fuzzer chooses the chunking as well as the bytes. Each chunk starts with a
// control byte c:
//   c < 0x80:  the next c bytes (fewer at the end of the input) are the chunk;
//   c >= 0x80: the next byte repeated ((c & 0x7f) + 1) * 32 times, up to 4096,
//              so that short inputs reach the frame limit. Not more: a CTI
//              chunk of n ETX after a full frame logs n copies of that frame.
inline std::vector<QByteArray> fuzzChunks(const uint8_t *data, size_t size)
{
    std::vector<QByteArray> chunks;
    size_t i = 0;
    while (i < size) {
        const uint8_t control = data[i++];
        if (control & 0x80) {
            const char fill = i < size ? char(data[i++]) : '\0';
            chunks.emplace_back(qsizetype((control & 0x7f) + 1) * 32, fill);
        } else {
            const size_t n = control < size - i ? control : size - i;
            chunks.emplace_back(reinterpret_cast<const char *>(data + i), qsizetype(n));
            i += n;
        }
    }
    return chunks;
}

// The shape normalizeTel promises: empty, or two or three groups of ASCII
// digits joined by '-' whose last group is the line (at most four digits).
inline bool isTelShape(const QString &tel)
{
    if (tel.isEmpty())
        return true;
    const QStringList groups = tel.split(u'-');
    if (groups.size() < 2 || groups.size() > 3 || groups.last().isEmpty() || groups.last().size() > 4)
        return false;
    for (const QString &group : groups) {
        for (const QChar c : group) {
            if (c < u'0' || c > u'9')
                return false;
        }
    }
    return true;
}

// normalizeTel keeps the ASCII digits of the text, in order, and only adds
// dashes — save the area "0130" it puts in front of a number that begins with
// 013 but not with 0130.
inline void checkNormalizeTel(const QString &raw, const QString &tel)
{
    FUZZ_CHECK(isTelShape(tel));
    QString digits;
    for (const QChar c : raw) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    if (digits.size() < 7) {
        FUZZ_CHECK(tel.isEmpty());
        return;
    }
    QString kept = tel;
    kept.remove(u'-');
    if (digits.startsWith(u"013") && !digits.startsWith(u"0130"))
        digits.prepend(u"0130");
    FUZZ_CHECK(kept == digits);
}
