// The address service's answer reader on arbitrary bytes: an answer is
// exactly one of listed, refused or failed; a failed or refused answer lists
// nothing; listed texts keep to the sizes of the result list; and an answer
// cut short is a failure, unless the cut falls after what it was read from.

#include "FuzzChunks.h"

#include "office/AddressSearch.h"

namespace {

bool same(const AddressAnswer &a, const AddressAnswer &b)
{
    if (a.rows.size() != b.rows.size())
        return false;
    for (qsizetype i = 0; i < a.rows.size(); ++i) {
        const AddressRow &x = a.rows.at(i);
        const AddressRow &y = b.rows.at(i);
        if (x.zipcode != y.zipcode || x.roadJuso != y.roadJuso || x.bunjiJuso != y.bunjiJuso)
            return false;
    }
    return a.totalCount == b.totalCount && a.totalPage == b.totalPage && a.currentPage == b.currentPage
           && a.refused == b.refused && a.serviceMessage == b.serviceMessage && a.failure == b.failure;
}

void checkShape(const AddressAnswer &answer)
{
    const bool failed = !answer.failure.isEmpty();
    FUZZ_CHECK(!(failed && answer.refused));
    FUZZ_CHECK(answer.ok() == (!failed && !answer.refused));
    if (!answer.ok())
        FUZZ_CHECK(answer.rows.isEmpty());
    if (answer.refused)
        FUZZ_CHECK(!answer.serviceMessage.isEmpty());
    else
        FUZZ_CHECK(answer.serviceMessage.isEmpty());
    if (failed)
        FUZZ_CHECK(answer.totalCount == 0 && answer.totalPage == 0 && answer.currentPage == 0);
    for (const AddressRow &row : answer.rows) {
        FUZZ_CHECK(row.zipcode.size() <= 7);
        FUZZ_CHECK(row.roadJuso.size() <= 200);
        FUZZ_CHECK(row.bunjiJuso.size() <= 100);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    const AddressAnswer answer = parseAddressAnswer(xml);
    checkShape(answer);
    FUZZ_CHECK(same(answer, parseAddressAnswer(xml)));

    // The same answer cut at points before its last '>': a cut inside the
    // document is a failure; past the root element (or, for a refusal, past
    // the header that refuses) it reads as before.
    if (!answer.failure.isEmpty())
        return 0;
    const qsizetype last = xml.lastIndexOf('>');
    for (qsizetype cut = 0; cut < last; cut += 1 + cut / 64) {
        const AddressAnswer part = parseAddressAnswer(xml.left(cut));
        checkShape(part);
        FUZZ_CHECK(!part.failure.isEmpty() || same(part, answer));
    }
    return 0;
}
