#pragma once

// What the operator reads when the system refused a file operation of a
// backup: a Korean sentence for the causes a desk meets (a full disk, no
// permission, a folder that is not there); the system's own text goes with
// the message only as its detail.

#include <QString>

// The sentence for an errno value ("디스크 공간이 부족합니다."); empty for a
// cause without one of its own.
QString systemErrorSentence(int errnoValue);
