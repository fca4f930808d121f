#pragma once

#include "platform/fs.h"

#include <QByteArray>
#include <QHash>

#include <vector>

namespace work {

// A folder's names and kinds read once, in place of a test per name.
class Listing {
public:
    Listing() = default;
    explicit Listing(const platform::Folder &f)
    {
        std::vector<platform::RawEntry> entries;
        if (!f.entries(entries))
            return;
        m_kinds.reserve(qsizetype(entries.size()));
        for (platform::RawEntry &e : entries)
            m_kinds.insert(std::move(e.name), e.kind);
    }
    platform::EntryKind kindOf(const QByteArray &name) const { return m_kinds.value(name, platform::EntryKind::None); }

private:
    QHash<QByteArray, platform::EntryKind> m_kinds;
};

} // namespace work
