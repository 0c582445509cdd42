/*
 * Maps errno values to sentences for the operator, putting related causes such as ENOSPC and
 * EDQUOT under one text and leaving others empty.
 */
#include "backup/SystemErrors.h"

#include <cerrno>

using namespace Qt::StringLiterals;

QString systemErrorSentence(int errnoValue)
{
    switch (errnoValue) {
    case ENOSPC:
    case EDQUOT: return u"디스크 공간이 부족합니다."_s;
    case EACCES:
    case EPERM: return u"접근 권한이 없습니다."_s;
    case ENOENT:
    case ENOTDIR: return u"폴더나 파일을 찾을 수 없습니다."_s;
    case EROFS: return u"읽기 전용 디스크에는 쓸 수 없습니다."_s;
    default: return {};
    }
}
