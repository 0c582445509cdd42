/*
 * Gives access to the client library's master and utility interfaces and turns a failed status
 * into an Error. The conversion reads the status twice: once formatted as text, once walked as a
 * vector to collect gds codes and the SQLSTATE. Connection settings are also chosen here.
 */
#include "store/FbInternals.h"

#include <ibase.h>

#include <algorithm>

using namespace Firebird;
using namespace Qt::StringLiterals;

namespace fb::detail {

IMaster *master()
{
    static IMaster *m = fb_get_master_interface();
    return m;
}

IUtil *util()
{
    return master()->getUtilInterface();
}

Error toError(IStatus *status, Error::Stage stage, const QString &context)
{
    // Zero-filled and formatted one byte short, so the text stays terminated even when it is cut
    // off.
    char text[4096] = {};
    util()->formatStatus(text, sizeof text - 1, status);
    std::vector<long> codes;
    QString sqlState;
    const intptr_t *p = status->getErrors();
    // The vector is a run of type tags, each followed by its argument, up to isc_arg_end.
    while (p && *p != isc_arg_end) {
        const intptr_t type = *p++;
        switch (type) {
        case isc_arg_gds:
            codes.push_back(long(*p++));
            break;
        case isc_arg_cstring:
            // A counted string takes two slots, length and pointer; skipping only one would make
            // the pointer read as a tag.
            p += 2;
            break;
        case isc_arg_sql_state:
            sqlState = QString::fromLatin1(reinterpret_cast<const char *>(*p++));
            break;
        default:
            ++p;
            break;
        }
    }
    // Without an SQLSTATE in the vector, it is derived from the codes: five characters and a
    // terminator.
    if (sqlState.isEmpty() && !codes.empty()) {
        char state[6] = {};
        fb_sqlstate(state, status->getErrors());
        sqlState = QString::fromLatin1(state);
    }
    QString message = QString::fromUtf8(text);
    if (std::find(codes.begin(), codes.end(), code::WireCryptIncompatible) != codes.end())
        message = wireCryptRefusedText();
    else if (!context.isEmpty())
        message = context + u": "_s + message;
    return Error(message, std::move(codes), sqlState, stage);
}

QString attachConfig(bool embedded)
{
    if (embedded)
        return u"Providers=Engine12"_s;
    return u"WireCrypt = Required\nAuthClient = Srp256, Srp"_s;
}

} // namespace fb::detail
