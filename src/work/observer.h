#pragma once

#include <QString>

#include <cstdint>

namespace work {

// What the file work tells whoever shows it. Every call is optional; the
// work itself never waits for, or depends on, the one who listens.
class Observer {
public:
    virtual ~Observer() = default;
    // Counting is about to go into another subfolder.
    virtual void folderCounted() {}
    // A chunk of the file being copied is written: bytes so far, bytes in all.
    // Return false to cancel that copy.
    virtual bool fileProgress(std::int64_t done, std::int64_t total)
    {
        (void)done;
        (void)total;
        return true;
    }
    // A file is handled, copied or failed; `size` is what it counted for.
    virtual void fileDone(const QString &target, std::int64_t size)
    {
        (void)target;
        (void)size;
    }
    // A step where the window system should get its turn.
    virtual void letQueueRun() {}
    // A control has looked at `count` entries so far.
    virtual void examined(std::int64_t count) { (void)count; }
    // The user asked to stop: no further file is begun.
    virtual bool stopRequested() { return false; }
};

} // namespace work
