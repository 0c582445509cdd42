/*
 * Keeps a chain of live guards for each thread, linked from the innermost outward, so that
 * current() can copy out the document being stored.
 */
#include "store/SavingDocument.h"

namespace {

thread_local const SavingDocument *t_innermost = nullptr;

} // namespace

SavingDocument::SavingDocument(const QString &name, const QString &kind, Money amount)
    : m_info{name, kind, amount}, m_outer(t_innermost)
{
    t_innermost = this;
}

SavingDocument::SavingDocument(const QString &name, const QString &kind)
    : m_info{name, kind, std::nullopt}, m_outer(t_innermost)
{
    t_innermost = this;
}

SavingDocument::~SavingDocument()
{
    // Correct only while guards end in the reverse order of their making.
    t_innermost = m_outer;
}

std::optional<SavingDocumentInfo> SavingDocument::current()
{
    if (!t_innermost)
        return std::nullopt;
    return t_innermost->m_info;
}
