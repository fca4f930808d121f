/*
 * Sizes folders for the profile windows by delegating to platform::dirSize.
 */
#include "shared/profileframe.h"

#include "platform/fs.h"

int64_t ProfileFrame::GetDirSize(const QString &dir, bool subdir)
{
    return platform::dirSize(dir, subdir);
}
