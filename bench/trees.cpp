/*
 * Builds a benchmark folder tree on disk. makeTree creates the root, then for each leaf folder f
 * it creates a group folder and the leaf, and writes the files that fall to that leaf. Files are
 * handed out round robin: with files 10 and folders 4, leaf 0 gets files 0, 4 and 8. writeFile
 * fills one shared buffer with pseudo-random words from one shared generator for every chunk it
 * writes. Each helper reports its failure on stderr, and makeTree stops at the first one.
 */
#include "trees.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace bench {

namespace {

// Creates a single folder level with ::mkdir, so the parent must already exist. A folder that is
// already there counts as success.
bool mkdirs(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0755) == 0 || errno == EEXIST)
        return true;
    std::fprintf(stderr, "mkdir %s: %s\n", path.constData(), std::strerror(errno));
    return false;
}

bool writeFile(const QByteArray &path, std::int64_t bytes, std::mt19937_64 &rng, std::vector<std::uint64_t> &buf)
{
    // Each loop round refills the whole buffer with fresh generator output, so no two chunks
    // repeat. Each round writes at most the buffer's size in bytes, and the last round writes only
    // what is left. A short write counts as a failure.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr, "open %s: %s\n", path.constData(), std::strerror(errno));
        return false;
    }
    std::int64_t left = bytes;
    while (left > 0) {
        for (auto &w : buf)
            w = rng();
        const std::size_t n = std::size_t(std::min<std::int64_t>(left, std::int64_t(buf.size() * 8)));
        if (::write(fd, buf.data(), n) != ssize_t(n)) {
            std::fprintf(stderr, "write %s: %s\n", path.constData(), std::strerror(errno));
            ::close(fd);
            return false;
        }
        left -= std::int64_t(n);
    }
    return ::close(fd) == 0;
}

} // namespace

bool makeTree(const QString &root, int files, int folders, std::int64_t bytes)
{
    const QByteArray r = QFile::encodeName(root);
    if (!mkdirs(r))
        return false;
    // The seed depends only on files and bytes, so the same arguments always produce the same
    // contents.
    std::mt19937_64 rng(std::uint64_t(files) * 7919u + std::uint64_t(bytes));
    // The buffer holds min(bytes, 1 MiB) rounded up to whole 8-byte words, plus one extra word.
    // For bytes = 100 that is 107 / 8 + 1 = 14 words, or 112 bytes.
    std::vector<std::uint64_t> buf(std::size_t(std::min<std::int64_t>(bytes, 1 << 20) + 7) / 8 + 1);
    // When folders is 0 or less the loop below never runs, so the modulo in it never divides by
    // zero and no files are written.
    const int groups = std::min(folders, 50);
    for (int f = 0; f < folders; ++f) {
        const QByteArray group = r + "/gruppe" + QByteArray::number(f % groups);
        const QByteArray dir = group + "/mappe" + QByteArray::number(f);
        if (!mkdirs(group) || !mkdirs(dir))
            return false;
        // files f, f + folders, f + 2 * folders ... land here
        for (int i = f; i < files; i += folders) {
            if (!writeFile(dir + "/fil" + QByteArray::number(i) + ".dat", bytes, rng, buf))
                return false;
        }
    }
    return true;
}

} // namespace bench
